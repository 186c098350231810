// A hash index of positions in an owner's array, keyed by text that the owner keeps, so that
// finding a subject costs O(1) however many the array holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

class QrSubjectIndex {
 public:
  static constexpr std::uint32_t kNotFound = 0xFFFFFFFFu;

  // The position whose key `matches(position)` says is the one wanted, among those stored
  // under `hash`; kNotFound when there is none.
  template <typename Matches>
  std::uint32_t Find(std::uint32_t hash, Matches matches) const {
    if (slots_.empty()) return kNotFound;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.position_plus_one == 0) return kNotFound;
      if (slot.hash == hash && matches(slot.position_plus_one - 1))
        return slot.position_plus_one - 1;
    }
  }

  // Stores `position` under `hash`; the caller has checked that its key is not yet stored.
  void Insert(std::uint32_t hash, std::uint32_t position);

  void Clear() {
    slots_.clear();
    used_ = 0;
  }

 private:
  struct Slot {
    std::uint32_t hash;
    std::uint32_t position_plus_one;  // 0 marks an empty slot
  };

  void Grow();
  void Place(const Slot& slot);

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

// A hash of the text as it is, and one under which texts that are the same with A to Z taken
// as a to z hash alike. Both read eight bytes at a time: hashing runs once for every article
// of a summary.
std::uint32_t QrHashExact(std::string_view text);
std::uint32_t QrHashFolded(std::string_view text);
// Whether two texts are the same with A to Z taken as a to z.
bool QrFoldedEqual(std::string_view a, std::string_view b);
