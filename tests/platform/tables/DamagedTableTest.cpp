// Damaged table files: kept aside under a free name, and the reader's errors in words.
#include <gtest/gtest.h>

#include <QDateTime>

#include <filesystem>
#include <stdexcept>

#include "platform/DamagedTable.h"
#include "platform/FileUtil.h"
#include "platform/MemTable.h"
#include "tests/common/TestSupport.h"

namespace fs = std::filesystem;

TEST(DamagedTable, KeptUnderAFreeNameThatNeverReplacesOne) {
  zeltest::TempDir dir("damaged-");
  const std::string file = dir.folder() + "T_GEDCOM_Places.txt";
  const QDateTime when(QDate(2026, 12, 1), QTime(23, 59, 58));
  const std::string base = file + ".damaged-20261201-235958";
  // A file of that name is there already (from an earlier start in the same second).
  zel::writeFileAtomic(base, "earlier");
  const std::vector<std::string> expected = {base + "-2", base + "-3"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::string content = "damaged " + std::to_string(i);
    zel::writeFileAtomic(file, content);
    EXPECT_EQ(zel::keepDamagedFile(file, when), expected[i]);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(zel::readFile(expected[i]), content);
  }
  EXPECT_EQ(zel::readFile(base), "earlier");
  EXPECT_THROW(zel::keepDamagedFile(dir.folder() + "missing.txt", when), std::runtime_error);
}

TEST(DamagedTable, ReaderErrorsInWordsForTheUser) {
  struct Case {
    const char* readerText;
    const char* words;
  } const cases[] = {
      {"Couldnt determine field count for load.", "the description of its columns"},
      {"Unknown field type (Widget) in CSV file. (X=Widget,1)", "the description of its columns"},
      {"Table definition in CSV file is not complete.", "the description of its columns"},
      {"The header line of the table file (line 1) names none of its fields.", "the description of its columns"},
      {"'abc' is not a valid integer value for field 'geonameid'", "a record holds a value"},
      {"Table file \"/x\" is too large (5 bytes).", "the file is larger than a table file can be"},
      {"Cannot read \"/x/y.txt\": Permission denied", "the file cannot be read: Permission denied"},
      {"Cannot open", "the file cannot be read: Cannot open"},
      {"something new", "its content is not a table"},
  };
  for (const Case& c : cases) {
    const QString words = zel::tableReadProblem(zel::TableError(c.readerText));
    EXPECT_TRUE(words.startsWith(QString::fromUtf8(c.words))) << c.readerText << " -> " << words.toStdString();
  }
  // A library passes its own catalogue; the texts are looked up there, under "TableStorage".
  const auto own = [](const char* context, const char* text, const void* owner) {
    return QString::fromUtf8(static_cast<const char*>(owner)) + context + ":" + text;
  };
  EXPECT_EQ(zel::tableReadProblem(zel::TableError("Couldnt determine field count for load."), own, "lib "),
            "lib TableStorage:the description of its columns at the beginning of the file is missing or damaged");
}
