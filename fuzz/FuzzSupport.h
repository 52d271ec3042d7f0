#pragma once
// Helpers of the fuzz targets: a private scratch folder, files in it, and a check that stops
// the run (libFuzzer then keeps the input as a crash).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <unistd.h>

namespace fuzz {

// A folder of this process below $TMPDIR (or /tmp), ending with "/"; removed at exit.
inline const std::string& scratchFolder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zelvora-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    static std::string toRemove = pattern;
    std::atexit([] { std::system(("rm -rf '" + toRemove + "'").c_str()); });
    return pattern + "/";
  }();
  return folder;
}

// Writes `data` to the file `name` in the scratch folder and returns its path.
inline std::string writeScratchFile(const std::string& name, std::string_view data) {
  const std::string path = scratchFolder() + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(data.data(), 1, data.size(), f) != data.size() || std::fclose(f) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
  return path;
}

[[noreturn]] inline void fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(cond) ((cond) ? void(0) : ::fuzz::fail(#cond, __FILE__, __LINE__))
