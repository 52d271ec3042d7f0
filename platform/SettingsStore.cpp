/*
 * Keeps a deliverable's per-user settings as typed text or number values under slash-separated
 * keys, in a line-based file of "[key]" sections. The constructor loads the file into keys_, a map
 * keyed by lower-cased key and then lower-cased name that also keeps each original spelling. Each
 * write or delete is applied to keys_ at once, so reads see it, and is queued in pending_.
 * commit() reloads the file, replays the queue over it, writes the result and adopts it as keys_.
 */
#include "platform/SettingsStore.h"

#include <cstdlib>
#include <filesystem>

#include "platform/FileUtil.h"
#include "platform/Numbers.h"
#include "platform/TextCodec.h"

namespace zel {

namespace {
// File layout: "[key]" lines, then "T name=value" (text) or "N name=value" (number).
// Newlines, "\" and "=" in names and texts are escaped.
std::string escape(const std::string& s) {
  std::string r;
  for (char c : s) {
    switch (c) {
      case '\\':
        r += "\\\\";
        break;
      case '\n':
        r += "\\n";
        break;
      case '\r':
        r += "\\r";
        break;
      case '=':
        r += "\\e";
        break;
      case ']':
        r += "\\b";
        break;
      default:
        r += c;
    }
  }
  return r;
}
std::string unescape(std::string_view s) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      // A backslash before any other character yields that character, and a lone trailing
      // backslash is kept; for example "a\eb" becomes "a=b".
      r += n == 'n' ? '\n' : n == 'r' ? '\r' : n == 'e' ? '=' : n == 'b' ? ']' : n;
    } else {
      r += s[i];
    }
  }
  return r;
}
}  // namespace

SettingsStore::SettingsStore(std::string deliverable)
    : deliverable_(std::move(deliverable)), file_(fileFor(deliverable_)), keys_(load(file_)) {}

SettingsStore::~SettingsStore() {
  try {
    // Exceptions are swallowed so that the destructor never throws; a failed write then loses the
    // queued changes.
    if (!pending_.empty()) commit();
  } catch (...) {
  }
}

std::string SettingsStore::configFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : ".") + "/.config";
  }
  // The trailing slash lets fileFor append the file name directly.
  return base + "/Zelvora/";
}

std::string SettingsStore::fileFor(const std::string& deliverable) { return configFolder() + deliverable + ".conf"; }

std::string SettingsStore::normKey(const std::string& key) {
  std::string r;
  for (char c : key) {
    char d = c == '\\' ? '/' : c;
    // This drops leading and repeated separators; with the trailing ones removed below, "\A\\B/"
    // becomes "A/B".
    if (d == '/' && (r.empty() || r.back() == '/')) continue;
    r += d;
  }
  while (!r.empty() && r.back() == '/') r.pop_back();
  return r;
}

SettingsStore::Keys SettingsStore::load(const std::string& file) {
  Keys keys;
  if (!fileExists(file)) return keys;
  std::string data;
  try {
    data = readFile(file);
  } catch (...) {
    return keys;
  }
  std::string cur;
  std::size_t pos = 0;
  // Using <= reads a last line that has no newline; the empty piece after a final newline is
  // skipped.
  while (pos <= data.size()) {
    std::size_t end = data.find('\n', pos);
    if (end == std::string::npos) end = data.size();
    std::string_view line(data.data() + pos, end - pos);
    pos = end + 1;
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      cur = unescape(line.substr(1, line.size() - 2));
      // A section line creates its key even when it holds no values; try_emplace keeps the first
      // spelling seen.
      keys.try_emplace(lowerAscii(cur), cur, Values{});
      continue;
    }
    if (line.size() < 3 || line[1] != ' ') continue;
    // Escaped names never contain a raw "=", so the first one found separates name from value.
    std::size_t eq = line.find('=', 2);
    if (eq == std::string_view::npos) continue;
    std::string name = unescape(line.substr(2, eq - 2));
    std::string val = unescape(line.substr(eq + 1));
    Entry e;
    if (line[0] == 'N') {
      auto n = parseInt(val);
      // Number lines whose value does not parse are dropped.
      if (!n) continue;
      e.kind = Kind::Number;
      e.number = static_cast<std::int32_t>(*n);
    } else if (line[0] == 'T') {
      e.text = val;
    } else {
      continue;
    }
    // Values before any section line go to the root key "". A later line with the same name
    // replaces an earlier one.
    auto& k = keys.try_emplace(lowerAscii(cur), cur, Values{}).first->second;
    k.second[lowerAscii(name)] = {name, e};
  }
  return keys;
}

