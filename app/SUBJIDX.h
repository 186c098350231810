// Hash indexes keyed by text that their owners keep, so that finding a subject costs O(1)
// however many there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// A subject whose bytes its owner keeps (a thread list, a thread database): read as a
// string_view, and turned into a std::string wherever one is wanted.
struct QrSubjectText : std::string_view {
  QrSubjectText() = default;
  explicit QrSubjectText(std::string_view text) : std::string_view(text) {}
  operator std::string() const { return std::string(data(), size()); }
};

// Open addressing, kept at most two thirds full: each slot holds a text's hash and a value that
// finds the text; a value equal to Value() marks an empty slot, so it is never stored.
template <typename Value>
class QrHashTable {
 public:
  // The value whose text `matches(value)` says is the one wanted, among those stored under
  // `hash`; Value() when there is none.
  template <typename Matches>
  Value Find(std::uint32_t hash, Matches matches) const {
    if (slots_.empty()) return Value();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.value == Value()) return Value();
      if (slot.hash == hash && matches(slot.value)) return slot.value;
    }
  }

  // Asks for the slot where a search for `hash` starts to be brought into the cache.
  void PrefetchSlot(std::uint32_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
  }
  // The value in that slot when its hash is `hash`, else Value(): a likely match, found
  // without a search, whose text can be asked for ahead.
  Value PeekSlot(std::uint32_t hash) const {
    if (slots_.empty()) return Value();
    const Slot& slot = slots_[hash & (slots_.size() - 1)];
    return slot.hash == hash ? slot.value : Value();
  }

  // Stores `value` under `hash`; the caller has checked that its text is not yet stored.
  void Insert(std::uint32_t hash, Value value) {
    if ((used_ + 1) * 3 > slots_.size() * 2) Grow();
    Place(Slot{hash, value});
    ++used_;
  }

  void Clear() {
    slots_.clear();
    used_ = 0;
  }

  // Grows at once to the size that `count` values will need.
  void Reserve(std::size_t count) {
    std::size_t size = slots_.empty() ? 16 : slots_.size();
    while (count * 3 > size * 2) size *= 2;
    if (size != slots_.size()) Resize(size);
  }

  std::size_t size() const { return used_; }
  // Calls `visit(value)` for every value stored, in no particular order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const Slot& slot : slots_)
      if (slot.value != Value()) visit(slot.value);
  }

 private:
  struct Slot {
    std::uint32_t hash;
    Value value;
  };

  void Grow() { Resize(slots_.empty() ? 16 : slots_.size() * 2); }

  void Resize(std::size_t size) {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(size, Slot{0, Value()});
    for (const Slot& slot : old)
      if (slot.value != Value()) Place(slot);
  }

  void Place(const Slot& slot) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = slot.hash & mask;
    while (slots_[at].value != Value()) at = (at + 1) & mask;
    slots_[at] = slot;
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

// Positions in an owner's array.
class QrSubjectIndex {
 public:
  static constexpr std::uint32_t kNotFound = 0xFFFFFFFFu;

  // The position whose key `matches(position)` says is the one wanted, among those stored
  // under `hash`; kNotFound when there is none.
  template <typename Matches>
  std::uint32_t Find(std::uint32_t hash, Matches matches) const {
    const std::uint32_t found = table_.Find(
        hash, [&](std::uint32_t position_plus_one) { return matches(position_plus_one - 1); });
    return found - 1;  // 0, the empty slot's value, becomes kNotFound
  }

  // Stores `position` under `hash`; the caller has checked that its key is not yet stored.
  void Insert(std::uint32_t hash, std::uint32_t position) { table_.Insert(hash, position + 1); }

  void Clear() { table_.Clear(); }
  void Reserve(std::size_t count) { table_.Reserve(count); }

 private:
  QrHashTable<std::uint32_t> table_;
};

// A hash of the text as it is, and one under which texts that are the same with A to Z taken
// as a to z hash alike. Both read eight bytes at a time: hashing runs once for every article
// of a summary.
std::uint32_t QrHashExact(std::string_view text);
std::uint32_t QrHashFolded(std::string_view text);
// Whether two texts are the same with A to Z taken as a to z.
bool QrFoldedEqual(std::string_view a, std::string_view b);
