#pragma once
// Per-user settings in place of the registry. One file per user and deliverable:
// $XDG_CONFIG_HOME/Zelvora/<deliverable>.conf (default ~/.config), mode 0600, written
// atomically. Keys are paths below "SOFTWARE/<deliverable>" ("/" or "\" separated),
// key and value names are compared without regard to letter case, values are typed
// (text or 32-bit number), and a missing value is distinct from any default.
//
// A store is a snapshot: it reads the file when created, and commit() (also run by the
// destructor when anything changed) writes it back, merged over the current file so that
// two stores of one deliverable do not lose each other's values.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zel {

class SettingsStore {
 public:
  enum class Kind { Text, Number };
  struct Entry {
    Kind kind = Kind::Text;
    std::string text;
    std::int32_t number = 0;
  };

  explicit SettingsStore(std::string deliverable);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The file of a deliverable's settings.
  static std::string fileFor(const std::string& deliverable);
  // The folder holding the settings files (created on demand).
  static std::string configFolder();

  // `key` is relative to "SOFTWARE/<deliverable>" ("" for the root).
  std::optional<Entry> read(const std::string& key, const std::string& name) const;
  // Text only when stored as text; number only when stored as a number.
  std::optional<std::string> readText(const std::string& key, const std::string& name) const;
  std::optional<std::int32_t> readNumber(const std::string& key, const std::string& name) const;
  bool valueExists(const std::string& key, const std::string& name) const;
  bool keyExists(const std::string& key) const;

  void writeText(const std::string& key, const std::string& name, const std::string& value);
  void writeNumber(const std::string& key, const std::string& name, std::int32_t value);
  void deleteValue(const std::string& key, const std::string& name);
  void deleteKey(const std::string& key);  // with its subkeys

  // Writes changes to the file; throws std::runtime_error when the file cannot be written.
  void commit();

 private:
  struct Op {
    enum Type { Write, DeleteValue, DeleteKey } type;
    std::string key, name;
    Entry entry;
  };
  using Values = std::map<std::string, std::pair<std::string, Entry>>;  // lower name -> (name, entry)
  using Keys = std::map<std::string, std::pair<std::string, Values>>;   // lower key -> (key, values)
  static std::string normKey(const std::string& key);
  static Keys load(const std::string& file);
  static void apply(Keys& keys, const Op& op);
  static std::string serialize(const Keys& keys);

  std::string deliverable_;
  std::string file_;
  Keys keys_;
  std::vector<Op> pending_;
};

}  // namespace zel
