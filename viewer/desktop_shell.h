#pragma once

#include <QString>

#include "viewer/shell.h"

// The desktop services of the document commands, on Qt message boxes and the file layer.
class TDesktopShell : public TShell {
 public:
  bool FileExists(const std::string& path) override;
  bool AskOkCancel(const std::string& text, const std::string& caption) override;
  void ShowMessage(const std::string& text) override;
};

// Hands a web address to the desktop's default action; whether anything opened it is not looked
// at.
void OpenWebAddress(const QString& address);
