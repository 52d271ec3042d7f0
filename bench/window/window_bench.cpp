// window_bench [<file.ged>] [--individuals N] [--runs N]
//
// Times what the window does with a large GEDCOM file, each step in a process of its own so
// that its peak memory (ru_maxrss) is its own, beside references run directly on the same
// file in the same run:
//   - conversion to GEDCOM 5.5.1 with the status log (the window's sink and view, offscreen)
//     against the same conversion without a log;
//   - conversion to EL, PLAC_DEFN and TNG (with the log) against `cp` of the file to the
//     same folder;
//   - the load of the places (through the load dialog) against `wc -l` and against
//     `LC_ALL=C grep -a ' PLAC ' file | sort -u` (a shell pipeline: the shell is part of it);
//   - filling the place trees with the individuals shown, in places per second.
// Without a file, the generator beside this program writes one of N individuals (default
// 1,000,000) into the work folder. Every run starts in a fresh work folder below $TMPDIR and
// removes it at the end, the generated file with it.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/common/BenchRun.h"
#include "bench/common/PlaceTable.h"
#include "app/core/startup/AppContext.h"
#include "app/core/gedcom/GedcomConverter.h"
#include "app/core/gedcom/GedcomPlaceLoader.h"
#include "app/core/data/MapList.h"
#include "app/gui/LoadDialog.h"
#include "app/core/data/PlaceTables.h"
#include "app/gui/PlaceTrees.h"
#include "app/core/data/Records.h"
#include "app/gui/StatusLogView.h"
#include "app/gui/StatusMemo.h"

#include "platform/FileUtil.h"
#include "platform/MemTable.h"
#include "platform/UiService.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// ---- the steps, each run in a child process: `window_bench --step <name> <file> <work>` ----

// Every place text of the file in the own place table, every second one with coordinates
// (a table as a search leaves it), saved where the conversion reads it.
int prepareTable(const std::string& file, const std::string& dataFolder) {
  PlaceTables dm;
  bench::fillPlaceTable(dm, zel::readFile(file));
  zel::MemTable& table = dm.gedcomPlaces;
  zel::saveTableToFile(table, dataFolder + GedcomPlacesFileName, dm.csvTGedcomPlaces);
  std::printf("places %zu\n", table.recordCount());
  return 0;
}

// A conversion as the window runs it: the status log view on screen (offscreen) as the sink.
int convert(const std::string& file, const std::string& work, ConvertFormat format, bool withLog) {
  const std::string dataFolder = work + "data/";
  PlaceTables dm;
  zel::ScopedScriptedUi ui;
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* view = new StatusLogView(&window);
  layout->addWidget(view);
  window.resize(900, 600);
  window.show();
  QApplication::processEvents();
  MemoStatusSink sink(view);

  const std::string destination = work + "out_" + convertFormatName(format) + ".ged";
  zel::writeFileAtomic(destination, "");  // named as the destination, so it is written beside the copy
  ConvertParameters p;
  p.sourceFile = file;
  p.destinationFile = destination;
  p.format = format;
  p.placeSource = PlaceSource::OwnTable;
  p.statusSink = withLog ? &sink : nullptr;
  const auto t = Clock::now();
  // The sources the window's conversion page names.
  ConvertSources sources;
  sources.ownTable = &dm.gedcomPlaces;
  sources.ownTableFile = dataFolder + GedcomPlacesFileName;
  sources.ownTableFormat = dm.csvTGedcomPlaces;
  const ConvertResult result = convertGedcom(p, sources);
  QApplication::processEvents();  // the last lines painted
  const double seconds = since(t);
  std::printf("seconds %.6f\n", seconds);
  std::printf("info %d lines in the log, %.1f MiB written\n", view->lineCount(), bench::fileMib(destination));
  // WINDOW_BENCH_HOLD=<seconds> keeps the window on screen afterwards, to look at it.
  if (const int hold = qEnvironmentVariableIntValue("WINDOW_BENCH_HOLD"); hold > 0) {
    QTimer::singleShot(hold * 1000, qApp, &QApplication::quit);
    QApplication::exec();
  }
  fs::remove(destination);
  return result == ConvertResult::Done ? 0 : 1;
}

