#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>
#include <QStringList>
#include <cstdint>
#include <initializer_list>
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

  // Waits up to timeoutMs until the server sends the keyboard to the window.
  bool WaitUntilFocused(const QWidget* window, int timeoutMs);
  // Keys by their X key symbols; a printable ASCII character is its own.
  static constexpr uint32_t kReturn = 0xff0d, kEscape = 0xff1b, kShift = 0xffe1, kControl = 0xffe3,
                            kAlt = 0xffe9;
  // Presses key at the server's keyboard while holding the modifiers, as a user would: the
  // window that has the keyboard gets it, through the server.
  void Press(uint32_t key, std::initializer_list<uint32_t> held = {});
  // Types printable ASCII text, one key at a time, at a fast typist's pace; in a burst, the keys
  // go out at once, as a typing tool sends them, and reach the program before it handles any.
  enum class TPace { Typist, Burst };
  void Type(const QString& text, TPace pace = TPace::Typist);

  // Asks the window manager to activate and raise the window, as a click on it would.
  void Activate(const QWidget* window);
  // Asks the window manager to close the window, as its close box does.
  void Close(const QWidget* window);

 private:
  struct TConnection;
  std::unique_ptr<TConnection> x_;
};
