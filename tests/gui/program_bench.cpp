// Times Nimbrel.exe as a user meets it under Wine, from outside: started with a summary or a
// packet on its command line until its newsgroup list shows every newsgroup and its window
// thread answers, against a bare line read of the same file started the same way, and the
// unpack command alone and in a console of its own, as the program starts it. Runs in Wine's
// virtual desktop (scripts/bench starts it there), and writes its figures as name=value lines
// to a file, since a program on that desktop has no console to print to.
//
// program_bench OUT NIMBREL_EXE BARE_READ_EXE ARCHIVER_EXE WORK_DIR
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/SUMMVW.h"
#include "platform/os/dirs.h"
#include "platform/os/settings.h"
#include "tests/bench/summary_gen.h"
#include "tests/bench/timing.h"

namespace {

using bench::Median;
using bench::MillisecondsSince;

constexpr int kRounds = 7;
constexpr std::size_t kArticles = 1000000;
// Long enough for a loaded machine; a program that takes longer has failed.
constexpr double kLongestMs = 120000;
// How often to look at the program's caption.
constexpr DWORD kLookAgainMs = 2;

using Clock = std::chrono::steady_clock;

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

bool Start(const std::string& command_line, const std::string& dir, DWORD flags,
           PROCESS_INFORMATION& info) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  std::vector<char> line(command_line.begin(), command_line.end());
  line.push_back('\0');
  if (::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, flags, nullptr,
                       dir.empty() ? nullptr : dir.c_str(), &startup, &info))
    return true;
  std::fprintf(stderr, "cannot start %s: %lu\n", command_line.c_str(), ::GetLastError());
  return false;
}

void Release(PROCESS_INFORMATION& info) {
  ::CloseHandle(info.hThread);
  ::CloseHandle(info.hProcess);
}

// Milliseconds from the start of `command_line` until it ended, or a negative number when it
// could not be started or failed.
double TimeUntilEnded(const std::string& command_line, const std::string& dir, DWORD flags) {
  const auto start = Clock::now();
  PROCESS_INFORMATION info = {};
  if (!Start(command_line, dir, flags, info)) return -1;
  ::WaitForSingleObject(info.hProcess, INFINITE);
  const double ms = MillisecondsSince(start);
  DWORD status = 1;
  ::GetExitCodeProcess(info.hProcess, &status);
  Release(info);
  if (status != 0) std::fprintf(stderr, "%s ended with %lu\n", command_line.c_str(), status);
  return status == 0 ? ms : -1;
}

struct ListSearch {
  DWORD pid;
  HWND list;
};

BOOL CALLBACK FindListAmongChildren(HWND child, LPARAM param) {
  char name[16] = "";
  ::GetClassNameA(child, name, sizeof name);
  if (::GetDlgCtrlID(child) != kIdGroupList || lstrcmpiA(name, "ListBox") != 0) return TRUE;
  reinterpret_cast<ListSearch*>(param)->list = child;
  return FALSE;
}

BOOL CALLBACK FindListInWindow(HWND top, LPARAM param) {
  auto& search = *reinterpret_cast<ListSearch*>(param);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(top, &owner);
  if (owner == search.pid) ::EnumChildWindows(top, FindListAmongChildren, param);
  return search.list == nullptr;
}

// The newsgroup list of a summary window of process `pid`, or null while there is none.
HWND FindGroupList(DWORD pid) {
  ListSearch search = {pid, nullptr};
  ::EnumWindows(FindListInWindow, reinterpret_cast<LPARAM>(&search));
  return search.list;
}

// Whether the list shows `lines` lines: asked of the program's window thread, which answers
// only from its message loop, so a yes also says the program has come back to it.
bool ShowsLines(HWND list, std::size_t lines) {
  DWORD_PTR count = 0;
  if (!::SendMessageTimeoutA(list, LB_GETCOUNT, 0, 0, SMTO_NORMAL, static_cast<UINT>(kLongestMs),
                             &count))
    return false;
  return count == lines && ::IsWindowVisible(list);
}

