// LeakSanitizer's suppressions for test programs that CTest starts with an environment of
// their own (and so without LSAN_OPTIONS): the memory that system libraries keep until the
// process ends. The same entries as tests/lsan.supp; unused in a build without sanitizers.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
