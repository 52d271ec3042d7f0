// The structure upgrade of stored tables: files of earlier versions read and written exactly
// as the program and the Ostrilen library write them (the expected files were written by
// both before they shared the routine).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileUtil.h"
#include "platform/MemTable.h"
#include "platform/TableFile.h"
#include "platform/TableUpgrade.h"
#include "tests/common/TestSupport.h"

namespace fs = std::filesystem;
using zel::FieldType;
using zel::MemTable;
using zel::Value;

namespace {

// Reads a stored file by a path relative to the test data directory; the place table's earlier
// file is reached through "../../app/data".
std::string stored(const std::string& path) { return zel::readFile(std::string(ZELVORA_TEST_DATA) + "/" + path); }

// One field for upgrade() to add: its name, its type and the default value passed on to
// addFieldToTableFile.
struct AddedField {
  const char* name;
  FieldType type;
  Value defaultValue;
};

// The table read from the file, the fields added one after the other, each time read again
// as the callers do.
void upgrade(const std::string& file, const std::vector<AddedField>& fields, const zel::FieldUpgradeOptions& options) {
  MemTable table("T");
  const zel::CsvFormat format;
  // When no file exists the table stays empty, so the first added field makes the file new; this
  // is the "made new" case.
  if (fs::exists(file)) zel::loadTableFromFile(table, file, format, zel::ReadMode::Replace);
  for (const AddedField& f : fields)
    if (zel::addFieldToTableFile(table, file, format, f.name, f.type, f.defaultValue, options))
      zel::loadTableFromFile(table, file, format, zel::ReadMode::Replace);
}

// Options for the program's tables; the Ostrilen cases use default-constructed options instead.
zel::FieldUpgradeOptions programOptions() {
  zel::FieldUpgradeOptions o;
  o.displayWidth = true;
  o.recordForDefault = true;
  return o;
}

class TableUpgrade : public ::testing::Test {
 protected:
  zeltest::TempDir temp_{"zel_upgrade_"};
  // Every case uses this one path inside a temporary directory per test, so each case clears it
  // first.
  const std::string file_ = (temp_.path() / "table.txt").string();
};

}  // namespace

TEST_F(TableUpgrade, StoredFilesAreWrittenByteForByteAsBefore) {
  // An empty string as the default, for fields added without a value.
  const Value none{std::string()};
  const std::vector<AddedField> placeFields = {{"GOVid", FieldType::String, none},
                                               {"TNG_ID", FieldType::Integer, none},
                                               {"TNG_gedcom", FieldType::String, none}};
  const std::vector<AddedField> objectTypeFields = {{"typeId", FieldType::Integer, none},
                                                    {"locale_name", FieldType::String, none},
                                                    {"names", FieldType::String, none},
                                                    {"iconId", FieldType::Integer, Value{std::string("-1")}}};
  struct Case {
    const char* what;
    std::string earlier;  // empty: no file yet
    std::vector<AddedField> fields;
    zel::FieldUpgradeOptions options;
    const char* expected;
  };
  // The second case starts from the first case's expected file, so these two files must agree.
  const std::vector<Case> cases = {
      {"the program's place table of five fields", stored("../../app/data/T_GEDCOM_Places_earlier.txt"), placeFields,
       programOptions(), "upgrade/T_GEDCOM_Places_upgraded.txt"},
      {"a field with a default in every record",
       stored("upgrade/T_GEDCOM_Places_upgraded.txt"),
       {{"Extra", FieldType::Integer, Value{std::int64_t{-1}}}},
       programOptions(),
       "upgrade/T_GEDCOM_Places_with_default.txt"},
      {"Ostrilen's object-type table of three fields",
       stored("upgrade/T_GOV_ObjectTypes_earlier.txt"),
       objectTypeFields,
       {},
       "upgrade/T_GOV_ObjectTypes_upgraded.txt"},
      {"Ostrilen's object-type table made new", "", objectTypeFields, {}, "upgrade/T_GOV_ObjectTypes_new.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing the file keeps one case's result out of the next; the fourth case needs no file at
    // all.
    fs::remove(file_);
    if (!c.earlier.empty()) zel::writeFileAtomic(file_, c.earlier);
    upgrade(file_, c.fields, c.options);
    EXPECT_EQ(zel::readFile(file_), stored(c.expected));
    // A second start finds every field and leaves the file alone.
    const std::string written = zel::readFile(file_);
    // Running the upgrade again with the same fields must leave the file exactly as it was.
    upgrade(file_, c.fields, c.options);
    EXPECT_EQ(zel::readFile(file_), written);
  }
}

TEST_F(TableUpgrade, AnEmptyTableGetsARecordForTheDefaultOnlyWhereAsked) {
  for (const bool recordForDefault : {false, true}) {
    SCOPED_TRACE(recordForDefault);
    MemTable table("T");
    // A table that has only an auto-increment ID and no records, saved as the starting file.
    table.setFieldDefs({zel::fieldDef("ID", FieldType::AutoInc)});
    table.open();
    zel::saveTableToFile(table, file_, zel::CsvFormat{});
    zel::FieldUpgradeOptions options;
    options.recordForDefault = recordForDefault;
    ASSERT_TRUE(zel::addFieldToTableFile(table, file_, zel::CsvFormat{}, "iconId", FieldType::Integer,
                                         Value{std::string("-1")}, options));
    MemTable read("R");
    zel::loadTableFromFile(read, file_, zel::CsvFormat{});
    // The file gets exactly one record when recordForDefault is set and none otherwise.
    ASSERT_EQ(read.recordCount(), recordForDefault ? 1u : 0u);
    if (recordForDefault) {
      // The default given as the text "-1" reads back as the integer -1 in that one record.
      EXPECT_EQ(read.asInt(0, read.field("iconId")), -1);
    }
  }
}
