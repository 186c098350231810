// A program that writes its log or runs itself out of memory, for the tests that need a whole
// process of their own: "memory_child HOME log", "memory_child HOME exhaust", or
// "memory_child HOME packet" (the outgoing reply packet made with no memory left and nothing
// to reclaim). Boxes are
// printed, one line each, instead of shown.
#include <cstdio>
#include <new>
#include <string>

#include "framework/QRLOG.h"
#include "framework/QRMEMORY.h"
#include "framework/SOUP.h"
#include "platform/msgbox.h"
#include "platform/os/env.h"

namespace {

constexpr int kMaxBlocks = 16384;
constexpr std::size_t kBlockSize = 1 << 20;
char* blocks[kMaxBlocks];

void Print(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

int PrintBox(void*, const std::string& text, unsigned, unsigned help_id) {
  char line[160];
  std::snprintf(line, sizeof line, "box %u: ", help_id);
  Print(line);
  for (char c : text) std::fputc(c == '\n' ? ' ' : c, stdout);
  Print("\n");
  return win::kAnswerOk;
}

// Takes memory in blocks until a request fails; the number of blocks held.
int FillMemory() {
  int count = 0;
  try {
    while (count < kMaxBlocks) blocks[count++] = new char[kBlockSize];
  } catch (const std::bad_alloc&) {
    --count;
    char line[80];
    std::snprintf(line, sizeof line, "allocation failed after %d blocks\n", count);
    Print(line);
  }
  return count;
}

int Exhaust() {
  QrTakeMemoryReserve();
  for (int i = 0; i < 2000; ++i)
    AddMessage("entry " + std::to_string(i) + " of the run, gathered before memory ran out");
  const int count = FillMemory();
  if (count == kMaxBlocks) {
    Print("memory never ran out\n");
    return 3;
  }
  Print(::operator new(kBlockSize, std::nothrow) == nullptr ? "nothrow returned null\n"
                                                            : "nothrow got memory\n");
  for (int i = 0; i < count; ++i) delete[] blocks[i];
  Print("done\n");
  return 0;
}

// Takes the small pieces that the blocks left over too, each holding the previous one.
void* FillSmallPieces() {
  void* chain = nullptr;
  for (std::size_t size :
       {std::size_t{65536}, std::size_t{4096}, std::size_t{256}, std::size_t{32}}) {
    try {
      for (;;) {
        void** piece = static_cast<void**>(::operator new(size));
        *piece = chain;
        chain = piece;
      }
    } catch (const std::bad_alloc&) {
    }
  }
  return chain;
}

// Memory exhausted past the reserve: the reserve and the log are spent already, so no
// handler is installed and a request that finds no memory fails at once.
int PacketWithoutMemory() {
  const int count = FillMemory();
  void* pieces = FillSmallPieces();
  CreateOutgoingPacket();
  Print(theOutgoingPacket == nullptr ? "no packet\n" : "packet made\n");
  while (pieces != nullptr) {
    void* previous = *static_cast<void**>(pieces);
    ::operator delete(pieces);
    pieces = previous;
  }
  for (int i = 0; i < count; ++i) delete[] blocks[i];
  DestroyOutgoingPacket();
  Print("done\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  os::UnsetEnv("HOMEDRIVE");
  os::SetEnv("HOMEPATH", argv[1]);
  win::SetMessageBoxRoutine(PrintBox, nullptr);
  Print("started\n");
  const std::string mode = argv[2];
  if (mode == "exhaust") return Exhaust();
  if (mode == "packet") return PacketWithoutMemory();
  if (mode != "log") return 2;
  AddMessage("the log of a run of its own");
  QrLog::Instance().WriteLogFile();
  return 0;
}
