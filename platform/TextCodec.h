#pragma once
// Texts are byte strings as read. Where text goes to the screen or to a web service, bytes
// that are valid UTF-8 are taken as UTF-8 and other bytes as Windows-1252.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <string>
#include <string_view>

namespace zel {

bool isValidUtf8(std::string_view s);
// Without the blanks and control characters (bytes up to the blank) at both ends.
std::string_view trimmed(std::string_view s);
// The byte offset after `count` characters: UTF-8 characters when `s` is valid UTF-8, else
// one byte per character; at most the size of `s`.
std::size_t charOffset(std::string_view s, std::size_t count);
// UTF-8 as is; otherwise each byte decoded as Windows-1252.
std::string toUtf8(std::string_view bytes);
QString toQString(std::string_view bytes);
// Where a message quotes outside text (a line of a file, a service's answer): at most
// `maxLength` characters of it, cut at a whole character and followed by "…" when cut.
// Characters that show nothing or change how the rest is shown are written visibly: NUL as
// "<NUL>", a tab as a blank, other control characters, format characters (zero-width ones,
// direction marks and overrides), line or paragraph separators and fillers that show nothing
// (Hangul's: U+115F, U+1160, U+3164, U+FFA0) as "<U+XXXX>"; an unpaired surrogate as U+FFFD.
// Combining marks stay on their character up to MarkRunLength of them (a German or
// Vietnamese accent, a Hebrew letter with its points, a Burmese syllable); a longer run, which would be
// drawn over the lines around it, shows the marks after those as "<U+XXXX>", as it does
// marks with no character to stand on. Visible forms count towards the bound. The bytes are
// read as toQString reads them; only the beginning of a long text is decoded.
inline constexpr qsizetype ExcerptLength = 200;
inline constexpr qsizetype MarkRunLength = 5;
QString excerpt(const QString& text, qsizetype maxLength = ExcerptLength);
QString excerpt(std::string_view bytes, qsizetype maxLength = ExcerptLength);
// Back from the screen: UTF-8 bytes.
std::string fromQString(const QString& s);
// Case-insensitive comparison of ASCII letters (the rest compared as bytes).
bool equalsIgnoreCase(std::string_view a, std::string_view b);
std::string lowerAscii(std::string_view s);
std::string upperAscii(std::string_view s);
// Returns `text` with every occurrence of `pattern` replaced by `replacement`. Occurrences
// are found without regard to letter case (Unicode case for UTF-8 texts, Windows-1252 case
// otherwise), from left to right; replaced text is not searched again. An empty pattern
// returns the text unchanged.
std::string replaceAll(std::string_view text, std::string_view pattern, std::string_view replacement);
// Text for an XML document: UTF-8 (see toUtf8), without the control characters XML 1.0
// does not allow (all below 0x20 but tab, line feed and carriage return, and the
// non-characters U+FFFE and U+FFFF).
std::string xmlCharacters(std::string_view text);
// The same, with "&", "<", ">" and '"' escaped, for element text: a carriage return is
// written as "&#13;", since a reader would turn it into a line feed.
std::string xmlEscape(std::string_view text);
// As xmlEscape, for an attribute value: tab and line feed are written as "&#9;" and "&#10;"
// too, since a reader would turn them into blanks there.
std::string xmlAttribute(std::string_view text);
// Where the first character of `text` stands that is one of `characters`, as an index into
// `text`; -1 when none is. Characters are compared whole (code points), so a character
// beyond the basic plane matches only itself and a cut there leaves no half character.
qsizetype indexOfAnyCharacter(const QString& text, const QString& characters);
// The code points of `text`, each as a string of its own, in order.
QStringList characterList(const QString& text);

}  // namespace zel
