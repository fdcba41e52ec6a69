/*
 * Checks the start of the program at three levels: the argument rules by plain calls, the display
 * refusal by running the program as a child process, and the opening of a file against the real
 * main window. Answers to modal boxes are queued before the call that brings the box up. The
 * opening at start is then compared with the Open command on the same file, so the two can't drift
 * apart in panels or messages.
 */
#include "viewer/command_line.h"

#include <QAction>
#include <QDir>
#include <QTest>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/testing/error_message.h"
#include "platform/testing/native_path.h"
#include "platform/testing/program_run.h"
#include "platform/testing/system_promises.h"
#include "platform/testing/temp_folder.h"
#include "sprite/was.h"
#include "ui/status_bar.h"
#include "viewer/testing/window_test_support.h"

namespace {

TEST(CommandLineTest, NoneOrOneFileFits) {
  struct TCase {
    std::vector<std::string> Args;
    bool Fits;
    std::optional<std::string> File;
  };
  // Relative names are resolved against the current folder, so the expected paths are built from
  // it. The ./sub/../ case expects the dots folded away, though no folder sub is made here.
  const std::string here = QDir::currentPath().toStdString();
  const std::string root = QDir::rootPath().toStdString();
  const TCase cases[] = {
      {{}, true, std::nullopt},
      {{"hero.was"}, true, here + "/hero.was"},
      {{"./sub/../英雄.wap"}, true, here + "/英雄.wap"},
      {{root + "sprites/a b.tcp"}, true, root + "sprites/a b.tcp"},
      {{"a.was", "b.was"}, false, std::nullopt},
      {{"-h"}, false, std::nullopt},
      {{"--help"}, false, std::nullopt},
      {{"-platform", "offscreen"}, false, std::nullopt},
      {{""}, false, std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Args));
    const TCommandLine line = ReadCommandLine(c.Args);
    EXPECT_EQ(line.Fits, c.Fits);
    EXPECT_EQ(line.File, c.File);
  }
}

// As main runs before any window is made: a command line that does not fit shows the usage in an
// error box and ends the program with the usage status; one that fits shows nothing.
TEST(CommandLineTest, OneThatDoesNotFitShowsTheUsageBox) {
  const std::pair<std::vector<std::string>, bool> cases[] = {
      {{"--help"}, true}, {{"a.was", "b.was"}, true}, {{"hero.was"}, false}, {{}, false}};
  for (const auto& [args, refused] : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    TModalAnswerer answerer;
    TBoxSeen seen;
    // An answer is queued only where a box is due. If the box never came, the answer would still
    // be pending below; a box for a line that fits would have no answer waiting for it.
    if (refused) answerer.Then(PressBoxButton(QMessageBox::Ok, &seen));
    const std::optional<int> status = RefuseUnfitCommandLine(ReadCommandLine(args));
    EXPECT_EQ(status, refused ? std::optional<int>(kUsageExitStatus) : std::nullopt);
    EXPECT_EQ(answerer.Pending(), 0);
    EXPECT_TRUE(answerer.Unexpected().isEmpty()) << answerer.Unexpected().join("; ").toStdString();
    if (refused) {
      EXPECT_EQ(seen.Text, QString::fromUtf8(kUsageText));
      EXPECT_EQ(seen.Icon, QMessageBox::Critical);
      EXPECT_EQ(seen.Buttons, QMessageBox::Ok);
    }
  }
}

// The program started where no window can show says so on one line that names the variables and
// ends with kNoDisplayExitStatus, before the toolkit aborts; a display or a platform named leaves
// the start to the toolkit (which cannot start on the names given here either).
TEST(CommandLineTest, ProgramWithoutADisplaySaysSoOnOneLine) {
  SKIP_WITHOUT(DisplayVariables);
  const std::string refusal =
      "vistel: 需要图形显示，但没有设置 DISPLAY 或 WAYLAND_DISPLAY (a graphical display is "
      "needed: set DISPLAY or WAYLAND_DISPLAY)\n";
  const struct {
    const char* Name;
    const char* Value;
    bool Refused;
  } cases[] = {
      {"DISPLAY", nullptr, true},
      {"DISPLAY", "", true},
      {"DISPLAY", ":no-such-display", false},
      {"WAYLAND_DISPLAY", "no-such-display", false},
      {"QT_QPA_PLATFORM", "no-such-platform", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + "=" + (c.Value ? c.Value : "(unset)"));
    const TTempFolder temp;
    // All three variables start out unset, so the display of the machine running the tests can't
    // decide the outcome. Each case then sets at most one of them; an empty DISPLAY is refused
    // just like an unset one.
    std::map<std::string, std::optional<std::string>> environment{
        {"DISPLAY", std::nullopt},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"QT_QPA_PLATFORM", std::nullopt}};
    if (c.Value) environment[c.Name] = c.Value;
    const int status = WaitForProgram(StartProgram(
        VISTEL_PATH, {.Args = {}, .ErrPath = temp.Path("err.txt"), .Environment = environment}));
    std::ifstream err(temp.Path("err.txt"), std::ios::binary);
    const std::string printed{std::istreambuf_iterator<char>(err), {}};
    if (c.Refused) {
      EXPECT_EQ(status, kNoDisplayExitStatus);
      EXPECT_EQ(printed, refusal);
    } else {
      // The toolkit fails in its own way on these names, so neither its exit status nor its output
      // is fixed here, only that the refusal line is absent.
      EXPECT_EQ(printed.find(refusal), std::string::npos) << printed;
    }
  }
}

