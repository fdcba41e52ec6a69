#pragma once

#include <string>

// The desktop services that the document commands use. Without an attached shell the viewer
// tests files through the file layer, takes every question as answered Cancel and shows no
// message.
class TShell {
 public:
  virtual ~TShell() = default;
  virtual bool FileExists(const std::string& path) = 0;
  // A modal question box with OK (the default) and Cancel and a question-mark icon; true for OK.
  virtual bool AskOkCancel(const std::string& text, const std::string& caption) = 0;
  // A plain modal message window with one OK button.
  virtual void ShowMessage(const std::string& text) = 0;
};
