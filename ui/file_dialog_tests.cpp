#include "ui/file_dialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "ui/testing/modal_answerer.h"

namespace {

TEST(FileDialogTest, FilterPairsBecomeNameFilters) {
  const struct {
    QString Filter;
    QStringList Expected;
  } cases[] = {
      {"*.was;*.wap;*.tcp|*.was;*.wap;*.tcp|*.*|*.*",
       {"*.was;*.wap;*.tcp (*.was *.wap *.tcp)", "*.* (*)"}},
      {"*.was|*.was|*.wap|*.wap|*.tcp|*.tcp|*.*|*.*",
       {"*.was (*.was)", "*.wap (*.wap)", "*.tcp (*.tcp)", "*.* (*)"}},
      {"Sprites|*.was|dangling", {"Sprites (*.was)"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Filter.toStdString());
    EXPECT_EQ(NameFiltersFromPairs(c.Filter), c.Expected);
  }
}

class FileDialogRunTest : public ::testing::Test {
 protected:
  QString PathOf(const QString& name) const { return QDir(folder_.path()).filePath(name); }

  QTemporaryDir folder_;
  QWidget owner_;
  TModalAnswerer answerer_;
};

TEST_F(FileDialogRunTest, OpenAcceptsAMissingFileAndRemembersPathAndFilter) {
  TFileDialog dialog(TFileDialog::TKind::Open, &owner_);
  dialog.SetFilter("*.was;*.wap;*.tcp|*.was;*.wap;*.tcp|*.*|*.*");
  QString firstFilter, shownFile, shownFilter;
  answerer_.Then(ChooseFile(PathOf("missing.was"), nullptr, &firstFilter))
      .Then([](QWidget* modal) {  // the user picks the second filter entry and cancels
        auto* files = qobject_cast<QFileDialog*>(modal);
        files->selectNameFilter("*.* (*)");
        files->reject();
      })
      .Then(ChooseFile(PathOf("other.tcp"), &shownFile, &shownFilter));

  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), PathOf("missing.was"));
  EXPECT_EQ(firstFilter, "*.was;*.wap;*.tcp (*.was *.wap *.tcp)");

  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), PathOf("missing.was"));

  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(shownFile, PathOf("missing.was"));
  EXPECT_EQ(shownFilter, "*.* (*)");
  EXPECT_EQ(dialog.FileName(), PathOf("other.tcp"));
  EXPECT_TRUE(answerer_.Unexpected().isEmpty());
}

TEST_F(FileDialogRunTest, SaveCompletesTheDefaultExtensionAndAsksNothing) {
  TFileDialog dialog(TFileDialog::TKind::Save, &owner_);
  dialog.SetFilter("*.was|*.was|*.wap|*.wap|*.tcp|*.tcp|*.*|*.*");
  dialog.SetDefaultExt("*.was");
  QFile existing(PathOf("there.was"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();
  answerer_.Then(ChooseFile(PathOf("copy"))).Then(ChooseFile(PathOf("there.was")));

  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), PathOf("copy.was"));
  ASSERT_TRUE(dialog.Execute());  // no overwrite question of its own
  EXPECT_EQ(dialog.FileName(), PathOf("there.was"));
  EXPECT_TRUE(answerer_.Unexpected().isEmpty());
}

}  // namespace