std::string SettingsStore::serialize(const Keys& keys) {
  std::string out;
  for (const auto& [lk, kv] : keys) {
    out += "[" + escape(kv.first) + "]\n";
    for (const auto& [ln, nv] : kv.second) {
      const Entry& e = nv.second;
      // Numbers are written unescaped, and keys and names come out sorted by their lower-cased
      // form.
      out += e.kind == Kind::Number ? "N " : "T ";
      out += escape(nv.first) + "=";
      out += e.kind == Kind::Number ? std::to_string(e.number) : escape(e.text);
      out += "\n";
    }
  }
  return out;
}

void SettingsStore::apply(Keys& keys, const Op& op) {
  std::string lk = lowerAscii(op.key);
  switch (op.type) {
    case Op::Write: {
      auto& k = keys.try_emplace(lk, op.key, Values{}).first->second;
      // The key keeps its first spelling, but the value name takes the spelling of the latest
      // write.
      k.second[lowerAscii(op.name)] = {op.name, op.entry};
      break;
    }
    case Op::DeleteValue: {
      auto it = keys.find(lk);
      if (it != keys.end()) it->second.second.erase(lowerAscii(op.name));
      break;
    }
    case Op::DeleteKey: {
      for (auto it = keys.begin(); it != keys.end();) {
        // The prefix includes "/", so deleting "a" removes "a" and "a/b" but not "ab".
        if (it->first == lk || it->first.rfind(lk + "/", 0) == 0)
          it = keys.erase(it);
        else
          ++it;
      }
      break;
    }
  }
}

std::optional<SettingsStore::Entry> SettingsStore::read(const std::string& key, const std::string& name) const {
  auto it = keys_.find(lowerAscii(normKey(key)));
  if (it == keys_.end()) return std::nullopt;
  auto v = it->second.second.find(lowerAscii(name));
  if (v == it->second.second.end()) return std::nullopt;
  return v->second.second;
}

std::optional<std::string> SettingsStore::readText(const std::string& key, const std::string& name) const {
  auto e = read(key, name);
  if (!e || e->kind != Kind::Text) return std::nullopt;
  return e->text;
}

std::optional<std::int32_t> SettingsStore::readNumber(const std::string& key, const std::string& name) const {
  auto e = read(key, name);
  if (!e || e->kind != Kind::Number) return std::nullopt;
  return e->number;
}

bool SettingsStore::valueExists(const std::string& key, const std::string& name) const {
  return read(key, name).has_value();
}

bool SettingsStore::keyExists(const std::string& key) const {
  std::string lk = lowerAscii(normKey(key));
  for (const auto& [k, v] : keys_)
    if (k == lk || k.rfind(lk + "/", 0) == 0) return true;
  return false;
}

void SettingsStore::writeText(const std::string& key, const std::string& name, const std::string& value) {
  Op op{Op::Write, normKey(key), name, Entry{Kind::Text, value, 0}};
  // Applied at once so this store's reads reflect the write before commit.
  apply(keys_, op);
  pending_.push_back(std::move(op));
}

void SettingsStore::writeNumber(const std::string& key, const std::string& name, std::int32_t value) {
  Op op{Op::Write, normKey(key), name, Entry{Kind::Number, {}, value}};
  apply(keys_, op);
  pending_.push_back(std::move(op));
}

void SettingsStore::deleteValue(const std::string& key, const std::string& name) {
  Op op{Op::DeleteValue, normKey(key), name, {}};
  apply(keys_, op);
  pending_.push_back(std::move(op));
}

void SettingsStore::deleteKey(const std::string& key) {
  Op op{Op::DeleteKey, normKey(key), {}, {}};
  apply(keys_, op);
  pending_.push_back(std::move(op));
}

void SettingsStore::commit() {
  if (pending_.empty()) return;
  // Merge over what is in the file now, so another store's changes survive.
  Keys current = load(file_);
  // Replaying in order makes the later of two ops on one value win, while values other stores
  // wrote stay.
  for (const Op& op : pending_) apply(current, op);
  forceDirectories(configFolder(), 0700);
  writeFileAtomic(file_, serialize(current), 0600);
  // If writing throws, keys_ and pending_ are left unchanged.
  keys_ = std::move(current);
  pending_.clear();
}

}  // namespace zel
