// Log capture for tests.
#include "tests/support/log_capture.h"

#include "framework/QRLOG.h"
#include "tests/support/scratch_dir.h"

namespace test {

std::string WriteLogAndReadAddition(bool detailed) {
  const std::string path = TestHomeDirectory() + "QrLog.txt";
  const std::size_t before = ReadFileBytes(path).size();
  QrLog::Instance().WriteLogFile(nullptr, detailed);
  const std::string after = ReadFileBytes(path);
  return after.size() >= before ? after.substr(before) : after;
}

std::string TakeLoggedLines(bool detailed) {
  std::string written = WriteLogAndReadAddition(detailed);
  // The run's first write opens with the header, whose every line starts with a tab.
  if (written.rfind("\tNimbrel version ", 0) == 0 ||
      written.rfind("\tCould not retrieve file version info", 0) == 0) {
    std::size_t at = 0;
    while (at < written.size() && written[at] == '\t') {
      const std::size_t end = written.find('\n', at);
      at = end == std::string::npos ? written.size() : end + 1;
    }
    written.erase(0, at);
  }
  // Each write closes with the memory, object-count and times sections; the entries come before.
  for (const char* section : {"\tMemory load ", "# obj\tClass name\r\n"}) {
    const std::size_t at = written.find(section);
    if (at != std::string::npos) written.erase(at);
  }
  std::string lines;
  for (char c : written)
    if (c != '\r') lines += c;
  return lines;
}

}  // namespace test
