#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <random>

#include "platform/FileUtil.h"
#include "platform/MemTable.h"
#include "tests/common/TestSupport.h"

using namespace zel;

namespace {

void makeTable(MemTable& t) {
  t.setFieldDefs({zel::fieldDef("ID", FieldType::AutoInc), zel::fieldDef("Name", FieldType::String, 200),
                  zel::fieldDef("Count", FieldType::Integer), zel::fieldDef("Lat", FieldType::Float),
                  zel::fieldDef("Flag", FieldType::Boolean), zel::fieldDef("When", FieldType::DateTime)});
  t.open();
}

// Records as text lines "v|v|..." with "~" for null, for compact comparisons.
std::vector<std::string> dump(const MemTable& t) {
  std::vector<std::string> out;
  for (std::size_t r = 0; r < t.recordCount(); ++r) {
    std::string s;
    for (int f = 0; f < t.fieldCount(); ++f) {
      if (f) s += '|';
      s += t.isNullAt(r, f) ? std::string("~") : t.asString(r, f);
    }
    out.push_back(s);
  }
  return out;
}

std::string errorOf(MemTable& t, std::string_view data, const CsvFormat& fmt = {}) {
  try {
    readTable(t, data, fmt);
  } catch (const TableError& e) {
    return e.what();
  }
  return "no error";
}

const char* Definitions =
    "\"@@FILE VERSION@@\",\"251\"\r\n"
    "\"@@TABLEDEF START@@\"\r\n"
    R"("ID=AutoInc,0,""ID"","""",0,Data,""""")"
    "\r\n"
    R"("Name=String,200,""Name"","""",0,Data,""""")"
    "\r\n"
    R"("Count=Integer,0,""Count"","""",0,Data,""""")"
    "\r\n"
    R"("Lat=Float,0,""Lat"","""",0,Data,""""")"
    "\r\n"
    R"("Flag=Boolean,0,""Flag"","""",0,Data,""""")"
    "\r\n"
    R"("When=DateTime,0,""When"","""",0,Data,""""")"
    "\r\n"
    "\"@@INDEXDEF START@@\"\r\n"
    "\"@@INDEXDEF END@@\"\r\n"
    "\"@@TABLEDEF END@@\"\r\n";

}  // namespace

TEST(TableFile, WritesDefinitionsHeaderAndRecordsInTheFixedForm) {
  // The fixed form must not follow a locale with a decimal comma.
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "locale de_DE.UTF-8 missing";
  MemTable t("T");
  makeTable(t);
  auto r = t.appendRecord();
  t.set(r, 1, std::string("Say \"Hi\", 100% \r\n\tdone"));
  t.set(r, 2, std::int64_t{-7});
  t.set(r, 3, 52.5);
  t.set(r, 4, true);
  t.set(r, 5, std::string("05/03/2021 14:07:09"));
  r = t.appendRecord();  // nulls written as nothing, an empty text as ""
  t.set(r, 1, std::string());
  t.set(r, 4, false);
  t.setFilter([](const MemTable&, std::size_t) { return false; });  // filtered records are written too

  std::string expected =
      std::string(Definitions) +
      "\"ID\",\"Name\",\"Count\",\"Lat\",\"Flag\",\"When\",\r\n"
      "\"1\",\"Say \"\"Hi\"\", 100%% %c%n\tdone\",\"-7\",\"52.5\",\"True\",\"05/03/2021 14:07:09\",\r\n"
      "\"2\",\"\",,,\"False\",,\r\n";
  EXPECT_EQ(writeTable(t, CsvFormat{}), expected);

  CsvFormat bare;
  bare.writeDefinitions = false;
  bare.writeHeader = false;
  bare.recordDelimiter = '\0';
  bare.quote = '\'';
  bare.fieldDelimiter = ';';
  t.clearFilter();
  t.deleteRecord(0);
  EXPECT_EQ(writeTable(t, bare), "'2';'';;;'False';\r\n");

  // Read back under the same locale: numbers and dates are the same values.
  MemTable back("B");
  readTable(back, expected, CsvFormat{});
  EXPECT_EQ(back.fieldDefs().size(), 6u);
  EXPECT_EQ(back.get(0, 3), Value(52.5));
  EXPECT_EQ(dump(back), (std::vector<std::string>{"1|Say \"Hi\", 100% \r\n\tdone|-7|52.5|True|05/03/2021 14:07:09",
                                                  "2||~|~|False|~"}));
  EXPECT_EQ(writeTable(back, CsvFormat{}), expected);
  std::setlocale(LC_ALL, "C");
}

