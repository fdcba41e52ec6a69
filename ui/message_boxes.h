#pragma once

#include <string>

// Modal boxes over the window that opens them (OpenerWindow), captioned with the application's name
// unless a caption is given. Texts are UTF-8; a carriage return breaks the line as a line feed
// does.

void ShowErrorBox(const std::string& text);
// A plain message window with one OK button.
void ShowMessage(const std::string& text);
// OK (the default) and Cancel with the question-mark icon; true for OK. Closing the box is Cancel.
bool AskOkCancel(const std::string& text, const std::string& caption);
