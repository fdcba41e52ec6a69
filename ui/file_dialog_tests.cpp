/*
 * Exercises TFileDialog through real modal runs and NameFiltersFromPairs through plain calls.
 * Execute returns only once its dialog has closed, so a run's answer is queued in answerer_
 * beforehand and works on Qt's dialog while Execute waits; the test then compares Execute's result
 * and FileName with what the answer did. Answers hand their observations back through captured
 * variables, checked after the run. Several tests find Qt's own child widgets by object name, so
 * they depend on the dialog being the one Qt draws.
 */
#include "ui/file_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QClipboard>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "ui/testing/modal_answerer.h"

namespace {

// The first text of a pair becomes the label and the second the pattern list, its ';' turned into
// spaces. "*.*" as a pattern becomes "*", since a Qt wildcard with a dot would miss names without
// an extension. A last text without a partner is dropped: "Sprites|*.was|dangling" gives one
// entry, and an empty filter gives none.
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
  // Builds a path only and creates nothing, so a test can name a file that does not exist.
  QString PathOf(const QString& name) const { return QDir(folder_.path()).filePath(name); }

  // Declared first and so destroyed last: owner_ deletes the Qt dialogs it owns before the folder
  // they may show is removed.
  QTemporaryDir folder_;
  QWidget owner_;
  TModalAnswerer answerer_;
};

