// INI files with the behaviour of the profile functions of older Windows programs.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "platform/FileUtil.h"
#include "platform/IniFile.h"
#include "tests/common/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own folder; TearDown puts the locale back to "C" because a failed ASSERT in
// the reals test returns before its own reset.
class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override { file = (dir / "test.ini").string(); }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
  // temp is declared before dir because members are initialised in declaration order and dir is
  // taken from temp.path().
  zeltest::TempDir temp{"ini_file_tests_"};
  const fs::path dir = temp.path();
  std::string file;
};

// Mixed line ends, a byte order mark, blanks, quotes and repeated names.
const char* const Profile =
    "\xEF\xBB\xBF[Alpha]\r\n"
    "  Key1 =  spaced value  \r\n"
    "quoted=\"  kept blanks  \"\n"
    "single='x'\r"
    "half=\"open\r\n"
    "no value here\r\n"
    "dup=first\r\n"
    "DUP=second\r\n"
    "[ Beta ]\r\n"
    "k=b\r\n"
    "[alpha]\r\n"
    "late=never read\r\n"
    "[Leer]\r\n"
    "[\xC3\x9C"
    "mlaut]\r\n"
    "x=1";

TEST_F(IniFileTest, ReadsTheProfileFormat) {
  zel::writeFileAtomic(file, Profile);
  zel::IniFile ini(file);
  // The cases show the rules. Blanks around keys and values are trimmed, and a matching pair of
  // double or single quotes is stripped. A lone opening quote is kept. A line without '=' is no
  // entry. For a repeated key the first value wins, and names compare without letter case.
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"Alpha", "key1", "spaced value"},
      {"ALPHA", "QUOTED", "  kept blanks  "},
      {"Alpha", "single", "x"},
      {"Alpha", "half", "\"open"},
      {"Alpha", "no value here", "<default>"},
      {"Alpha", "dup", "first"},
      {"beta", "K", "b"},
      {"Alpha", "late", "<default>"},  // only the first section of a name is read
      {"\xC3\xBC"
       "MLAUT",
       "X", "1"},  // letter case beyond ASCII
      {"Missing", "k", "<default>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ini.readString(c.section, c.key, "<default>"), c.expected) << c.section << "/" << c.key;

  // Each section name is listed once in file order with its first spelling; "[ Beta ]" is listed
  // trimmed, and the later "[alpha]" adds nothing.
  EXPECT_EQ(ini.readSections(), (std::vector<std::string>{"Alpha", "Beta", "Leer", "\xC3\x9Cmlaut"}));
  EXPECT_TRUE(ini.sectionExists("alpha"));
  EXPECT_FALSE(ini.sectionExists("Leer"));  // a head without entries does not count
  EXPECT_TRUE(ini.valueExists("Alpha", "Half"));
  // Every entry line is listed as spelled, so both dup and DUP appear, while "no value here" does
  // not.
  EXPECT_EQ(ini.readSection("Alpha"), (std::vector<std::string>{"Key1", "quoted", "single", "half", "dup", "DUP"}));
  EXPECT_EQ(ini.readSection("Beta"), (std::vector<std::string>{"k"}));
  EXPECT_EQ(ini.readString("Beta", "k", "<default>"), "b");
}

TEST_F(IniFileTest, ManySectionsAndKeysAreLookedUpByName) {
  // 50,000 sections of two entries, then one section of 50,000 entries with every name
  // given twice in different letter case, and a name in Windows-1252.
  std::string text;
  // Builds 50,000 small sections so that lookups on a large file are exercised.
  for (int i = 0; i < 50000; ++i) text += "[S" + std::to_string(i) + "]\r\na=" + std::to_string(i) + "\r\nb=x\r\n";
  text += "[Big]\r\n";
  for (int i = 0; i < 50000; ++i) text += "K" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  for (int i = 0; i < 50000; ++i) text += "k" + std::to_string(i) + "=late\r\n";
  // The trailing "[s7]" repeats an earlier name in other letter case, and its value must be
  // ignored.
  text += "[\xC4rger]\r\n\xC4=1252\r\n[s7]\r\na=never read\r\n";
  zel::writeFileAtomic(file, text);
  zel::IniFile ini(file);
  EXPECT_EQ(ini.readString("s49999", "A", "-"), "49999");
  EXPECT_EQ(ini.readString("S7", "a", "-"), "7");  // the first section of the name
  EXPECT_EQ(ini.readString("BIG", "k49999", "-"), "49999");
  // A UTF-8 name in other letter case finds the section and key written in Windows-1252.
  EXPECT_EQ(ini.readString("\xC3\xA4RGER", "\xC3\xA4", "-"), "1252");
  const auto sections = ini.readSections();
  // There are 50,000 S sections plus Big plus the Windows-1252 section; the repeated s7 is not
  // counted.
  ASSERT_EQ(sections.size(), 50002u);
  EXPECT_EQ(sections[50000], "Big");
  const auto keys = ini.readSection("big");
  ASSERT_EQ(keys.size(), 100000u);
  // The last key is the lower-case spelling of the final line. Lookups ignore case, so reading it
  // returns the first value, "49999".
  EXPECT_EQ(keys[99999], "k49999");
  EXPECT_EQ(ini.readString("big", keys[99999], "-"), "49999");  // a repeated key reads its first value
  ini.deleteKey("Big", "K0");
  // deleteKey removes every entry of the name, K0 and k0 alike, so the count drops from 100,000 to
  // 99,998.
  EXPECT_EQ(ini.readSection("Big").size(), 99998u);
  EXPECT_FALSE(ini.valueExists("Big", "k0"));
}

