/*
 * Handles text held as byte strings of unknown encoding. isValidUtf8 decides in each path: valid
 * UTF-8 is used as is, and any other bytes are decoded as Windows-1252. toUtf8, toQString,
 * charOffset, excerpt and replaceAll all branch on that check. excerpt builds a bounded, visible
 * quotation of outside text for messages. The XML helpers filter characters XML does not allow
 * before escaping. The case-insensitive helpers fold ASCII, Unicode or Windows-1252 letters
 * depending on the text.
 */
#include "platform/TextCodec.h"

#include <algorithm>

namespace zel {

namespace {
// Windows-1252 0x80..0x9F; 0 marks bytes that are undefined there (kept as U+0080+n).
const char16_t Cp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                 0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes at most three bytes; every caller in this file passes a char16_t table entry or a single
// byte value, both below 0x10000.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}
// Letter case folding of one byte of a text that is not UTF-8 (Windows-1252).
unsigned char foldByte(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  // The Latin-1 capitals in 0xC0..0xDE lie 32 below their small letters; 0xD7 is excluded and kept
  // as is.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A:
      return 0x9A;  // S with caron
    case 0x8C:
      return 0x9C;  // OE
    case 0x8E:
      return 0x9E;  // Z with caron
    case 0x9F:
      return 0xFF;  // Y with diaeresis
    default:
      return c;
  }
}

std::string replaceBytesIgnoreCase(std::string_view text, std::string_view pattern, std::string_view replacement) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // A match is impossible when the pattern would run past the end of the text.
    bool match = i + pattern.size() <= text.size();
    for (std::size_t k = 0; match && k < pattern.size(); ++k)
      match = foldByte(static_cast<unsigned char>(text[i + k])) == foldByte(static_cast<unsigned char>(pattern[k]));
    if (match) {
      out += replacement;
      i += pattern.size();
    } else {
      // A byte with no match is copied and the search moves on by one; replaced text is skipped
      // whole, so it is never matched again.
      out += text[i++];
    }
  }
  return out;
}

}  // namespace

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

std::size_t charOffset(std::string_view s, std::size_t count) {
  // For bytes that are not valid UTF-8, each byte counts as one character.
  if (!isValidUtf8(s)) return std::min(count, s.size());
  std::size_t i = 0;
  for (std::size_t n = 0; n < count && i < s.size(); ++n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length: "é" (C3 A9) advances 2. The clamp below covers a
    // count that runs to the end.
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  }
  return std::min(i, s.size());
}

bool isValidUtf8(std::string_view s) {
  std::size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len;
    char32_t cp;
    if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence that is cut off at the end of the data is invalid.
    if (i + len > n) return false;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, which needs only one byte), code points above
    // U+10FFFF, and surrogates.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

namespace {

// Each byte decoded as Windows-1252.
std::string fromCp1252(std::string_view bytes) {
  std::string out;
  // High bytes become two or three UTF-8 bytes, so twice the size is reserved.
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else if (c < 0xA0) {
      char16_t m = Cp1252High[c - 0x80];
      appendUtf8(out, m ? m : c);
    } else {
      // Bytes 0xA0..0xFF keep their own value as the code point.
      appendUtf8(out, c);
    }
  }
  return out;
}

// Fillers: letters that show nothing, which a text can hold to look empty or to part words
// unseen (Hangul's fillers).
bool isFiller(char32_t c) { return c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0; }

bool isCombiningMark(char32_t c) {
  const QChar::Category category = QChar::category(c);
  return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
         category == QChar::Mark_Enclosing;
}

// How the excerpt shows a character; empty: as itself. `marksBefore` is the number of
// combining marks just before it on one base character (MarkRunLength and more: none).
QString visibleForm(char32_t c, qsizetype marksBefore) {
  // Formats the code point as at least four uppercase hex digits, for example "<U+200B>".
  const auto code = [c] { return QStringLiteral("<U+%1>").arg(static_cast<uint>(c), 4, 16, QChar('0')).toUpper(); };
  if (c == 0) return QStringLiteral("<NUL>");
  if (c == '\t') return QStringLiteral(" ");
  const QChar::Category category = QChar::category(c);
  if (category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Separator_Line ||
      category == QChar::Separator_Paragraph || isFiller(c))
    return code();
  if (isCombiningMark(c) && marksBefore >= MarkRunLength) return code();
  return {};
}

}  // namespace

std::string toUtf8(std::string_view bytes) {
  if (isValidUtf8(bytes)) return std::string(bytes);
  return fromCp1252(bytes);
}

