// Finding the next newsgroup of the round: the lines after the current one, then from the top.
#include "app/NEXTGRP.h"

int QrNextUnviewedLine(const std::vector<bool>& viewed, int current) {
  const int count = static_cast<int>(viewed.size());
  if (current < -1 || current >= count) current = -1;
  for (int step = 1; step <= count; ++step) {
    const int line = (current + step) % count;
    if (!viewed[static_cast<std::size_t>(line)]) return line;
  }
  return -1;
}
