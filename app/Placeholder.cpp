// Keeps app_core non-empty until the program's units arrive.
namespace zel { int appCorePlaceholder() { return 0; } }
