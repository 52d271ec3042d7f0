// Loads and saves a table file and prints each time, with the peak memory of the process
// that did it, beside the time of `wc -l` on the same file, measured in the same run.
// Every measured step runs in a fresh process (this program started again), so that its
// peak memory (ru_maxrss) is its own; `wc -l` is started by fork/exec, no shell between.
//
//   bench_tables [records]      a generated place table of that many records (100,000)
//   bench_tables <table file>   the given file (read with the standard settings)
//
// Each run works in a fresh temporary folder, removed at the end.
#include <memory>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "platform/FileUtil.h"
#include "app/core/data/MapList.h"
#include "platform/MemTable.h"
#include "app/core/data/PlaceTables.h"
#include "bench/common/ProcessMeasure.h"
#include "app/core/data/TableStorage.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// A deterministic place table: texts like GEDCOM place hierarchies, two thirds with
// coordinates, some with ids and TNG origins.
void fill(zel::MemTable& t, int records) {
  static const char* towns[] = {"Aachen", "Berlin",     "Celle", "Dresden", "Essen",  "Fulda",   "Görlitz",
                                "Hameln", "Ingolstadt", "Jena",  "Kassel",  "Lübeck", "München", "Nürnberg"};
  static const char* regions[] = {"Nordrhein-Westfalen", "Brandenburg",        "Niedersachsen", "Sachsen", "Hessen",
                                  "Thüringen",           "Schleswig-Holstein", "Bayern"};
  std::mt19937 rng(4711);
  const int fPlace = t.field("GEDCOM_PLAC"), fGeo = t.field("geonameid"), fLat = t.field("latitude"),
            fLon = t.field("longitude"), fGov = t.field("GOVid"), fTng = t.field("TNG_ID"),
            fTree = t.field("TNG_gedcom");
  for (int i = 0; i < records; ++i) {
    auto r = t.appendRecord();
    std::string place = std::string(towns[rng() % 14]) + " " + std::to_string(i) + ", Kreis " + towns[rng() % 14] +
                        ", " + regions[rng() % 8] + ", Deutschland";
    if (i % 50 == 0) place += " \"alt\" 100%";
    t.set(r, fPlace, std::move(place));
    if (i % 3 != 0) {
      t.set(r, fGeo, static_cast<std::int64_t>(2800000 + rng() % 400000));
      t.set(r, fLat, std::to_string(47 + rng() % 8) + "." + std::to_string(10000 + rng() % 89999));
      t.set(r, fLon, std::to_string(6 + rng() % 9) + "." + std::to_string(10000 + rng() % 89999));
    }
    if (i % 5 == 0) t.set(r, fGov, "OBJECT_" + std::to_string(rng() % 1000000));
    if (i % 7 == 0) {
      t.set(r, fTng, static_cast<std::int64_t>(i));
      t.set(r, fTree, std::string("tree1"));
    }
  }
}

// The measured steps, each in its own process; they print their times on standard output.
int child(int argc, char** argv) {
  const std::string mode = argv[2];
  if (mode == "idle") return 0;
  zel::MemTable t("T");
  auto t0 = Clock::now();
  zel::loadTableFromFile(t, argv[3], zel::CsvFormat{});
  const double load = msSince(t0);
  if (mode == "load") {
    std::printf("%.3f %zu\n", load, t.recordCount());
    return 0;
  }
  if (mode == "save" && argc > 4) {
    t0 = Clock::now();
    zel::saveTableToFile(t, argv[4], zel::CsvFormat{});
    const double save = msSince(t0);
    t0 = Clock::now();
    std::string data = zel::writeTable(t, zel::CsvFormat{});
    const double format = msSince(t0);
    std::printf("%.3f %.3f %zu\n", save, format, data.size());
    return 0;
  }
  return 2;
}

bool allDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--child") return child(argc, argv);
  bench::Launcher::instance().start();
  const std::string arg = argc > 1 ? argv[1] : "100000";
  const std::string dir = bench::freshFolder("zel_bench_tables_");
  std::string file;
  if (allDigits(arg)) {
    auto dm = std::make_unique<PlaceTables>();
    dm->setDataFolder(dir + "/");
    updateTableStructures(*dm);
    zel::MemTable& t = dm->gedcomPlaces;
    fill(t, std::atoi(arg.c_str()));
    saveTable(t, "", dm->dataFolder());  // sorts the freshly filled table
    file = dm->dataFolder() + "T_GEDCOM_Places.txt";
  } else {
    file = arg;
    if (!zel::fileExists(file)) {
      std::fprintf(stderr, "no such file: %s\n", file.c_str());
      return 1;
    }
  }
  const std::string self = bench::selfExe();
  const std::string out = dir + "/saved.txt";

  // Rounds of wc -l, load and save, interleaved so that all see the same machine state;
  // the best time of each counts, and the highest peak memory.
  const int rounds = 5;
  double wc = 1e300, load = 1e300, save = 1e300, format = 1e300;
  long wcKb = 0, loadKb = 0, saveKb = 0;
  std::size_t records = 0;
  for (int i = 0; i < rounds; ++i) {
    bench::Run w = bench::Launcher::instance().run({"wc", "-l", file}, false);
    wc = std::min(wc, w.ms);
    wcKb = std::max(wcKb, w.peakKb);
    bench::Run l = bench::Launcher::instance().run({self, "--child", "load", file}, true);
    double ms = 0;
    if (l.exitCode != 0 || std::sscanf(l.output.c_str(), "%lf %zu", &ms, &records) != 2) {
      std::fprintf(stderr, "load failed: %s\n", l.output.c_str());
      return 1;
    }
    load = std::min(load, ms);
    loadKb = std::max(loadKb, l.peakKb);
    bench::Run s = bench::Launcher::instance().run({self, "--child", "save", file, out}, true);
    double f = 0;
    std::size_t bytes = 0;
    if (s.exitCode != 0 || std::sscanf(s.output.c_str(), "%lf %lf %zu", &ms, &f, &bytes) != 3) {
      std::fprintf(stderr, "save failed: %s\n", s.output.c_str());
      return 1;
    }
    save = std::min(save, ms);
    format = std::min(format, f);
    saveKb = std::max(saveKb, s.peakKb);
  }
  const bench::Run idle = bench::Launcher::instance().run({self, "--child", "idle"}, true);

  std::printf("table file: %zu records, %ju bytes\n", records,
              static_cast<std::uintmax_t>(std::filesystem::file_size(file)));
  std::printf("%-12s %10s %9s %14s\n", "", "time", "", "peak memory");
  std::printf("%-12s %8.2f ms %9s %10.1f MB\n", "wc -l", wc, "", bench::mb(wcKb));
  std::printf("%-12s %8.2f ms %7.1fx %10.1f MB  (process that loads)\n", "load", load, load / wc, bench::mb(loadKb));
  std::printf("%-12s %8.2f ms %7.1fx %10.1f MB  (process that loads, then saves)\n", "save", save, save / wc,
              bench::mb(saveKb));
  std::printf("  of which formatting in memory %.2f ms; the rest is writing the file (with fsync)\n", format);
  std::printf("%-12s %22s %10.1f MB  (the program started, nothing read)\n", "idle", "", bench::mb(idle.peakKb));
  std::printf("(a measured process shows at least the %.1f MB of the launcher that starts it)\n",
              bench::mb(bench::Launcher::instance().floorKb()));
  std::filesystem::remove_all(dir);
  return 0;
}
