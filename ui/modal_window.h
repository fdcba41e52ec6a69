#pragma once

class QDialog;

// Runs a window modally as a transient window of the one that opened it (the modal window whose
// handler runs, else the active window), so the window manager keeps it above that window, one
// that stays on top included, and gives it the keyboard. Returns the dialog's result.
int ExecModalOverOpener(QDialog& dialog);
