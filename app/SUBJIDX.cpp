// The hashes of subjects and their folded comparison.
#include "app/SUBJIDX.h"

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

// Eight bytes with every one from A to Z turned into a to z, all others unchanged.
std::uint64_t FoldWord(std::uint64_t word) {
  const std::uint64_t low_seven = word & ~kHighBits;
  const std::uint64_t at_least_a = low_seven + (0x80 - 'A') * kOnes;
  const std::uint64_t beyond_z = low_seven + (0x80 - 'Z' - 1) * kOnes;
  const std::uint64_t capitals = (at_least_a ^ beyond_z) & ~word & kHighBits;
  return word | (capitals >> 2);
}

// Eight bytes with bit 5 set in every one: A to Z become a to z, and a few other pairs
// ("@" and "`", "[" and "{", ...) become one as well. Texts that are the same with A to Z taken
// as a to z hash alike either way; the few extra pairs only cost a comparison now and then,
// and this takes one instruction where FoldWord takes eight.
std::uint64_t FoldWordForHash(std::uint64_t word) { return word | (kOnes << 5); }

std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
  hash ^= word;
  hash *= kMultiplier;
  return hash ^ (hash >> 29);
}

// The bytes from `at` to the end of `text`, fewer than eight, in the low end of a word with
// zeros above, as copying them into a zeroed word would give. When the text is at least eight
// long its last eight bytes are loaded and the ones already taken shifted out (the targets are
// little-endian): one load instead of a call to copy a variable count.
std::uint64_t TailWord(std::string_view text, std::size_t at) {
  const std::size_t count = text.size() - at;
  std::uint64_t word = 0;
  if (text.size() >= 8) {
    std::memcpy(&word, text.data() + text.size() - 8, 8);
    return word >> (8 * (8 - count));
  }
  std::memcpy(&word, text.data() + at, count);
  return word;
}

// Two words at a time in two independent chains, which the processor runs side by side.
template <bool kFold>
std::uint32_t HashWords(std::string_view text) {
  constexpr std::uint64_t kSecondSeed = 0xC2B2AE3D27D4EB4Full;
  std::uint64_t first = text.size() * kMultiplier, second = kSecondSeed;
  std::size_t at = 0;
  for (; at + 16 <= text.size(); at += 16) {
    std::uint64_t words[2];
    std::memcpy(words, text.data() + at, 16);
    first = Mix(first, kFold ? FoldWordForHash(words[0]) : words[0]);
    second = Mix(second, kFold ? FoldWordForHash(words[1]) : words[1]);
  }
  if (at + 8 <= text.size()) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    first = Mix(first, kFold ? FoldWordForHash(word) : word);
    at += 8;
  }
  if (at < text.size()) {
    const std::uint64_t word = TailWord(text, at);
    second = Mix(second, kFold ? FoldWordForHash(word) : word);
  }
  const std::uint64_t hash = Mix(first, second) * kMultiplier;
  return static_cast<std::uint32_t>(hash >> 32);
}

}  // namespace

std::uint32_t QrHashExact(std::string_view text) { return HashWords<false>(text); }
std::uint32_t QrHashFolded(std::string_view text) { return HashWords<true>(text); }

bool QrFoldedEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  std::size_t at = 0;
  for (; at + 8 <= a.size(); at += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a.data() + at, 8);
    std::memcpy(&y, b.data() + at, 8);
    if (x != y && FoldWord(x) != FoldWord(y)) return false;
  }
  if (at == a.size()) return true;
  const std::uint64_t x = TailWord(a, at), y = TailWord(b, at);
  return x == y || FoldWord(x) == FoldWord(y);
}
