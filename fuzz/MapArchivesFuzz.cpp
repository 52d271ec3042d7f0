// The map-archive list ("0.001") and a map-index file ("1.001") in the data folder: any
// bytes load or are named as a problem, and the sheet index finds the same sheets as the
// plain scan of the table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "app/core/maps/MapArchives.h"
#include "platform/MemTable.h"
#include "tests/common/MapSheetScan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The same bytes as the list and as an index file.
  fuzz::writeScratchFile("0.001", text);
  fuzz::writeScratchFile("1.001", text);
  zel::MemTable archives("T_Maps_Archives"), index("T_Maps_Archives_Index");
  zel::CsvFormat indexFormat;
  indexFormat.readDefinitions = false;
  const MapArchivesLoadReport report =
      loadMapsArchivesFrom(archives, zel::CsvFormat{}, index, indexFormat, fuzz::scratchFolder());
  FUZZ_CHECK(report.archiveListFound);

  if (index.fieldCount() == 0) return 0;
  MapSheetFinder finder;
  finder.build(index);
  FUZZ_CHECK(finder.builtFor(index));
  const double positions[][2] = {{13.4, 52.5}, {0, 0}, {-180, -90}, {180, 90}, {6.95, 50.9}};
  for (const auto& p : positions)
    FUZZ_CHECK(finder.rowsAt(p[0], p[1]) == zeltest::scanMapsForPosition(index, p[0], p[1]));
  for (std::size_t row = 0; row < index.recordCount() && row < 8; ++row) {
    // A corner of each of the first sheets.
    const int lat = index.fieldIndex("PTLLati"), lon = index.fieldIndex("PTLLoni");
    if (lat < 0 || lon < 0) break;
    const double la = index.asFloat(row, lat), lo = index.asFloat(row, lon);
    FUZZ_CHECK(finder.rowsAt(lo, la) == zeltest::scanMapsForPosition(index, lo, la));
  }
  for (std::size_t row = 0; row < archives.recordCount() && row < 8; ++row) {
    const int id = archives.fieldIndex("Archive_ID");
    if (id < 0) break;
    archiveRowOfSheet(archives, archives.asInt(row, id) * 100000);
  }
  return 0;
}
