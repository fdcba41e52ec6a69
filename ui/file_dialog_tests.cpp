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

// Picks a filter entry, then confirms path (or cancels when path is empty).
TModalAnswerer::TAnswer PickFilter(const QString& filter, const QString& path) {
  return [=](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(files, nullptr);
    files->selectNameFilter(filter);
    if (path.isEmpty())
      files->reject();
    else
      ChooseFile(path)(modal);
  };
}

TEST_F(FileDialogRunTest, OpenAcceptsAMissingFileAndRemembersTheLastConfirmedRun) {
  TFileDialog dialog(TFileDialog::TKind::Open, &owner_);
  dialog.SetFilter("*.was;*.wap;*.tcp|*.was;*.wap;*.tcp|*.*|*.*");
  const QString sprites = "*.was;*.wap;*.tcp (*.was *.wap *.tcp)", all = "*.* (*)";
  QString filter1, file2, filter2, file3, filter3;
  answerer_.Then(ChooseFile(PathOf("missing.was"), nullptr, &filter1))
      .Then(PickFilter(all, ""))
      .Then([&](QWidget* modal) { ChooseFile(PathOf("missing.was"), &file2, &filter2)(modal); })
      .Then(PickFilter(all, PathOf("other.tcp")))
      .Then(ChooseFile(PathOf("last.wap"), &file3, &filter3));

  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), PathOf("missing.was"));
  EXPECT_EQ(filter1, sprites);

  EXPECT_FALSE(dialog.Execute());  // filter changed, then cancelled
  EXPECT_EQ(dialog.FileName(), PathOf("missing.was"));
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(file2, PathOf("missing.was"));
  EXPECT_EQ(filter2, sprites);

  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), PathOf("other.tcp"));
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(file3, PathOf("other.tcp"));
  EXPECT_EQ(filter3, all);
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
