// Converts hostile and ordinary GOV text answers, each in a child process of its own, and
// prints the input size beside the document size (or the refusal), the time and the peak
// memory of the child.
//
//   bench_gov_answers
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

#include "plugins/ostrilen/OstrilenAnswerConverter.h"

namespace {

// Long keys repeated at every nested level: each numbered member's name carries them.
std::string nestedKeys(std::size_t size) {
  // The prefix opens one array under a key of 4000 'k' characters, then 90 arrays nested under key
  // [0]. The filler members that follow all land at the innermost level, below every one of the 91
  // levels, including the long key.
  std::string s = "Array\n(\n[" + std::string(4000, 'k') + "] => Array\n(\n";
  for (int level = 0; level < 90; ++level) s += "[0] => Array\n(\n";
  while (s.size() + 9 <= size) s += "[1] => x\n";
  return s;
}

// One long name joined again for every language line.
std::string repeatedNames(std::size_t size) {
  // Half of the size goes into a single name value. The rest is filled with 14-byte language
  // lines: for 118 KB, 60,416 bytes of 'n', then roughly 4,300 "[lang] => eng" lines.
  std::string s = "Array\n(\n[id] => A\n[name] => Array\n(\n[value] => " + std::string(size / 2, 'n') + "\n";
  while (s.size() + 14 <= size) s += "[lang] => eng\n";
  return s;
}

// An ordinary search answer with `count` objects.
std::string ordinary(int count) {
  // Every object gets its own id OBJECT_i and name "Ort i", a German name line, a fixed position
  // and a type of 150.
  std::string s = "stdClass Object\n(\n    [object] => Array\n        (\n";
  for (int i = 0; i < count; ++i) {
    s += "    [" + std::to_string(i) + "] => stdClass Object\n        (\n";
    s += "            [id] => OBJECT_" + std::to_string(i) + "\n";
    s += "            [name] => Array\n                (\n";
    s += "                    [0] => stdClass Object\n                        (\n";
    s += "                            [value] => Ort " + std::to_string(i) + "\n";
    s += "                            [lang] => deu\n                        )\n\n                )\n\n";
    s += "            [position] => stdClass Object\n                (\n";
    s += "                    [lon] => 11.0833\n                    [lat] => 50.7667\n                )\n\n";
    s += "            [type] => stdClass Object\n                (\n                    [value] => 150\n"
         "                )\n\n        )\n\n";
  }
  // Closes the object array and the outer object.
  return s + "        )\n\n)\n";
}

// Runs each conversion in a forked child and measures that child's time and peak memory. The child
// prints the result column and the parent prints the rest of the same line.
void run(const char* what, const std::string& answer, const std::function<std::string(const std::string&)>& convert) {
  // Flushes before the fork, so text still buffered in the parent is not written a second time by
  // the child's copy of the buffer.
  std::fflush(stdout);
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    std::string result;
    try {
      result = std::to_string(convert(answer).size()) + " bytes";
    } catch (const std::exception& e) {
      // A message containing "larger than" counts as the converter refusing the input; any other
      // exception is shown with its message.
      result = std::string(e.what()).find("larger than") != std::string::npos ? "refused (document too large)"
                                                                              : std::string("error: ") + e.what();
    }
    std::printf("  %-30s", result.c_str());
    std::fflush(stdout);
    // _exit ends the child without running exit handlers or destructors copied from the parent;
    // its output was flushed just before.
    _exit(0);
  }
  int status = 0;
  rusage use{};
  // wait4 blocks until this child ends and fills in its resource use. ru_maxrss is taken as
  // kilobytes here, so dividing by 1024 gives MB.
  wait4(pid, &status, 0, &use);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  std::printf(" %9.1f ms %9.1f MB peak   %s (%.1f KB in)\n", ms, use.ru_maxrss / 1024.0, what, answer.size() / 1024.0);
}

}  // namespace

int main() {
  using Ostrilen::Create_XML_from_List;
  using Ostrilen::Get_Objects;
  // The three readings compared: the raw document from the list text, that document parsed into
  // objects, and the line reader Get_Objects working on the text directly.
  auto raw = [](const std::string& a) { return Create_XML_from_List(a); };
  auto objects = [](const std::string& a) { return Ostrilen::Get_Objects_from_XML(Create_XML_from_List(a), false); };
  auto lines = [](const std::string& a) { return Get_Objects(a); };
  std::printf("  %-30s %12s %15s   %s\n", "result", "time", "peak memory", "answer");
  run("ordinary answer, 2000 objects: raw document", ordinary(2000), raw);
  run("ordinary answer, 2000 objects: objects", ordinary(2000), objects);
  run("ordinary answer, 2000 objects: line reader", ordinary(2000), lines);
  run("long nested keys 118 KB: raw document", nestedKeys(118 * 1024), raw);
  run("long nested keys 290 KB: raw document", nestedKeys(290 * 1024), raw);
  run("repeated names 118 KB: line reader", repeatedNames(118 * 1024), lines);
  run("repeated names 290 KB: line reader", repeatedNames(290 * 1024), lines);
  // 60u << 20 is 62,914,560 bytes, each one a line break.
  const std::string breaks(60u << 20, '\n');
  run("60 MiB of line breaks: raw document", breaks, raw);
  run("60 MiB of line breaks: line reader", breaks, lines);
  return 0;
}