// Picks a filter entry, then confirms path (or cancels when path is empty).
TModalAnswerer::TAnswer PickFilter(const QString& filter, const QString& path) {
  // Captures by value, because the answer runs later, during Execute, when the arguments may be
  // gone.
  return [=](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(files, nullptr);
    // Selected before either outcome, so a cancelled run has also changed the entry and the next
    // run can show that the change was not kept.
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
  // Five runs, in order: confirm missing.was, change the filter and cancel, look at what is
  // restored while confirming missing.was again, confirm other.tcp under "*.*", and look once
  // more. The last run chooses last.wap yet expects other.tcp in file3, since that is the path the
  // dialog opened with.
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

// "copy" has no extension and becomes "copy.was"; "there.was" already has one and stays as typed.
TEST_F(FileDialogRunTest, SaveCompletesTheDefaultExtensionAndAsksNothing) {
  TFileDialog dialog(TFileDialog::TKind::Save, &owner_);
  dialog.SetFilter("*.was|*.was|*.wap|*.wap|*.tcp|*.tcp|*.*|*.*");
  dialog.SetDefaultExt("*.was");
  // The file must be on disk, or there would be no reason for an overwrite question and its
  // absence would prove nothing.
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

// The width that a cell of the view takes to show its text whole, as the view draws it.
int WholeWidth(const QTreeView* view, const QModelIndex& index) {
  // The using declaration makes a protected member nameable here. The pointer formed through it
  // still belongs to the base class that declares the function, so it can be applied to a view
  // that is no TView, and the virtual call reaches the view's own version.
  struct TView : QTreeView {
    using QTreeView::initViewItemOption;
  };
  QStyleOptionViewItem option;
  (view->*&TView::initViewItemOption)(&option);
  // The delegate measures with the font and decoration size in the option, which is why the view
  // fills it in first.
  return view->itemDelegateForIndex(index)->sizeHint(option, index).width();
}

// The sizes, types and dates that the open and save dialogs list show whole, in Chinese, without
// scrolling: a size of the longest form ("1,023.99 KiB"), a folder and files of several types.
TEST_F(FileDialogRunTest, DetailColumnsAreWideEnoughForTheirTexts) {
  ASSERT_TRUE(QDir(folder_.path()).mkdir("frames"));
  // 1048570 bytes is 6 short of 1 MiB: divided by 1024 it is 1023.994, shown as "1,023.99 KiB".
  // From 1048576 on the text would switch to the shorter MiB form.
  const std::pair<const char*, qint64> files[] = {
      {"hero.was", 235000}, {"sheet.png", 1048570}, {"notes.txt", 10}};
  for (const auto& [name, size] : files) {
    QFile file(PathOf(name));
    // Resizing gives the file its length without writing any contents.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size));
  }
  // Column numbers of QFileSystemModel, whose column 0 is the name.
  constexpr int kSize = 1, kType = 2, kDate = 3;
  for (const TFileDialog::TKind kind : {TFileDialog::TKind::Open, TFileDialog::TKind::Save}) {
    SCOPED_TRACE(kind == TFileDialog::TKind::Open ? "open" : "save");
    TFileDialog dialog(kind, &owner_);
    dialog.SetFilter("*.*|*.*");
    answerer_.Then([&](QWidget* modal) {
      auto* files = qobject_cast<QFileDialog*>(modal);
      files->setDirectory(folder_.path());
      const auto* details = files->findChild<QTreeView*>("treeView");
      const auto* model = qobject_cast<const QFileSystemModel*>(details->model());
      const auto cell = [&](const char* name, int column) {
        return model->index(PathOf(name)).siblingAtColumn(column);
      };
      const auto shownWhole = [&](const char* name, int column) {
        return WholeWidth(details, cell(name, column)) <= details->columnWidth(column);
      };
      const char* const names[] = {"frames", "hero.was", "sheet.png", "notes.txt"};
      const int columns[] = {kSize, kType, kDate};
      // Qt's file model fills in the details from a thread of its own, and the view lays its
      // columns out after them.
      EXPECT_TRUE(QTest::qWaitFor([&] {
        // An unfilled cell is narrow and would fit its column at once, so the wait first asks for
        // texts to be there and only then compares widths.
        if (cell("sheet.png", kSize).data().toString().isEmpty() ||
            cell("notes.txt", kType).data().toString().isEmpty())
          return false;
        for (const char* name : names)
          for (const int column : columns)
            if (!shownWhole(name, column)) return false;
        return true;
      }));
      // Columns no longer in total than the viewport need no horizontal scrolling.
      EXPECT_LE(details->header()->length(), details->viewport()->width()) << "scrolled to see";
      for (const char* name : names) {
        for (const int column : columns) {
          // Repeats the waited-for condition cell by cell, so that after a timeout the message
          // names each cell that is cut off and by how much.
          EXPECT_TRUE(shownWhole(name, column))
              << name << ", column " << column << ": "
              << cell(name, column).data().toString().toStdString() << " needs "
              << WholeWidth(details, cell(name, column)) << " of " << details->columnWidth(column);
        }
      }
      // Ends the run without a choice, hence the false expected from Execute.
      files->reject();
    });
    EXPECT_FALSE(dialog.Execute());
  }
}

// The parts of Qt's dialog a user types into and presses.
struct TDialogParts {
  QLineEdit* NameBox;
  QAbstractItemView* Completions;
  QPushButton* Accept;
  QPushButton* Cancel;
};

// Needs a QFileDialog. The accepting button depends on the mode, as a button box returns null for
// a standard button it does not hold.
TDialogParts PartsOf(QWidget* modal) {
  auto* nameBox = modal->findChild<QLineEdit*>("fileNameEdit");
  auto* buttons = modal->findChild<QDialogButtonBox*>("buttonBox");
  const bool save = qobject_cast<QFileDialog*>(modal)->acceptMode() == QFileDialog::AcceptSave;
  return {nameBox, nameBox->completer()->popup(),
          buttons->button(save ? QDialogButtonBox::Save : QDialogButtonBox::Open),
          buttons->button(QDialogButtonBox::Cancel)};
}

TEST_F(FileDialogRunTest, EnterWhileTheCompletionListIsOpenClosesItWithTheDialog) {
  TFileDialog dialog(TFileDialog::TKind::Open, &owner_);
  const QString hero = PathOf("hero.was");
  // Gives the completion list a file to offer; the temporary QFile closes at the end of the
  // statement.
  QFile(hero).open(QIODevice::WriteOnly);
  // Keys reach the list while it is open, as the keyboard does; it hands them to the name box.
  const auto typeAndEnter = [&](QWidget* modal) {
    const TDialogParts parts = PartsOf(modal);
    modal->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
    parts.NameBox->setFocus();
    // The second run opens with the path confirmed by the first, and typing would otherwise add to
    // it.
    parts.NameBox->clear();
    QTest::keyClicks(parts.NameBox, hero);
    // The completions come from a file model that loads in the background, so the list may appear
    // some time after the last key.
    if (!QTest::qWaitFor([&] { return parts.Completions->isVisible(); })) {
      ADD_FAILURE() << "no completion list";
      qobject_cast<QDialog*>(modal)->reject();
      return;
    }
    QTest::keyClick(parts.Completions, Qt::Key_Return);
    // A dialog left open would keep Execute waiting for good.
    if (modal->isVisible()) {
      ADD_FAILURE() << "Enter left the dialog open";
      qobject_cast<QDialog*>(modal)->reject();
    }
  };
  // Both runs use the same Qt dialog, so a list left open by the first would be noticed in the
  // second.
  answerer_.Then(typeAndEnter).Then(typeAndEnter);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), hero);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  }
}

