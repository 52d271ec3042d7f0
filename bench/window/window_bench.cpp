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
#include "app/core/data/Globals.h"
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
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// ---- the steps, each run in a child process: `window_bench --step <name> <file> <work>` ----

// Every place text of the file in the own place table, every second one with coordinates
// (a table as a search leaves it), saved where the conversion reads it.
int Prepare_Table(const std::string& file, const std::string& data_folder) {
  TDM dm;
  bench::Fill_Place_Table(dm, zel::readFile(file));
  zel::MemTable& table = dm.T_GEDCOM_Places;
  zel::saveTableToFile(table, data_folder + T_GEDCOM_Places_File_Name, dm.CSV_T_GEDCOM_Places);
  std::printf("places %zu\n", table.recordCount());
  return 0;
}

// A conversion as the window runs it: the status log view on screen (offscreen) as the sink.
int Convert(const std::string& file, const std::string& work, std::uint8_t format, bool with_log) {
  const std::string dataFolder = work + "data/";
  TDM dm;
  zel::ScopedScriptedUi ui;
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* view = new TStatus_Log_View(&window);
  layout->addWidget(view);
  window.resize(900, 600);
  window.show();
  QApplication::processEvents();
  TMemo_Status_Sink sink(view);

  const std::string destination = work + "out_" + Format_Names[format] + ".ged";
  zel::writeFileAtomic(destination, "");  // named as the destination, so it is written beside the copy
  TConvert_Parameters P;
  P.SourceFile = file;
  P.DestinationFile = destination;
  P.Format = format;
  P.PlaceSource = 0;
  P.StatusMemo = with_log ? &sink : nullptr;
  const auto t = Clock::now();
  // The sources the window's conversion page names.
  TConvert_Sources sources;
  sources.Own_Table = &dm.T_GEDCOM_Places;
  sources.Own_Table_File = dataFolder + T_GEDCOM_Places_File_Name;
  sources.ownTableFormat = dm.CSV_T_GEDCOM_Places;
  const int result = Convert_GEDCOM(P, sources);
  QApplication::processEvents();  // the last lines painted
  const double seconds = Since(t);
  std::printf("seconds %.6f\n", seconds);
  std::printf("info %d lines in the log, %.1f MiB written\n", view->lineCount(), bench::File_Mib(destination));
  // WINDOW_BENCH_HOLD=<seconds> keeps the window on screen afterwards, to look at it.
  if (const int hold = qEnvironmentVariableIntValue("WINDOW_BENCH_HOLD"); hold > 0) {
    QTimer::singleShot(hold * 1000, qApp, &QApplication::quit);
    QApplication::exec();
  }
  fs::remove(destination);
  return result == Convert_Done ? 0 : 1;
}

// The load dialog's load, and then the trees with the individuals shown.
int Load(const std::string& file, const std::string& work, bool trees) {
  AppContext context;
  context.folders.data = work + "load_data/";
  context.dataModule.setDataFolder(context.folders.data);
  zel::forceDirectories(context.folders.data);
  const TPlace_Person_List& pairs = context.placePersons;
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
  TF_Load dialog(&window, context, QString::fromStdString(file), ready, unready);
  dialog.show();
  QApplication::processEvents();

  auto t = Clock::now();
  const int rc = Load_GEDCOM_Places(context, file, &dialog);
  double seconds = Since(t);
  if (rc != 0) return 1;
  const std::size_t places = context.dataModule.T_GEDCOM_Places.recordCount();
  if (trees) {
    context.hideIndividuals = false;
    t = Clock::now();
    Fill_Place_Trees(context, ready, unready, true, dialog.ElEdit_places_without_coordinates,
                     dialog.ElEdit_places_with_coordinates);
    QApplication::processEvents();
    seconds = Since(t);
    // The individuals become children when their place is expanded: count the places that
    // offer them.
    int withIndividuals = 0;
    for (QTreeWidget* tree : {ready, unready})
      for (int i = 0; i < tree->topLevelItemCount(); ++i)
        withIndividuals += tree->topLevelItem(i)->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
    std::printf("info %zu places, %d of them with individuals to expand\n", places, withIndividuals);
  } else {
    std::printf("info %zu places, %zu pairs of place and individual\n", places, pairs.Count());
  }
  std::printf("seconds %.6f\n", seconds);
  std::printf("count %zu\n", places);
  return 0;
}

int Run_Step(int argc, char** argv) {
  if (argc != 5) return 2;
  const std::string step = argv[2], file = argv[3], work = argv[4];
  if (step == "prepare") return Prepare_Table(file, work + "data/");
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (step == "551-log") return Convert(file, work, Format_551, true);
  if (step == "551") return Convert(file, work, Format_551, false);
  if (step == "EL") return Convert(file, work, Format_EL, true);
  if (step == "PLAC_DEFN") return Convert(file, work, Format_PLAC_DEFN, true);
  if (step == "TNG") return Convert(file, work, Format_TNG, true);
  if (step == "load") return Load(file, work, false);
  if (step == "trees") return Load(file, work, true);
  return 2;
}

// ---- the parent ----

struct Measured {
  double seconds = 0, peak_mib = 0;
  std::string info;
  double count = 0;
};

std::string Self;

