#include "viewer/user_guide.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <filesystem>

#include "platform/files.h"
#include "platform/path_text.h"
#include "platform/testing/temp_folder.h"
#include "ui/testing/modal_answerer.h"
#include "viewer/desktop_shell.h"
#include "viewer/web_addresses.h"

namespace {

namespace fs = std::filesystem;

// The guide as the Windows package lays it out, as a prefix installs it, and as a build folder
// renders it, each found from the folder of the running program.
TEST(UserGuideTest, PlacesBesideTheProgramInstalledAndRendered) {
  const fs::path bin = PathOf(ProgramFolder()).parent_path();
  const fs::path above = bin.parent_path();
  const std::vector<std::string> expected{
      TextOf(bin / "guide" / "guide.zh-CN.html"),
      TextOf(above / "share" / "doc" / "vistel" / "guide.zh-CN.html"),
      TextOf(above / "docs" / "guide.zh-CN.html")};
  EXPECT_EQ(GuidePlaces(), expected);
}

// 帮助 → 使用教程 hands the desktop's browser the first guide that is a file, as a file:// address
// of any name; with none, the tutorial's web address.
TEST(UserGuideTest, BrowserGetsTheFirstGuideFoundElseTheWebAddress) {
  const TTempFolder temp;
  for (const char* folder : {"使用 说明#1", "b", "c/guide.zh-CN.html"})
    fs::create_directories(PathOf(temp.Path(folder)));
  const std::string first = temp.Write("使用 说明#1/guide.zh-CN.html", "<html>"),
                    second = temp.Write("b/guide.zh-CN.html", "<html>"),
                    folder = temp.Path("c/guide.zh-CN.html"),
                    missing = temp.Path("d/guide.zh-CN.html");
  const auto fileAddress = [](const std::string& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path));
  };
  const struct {
    std::vector<std::string> Places;
    QUrl Opened;
  } cases[] = {
      {{missing, first, second}, fileAddress(first)},
      {{folder, second, first}, fileAddress(second)},
      {{missing, folder}, QUrl(kTutorialAddress)},
      {{}, QUrl(kTutorialAddress)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Places));
    TUrlRecorder browser;
    OpenWebAddress(TutorialAddress(c.Places));
    ASSERT_EQ(browser.Opened.size(), 1);
    EXPECT_EQ(browser.Opened[0], c.Opened) << browser.Opened[0].toString().toStdString();
  }
}

}  // namespace
