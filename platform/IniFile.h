#pragma once
// INI files as the profile functions of the older Windows programs keep them, so that the
// files stay interchangeable:
// - a section starts with a line "[name]"; each entry is a line "key=value";
// - section and key names are compared without regard to letter case (UTF-8 letters too,
//   other bytes read as Windows-1252); blanks around names are not part of them;
// - a value is read without its surrounding blanks and, when it is enclosed in matching
//   quotation marks ("..." or '...'), without them;
// - the first section of a name is the one read; a section "exists" only when it holds at
//   least one entry;
// - every write goes to the file at once (temporary file + rename): a missing file is
//   created by the first write, lines the write does not change are kept byte for byte,
//   and the file is written with CR LF line ends. Lines may end in CR, LF or CR LF.
// A change of the file by someone else is seen by the next call.
// Real numbers follow the user's decimal separator, as such files always have.
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

namespace zel {

class IniFile {
 public:
  // Nothing is read or created yet; a missing file reads as empty.
  explicit IniFile(std::string fileName);

  const std::string& fileName() const { return fileName_; }

  // The value, or `def` when the section or the key is missing.
  std::string readString(std::string_view section, std::string_view key, std::string_view def) const;
  // Decimal, or hexadecimal after "$" or "0x" (a sign may stand first); a value that is
  // missing, does not convert or does not fit 32 bits gives `def`. Hexadecimal values up to
  // FFFFFFFF wrap to negative numbers, as colour codes of system colours are kept.
  std::int32_t readInteger(std::string_view section, std::string_view key, std::int32_t def) const;
  // A real number with the locale's decimal separator (and an optional exponent "E");
  // missing or not convertible (also a "." under a locale with ","): `def`.
  double readFloat(std::string_view section, std::string_view key, double def) const;

  // Sets the value of the key, adding the key (after the section's last entry) or the
  // section (at the end of the file) when missing. Throws std::invalid_argument for a name
  // or value the format cannot hold (line breaks, "]" in a section name, "=" in a key name,
  // an empty key name, a key name starting with "["), std::runtime_error when the file
  // cannot be written; the file is then as it was.
  void writeString(std::string_view section, std::string_view key, std::string_view value);
  void writeInteger(std::string_view section, std::string_view key, std::int64_t value);
  // Up to 15 significant digits, the locale's decimal separator, no trailing zeros, no
  // separator for whole numbers; below 1E-4 and from 1E15 on as "2,5E-7" or "1E15".
  void writeFloat(std::string_view section, std::string_view key, double value);

  // Removes every section of that name with all its lines; nothing when there is none.
  void eraseSection(std::string_view section);
  // Removes the key's lines from the section; nothing when missing.
  void deleteKey(std::string_view section, std::string_view key);

  bool sectionExists(std::string_view section) const;
  bool valueExists(std::string_view section, std::string_view key) const;
  // Names of the sections in file order, each name once (also sections without entries).
  std::vector<std::string> readSections() const;
  // Key names of the section's entries in file order.
  std::vector<std::string> readSection(std::string_view section) const;

  // Every write is on disk already; kept for callers that flush after a group of writes.
  void updateFile() {}

  // The text of a real number as writeFloat writes it.
  static std::string floatText(double value);

 private:
  struct Stamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    std::int64_t mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Entry {
    std::size_t line;
    std::string key;
    std::string value;  // as read: trimmed, quotes removed
  };
  struct Section {
    std::size_t header;  // line of "[name]"
    std::size_t end;     // one past the section's last line
    std::string name;
    std::vector<Entry> entries;
    std::string folded;                                 // name in the form names compare in
    std::unordered_map<std::string, std::size_t> keys;  // folded key -> its first entry
  };

  static Stamp stampOf(const std::string& fileName);
  void refresh() const;
  void parse() const;
  void save(std::vector<std::string> lines);
  const Section* findSection(std::string_view name) const;
  const Entry* findEntry(std::string_view section, std::string_view key) const;

  std::string fileName_;
  mutable Stamp stamp_;
  mutable bool loaded_ = false;
  mutable std::vector<std::string> lines_;  // without line ends
  mutable std::vector<Section> sections_;
  mutable std::unordered_map<std::string, std::size_t> sectionIndex_;  // folded name -> first section
};

}  // namespace zel
