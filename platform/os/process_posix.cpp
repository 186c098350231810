// Processes on POSIX: the command line split into words and started with fork and exec, no shell.
#include <fcntl.h>
#include <sched.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include "platform/os/process.h"

namespace os {

namespace {

// In the child of a command that is waited for: on Linux it is to end with the program, as
// on Win32, so that a killed program leaves no archiver behind. (The system watches the thread
// that started the command, which waits for it.) The parent may have ended before the wish was
// made.
void EndWithParent(pid_t parent) {
#ifdef __linux__
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(127);
#else
  (void)parent;
#endif
}

// In the child: becomes the command, or sends exec's error through `report` and ends.
[[noreturn]] void ExecOrReport(char* const argv[], int report) {
  ::execvp(argv[0], argv);
  const int error = errno;
  ssize_t ignored = ::write(report, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}

// In the child of a command that nobody waits for: a grandchild runs it in a session of its own
// while the child ends at once, so the command is adopted by init and never becomes a zombie.
[[noreturn]] void DetachAndExec(char* const argv[], int report) {
  const pid_t grandchild = ::fork();
  if (grandchild < 0) {
    const int error = errno;
    ssize_t ignored = ::write(report, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
  }
  if (grandchild > 0) ::_exit(0);
  ::setsid();
  ExecOrReport(argv, report);
}

pid_t WaitForChild(pid_t pid, int& status) {
  pid_t result;
  do {
    result = ::waitpid(pid, &status, 0);
  } while (result < 0 && errno == EINTR);
  return result;
}

// exec's error as the child reported it, or 0 when the pipe closed on a successful exec.
int ReadExecError(int report) {
  int error = 0;
  ssize_t got;
  do {
    got = ::read(report, &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

}  // namespace

bool StartProcess(const std::string& command_line, bool will_wait, ProcessHandles& handles) {
  std::vector<std::string> words = SplitCommandLine(command_line);
  if (words.empty()) {
    errno = ENOENT;
    return false;
  }
  // Everything the child needs is made before fork: only system calls run after it.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    errno = error;
    return false;
  }
  if (child == 0) {
    ::close(report[0]);
    if (will_wait) {
      EndWithParent(parent);
      ExecOrReport(argv.data(), report[1]);
    }
    DetachAndExec(argv.data(), report[1]);
  }
  ::close(report[1]);
  const int exec_error = ReadExecError(report[0]);
  ::close(report[0]);
  int status = 0;
  if (!will_wait || exec_error != 0) WaitForChild(child, status);
  if (exec_error != 0) {
    errno = exec_error;
    return false;
  }
  handles.process = will_wait ? child : 0;
  handles.thread = 0;
  return true;
}

namespace {

// A command's exit status as a shell gives it: its own, or 128 and the signal that ended it.
std::uint32_t ExitStatusOf(int status) {
  if (WIFEXITED(status)) return static_cast<std::uint32_t>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return 128u + static_cast<std::uint32_t>(WTERMSIG(status));
  return 255u;
}

void Reaped(ProcessHandles& handles, int status) {
  handles.exit_status = ExitStatusOf(status);
  handles.process = 0;
}

}  // namespace

std::uint32_t WaitForProcess(ProcessHandles& handles, std::uint32_t limit_ms) {
  if (handles.process == 0) return kWaitEnded;
  const pid_t child = static_cast<pid_t>(handles.process);
  int status = 0;
  if (limit_ms == kNoTimeLimit) {
    if (WaitForChild(child, status) < 0) return kWaitFailed;
    Reaped(handles, status);
    return kWaitEnded;
  }
  // No window needs painting here; looking every few milliseconds is soon enough.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  for (;;) {
    const pid_t result = ::waitpid(child, &status, WNOHANG);
    if (result == child) {
      Reaped(handles, status);
      return kWaitEnded;
    }
    if (result < 0 && errno != EINTR) return kWaitFailed;
    if (std::chrono::steady_clock::now() >= give_up) return kWaitTimedOut;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool GetExitStatus(const ProcessHandles& handles, std::uint32_t& status) {
  if (handles.process != 0) {
    errno = ECHILD;
    return false;
  }
  status = handles.exit_status;
  return true;
}

bool EndProcess(ProcessHandles& handles) {
  if (handles.process == 0) return true;
  const pid_t child = static_cast<pid_t>(handles.process);
  if (::kill(child, SIGKILL) != 0) return false;
  int status = 0;
  if (WaitForChild(child, status) < 0) return false;
  Reaped(handles, status);
  return true;
}

// A process id needs no release; a child not yet waited for is reaped here so none is left.
bool CloseThreadHandle(ProcessHandles&) { return true; }

bool CloseProcessHandle(ProcessHandles& handles) {
  if (handles.process != 0) {
    int status = 0;
    ::waitpid(static_cast<pid_t>(handles.process), &status, WNOHANG);
  }
  handles.process = 0;
  return true;
}

bool RunsBatchFile(const std::string&, BatchExpansions&) { return false; }

void YieldTimeSlice() { ::sched_yield(); }

}  // namespace os
