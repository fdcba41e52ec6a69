#pragma once

class QDialog;
class QWidget;

// The window that opens the next modal window or message box: the modal window whose handler
// runs, else the active window while it is shown; nullptr when there is none. A window that has
// just closed is never one, though the desktop may still call it active for a moment.
QWidget* OpenerWindow();

// Runs a window modally as a transient window of the one that opened it (OpenerWindow), so the
// window manager keeps it above that window, one that stays on top included, and gives it the
// keyboard. Returns the dialog's result.
int ExecModalOverOpener(QDialog& dialog);
