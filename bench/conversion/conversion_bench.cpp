// conversion_bench [<in.ged> [individuals]]
//
// Converts a large GEDCOM file into each of the four destination formats with the own place
// table, and prints each time beside the time of `wc -l` and `cp` of the same file, measured
// in the same run (each the best of three runs). Without a file, the generator beside this program writes one to the
// temporary folder. The place table holds every place text of the file; every second one
// has coordinates. The references run directly (no shell); beside each time stands the peak
// memory (ru_maxrss: of the reference, and of this process so far for the conversions).
#include "bench/common/BenchRun.h"
#include "bench/common/PlaceTable.h"
#include "app/core/data/PlaceTables.h"
#include "app/core/data/MapList.h"
#include "app/core/gedcom/GedcomConverter.h"
#include "app/core/data/Records.h"

#include "platform/FileUtil.h"
#include "platform/MemTable.h"
#include "platform/UiService.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Best of three runs: the machine may be busy with other work.
double secondsOf(const std::function<void()>& fn) {
  double best = 1e9;
  for (int i = 0; i < 3; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

bench::RunResult run(const std::vector<std::string>& argv) {
  bench::RunResult r = bench::bestOf(3, argv);
  if (!r.ok) {
    std::fprintf(stderr, "failed: %s\n", argv[0].c_str());
    std::exit(1);
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string work =
      (fs::temp_directory_path() / ("conversion_bench_" + std::to_string(::getpid()))).string() + "/";
  zel::forceDirectories(work + "data/");
  std::string source;
  if (argc > 1) {
    source = argv[1];
  } else {
    source = work + "bench.ged";
    std::string gen = (fs::path(argv[0]).parent_path() / "gedcom_gen").string();
    std::vector<std::string> args{gen, source};
    if (argc > 2) args.push_back(argv[2]);
    if (!bench::runProgram(args).ok) return 1;
  }
  // The conversion reads its source; converting a copy keeps the given file untouched.
  const std::string input = work + "input.ged";
  fs::copy_file(source, input);
  // The references run while this process is small: a child's ru_maxrss counts the size of
  // the process it was forked from.
  const bench::RunResult wcRun = run({"wc", "-l", input});
  const bench::RunResult cpRun = run({"cp", input, work + "copy.ged"});
  const double wc = wcRun.seconds, cp = cpRun.seconds;

  const std::string dataFolder = work + "data/";
  PlaceTables dm;
  const std::string data = zel::readFile(input);
  bench::fillPlaceTable(dm, data);
  zel::saveTableToFile(dm.gedcomPlaces, dataFolder + GedcomPlacesFileName, dm.csvTGedcomPlaces);
  std::printf("file: %s, %.1f MB, %zu places in the table\n", source.c_str(), data.size() / 1e6,
              dm.gedcomPlaces.recordCount());

  zel::ScopedScriptedUi ui;
  // The sources the program's conversion page names: the data module's table and its file.
  ConvertSources sources;
  sources.ownTable = &dm.gedcomPlaces;
  sources.ownTableFile = dataFolder + GedcomPlacesFileName;
  sources.ownTableFormat = dm.csvTGedcomPlaces;
  std::printf("%-12s %8.3f s  %7.1f MiB peak\n", "wc -l", wc, wcRun.peakMib);
  std::printf("%-12s %8.3f s  %7.1f MiB peak\n", "cp", cp, cpRun.peakMib);
  {
    const double load = secondsOf([&] {
      zel::MemTable probe("probe");
      zel::loadTableFromFile(probe, dataFolder + GedcomPlacesFileName, dm.csvTGedcomPlaces);
    });
    std::printf("%-12s %8.3f s  (reading the place table file, part of each run below)\n", "table load", load);
  }
  {
    ConvertParameters p;
    p.sourceFile = input;
    p.format = ConvertFormat::El;
    p.placeSource = PlaceSource::None;
    const double t = secondsOf([&] { convertGedcom(p, sources); });
    std::printf("%-12s %8.3f s  %7.1f MiB peak so far  %5.1fx cp  (no place lookup)\n", "marker only", t,
                bench::peakMibSelf(), t / cp);
    fs::remove(work + "input_EL.ged");
  }
  bool ok = true;
  for (ConvertFormat format :
       {ConvertFormat::El, ConvertFormat::Gedcom551, ConvertFormat::PlacDefn, ConvertFormat::Tng}) {
    ConvertParameters p;
    p.sourceFile = input;
    p.format = format;
    p.placeSource = PlaceSource::OwnTable;
    std::optional<ConvertResult> result;
    const double t = secondsOf([&] { result = convertGedcom(p, sources); });
    const std::string out = work + "input_" + convertFormatName(format) + ".ged";
    std::printf("%-12s %8.3f s  %7.1f MiB peak so far  %5.1fx cp  %5.1fx wc -l  (%.1f MB)\n",
                ("to " + convertFormatName(format)).c_str(), t, bench::peakMibSelf(), t / cp, t / wc,
                fs::file_size(out) / 1e6);
    ok = ok && result == ConvertResult::Done;
    fs::remove(out);
  }
  fs::remove_all(work);
  return ok ? 0 : 1;
}
