#pragma once
// A process whose address space has room for a given amount beyond what it holds, for the
// tests that show a reader staying within bounds: run in a child (EXPECT_EXIT), where running
// out of memory is an exit code and not the end of the test program.
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

namespace zeltest {

// The sanitizers reserve address space of their own: a limit on it says nothing there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool UnderSanitizers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
inline constexpr bool UnderSanitizers = true;
#else
inline constexpr bool UnderSanitizers = false;
#endif
#else
inline constexpr bool UnderSanitizers = false;
#endif

// Limits the process's address space to what it holds now and `room` bytes more.
inline void limitAddressSpace(std::size_t room) {
  long pages = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + room;
  setrlimit(RLIMIT_AS, &limit);
}

}  // namespace zeltest
