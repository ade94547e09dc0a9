#include "platform/core/fork_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void CatchAndCarryOn(int) {}

// The status of a child forked under the guard when a stop signal reaches it before its exec (as one sent right after
// the start does), in a process that catches that signal itself. Without ChildReady the child only unblocks, as a
// child forked without the guard would be: the parent's handler takes the signal and the child carries on.
int ChildStatusAfterAnEarlySignal(bool ready) {
  struct sigaction caught {};
  caught.sa_handler = CatchAndCarryOn;
  sigemptyset(&caught.sa_mask);
  struct sigaction before {};
  sigaction(SIGTERM, &caught, &before);
  pid_t child = -1;
  {
    platform::ForkSignalGuard signals;
    child = fork();
    if (child == 0) {
      raise(SIGTERM);
      if (ready) {
        signals.ChildReady();
      } else {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
      }
      _exit(0);
    }
  }
  sigaction(SIGTERM, &before, nullptr);
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(ForkSignalGuardTest, AStopThatReachesTheChildBeforeItIsReadyEndsIt) {
  const int status = ChildStatusAfterAnEarlySignal(true);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child carried on with status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  const int lost = ChildStatusAfterAnEarlySignal(false);
  EXPECT_TRUE(WIFEXITED(lost) && WEXITSTATUS(lost) == 0) << "the parent's handler swallows the stop";
}

TEST(ForkSignalGuardTest, TheParentsMaskIsBackAfterTheFork) {
  sigset_t before;
  pthread_sigmask(SIG_SETMASK, nullptr, &before);
  {
    platform::ForkSignalGuard signals;
    sigset_t inside;
    pthread_sigmask(SIG_SETMASK, nullptr, &inside);
    EXPECT_TRUE(sigismember(&inside, SIGTERM));
    EXPECT_TRUE(sigismember(&inside, SIGINT));
  }
  sigset_t after;
  pthread_sigmask(SIG_SETMASK, nullptr, &after);
  for (int signal = 1; signal < NSIG; ++signal) {
    EXPECT_EQ(sigismember(&after, signal), sigismember(&before, signal)) << "signal " << signal;
  }
}

}  // namespace
