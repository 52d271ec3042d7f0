namespace zel { int placeholder_kml() { return 0; } }