// The load dialog's load, and then the trees with the individuals shown.
int load(const std::string& file, const std::string& work, bool trees) {
  AppContext context;
  context.folders.data = work + "load_data/";
  context.placeTables.setDataFolder(context.folders.data);
  zel::forceDirectories(context.folders.data);
  const PlacePersonList& pairs = context.placePersons;
  zel::ScopedScriptedUi ui;
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* ready = new QTreeWidget(&window);
  auto* unready = new QTreeWidget(&window);
  ready->setColumnCount(3);
  unready->setColumnCount(1);
  layout->addWidget(ready);
  layout->addWidget(unready);
  window.resize(900, 700);
  window.show();
  LoadDialog dialog(&window, context, QString::fromStdString(file), ready, unready);
  dialog.show();
  QApplication::processEvents();

  auto t = Clock::now();
  const LoadResult result = loadGedcomPlaces(context, file, &dialog);
  double seconds = since(t);
  if (result != LoadResult::Loaded) return 1;
  const std::size_t places = context.placeTables.gedcomPlaces.recordCount();
  if (trees) {
    context.hideIndividuals = false;
    t = Clock::now();
    fillPlaceTrees(context, ready, unready, true, dialog.findChild<QLineEdit*>("ElEdit_places_without_coordinates"),
                   dialog.findChild<QLineEdit*>("ElEdit_places_with_coordinates"));
    QApplication::processEvents();
    seconds = since(t);
    // The individuals become children when their place is expanded: count the places that
    // offer them.
    int withIndividuals = 0;
    for (QTreeWidget* tree : {ready, unready})
      for (int i = 0; i < tree->topLevelItemCount(); ++i)
        withIndividuals += tree->topLevelItem(i)->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
    std::printf("info %zu places, %d of them with individuals to expand\n", places, withIndividuals);
  } else {
    std::printf("info %zu places, %zu pairs of place and individual\n", places, pairs.count());
  }
  std::printf("seconds %.6f\n", seconds);
  std::printf("count %zu\n", places);
  return 0;
}

int runStep(int argc, char** argv) {
  if (argc != 5) return 2;
  const std::string step = argv[2], file = argv[3], work = argv[4];
  if (step == "prepare") return prepareTable(file, work + "data/");
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (step == "551-log") return convert(file, work, ConvertFormat::Gedcom551, true);
  if (step == "551") return convert(file, work, ConvertFormat::Gedcom551, false);
  if (step == "EL") return convert(file, work, ConvertFormat::El, true);
  if (step == "PLAC_DEFN") return convert(file, work, ConvertFormat::PlacDefn, true);
  if (step == "TNG") return convert(file, work, ConvertFormat::Tng, true);
  if (step == "load") return load(file, work, false);
  if (step == "trees") return load(file, work, true);
  return 2;
}

// ---- the parent ----

struct Measured {
  double seconds = 0, peakMib = 0;
  std::string info;
  double count = 0;
};

std::string self;

Measured step(const std::string& name, const std::string& file, const std::string& work, int runs) {
  Measured best;
  best.seconds = 1e300;
  for (int i = 0; i < runs; ++i) {
    const bench::RunResult r = bench::runProgram({self, "--step", name, file, work}, true);
    if (!r.ok) {
      std::fprintf(stderr, "step %s failed:\n%s\n", name.c_str(), r.output.c_str());
      std::exit(1);
    }
    Measured m;
    m.peakMib = r.peakMib;
    std::size_t pos = 0;
    while (pos < r.output.size()) {
      std::size_t end = r.output.find('\n', pos);
      if (end == std::string::npos) end = r.output.size();
      const std::string line = r.output.substr(pos, end - pos);
      if (line.rfind("seconds ", 0) == 0) m.seconds = std::atof(line.c_str() + 8);
      if (line.rfind("count ", 0) == 0) m.count = std::atof(line.c_str() + 6);
      if (line.rfind("info ", 0) == 0) m.info = line.substr(5);
      pos = end + 1;
    }
    if (m.seconds < best.seconds) best = m;
  }
  return best;
}

void row(const char* name, double seconds, double peak, const std::string& note) {
  std::printf("  %-34s %9.3f s %9.1f MiB  %s\n", name, seconds, peak, note.c_str());
}