QString excerpt(const QString& text, qsizetype maxLength) {
  // A maxLength below 1 is treated as 1.
  const qsizetype limit = std::max<qsizetype>(maxLength, 1);
  QString out;
  // Combining marks shown on the current base character; marks at the beginning of the text
  // have none to carry them.
  qsizetype marks = MarkRunLength;
  for (qsizetype i = 0; i < text.size();) {
    char32_t c = text[i].unicode();
    qsizetype length = 1;
    // A valid surrogate pair is read as one code point; a lone half is replaced by U+FFFD.
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      length = 2;
    } else if (QChar::isSurrogate(c)) {
      c = QChar::ReplacementCharacter;
    }
    QString piece = visibleForm(c, marks);
    if (!piece.isEmpty())
      marks = MarkRunLength;  // a visible form carries no marks
    else
      marks = isCombiningMark(c) ? marks + 1 : 0;
    if (piece.isEmpty()) piece = QString::fromUcs4(&c, 1);
    // A piece that would pass the limit is dropped whole, so a "<U+XXXX>" form is never split, and
    // "…" ends the text.
    if (out.size() + piece.size() > limit) {
      out += QChar(0x2026);
      break;
    }
    out += piece;
    i += length;
  }
  return out;
}

QString excerpt(std::string_view bytes, qsizetype maxLength) {
  // One character more than shown tells that the text goes on.
  const std::size_t characters = static_cast<std::size_t>(std::max<qsizetype>(maxLength, 1)) + 1;
  // For bytes that are not UTF-8, each byte is one character, so the byte count doubles as the
  // character count.
  if (!isValidUtf8(bytes)) {
    const std::string head = fromCp1252(bytes.substr(0, characters));
    return excerpt(QString::fromUtf8(head.data(), static_cast<qsizetype>(head.size())), maxLength);
  }
  // charOffset cuts on a character boundary, so the decoded head holds no partial sequence.
  const std::string_view head = bytes.substr(0, charOffset(bytes, characters));
  return excerpt(QString::fromUtf8(head.data(), static_cast<qsizetype>(head.size())), maxLength);
}

QString toQString(std::string_view bytes) {
  std::string u = toUtf8(bytes);
  return QString::fromUtf8(u.data(), static_cast<qsizetype>(u.size()));
}

std::string fromQString(const QString& s) { return s.toUtf8().toStdString(); }

// Only A-Z are folded; every other byte must be equal.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

std::string lowerAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

std::string upperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

std::string xmlCharacters(std::string_view text) {
  std::string u = toUtf8(text);
  std::string out;
  out.reserve(u.size());
  for (std::size_t i = 0; i < u.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(u[i]);
    // Control bytes below 0x20 other than tab, LF and CR are dropped. UTF-8 continuation bytes are
    // all at least 0x80, so no multi-byte character is cut.
    if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') continue;
    // U+FFFE and U+FFFF (EF BF BE, EF BF BF) are no XML characters either.
    if (b == 0xEF && i + 2 < u.size() && static_cast<unsigned char>(u[i + 1]) == 0xBF &&
        (static_cast<unsigned char>(u[i + 2]) & 0xFE) == 0xBE) {
      // Together with the loop's increment, this skips all three bytes of U+FFFE or U+FFFF.
      i += 2;
      continue;
    }
    out += u[i];
  }
  return out;
}

namespace {
// Escapes & < > " always; tab and line feed only where `attribute` (a reader turns them
// into blanks there); carriage return always (a reader turns it into a line feed).
std::string escapeXml(std::string_view text, bool attribute) {
  std::string u = xmlCharacters(text);
  std::string out;
  out.reserve(u.size());
  for (char c : u) {
    switch (c) {
      case '\t':
        out += attribute ? "&#9;" : "\t";
        break;
      case '\n':
        out += attribute ? "&#10;" : "\n";
        break;
      case '\r':
        out += "&#13;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}
}  // namespace

std::string xmlEscape(std::string_view text) { return escapeXml(text, false); }

std::string xmlAttribute(std::string_view text) { return escapeXml(text, true); }

std::string replaceAll(std::string_view text, std::string_view pattern, std::string_view replacement) {
  // An empty text, or an empty pattern, is returned unchanged.
  if (pattern.empty() || text.empty()) return std::string(text);
  // Qt's Unicode case folding is used only when all three texts are UTF-8; otherwise the bytes are
  // compared with foldByte.
  if (isValidUtf8(text) && isValidUtf8(pattern) && isValidUtf8(replacement)) {
    // Letters beyond ASCII (Köln, KÖLN) compare by their Unicode case.
    QString t = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    t.replace(QString::fromUtf8(pattern.data(), static_cast<qsizetype>(pattern.size())),
              QString::fromUtf8(replacement.data(), static_cast<qsizetype>(replacement.size())), Qt::CaseInsensitive);
    // toStdString gives UTF-8, so valid input stays UTF-8.
    return t.toStdString();
  }
  return replaceBytesIgnoreCase(text, pattern, replacement);
}

qsizetype indexOfAnyCharacter(const QString& text, const QString& characters) {
  if (characters.isEmpty()) return -1;
  const QList<uint> wanted = characters.toUcs4();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    const uint c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
    // For a pair, the index returned is that of its high surrogate.
    if (wanted.contains(c)) return i;
    // This steps over the low half so it is never tested alone.
    if (pair) ++i;
  }
  return -1;
}

QStringList characterList(const QString& text) {
  QStringList r;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    // A pair stays together as one entry; an unpaired surrogate becomes an entry of its own.
    r.append(text.mid(i, pair ? 2 : 1));
    if (pair) ++i;
  }
  return r;
}

}  // namespace zel
