// Hostile inputs for the readers of table files, the TNG places file, INI files and the
// GEDCOM load, each generated at a few sizes and read in a fresh process (this program
// started again), so that the printed peak memory (ru_maxrss) is that of the read alone. The
// growth of time and memory with the input size shows whether a reader stays linear and
// bounded; a refused input shows the reader's error.
//
//   bench_hostile [base size in KB] [--only kind,...] [--against other_bench_hostile]
//     sizes: base, 4 x base, 16 x base (default 64 KB). --against runs the same inputs through
//     another build of this program too (one built from an earlier version of the code) and
//     prints its line below each, marked "other".
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/gedcom/GedcomPlaceLoader.h"
#include "app/core/startup/AppContext.h"
#include "platform/FileUtil.h"
#include "platform/UiService.h"
#include "platform/IniFile.h"
#include "app/core/maps/MapArchives.h"
#include "platform/MemTable.h"
#include "bench/common/ProcessMeasure.h"
#include "app/core/tng/TngPlacesFile.h"

namespace {

using Clock = std::chrono::steady_clock;

// Ties a name that picks the generator in generate and the reader in child, and is matched by
// --only, to the description printed above its rows.
struct Kind {
  const char* name;
  const char* what;
};

const Kind Kinds[] = {
    {"many-fields", "table file declaring as many fields as fit in half the size, then short records"},
    {"bound-fields", "table file with 1024 fields (the bound), then records far shorter than the fields"},
    {"long-header", "header line of distinct column names, read into a table of 8 fields"},
    {"maparchive", "map-archive list (read at start-up) declaring many fields, then short records"},
    {"tng-short", "TNG places file of lines \"1\""},
    {"tng-real", "TNG places file of site-like lines (for the memory ratio of a sound file)"},
    {"ini-sections", "INI file of sections with one key each, every section read by name"},
    {"ini-keys", "INI file of one section with many keys, every key read by name"},
    {"ged-blank", "GEDCOM load: an individual, then blank lines before its NAME line"},
    {"ged-deep", "GEDCOM load: a place, then deeper lines below it before its coordinates"},
    {"ged-long-nul", "GEDCOM load: one long place line with a NUL byte (the size of the summary quoting it)"},
};

// Writes the file version, then one field definition per field inside the TABLEDEF block. It stops
// at bytes or at maxFields, whichever comes first; the size is checked before each line, so the
// block can pass bytes by one line.
std::string fieldDefinitions(std::size_t bytes, std::size_t maxFields) {
  std::string s = "\"@@FILE VERSION@@\",\"251\"\r\n\"@@TABLEDEF START@@\"\r\n";
  for (std::size_t i = 0; s.size() < bytes && i < maxFields; ++i)
    s += "\"Field" + std::to_string(i) + "=String,10,\"\"Field" + std::to_string(i) +
         "\"\",\"\"\"\",0,Data,\"\"\"\"\"\r\n";
  return s + "\"@@TABLEDEF END@@\"\r\n";
}

// Appends only whole copies of line, and only while they fit. If s is already at or past bytes,
// nothing is added.
void fillLines(std::string& s, std::size_t bytes, const std::string& line) {
  while (s.size() + line.size() <= bytes) s += line;
}

std::string generate(const std::string& kind, std::size_t bytes) {
  std::string s;
  if (kind == "many-fields" || kind == "maparchive") {
    // static_cast<std::size_t>(-1) is the largest size_t, so only half the size limits the fields:
    // at 64 KB, definitions run up to about 32 KB.
    s = fieldDefinitions(bytes / 2, static_cast<std::size_t>(-1));
    // The header names only Field0, and each record holds a single value, so every record is far
    // shorter than the declared fields.
    s += "\"Field0\",\r\n";
    fillLines(s, bytes, "\"x\",\r\n");
  } else if (kind == "bound-fields") {
    // Once 1024 definitions take less than bytes, the cap ends the block and records fill the
    // rest. If the definitions reach bytes first, no records follow.
    s = fieldDefinitions(bytes, 1024);
    s += "\"Field0\",\r\n";
    fillLines(s, bytes, "\"x\",\r\n");
  } else if (kind == "long-header") {
    // Column names are added until the size is reached; then one record follows.
    for (std::size_t i = 0; s.size() < bytes; ++i) s += "\"Column" + std::to_string(i) + "\",";
    s += "\r\n\"1\",\r\n";
  } else if (kind == "tng-short") {
    fillLines(s, bytes, "1\n");
  } else if (kind == "tng-real") {
    for (std::size_t i = 0; s.size() < bytes; ++i)
      s += "\"" + std::to_string(i) + "\",\"tree1\",\"Place " + std::to_string(i) +
           ", Kreis Celle, Niedersachsen, Deutschland\",\"10.08\",\"52.62\",\"10\",\"3\",\"\"\r\r\n";
  } else if (kind == "ged-blank") {
    s = "0 HEAD\n0 @I1@ INDI\n";
    // Blank lines fill all but 64 bytes, which leaves room for the closing lines. Below that size
    // no blank lines are written.
    s.append(bytes > s.size() + 64 ? bytes - s.size() - 64 : 0, '\n');
    s += "1 NAME Ann /Lee/\n1 BIRT\n2 PLAC Here\n0 TRLR\n";
  } else if (kind == "ged-deep") {
    s = "0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Lee/\n1 BIRT\n2 PLAC Here\n";
    // std::min keeps the subtraction from wrapping around when bytes is under 64.
    fillLines(s, bytes - std::min<std::size_t>(bytes, 64), "3 NOTE deep\n");
    s += "3 MAP\n4 LATI N51.7\n4 LONG E8.7\n0 TRLR\n";
  } else if (kind == "ged-long-nul") {
    s = "0 HEAD\n1 BIRT\n2 PLAC ";
    // The run of 'x' ends 16 bytes short of the size, so the NUL byte and the trailer still fit.
    s.append(bytes > s.size() + 16 ? bytes - s.size() - 16 : 0, 'x');
    // The NUL is built as a one-character string because a literal starting with \0 would end at
    // that byte when turned into a std::string.
    s += std::string(1, '\0') + "\n0 TRLR\n";
  } else if (kind == "ini-sections") {
    for (std::size_t i = 0; s.size() < bytes; ++i)
      s += "[S" + std::to_string(i) + "]\r\na=" + std::to_string(i) + "\r\n";
  } else if (kind == "ini-keys") {
    s = "[Styles]\r\n";
    // The section name must match the "Styles" that child reads back.
    for (std::size_t i = 0; s.size() < bytes; ++i) s += "K" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  }
  return s;
}

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// Reads the file as the program would; prints the time and the outcome.
int child(const std::string& kind, const std::string& file) {
  // Stays "read" for a kind no branch handles, such as the "none" of the idle run in main.
  std::string outcome = "read";
  auto t0 = Clock::now();
  try {
    if (kind == "many-fields" || kind == "bound-fields") {
      zel::MemTable t("T");
      zel::loadTableFromFile(t, file, zel::CsvFormat{});
      outcome = "read, " + std::to_string(t.fieldCount()) + " fields";
    } else if (kind == "long-header") {
      zel::MemTable t("T");
      std::vector<zel::FieldDef> defs;
      // The table is set up with 8 fields beforehand, while the file's header line names many
      // distinct columns.
      for (const char* n : {"ID", "GEDCOM_PLAC", "geonameid", "latitude", "longitude", "GOVid", "TNG_ID", "Column7"}) {
        zel::FieldDef d;
        d.name = n;
        defs.push_back(d);
      }
      t.setFieldDefs(defs);
      t.open();
      zel::loadTableFromFile(t, file, zel::CsvFormat{});
      outcome = "read, " + std::to_string(t.recordCount()) + " record";
    } else if (kind == "maparchive") {
      zel::MemTable archives("A"), index("I");
      zel::CsvFormat indexFormat;
      indexFormat.readDefinitions = false;
      // The loader is given the folder rather than the file, which is why main names the file
      // MapsArchivesFileName.
      auto report = loadMapsArchivesFrom(archives, zel::CsvFormat{}, index, indexFormat,
                                         std::filesystem::path(file).parent_path().string());
      // Problems are collected in the report rather than thrown; only the first one is shown.
      outcome = report.problems.empty() ? "read" : "start-up goes on; " + report.problems.front();
    } else if (kind == "tng-short" || kind == "tng-real") {
      zel::MemTable t("T_Places");
      loadTngPlaces(t, file, nullptr);
      outcome = "read, " + std::to_string(t.recordCount()) + " records";
    } else if (kind.rfind("ged-", 0) == 0) {
      // The data folder is set to the temporary folder, so anything the load writes stays there
      // and is removed with it.
      const std::string folder = std::filesystem::path(file).parent_path().string() + "/";
      auto context = std::make_unique<AppContext>();
      context->folders.data = folder;
      context->placeTables.setDataFolder(folder);
      zel::ScopedScriptedUi ui;
      loadGedcomPlaces(*context, file);
      qsizetype longest = 0;
      // Measures the longest message raised during the load, which shows how much of the long
      // place line a summary quotes.
      for (const auto& m : ui->messages) longest = std::max(longest, m.text.size());
      outcome = "loaded, " + std::to_string(context->placeTables.gedcomPlaces.recordCount()) + " places, " +
                std::to_string(context->placePersons.count()) + " pairs, " + std::to_string(ui->messages.size()) +
                " messages of " + std::to_string(longest) + " characters at most";
    } else if (kind == "ini-sections") {
      zel::IniFile ini(file);
      std::size_t found = 0;
      // Looks up every section by name, so the reader's cost per lookup is what this case
      // measures.
      for (const std::string& s : ini.readSections()) found += !ini.readString(s, "a", "").empty();
      outcome = "read, " + std::to_string(found) + " sections";
    } else if (kind == "ini-keys") {
      zel::IniFile ini(file);
      std::size_t found = 0;
      for (const std::string& k : ini.readSection("Styles")) found += !ini.readString("Styles", k, "").empty();
      outcome = "read, " + std::to_string(found) + " keys";
    }
  } catch (const std::exception& e) {
    outcome = std::string("refused: ") + e.what();
  }
  const double ms = msSince(t0);
  // Cut to 107 characters plus "...", 110 in all, which fits well inside the 512-byte buffer the
  // parent parses into.
  if (outcome.size() > 110) outcome = outcome.substr(0, 107) + "...";
  // Writes "milliseconds outcome", the format the parent reads with sscanf.
  std::printf("%.3f %s\n", ms, outcome.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Entered again as a child: argv[2] is the kind, argv[3] the file.
  if (argc > 3 && std::string(argv[1]) == "--child") return child(argv[2], argv[3]);
  bench::Launcher::instance().start();
  std::size_t base = 64 * 1024;
  std::string only, other;
  // Any argument that is not an option is taken as the base size in KB; a non-numeric one gives 0.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--only" && i + 1 < argc)
      only = "," + std::string(argv[++i]) + ",";
    else if (a == "--against" && i + 1 < argc)
      other = argv[++i];
    else
      base = std::strtoul(argv[i], nullptr, 10) * 1024;
  }
  const std::string self = bench::selfExe();
  // Kind "none" matches no reader, so this measures the program starting and printing only. Its
  // peak is subtracted from every later one.
  const bench::Run idle = bench::Launcher::instance().run({self, "--child", "none", "/dev/null"}, true);
  std::printf("peak memory of the program reading nothing: %.1f MB (launcher floor %.1f MB)\n\n",
              bench::mb(idle.peakKb), bench::mb(bench::Launcher::instance().floorKb()));
  for (const Kind& k : Kinds) {
    if (!only.empty() && only.find("," + std::string(k.name) + ",") == std::string::npos) continue;
    std::printf("%s: %s\n", k.name, k.what);
    // With the default base: 64 KB, 256 KB and 1024 KB.
    for (std::size_t size : {base, 4 * base, 16 * base}) {
      // Each size gets a folder of its own, so the map-archive and GEDCOM loaders see only this
      // input. The folder is removed afterwards.
      const std::string dir = bench::freshFolder("zel_bench_hostile_");
      const std::string file =
          dir + "/" + (std::string(k.name) == "maparchive" ? std::string(MapsArchivesFileName) : "input");
      const std::string data = generate(k.name, size);
      zel::writeFileAtomic(file, data);
      // other is empty without --against and is skipped.
      for (const std::string& program : {self, other}) {
        if (program.empty()) continue;
        bench::Run r = bench::Launcher::instance().run({program, "--child", k.name, file}, true);
        double ms = 0;
        char outcome[512] = "";
        // If the child printed nothing readable, ms stays 0 and outcome empty.
        std::sscanf(r.output.c_str(), "%lf %511[^\n]", &ms, outcome);
        // The ratio is extra bytes of memory per input byte: +1 MB over the idle run on a 64 KB
        // input is 1024 × 1024 / 65,536 = 16x.
        std::printf("  %-5s %9zu bytes %9.1f ms %8.1f MB peak (%+.1f MB, %5.1fx the input)  %s\n",
                    program == self ? "this" : "other", data.size(), ms, bench::mb(r.peakKb),
                    bench::mb(r.peakKb - idle.peakKb),
                    (r.peakKb - idle.peakKb) * 1024.0 / static_cast<double>(data.size()), outcome);
      }
      std::filesystem::remove_all(dir);
    }
    std::printf("\n");
  }
  return 0;
}
