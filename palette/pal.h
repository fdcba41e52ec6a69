#pragma once

#include <array>
#include <string>
#include <vector>

#include <QDialog>

#include "palette/preset_file.h"
#include "palette/transform.h"
#include "sprite/was.h"

class QPushButton;
class TEditBox;
class TRadioGroup;
class TTrackBar;

// The palette tuner: recolours the open sprite live, one palette segment at a time, with nine
// sliders (or their edit boxes) or with presets read from a preset file. Shown modally; closing
// restores the palette of the opening or of the last Apply unless OK was pressed.
class TPalForm : public QDialog {
 public:
  static constexpr int kSliderCount = 9;
  static constexpr int kPresetListCount = 4;

  explicit TPalForm(QWidget* parent = nullptr);

  // Components, in focus order.
  TRadioGroup* RadioGroup1;
  TTrackBar *TrackBar1, *TrackBar2, *TrackBar3, *TrackBar4, *TrackBar5, *TrackBar6, *TrackBar7,
      *TrackBar8, *TrackBar9;
  TEditBox *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* Button4;
  TRadioGroup *RadioGroup2, *RadioGroup3, *RadioGroup4, *RadioGroup5;
  QPushButton* Button5;
  QPushButton* Button6;

  TPalette SavedPalette{};
  TPalette SourcePalette{};
  TPalette ResultPalette{};
  bool RevertOnClose = false;
  std::vector<PalLib> PalLibs;
  std::vector<TPalSegment> Segments;

  void FormCreate();
  void FormShow();
  void FormClose();

  void TrackBar1Change() { TrackBarChange(1); }
  void TrackBar2Change() { TrackBarChange(2); }
  void TrackBar3Change() { TrackBarChange(3); }
  void TrackBar4Change() { TrackBarChange(4); }
  void TrackBar5Change() { TrackBarChange(5); }
  void TrackBar6Change() { TrackBarChange(6); }
  void TrackBar7Change() { TrackBarChange(7); }
  void TrackBar8Change() { TrackBarChange(8); }
  void TrackBar9Change() { TrackBarChange(9); }

  void Edit1KeyPress(char16_t Key) { EditKeyPress(1, Key); }
  void Edit2KeyPress(char16_t Key) { EditKeyPress(2, Key); }
  void Edit3KeyPress(char16_t Key) { EditKeyPress(3, Key); }
  void Edit4KeyPress(char16_t Key) { EditKeyPress(4, Key); }
  void Edit5KeyPress(char16_t Key) { EditKeyPress(5, Key); }
  void Edit6KeyPress(char16_t Key) { EditKeyPress(6, Key); }
  void Edit7KeyPress(char16_t Key) { EditKeyPress(7, Key); }
  void Edit8KeyPress(char16_t Key) { EditKeyPress(8, Key); }
  void Edit9KeyPress(char16_t Key) { EditKeyPress(9, Key); }

  void RadioGroup1Click();
  void RadioGroup2Click() { PresetListClick(1); }
  void RadioGroup3Click() { PresetListClick(2); }
  void RadioGroup4Click() { PresetListClick(3); }
  void RadioGroup5Click() { PresetListClick(4); }

  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  // Loads the preset file chosen in WpalDialog and names it, with the system's own separators, in
  // the title.
  void Button5Click();
  void Button6Click();

  // Recolours StartIndex ... EndIndex of ResultPalette from SourcePalette and hands the result
  // to the document; an out-of-range segment changes nothing.
  void ApplyMatrix(int32_t StartIndex, int32_t EndIndex, TColorMatrix Matrix);
  // Reads a preset file into PalLibs and Segments; returns its list texts. A rejected file
  // raises its error and changes nothing.
  TPresetFile LoadPresetFile(const std::string& FileName);

 protected:
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Slider n (1 ... 9) moved: store coefficient n - 1 of the selected segment, recolour it.
  void TrackBarChange(int n);
  // Enter in edit box n (1 ... 9) moves slider n to the typed value.
  void EditKeyPress(int n, char16_t Key);
  // Preset list k (1 ... 4) chose a preset of segment k - 1.
  void PresetListClick(int k);
  void SetSliders(TColorMatrix matrix);
  void BuildComponents();

  // The same components by number: slider n is trackBars_[n - 1], preset list k presetLists_[k -
  // 1].
  std::array<TTrackBar*, kSliderCount> trackBars_{};
  std::array<TEditBox*, kSliderCount> edits_{};
  std::array<TRadioGroup*, kPresetListCount> presetLists_{};
};

extern TPalForm* PalForm;
