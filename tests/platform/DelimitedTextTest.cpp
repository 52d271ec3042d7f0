/*
 * Tests the delimited-text reader and writer: a field splitter set up by a DelimitedFormat, a
 * record reader that cuts text at line ends, and appendQuoted, which writes one quoted value. Each
 * test runs a table of cases in a loop and streams the input on failure. splitToText turns the
 * splitter's fields and rest into one string, so each case states its whole expected result in a
 * single literal. The quoting test reads plain single-line output back through the splitter, so
 * the writer and reader must agree on the same quoting rules.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DelimitedText.h"

namespace {

using After = zel::DelimitedFormat::AfterQuote;

// Fields written as texts, a null one as "<null>", a quoted one (where shown) with a quote in
// front; a rest, when there is one, after "|".
std::string splitToText(const zel::DelimitedFormat& format, std::string_view record, bool showQuoted = false) {
  zel::DelimitedFieldSplitter splitter(format);
  // A record with a doubled quote is split first, so the split under test runs on a splitter that
  // already holds state; each case then also shows that split starts fresh.
  splitter.split("\"other\"\"record\",x");  // the buffers of an earlier record must not show
  std::string out;
  for (const zel::DelimitedField& f : splitter.split(record)) {
    if (!out.empty()) out += ' ';
    // A null field prints as <null> without brackets, so an empty quoted value and a missing one
    // stay apart: ",b," gives "<null> [b]" while "\"\"" gives "[]".
    out += f.null ? std::string("<null>") : (showQuoted && f.quoted ? "\"[" : "[") + std::string(f.text) + "]";
  }
  // rest() is optional: absent when all fields were taken, present but empty when the record ends
  // right after the limit, as "a,b," with maxFields 2 gives "[a] [b] |".
  if (splitter.rest()) out += " |" + std::string(*splitter.rest());
  return out;
}

}  // namespace

TEST(DelimitedText, SplitsFieldsByTheFormat) {
  struct Case {
    const char* record;
    char recordDelimiter;
    After after;
    std::size_t maxFields;
    const char* expected;
  } cases[] = {
      {"a,b,c", '\0', After::OneCharacter, SIZE_MAX, "[a] [b] [c]"},
      {",b,", '\0', After::OneCharacter, SIZE_MAX, "<null> [b]"},  // no field after the last delimiter
      {"\"a,\"\"b\"\"\",\"\",c", '\0', After::OneCharacter, SIZE_MAX, "[a,\"b\"] [] [c]"},
      {"\"a\"\"\"\"b", '\0', After::OneCharacter, SIZE_MAX, "[a\"\"b]"},  // no closing quote: to the end
      {"\"a\"x,b", '\0', After::OneCharacter, SIZE_MAX, "[a] <null> [b]"},
      {"\"a\"x,b", '\0', After::UpToDelimiter, SIZE_MAX, "[a] [b]"},
      {"\"a\"xyz", '\0', After::UpToDelimiter, SIZE_MAX, "[a]"},
      {"a,;", ';', After::OneCharacter, SIZE_MAX, "[a] <null>"},  // the record delimiter closes a null value
      {"a,;", ',', After::OneCharacter, SIZE_MAX, "[a] [;]"},
      {"a;b", ';', After::OneCharacter, SIZE_MAX, "[a;b]"},
      {"a,\"b\",c,\"d", '\0', After::UpToDelimiter, 2, "[a] [b] |c,\"d"},
      {"a,b,", '\0', After::UpToDelimiter, 2, "[a] [b] |"},
      {"a,\"b\"", '\0', After::UpToDelimiter, 2, "[a] [b]"},
      {"a,", '\0', After::UpToDelimiter, 2, "[a]"},
  };
  for (const Case& c : cases) {
    zel::DelimitedFormat format;
    // With ';' as record delimiter, "a,;" ends in a null field, yet "a;b" keeps the ';' inside the
    // value, so the record delimiter only counts where a value would begin.
    format.recordDelimiter = c.recordDelimiter;
    // After a closing quote, OneCharacter makes "\"a\"x,b" yield an extra null field for the x,
    // while UpToDelimiter drops everything up to the next ','.
    format.afterQuote = c.after;
    // Once two fields are taken the remainder comes back verbatim as the rest, quotes included
    // ("c,\"d"); "a,\"b\"" and "a," end within the limit and have no rest.
    format.maxFields = c.maxFields;
    EXPECT_EQ(splitToText(format, c.record), c.expected) << c.record;
  }
}

// Blanks as separators of their own, as in the items of a table file's field definition.
TEST(DelimitedText, SplitsBlankSeparatedValues) {
  const struct {
    const char* record;
    const char* expected;
  } cases[] = {
      {"String,10,\"Place, \"\"full\"\"\",\"!a b\",33,REQ,RO,INV,InternalCalc,\"'x', y\"",
       "[String] [10] \"[Place, \"full\"] \"[!a b] [33] [REQ] [RO] [INV] [InternalCalc] \"['x', y]"},
      {"  String ,  12 ,\"Lbl\"", "[String] [12] \"[Lbl]"},
      {"", ""},
      {"   ", ""},
      {"a,", "[a] <null>"},  // a delimiter is always followed by a value
      {",", "<null> <null>"},
      {" , ", "<null> <null>"},
      {"x,,", "[x] <null> <null>"},
      {"a , , b", "[a] <null> [b]"},
      {"\"a\"b", "\"[a] [b]"},  // what follows a closing quote begins the next value
      {"a\"b\" c", "[a\"b\"] [c]"},
      {"\"unclosed, \"\"x", "\"[unclosed, \"x]"},
      {"String,5,,,,\"REQ\",Data", "[String] [5] <null> <null> <null> \"[REQ] [Data]"},
  };
  zel::DelimitedFormat format;
  // Separate trims blanks around values and lets a blank end an unquoted value: "a\"b\" c" splits
  // into [a"b"] and [c], and an empty or all-blank record gives no field at all, while "," gives
  // two nulls.
  format.blanks = zel::DelimitedFormat::Blanks::Separate;
  // showQuoted is on here, so each case also checks which values came from quotes, as "REQ"
  // against Data in the last case.
  for (const auto& c : cases) EXPECT_EQ(splitToText(format, c.record, true), c.expected) << c.record;
}

TEST(DelimitedText, RecordsEndAtRunsOfLineEnds) {
  // The length is given because the literal holds a NUL: 4 line-end bytes, "ab", "\r", "cd",
  // "\n\n", NUL, "ef", "\r\n" make 16, and without it the string would stop before the NUL.
  const std::string text("\r\n\r\nab\rcd\n\n\0ef\r\n", 16);
  struct Case {
    bool nulEnds;
    std::vector<std::string> expected;
  } cases[] = {{true, {"ab", "cd", "ef"}}, {false, {"ab", "cd", std::string("\0ef", 3)}}};
  for (const Case& c : cases) {
    // With nulEnds the NUL joins the run of line ends before "ef"; without it the NUL stays as the
    // first byte of the third record, and the leading line ends give no empty record either way.
    zel::DelimitedRecords records(text, c.nulEnds);
    std::vector<std::string> got;
    for (std::string_view r; records.next(r);) {
      got.emplace_back(r);
      // recordNumber counts records returned, not lines: it is 2 after "cd" although several line
      // ends come before it.
      EXPECT_EQ(records.recordNumber(), got.size());
    }
    EXPECT_EQ(got, c.expected) << c.nulEnds;
  }
}

TEST(DelimitedText, QuotedValuesAreWrittenAsTheReaderTakesThem) {
  using zel::QuotedText;
  struct Case {
    std::string value;
    char quote;
    QuotedText escapes;
    std::string expected;
  };
  const Case cases[] = {
      {"", '"', QuotedText::Plain, "\"\""},
      {"plain", '"', QuotedText::Plain, "\"plain\""},
      {"O'Brien \"Hill\" \\ 100%", '"', QuotedText::Plain, "\"O'Brien \"\"Hill\"\" \\ 100%\""},
      {"\"\"", '"', QuotedText::Plain, "\"\"\"\"\"\""},
      {std::string("a\r\nb\0c%", 7), '"', QuotedText::Plain, std::string("\"a\r\nb\0c%\"", 9)},
      {std::string("a\r\nb\0c%\"", 8), '"', QuotedText::OneLine, "\"a%c%nb%0c%%\"\"\""},
      {"it's \"x\"", '\'', QuotedText::Plain, "'it''s \"x\"'"},
      {"it's\n", '\'', QuotedText::OneLine, "'it''s%n'"},
      {"say \"x\"", '"', QuotedText::Plain, "\"say \"\"x\"\"\""},  // back to '"' after another quote
  };
  for (const Case& c : cases) {
    // The text starts with "<" to show that appendQuoted appends to what is there instead of
    // replacing it.
    std::string out = "<";
    zel::appendQuoted(out, c.value, c.quote, c.escapes);
    EXPECT_EQ(out, "<" + c.expected) << c.value;
    // Only Plain values without CR or LF are read back, so the check covers output that forms a
    // single record in the splitter's own quoting; the OneLine cases show the escapes, as CR to
    // %c, LF to %n, NUL to %0 and % to %%.
    if (c.escapes == QuotedText::Plain && c.value.find_first_of("\r\n") == std::string::npos) {
      zel::DelimitedFormat format;
      // The format's quote matches the one written, so a value quoted with ' is read back with ''
      // as its escaped quote.
      format.quote = c.quote;
      zel::DelimitedFieldSplitter splitter(format);
      const auto& fields = splitter.split(c.expected);
      // ASSERT ends the case before fields[0] is read when the split gave no field.
      ASSERT_EQ(fields.size(), 1u) << c.value;
      EXPECT_EQ(fields[0].text, c.value);
    }
  }
}
