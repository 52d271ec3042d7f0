#pragma once
// Runs a program by fork/exec (no shell in between) and reports its wall time and its peak
// resident memory (ru_maxrss from wait4), for the benchmarks that compare a reader with a
// reference program or measure each input in a fresh process.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench/common/BenchRun.h"

namespace bench {

struct Run {
  double ms = 0;    // from fork to the child's exit
  long peakKb = 0;  // the child's ru_maxrss
  int exitCode = -1;
  std::string output;  // the child's standard output, when captured
};

// `argv[0]` is looked up in PATH. With `capture` false the output goes to /dev/null.
inline Run runProcess(const std::vector<std::string>& argv, bool capture) {
  RunResult measured = runProgram(argv, capture);
  Run r;
  r.ms = measured.seconds * 1000.0;
  r.peakKb = static_cast<long>(measured.peakMib * 1024.0);
  r.exitCode = measured.exitCode;
  r.output = std::move(measured.output);
  return r;
}

// The running program's own file, to run it again as a fresh process.
inline std::string selfExe() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) {
    std::perror("readlink");
    std::exit(1);
  }
  return std::string(buf, static_cast<std::size_t>(n));
}

// A fresh, empty work folder under the temporary folder.
inline std::string freshFolder(const char* prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
  if (!::mkdtemp(templ.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return templ;
}

inline double mb(long kb) { return kb / 1024.0; }

// A forked child starts with the resident memory of its parent, and ru_maxrss counts it
// even after exec. So the measured programs are started by a launcher: a process forked
// first thing in main(), before the benchmark builds its data, that stays small. `floorKb`
// is the launcher's own peak, the least any measured program can show.
class Launcher {
 public:
  static Launcher& instance() {
    static Launcher l;
    return l;
  }
  void start() {
    int req[2], resp[2];
    if (::pipe(req) != 0 || ::pipe(resp) != 0) {
      std::perror("pipe");
      std::exit(1);
    }
    pid_ = ::fork();
    if (pid_ < 0) {
      std::perror("fork");
      std::exit(1);
    }
    if (pid_ == 0) {
      ::close(req[1]);
      ::close(resp[0]);
      serve(req[0], resp[1]);
      ::_exit(0);
    }
    ::close(req[0]);
    ::close(resp[1]);
    out_ = req[1];
    in_ = resp[0];
  }
  Run run(const std::vector<std::string>& argv, bool capture) {
    if (pid_ <= 0) return runProcess(argv, capture);
    std::string msg;
    putNumber(msg, argv.size());
    for (const std::string& a : argv) {
      putNumber(msg, a.size());
      msg += a;
    }
    putNumber(msg, capture ? 1 : 0);
    writeAll(out_, msg);
    Run r;
    std::uint64_t ms1000 = getNumber(in_), kb = getNumber(in_), code = getNumber(in_), len = getNumber(in_);
    r.ms = static_cast<double>(ms1000) / 1000.0;
    r.peakKb = static_cast<long>(kb);
    r.exitCode = static_cast<int>(static_cast<std::int64_t>(code));
    r.output = readExactly(in_, len);
    return r;
  }
  long floorKb() {
    Run r = run({"--floor"}, false);
    return r.peakKb;
  }

 private:
  static void putNumber(std::string& s, std::uint64_t v) { s.append(reinterpret_cast<const char*>(&v), sizeof v); }
  static void writeAll(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
      ssize_t n = ::write(fd, s.data() + done, s.size() - done);
      if (n <= 0) std::exit(1);
      done += static_cast<std::size_t>(n);
    }
  }
  static std::string readExactly(int fd, std::uint64_t len) {
    std::string s(len, '\0');
    std::size_t done = 0;
    while (done < len) {
      ssize_t n = ::read(fd, s.data() + done, len - done);
      if (n <= 0) std::exit(0);  // the other side has gone
      done += static_cast<std::size_t>(n);
    }
    return s;
  }
  static std::uint64_t getNumber(int fd) {
    std::uint64_t v = 0;
    std::string s = readExactly(fd, sizeof v);
    std::memcpy(&v, s.data(), sizeof v);
    return v;
  }
  static void serve(int in, int out) {
    for (;;) {
      std::vector<std::string> argv(getNumber(in));
      for (auto& a : argv) a = readExactly(in, getNumber(in));
      const bool capture = getNumber(in) != 0;
      Run r;
      if (argv.size() == 1 && argv[0] == "--floor") {
        struct rusage ru {};
        ::getrusage(RUSAGE_SELF, &ru);
        r.peakKb = ru.ru_maxrss;
        r.exitCode = 0;
      } else {
        r = runProcess(argv, capture);
      }
      std::string msg;
      putNumber(msg, static_cast<std::uint64_t>(r.ms * 1000.0));
      putNumber(msg, static_cast<std::uint64_t>(r.peakKb));
      putNumber(msg, static_cast<std::uint64_t>(static_cast<std::int64_t>(r.exitCode)));
      putNumber(msg, r.output.size());
      msg += r.output;
      writeAll(out, msg);
    }
  }
  pid_t pid_ = -1;
  int out_ = -1, in_ = -1;
};

}  // namespace bench
