#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#if __has_include("platform/posix/ending_signals.h") && !defined(_WIN32)
#include "platform/posix/ending_signals.h"

namespace pgn2dots::platform::posix {
namespace {

namespace fs = std::filesystem;

// Every signal whose default action ends the process removes the file of a removal slot (the
// hidden output file where a file without a name cannot be had), and the process still ends by
// that very signal. Each signal is raised in a child process of its own.
TEST(EndingSignalsTest, EverySignalThatEndsTheProcessRemovesTheFile) {
  const fs::path folder =
      fs::temp_directory_path() / ("pgn2dots-signals-" + std::to_string(std::random_device{}()));
  fs::create_directories(folder);
  const int signals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT,      SIGALRM,  SIGUSR1, SIGUSR2,
                         SIGPROF, SIGXCPU, SIGVTALRM, SIGRTMIN + 1, SIGRTMAX, SIGSEGV, SIGABRT};
  for (const int signal_number : signals) {
    SCOPED_TRACE(signal_number);
    // A signal that already has a handler (a sanitizer's, for SIGSEGV) is left to it.
    struct sigaction current {};
    sigaction(signal_number, nullptr, &current);
    if (current.sa_handler != SIG_DFL) continue;
    const fs::path file = folder / (".aus.txt." + std::to_string(signal_number) + ".tmp");
    std::ofstream(file) << "halb";
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Core dumps of SIGQUIT, SIGSEGV, ... are not wanted here.
      const struct rlimit no_core { 0, 0 };
      setrlimit(RLIMIT_CORE, &no_core);
      RemoveOnEndingSignal(RemovalSlot::kOutput, file.string());
      raise(signal_number);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), signal_number);
    }
    EXPECT_FALSE(fs::exists(file));
  }
  fs::remove_all(folder);
}

// A signal that the process ignores stays ignored, and the file stays until it is forgotten.
TEST(EndingSignalsTest, AnIgnoredSignalStaysIgnored) {
  const fs::path file =
      fs::temp_directory_path() / ("pgn2dots-ignored-" + std::to_string(std::random_device{}()));
  std::ofstream(file) << "halb";
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGUSR2, SIG_IGN);
    RemoveOnEndingSignal(RemovalSlot::kOutput, file.string());
    raise(SIGUSR2);
    _exit(7);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
  EXPECT_TRUE(fs::exists(file));
  fs::remove(file);
}

}  // namespace
}  // namespace pgn2dots::platform::posix
#endif