TEST_F(IniFileTest, WritesInPlaceKeepingOtherLines) {
  zel::IniFile ini(file);
  EXPECT_EQ(ini.readString("A", "k", "d"), "d");
  EXPECT_FALSE(zel::fileExists(file)) << "reading creates no file";

  // A file of an older program: LF line ends, a comment, a Windows-1252 byte.
  zel::writeFileAtomic(file,
                       "; comment\n[A]\nname=M\xFC"
                       "ller\n\n[B]\nx=1\n");
  ini.writeString("a", "added", "new");      // after the section's last entry
  ini.writeString("B", "X", "2");            // replaced, the line keeps its key's spelling
  ini.writeString("C", "first", "created");  // a new section at the end
  ini.writeString("B", "x", "2");            // same value: nothing to write
  // Every line end is rewritten as CRLF, and the Windows-1252 byte passes through untouched. A
  // blank line is kept before [B], and the new section [C] gets one too.
  EXPECT_EQ(zel::readFile(file),
            "; comment\r\n[A]\r\nname=M\xFC"
            "ller\r\nadded=new\r\n\r\n[B]\r\nx=2\r\n\r\n[C]\r\nfirst=created\r\n");

  ini.deleteKey("A", "NAME");
  ini.eraseSection("b");
  // Erasing a section that does not exist leaves the file as it was.
  ini.eraseSection("nothing");
  EXPECT_EQ(zel::readFile(file), "; comment\r\n[A]\r\nadded=new\r\n\r\n[C]\r\nfirst=created\r\n");

  // Long values are kept whole.
  const std::string longText(5000, 'v');
  ini.writeString("C", "long", longText);
  EXPECT_EQ(ini.readString("C", "long", ""), longText);
  ini.deleteKey("C", "long");

  // The first write creates a missing file.
  zel::IniFile fresh((dir / "fresh.ini").string());
  // A missing file is created on the first write; its content is one section with one line.
  fresh.writeInteger("S", "n", -5);
  EXPECT_EQ(zel::readFile((dir / "fresh.ini").string()), "[S]\r\nn=-5\r\n");
}

TEST_F(IniFileTest, ErasesEverySectionAndKeyOfTheName) {
  zel::writeFileAtomic(file, "[S]\r\nk=1\r\nK=2\r\nj=3\r\n[T]\r\nk=4\r\n[s]\r\nk=5\r\n");
  zel::IniFile ini(file);
  ini.deleteKey("S", "k");
  // The key is removed in both case spellings and also from the later section [s], which has the
  // same name.
  EXPECT_EQ(zel::readFile(file), "[S]\r\nj=3\r\n[T]\r\nk=4\r\n[s]\r\n");
  // Every section of the name goes, so both [S] and [s] are removed.
  ini.eraseSection("S");
  EXPECT_EQ(zel::readFile(file), "[T]\r\nk=4\r\n");
  EXPECT_EQ(ini.readString("s", "k", "gone"), "gone");
}

TEST_F(IniFileTest, RefusesWhatTheFormatCannotHold) {
  zel::writeFileAtomic(file, "[S]\r\nk=1\r\n");
  zel::IniFile ini(file);
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"a]b", "k", "v"}, {"a\nb", "k", "v"}, {"S", "a=b", "v"},           {"S", "", "v"},
      {"S", "  ", "v"},  {"S", "[k", "v"},   {"S", "k", "line\r\nbreak"}, {"S", "k\n", "v"},
  };
  // Each case throws, and the file is left unchanged, so the arguments are checked before anything
  // is written.
  for (const Case& c : cases) EXPECT_THROW(ini.writeString(c.section, c.key, c.value), std::invalid_argument);
  EXPECT_EQ(zel::readFile(file), "[S]\r\nk=1\r\n");
}