// Every row is one way of giving a path; each must be taken with Enter and with Open (or Save),
// also when the name box lacks the keyboard focus while typed into.
TEST_F(FileDialogRunTest, ATypedOrPastedPathIsTaken) {
  ASSERT_TRUE(QDir(folder_.path()).mkdir("other"));
  const QString shown = PathOf("hero.was"), elsewhere = PathOf("other/hero.tcp");
  // herald.was shares "her" with hero.was, so typing the latter passes through a prefix that
  // matches two files.
  for (const QString& path : {shown, elsewhere, PathOf("herald.was")}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  enum TGive { Typed, Pasted };
  enum TConfirm { Enter, OpenButton };
  const struct {
    const char* Name;
    QString Path;
    TGive Give;
    bool NameBoxFocused;
    TConfirm Confirm;
    QString Opens = {};  // when not the path given
    TFileDialog::TKind Kind = TFileDialog::TKind::Open;
  } cases[] = {
      {"typed, shown folder, Enter", shown, Typed, true, Enter},
      {"typed, shown folder, Open", shown, Typed, true, OpenButton},
      {"typed, other folder, Enter", elsewhere, Typed, true, Enter},
      {"pasted, shown folder, Enter", shown, Pasted, true, Enter},
      {"pasted, other folder, Open", elsewhere, Pasted, true, OpenButton},
      {"typed unfocused, shown folder, Enter", shown, Typed, false, Enter},
      {"typed unfocused, shown folder, Open", shown, Typed, false, OpenButton},
      {"typed unfocused, other folder, Enter", elsewhere, Typed, false, Enter},
      {"pasted unfocused, other folder, Open", elsewhere, Pasted, false, OpenButton},
      // Passes through the shown folder itself, which Open once took for the choice.
      {"typed unfocused, from the shown folder, Open", "./hero.was", Typed, false, OpenButton,
       shown},
      {"save as, typed unfocused, a new file, Enter",
       PathOf("other/copy.was"),
       Typed,
       false,
       Enter,
       {},
       TFileDialog::TKind::Save},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new dialog for each row, so no row starts with the path confirmed by the one before.
    TFileDialog dialog(c.Kind, &owner_);
    dialog.SetFilter("*.was;*.wap;*.tcp|*.was;*.wap;*.tcp|*.*|*.*");
    bool acceptEnabled = false;
    answerer_.Then([&](QWidget* modal) {
      const TDialogParts parts = PartsOf(modal);
      auto* files = qobject_cast<QFileDialog*>(modal);
      // Sets the folder that "./hero.was" is relative to and that makes hero.tcp in "other" lie
      // elsewhere.
      files->setDirectory(folder_.path());
      modal->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
      (c.NameBoxFocused ? static_cast<QWidget*>(parts.NameBox) : parts.Cancel)->setFocus();
      EXPECT_EQ(parts.NameBox->hasFocus(), c.NameBoxFocused);
      if (c.Give == Typed) {
        QTest::keyClicks(parts.NameBox, c.Path);
      } else {
        QGuiApplication::clipboard()->setText(c.Path);
        QTest::keySequence(parts.NameBox, QKeySequence::Paste);
      }
      // Leaves the confirmation to the dialog itself; Enter with the list open has its own test.
      parts.Completions->hide();
      // Read before confirming, since a disabled button ignores the click; checked after the run
      // for rows confirmed with Enter too.
      acceptEnabled = parts.Accept->isEnabled();
      if (c.Confirm == Enter)
        QTest::keyClick(parts.NameBox, Qt::Key_Return);
      else
        QTest::mouseClick(parts.Accept, Qt::LeftButton);
      // A path that was not taken makes Execute return false and fails the row, where an open
      // dialog would block it.
      if (modal->isVisible()) files->reject();
    });
    EXPECT_TRUE(dialog.Execute());
    EXPECT_TRUE(acceptEnabled);
    EXPECT_EQ(dialog.FileName(), c.Opens.isEmpty() ? c.Path : c.Opens);
  }
  EXPECT_TRUE(answerer_.Unexpected().isEmpty());
}

}  // namespace