using StartFileTest = WindowTest;

QStringList Panels() {
  QStringList texts;
  for (int i = 0; i < 4; ++i) texts << Form1->StatusBar1->PanelText(i);
  return texts;
}

TModalAnswerer::TAnswer Choose(const std::string& path) {
  return ChooseFile(QString::fromStdString(path));
}

TEST_F(StartFileTest, FileOpensOnceTheLoopRunsAsWithOpen) {
  const std::string path = WriteSprite("hero.was", 2, 3);
  OpenWhenStarted(path);
  // A timer of 0 ms still waits for the event loop, so nothing may be loaded when OpenWhenStarted
  // returns.
  EXPECT_FALSE(MyGlobal->GetLoaded()) << "opened before the event loop ran";
  ASSERT_TRUE(QTest::qWaitFor([] { return MyGlobal->GetLoaded(); }));
  const QStringList started = Panels();
  EXPECT_EQ(started,
            QStringList({QString::fromStdString(NativePath(path)), "精灵数: 2", "帧数: 3", ""}));
  EXPECT_TRUE(Form1->SaveMenu->isEnabled() && Form1->WpalMenu->isEnabled());
  EXPECT_TRUE(Form1->Timer1.isActive());

  // Closing comes first because opening the path that is already open does nothing; without it the
  // panels would match even if the menu command did no work.
  MyGlobal->CloseFile();
  answerer_.Then(Choose(path));
  Form1->OpenMenu->trigger();
  EXPECT_EQ(Panels(), started);
}

TEST_F(StartFileTest, BadFileShowsTheLoadersMessageAndNothingIsOpen) {
  const std::string wrongTag = WriteFile("bad.was", std::string(600, 'X'));
  const std::string missing = QDir(folder_.path()).filePath("none.was").toStdString();
  for (const std::string& path : {wrongTag, missing}) {
    // The expected text is taken from the loader itself, so this test holds for any wording and
    // for both failures, a wrong tag and a missing file.
    SCOPED_TRACE(path);
    // The message names the file with the system's own separators.
    const std::string message = MessageOf([&] { TWasFile().LoadFromFile(NativePath(path)); });
    ASSERT_FALSE(message.empty());

    TBoxSeen atStart;
    answerer_.Then(PressBoxButton(QMessageBox::Ok, &atStart));
    OpenWhenStarted(path);
    // Waits for the recorded text as well as for the used-up answer, because both are filled while
    // the event loop runs and the text is compared next.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return answerer_.Pending() == 0 && !atStart.Text.isEmpty(); }));
    EXPECT_EQ(atStart.Text.toStdString(), message);
    EXPECT_EQ(atStart.Icon, QMessageBox::Critical);
    EXPECT_FALSE(MyGlobal->GetLoaded());
    EXPECT_FALSE(Form1->SaveMenu->isEnabled() || Form1->Timer1.isActive());
    const QStringList started = Panels();
    EXPECT_EQ(started[1] + started[2], "精灵数: 0帧数: 0");

    TBoxSeen fromMenu;
    // Two answers are needed in this order: the first picks the file in the dialog, the second
    // closes the error box that follows.
    answerer_.Then(Choose(path)).Then(PressBoxButton(QMessageBox::Ok, &fromMenu));
    Form1->OpenMenu->trigger();
    EXPECT_EQ(fromMenu.Text, atStart.Text);
    EXPECT_EQ(Panels(), started);
  }
}

}  // namespace
