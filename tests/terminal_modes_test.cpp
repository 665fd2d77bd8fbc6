// The console leaves a terminal's modes as it found them: it turns on only what it needs (processed
// output, signal keys) while it runs, puts them back when it goes, also when a signal ends the
// process, and a job in the background never touches them (which would stop it).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>

#if !defined(_WIN32)
#include "platform/platform.h"
#include "support/console.h"

namespace pgn2dots {
namespace {

enum class Ending : std::uint8_t { kReturn, kSignal };

// Exit codes of the session leader that holds the terminal.
constexpr int kFine = 0;
constexpr int kNoTerminal = 30;
constexpr int kStopped = 31;
constexpr int kModesChanged = 32;
constexpr int kWrongEnd = 33;
constexpr int kNotTurnedOn = 34;

/// Whether the two flags the console may change are set.
bool SignalKeysOrProcessedOutput(int fd) {
  termios modes{};
  tcgetattr(fd, &modes);
  return (modes.c_lflag & ISIG) != 0 || (modes.c_oflag & OPOST) != 0;
}

/// In a new session on a new pseudo-terminal with -isig -opost, a child starts the console on it
/// (in the foreground, or in a process group of its own: the background) and ends as `ending`
/// says. Returns the session leader's exit code.
int RunConsoleOnTerminal(bool background, Ending ending) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return kNoTerminal;
  const char* const name = ptsname(master);
  const pid_t leader = fork();
  if (leader == 0) {
    setsid();
    const int terminal = open(name, O_RDWR);  // the session's controlling terminal
    if (terminal < 0) _exit(kNoTerminal);
    termios modes{};
    tcgetattr(terminal, &modes);
    modes.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    tcsetattr(terminal, TCSANOW, &modes);
    const pid_t job = fork();
    if (job == 0) {
      if (background) setpgid(0, 0);
      for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(terminal, fd);
      {
        const std::unique_ptr<platform::StdConsole> std_console = platform::OpenStdConsole();
        const support::Console console(*std_console);
        if (!background && !SignalKeysOrProcessedOutput(STDIN_FILENO)) _exit(kNotTurnedOn);
        if (ending == Ending::kSignal) raise(SIGTERM);
      }
      _exit(kFine);
    }
    int status = 0;
    waitpid(job, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
      kill(job, SIGKILL);
      waitpid(job, &status, 0);
      _exit(kStopped);
    }
    if (SignalKeysOrProcessedOutput(terminal)) _exit(kModesChanged);
    if (WIFEXITED(status)) _exit(ending == Ending::kReturn ? WEXITSTATUS(status) : kWrongEnd);
    _exit(ending == Ending::kSignal && WTERMSIG(status) == SIGTERM ? kFine : kWrongEnd);
  }
  int status = 0;
  waitpid(leader, &status, 0);
  close(master);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TerminalModesTest, TheConsoleLeavesTheModesAsItFoundThem) {
  const struct {
    const char* name;
    bool background;
    Ending ending;
  } cases[] = {
      {"foreground, returns", false, Ending::kReturn},
      {"foreground, ended by SIGTERM", false, Ending::kSignal},
      {"background, returns", true, Ending::kReturn},
      {"background, ended by SIGTERM", true, Ending::kSignal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunConsoleOnTerminal(c.background, c.ending), kFine);
  }
}

}  // namespace
}  // namespace pgn2dots
#endif
