// The TNG places file: any bytes are read or refused with an error; a refused file leaves
// the table's rows as they were.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/MemTable.h"
#include "app/core/tng/TngPlacesFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  zel::MemTable table("T_Places");
  prepareTngPlaces(table);
  readTngPlaces(table, "\"1\",\"tree\",\"Before\",\"1.5\",\"2.5\",\"3\",\"4\",\"kept\"\r\n");
  const zel::CsvFormat format;
  const std::string before = zel::writeTable(table, format);
  try {
    readTngPlaces(table, text);
  } catch (const std::runtime_error&) {
    FUZZ_CHECK(zel::writeTable(table, format) == before);
    return 0;
  }
  // Every value of the rows read can be written and read again as a table.
  zel::MemTable back("B");
  zel::readTable(back, zel::writeTable(table, format), format);
  FUZZ_CHECK(back.recordCount() == table.recordCount());
  return 0;
}
