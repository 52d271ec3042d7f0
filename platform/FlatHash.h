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
#include <string_view>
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

}  // namespace zel
