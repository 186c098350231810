// Running out of memory for real: a child process under an address-space limit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/support/scratch_dir.h"

namespace {

// The child runs under a limit of its address space.
#ifdef NIMBREL_SANITIZED
#define SKIP_UNDER_THE_ADDRESS_SANITIZER()                                               \
  GTEST_SKIP() << "the address sanitizer reserves terabytes of shadow memory, which no " \
                  "address-space limit lets the child map"
#else
#define SKIP_UNDER_THE_ADDRESS_SANITIZER() (void)0
#endif

// Starts the child program with `home` under a limit of `limit` bytes of address space and
// returns what it printed; `status` gets its wait status.
std::string RunLimited(const std::string& home, rlim_t limit, int& status,
                       const char* mode = "exhaust") {
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::close(out[1]);
    const rlimit memory{limit, limit};
    const rlimit cpu{20, 20};  // a child that loops is killed, not waited for
    if (::setrlimit(RLIMIT_AS, &memory) != 0 || ::setrlimit(RLIMIT_CPU, &cpu) != 0) ::_exit(126);
    ::execl(NIMBREL_MEMORY_CHILD, NIMBREL_MEMORY_CHILD, home.c_str(), mode,
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string printed;
  char buffer[4096];
  for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
    printed.append(buffer, static_cast<std::size_t>(got));
  ::close(out[0]);
  ::waitpid(pid, &status, 0);
  return printed;
}

TEST(RealExhaustion, TheHandlerWritesTheLogAndOnlyTheLastRequestFails) {
  SKIP_UNDER_THE_ADDRESS_SANITIZER();
  test::ScratchDir home;
  int status = 0;
  const std::string printed = RunLimited(home.path(), rlim_t{128} << 20, status);
  ASSERT_TRUE(WIFEXITED(status)) << "the child crashed: " << printed;
  EXPECT_EQ(WEXITSTATUS(status), 0) << printed;

  const std::string warning =
      "box 57358: Available memory is running low. Please close any unneeded windows and "
      "dialog boxes before proceeding.\n";
  const std::string failure = "box 0: _QrNewHandler failed to reclaim memory\n";
  // The reserve, then the log, then nothing left: the plain request fails. The nothrow one
  // that follows finds the failure's own message to write, then fails too.
  const std::size_t first = printed.find(warning);
  ASSERT_NE(first, std::string::npos) << printed;
  const std::size_t second = printed.find(warning, first + 1);
  ASSERT_NE(second, std::string::npos) << printed;
  const std::size_t failed = printed.find(failure, second);
  ASSERT_NE(failed, std::string::npos) << printed;
  EXPECT_NE(printed.find("allocation failed after ", failed), std::string::npos) << printed;
  EXPECT_NE(printed.find("nothrow returned null\ndone\n"), std::string::npos) << printed;

  const std::string log = test::ReadFileBytes(home.File("QrLog.txt"));
  EXPECT_EQ(log.rfind("\tNimbrel version ", 0), 0u) << log.substr(0, 200);
  EXPECT_NE(log.find("\r\nentry 0 of the run"), std::string::npos);
  EXPECT_NE(log.find("\r\nentry 1999 of the run"), std::string::npos);
  EXPECT_NE(log.find("\r\nAvailable memory is running low."), std::string::npos);
  EXPECT_NE(log.find("\r\n_QrNewHandler failed to reclaim memory\r\n"), std::string::npos);
  EXPECT_NE(log.find("\tVirtual memory avail/total "), std::string::npos) << "the limit shows";
}

TEST(RealExhaustion, AReplyPacketThatFindsNoMemoryIsLeftOutAndTheProgramGoesOn) {
  SKIP_UNDER_THE_ADDRESS_SANITIZER();
  test::ScratchDir home;
  int status = 0;
  const std::string printed = RunLimited(home.path(), rlim_t{128} << 20, status, "packet");
  ASSERT_TRUE(WIFEXITED(status)) << "the child crashed: " << printed;
  EXPECT_EQ(WEXITSTATUS(status), 0) << printed;
  EXPECT_NE(printed.find("no packet\ndone\n"), std::string::npos) << printed;
}

}  // namespace
