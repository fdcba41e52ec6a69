/*
 * Drives the radio group, track bar, edit box and file list box as real widgets and checks when
 * their handlers run and what they find. The handlers write what they see into a local record,
 * which a test compares after a call from code or after a simulated click or key press. Where
 * setup itself can run the handler, the record is emptied first. A handler reads the widget's
 * state while it runs, so the recorded values also prove that the state had changed before the
 * call.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

#include "platform/error.h"
#include "ui/edit_box.h"
#include "ui/file_list_box.h"
#include "ui/radio_group.h"
#include "ui/testing/modal_answerer.h"
#include "ui/track_bar.h"

namespace {

// A group of three items whose handler records the index it saw each time it ran.
struct TRadioFixture {
  // The handler captures this, so the fixture has to stay where it was constructed. It is set
  // after the three items are added.
  TRadioFixture() {
    group.resize(200, 120);
    for (const char* text : {"a", "b", "c"}) group.Add(text);
    group.OnClick = [this] { seen.push_back(group.ItemIndex()); };
    group.show();
  }
  TRadioGroup group;
  std::vector<int> seen;
};

TEST(RadioGroupTest, SettingTheIndexClampsAndRunsTheHandlerOnlyOnChange) {
  struct TCase {
    int From, Set, Expected;
    bool Runs;
  };
  // From 0, asking for 7 among three items lands on 2, a change, so the handler runs once. From 2
  // the same request clamps to the index already selected and runs nothing. At the low end -9
  // becomes -1, which means no selection.
  const TCase cases[] = {
      {-1, 1, 1, true}, {1, 1, 1, false},  {0, 7, 2, true},
      {2, 7, 2, false}, {1, -9, -1, true}, {-1, -1, -1, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.From << " -> " << c.Set);
    TRadioFixture f;
    f.group.SetItemIndex(c.From);
    // Moving to the starting index can run the handler too, and that call must not count.
    f.seen.clear();
    f.group.SetItemIndex(c.Set);
    EXPECT_EQ(f.group.ItemIndex(), c.Expected);
    EXPECT_EQ(f.seen, c.Runs ? std::vector<int>{c.Expected} : std::vector<int>{});
    // With -1 expected, no i matches, so this demands that every button is unchecked.
    for (int i = 0; i < f.group.Count(); ++i)
      EXPECT_EQ(f.group.Button(i)->isChecked(), i == c.Expected);
  }
}

TEST(RadioGroupTest, UserClickRunsTheHandlerOnlyForAnUnselectedItem) {
  TRadioFixture f;
  QTest::mouseClick(f.group.Button(1), Qt::LeftButton);
  EXPECT_EQ(f.seen, std::vector<int>{1});
  // A second click on the selected item neither adds to the record nor unchecks the button.
  QTest::mouseClick(f.group.Button(1), Qt::LeftButton);
  EXPECT_EQ(f.seen, std::vector<int>{1});
  EXPECT_TRUE(f.group.Button(1)->isChecked());
  QTest::mouseClick(f.group.Button(2), Qt::LeftButton);
  EXPECT_EQ(f.seen, (std::vector<int>{1, 2}));
  EXPECT_FALSE(f.group.Button(1)->isChecked());
}

TEST(RadioGroupTest, ClearAndAddRunNothing) {
  TRadioFixture f;
  f.group.SetItemIndex(1);
  f.seen.clear();
  // Adding an item leaves the existing selection at 1.
  f.group.Add("d");
  EXPECT_EQ(f.group.ItemIndex(), 1);
  EXPECT_EQ(f.group.Count(), 4);
  EXPECT_EQ(f.group.Item(3), "d");
  f.group.Clear();
  EXPECT_EQ(f.group.ItemIndex(), -1);
  EXPECT_EQ(f.group.Count(), 0);
  // The first item added to an emptied group does not become selected by itself.
  f.group.Add("x");
  EXPECT_EQ(f.group.ItemIndex(), -1);
  EXPECT_FALSE(f.group.Button(0)->isChecked());
  EXPECT_TRUE(f.seen.empty());
}

TEST(RadioGroupTest, ErrorOfAUserClickIsShownAndTheSelectionStays) {
  TRadioFixture f;
  f.group.OnClick = [] { throw Exception("坏了"); };
  TBoxSeen seen;
  TModalAnswerer answerer;
  // Queued before the click, because the error box appears while the click is still being handled.
  answerer.Then(PressBoxButton(QMessageBox::Ok, &seen));
  QTest::mouseClick(f.group.Button(2), Qt::LeftButton);
  EXPECT_EQ(seen.Text, "坏了");
  EXPECT_EQ(seen.Icon, QMessageBox::Critical);
  // The selection had moved before the handler threw, and the error does not roll it back.
  EXPECT_EQ(f.group.ItemIndex(), 2);
}

TEST(TrackBarTest, SettingThePositionRunsTheHandlerAtOnceOnlyOnChange) {
  TTrackBar bar(512);
  EXPECT_EQ(bar.minimum(), 0);
  EXPECT_EQ(bar.maximum(), 512);
  EXPECT_EQ(bar.tickInterval(), 512);
  std::vector<int> seen;
  bar.OnChange = [&] { seen.push_back(bar.Position()); };
  struct TCase {
    int Set;
    std::vector<int> Seen;
  };
  // The cases share one bar, so each starts where the one before ended: 0 to 256 runs the handler,
  // 256 again does not, and the last pair leaves the bar at 0.
  const TCase cases[] = {{256, {256}}, {256, {}}, {512, {512}}, {512, {}}, {0, {0}}, {0, {}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Set);
    seen.clear();
    bar.SetPosition(c.Set);
    EXPECT_EQ(seen, c.Seen);
  }
  EXPECT_EQ(bar.Position(), 0);
}

TEST(TrackBarTest, UserMovesRunTheHandlerPerChange) {
  TTrackBar bar(512);
  bar.show();
  std::vector<int> seen;
  bar.OnChange = [&] { seen.push_back(bar.Position()); };
  // With a single step of 1 the keys lead from 0 to 1, 2, back to 1, and Home goes to 0.
  QTest::keyClick(&bar, Qt::Key_Right);
  QTest::keyClick(&bar, Qt::Key_Right);
  QTest::keyClick(&bar, Qt::Key_Left);
  QTest::keyClick(&bar, Qt::Key_Home);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 1, 0}));
  // The bar is at 0 already, so this key changes nothing and adds no fifth entry.
  QTest::keyClick(&bar, Qt::Key_Home);
  EXPECT_EQ(seen.size(), 4u);
}

TEST(EditBoxTest, EnterReachesTheHandlerAndOtherKeysAreTyped) {
  TEditBox edit;
  edit.show();
  std::u16string keys;
  edit.OnKeyPress = [&](char16_t key) { keys += key; };
  QTest::keyClicks(&edit, "12");
  QTest::keyClick(&edit, Qt::Key_Return);
  // Return and the keypad's Enter both reach the handler as 13 and leave the text as it was.
  QTest::keyClick(&edit, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(edit.text(), "12");
  EXPECT_EQ(keys, (std::u16string{u'1', u'2', 13, 13}));
}

TEST(FileListBoxTest, ListsMatchingNamesOfOneFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Created out of order to show that the list sorts. The mask has to cover the whole name, so
  // d.wpal.bak stays out.
  for (const char* name : {"b.wpal", "a.wpal", "c.txt", "d.wpal.bak"}) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // A folder whose name fits the mask must not be listed as a file.
  ASSERT_TRUE(QDir(dir.path()).mkdir("e.wpal"));
  TFileListBox list;
  list.SetMask("*.wpal");
  int changes = 0;
  list.OnChange = [&] { ++changes; };
  const std::string folder = dir.path().toStdString();
  list.SetDirectory(folder);
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.item(0)->text(), "a.wpal");
  EXPECT_EQ(list.item(1)->text(), "b.wpal");
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_EQ(list.FileName(), "");

  // Selecting the item through the list widget takes the path of a user's choice and so counts as
  // a change.
  list.item(1)->setSelected(true);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(list.FileName(), folder + "/b.wpal");

  // Listing anew leaves nothing selected and is no change of the user's.
  list.SetDirectory(folder);
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_EQ(changes, 1);

  // A folder that does not exist gives an empty list, not an error.
  list.SetDirectory(folder + "/missing");
  EXPECT_EQ(list.count(), 0);
}

}  // namespace
