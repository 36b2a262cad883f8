// The terminal presenter on a pseudo-terminal: a small program shows a dialog, a progress bar
// and a question; the test reads the screen, types, and presses Ctrl-C.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class PtyProgram {
public:
  explicit PtyProgram(const char* Steps) {
    FPid = forkpty(&FFd, nullptr, nullptr, nullptr);
    if (FPid == 0) {
      ::unsetenv("QBT_UI"); // a terminal gets the terminal presenter
      ::setenv("TERM", "dumb", 1);
      ::execl(QBT_TTY_DEMO, QBT_TTY_DEMO, Steps, static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~PtyProgram() {
    if (FPid > 0 && !FReaped) {
      ::kill(FPid, SIGKILL);
      ::waitpid(FPid, nullptr, 0);
    }
    if (FFd >= 0) {
      ::close(FFd);
    }
  }
  bool Started() const { return FPid > 0; }

  // Reads until Needle appears after From (or the time runs out); returns whether it did.
  bool WaitFor(const std::string& Needle, size_t From = 0, int Seconds = 10) {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
    while (Screen.find(Needle, From) == std::string::npos) {
      const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
          Deadline - std::chrono::steady_clock::now());
      if (Left.count() <= 0) {
        return false;
      }
      pollfd P{FFd, POLLIN, 0};
      const int R = ::poll(&P, 1, static_cast<int>(Left.count()));
      if (R <= 0) {
        continue;
      }
      char Buffer[4096];
      const ssize_t N = ::read(FFd, Buffer, sizeof Buffer);
      if (N <= 0) {
        return Screen.find(Needle, From) != std::string::npos;
      }
      Screen.append(Buffer, static_cast<size_t>(N));
    }
    return true;
  }
  // Waits for the next prompt ending in Prompt, then types Keys.
  void Answer(const std::string& Prompt, const std::string& Keys) {
    ASSERT_TRUE(WaitFor(Prompt, FMark)) << "no \"" << Prompt << "\" in:\n" << Screen;
    FMark = Screen.find(Prompt, FMark) + Prompt.size();
    ASSERT_EQ(::write(FFd, Keys.data(), Keys.size()), static_cast<ssize_t>(Keys.size()));
  }
  void Send(const std::string& Keys) {
    FMark = Screen.size();
    ASSERT_EQ(::write(FFd, Keys.data(), Keys.size()), static_cast<ssize_t>(Keys.size()));
  }
  // The exit status, or -1 when the program was killed by a signal or did not end.
  int Wait() {
    WaitFor("\x04never", 0, 3); // drain what is left until the end of the output
    int Status = 0;
    for (int I = 0; I < 100; ++I) {
      const pid_t R = ::waitpid(FPid, &Status, WNOHANG);
      if (R == FPid) {
        FReaped = true;
        return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
      }
      ::usleep(50'000);
    }
    return -1;
  }

  std::string Screen;

private:
  pid_t FPid = -1;
  int FFd = -1;
  size_t FMark = 0;
  bool FReaped = false;
};

constexpr const char* Prompt = "q to cancel: ";

TEST(TerminalPresenter, ChangesAndConfirmsAFormThenCtrlCCancelsTheProgress) {
  PtyProgram Program("400");
  ASSERT_TRUE(Program.Started());
  Program.Answer(Prompt, "1\n"); // the version group
  Program.Answer("Item: ", "2\n");
  Program.Answer(Prompt, "5\n");  // the board outline box
  Program.Answer(Prompt, "12\n"); // the replacement text
  Program.Answer("New text: ", "N/A\n");
  Program.Answer(Prompt, "\n"); // Enter: OK
  ASSERT_TRUE(Program.WaitFor("export dialog:")) << Program.Screen;
  const std::string& S = Program.Screen;
  EXPECT_NE(S.find("== File Export IDF =="), std::string::npos) << S;
  EXPECT_NE(S.find(" 1) Version: Version 3.0"), std::string::npos) << S;
  EXPECT_NE(S.find(" 1) Version: Version 2.0"), std::string::npos) << S;
  EXPECT_NE(S.find(" 5) [ ] Board Outline"), std::string::npos) << S;
  EXPECT_NE(S.find("12) Replace Blank Component Fields With \"N/A\""), std::string::npos) << S;
  EXPECT_NE(S.find("14) OK"), std::string::npos) << S;
  ASSERT_TRUE(Program.WaitFor("export dialog: ok version=2.0 blank=N/A sections=318"))
      << Program.Screen;

  // The progress bar runs on; Ctrl-C is the Cancel button, not the end of the program.
  ASSERT_TRUE(Program.WaitFor("step 5")) << Program.Screen;
  EXPECT_NE(Program.Screen.find("Demo run ["), std::string::npos) << Program.Screen;
  Program.Send("\x03");
  ASSERT_TRUE(Program.WaitFor("cancelled after step")) << Program.Screen;
  EXPECT_NE(Program.Screen.find("^C: Cancel"), std::string::npos);
  Program.Answer("[y/n]: ", "n\n");
  ASSERT_TRUE(Program.WaitFor("answer: no")) << Program.Screen;
  EXPECT_EQ(Program.Wait(), 0) << Program.Screen;
}

TEST(TerminalPresenter, CtrlCCancelsAFormAndTheEndOfInputAQuestion) {
  PtyProgram Program("3");
  ASSERT_TRUE(Program.Started());
  Program.Answer(Prompt, "\x03");
  ASSERT_TRUE(Program.WaitFor("export dialog: cancelled version=3.0")) << Program.Screen;
  ASSERT_TRUE(Program.WaitFor("ran all 3 steps")) << Program.Screen;
  Program.Answer("[y/n]: ", "maybe\n");
  Program.Answer("[y/n]: ", "\x04"); // Ctrl-D: no more input
  ASSERT_TRUE(Program.WaitFor("answer: cancel")) << Program.Screen;
  EXPECT_EQ(Program.Wait(), 0) << Program.Screen;
}

} // namespace