Measured Step(const std::string& name, const std::string& file, const std::string& work, int runs) {
  Measured best;
  best.seconds = 1e300;
  for (int i = 0; i < runs; ++i) {
    const bench::Run_Result r = bench::Run_Program({Self, "--step", name, file, work}, true);
    if (!r.ok) {
      std::fprintf(stderr, "step %s failed:\n%s\n", name.c_str(), r.output.c_str());
      std::exit(1);
    }
    Measured m;
    m.peak_mib = r.peak_mib;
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

void Row(const char* name, double seconds, double peak, const std::string& note) {
  std::printf("  %-34s %9.3f s %9.1f MiB  %s\n", name, seconds, peak, note.c_str());
}

std::string Ratio(double a, double b, const char* reference, double target) {
  char s[160];
  std::snprintf(s, sizeof s, "%5.2fx %s (target <= %gx: %s)", a / b, reference, target,
                a / b <= target ? "met" : "MISSED");
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  Self = fs::canonical("/proc/self/exe").string();
  if (argc > 1 && std::string(argv[1]) == "--step") return Run_Step(argc, argv);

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
  struct Remove_Work {
    std::string dir;
    ~Remove_Work() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } remove_work{work};

  std::string file = given;
  if (file.empty()) {
    file = work + "generated_" + std::to_string(individuals) + ".ged";
    const std::string gen = (fs::path(Self).parent_path() / "gedcom_gen").string();
    if (!bench::Run_Program({gen, file, std::to_string(individuals)}).ok) {
      std::fprintf(stderr, "generating %s failed\n", file.c_str());
      return 1;
    }
  }
  if (!zel::fileExists(file)) {
    std::fprintf(stderr, "no such file: %s\n", file.c_str());
    return 1;
  }
  file = fs::absolute(file).string();
  const double size = bench::File_Mib(file);
  const bench::Run_Result lines = bench::Run_Program({"wc", "-l", file}, true);
  std::printf("file %s: %.1f MiB, %ld lines; work folder %s; best of %d\n", file.c_str(), size,
              std::atol(lines.output.c_str()), work.c_str(), runs);

  const Measured prepared = Step("prepare", file, work, 1);
  std::printf("own place table prepared (every place text, every second one with coordinates)\n\n");
  (void)prepared;

  const int ref_runs = std::max(3, runs);
  const bench::Run_Result wc = bench::Best_Of(ref_runs, {"wc", "-l", file});
  const bench::Run_Result cp = bench::Best_Of(ref_runs, {"cp", file, work + "copy.ged"});
  fs::remove(work + "copy.ged");
  const bench::Run_Result grep = bench::Best_Of(
      ref_runs, {"sh", "-c", "LC_ALL=C grep -a ' PLAC ' \"$0\" | sort -u", file});

  std::printf("  %-34s %11s %13s\n", "", "time", "peak memory");
  std::printf("references (run directly)\n");
  // The kernel counts the forking process's size into a child's ru_maxrss: `true` shows that floor.
  const bench::Run_Result floor = bench::Run_Program({"true"});
  Row("true (peak memory floor)", floor.seconds, floor.peak_mib, "");
  Row("wc -l", wc.seconds, wc.peak_mib, "");
  Row("cp to the work folder", cp.seconds, cp.peak_mib, "");
  Row("grep ' PLAC ' | sort -u (sh)", grep.seconds, grep.peak_mib, "");

  std::printf("conversion to GEDCOM 5.5.1\n");
  const Measured with_log = Step("551-log", file, work, runs);
  const Measured no_log = Step("551", file, work, runs);
  Row("with the status log", with_log.seconds, with_log.peak_mib,
      Ratio(with_log.seconds, no_log.seconds, "without", 1.3) + "; " + with_log.info);
  Row("without a log", no_log.seconds, no_log.peak_mib, no_log.info);
  std::printf("  %-34s %s\n", "", (std::string("peak with the log ") +
                                     (with_log.peak_mib <= size ? "<=" : ">") + " file size (" +
                                     std::to_string(static_cast<int>(size)) + " MiB): " +
                                     (with_log.peak_mib <= size ? "met" : "MISSED"))
                                        .c_str());

  std::printf("conversion with the status log\n");
  for (const char* format : {"EL", "PLAC_DEFN", "TNG"}) {
    const Measured m = Step(format, file, work, runs);
    Row((std::string("to ") + format).c_str(), m.seconds, m.peak_mib, Ratio(m.seconds, cp.seconds, "cp", 4));
  }

  std::printf("places\n");
  const Measured load = Step("load", file, work, runs);
  Row("load (load dialog)", load.seconds, load.peak_mib, Ratio(load.seconds, wc.seconds, "wc -l", 10));
  char vs_grep[96];
  std::snprintf(vs_grep, sizeof vs_grep, "%5.2fx grep|sort; %s", load.seconds / grep.seconds, load.info.c_str());
  Row("", load.seconds, load.peak_mib, vs_grep);
  const Measured trees = Step("trees", file, work, runs);
  char per_second[160];
  const double rate = trees.count / trees.seconds;
  std::snprintf(per_second, sizeof per_second, "%.0f places/s (target >= 100,000: %s); %s", rate,
                rate >= 100000 ? "met" : "MISSED", trees.info.c_str());
  Row("trees, individuals shown", trees.seconds, trees.peak_mib, per_second);
  return 0;
}
