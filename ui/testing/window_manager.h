#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>
#include <QStringList>
#include <memory>

class QWidget;

// What the X server and its window manager say about a program's windows, asked over a
// connection of its own, so that it is not Qt's idea of them. Needs a display that a window
// manager following the Extended Window Manager Hints runs on (openbox under Xvfb).
class TWindowManager {
 public:
  TWindowManager();
  ~TWindowManager();
  TWindowManager(const TWindowManager&) = delete;
  TWindowManager& operator=(const TWindowManager&) = delete;

  // Waits up to timeoutMs for a window manager to announce itself on the display.
  bool WaitUntilRunning(int timeoutMs);

  // Waits up to timeoutMs until the window manager manages the window: it is listed as a client
  // and has the actions the window manager allows on it.
  bool WaitUntilManaged(const QWidget* window, int timeoutMs);

  // The window's client area on the screen, measured by the server.
  QPoint ClientOrigin(const QWidget* window) const;
  QSize ClientSize(const QWidget* window) const;
  // The frame the window manager puts around the client (_NET_FRAME_EXTENTS); left, top, right,
  // bottom.
  QMargins Frame(const QWidget* window) const;
  // What the window manager lets the user do to the window, as short names: "close",
  // "minimize", "maximize", "resize" ... (_NET_WM_ALLOWED_ACTIONS).
  QStringList AllowedActions(const QWidget* window) const;
  // The title-bar boxes the window asks the window manager for: "minimize", "maximize" (Motif
  // hints, which decide the boxes; the close box comes with the title).
  QStringList BoxesAsked(const QWidget* window) const;
  // Whether upper lies above lower in the window manager's stacking order.
  bool IsAbove(const QWidget* upper, const QWidget* lower) const;
  // Whether window lies above the window of another program that has just been raised: a
  // plain window that this connection maps, activates and, when done, destroys.
  bool StaysAboveAnotherProgram(const QWidget* window);

  // Asks the window manager to activate and raise the window, as a click on it would.
  void Activate(const QWidget* window);
  // Asks the window manager to close the window, as its close box does.
  void Close(const QWidget* window);

 private:
  struct TConnection;
  std::unique_ptr<TConnection> x_;
};
