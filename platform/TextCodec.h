#pragma once
// Texts are byte strings as read. Where text goes to the screen or to a web service, bytes
// that are valid UTF-8 are taken as UTF-8 and other bytes as Windows-1252.
#include <QString>
#include <string>
#include <string_view>

namespace zel {

bool isValidUtf8(std::string_view s);
// UTF-8 as is; otherwise each byte decoded as Windows-1252.
std::string toUtf8(std::string_view bytes);
QString toQString(std::string_view bytes);
// Back from the screen: UTF-8 bytes.
std::string fromQString(const QString& s);
// Case-insensitive comparison of ASCII letters (the rest compared as bytes).
bool equalsIgnoreCase(std::string_view a, std::string_view b);
std::string lowerAscii(std::string_view s);
std::string upperAscii(std::string_view s);

}  // namespace zel
