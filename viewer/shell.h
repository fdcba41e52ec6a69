#pragma once

#include <string>

// The desktop services that the document commands use.
class TShell {
 public:
  virtual ~TShell() = default;
  virtual bool FileExists(const std::string& path) = 0;
  // A modal question box with OK (the default) and Cancel and a question-mark icon; true for OK.
  virtual bool AskOkCancel(const std::string& text, const std::string& caption) = 0;
  // A plain modal message window with one OK button.
  virtual void ShowMessage(const std::string& text) = 0;
};
