/*
 * Converts the service's country file and reads it into the country list. A bad file leaves the
 * list as it was. The converted text is checked in steps: first its header line must name the
 * three required columns. Then the whole text is read into a staging table with the list's own
 * structure, and every ISO code must be two letters. Only after all of this are the list's records
 * replaced by reading the same text again.
 */
#include "plugins/tarnavel/CountryInfo.h"

#include "platform/MemTable.h"
#include "platform/TextCodec.h"

namespace Tarnavel {

namespace {

// Only ASCII letters count, and the code must be exactly two of them: "DE" passes, while "D1",
// "DEU" or a letter with an accent fails.
bool isTwoLetters(std::string_view s) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  return s.size() == 2 && letter(s[0]) && letter(s[1]);
}

// The column names of the header line (quotes around a name are dropped).
bool headerNames(std::string_view conv, std::string_view column) {
  // The header is the text up to the first CR or LF. It is split at tabs, and each name is
  // compared without regard to case. For "ISO\t\"Country\"", the column "country" matches the
  // second name once its quotes are removed.
  std::string_view header = conv.substr(0, conv.find_first_of("\r\n"));
  while (true) {
    std::size_t tab = header.find('\t');
    std::string_view name = header.substr(0, tab);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    if (zel::equalsIgnoreCase(name, column)) return true;
    if (tab == std::string_view::npos) return false;
    header.remove_prefix(tab + 1);
  }
}

}  // namespace

std::string countryInfoConv(std::string_view countryFile) {
  const std::size_t at = countryFile.find("#ISO");
  if (at == std::string_view::npos) throw CountryInfoError("Die Datei enthält keine Spaltenzeile \"#ISO\".");
  // Skipping one character drops only the "#", so the converted text starts with "ISO" and reads
  // as a header line.
  return std::string(countryFile.substr(at + 1));
}

void loadCountryInfoConv(zel::MemTable& table, const zel::CsvFormat& format, std::string_view conv) {
  for (const char* column : {"ISO", "ISO-Numeric", "Country"})
    if (!headerNames(conv, column))
      throw CountryInfoError(std::string("Die Spaltenzeile nennt die Spalte \"") + column + "\" nicht.");

  // The converted file has no definition block: its header line names the columns.
  zel::CsvFormat fmt = format;
  // The format's other settings (separator, quoting, number notation) stay as the caller gave
  // them.
  fmt.readDefinitions = false;
  fmt.readHeader = true;

  // The staging table has the list's field definitions, so a value that does not fit its field
  // fails here, while the real list is still untouched.
  zel::MemTable staging("countryInfo");
  staging.setFieldDefs(table.fieldDefs());
  staging.open();
  try {
    zel::readTable(staging, conv, fmt);
  } catch (const zel::TableError& e) {
    // Read errors are turned into CountryInfoError, so callers that catch only that type also
    // handle files that are not valid tables.
    throw CountryInfoError(std::string("Die Datei ist keine gültige Länderliste: ") + e.what());
  }
  // A file that has only the header line is refused too; otherwise it would empty the country
  // list.
  if (staging.recordCount() == 0) throw CountryInfoError("Die Datei enthält keine Länder.");
  // The codes go into search requests as they are: only two-letter codes are taken.
  const int iso = staging.field("ISO");
  for (std::size_t row = 0; row < staging.recordCount(); ++row) {
    const std::string code = staging.asString(row, iso);
    if (!isTwoLetters(code))
      throw CountryInfoError("Land Nr. " + std::to_string(row + 1) + ": \"" + code +
                             "\" ist kein Ländercode aus zwei Buchstaben.");
  }

  // All checks have passed on the same text, so reading it into the list should not fail on the
  // grounds checked above.
  table.emptyTable();
  zel::readTable(table, conv, fmt);
}

}  // namespace Tarnavel
