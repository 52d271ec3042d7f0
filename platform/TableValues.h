#pragma once
// Field values and their text in the table-file notation, shared by the in-memory table and
// the table-file format.
#include <optional>
#include <string>
#include <string_view>

#include "platform/MemTable.h"

namespace zel::detail {

bool isBinaryType(FieldType t);
// Types a table cannot hold a value of.
bool isUnusableType(FieldType t);
// Texts that are stored as they are and escaped in files (the text types, and the
// structured types that no table of the system uses, kept as their text).
bool isEscapedTextType(FieldType t);

bool parseUnsigned(std::string_view s, int& out);
std::string_view trimBlanks(std::string_view s);
// Dates as "dd/mm/yyyy", "hh:nn:ss" or both; a DateTime without time of day as the date only.
std::string formatDateValue(FieldType t, double v);
TableError invalidValue(std::string_view text, FieldType t, const std::string& field);
// Converts a text in the fixed (or, with localFormat, the user's) notation to the
// field's value. An empty text is null for every field that is not a text.
Value valueFromText(const FieldDef& f, std::string_view s, bool localFormat = false,
                    std::string_view trueText = "True");

}  // namespace zel::detail
