// The string table compiled into the program, from the same list the Win32 resources use.
#include <algorithm>
#include <iterator>

#include "platform/strings.h"

namespace win {
namespace {

struct StringEntry {
  unsigned id;
  const char* text;
};

constexpr StringEntry kStrings[] = {
#define QR_MESSAGE(id, name, text) {id, text},
#include "resources/MESSAGES.def"
#undef QR_MESSAGE
};

}  // namespace

std::string LoadStringResource(unsigned id) {
  const auto found = std::find_if(std::begin(kStrings), std::end(kStrings),
                                  [id](const StringEntry& entry) { return entry.id == id; });
  if (found == std::end(kStrings)) return std::string();
  std::string text = found->text;
  if (text.size() > 255) text.resize(255);
  return text;
}

}  // namespace win
