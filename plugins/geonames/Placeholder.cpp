namespace zel { int placeholder_plugins_geonames() { return 0; } }
