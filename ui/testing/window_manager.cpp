/*
 * Lets GUI tests see and drive their windows as the X server and the window manager do, not as Qt
 * believes them to be. It opens its own X connection, reads the properties a window manager
 * publishes, sends it requests as client messages and types keys through the XTEST extension.
 * Window managers act in their own time, so tests first wait with WaitUntilRunning and
 * WaitUntilManaged before relying on the other queries. The waits keep Qt's event loop turning,
 * which the windows under test need to respond.
 */
#include "ui/testing/window_manager.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QRect>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Requests name a pager as their source, which the window manager obeys at once instead of
// weighing it against the user's focus.
constexpr uint32_t kSourcePager = 2;
// Between two keys typed, about a fast typist's pace.
constexpr int kTypingMs = 15;

// XCB allocates replies with malloc, so they must go back through free, not delete.
template <class T>
struct TFree {
  void operator()(T* reply) const { std::free(reply); }
};
template <class T>
using TReply = std::unique_ptr<T, TFree<T>>;

// X window ids hold for the whole server, so an id from Qt's connection works on this one too.
// winId() creates the native window if there is none yet.
xcb_window_t IdOf(const QWidget* window) { return static_cast<xcb_window_t>(window->winId()); }

}  // namespace

// The X connection with its root window, and the raw requests the public methods are built from.
// Queries wait for the server's reply; a failed one gives an empty or neutral value, not an
// exception.
struct TWindowManager::TConnection {
  xcb_connection_t* Link = nullptr;
  xcb_window_t Root = 0;

  // The 0 for "only if exists" makes the server create an unknown name, so an atom comes back even
  // before the window manager has used it.
  xcb_atom_t Atom(const std::string& name) const {
    TReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        Link, xcb_intern_atom(Link, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  std::string NameOf(xcb_atom_t atom) const {
    TReply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(Link, xcb_get_atom_name(Link, atom), nullptr));
    if (!reply) return {};
    // The name in the reply has no terminating zero, so its length has to be passed along.
    return {xcb_get_atom_name_name(reply.get()),
            static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get()))};
  }

  // The 32-bit items of a property (cardinals, windows or atoms).
  std::vector<uint32_t> Property(xcb_window_t window, const std::string& name) const {
    // Reads at most 1024 items. The length in the reply is in bytes, hence the division: 12 bytes
    // are 3 items. A property that is not set has format 0 and gives an empty list, which callers
    // take as "not there yet".
    TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        Link, xcb_get_property(Link, 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr));
    if (!reply || reply->format != 32) return {};
    const auto* items = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return {items, items + xcb_get_property_value_length(reply.get()) / 4};
  }

  // Where window stands in a list of windows, or -1.
  static int Position(const std::vector<uint32_t>& windows, xcb_window_t window) {
    for (std::size_t i = 0; i < windows.size(); ++i)
      if (windows[i] == window) return static_cast<int>(i);
    return -1;
  }

  // Whether upper lies above lower in the stacking order, which lists bottom to top.
  bool IsAbove(xcb_window_t upper, xcb_window_t lower) const {
    // With the stack {7, 9, 4}, window 4 is above 7 since 2 > 0. A window that is not listed has
    // position -1, so the answer is false if either one is missing.
    const std::vector<uint32_t> stack = Property(Root, "_NET_CLIENT_LIST_STACKING");
    const int lowerAt = Position(stack, lower);
    return lowerAt >= 0 && Position(stack, upper) > lowerAt;
  }

  // Where each key symbol sits on the keyboard: its key code, and whether it takes Shift.
  std::map<uint32_t, std::pair<xcb_keycode_t, bool>> KeyMap() const {
    const xcb_setup_t* setup = xcb_get_setup(Link);
    // Both ends count: key codes 8 to 255 make 248 keys.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    TReply<xcb_get_keyboard_mapping_reply_t> reply(xcb_get_keyboard_mapping_reply(
        Link, xcb_get_keyboard_mapping(Link, setup->min_keycode, static_cast<uint8_t>(count)),
        nullptr));
    std::map<uint32_t, std::pair<xcb_keycode_t, bool>> keys;
    if (!reply) return keys;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply.get());
    const int perCode = reply->keysyms_per_keycode;
    for (int code = 0; code < count; ++code) {
      // Column 0 is the symbol without Shift, column 1 the one with it; later columns belong to
      // other groups or levels and are not used.
      for (int column = 0; column < std::min(perCode, 2); ++column) {
        const xcb_keysym_t symbol = symbols[code * perCode + column];
        // Zero marks an unused place. try_emplace keeps the first find, so a symbol in both
        // columns of a key is typed without Shift, and one on several keys uses the lowest code.
        if (symbol != 0)
          keys.try_emplace(symbol, static_cast<xcb_keycode_t>(setup->min_keycode + code),
                           column == 1);
      }
    }
    return keys;
  }

  // The server treats this as real keyboard input, so it goes to whichever window has the focus.
  // It is only queued here; the caller flushes.
  void Key(uint8_t type, xcb_keycode_t code) const {
    xcb_test_fake_input(Link, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  }

  // A client message to the root window, as window managers take requests.
  void Request(xcb_window_t window, const std::string& type, std::vector<uint32_t> data) const {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom(type);
    // A client message holds five 32-bit items; those not given stay zero.
    for (std::size_t i = 0; i < data.size() && i < 5; ++i) event.data.data32[i] = data[i];
    // Sent to the root with these masks, the message reaches the window manager, which listens
    // there for substructure events.
    xcb_send_event(Link, 0, Root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(Link);
  }
};

TWindowManager::TWindowManager() : x_(std::make_unique<TConnection>()) {
  int screenNumber = 0;
  x_->Link = xcb_connect(nullptr, &screenNumber);
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x_->Link));
  // The display name may pick a screen other than the first; the loop steps to it. Root stays 0 if
  // there is none, which WaitUntilRunning checks.
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem > 0) x_->Root = screens.data->root;
}

