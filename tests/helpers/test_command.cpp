// A command for tests of the command runner: records how it was started, packs, or lingers.
//   test_command record OUT ARGS...   writes the current directory and each of ARGS, one a line
//   test_command pack OUT STATUS PACKET FILES...   records as above (PACKET and FILES), writes
//                                          PACKET as a ZIP of one empty member "packed", and
//                                          ends with exit status STATUS
//   test_command linger MARKER STOP DONE [ARGS...]   writes MARKER, waits (at most a minute)
//                                          until STOP exists, then writes DONE
//   test_command spawn COMMAND   starts COMMAND (one word) as the program starts its commands
//                                and waits for its end: a program to kill while it waits
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/os/dirs.h"
#include "platform/os/process.h"

namespace {

bool WriteText(const char* path, const std::string& text) {
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) return false;
  std::fwrite(text.data(), 1, text.size(), out);
  return std::fclose(out) == 0;
}

bool Exists(const char* path) {
  std::FILE* in = std::fopen(path, "rb");
  if (in == nullptr) return false;
  std::fclose(in);
  return true;
}

// The current directory and the arguments from `first` on, one a line.
std::string Recording(int argc, char** argv, int first) {
  std::string dir;
  os::GetCurrentDir(dir);
  std::string text = "cwd=" + dir + "\n";
  for (int i = first; i < argc; ++i) text += std::string(argv[i]) + "\n";
  return text;
}

int Record(int argc, char** argv) { return WriteText(argv[2], Recording(argc, argv, 3)) ? 0 : 1; }

// Appends `value` in `bytes` little-endian bytes; past its width the bytes are zero.
void Little(std::string& out, unsigned value, int bytes) {
  for (int i = 0; i < bytes; ++i, value >>= 8) out += static_cast<char>(value & 0xFF);
}

// A whole ZIP archive holding one empty member, stored: local header, central directory, end.
std::string OneMemberZip() {
  const std::string name = "packed";
  std::string zip = "PK\x03\x04";
  Little(zip, 10, 2);                 // version needed
  Little(zip, 0, 2 + 2 + 4 + 4 * 3);  // flags, method, time and date, CRC and sizes
  Little(zip, static_cast<unsigned>(name.size()), 2);
  Little(zip, 0, 2);
  zip += name;
  const std::size_t directory = zip.size();
  zip += "PK\x01\x02";
  Little(zip, 10, 2);
  Little(zip, 10, 2);
  Little(zip, 0, 2 + 2 + 4 + 4 * 3);
  Little(zip, static_cast<unsigned>(name.size()), 2);
  Little(zip, 0, 2 + 2 + 2 + 2 + 4 + 4);  // extra, comment, disk, attributes, offset 0
  zip += name;
  const std::size_t directory_size = zip.size() - directory;
  zip += "PK\x05\x06";
  Little(zip, 0, 4);
  Little(zip, 1, 2);
  Little(zip, 1, 2);
  Little(zip, static_cast<unsigned>(directory_size), 4);
  Little(zip, static_cast<unsigned>(directory), 4);
  Little(zip, 0, 2);
  return zip;
}

int Pack(int argc, char** argv) {
  if (!WriteText(argv[2], Recording(argc, argv, 4)) || !WriteText(argv[4], OneMemberZip()))
    return 1;
  return std::atoi(argv[3]);
}

int Linger(char** argv) {
  if (!WriteText(argv[2], "started\n")) return 1;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!Exists(argv[3]) && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return WriteText(argv[4], "done\n") ? 0 : 1;
}

int Spawn(char** argv) {
  os::ProcessHandles handles;
  if (!os::StartProcess(argv[2], true, handles)) return 1;
  return os::WaitForProcess(handles) == os::kWaitEnded ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "record") == 0) return Record(argc, argv);
  if (argc >= 5 && std::strcmp(argv[1], "pack") == 0) return Pack(argc, argv);
  if (argc >= 5 && std::strcmp(argv[1], "linger") == 0) return Linger(argv);
  if (argc == 3 && std::strcmp(argv[1], "spawn") == 0) return Spawn(argv);
  std::fprintf(stderr,
               "usage: test_command record OUT ARGS... | pack OUT STATUS PACKET FILES... | "
               "linger MARKER STOP DONE | spawn COMMAND\n");
  return 2;
}
