// Starting external commands, waiting for them, and the file probes that stand in for waiting.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace os {

// What a started command leaves the caller: the system's handles on Win32; on POSIX the child's
// id while it is still to be waited for (0 once it runs on its own or has been reaped), and the
// exit status that reaping it gave.
struct ProcessHandles {
  std::intptr_t process = 0;
  std::intptr_t thread = 0;
  std::uint32_t exit_status = 0;
};

// The results of WaitForProcess: the process has ended, the time limit passed first, or waiting
// failed (LastError() says why).
constexpr std::uint32_t kWaitEnded = 0;
constexpr std::uint32_t kWaitTimedOut = 0x102;
constexpr std::uint32_t kWaitFailed = 0xFFFFFFFFu;
// No time limit for WaitForProcess.
constexpr std::uint32_t kNoTimeLimit = 0xFFFFFFFFu;

// Starts `command_line` as a process of its own in the current directory, with the caller's
// environment. On Win32 the line goes to the system unchanged and the command gets a console of
// its own; it runs in the program's job, which ends it (and what it started) when the program
// ends, also when the program is killed. On POSIX it is split into words by SplitCommandLine and
// started directly, with no shell; on Linux a command that is waited for ends when the program
// does. `will_wait` says whether WaitForProcess follows; on POSIX a command that is not waited
// for runs detached, so it never lingers as a zombie. False with LastError() when the program
// cannot be started.
bool StartProcess(const std::string& command_line, bool will_wait, ProcessHandles& handles);
// Waits at most `limit_ms` milliseconds for the process to end; kWaitEnded, kWaitTimedOut,
// kWaitFailed or whatever else the system returned. On Win32 the thread's windows are repainted
// while it waits, so a long command leaves no blank windows behind (no other message is handled).
std::uint32_t WaitForProcess(ProcessHandles& handles, std::uint32_t limit_ms = kNoTimeLimit);
// The exit status of a process that WaitForProcess saw end. False with LastError() when the
// system cannot tell.
bool GetExitStatus(const ProcessHandles& handles, std::uint32_t& status);
// Ends a process that is being waited for at once, and waits (briefly) until it is gone, so that
// the files it held are free. False with LastError() when it could not be ended.
bool EndProcess(ProcessHandles& handles);
bool CloseThreadHandle(ProcessHandles& handles);
bool CloseProcessHandle(ProcessHandles& handles);

// Gives up the rest of this thread's time slice.
void YieldTimeSlice();

// One word of a command line as the C run time's parsing gives it back: unchanged when it holds
// no blank, tab or double quote and is not empty, else quoted with the backslashes before a
// quote doubled.
std::string QuoteCommandArgument(const std::string& word);
// The words of a command line by the C run time's rules: blanks and tabs separate words outside
// double quotes; 2n backslashes before a quote give n and the quote opens or closes; 2n+1 give
// n and a literal quote; other backslashes are literal.
std::vector<std::string> SplitCommandLine(const std::string& command_line);

// How often the interpreter of batch files expands the percent signs of an argument: once as it
// reads its own command line (cmd.exe's), or once more as the batch file uses it (Wine's cmd.exe
// expands a substituted %1 again).
enum class BatchExpansions { kOnce, kTwice };
// One word of the command line of a batch file, which cmd.exe runs: `word` reaches the batch
// file's %1 as its text, quoted when it holds anything but letters, digits and #$*+-./:?@\_ ,
// so that & | < > ^ ( ) , ; = and blanks stay text; each % is escaped for the expansions
// `expansions` names (by the substring of CD that is always empty, as in %%cd:~,%), so that no
// variable is expanded in its place. Inside the quotes the C run time's rules still hold for
// the program the batch file hands the word to.
std::string QuoteBatchArgument(const std::string& word, BatchExpansions expansions);
// Whether `program` (a file name or path) names a batch file: it ends in .bat or .cmd.
bool HasBatchExtension(const std::string& program);
// Whether the program that `command` starts, found as the system finds it, is a batch file;
// `expansions` then says how its interpreter treats percent signs. Always false on POSIX, which
// runs no batch files.
bool RunsBatchFile(const std::string& command, BatchExpansions& expansions);
// `command` (a configured command line) followed by `words`, each one word for the program it
// runs: quoted for cmd.exe when that program is a batch file, by the C run time's rules
// otherwise. On POSIX, which runs no batch files, always the latter.
std::string CommandLineWith(const std::string& command, const std::vector<std::string>& words);

}  // namespace os
