// Saves and loads a place table of 100,000 records and prints each time beside the time
// of `wc -l` on the same file, measured in the same run.
//
//   bench_tables [records] [work folder]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "PlaceTables.h"
#include "FileUtil.h"
#include "Globals.h"
#include "TableStorage.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Runs `wc -l file` with its output discarded; returns the wall time in milliseconds.
double timeWc(const std::string& file) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  char arg0[] = "wc", arg1[] = "-l";
  std::string f = file;
  char* argv[] = {arg0, arg1, f.data(), nullptr};
  auto t0 = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, "wc", &fa, nullptr, argv, environ) != 0) {
    std::perror("wc");
    std::exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  double ms = msSince(t0);
  posix_spawn_file_actions_destroy(&fa);
  return ms;
}

// A deterministic place table: texts like GEDCOM place hierarchies, two thirds with
// coordinates, some with ids and TNG origins.
void fill(zel::MemTable& t, int records) {
  static const char* towns[] = {"Aachen", "Berlin", "Celle", "Dresden", "Essen", "Fulda", "Görlitz",
                                "Hameln", "Ingolstadt", "Jena", "Kassel", "Lübeck", "München", "Nürnberg"};
  static const char* regions[] = {"Nordrhein-Westfalen", "Brandenburg", "Niedersachsen", "Sachsen",
                                  "Hessen", "Thüringen", "Schleswig-Holstein", "Bayern"};
  std::mt19937 rng(4711);
  const int fPlace = t.field("GEDCOM_PLAC"), fGeo = t.field("geonameid"), fLat = t.field("latitude"),
            fLon = t.field("longitude"), fGov = t.field("GOVid"), fTng = t.field("TNG_ID"),
            fTree = t.field("TNG_gedcom");
  for (int i = 0; i < records; ++i) {
    auto r = t.appendRecord();
    std::string place = std::string(towns[rng() % 14]) + " " + std::to_string(i) + ", Kreis " +
                        towns[rng() % 14] + ", " + regions[rng() % 8] + ", Deutschland";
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

}  // namespace

int main(int argc, char** argv) {
  const int records = argc > 1 ? std::atoi(argv[1]) : 100000;
  std::filesystem::path dir = argc > 2 ? std::filesystem::path(argv[2])
                                       : std::filesystem::temp_directory_path() /
                                             ("zel_bench_tables_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Data_Folder = dir.string() + "/";
  DM = new TDM;
  Update_Table_Structures();
  zel::MemTable& t = DM->T_GEDCOM_Places;
  fill(t, records);
  const std::string file = Data_Folder + "T_GEDCOM_Places.txt";
  Save_Table(t, "");  // the first save sorts the freshly filled table

  // Rounds of wc -l, save and load, interleaved so that all three see the same machine
  // state; the best time of each counts.
  const int rounds = 7;
  double wc = 1e300, save = 1e300, load = 1e300, format = 1e300, write = 1e300;
  for (int i = 0; i < rounds; ++i) {
    wc = std::min(wc, timeWc(file));
    auto t0 = Clock::now();
    Save_Table(t, "");
    save = std::min(save, msSince(t0));
    t0 = Clock::now();
    Load_Table_From_File(t, "");
    load = std::min(load, msSince(t0));
    // Where the save time goes: formatting in memory, writing the file (with fsync).
    t0 = Clock::now();
    std::string data = zel::writeTable(t, DM->kbmCSVStreamFormat);
    format = std::min(format, msSince(t0));
    t0 = Clock::now();
    zel::writeFileAtomic(file, data);
    write = std::min(write, msSince(t0));
  }

  std::printf("place table: %zu records, %ju bytes\n", t.recordCount(),
              static_cast<std::uintmax_t>(std::filesystem::file_size(file)));
  std::printf("wc -l         %8.2f ms\n", wc);
  std::printf("Save_Table    %8.2f ms  (%.1fx wc -l)\n", save, save / wc);
  std::printf("  of which format %8.2f ms, write with fsync %8.2f ms\n", format, write);
  std::printf("Load_Table    %8.2f ms  (%.1fx wc -l)\n", load, load / wc);
  delete DM;
  if (argc <= 2) std::filesystem::remove_all(dir);
  return 0;
}