// The program's main window, once it has one; its class is the window layer's
// (platform/ui/mdiframe.cpp).
HWND FindMainWindow(DWORD pid) {
  for (HWND window = ::FindWindowExA(nullptr, nullptr, "NimbrelMainFrame", nullptr);
       window != nullptr; window = ::FindWindowExA(nullptr, window, "NimbrelMainFrame", nullptr)) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == pid) return window;
  }
  return nullptr;
}

// Whether the main window's caption names the summary: it does once the summary's window is
// filled and made the active one ("Nimbrel - Newsgroups in NAME", perhaps with more after it).
bool CaptionNames(HWND main, const std::string& path) {
  const std::string expected =
      "Nimbrel - Newsgroups in " + path.substr(path.find_last_of('\\') + 1);
  char caption[512] = "";
  ::GetWindowTextA(main, caption, sizeof caption);
  return std::string(caption).rfind(expected, 0) == 0;
}

// Milliseconds from the start of Nimbrel.exe with `argument` until its list shows `lines`
// lines, or a negative number; then the program is ended, so that its exit is not timed.
// Every look at another program's windows is a call to Wine's server, which the program waits
// for too (a search of its windows takes milliseconds on a busy machine): until the caption
// says the summary is shown, the only look is at the caption, a call at a time.
double TimeUntilListed(const std::string& nimbrel, const std::string& argument, std::size_t lines) {
  const auto start = Clock::now();
  PROCESS_INFORMATION info = {};
  if (!Start(Quoted(nimbrel) + " " + Quoted(argument), "", 0, info)) return -1;
  double ms = -1;
  HWND main = nullptr;
  while (MillisecondsSince(start) < kLongestMs) {
    if (::WaitForSingleObject(info.hProcess, kLookAgainMs) == WAIT_OBJECT_0) break;
    if (main == nullptr) main = FindMainWindow(info.dwProcessId);
    if (main == nullptr || !CaptionNames(main, argument)) continue;
    const HWND list = FindGroupList(info.dwProcessId);
    if (list != nullptr && ShowsLines(list, lines)) {
      ms = MillisecondsSince(start);
      break;
    }
  }
  if (ms < 0) std::fprintf(stderr, "Nimbrel.exe never listed %s\n", argument.c_str());
  ::TerminateProcess(info.hProcess, 0);
  ::WaitForSingleObject(info.hProcess, INFINITE);
  Release(info);
  return ms;
}

struct Setup {
  std::string nimbrel, bare_read, archiver;
  std::string summary;     // the unpacked summary of a million articles
  std::string packet_dir;  // where summary.zip is, and where it is unpacked
  std::string packet;
  std::string one_article;  // the smallest summary: what starting alone costs
  std::size_t newsgroups = 0;
};

bool MakeFiles(const std::string& work, Setup& setup) {
  const std::string threads = os::JoinPath(work, "threads");
  setup.packet_dir = os::JoinPath(work, "packet");
  os::CreateDir(threads);
  os::CreateDir(setup.packet_dir);
  setup.summary = os::JoinPath(work, "summary.txt");
  setup.newsgroups =
      bench::GenerateSummary(setup.summary, threads, kArticles, bench::DatabaseYear()).newsgroups;
  setup.one_article = os::JoinPath(work, "one.txt");
  if (std::FILE* file = std::fopen(setup.one_article.c_str(), "wb")) {
    std::fputs("\r\n*** bench.one\r\n1:The only article\r\n\r\n", file);
    std::fclose(file);
  }
  // The packet holds the same summary under the name a packet's summary has.
  const std::string member = os::JoinPath(setup.packet_dir, "SUMMARY");
  setup.packet = os::JoinPath(setup.packet_dir, "summary.zip");
  if (!::CopyFileA(setup.summary.c_str(), member.c_str(), FALSE) ||
      TimeUntilEnded(Quoted(setup.archiver) + " a -tzip summary.zip SUMMARY", setup.packet_dir,
                     CREATE_NO_WINDOW) < 0)
    return false;
  os::RemoveFile(member);
  // The program's own settings: this prefix is the benchmark's.
  return os::WriteSettingString("Threads", "Thread Directory", threads) &&
         os::WriteSettingString("Packets", "Unpack Command", Quoted(setup.archiver) + " x -y");
}

