#pragma once
// Runs a program directly (fork and exec, no shell in between unless the program is one) and
// reports its wall time and peak memory (ru_maxrss of it and the children it waited for).
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <vector>

namespace bench {

struct RunResult {
  double seconds = 0;
  double peakMib = 0;
  bool ok = false;
  int exitCode = -1;   // -1 when it did not exit by itself
  std::string output;  // its standard output when captured
};

// Runs argv[0] (found on PATH) with the arguments; standard output goes to /dev/null unless
// `capture` is set.
inline RunResult runProgram(const std::vector<std::string>& argv, bool capture = false) {
  RunResult r;
  int pipeFd[2] = {-1, -1};
  if (capture && ::pipe(pipeFd) != 0) return r;
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) return r;
  if (pid == 0) {
    if (capture) {
      ::dup2(pipeFd[1], 1);
      ::close(pipeFd[0]);
      ::close(pipeFd[1]);
    } else {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    std::perror(args[0]);
    ::_exit(127);
  }
  if (capture) {
    ::close(pipeFd[1]);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipeFd[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<std::size_t>(n));
    ::close(pipeFd[0]);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.peakMib = static_cast<double>(usage.ru_maxrss) / 1024.0;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.ok = r.exitCode == 0;
  return r;
}

// The best time of `runs` runs; the peak memory of the run that gave it.
inline RunResult bestOf(int runs, const std::vector<std::string>& argv) {
  RunResult best;
  best.seconds = 1e300;
  for (int i = 0; i < runs; ++i) {
    RunResult r = runProgram(argv);
    if (!r.ok) return r;
    if (r.seconds < best.seconds) best = r;
  }
  return best;
}

inline double peakMibSelf() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

inline double fileMib(const std::string& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? static_cast<double>(st.st_size) / (1024.0 * 1024.0) : 0;
}

}  // namespace bench
