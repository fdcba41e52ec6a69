#!/usr/bin/env python3
"""Makes a file's thumbnail with GNOME's thumbnail factory, as GNOME Files does, and checks it.

usage: gnome-thumbnail.py [--unsandboxed] FILE EXPECTED.png

The file's type comes from the MIME database; the factory must find a thumbnailer entry for it,
run it (in its bubblewrap sandbox) for a large thumbnail of 256 pixels and keep the result in
the thumbnail cache (~/.cache/thumbnails/large/), whose pixels must equal EXPECTED.png's.
With --unsandboxed, for where bubblewrap cannot run, the entry's command is run by this script
instead, as the factory fills it in, and its result kept in the cache through the factory.
"""

import os
import subprocess
import sys
import tempfile

import gi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
gi.require_version("GdkPixbuf", "2.0")
gi.require_version("GnomeDesktop", "3.0")
from gi.repository import GdkPixbuf, Gio, GLib, GnomeDesktop  # noqa: E402
from thumbnail_pixels import expect_same_pixels  # noqa: E402

SIZE = 256  # what GnomeDesktop.DesktopThumbnailSize.LARGE asks for


def thumbnailer_command(mime_type, path, output):
    """The command of the installed thumbnailer entry for mime_type, filled in as the factory
    fills it in."""
    for folder in GLib.get_system_data_dirs():
        entries = os.path.join(folder, "thumbnailers")
        for name in sorted(os.listdir(entries)) if os.path.isdir(entries) else []:
            entry = GLib.KeyFile()
            entry.load_from_file(os.path.join(entries, name), GLib.KeyFileFlags.NONE)
            if mime_type in entry.get_string_list("Thumbnailer Entry", "MimeType"):
                fill = {"%s": str(SIZE), "%i": path, "%o": output}
                command = entry.get_string("Thumbnailer Entry", "Exec").split()
                return [fill.get(word, word) for word in command]
    sys.exit(f"gnome-thumbnail: no thumbnailer entry names {mime_type}")


def main(args):
    unsandboxed = args[:1] == ["--unsandboxed"]
    if unsandboxed:
        args = args[1:]
    if len(args) != 2:
        sys.exit(__doc__)
    path, expected = args
    source = Gio.File.new_for_path(path)
    info = source.query_info("standard::content-type,time::modified", Gio.FileQueryInfoFlags.NONE)
    mime_type = info.get_content_type()
    if mime_type != "image/x-was-sprite":
        sys.exit(f"gnome-thumbnail: {path} is taken for {mime_type}")
    uri, mtime = source.get_uri(), info.get_attribute_uint64("time::modified")

    factory = GnomeDesktop.DesktopThumbnailFactory.new(GnomeDesktop.DesktopThumbnailSize.LARGE)
    if not factory.can_thumbnail(uri, mime_type, mtime):
        sys.exit(f"gnome-thumbnail: the factory finds no thumbnailer for {mime_type}")
    if unsandboxed:
        with tempfile.TemporaryDirectory() as folder:
            output = os.path.join(folder, "thumbnail.png")
            subprocess.run(thumbnailer_command(mime_type, path, output), check=True)
            thumbnail = GdkPixbuf.Pixbuf.new_from_file(output)
    else:
        thumbnail = factory.generate_thumbnail(uri, mime_type, None)
    factory.save_thumbnail(thumbnail, uri, mtime, None)
    saved = factory.lookup(uri, mtime)
    if saved is None:
        sys.exit(f"gnome-thumbnail: the thumbnail cache holds nothing for {uri}")
    expect_same_pixels("gnome-thumbnail", saved, expected)


if __name__ == "__main__":
    main(sys.argv[1:])
