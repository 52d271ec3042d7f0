#include "app/core/data/PlacePersonList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <optional>
#include <string>

#include "platform/FlatHash.h"

namespace {

void foldCase(std::string_view s, std::string& r) {
  r.assign(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
}

// Storage for many texts in large blocks: a stored text never moves.
class TextArena {
 public:
  std::string_view store(std::string_view s) {
    if (s.size() > free_) {
      const std::size_t size = std::max(Block, s.size());
      blocks_.push_back(std::make_unique<char[]>(size));
      next_ = blocks_.back().get();
      free_ = size;
    }
    if (!s.empty()) std::memcpy(next_, s.data(), s.size());
    std::string_view r(next_, s.size());
    next_ += s.size();
    free_ -= s.size();
    return r;
  }
  void clear() {
    blocks_.clear();
    next_ = nullptr;
    free_ = 0;
  }

 private:
  static constexpr std::size_t Block = std::size_t{1} << 16;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  std::size_t free_ = 0;
};

// Texts stored once each, numbered in the order they were first added. Stored texts never
// move, so the index keys on views of them.
struct TextPool {
  TextArena arena;
  std::vector<std::string_view> texts;
  zel::FlatTextMap<std::uint32_t> ids;

  // Id of the text, and whether it was added now.
  std::pair<std::uint32_t, bool> intern(std::string_view s) {
    const std::uint64_t h = zel::hashText(s);
    if (const std::uint32_t* id = ids.find(s, h)) return {*id, false};
    auto id = static_cast<std::uint32_t>(texts.size());
    texts.push_back(arena.store(s));
    ids.insertNew(texts.back(), h, id);
    return {id, true};
  }
  std::optional<std::uint32_t> find(std::string_view s) const {
    if (const std::uint32_t* id = ids.find(s)) return *id;
    return std::nullopt;
  }
  void clear() {
    ids.clear();
    texts.clear();
    arena.clear();
  }
};

// Exact texts, each mapped to its letter-case-folded form, and the rank of every folded
// form in sorted order (computed when the list is next read).
struct FoldedPool {
  TextPool exact;
  TextPool folded;
  std::vector<std::uint32_t> foldOf;  // exact id -> folded id
  std::vector<std::uint32_t> rank;    // folded id -> position in sorted order
  std::string scratch;

  std::uint32_t intern(std::string_view s) {
    auto [id, added] = exact.intern(s);
    if (added) {
      foldCase(s, scratch);
      foldOf.push_back(folded.intern(scratch).first);
    }
    return id;
  }
  void computeRanks() {
    std::vector<std::uint32_t> order(folded.texts.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return folded.texts[a] < folded.texts[b]; });
    rank.assign(order.size(), 0);
    for (std::uint32_t i = 0; i < order.size(); ++i) rank[order[i]] = i;
  }
  std::uint32_t rankOf(std::uint32_t exactId) const { return rank[foldOf[exactId]]; }
  void clear() {
    exact.clear();
    folded.clear();
    foldOf.clear();
    rank.clear();
  }
};

// Allocator for the large arrays of the list: blocks of 1 MiB and more are mapped with
// large pages where the system offers them, which saves most page faults when a big file
// fills the list.
template <class t>
struct LargeBlockAllocator {
  using value_type = t;
  LargeBlockAllocator() = default;
  template <class U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) {}
  static constexpr std::size_t Large = std::size_t{1} << 20;
  t* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(t);
    if (bytes < Large) return std::allocator<t>().allocate(n);
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    ::madvise(p, bytes, MADV_HUGEPAGE);
    return static_cast<t*>(p);
  }
  void deallocate(t* p, std::size_t n) {
    const std::size_t bytes = n * sizeof(t);
    if (bytes < Large)
      std::allocator<t>().deallocate(p, n);
    else
      ::munmap(p, bytes);
  }
  template <class U>
  bool operator==(const LargeBlockAllocator<U>&) const {
    return true;
  }
};
template <class t>
using LargeVector = std::vector<t, LargeBlockAllocator<t>>;

struct Pair {
  std::uint32_t place;
  std::uint32_t person;
};

// Set of 64-bit keys with open addressing (the pairs are many; nodes would cost memory).
class KeySet {
 public:
  // Returns false when the key is present already.
  bool insert(std::uint64_t key) {
    if ((count_ + 1) * 4 > slots_.size() * 3) grow();
    ++key;  // 0 marks a free slot
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = mix(key) & mask;; i = (i + 1) & mask) {
      if (slots_[i] == key) return false;
      if (slots_[i] == 0) {
        slots_[i] = key;
        ++count_;
        return true;
      }
    }
  }
  // Asks the processor to bring the key's first slot into the cache.
  void prefetch(std::uint64_t key) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[mix(key + 1) & (slots_.size() - 1)], 1);
  }
  void clear() {
    slots_.clear();
    count_ = 0;
  }

 private:
  static std::size_t mix(std::uint64_t k) {
    k ^= k >> 33;
    k *= 0xFF51AFD7ED558CCDull;
    k ^= k >> 33;
    return static_cast<std::size_t>(k);
  }
  void grow() {
    LargeVector<std::uint64_t> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, 0);
    std::size_t mask = slots_.size() - 1;
    for (std::uint64_t k : old) {
      if (k == 0) continue;
      std::size_t i = mix(k) & mask;
      while (slots_[i] != 0) i = (i + 1) & mask;
      slots_[i] = k;
    }
  }
  LargeVector<std::uint64_t> slots_;
  std::size_t count_ = 0;
};

}  // namespace