struct Rounds {
  std::vector<double> bare, open, unpack, unpack_console, packet, start;
  std::vector<double> open_ratio, packet_extra, packet_extra_ratio, packet_own;
};

bool MeasureRound(const Setup& setup, Rounds& rounds) {
  const std::string unpack = Quoted(setup.archiver) + " x -y summary.zip";
  const double bare = TimeUntilEnded(Quoted(setup.bare_read) + " " + Quoted(setup.summary), "", 0);
  const double open = TimeUntilListed(setup.nimbrel, setup.summary, setup.newsgroups);
  // The archiver alone has no console; the program gives it one of its own, as it must.
  const double unpack_alone = TimeUntilEnded(unpack, setup.packet_dir, DETACHED_PROCESS);
  const double packet = TimeUntilListed(setup.nimbrel, setup.packet, setup.newsgroups);
  const double unpack_console = TimeUntilEnded(unpack, setup.packet_dir, CREATE_NEW_CONSOLE);
  const double start = TimeUntilListed(setup.nimbrel, setup.one_article, 1);
  if (std::min({bare, open, unpack_alone, packet, unpack_console, start}) < 0) return false;
  rounds.bare.push_back(bare);
  rounds.open.push_back(open);
  rounds.unpack.push_back(unpack_alone);
  rounds.packet.push_back(packet);
  rounds.unpack_console.push_back(unpack_console);
  rounds.start.push_back(start);
  rounds.open_ratio.push_back(open / bare);
  rounds.packet_extra.push_back(packet - unpack_alone - open);
  rounds.packet_extra_ratio.push_back(rounds.packet_extra.back() / bare);
  rounds.packet_own.push_back(packet - unpack_console - open);
  return true;
}

void WriteFigures(const std::string& out, const Rounds& rounds) {
  std::FILE* file = std::fopen(out.c_str(), "w");
  if (file == nullptr) return;
  const struct {
    const char* name;
    const std::vector<double>& values;
  } figures[] = {
      {"wine_bare_read_ms_1e6", rounds.bare},
      {"wine_open_ms_1e6", rounds.open},
      {"wine_open_ratio_1e6", rounds.open_ratio},
      {"wine_unpack_ms_1e6", rounds.unpack},
      {"wine_unpack_console_ms_1e6", rounds.unpack_console},
      {"wine_packet_open_ms_1e6", rounds.packet},
      {"wine_packet_extra_ms_1e6", rounds.packet_extra},
      {"wine_packet_extra_ratio_1e6", rounds.packet_extra_ratio},
      {"wine_packet_own_ms_1e6", rounds.packet_own},
      {"wine_start_ms", rounds.start},
  };
  for (const auto& figure : figures)
    std::fprintf(file, "%s=%.2f\n", figure.name, Median(figure.values));
  std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr,
                 "usage: program_bench OUT NIMBREL_EXE BARE_READ_EXE ARCHIVER_EXE WORK_DIR\n");
    return 2;
  }
  Setup setup;
  setup.nimbrel = argv[2];
  setup.bare_read = argv[3];
  setup.archiver = argv[4];
  if (!MakeFiles(argv[5], setup)) return 1;
  Rounds rounds;
  for (int round = 0; round < kRounds; ++round)
    if (!MeasureRound(setup, rounds)) return 1;
  WriteFigures(argv[1], rounds);
  return 0;
}
