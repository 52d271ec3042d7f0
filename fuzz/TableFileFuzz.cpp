// Table files: any bytes are read or refused with an error; a table that was read writes a
// file that reads back to the same table.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/MemTable.h"

namespace {

void roundTrip(std::string_view data, const zel::CsvFormat& format) {
  zel::MemTable table("T");
  try {
    zel::readTable(table, data, format, zel::ReadMode::Replace);
  } catch (const zel::TableError&) {
    return;
  }
  const std::string written = zel::writeTable(table, format);
  zel::MemTable back("B");
  if (!format.readDefinitions) back.setFieldDefs(table.fieldDefs());
  zel::readTable(back, written, format, zel::ReadMode::Replace);
  FUZZ_CHECK(back.recordCount() == table.recordCount());
  FUZZ_CHECK(zel::writeTable(back, format) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The format of the place table and of the map lists: definitions and header.
  roundTrip(text, zel::CsvFormat{});
  // The format of the map-index files: the file's own definitions are skipped.
  zel::CsvFormat keepFields;
  keepFields.readDefinitions = false;
  zel::MemTable byName("I");
  byName.setFieldDefs(
      {zel::fieldDef("ArchivID", zel::FieldType::Integer), zel::fieldDef("Description", zel::FieldType::String, 50)});
  byName.open();
  try {
    zel::readTable(byName, text, keepFields, zel::ReadMode::Append);
  } catch (const zel::TableError&) {
  }
  return 0;
}
