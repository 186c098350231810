// The hash index of subjects: open addressing, kept at most half full.
#include "app/SUBJIDX.h"

void QrSubjectIndex::Insert(std::uint32_t hash, std::uint32_t position) {
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  Place(Slot{hash, position + 1});
  ++used_;
}

void QrSubjectIndex::Grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{0, 0});
  for (const Slot& slot : old)
    if (slot.position_plus_one != 0) Place(slot);
}

void QrSubjectIndex::Place(const Slot& slot) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = slot.hash & mask;
  while (slots_[at].position_plus_one != 0) at = (at + 1) & mask;
  slots_[at] = slot;
}
