// The baseline the program is timed against under Wine: the C library reading the file named on
// the command line line by line into a fixed buffer, started as the program is started (a
// window program, so that no console is made for it). Exits with 0 once it has read the file.
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) return 1;
  char line[132];
  unsigned long lines = 0;
  while (std::fgets(line, sizeof line, file) != nullptr) ++lines;
  std::fclose(file);
  return lines > 0 ? 0 : 1;
}