TEST_F(IniFileTest, SeesChangesMadeByOthers) {
  zel::writeFileAtomic(file, "[S]\r\nk=1\r\n");
  zel::IniFile ini(file);
  EXPECT_EQ(ini.readString("S", "k", ""), "1");
  zel::writeFileAtomic(file, "[S]\r\nk=22\r\nother=x\r\n");
  // A read after an outside change returns the new value, so nothing is cached between calls.
  EXPECT_EQ(ini.readString("S", "k", ""), "22");
  ini.writeString("S", "k", "3");
  EXPECT_EQ(zel::readFile(file), "[S]\r\nk=3\r\nother=x\r\n") << "a write starts from the file as it is now";
}

TEST_F(IniFileTest, Integers) {
  // Hex may be written with $ or 0x. $FFFFFFFF wraps to -1 in 32 bits, and -$10 gives -16. Values
  // beyond the int32 range, trailing text, decimals, bare prefixes, empty values and a blank after
  // the sign all give the default -99.
  const char* values[] = {"42",   "-7",         "+5",          "$FF",        "0x1f",       "$FFFFFFFF",
                          "-$10", "2147483647", "-2147483648", "2147483648", "$100000000", "12abc",
                          "1.0",  "$",          "0x",          "",           "- 1"};
  const std::int32_t expected[] = {42,  -7,  5,   255, 31,  -1,  -16, 2147483647, INT32_MIN,
                                   -99, -99, -99, -99, -99, -99, -99, -99};
  std::string text = "[N]\r\n";
  // Key k<i> holds values[i], so the expectation at the same index applies.
  for (std::size_t i = 0; i < std::size(values); ++i) text += "k" + std::to_string(i) + "=" + values[i] + "\r\n";
  zel::writeFileAtomic(file, text);
  zel::IniFile ini(file);
  for (std::size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(ini.readInteger("N", "k" + std::to_string(i), -99), expected[i]) << values[i];
}

// Real numbers follow the user's decimal separator, in both directions.
TEST_F(IniFileTest, RealsInTheLocaleNotation) {
  struct Case {
    const char* locale;
    double value;
    const char* text;
  } written[] = {
      {"C", 1.5, "1.5"},
      {"de_DE.UTF-8", 1.5, "1,5"},
      {"de_DE.UTF-8", 12, "12"},
      {"de_DE.UTF-8", -0.25, "-0,25"},
      {"de_DE.UTF-8", 1e-5, "1E-5"},
      {"de_DE.UTF-8", 2.5e-7, "2,5E-7"},
      {"C", 1e15, "1E15"},
      {"de_DE.UTF-8", 0.1 + 0.2, "0,3"},
  };
  // A fresh IniFile is made under each locale, and the value is checked both as stored text and as
  // read back.
  for (const Case& c : written) {
    ASSERT_NE(std::setlocale(LC_ALL, c.locale), nullptr) << c.locale << " missing";
    zel::IniFile ini(file);
    // Small and large values are written with an E exponent, as in "2,5E-7" and "1E15". 0.1 + 0.2
    // comes out as "0,3", not its full binary expansion.
    ini.writeFloat("R", "v", c.value);
    EXPECT_EQ(ini.readString("R", "v", ""), c.text) << c.locale;
    EXPECT_DOUBLE_EQ(ini.readFloat("R", "v", -1), c.value) << c.locale << " " << c.text;
  }

  zel::writeFileAtomic(file, "[R]\r\ncomma=2,5\r\npoint=2.5\r\nword=inf\r\nhex=0x10\r\nempty=\r\n");
  zel::IniFile ini(file);
  // Under a German locale only the comma is a separator, and under "C" only the point. inf, hex,
  // empty and missing values all give the default.
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  EXPECT_EQ(ini.readFloat("R", "comma", -1), 2.5);
  EXPECT_EQ(ini.readFloat("R", "point", -1), -1) << "a point is no separator under a German locale";
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(ini.readFloat("R", "comma", -1), -1);
  EXPECT_EQ(ini.readFloat("R", "point", -1), 2.5);
  for (const char* key : {"word", "hex", "empty", "missing"}) EXPECT_EQ(ini.readFloat("R", key, -1), -1) << key;
}

}  // namespace