TWindowManager::~TWindowManager() { xcb_disconnect(x_->Link); }

// A running window manager announces itself through this property on the root window. Fails at
// once, without waiting, when the connection or the screen is unusable.
bool TWindowManager::WaitUntilRunning(int timeoutMs) {
  if (xcb_connection_has_error(x_->Link) || x_->Root == 0) return false;
  return QTest::qWaitFor(
      [&] { return !x_->Property(x_->Root, "_NET_SUPPORTING_WM_CHECK").empty(); }, timeoutMs);
}

bool TWindowManager::WaitUntilManaged(const QWidget* window, int timeoutMs) {
  return QTest::qWaitFor(
      [&] {
        // Being listed is not enough: AllowedActions would read an empty list until the window
        // manager has also set that property.
        return x_->Position(x_->Property(x_->Root, "_NET_CLIENT_LIST"), IdOf(window)) >= 0 &&
               !x_->Property(IdOf(window), "_NET_WM_ALLOWED_ACTIONS").empty();
      },
      timeoutMs);
}

// The top left corner of the window's content, without its frame, in root coordinates. A failed
// query gives (0, 0), the same as a window in the corner.
QPoint TWindowManager::ClientOrigin(const QWidget* window) const {
  TReply<xcb_translate_coordinates_reply_t> reply(xcb_translate_coordinates_reply(
      x_->Link, xcb_translate_coordinates(x_->Link, IdOf(window), x_->Root, 0, 0), nullptr));
  return reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint();
}

QSize TWindowManager::ClientSize(const QWidget* window) const {
  TReply<xcb_get_geometry_reply_t> reply(
      xcb_get_geometry_reply(x_->Link, xcb_get_geometry(x_->Link, IdOf(window)), nullptr));
  // The content without the frame; an invalid QSize when the query fails.
  return reply ? QSize(reply->width, reply->height) : QSize();
}

QMargins TWindowManager::Frame(const QWidget* window) const {
  const std::vector<uint32_t> extents = x_->Property(IdOf(window), "_NET_FRAME_EXTENTS");
  if (extents.size() != 4) return {};
  // The property lists left, right, top, bottom, while QMargins takes left, top, right, bottom.
  // Extents {1, 2, 30, 4} become left 1, top 30, right 2, bottom 4.
  return {static_cast<int>(extents[0]), static_cast<int>(extents[2]), static_cast<int>(extents[1]),
          static_cast<int>(extents[3])};
}

QStringList TWindowManager::AllowedActions(const QWidget* window) const {
  QStringList actions;
  const QString prefix = "_NET_WM_ACTION_";
  for (uint32_t atom : x_->Property(IdOf(window), "_NET_WM_ALLOWED_ACTIONS")) {
    QString name = QString::fromStdString(x_->NameOf(atom));
    // Shortens "_NET_WM_ACTION_MINIMIZE" to "minimize"; atoms outside this naming scheme are
    // passed over.
    if (name.startsWith(prefix)) actions << name.mid(prefix.size()).toLower();
  }
  return actions;
}

QStringList TWindowManager::BoxesAsked(const QWidget* window) const {
  // Fields flags, functions, decorations; decorations count when flags holds bit 1. Bit 0 of
  // decorations asks for all but the ones named.
  constexpr uint32_t kDecorationsGiven = 1u << 1, kAll = 1u << 0;
  const std::pair<uint32_t, const char*> boxes[] = {{1u << 5, "minimize"}, {1u << 6, "maximize"}};
  const std::vector<uint32_t> hints = x_->Property(IdOf(window), "_MOTIF_WM_HINTS");
  const bool given = hints.size() >= 3 && (hints[0] & kDecorationsGiven);
  QStringList asked;
  for (const auto& [bit, name] : boxes) {
    const bool named = given && (hints[2] & bit);
    // With the "all" bit set, a named box is one left out; without it, a named box is one asked
    // for. So 33 (all + minimize) asks for maximize only, and 32 (minimize) for minimize only. A
    // window that gives no decorations asks for both.
    if (!given || ((hints[2] & kAll) != 0) != named) asked << name;
  }
  return asked;
}