TEST(TableFile, HostileTextsRoundTripAndStayOnOneLine) {
  MemTable t("T");
  makeTable(t);
  const std::string texts[] = {"\"",         "\"\"", "%",    "%%",     "%n literal",
                               "%c%0",       "a\rb", "a\nb", "a\r\nb", std::string("nul\0inside", 10),
                               "trailing %", ",",    "'",    ""};
  for (const auto& s : texts) t.set(t.appendRecord(), 1, s);
  std::string data = writeTable(t, CsvFormat{});
  // Each record is one line: the definitions (11 lines), the header and one per text.
  std::size_t lines = 0;
  for (std::size_t p = 0; (p = data.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
  EXPECT_EQ(lines, 12 + std::size(texts));
  EXPECT_EQ(data.find('\n'), data.find("\r\n") + 1);
  EXPECT_EQ(data.find('\0'), std::string::npos);

  MemTable back("B");
  readTable(back, data, CsvFormat{});
  ASSERT_EQ(back.recordCount(), std::size(texts));
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    EXPECT_FALSE(back.isNullAt(i, 1)) << i;
    EXPECT_EQ(back.asString(i, 1), texts[i]) << i;
  }
}

TEST(TableFile, ReadingAppendsMapsHeadersAndKeepsFieldsWithoutDefinitions) {
  MemTable t("T");
  makeTable(t);
  t.set(t.appendRecord(), 1, std::string("present"));
  // No definition section; header names in other letter case, an unknown column, "Count"
  // named by no column; blank lines and CR-only, LF-only and NUL line ends.
  std::string data =
      "\"name\",\"BOGUS\",\"lat\",\"id\",\r\n\r\n"
      "\"Aachen\",\"x\",\"50.77\",\"7\",\r"
      "\"Bonn\",,\"7.1\",,\n\n"
      "Celle,,\"52.6\",\"9\",\"ignored beyond the header\"" +
      std::string("\0", 1) + "\"\",,,,";
  readTable(t, data, CsvFormat{});
  EXPECT_EQ(dump(t), (std::vector<std::string>{"1|present|~|~|~|~", "7|Aachen|~|50.77|~|~", "10|Bonn|~|7.1|~|~",
                                               "9|Celle|~|52.6|~|~", "11||~|~|~|~"}));
  EXPECT_EQ(t.asInt(t.appendRecord(), 0), 12);

  // Without a header the columns follow the fields by position; definitions can be skipped.
  CsvFormat byPosition;
  byPosition.readHeader = false;
  byPosition.readDefinitions = false;
  MemTable p("P");
  p.setFieldDefs({zel::fieldDef("A", FieldType::String, 5), zel::fieldDef("B", FieldType::Integer)});
  readTable(p, std::string(Definitions) + "\"x\",\"1\",\r\n\"y\",,\"extra\",\r\n", byPosition);
  EXPECT_EQ(p.fieldCount(), 2);
  EXPECT_EQ(dump(p), (std::vector<std::string>{"x|1", "y|~"}));
}

TEST(TableFile, ValuesAreReadFromTheirFixedForm) {
  struct Case {
    FieldType type;
    std::string cell;      // as it stands in the record line
    std::string expected;  // "~" for null
    bool writtenAlike;     // written back exactly as read
  } cases[] = {
      {FieldType::Boolean, "\"True\"", "True", true},
      {FieldType::Boolean, "\"true\"", "False", false},  // letter case counts
      {FieldType::Boolean, "\"\"", "False", false},
      {FieldType::Boolean, "", "~", true},
      {FieldType::Integer, "\"\"", "~", false},
      {FieldType::LargeInt, "\"-9007199254740993\"", "-9007199254740993", true},
      {FieldType::Float, "\"1E20\"", "1E20", true},
      {FieldType::Currency, "\"-0.5\"", "-0.5", true},
      {FieldType::Date, "\"29/02/2024\"", "29/02/2024", true},
      {FieldType::Time, "\"23:59:59\"", "23:59:59", true},
      {FieldType::DateTime, "\"31/12/1899 12:00:00\"", "31/12/1899 12:00:00", true},
      {FieldType::DateTime, "\"01/01/0100\"", "01/01/0100", true},
      {FieldType::Memo, "\"%x%%n%\"", "%x%n%", false},  // an unknown escape stays as it is
      {FieldType::String, "unquoted text", "unquoted text", false},
      {FieldType::Blob, "\"AAEC/w==\"", std::string("\0\1\2\xff", 4), true},
  };
  for (const auto& c : cases) {
    MemTable t("T");
    t.setFieldDefs({zel::fieldDef("V", c.type, 10)});
    readTable(t, "\"V\",\r\n" + c.cell + ",\r\n", CsvFormat{});
    ASSERT_EQ(t.recordCount(), 1u) << c.cell;
    EXPECT_EQ(dump(t)[0], c.expected) << fieldTypeName(c.type) << " " << c.cell;
    if (c.writtenAlike) {
      std::string out = writeTable(t, CsvFormat{});
      EXPECT_TRUE(out.ends_with("\r\n" + c.cell + ",\r\n")) << out;
    }
  }
}

TEST(TableFile, FieldDefinitionsRoundTripWithAllAttributes) {
  MemTable t("T");
  FieldDef f = zel::fieldDef("Place", FieldType::WideString, 80);
  f.displayLabel = "Place, \"full\"";
  f.editMask = "!a b";
  f.displayWidth = 33;
  f.required = f.readOnly = f.invisible = true;
  f.kind = "InternalCalc";
  f.defaultExpr = "'x', y";
  t.setFieldDefs({f, zel::fieldDef("N", FieldType::LargeInt), zel::fieldDef("M", FieldType::Memo)});
  MemTable back("B");
  readTable(back, writeTable(t, CsvFormat{}), CsvFormat{});
  ASSERT_EQ(back.fieldCount(), 3);
  const FieldDef& g = back.fieldDefs()[0];
  EXPECT_EQ(g.name, "Place");
  EXPECT_EQ(g.type, FieldType::WideString);
  EXPECT_EQ(g.size, 80);
  EXPECT_EQ(g.displayLabel, f.displayLabel);
  EXPECT_EQ(g.editMask, f.editMask);
  EXPECT_EQ(g.displayWidth, 33);
  EXPECT_TRUE(g.required && g.readOnly && g.invisible);
  EXPECT_EQ(g.kind, "InternalCalc");
  EXPECT_EQ(g.defaultExpr, f.defaultExpr);
  EXPECT_EQ(back.fieldDefs()[1].type, FieldType::LargeInt);
  EXPECT_EQ(back.fieldDefs()[2].kind, "Data");
  EXPECT_TRUE(back.active());

  // A hand-written definition with blanks between items and no default or kind.
  MemTable h("H");
  readTable(h, "\"@@TABLEDEF START@@\"\r\n\"X=String, 12 ,\"\"Lbl\"\"\"\r\n\"@@TABLEDEF END@@\"\r\n", CsvFormat{});
  ASSERT_EQ(h.fieldCount(), 1);
  EXPECT_EQ(h.fieldDefs()[0].size, 12);
  EXPECT_EQ(h.fieldDefs()[0].displayName(), "Lbl");
  EXPECT_EQ(h.fieldDefs()[0].kind, "Data");

  // A kind that a crafted file made up of delimiters, quotes or blanks reads back whole.
  for (const char* kind : {"a,b", "q\"uote", " lead", "x=y z", "RO"}) {
    MemTable k("K");
    FieldDef d = zel::fieldDef("X", FieldType::String, 5);
    d.kind = kind;
    k.setFieldDefs({d});
    const std::string written = writeTable(k, CsvFormat{});
    MemTable r("R");
    readTable(r, written, CsvFormat{});
    ASSERT_EQ(r.fieldCount(), 1) << kind;
    EXPECT_EQ(r.fieldDefs()[0].kind, kind);
    EXPECT_EQ(writeTable(r, CsvFormat{}), written) << kind;
  }
  // A name or label that starts like a section marker is refused: it would read back as one;
  // so is a label that another field has as its name or label: the header could not tell them apart.
  for (const char* line :
       {"\"@@X=String,5\"", "\"X=String,5,\"\"@@TABLEDEF START@@\"\"\"",
        "\"X=String,5,\"\"ID\"\"\"\r\n\"ID=Integer,0\"", "\"X=String,5,\"\"L\"\"\"\r\n\"Y=Integer,0,\"\"l\"\"\""}) {
    MemTable m("M");
    EXPECT_THROW(
        readTable(m, std::string("\"@@TABLEDEF START@@\"\r\n") + line + "\r\n\"@@TABLEDEF END@@\"\r\n", CsvFormat{}),
        TableError)
        << line;
  }
}

// The stored table files of the system, written by this writer, read back to field definitions
// that are written again byte for byte: every item of every definition is read as it stands.
TEST(TableFile, StoredDefinitionsReadBackAsWritten) {
  const std::filesystem::path root = std::filesystem::path(ZELVORA_TEST_DATA) / "../../..";
  for (const char* stored : {"tests/app/data/T_GEDCOM_Places_earlier.txt", "tests/app/maps/archives/data/0.001",
                             "tests/app/maps/archives/data/3.001", "tests/kml/converters/golden/guf_index.001",
                             "tests/kml/converters/golden/i2g_list.txt", "tests/kml/converters/golden/kml_list.txt",
                             "tests/plugins/tarnavel/Continent_Codes_GN.txt"}) {
    const std::string text = zel::readFile((root / stored).string());
    const std::string endMarker = "\"@@TABLEDEF END@@\"\r\n";
    const std::size_t end = text.find(endMarker);
    ASSERT_NE(end, std::string::npos) << stored;
    const std::string definitions = text.substr(0, end + endMarker.size());
    CsvFormat fmt;
    fmt.fieldDelimiter = definitions[std::string("\"@@FILE VERSION@@\"").size()];
    fmt.writeHeader = false;
    MemTable t("T");
    readTable(t, definitions, fmt);
    EXPECT_GT(t.fieldCount(), 2) << stored;
    EXPECT_EQ(writeTable(t, fmt), definitions) << stored;
  }
}

TEST(TableFile, ErrorsLeaveTheTableAsItWas) {
  auto defLine = [](const std::string& text) {
    std::string q = "\"";
    for (char c : text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return "\"@@TABLEDEF START@@\"\r\n" + q + "\"\r\n\"@@TABLEDEF END@@\"\r\n";
  };
  struct Case {
    std::string data;
    std::string error;
  } cases[] = {
      {defLine("X=Strng,10,\"X\",\"\",0,Data,\"\""),
       "Unknown field type (Strng) in CSV file. (X=Strng,10,\"X\",\"\",0,Data,\"\")"},
      {defLine("X=Cursor,0"), "Unknown field type (Cursor) in CSV file. (X=Cursor,0)"},
      {defLine("X"), "Unknown field type () in CSV file. (X)"},
      {defLine("X=String,99999999999"), "Invalid field size (99999999999) in CSV file. (X=String,99999999999)"},
      {"\"@@TABLEDEF START@@\"\r\n\"@@TABLEDEF END@@\"\r\n\"A\",\r\n", "Couldnt determine field count for load."},
      {"\"@@TABLEDEF START@@\"\r\n\"X=String,1\"\r\n", "Table definition in CSV file is not complete."},
      {"\"Count\",\r\n\"1\",\r\n\"2\",\r\n\"zwei\",\r\n", "'zwei' is not a valid integer value for field 'Count'"},
      {"\"When\",\r\n\"30/02/2020\",\r\n", "'30/02/2020' is not a valid date value for field 'When'"},
      // A file that lost its first lines: what is left of the definitions reads as a header.
      {"\"ID=AutoInc,0,\"\"ID\"\"\"\r\n\"Name=String,50\"\r\n\"@@TABLEDEF "
       "END@@\"\r\n\"ID\",\"Name\",\r\n\"1\",\"a\",\r\n",
       "The header line of the table file (line 1) names none of its fields."},
      {"\r\n\"1\",\"a\",\r\n", "The header line of the table file (line 1) names none of its fields."},
  };
  for (const auto& c : cases) {
    MemTable t("T");
    makeTable(t);
    t.set(t.appendRecord(), 1, std::string("kept"));
    EXPECT_EQ(errorOf(t, c.data), c.error);
    EXPECT_EQ(dump(t), (std::vector<std::string>{"1|kept|~|~|~|~"})) << c.error;
    EXPECT_EQ(t.fieldCount(), 6);
    EXPECT_EQ(t.asInt(t.appendRecord(), 0), 2) << "auto-increment moved by a failed read";
  }
  MemTable empty("E");
  EXPECT_EQ(errorOf(empty, ""), "Couldnt determine field count for load.");
  EXPECT_EQ(errorOf(empty, "\"A\",\"B\",\r\n\"1\",\"2\",\r\n"), "Couldnt determine field count for load.");
}

TEST(TableFile, HostileInputIsBoundedAndNeverCrashes) {
  MemTable t("T");
  makeTable(t);
  CsvFormat small;
  small.maxLineLength = 64;
  small.maxFileSize = 4096;
  EXPECT_NE(errorOf(t, "\"Name\",\r\n\"" + std::string(100, 'x') + "\",\r\n", small).find("longer than 64"),
            std::string::npos);
  EXPECT_NE(errorOf(t, std::string(5000, '\n'), small).find("too large"), std::string::npos);
  EXPECT_EQ(t.recordCount(), 0u);

  // Unterminated quotes and junk after a closing quote still give records, never a crash.
  readTable(t, "\"Name\",\"Count\",\r\n\"open,5,\r\n\"a\"x\"3\",\r\n\"", CsvFormat{});
  EXPECT_EQ(dump(t), (std::vector<std::string>{"1|open,5,|~|~|~|~", "2|a|3|~|~|~", "3||~|~|~|~"}));

  // Random bytes from a small alphabet of the format's own characters.
  std::mt19937 rng(12345);
  const char alphabet[] = "\"\",,,\r\n%@=xX1.;/ \0";
  for (int i = 0; i < 2000; ++i) {
    std::string data = "\"Name\",\"Count\",\"Lat\",\"When\",\r\n";
    int len = static_cast<int>(rng() % 200);
    for (int k = 0; k < len; ++k) data += alphabet[rng() % (sizeof alphabet - 1)];
    if (i % 3 == 0) data = std::string(Definitions).substr(0, rng() % 400) + data;
    MemTable r("R");
    makeTable(r);
    try {
      readTable(r, data, CsvFormat{});
    } catch (const TableError&) {
    }
  }

  // Mutations of a valid file: either read or refused with the table untouched.
  MemTable src("S");
  makeTable(src);
  for (int i = 0; i < 20; ++i) {
    auto row = src.appendRecord();
    src.set(row, 1, "place \"" + std::to_string(i) + "\" 10%\r\n");
    src.set(row, 2, std::int64_t{i * 1000});
    src.set(row, 3, i / 7.0);
    src.set(row, 5, 40000.25 + i);
  }
  const std::string valid = writeTable(src, CsvFormat{});
  for (int i = 0; i < 3000; ++i) {
    std::string data = valid;
    for (int k = 1 + static_cast<int>(rng() % 4); k > 0; --k)
      data[rng() % data.size()] = alphabet[rng() % (sizeof alphabet - 1)];
    MemTable r("R");
    makeTable(r);
    r.set(r.appendRecord(), 1, std::string("before"));
    try {
      readTable(r, data, CsvFormat{});
    } catch (const TableError&) {
      ASSERT_EQ(r.fieldCount(), 6);
      ASSERT_EQ(dump(r), (std::vector<std::string>{"1|before|~|~|~|~"}));
    }
  }
}

TEST(TableFile, SaveReplacesTheFileAtomicallyAndLoadReadsIt) {
  zeltest::TempDir temp("zel_tables_");
  const auto& dir = temp.path();
  std::string file = (dir / "t.txt").string();
  MemTable t("T");
  makeTable(t);
  t.set(t.appendRecord(), 1, std::string("one"));
  saveTableToFile(t, file, CsvFormat{});
  saveTableToFile(t, file, CsvFormat{});
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // no temporary left
  MemTable back("B");
  loadTableFromFile(back, file, CsvFormat{});
  EXPECT_EQ(dump(back), dump(t));
  EXPECT_THROW(saveTableToFile(t, (dir / "missing" / "t.txt").string(), CsvFormat{}), std::runtime_error);
  EXPECT_THROW(loadTableFromFile(back, (dir / "none.txt").string(), CsvFormat{}), std::runtime_error);
}

TEST(TableFile, NullLastValueReadsBackAsNullInEveryFormat) {
  struct Case {
    const char* name;
    char fieldDelimiter, recordDelimiter;
  } cases[] = {
      {"standard", ',', ','},
      {"semicolon fields, comma records", ';', ','},
      {"tab fields, comma records", '\t', ','},
      {"no record delimiter", ';', '\0'},
  };
  for (const Case& c : cases) {
    CsvFormat fmt;
    fmt.fieldDelimiter = c.fieldDelimiter;
    fmt.recordDelimiter = c.recordDelimiter;
    for (FieldType last : {FieldType::String, FieldType::Boolean, FieldType::Integer}) {
      MemTable t("T");
      t.setFieldDefs({zel::fieldDef("Name", FieldType::String, 20), zel::fieldDef("Last", last)});
      t.open();
      t.set(t.appendRecord(), 0, std::string("a"));  // last value null
      t.appendRecord();                              // both null
      MemTable back("B");
      readTable(back, writeTable(t, fmt), fmt);
      EXPECT_EQ(dump(back), (std::vector<std::string>{"a|~", "~|~"})) << c.name << ", " << fieldTypeName(last);
    }
    // A table of one field whose only value is null (without a record delimiter its line
    // would be empty, and empty lines are no records).
    if (c.recordDelimiter == '\0') continue;
    MemTable one("O");
    one.setFieldDefs({zel::fieldDef("Flag", FieldType::Boolean)});
    one.open();
    one.appendRecord();
    MemTable back("B");
    readTable(back, writeTable(one, fmt), fmt);
    EXPECT_EQ(dump(back), (std::vector<std::string>{"~"})) << c.name;
  }
}

// Definitions of `count` text fields F0 ... and the header naming them.
static std::string manyFields(std::size_t count, const std::string& extraDefinition = {}) {
  std::string defs = "\"@@TABLEDEF START@@\"\r\n", header;
  for (std::size_t i = 0; i < count; ++i) {
    defs += "\"F" + std::to_string(i) + "=String,10\"\r\n";
    header += "\"F" + std::to_string(i) + "\",";
  }
  return defs + extraDefinition + "\"@@TABLEDEF END@@\"\r\n" + header + "\r\n";
}

TEST(TableFile, FieldCountAndValuesPerByteAreBounded) {
  MemTable t("T");
  makeTable(t);
  t.set(t.appendRecord(), 1, std::string("kept"));
  const std::vector<std::string> before = dump(t);

  CsvFormat fmt;
  EXPECT_EQ(errorOf(t, manyFields(fmt.maxFields + 1), fmt), "The table file declares more than 1024 fields.");
  // The duplicate check sees names that differ in letter case only, also among many.
  EXPECT_EQ(errorOf(t, manyFields(1000, "\"f17=Integer,0\"\r\n"), fmt), "Duplicate field name (f17) in CSV file.");

  // Lines far shorter than the field count: refused once the values outgrow the file.
  CsvFormat tight;
  tight.maxValuesBeyondSize = 5000;
  std::string shortLines = manyFields(1000);
  for (int i = 0; i < 100; ++i) shortLines += "\"x\",\r\n";
  EXPECT_NE(errorOf(t, shortLines, tight).find("The records of the table file are too short for its 1000 fields"),
            std::string::npos);
  EXPECT_EQ(dump(t), before);
  EXPECT_EQ(t.fieldCount(), 6);

  // Within the bounds the many fields read, each column to the field of its name.
  MemTable wide("W");
  readTable(wide, manyFields(1024) + "\"a\",,\"c\",\r\n", fmt);
  ASSERT_EQ(wide.fieldCount(), 1024);
  ASSERT_EQ(wide.recordCount(), 1u);
  EXPECT_EQ(wide.asString(0, 2), "c");
  EXPECT_TRUE(wide.isNullAt(0, 1));
  EXPECT_TRUE(wide.isNullAt(0, 1023));

  // A long header matches names without regard to letter case; unknown names are skipped.
  std::string header;
  for (int i = 0; i < 20000; ++i) header += "\"unknown" + std::to_string(i) + "\",";
  MemTable h("H");
  makeTable(h);
  readTable(h, header + "\"nAME\",\r\n" + std::string(20000, ',') + "\"n\",\r\n", fmt);
  EXPECT_EQ(dump(h), (std::vector<std::string>{"1|n|~|~|~|~"}));
}

// A table is written only when it reads back: a record whose line (escapes included) is over
// the reader's bound is refused before anything is written, and the file stays as it was.
TEST(TableFile, ATableThatWouldNotReadBackIsNotWritten) {
  zeltest::TempDir temp("zel_tables_");
  const std::string file = (temp.path() / "t.txt").string();
  CsvFormat small;
  small.maxLineLength = 64;
  MemTable t("T");
  makeTable(t);
  t.set(t.appendRecord(), 1, std::string("kept"));
  saveTableToFile(t, file, small);
  const std::string before = readFile(file);
  struct Case {
    const char* what;
    std::string name;
    bool readsBack;
  } cases[] = {
      {"a name that fits", std::string(40, 'x'), true},
      {"a name over the line bound", std::string(70, 'x'), false},
      {"a name that fits, its escapes not", std::string(30, '%'), false},
      {"quotes doubled", std::string(30, '"'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemTable u("U");
    makeTable(u);
    u.set(u.appendRecord(), 1, std::string("kept"));
    const std::size_t r = u.appendRecord();
    u.set(r, 1, c.name);
    EXPECT_EQ(recordLineLength(u, r, small) <= small.maxLineLength, c.readsBack) << recordLineLength(u, r, small);
    if (c.readsBack) {
      MemTable back("B");
      EXPECT_NO_THROW(readTable(back, writeTable(u, small), small));
      continue;
    }
    EXPECT_THROW(saveTableToFile(u, file, small), TableError);
    EXPECT_EQ(readFile(file), before);
  }
  // A file over the size bound is refused the same way.
  CsvFormat tiny = small;
  tiny.maxFileSize = 200;
  MemTable many("M");
  makeTable(many);
  for (int i = 0; i < 20; ++i) many.set(many.appendRecord(), 1, std::string("record"));
  EXPECT_THROW(writeTable(many, tiny), TableError);
}
