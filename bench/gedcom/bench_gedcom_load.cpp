// bench_gedcom_load <file.ged> [--load-only]
//
// Times loading the places of a GEDCOM file (the load routine without its dialog) and
// filling the two place trees (offscreen), beside `wc -l` on the same file in the same run.
// Prints the peak memory of the load against the file size.
#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

#include "bench/common/BenchRun.h"
#include "app/core/startup/AppContext.h"
#include <memory>
#include "app/core/data/PlaceTables.h"
#include "app/core/data/MapList.h"
#include "app/core/gedcom/GedcomPlaceLoader.h"
#include "app/gui/PlaceTrees.h"
#include "platform/UiService.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Resident set size now, in bytes.
long currentRss() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return resident * sysconf(_SC_PAGESIZE);
}

long peakRss() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss * 1024L;
}

// Best of three runs of wc -l (run directly, no shell), with its output and peak memory.
double timeWc(const std::string& file, std::string& output, double& peakMib) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    const bench::RunResult r = bench::runProgram({"wc", "-l", file}, true);
    if (!r.ok) return -1;
    output = r.output;
    if (r.seconds < best) peakMib = r.peakMib;
    best = std::min(best, r.seconds);
  }
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return best;
}

double mib(long bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

int main(int argc, char** argv) {
  const bool loadOnly = argc == 3 && std::string(argv[2]) == "--load-only";
  if (argc != 2 && !loadOnly) {
    std::fprintf(stderr, "usage: bench_gedcom_load <file.ged> [--load-only]\n");
    return 2;
  }
  const std::string file = argv[1];
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  const long fileSize = static_cast<long>(st.st_size);

  std::string wcOut;
  double wcPeak = 0;
  const double wc = timeWc(file, wcOut, wcPeak);  // also brings the file into the page cache

  QTemporaryDir dir;
  auto context = std::make_unique<AppContext>();
  context->folders.data = dir.path().toStdString() + "/";
  context->placeTables.setDataFolder(context->folders.data);
  zel::ScopedScriptedUi ui;

  const long rssBefore = currentRss();
  auto t = Clock::now();
  const LoadResult result = loadGedcomPlaces(*context, file);
  const double load = seconds(t);
  const long peak = peakRss() - rssBefore;
  if (result != LoadResult::Loaded || !ui->messages.empty()) {
    std::fprintf(stderr, "load failed: %s, %zu messages\n", result == LoadResult::Loaded ? "loaded" : "refused",
                 ui->messages.size());
    return 1;
  }
  const std::size_t places = context->placeTables.gedcomPlaces.recordCount();

  // A second load of the same file into the table it wrote.
  context->placePersons.clear();
  t = Clock::now();
  loadGedcomPlaces(*context, file);
  const double reload = seconds(t);

  std::printf("file            %s: %.1f MiB, %s\n", file.c_str(), mib(fileSize), wcOut.c_str());
  std::printf("wc -l           %8.3f s  %7.1f MiB peak\n", wc, wcPeak);
  std::printf("load            %8.3f s  (%.1fx wc -l; target 10x)\n", load, load / wc);
  std::printf("load again      %8.3f s  (%.1fx wc -l)\n", reload, reload / wc);
  std::printf("load peak       %8.1f MiB above start  (%.2fx file size; target 4x)\n", mib(peak),
              static_cast<double>(peak) / static_cast<double>(fileSize));
  std::printf("places          %8zu, pairs of place and individual %zu\n", places, context->placePersons.count());

  if (loadOnly) return 0;
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTreeWidget unready, ready;
  unready.setColumnCount(1);
  ready.setColumnCount(3);
  for (bool hide : {true, false}) {
    context->hideIndividuals = hide;
    t = Clock::now();
    fillPlaceTrees(*context, &ready, &unready, false, nullptr, nullptr);
    const double fill = seconds(t);
    // The individuals become children when their place is expanded: count the places that
    // offer them.
    int withIndividuals = 0;
    for (QTreeWidget* tree : {&unready, &ready})
      for (int i = 0; i < tree->topLevelItemCount(); ++i)
        withIndividuals += tree->topLevelItem(i)->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
    std::printf(
        "trees %-10s %8.3f s  %7.1f MiB peak so far  (%.0f places/s; target 100,000), %d places, %d with individuals\n",
        hide ? "(hidden)" : "(shown)", fill, bench::peakMibSelf(), static_cast<double>(places) / fill,
        unready.topLevelItemCount() + ready.topLevelItemCount(), withIndividuals);
  }
  // Clearing the trees is part of the next fill; time it on its own too.
  t = Clock::now();
  context->hideIndividuals = false;
  fillPlaceTrees(*context, &ready, &unready, false, nullptr, nullptr);
  const double refill = seconds(t);
  std::printf("trees refill    %8.3f s  (replacing the items of the previous fill)\n", refill);

  return 0;
}