bool TWindowManager::IsAbove(const QWidget* upper, const QWidget* lower) const {
  return x_->IsAbove(IdOf(upper), IdOf(lower));
}

// Opens a plain window from this separate connection, which the window manager sees as another
// program's, activates it and checks that window still lies above it. False also when the new
// window is not managed in time.
bool TWindowManager::StaysAboveAnotherProgram(const QWidget* window) {
  const xcb_window_t other = xcb_generate_id(x_->Link);
  // The same place and size, so that the two windows overlap and their order matters.
  const QRect place = window->geometry();
  xcb_create_window(x_->Link, XCB_COPY_FROM_PARENT, other, x_->Root,
                    static_cast<int16_t>(place.x()), static_cast<int16_t>(place.y()),
                    static_cast<uint16_t>(place.width()), static_cast<uint16_t>(place.height()), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_map_window(x_->Link, other);
  xcb_flush(x_->Link);
  const auto managed = [&] {
    return x_->Position(x_->Property(x_->Root, "_NET_CLIENT_LIST"), other) >= 0;
  };
  bool above = QTest::qWaitFor(managed);
  if (above) {
    // Activating normally raises a window, so one that does not stay on top would now be covered.
    x_->Request(other, "_NET_ACTIVE_WINDOW", {kSourcePager, XCB_CURRENT_TIME, 0});
    QTest::qWait(200);  // the window manager restacks on its own time
    above = x_->IsAbove(IdOf(window), other);
  }
  // Removed on both outcomes, so it does not cover or take focus from windows in later checks.
  xcb_destroy_window(x_->Link, other);
  xcb_flush(x_->Link);
  return above;
}

bool TWindowManager::WaitUntilFocused(const QWidget* window, int timeoutMs) {
  return QTest::qWaitFor(
      [&] {
        TReply<xcb_get_input_focus_reply_t> reply(
            xcb_get_input_focus_reply(x_->Link, xcb_get_input_focus(x_->Link), nullptr));
        // Only focus on the top-level window's own id counts, as the X server reports it.
        return reply && reply->focus == IdOf(window);
      },
      timeoutMs);
}

// Types one key symbol with the held ones down. Modifiers go down first and come up last, in
// reverse: "A" with Control held sends Control, Shift, A down, then A, Shift, Control up.
void TWindowManager::Press(uint32_t key, std::initializer_list<uint32_t> held) {
  const auto keys = x_->KeyMap();
  const auto found = keys.find(key);
  // A key the server's map lacks would shorten what a test types without a word.
  if (found == keys.end())
    throw std::runtime_error("no key on the X server's map for " + std::to_string(key));
  std::vector<xcb_keycode_t> modifiers;
  // at() throws for a modifier missing from the map; nothing has been pressed by then, so no key
  // is left down.
  for (uint32_t modifier : held) modifiers.push_back(keys.at(modifier).first);
  // Shift is added for symbols in the second column, so callers pass "A" without naming Shift.
  if (found->second.second) modifiers.push_back(keys.at(kShift).first);
  for (xcb_keycode_t code : modifiers) x_->Key(XCB_KEY_PRESS, code);
  x_->Key(XCB_KEY_PRESS, found->second.first);
  x_->Key(XCB_KEY_RELEASE, found->second.first);
  for (auto code = modifiers.rbegin(); code != modifiers.rend(); ++code)
    x_->Key(XCB_KEY_RELEASE, *code);
  xcb_flush(x_->Link);
}

void TWindowManager::Type(const QString& text, TPace pace) {
  // Latin-1 characters have key symbols equal to their codes, such as 0x61 for "a", so the code is
  // passed on directly. Text should keep to characters on the server's keyboard map, as Press
  // throws for others.
  for (QChar c : text) {
    Press(c.unicode());
    // Runs the event loop between keys, so the program handles each one as it would with a person
    // typing; any other pace sends the keys without a pause.
    if (pace == TPace::Typist) QTest::qWait(kTypingMs);
  }
}

void TWindowManager::Activate(const QWidget* window) {
  // The items are source, time and the requester's active window, with 0 for none.
  x_->Request(IdOf(window), "_NET_ACTIVE_WINDOW", {kSourcePager, XCB_CURRENT_TIME, 0});
}

void TWindowManager::Close(const QWidget* window) {
  // Here the time comes before the source, the reverse of the activation message. The window
  // manager then asks the window to close, as its close box would.
  x_->Request(IdOf(window), "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, kSourcePager});
}
