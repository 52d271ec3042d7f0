/*
 * Keeps an INI file as its raw lines plus an index built from them, and reloads both whenever the
 * file's stat stamp changes, so reads see changes made by others. parse turns the lines into
 * sections and entries, with hash maps keyed by folded names. findSection and findEntry use those
 * maps and rely on refresh having run first, which each public reader and writer does. Writes copy
 * the lines, change only the lines concerned, and hand them to save, which writes the file
 * atomically and then keeps the new lines, stamp and index as the cache. The cache members are
 * mutable, so const reads can reload.
 */
#include "platform/IniFile.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>

#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/TextCodec.h"
#include "platform/TextLines.h"

namespace zel {

namespace {

// Only spaces and tabs count as blanks; other whitespace stays part of names and values.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool isAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Names compare without regard to letter case, for letters beyond ASCII too: two names are
// the same when their folded forms are equal, so names can be looked up by hash.
std::string foldName(std::string_view name) {
  // ASCII names skip the round trip through QString.
  if (isAscii(name)) return lowerAscii(name);
  return fromQString(toQString(name).toCaseFolded());
}

// The lines are copied into owned strings because the text read is a temporary, while sections
// keep line numbers into lines_.
std::vector<std::string> ownedLines(std::string_view data) {
  std::vector<std::string> lines;
  TextLines reader(data);
  for (std::string_view line; reader.next(line);) lines.emplace_back(line);
  return lines;
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// A "]" would end the name early when read back, and a line break would split the header line.
void checkSection(std::string_view section) {
  if (hasLineBreak(section) || section.find(']') != std::string_view::npos)
    throw std::invalid_argument("The name \"" + std::string(section) +
                                "\" cannot be kept in an INI file: it must not hold \"]\" or a line break.");
}

// Emptiness is tested on the trimmed key, so "  " is refused. A key starting with "[" would read
// back as a section header, and an "=" would end the key early.
void checkKey(std::string_view key) {
  std::string_view k = trim(key);
  if (k.empty() || k.front() == '[' || hasLineBreak(key) || key.find('=') != std::string_view::npos)
    throw std::invalid_argument("The name \"" + std::string(key) +
                                "\" cannot be kept in an INI file: it must not be empty, start with \"[\" or "
                                "hold \"=\" or a line break.");
}

void checkValue(std::string_view value) {
  if (hasLineBreak(value)) throw std::invalid_argument("A value with a line break cannot be kept in an INI file.");
}

// Digits of a whole number in the given base; nullopt unless the whole text is digits.
std::optional<std::uint64_t> digitsValue(std::string_view s, int base) {
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {}

// A failing stat leaves exists false and every field zero, so two stamps of a missing file compare
// equal and no reload happens.
IniFile::Stamp IniFile::stampOf(const std::string& fileName) {
  Stamp s;
  struct stat st;
  if (::stat(fileName.c_str(), &st) != 0) return s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  // For example, 2 s and 5 ns give 2000000005.
  s.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

// Any change of device, inode, size or time reloads, so a file replaced by rename is seen even
// when its size and time match.
void IniFile::refresh() const {
  Stamp now = stampOf(fileName_);
  if (loaded_ && now == stamp_) return;
  lines_ = now.exists ? ownedLines(readFile(fileName_)) : std::vector<std::string>{};
  stamp_ = now;
  loaded_ = true;
  parse();
}

void IniFile::parse() const {
  sections_.clear();
  sectionIndex_.clear();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    std::string_view t = lines_[i];
    // A UTF-8 byte order mark is dropped from the first line only, so a header right after it is
    // still found.
    if (i == 0 && t.substr(0, 3) == "\xEF\xBB\xBF") t.remove_prefix(3);  // UTF-8 byte order mark
    t = trim(t);
    if (!t.empty() && t.front() == '[') {
      // A new header closes the previous section at its own line, so a section's range takes in
      // comments and blank lines up to the next header.
      if (!sections_.empty()) sections_.back().end = i;
      std::size_t close = t.find(']');
      // "[Main] x" gives "Main"; a header without "]", such as "[Main", takes the rest of the line
      // and also gives "Main".
      std::string_view name = close == std::string_view::npos ? t.substr(1) : t.substr(1, close - 1);
      // end starts at the line count, so the last section runs to the end of the file.
      sections_.push_back({i, lines_.size(), std::string(trim(name)), {}, {}, {}});
      Section& added = sections_.back();
      added.folded = foldName(added.name);
      // emplace keeps an existing mapping, so the index always points at the first section of a
      // name; later ones stay in sections_ for eraseSection and deleteKey.
      sectionIndex_.emplace(added.folded, sections_.size() - 1);
      continue;
    }
    // Lines before the first header belong to no section and are skipped, as are lines without "="
    // or with an empty key.
    if (sections_.empty()) continue;
    std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = trim(t.substr(0, eq));
    if (key.empty()) continue;
    std::string_view value = trim(t.substr(eq + 1));
    // Quotes come off only when both ends hold the same mark and the value has at least two
    // characters: "a b" in double quotes gives a b, while 'a" and a lone quote stay as they are.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    Section& section = sections_.back();
    section.entries.push_back({i, std::string(key), std::string(value)});
    // As with sections, emplace keeps the first entry of a repeated key.
    section.keys.emplace(foldName(key), section.entries.size() - 1);
  }
}

// The file is written before any member changes, so if writeFileAtomic throws, the cache still
// holds the old lines. The stamp is taken after the write, so this object's own write does not
// count as an outside change at the next refresh.
void IniFile::save(std::vector<std::string> lines) {
  std::string data;
  std::size_t total = 0;
  // Two bytes per line for the CR LF appended below.
  for (const std::string& l : lines) total += l.size() + 2;
  data.reserve(total);
  for (const std::string& l : lines) data.append(l).append("\r\n");
  writeFileAtomic(fileName_, data);
  lines_ = std::move(lines);
  stamp_ = stampOf(fileName_);
  loaded_ = true;
  parse();
}

const IniFile::Section* IniFile::findSection(std::string_view name) const {
  auto it = sectionIndex_.find(foldName(trim(name)));
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

const IniFile::Entry* IniFile::findEntry(std::string_view section, std::string_view key) const {
  const Section* s = findSection(section);
  if (!s) return nullptr;
  auto it = s->keys.find(foldName(trim(key)));
  return it == s->keys.end() ? nullptr : &s->entries[it->second];
}

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view def) const {
  refresh();
  const Entry* e = findEntry(section, key);
  return e ? e->value : std::string(def);
}

// The sign comes off before the form is chosen, so it applies to hexadecimal too: "-$10" gives
// -16, "$FFFFFFFF" wraps to -1 and "-$FFFFFFFF" gives 1.
std::int32_t IniFile::readInteger(std::string_view section, std::string_view key, std::int32_t def) const {
  refresh();
  const Entry* e = findEntry(section, key);
  if (!e) return def;
  std::string_view s = e->value;
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  std::int64_t v;
  if (!s.empty() && s.front() == '$') {
    auto h = digitsValue(s.substr(1), 16);
    if (!h || *h > 0xFFFFFFFFu) return def;
    v = static_cast<std::int32_t>(static_cast<std::uint32_t>(*h));
  } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    auto h = digitsValue(s.substr(2), 16);
    if (!h || *h > 0xFFFFFFFFu) return def;
    v = static_cast<std::int32_t>(static_cast<std::uint32_t>(*h));
  } else {
    auto d = digitsValue(s, 10);
    // Decimal digits may reach 2147483648 so that "-2147483648" fits after the negation;
    // "2147483648" without a sign passes here but fails the range check below.
    if (!d || *d > 0x80000000u) return def;
    v = static_cast<std::int64_t>(*d);
  }
  if (negative) v = -v;
  // Also catches "-$80000000": its wrapped value INT32_MIN, once negated, is one past INT32_MAX,
  // so it gives `def`.
  if (v < INT32_MIN || v > INT32_MAX) return def;
  return static_cast<std::int32_t>(v);
}

double IniFile::readFloat(std::string_view section, std::string_view key, double def) const {
  refresh();
  const Entry* e = findEntry(section, key);
  if (!e) return def;
  const char sep = localeDecimalSeparator();
  std::string s = e->value;
  // Under a locale with "," any "." gives `def`, and each "," becomes "." for parsing: "1,5E3"
  // reads as 1500.
  if (sep != '.') {
    if (s.find('.') != std::string::npos) return def;
    for (char& c : s)
      if (c == sep) c = '.';
  }
  // Only digits, sign, point and exponent: no "inf", "nan" or hexadecimal forms.
  if (s.find_first_not_of("0123456789+-.eE \t") != std::string::npos) return def;
  std::optional<double> v = parseFloat(s);
  // A result that is not finite also gives `def`.
  return v && std::isfinite(*v) ? *v : def;
}

// Scientific notation with 14 digits after the point gives 15 significant digits. Trailing zeros
// come off the mantissa, then the exponent picks the layout. With "," as the separator, 2.5e-7
// gives "2,5E-7" through the first branch below.
std::string IniFile::floatText(double value) {
  std::string out;
  if (!std::isfinite(value) || value == 0) return "0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
  if (sci.front() == '-') {
    out = "-";
    sci.remove_prefix(1);
  }
  const std::size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string_view es = sci.substr(e + 1);
  // from_chars for int accepts "-" but not "+", so a leading plus comes off first: "e+03" gives 3
  // and "e-07" gives -7.
  if (es.front() == '+') es.remove_prefix(1);
  int exponent = 0;
  std::from_chars(es.data(), es.data() + es.size(), exponent);
  const std::string sep(1, localeDecimalSeparator());
  const int n = static_cast<int>(digits.size());
  if (exponent < -4 || exponent >= 15) {
    out += digits[0];
    if (n > 1) out += sep + digits.substr(1);
    out += "E" + std::to_string(exponent);
  } else if (exponent < 0) {
    // Digits "125" with exponent -3, that is 0.00125, give "0" + sep + "00" + "125".
    out += "0" + sep + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else if (n <= exponent + 1) {
    // Digits "15" with exponent 3 get two zeros and give "1500".
    out += digits + std::string(static_cast<std::size_t>(exponent + 1 - n), '0');
  } else {
    // Digits "12345" with exponent 3 split after four and give "1234" + sep + "5".
    out += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + sep +
           digits.substr(static_cast<std::size_t>(exponent + 1));
  }
  return out;
}

// Names and value are checked before the file is read, so a refused call changes nothing. The edit
// is made on a copy of lines_, so the cache stays as read if save throws.
void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
  checkSection(section);
  checkKey(key);
  checkValue(value);
  refresh();
  std::vector<std::string> lines = lines_;
  const Section* s = findSection(section);
  if (!s) {
    // An empty line sets the new section apart unless the file is empty or already ends in a blank
    // line.
    if (!lines.empty() && !trim(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(std::string(key) + "=" + std::string(value));
  } else if (const Entry* e = findEntry(section, key)) {
    std::string line = e->key + "=" + std::string(value);
    if (line == lines[e->line]) return;
    lines[e->line] = std::move(line);
  } else {
    // The new key goes right after the section's last entry, or right after its header when it has
    // none, so comments and blank lines closing the section stay after it.
    std::size_t at = s->entries.empty() ? s->header + 1 : s->entries.back().line + 1;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::string(key) + "=" + std::string(value));
  }
  save(std::move(lines));
}

void IniFile::writeInteger(std::string_view section, std::string_view key, std::int64_t value) {
  writeString(section, key, formatInt(value));
}

void IniFile::writeFloat(std::string_view section, std::string_view key, double value) {
  writeString(section, key, floatText(value));
}

// Every section of the name goes, not only the first one reads see, each from its header up to the
// next header.
void IniFile::eraseSection(std::string_view section) {
  refresh();
  std::vector<bool> drop(lines_.size(), false);
  bool any = false;
  const std::string name = foldName(trim(section));
  for (const Section& s : sections_) {
    if (s.folded != name) continue;
    for (std::size_t i = s.header; i < s.end; ++i) drop[i] = true;
    any = true;
  }
  if (!any) return;
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (!drop[i]) lines.push_back(lines_[i]);
  save(std::move(lines));
}

void IniFile::deleteKey(std::string_view section, std::string_view key) {
  refresh();
  std::vector<bool> drop(lines_.size(), false);
  bool any = false;
  const std::string name = foldName(trim(section)), folded = foldName(trim(key));
  for (const Section& s : sections_) {
    if (s.folded != name) continue;
    for (const Entry& e : s.entries)
      if (foldName(e.key) == folded) drop[e.line] = any = true;
  }
  if (!any) return;
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (!drop[i]) lines.push_back(lines_[i]);
  save(std::move(lines));
}

// Only the first section of the name is asked, and a bare header without entries does not count.
bool IniFile::sectionExists(std::string_view section) const {
  refresh();
  const Section* s = findSection(section);
  return s && !s->entries.empty();
}

bool IniFile::valueExists(std::string_view section, std::string_view key) const {
  refresh();
  return findEntry(section, key) != nullptr;
}

std::vector<std::string> IniFile::readSections() const {
  refresh();
  std::vector<std::string> out;
  for (std::size_t i = 0; i < sections_.size(); ++i)
    if (sectionIndex_.at(sections_[i].folded) == i) out.push_back(sections_[i].name);  // the first of each name
  return out;
}

std::vector<std::string> IniFile::readSection(std::string_view section) const {
  refresh();
  std::vector<std::string> out;
  if (const Section* s = findSection(section))
    for (const Entry& e : s->entries) out.push_back(e.key);
  return out;
}

}  // namespace zel
