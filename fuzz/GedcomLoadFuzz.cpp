// Loading the places of a GEDCOM file: any bytes load without a crash, and reading the file
// in small blocks gives the same places, pairs and messages as reading it in large ones.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "app/core/gedcom/GedcomPlaceLoader.h"
#include "app/core/data/MapList.h"
#include "platform/MemTable.h"
#include "platform/UiService.h"

namespace {

std::vector<zel::FieldDef> placeFields() {
  using zel::FieldType;
  return {zel::fieldDef("ID", FieldType::AutoInc, 0),        zel::fieldDef("GEDCOM_PLAC", FieldType::String, 200),
          zel::fieldDef("geonameid", FieldType::Integer, 0), zel::fieldDef("latitude", FieldType::String, 30),
          zel::fieldDef("longitude", FieldType::String, 30), zel::fieldDef("GOVid", FieldType::String, 200),
          zel::fieldDef("TNG_ID", FieldType::Integer, 0),    zel::fieldDef("TNG_gedcom", FieldType::String, 200)};
}

struct Result {
  LoadResult code = LoadResult::Refused;
  std::string table;
  std::string tableFile;
  std::vector<std::string> pairs;
  std::vector<std::string> messages;
  bool operator==(const Result&) const = default;
};

Result load(const std::string& gedcom, std::size_t blockSize) {
  zel::ScopedScriptedUi ui;
  zel::MemTable table("T_GEDCOM_Places");
  table.setFieldDefs(placeFields());
  table.setSortFields({"GEDCOM_PLAC"});
  table.open();
  const zel::CsvFormat format;
  PlacePersonList pairs;
  const std::string tableFile = fuzz::scratchFolder() + "T_GEDCOM_Places.txt";
  std::remove(tableFile.c_str());
  Result r;
  r.code = loadGedcomPlaces(gedcom, LoadTarget{table, format, tableFile, pairs}, nullptr, GedcomLoadOptions{blockSize});
  r.table = zel::writeTable(table, format);
  if (std::FILE* f = std::fopen(tableFile.c_str(), "rb")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) r.tableFile.append(buf, n);
    std::fclose(f);
  }
  for (const auto& item : pairs.items()) r.pairs.push_back(std::string(item.place) + '\n' + std::string(item.person));
  for (const auto& m : ui->messages) r.messages.push_back(m.text.toStdString());
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string gedcom =
      fuzz::writeScratchFile("input.ged", std::string_view(reinterpret_cast<const char*>(data), size));
  const Result large = load(gedcom, DefaultGedcomBlockSize);
  // A block size taken from the input, so that the fuzzer moves the block ends around.
  const std::size_t small = 1 + (size ? data[size - 1] % 13 : 0);
  const Result smallBlocks = load(gedcom, small);
  // Loaded, or refused as no GEDCOM text (UTF-16, binary) with one message and nothing
  // changed; the same whatever the block size.
  if (large.code == LoadResult::Refused)
    FUZZ_CHECK(large.messages.size() == 1 && large.pairs.empty() && large.tableFile.empty());
  FUZZ_CHECK(smallBlocks == large);
  return 0;
}
