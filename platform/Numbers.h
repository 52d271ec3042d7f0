#pragma once
// Locale-independent numbers: "." as decimal separator, no grouping. Never use strtod,
// printf or streams for numbers in files, requests or answers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zel {

// General format with up to `digits` significant digits, shortest form, no exponent
// for ordinary magnitudes: 52.5 -> "52.5", 1e20 -> "1E20", 0.0001 -> "0.0001".
std::string formatFloat(double v, int digits = 15);
std::string formatInt(std::int64_t v);
// Whole text must be a number (surrounding blanks allowed); "." separator only.
std::optional<double> parseFloat(std::string_view s);
std::optional<std::int64_t> parseInt(std::string_view s);
// "###,###,##0" for counters shown to the user: thousands grouped with the locale's
// separator ("1.234" in German, "1,234" in English; "," where the locale has none).
// Never for numbers in files.
std::string formatCount(std::int64_t v);
// The user's decimal separator (from the locale), for the few places that follow it.
char localeDecimalSeparator();

}  // namespace zel
