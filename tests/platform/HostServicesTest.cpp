/*
 * Tests the host layer: a registry kept as folders under a sandbox root, lookup of test mode and
 * of the registry root folder, message boxes routed through a replaceable presenter, file helpers
 * for locks, temp files, replacement and paths, and date formatting with the local clock. The date
 * tests change the global format settings and TZ, and save and restore them by hand.
 */
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/HostFiles.h"
#include "platform/Registry.h"
#include "platform/SysUtils.h"
#include "support/ForeignLock.h"
#include "support/RecordingPresenter.h"
#include "support/RegistrySandbox.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace qbt {
namespace {

namespace fs = std::filesystem;
using test::ForeignLock;
using test::LockStyle;
using test::ReadBytes;
using test::RegistrySandbox;
using test::TempDir;
using test::WriteBytes;

// Keys are matched part by part without regard to case, with or without a leading backslash, so
// the folder "harlune/TESTMODE" answers "Harlune\\TestMode".
TEST(Registry, KeysAreFoldersFoundWithoutRegardToCase) {
  RegistrySandbox Registry;
  Registry.CreateKey("HKEY_LOCAL_MACHINE/Software/harlune/TESTMODE");
  TRegistry Reg;
  Reg.RootKey = HKEY_LOCAL_MACHINE;
  EXPECT_TRUE(Reg.KeyExists("\\Software\\Harlune\\TestMode"));
  EXPECT_TRUE(Reg.KeyExists("Software\\Harlune"));
  EXPECT_FALSE(Reg.KeyExists("\\Software\\Harlune\\Other"));
  // Names that would lead out of the registry's folders are no keys.
  EXPECT_FALSE(Reg.KeyExists("\\Software\\..\\Software\\Harlune"));
  EXPECT_FALSE(Reg.KeyExists("\\Software/Harlune"));
  // The key was made only under HKEY_LOCAL_MACHINE, so the other root does not see it.
  Reg.RootKey = HKEY_CURRENT_USER;
  EXPECT_FALSE(Reg.KeyExists("\\Software\\Harlune\\TestMode"));
}

TEST(Registry, OpeningAMissingKeyCreatesNothing) {
  RegistrySandbox Registry;
  TRegistry Reg;
  Reg.RootKey = HKEY_LOCAL_MACHINE;
  EXPECT_FALSE(Reg.OpenKeyReadOnly(TestModeKey));
  // A failed read-only open leaves no current folder and creates no folder in the sandbox.
  EXPECT_TRUE(Reg.CurrentFolder().empty());
  EXPECT_TRUE(fs::is_empty(Registry.Root()));
}

TEST(Registry, TestModeIsAskedAnewAtEveryCall) {
  RegistrySandbox Registry;
  EXPECT_FALSE(IsTestMode());
  // Nothing is cached: each IsTestMode call follows the latest SetTestMode.
  Registry.SetTestMode(true);
  EXPECT_TRUE(IsTestMode());
  Registry.SetTestMode(false);
  EXPECT_FALSE(IsTestMode());
}

TEST(Registry, RootFolderFallsBackToTheHomeFolder) {
  RegistrySandbox Registry;
  // Under the sandbox the root comes from the environment variable; set to empty, it falls back to
  // HOME plus "/.qbt/registry", or to "/etc/qbt/registry" when HOME is unset or empty.
  EXPECT_EQ(RegistryRootFolder(), Registry.Root().string());
  ::setenv(RegistryRootVariable, "", 1);
  const char* Home = std::getenv("HOME");
  EXPECT_EQ(RegistryRootFolder(),
            Home && *Home ? std::string(Home) + "/.qbt/registry" : "/etc/qbt/registry");
}

TEST(Dialogs, TheDefaultPresenterAnswersAsAClosedBox) {
  // With no presenter installed, a yes/no question answers no and a message box answers mrCancel.
  EXPECT_FALSE(ConfirmYesNo("Show Log Report?"));
  EXPECT_EQ(MessageBox("Text", "Caption", mtInformation, mbOK), mrCancel);
}

TEST(Dialogs, AnInstalledPresenterSeesEveryBoxUntilItLeaves) {
  {
    // The presenter answers mrYes to every box and records each one until it goes out of scope,
    // after which the default answers again.
    test::RecordingPresenter Presenter(mrYes);
    ShowErrorBox("x.xsl does not exist");
    EXPECT_TRUE(ConfirmYesNo("Show Log Report?"));
    ASSERT_EQ(Presenter.Boxes.size(), 2u);
    EXPECT_EQ(Presenter.Boxes[0].Caption, "Error");
    EXPECT_EQ(Presenter.Boxes[0].Type, mtError);
    EXPECT_EQ(Presenter.Boxes[1].Buttons, mbYesNo);
    EXPECT_EQ(Presenter.Texts(),
              (std::vector<std::string>{"x.xsl does not exist", "Show Log Report?"}));
  }
  EXPECT_FALSE(ConfirmYesNo("Again?"));
}

TEST(HostFiles, InUseOnlyWhileAnotherProcessHoldsALock) {
  TempDir Dir;
  const std::string File = Dir.File("report.html");
  // Neither a missing nor an unlocked file is in use; each lock style counts only while its lock
  // lives.
  EXPECT_FALSE(HostIsFileInUse(File)); // missing
  WriteBytes(File, "old");
  EXPECT_FALSE(HostIsFileInUse(File));
  for (LockStyle Style : {LockStyle::Record, LockStyle::WholeFile}) {
    {
      ForeignLock Lock(File, Style);
      EXPECT_TRUE(HostIsFileInUse(File));
    }
    EXPECT_FALSE(HostIsFileInUse(File));
  }
  // Looking must not take the file away from its owner.
  EXPECT_EQ(ReadBytes(File), "old");
}

TEST(HostFiles, TempFilesLieInTheGivenFolderWithThePrefix) {
  TempDir Dir;
  // The umask is fixed at 022 so the new file's mode can be expected as 0644, then put back; the
  // folder works with or without a trailing slash, and two calls give two names.
  const mode_t Mask = ::umask(022);
  const std::string Temp = HostCreateTempFile(Dir.Path().string(), "Pro");
  const std::string Second = HostCreateTempFile(Dir.Path().string() + "/", "Pro");
  ::umask(Mask);
  EXPECT_EQ(ExtractFilePath(Temp), Dir.Path().string() + "/");
  EXPECT_EQ(ExtractFileName(Temp).rfind("Pro", 0), 0u);
  EXPECT_NE(Temp, Second);
  struct stat St {};
  ASSERT_EQ(::stat(Temp.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0644u);
  EXPECT_EQ(St.st_size, 0);
  // A folder that does not exist raises Exception instead of yielding a name.
  EXPECT_THROW(HostCreateTempFile(Dir.File("missing"), "Pro"), Exception);
}

TEST(HostFiles, ReplaceMovesOverAnExistingFile) {
  TempDir Dir;
  WriteBytes(Dir.File("new"), "new");
  WriteBytes(Dir.File("target"), "old");
  EXPECT_TRUE(HostReplaceFile(Dir.File("new"), Dir.File("target")));
  EXPECT_EQ(ReadBytes(Dir.File("target")), "new");
  EXPECT_FALSE(FileExists(Dir.File("new")));
  // The first replace moved the source away, so a second one fails.
  EXPECT_FALSE(HostReplaceFile(Dir.File("new"), Dir.File("target")));
}

TEST(HostFiles, TemplatesFolderKeepsTheProgramFoldersCase) {
  const std::string Program = GetModuleFileName();
  EXPECT_EQ(HostTemplatesFolder(), ExtractFilePath(Program) + "Templates/");
  std::string Folder, Name;
  // The folder part keeps its trailing slash and its case.
  HostSplitFileName("/a/B/board.emn", Folder, Name);
  EXPECT_EQ(Folder, "/a/B/");
  EXPECT_EQ(Name, "board.emn");
}

TEST(DateTime, FormatsByPatternLetters) {
  // The global settings are changed for this run and put back at the end; "/" and ":" in a pattern
  // print the date and time separators, so "mm/dd/yy" gives "03.07.24".
  const TFormatSettings Saved = FormatSettings();
  FormatSettings().DateSeparator = '.';
  FormatSettings().TimeSeparator = ':';
  FormatSettings().TimeAMString = "vorm.";
  FormatSettings().TimePMString = "nachm.";
  const TDateTimeRec T{2024, 3, 7, 15, 4, 9, 45};
  const TDateTimeRec Midnight{2024, 12, 31, 0, 5, 0, 0};
  struct Case {
    const char* Pattern;
    TDateTimeRec Value;
    const char* Expected;
  };
  const Case Cases[] = {
      {"mm/dd/yy", T, "03.07.24"},
      {"d/m/yyyy", T, "7.3.2024"},
      {"hh:nn:ss", T, "15:04:09"},
      {"h:mm", T, "15:04"}, // "m" right after an hour is minutes
      {"hh:nn ampm", T, "03:04 nachm."},
      {"h:nn AM/PM", Midnight, "12:05 AM"},
      {"h a/p", T, "3 p"},
      {"ddd dd mmm", T, "Thu 07 Mar"},
      {"dddd, mmmm d", Midnight, "Tuesday, December 31"},
      {"ss.zzz", T, "09.045"},
      {"'at' hh\"h\"", T, "at 15h"},
  };
  // "ampm" prints the settings' strings while "AM/PM" and "a/p" print fixed letters; in
  // twelve-hour form hour 15 shows as 3 (or 03 with "hh") and hour 0 as 12.
  for (const Case& C : Cases) {
    EXPECT_EQ(FormatDateTime(C.Pattern, C.Value), C.Expected) << C.Pattern;
  }
  FormatSettings() = Saved;
}

// Now is the local clock: in a zone thirteen and a half hours east of UTC its fields, read back
// as that zone's time, give the moment it was called; a UTC clock or a lost half hour shows.
TEST(DateTime, NowIsTheLocalClock) {
  // TZ is saved so it can be put back right after the clock is read.
  const char* Old = std::getenv("TZ");
  const std::optional<std::string> SavedZone =
      Old != nullptr ? std::optional<std::string>(Old) : std::nullopt;
  ::setenv("TZ", "QBT-13:30", 1);
  ::tzset();
  // The fine clock, as Now reads it: time() may lag it by a tick.
  const auto Seconds = [] {
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  };
  const std::time_t Before = Seconds();
  const TDateTimeRec T = Now();
  const std::time_t After = Seconds();
  if (SavedZone) {
    ::setenv("TZ", SavedZone->c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();

  std::tm Fields{};
  Fields.tm_year = T.Year - 1900;
  Fields.tm_mon = T.Month - 1;
  Fields.tm_mday = T.Day;
  Fields.tm_hour = T.Hour;
  Fields.tm_min = T.Minute;
  Fields.tm_sec = T.Second;
  // timegm reads the fields as if they were UTC, and taking off the zone's 13:30 gives the moment:
  // at 00:00 UTC the fields read 13:30, timegm gives 13:30 UTC, and the subtraction returns 00:00.
  const std::time_t Moment = ::timegm(&Fields) - (13 * 3600 + 30 * 60);
  EXPECT_GE(Moment, Before) << T.Year << "-" << T.Month << "-" << T.Day << " " << T.Hour << ":"
                            << T.Minute << ":" << T.Second;
  EXPECT_LE(Moment, After);
  EXPECT_TRUE(T.MilliSecond >= 0 && T.MilliSecond < 1000) << T.MilliSecond;
}

} // namespace
} // namespace qbt