std::string ratio(double a, double b, const char* reference, double target) {
  char s[160];
  std::snprintf(s, sizeof s, "%5.2fx %s (target <= %gx: %s)", a / b, reference, target,
                a / b <= target ? "met" : "MISSED");
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  self = fs::canonical("/proc/self/exe").string();
  if (argc > 1 && std::string(argv[1]) == "--step") return runStep(argc, argv);

  std::string given;
  long individuals = 1000000;
  int runs = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--individuals" && i + 1 < argc)
      individuals = std::atol(argv[++i]);
    else if (a == "--runs" && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else
      given = a;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zelvora_window_bench_XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string work = pattern + "/";
  zel::forceDirectories(work + "data/");
  struct RemoveWork {
    std::string dir;
    ~RemoveWork() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } removeWork{work};

  std::string file = given;
  if (file.empty()) {
    file = work + "generated_" + std::to_string(individuals) + ".ged";
    const std::string gen = (fs::path(self).parent_path() / "gedcom_gen").string();
    if (!bench::runProgram({gen, file, std::to_string(individuals)}).ok) {
      std::fprintf(stderr, "generating %s failed\n", file.c_str());
      return 1;
    }
  }
  if (!zel::fileExists(file)) {
    std::fprintf(stderr, "no such file: %s\n", file.c_str());
    return 1;
  }
  file = fs::absolute(file).string();
  const double size = bench::fileMib(file);
  const bench::RunResult lines = bench::runProgram({"wc", "-l", file}, true);
  std::printf("file %s: %.1f MiB, %ld lines; work folder %s; best of %d\n", file.c_str(), size,
              std::atol(lines.output.c_str()), work.c_str(), runs);

  const Measured prepared = step("prepare", file, work, 1);
  std::printf("own place table prepared (every place text, every second one with coordinates)\n\n");
  (void)prepared;

  const int refRuns = std::max(3, runs);
  const bench::RunResult wc = bench::bestOf(refRuns, {"wc", "-l", file});
  const bench::RunResult cp = bench::bestOf(refRuns, {"cp", file, work + "copy.ged"});
  fs::remove(work + "copy.ged");
  const bench::RunResult grep =
      bench::bestOf(refRuns, {"sh", "-c", "LC_ALL=C grep -a ' PLAC ' \"$0\" | sort -u", file});

  std::printf("  %-34s %11s %13s\n", "", "time", "peak memory");
  std::printf("references (run directly)\n");
  // The kernel counts the forking process's size into a child's ru_maxrss: `true` shows that floor.
  const bench::RunResult floor = bench::runProgram({"true"});
  row("true (peak memory floor)", floor.seconds, floor.peakMib, "");
  row("wc -l", wc.seconds, wc.peakMib, "");
  row("cp to the work folder", cp.seconds, cp.peakMib, "");
  row("grep ' PLAC ' | sort -u (sh)", grep.seconds, grep.peakMib, "");

  std::printf("conversion to GEDCOM 5.5.1\n");
  const Measured withLog = step("551-log", file, work, runs);
  const Measured noLog = step("551", file, work, runs);
  row("with the status log", withLog.seconds, withLog.peakMib,
      ratio(withLog.seconds, noLog.seconds, "without", 1.3) + "; " + withLog.info);
  row("without a log", noLog.seconds, noLog.peakMib, noLog.info);
  std::printf("  %-34s %s\n", "",
              (std::string("peak with the log ") + (withLog.peakMib <= size ? "<=" : ">") + " file size (" +
               std::to_string(static_cast<int>(size)) + " MiB): " + (withLog.peakMib <= size ? "met" : "MISSED"))
                  .c_str());

  std::printf("conversion with the status log\n");
  for (const char* format : {"EL", "PLAC_DEFN", "TNG"}) {
    const Measured m = step(format, file, work, runs);
    row((std::string("to ") + format).c_str(), m.seconds, m.peakMib, ratio(m.seconds, cp.seconds, "cp", 4));
  }

  std::printf("places\n");
  const Measured load = step("load", file, work, runs);
  row("load (load dialog)", load.seconds, load.peakMib, ratio(load.seconds, wc.seconds, "wc -l", 10));
  char vsGrep[96];
  std::snprintf(vsGrep, sizeof vsGrep, "%5.2fx grep|sort; %s", load.seconds / grep.seconds, load.info.c_str());
  row("", load.seconds, load.peakMib, vsGrep);
  const Measured trees = step("trees", file, work, runs);
  char perSecond[160];
  const double rate = trees.count / trees.seconds;
  std::snprintf(perSecond, sizeof perSecond, "%.0f places/s (target >= 100,000: %s); %s", rate,
                rate >= 100000 ? "met" : "MISSED", trees.info.c_str());
  row("trees, individuals shown", trees.seconds, trees.peakMib, perSecond);
  return 0;
}
