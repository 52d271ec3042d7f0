#pragma once
// Locale-independent numbers: "." as decimal separator, no grouping. Never use strtod,
// printf or streams for numbers in files, requests or answers.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zel {

// General format with up to `digits` significant digits, shortest form, no exponent
// for ordinary magnitudes: 52.5 -> "52.5", 1e20 -> "1E20", 0.0001 -> "0.0001".
std::string formatFloat(double v, int digits = 15);
std::string formatInt(std::int64_t v);
// Whole text must be a finite number (surrounding blanks allowed); "." separator only.
// "nan", "inf", "infinity" and numbers too large for a double are refused.
std::optional<double> parseFloat(std::string_view s);
// The message for a text that should be a number and is not one, in the program's language:
// "'<text>' is not a valid floating point value".
std::string notAFloatMessage(std::string_view text);

// A geographic coordinate: latitude from -90 to 90, longitude from -180 to 180 degrees.
enum class CoordinateAxis { Latitude, Longitude };
// Whether `value` is a finite number within the range of its axis.
bool isValidCoordinate(double value, CoordinateAxis axis);
// The check for every coordinate read from outside (service answers, table files, the TNG
// places file, GEDCOM LATI and LONG): a number as parseFloat reads it, within the range of
// its axis; nullopt otherwise.
std::optional<double> parseCoordinate(std::string_view text, CoordinateAxis axis);
// As parseCoordinate; a text that is refused throws std::runtime_error with the
// notAFloatMessage of its excerpt (zel::excerpt, CoordinateExcerptLength characters at most):
// the text comes from outside and may be of any length.
inline constexpr std::ptrdiff_t CoordinateExcerptLength = 80;
double readCoordinate(std::string_view text, CoordinateAxis axis);
std::optional<std::int64_t> parseInt(std::string_view s);
// "###,###,##0" for counts, sizes and row numbers shown to the user: thousands grouped with
// the separator of the program's language, whatever the system's locale ("1.234" in German,
// "1,234" in English; "," where the language has none). Never for numbers in files.
std::string formatCount(std::int64_t v);
// The user's decimal separator (from the locale), for the few places that follow it.
char localeDecimalSeparator();

}  // namespace zel
