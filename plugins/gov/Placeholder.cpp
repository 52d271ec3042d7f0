namespace zel { int placeholder_plugins_gov() { return 0; } }
