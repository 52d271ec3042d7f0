#pragma once
// The country file of the Tarnavel web service ("countryInfo.txt"): tab-separated text
// whose first lines are "#" comments; the comment line "#ISO..." names the columns. Its
// converted form ("countryInfo_conv.txt") starts at that line without the "#", so that it
// reads as a table file with a header line.
#include <stdexcept>
#include <string>
#include <string_view>

namespace zel {
class MemTable;
struct CsvFormat;
}  // namespace zel

namespace Tarnavel {

// A country file that does not hold a country list. The text is German: the settings
// window shows it as it stands.
class CountryInfoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The bytes of the country file from the character after the "#" of its first "#ISO" on.
// Throws CountryInfoError when there is no "#ISO".
std::string countryInfoConv(std::string_view countryFile);

// Reads a converted country file into the country list `table` in place of its records,
// every country unmarked. The header line is matched to the fields without regard to case,
// columns without a field are skipped. Throws CountryInfoError, leaving the table as it
// was, when the header names no ISO, ISO-Numeric or Country column, when a value does not
// fit its field, when an ISO code is not two letters, or when the file holds no country.
void loadCountryInfoConv(zel::MemTable& table, const zel::CsvFormat& format, std::string_view conv);

}  // namespace Tarnavel