struct PlacePersonList::Data {
  FoldedPool places;
  FoldedPool persons;
  LargeVector<Pair> pairs;
  KeySet seen;  // folded place id << 32 | folded person id
  // Pairs given to addPairLater whose slots are being fetched; checked in order.
  static constexpr std::size_t PendingCapacity = 16;
  Pair pending[PendingCapacity];
  std::size_t pendingCount = 0;
  bool sorted = true;
  // The name most recently added: consecutive pairs mostly share it.
  std::string lastPerson;
  std::uint32_t lastPersonId = 0;
  bool haveLastPerson = false;

  std::uint64_t keyOf(std::uint32_t place, std::uint32_t person) const {
    return (std::uint64_t{places.foldOf[place]} << 32) | persons.foldOf[person];
  }
  bool add(std::uint32_t place, std::uint32_t person) {
    if (!seen.insert(keyOf(place, person))) return false;
    pairs.push_back({place, person});
    sorted = false;
    return true;
  }
  void flush() {
    for (std::size_t i = 0; i < pendingCount; ++i) add(pending[i].place, pending[i].person);
    pendingCount = 0;
  }
  void sort() {
    flush();
    if (sorted) return;
    places.computeRanks();
    persons.computeRanks();
    std::sort(pairs.begin(), pairs.end(), [&](const Pair& a, const Pair& b) {
      auto pa = places.rankOf(a.place), pb = places.rankOf(b.place);
      if (pa != pb) return pa < pb;
      return persons.rankOf(a.person) < persons.rankOf(b.person);
    });
    sorted = true;
  }
};

PlacePersonList::PlacePersonList() : d_(std::make_unique<Data>()) {}
PlacePersonList::~PlacePersonList() = default;

bool PlacePersonList::add(std::string_view place, std::string_view person) { return add(placeNumber(place), person); }

std::uint32_t PlacePersonList::placeNumber(std::string_view place) { return d_->places.intern(place); }

bool PlacePersonList::add(std::uint32_t placeId, std::string_view person) {
  Data& d = *d_;
  std::uint32_t personId;
  if (d.haveLastPerson && d.lastPerson == person) {
    personId = d.lastPersonId;
  } else {
    personId = d.persons.intern(person);
    d.lastPerson.assign(person);
    d.lastPersonId = personId;
    d.haveLastPerson = true;
  }
  return addPair(placeId, personId);
}

std::uint32_t PlacePersonList::personNumber(std::string_view person) { return d_->persons.intern(person); }

void PlacePersonList::prefetchPerson(std::string_view person) const {
  d_->persons.exact.ids.prefetch(zel::hashText(person));
}

bool PlacePersonList::addPair(std::uint32_t placeId, std::uint32_t personId) {
  d_->flush();
  return d_->add(placeId, personId);
}

void PlacePersonList::addPairLater(std::uint32_t placeId, std::uint32_t personId) {
  Data& d = *d_;
  if (d.pendingCount == Data::PendingCapacity) d.flush();
  d.seen.prefetch(d.keyOf(placeId, personId));
  d.pending[d.pendingCount++] = {placeId, personId};
}

void PlacePersonList::clear() {
  Data& d = *d_;
  d.places.clear();
  d.persons.clear();
  d.pairs.clear();
  d.seen.clear();
  d.pendingCount = 0;
  d.sorted = true;
  d.haveLastPerson = false;
}

std::size_t PlacePersonList::count() const {
  d_->flush();
  return d_->pairs.size();
}

std::vector<PlacePersonList::Item> PlacePersonList::items() const {
  d_->sort();
  std::vector<Item> r;
  r.reserve(d_->pairs.size());
  for (const Pair& p : d_->pairs) r.push_back({d_->places.exact.texts[p.place], d_->persons.exact.texts[p.person]});
  return r;
}

std::vector<std::string_view> PlacePersonList::personsOf(std::string_view place) const {
  Data& d = *d_;
  std::vector<std::string_view> r;
  auto placeId = d.places.exact.find(place);
  if (!placeId) return r;
  d.sort();
  std::uint32_t rank = d.places.rankOf(*placeId);
  auto first = std::lower_bound(d.pairs.begin(), d.pairs.end(), rank,
                                [&](const Pair& p, std::uint32_t v) { return d.places.rankOf(p.place) < v; });
  for (auto it = first; it != d.pairs.end() && d.places.rankOf(it->place) == rank; ++it)
    if (it->place == *placeId) r.push_back(d.persons.exact.texts[it->person]);
  return r;
}
