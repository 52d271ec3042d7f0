#pragma once
// A hash map from texts to small values with open addressing: power-of-two capacity, the
// full hash kept in each slot, linear probing. The map keeps views of its keys only; the
// caller keeps the texts at fixed addresses for as long as they are in the map.
//
// Lookups that may be followed by an insert compute the hash once:
//   auto h = zel::hashText(key);
//   if (V* v = map.find(key, h)) ...; else map.insertNew(stableKey, h, value);
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zel {

// Hash of a text, eight bytes at a time. Never 0 (0 marks a free slot).
inline std::uint64_t hashText(std::string_view s) {
  constexpr std::uint64_t Multiplier = 0x9E3779B97F4A7C15ull;
  const char* p = s.data();
  std::size_t n = s.size();
  std::uint64_t h = 0x243F6A8885A308D3ull ^ (n * Multiplier);
  while (n >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * Multiplier;
    h ^= h >> 29;
    p += 8;
    n -= 8;
  }
  if (n > 0) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ w) * Multiplier;
  }
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  return h | 1;
}

template <class V>
class FlatTextMap {
 public:
  // The value of the key, or nullptr. `hash` is hashText(key).
  V* find(std::string_view key, std::uint64_t hash) {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.hash == 0) return nullptr;
      if (s.hash == hash && s.size == key.size() && std::memcmp(s.data, key.data(), key.size()) == 0) return &s.value;
    }
  }
  const V* find(std::string_view key, std::uint64_t hash) const {
    return const_cast<FlatTextMap*>(this)->find(key, hash);
  }
  V* find(std::string_view key) { return find(key, hashText(key)); }
  const V* find(std::string_view key) const { return find(key, hashText(key)); }

  // Adds a key that is not in the map; returns its value. The text must stay where it is
  // and be shorter than 4 GiB.
  V& insertNew(std::string_view key, std::uint64_t hash, V value) {
    if ((count_ + 1) * 4 > slots_.size() * 3) grow(slots_.empty() ? 16 : slots_.size() * 2);
    Slot& s = place(hash);
    s.hash = hash;
    s.data = key.data();
    s.size = static_cast<std::uint32_t>(key.size());
    s.value = value;
    ++count_;
    return s.value;
  }

  // Asks the processor to bring the first slot of a key with this hash into the cache.
  void prefetch(std::uint64_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[static_cast<std::size_t>(hash) & (slots_.size() - 1)]);
  }

  // Room for n keys without growing.
  void reserve(std::size_t n) {
    std::size_t cap = 16;
    while (cap * 3 < n * 4) cap *= 2;
    if (cap > slots_.size()) grow(cap);
  }
  std::size_t size() const { return count_; }
  void clear() {
    slots_.clear();
    count_ = 0;
  }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    const char* data = nullptr;
    std::uint32_t size = 0;
    V value{};
  };
  Slot& place(std::uint64_t hash) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>(hash) & mask;
    while (slots_[i].hash != 0) i = (i + 1) & mask;
    return slots_[i];
  }
  void grow(std::size_t cap) {
    std::vector<Slot> old(cap);
    old.swap(slots_);
    for (const Slot& s : old)
      if (s.hash != 0) place(s.hash) = s;
  }
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

// Distinct texts, each with an entry of the caller's kind (a record of whole eight-byte words
// whose member `size` holds the bytes of its text). The entries stand in one block, each
// followed by its text, and slots of eight bytes point into it: a repeated text costs one
// slot read and one read of its entry and text. The load keeps the place table's rows in it,
// the conversion numbers its texts with it.
template <class Entry>
class TextIndex {
  static_assert(std::is_trivially_copyable_v<Entry> && sizeof(Entry) % 8 == 0 && alignof(Entry) <= 8);

 public:
  // The entry of the text, or nullptr; valid until the next insert. `hash` is
  // hashText(text).
  Entry* find(std::string_view text, std::uint64_t hash) {
    if (slots_.empty()) return nullptr;
    const std::uint32_t tag = tagOf(hash);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
      const Slot s = slots_[i];
      if (s.tag == 0) return nullptr;
      if (s.tag == tag) {
        Entry* e = entryAt(s.word);
        if (e->size == text.size() && std::memcmp(e + 1, text.data(), text.size()) == 0) return e;
      }
    }
  }
  Entry* find(std::string_view text) { return find(text, hashText(text)); }
  bool contains(std::string_view text) { return find(text) != nullptr; }
  // Adds a text that is not in the index with the entry given (its size set here); the entry
  // is valid until the next insert.
  Entry& insertNew(std::string_view text, std::uint64_t hash, Entry entry) {
    constexpr std::size_t entryWords = sizeof(Entry) / 8;
    const std::size_t word = words_.size();
    const std::size_t textWords = (text.size() + 7) / 8;
    if (text.size() > 0xFFFFFFFFu || word + entryWords + textWords > 0xFFFFFFFFu)
      throw std::runtime_error("Place texts too long");
    if ((count_ + 1) * 2 > slots_.size()) grow(slots_.empty() ? 1024 : slots_.size() * 2);
    words_.resize(word + entryWords + textWords);
    entry.size = static_cast<std::uint32_t>(text.size());
    Entry* e = new (words_.data() + word) Entry(entry);
    if (!text.empty()) std::memcpy(e + 1, text.data(), text.size());
    place(hash) = Slot{tagOf(hash), static_cast<std::uint32_t>(word)};
    ++count_;
    return *e;
  }
  std::size_t size() const { return count_; }
  void reserve(std::size_t n) {
    std::size_t cap = 1024;
    while (cap < n * 2) cap *= 2;
    if (cap > slots_.size()) grow(cap);
  }
  // Empties the index and gives its memory back.
  void clear() {
    std::vector<Slot>().swap(slots_);
    std::vector<std::uint64_t>().swap(words_);
    count_ = 0;
  }

 private:
  struct Slot {
    std::uint32_t tag;   // high half of the hash, never 0; 0: free
    std::uint32_t word;  // where the entry begins, in words of the block
  };
  static std::uint32_t tagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32) | 1u; }
  Entry* entryAt(std::uint32_t word) { return reinterpret_cast<Entry*>(words_.data() + word); }
  std::uint64_t hashAt(std::uint32_t word) {
    const Entry* e = entryAt(word);
    return hashText(std::string_view(reinterpret_cast<const char*>(e + 1), e->size));
  }
  Slot& place(std::uint64_t hash) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>(hash) & mask;
    while (slots_[i].tag != 0) i = (i + 1) & mask;
    return slots_[i];
  }
  void grow(std::size_t cap) {
    std::vector<Slot> old(cap, Slot{0, 0});
    old.swap(slots_);
    for (const Slot& s : old)
      if (s.tag != 0) place(hashAt(s.word)) = s;
  }
  std::vector<Slot> slots_;
  std::vector<std::uint64_t> words_;  // entries, each followed by its text
  std::size_t count_ = 0;
};

// An entry that numbers the texts 0, 1, ... in the order they were added.
struct NumberedText {
  std::uint32_t number = 0;
  std::uint32_t size = 0;
};
// The number of the text; `added` tells whether it was new.
inline std::uint32_t numberOf(TextIndex<NumberedText>& index, std::string_view text, bool& added) {
  const std::uint64_t hash = hashText(text);
  if (const NumberedText* e = index.find(text, hash)) {
    added = false;
    return e->number;
  }
  added = true;
  const auto number = static_cast<std::uint32_t>(index.size());
  index.insertNew(text, hash, NumberedText{number, 0});
  return number;
}

}  // namespace zel
