// A command for tests of the command runner: records how it was started, or lingers until told.
//   test_command record OUT ARGS...   writes the current directory and each of ARGS, one a line
//   test_command linger MARKER STOP DONE   writes MARKER, waits (at most a minute) until STOP
//                                          exists, then writes DONE
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/os/dirs.h"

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

int Record(int argc, char** argv) {
  std::string dir;
  os::GetCurrentDir(dir);
  std::string text = "cwd=" + dir + "\n";
  for (int i = 3; i < argc; ++i) text += std::string(argv[i]) + "\n";
  return WriteText(argv[2], text) ? 0 : 1;
}

int Linger(char** argv) {
  if (!WriteText(argv[2], "started\n")) return 1;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!Exists(argv[3]) && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return WriteText(argv[4], "done\n") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "record") == 0) return Record(argc, argv);
  if (argc == 5 && std::strcmp(argv[1], "linger") == 0) return Linger(argv);
  std::fprintf(stderr, "usage: test_command record OUT ARGS... | linger MARKER STOP DONE\n");
  return 2;
}
