#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

// Turns a filter of description|pattern pairs ("*.was|*.was|*.*|*.*", patterns split by ';')
// into Qt name filters. "*.*" stands for every file, with or without an extension.
QStringList NameFiltersFromPairs(const QString& filter);

// An open or save file dialog made once and run again and again: it opens with the path and
// the filter entry of the last confirmed run (a cancelled run changes neither). An open dialog
// accepts names of files that do not exist; a save dialog asks nothing about overwriting.
class TFileDialog {
 public:
  enum class TKind { Open, Save };

  TFileDialog(TKind kind, QWidget* owner);

  void SetFilter(const QString& filter);
  // Added to a typed name without an extension; "*.was" and ".was" mean "was".
  void SetDefaultExt(const QString& extension);

  // Runs the dialog modally; true when the user confirmed a file, which FileName then gives.
  bool Execute();
  QString FileName() const { return fileName_; }

 private:
  QFileDialog* dialog_;  // owned by the owner widget
  QString fileName_;
  QString nameFilter_;
};
