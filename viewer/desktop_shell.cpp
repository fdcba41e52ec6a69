/*
 * Carries out the viewer's shell requests with the platform's file test and the toolkit's message
 * boxes.
 */
#include "viewer/desktop_shell.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/files.h"
#include "ui/message_boxes.h"

// The leading :: is needed here and below: without it each member would call itself without end.
bool TDesktopShell::FileExists(const std::string& path) { return ::FileExists(path); }

bool TDesktopShell::AskOkCancel(const std::string& text, const std::string& caption) {
  return ::AskOkCancel(text, caption);
}

void TDesktopShell::ShowMessage(const std::string& text) { ::ShowMessage(text); }

void OpenWebAddress(const QString& address) { QDesktopServices::openUrl(QUrl(address)); }
