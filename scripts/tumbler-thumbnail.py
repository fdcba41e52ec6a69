#!/usr/bin/env python3
"""Has Thunar's thumbnail service make a file's thumbnail, as Thunar asks for one, and checks it.

usage: tumbler-thumbnail.py FILE EXPECTED.png

Run on a session bus of its own (dbus-run-session), which starts tumblerd when it is first
called. Any thumbnail of the file in the cache (~/.cache/thumbnails/large/) is removed, then the
file is queued with the service's Queue call for a large thumbnail (256 pixels), giving its type
as Thunar does; the service must answer Ready for it before Finished, and the thumbnail it keeps
in the cache must have EXPECTED.png's pixels.
"""

import hashlib
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from gi.repository import Gio, GLib  # noqa: E402
from thumbnail_pixels import expect_same_pixels  # noqa: E402

SERVICE = "org.freedesktop.thumbnails.Thumbnailer1"
OBJECT = "/org/freedesktop/thumbnails/Thumbnailer1"
MIME_TYPE = "image/x-was-sprite"
TIMEOUT_S = 60


def queue_and_wait(uri):
    """Queues uri and waits for the service to finish it; the service's Ready and Error answers
    for the request, as (signal, parameters) pairs."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    loop = GLib.MainLoop()
    answers = {}

    def on_signal(_bus, _sender, _path, _interface, signal, parameters):
        handle = parameters.unpack()[0]
        answers.setdefault(handle, []).append((signal, parameters.unpack()[1:]))
        if signal == "Finished" and handle == request.get("handle"):
            loop.quit()

    request = {}
    bus.signal_subscribe(None, SERVICE, None, OBJECT, None, Gio.DBusSignalFlags.NONE, on_signal)
    reply = bus.call_sync(SERVICE, OBJECT, SERVICE, "Queue",
                          GLib.Variant("(asasssu)", ([uri], [MIME_TYPE], "large", "default", 0)),
                          GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, -1, None)
    request["handle"] = reply.unpack()[0]
    # Signals are handled only in the loop, so that none is missed before the handle is known.
    GLib.timeout_add_seconds(TIMEOUT_S, loop.quit)
    loop.run()
    got = answers.get(request["handle"], [])
    if ("Finished", ()) not in got:
        sys.exit(f"tumbler-thumbnail: no answer for {uri} in {TIMEOUT_S} s")
    return [answer for answer in got if answer[0] in ("Ready", "Error")]


def main(args):
    if len(args) != 2:
        sys.exit(__doc__)
    path, expected = args
    uri = Gio.File.new_for_path(path).get_uri()
    saved = os.path.join(GLib.get_user_cache_dir(), "thumbnails", "large",
                         hashlib.md5(uri.encode()).hexdigest() + ".png")
    # The thumbnail checked must be the service's, not one made earlier.
    if os.path.exists(saved):
        os.remove(saved)
    answers = queue_and_wait(uri)
    if answers != [("Ready", ([uri],))]:
        sys.exit(f"tumbler-thumbnail: the service answered {answers} for {uri}")
    if not os.path.exists(saved):
        sys.exit(f"tumbler-thumbnail: the service answered Ready but {saved} is not there")
    expect_same_pixels("tumbler-thumbnail", saved, expected)


if __name__ == "__main__":
    main(sys.argv[1:])
