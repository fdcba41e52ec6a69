"""The check both thumbnail-service scripts end with: the cached thumbnail's pixels."""

import os
import sys

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402


def pixels(path):
    """Width, height and the RGBA rows of the picture at path, as gdk-pixbuf reads it."""
    picture = GdkPixbuf.Pixbuf.new_from_file(path)
    if not picture.get_has_alpha():
        picture = picture.add_alpha(False, 0, 0, 0)
    width, height, stride = picture.get_width(), picture.get_height(), picture.get_rowstride()
    data = picture.get_pixels()
    return width, height, b"".join(data[y * stride:y * stride + 4 * width] for y in range(height))


def expect_same_pixels(program, saved, expected):
    """Ends program with a message unless the pictures saved and expected have equal pixels."""
    got, want = pixels(saved), pixels(expected)
    if got != want:
        sys.exit(f"{program}: {saved} ({got[0]} x {got[1]}) differs from {expected} "
                 f"({want[0]} x {want[1]})")
    print(f"{saved}: {got[0]} x {got[1]}, the pixels of {os.path.basename(expected)}")
