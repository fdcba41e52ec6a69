/*
 * Drives the preset chooser through its modal loop and checks its layout, its file lists, the path
 * it returns and the text of its label. Answers are queued before Execute starts, because Execute
 * does not return until the dialog closes; they then act on the open dialog and close it. Most
 * tests use the shared WpalDialog, whose choice and tab last from one Execute to the next, so the
 * order of the uses within a test matters.
 */
#include "palette/WDialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTextBoundaryFinder>

#include "palette/testing/palette_forms_fixture.h"
#include "platform/files.h"
#include "ui/file_list_box.h"
#include "ui/tab_control.h"
#include "ui/testing/modal_answerer.h"

namespace {

// Fills the first folder with six files, of which four are presets, and the second with one, so
// that the two tabs can be told apart by their lists.
class TPresetChooserTest : public TPaletteWindowsTest {
 protected:
  void SetUp() override {
    TPaletteWindowsTest::SetUp();
    // Presets copied from Windows may carry their names in any case.
    for (const char* name : {"b.wpal", "a.wpal", "notes.txt", "a.wpal.old", "D.WPAL", "c.Wpal"})
      WritePreset(0, name, {});
    WritePreset(1, "c.wpal", {});
  }
  // The path the dialog should return for a name, built from its current folders.
  std::string InTab(int tab, const std::string& name) const {
    return WpalDialog->Folders[tab] + "/" + name;
  }
};

// Keeps the rows in their shown order, so comparisons check the sorting as well as the content.
QStringList Listed() {
  QStringList names;
  for (int i = 0; i < WpalDialog->FileListBox1->count(); ++i)
    names << WpalDialog->FileListBox1->item(i)->text();
  return names;
}

// Switches the tab first, as the list holds the files of the current tab alone. A failed ASSERT
// leaves just this lambda, before first() is called on an empty result.
TModalAnswerer::TAnswer Pick(int tab, const QString& name) {
  return [tab, name](QWidget*) {
    WpalDialog->TabControl1->SetTabIndex(tab);
    const auto found = WpalDialog->FileListBox1->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    found.first()->setSelected(true);
  };
}

// Runs several steps on the dialog before its closing answer.
TModalAnswerer::TAnswer Steps(std::vector<TModalAnswerer::TAnswer> steps) {
  // The steps are held by copy, since the answer runs after this function has returned. They run
  // in order even if an ASSERT fails in one, so a closing step at the end is still reached.
  return [steps](QWidget* modal) {
    for (const auto& step : steps) step(modal);
  };
}

TEST_F(TPresetChooserTest, StartsEmptyWithItsLayout) {
  // A dialog of its own, untouched by choices made in WpalDialog.
  TWpalDialog fresh;
  EXPECT_EQ(fresh.Folders[0], ProgramFolder() + "梦幻调色板");
  EXPECT_EQ(fresh.Folders[1], ProgramFolder() + "大话调色板");
  EXPECT_EQ(fresh.GetFileName(), "");
  EXPECT_EQ(fresh.Label1->text(), "");
  EXPECT_EQ(fresh.windowTitle(), "神奇调色板");
  EXPECT_EQ(fresh.size(), QSize(424, 282));
  EXPECT_EQ(fresh.pos(), QPoint(369, 370));
  EXPECT_EQ(fresh.TabControl1->TabIndex(), 0);
  EXPECT_EQ(fresh.TabControl1->Tabs()->tabText(0), "梦幻调色板");
  EXPECT_EQ(fresh.TabControl1->Tabs()->tabText(1), "大话调色板");
  EXPECT_EQ(fresh.TabControl1->geometry(), QRect(8, 16, 409, 209));
  EXPECT_EQ(fresh.FileListBox1->geometry(), QRect(32, 8, 369, 193));
  EXPECT_EQ(fresh.Label1->geometry(), QRect(32, 248, 109, 13));
  EXPECT_EQ(fresh.Ok_Button->geometry(), QRect(240, 240, 75, 25));
  EXPECT_EQ(fresh.Cancel_Button->geometry(), QRect(328, 240, 75, 25));
  EXPECT_EQ(fresh.Ok_Button->text(), "确定");
  EXPECT_EQ(fresh.Cancel_Button->text(), "取消");
  // QDialog lets Enter press an auto-default button, and push buttons inside a dialog are
  // auto-default unless told otherwise.
  EXPECT_FALSE(fresh.Ok_Button->autoDefault() || fresh.Cancel_Button->autoDefault());
}

// Execute with answers for the dialog and the boxes it opens.
bool ExecuteWith(std::vector<TModalAnswerer::TAnswer> answers) {
  bool result = false;
  WithAnswers([&] { result = WpalDialog->Execute(); }, std::move(answers));
  return result;
}

TEST_F(TPresetChooserTest, OkBeforeAnyChoiceIsRefused) {
  TBoxSeen seen;
  // Three answers, because a refused OK leaves the dialog open: the press, the message box, then
  // the dialog again, closed with Cancel.
  EXPECT_FALSE(ExecuteWith(
      {Later(PressButton("确定")), PressBoxButton(QMessageBox::Ok, &seen), [](QWidget* modal) {
         EXPECT_EQ(modal, WpalDialog);
         // The extension matches in any case, and "notes.txt" and "a.wpal.old" are left out.
         // Sorting ignores case too; by character code "D.WPAL" would come first.
         EXPECT_EQ(Listed(), (QStringList{"a.wpal", "b.wpal", "c.Wpal", "D.WPAL"}));
         WpalDialog->Cancel_Button->click();
       }}));
  EXPECT_EQ(seen.Text, "请先选择你需要的配置文件！");
  EXPECT_EQ(seen.Icon, QMessageBox::NoIcon);
  EXPECT_EQ(WpalDialog->GetFileName(), "");
}

TEST_F(TPresetChooserTest, TheChoiceAndTheTabAreKeptAcrossUses) {
  ASSERT_TRUE(ExecuteWith({Steps({Pick(0, "b.wpal"), PressButton("确定")})}));
  EXPECT_EQ(WpalDialog->GetFileName(), InTab(0, "b.wpal"));

  // Next use: the label still names it and OK alone returns it, also from the other tab.
  ASSERT_TRUE(ExecuteWith({[](QWidget*) {
    EXPECT_EQ(WpalDialog->Label1->text(), "b.wpal");
    WpalDialog->TabControl1->SetTabIndex(1);
    EXPECT_EQ(Listed(), QStringList{"c.wpal"});
    // Nothing is selected in the new tab, so the path that OK returns below can come only from the
    // earlier choice.
    EXPECT_EQ(WpalDialog->FileListBox1->ItemIndex(), -1);
    WpalDialog->Ok_Button->click();
  }}));
  EXPECT_EQ(WpalDialog->GetFileName(), InTab(0, "b.wpal"));

  // The tab stays; a choice followed by Cancel is kept too.
  EXPECT_FALSE(ExecuteWith({[](QWidget* modal) {
    EXPECT_EQ(WpalDialog->TabControl1->TabIndex(), 1);
    EXPECT_EQ(Listed(), QStringList{"c.wpal"});
    Pick(1, "c.wpal")(modal);
    EXPECT_EQ(WpalDialog->Label1->text(), "c.wpal");
    WpalDialog->Cancel_Button->click();
  }}));
  EXPECT_EQ(WpalDialog->GetFileName(), InTab(1, "c.wpal"));
  // Presses OK without touching the list, so the path kept after Cancel is accepted as a choice.
  EXPECT_TRUE(ExecuteWith({PressButton("确定")}));
  EXPECT_EQ(WpalDialog->GetFileName(), InTab(1, "c.wpal"));
}

TEST_F(TPresetChooserTest, AMissingFolderShowsAnEmptyListAndNoMessage) {
  // A choice is made first, since OK would otherwise be refused with a message box.
  ASSERT_TRUE(ExecuteWith({Steps({Pick(0, "a.wpal"), PressButton("确定")})}));
  WpalDialog->Folders[1] += "-missing";
  ASSERT_TRUE(ExecuteWith({[](QWidget*) {
    WpalDialog->TabControl1->SetTabIndex(1);
    EXPECT_EQ(WpalDialog->FileListBox1->count(), 0);
    WpalDialog->Ok_Button->click();
  }}));
  EXPECT_EQ(WpalDialog->GetFileName(), InTab(0, "a.wpal"));
}

// A name too long for Label1 is cut after a whole character and ends in "…", the whole name in
// the tooltip; the chosen path stays whole.
TEST_F(TPresetChooserTest, ALongNameIsElidedAtACharacterBoundary) {
  // The names differ in how many UTF-16 units a character takes: one for the letters, a surrogate
  // pair for those outside the basic plane, a letter and a combining accent for the last.
  const struct {
    const char* Why;
    QString Name;
  } cases[] = {
      {"fits", "c.wpal"},
      {"wide glyphs", "梦幻西游全套角色染色方案第二十五号.wpal"},
      {"letters", "a-rather-long-preset-name-from-windows.wpal"},
      {"code points outside the basic plane", QString("𠀀𠀁𠀂𠀃𠀄𠀅𠀆𠀇𠀈𠀉𠀊𠀋.wpal")},
      {"accents drawn from two code points", QString("e\u0301").repeated(30) + ".wpal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    WritePreset(1, c.Name.toStdString(), {});
    ASSERT_TRUE(ExecuteWith({Steps({Pick(1, c.Name), PressButton("确定")})}));
    EXPECT_EQ(WpalDialog->GetFileName(), InTab(1, c.Name.toStdString()));
    const QLabel* label = WpalDialog->Label1;
    const QString shown = label->text();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->width());
    // Which names fit depends on the font in use, so the label's own metrics decide which set of
    // checks applies.
    if (label->fontMetrics().horizontalAdvance(c.Name) <= label->width()) {
      EXPECT_EQ(shown, c.Name);
      EXPECT_EQ(label->toolTip(), "");
      continue;
    }
    ASSERT_TRUE(shown.endsWith(u'…')) << shown.toStdString();
    // The ellipsis is a single UTF-16 unit, so dropping one unit leaves the kept part of the name.
    const QString kept = shown.chopped(1);
    EXPECT_FALSE(kept.isEmpty());
    EXPECT_TRUE(c.Name.startsWith(kept));
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, c.Name);
    // Positions count UTF-16 units, and kept is a prefix of the name, so its size is the place of
    // the cut. In the accented name a cut after 3 units would part the second letter from its
    // accent and fail here.
    characters.setPosition(kept.size());
    EXPECT_TRUE(characters.isAtBoundary()) << "cut at " << kept.size();
    EXPECT_EQ(label->toolTip(), c.Name);
  }
}

}  // namespace
