#!/usr/bin/env python3
"""Draws the pictures of the drugstore finder into resources/images: the
map's marker in its two looks (map_icon_select for the markers not chosen,
map_icon_unselect for the chosen one; the number is drawn over them in
code), the bar buttons that switch between map and list (map_icon_rightNav,
map_icon_map) and the list's "看位置" and phone marks (map_icon_location,
map_icon_phone).

    resources/tools/make_drugstore_images.py [output folder]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_account_images import BLUE, ORANGE, box, disc, line, minus, ring, union  # noqa: E402
from make_frame_images import glyph, write_png  # noqa: E402

WHITE = (255, 255, 255)


def tail(cx, top, bottom, half):
    """A triangle pointing down from a base of 2 * half at top to (cx, bottom)."""
    return lambda px, py: top <= py <= bottom and abs(px - cx) <= half * (bottom - py) / (bottom - top)


def marker(colour):
    # A balloon around the middle of the 32 x 64 box, where the number
    # stands, its point below.
    return glyph(colour, union(disc(16, 32, 14), tail(16, 38, 58, 9)))


def pin(px, py):
    return minus(union(disc(7, 6, 5), tail(7, 8, 14, 4)), disc(7, 6, 2))(px, py)


def handset(px, py):
    return union(line(3, 3, 5.5, 5.5, 3), line(8.5, 8.5, 11, 11, 3), line(4, 4.5, 9.5, 10, 1.6))(px, py)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "images")
    os.makedirs(out, exist_ok=True)

    def write(name, w, h, pixel):
        write_png(os.path.join(out, name + ".png"), w, h, pixel)

    write("map_icon_select", 32, 64, marker(BLUE))
    write("map_icon_unselect", 32, 64, marker(ORANGE))
    write("map_icon_rightNav", 30, 30,
          glyph(WHITE, union(*[union(disc(7, y, 1.8), box(11, y - 1, 24, y + 1)) for y in (9, 15, 21)])))
    write("map_icon_map", 30, 30,
          glyph(WHITE, union(ring(15, 15, 10, 2), minus(union(disc(15, 13, 4), tail(15, 15, 22, 3.5)),
                                                        disc(15, 13, 1.6)))))
    write("map_icon_location", 14, 14, glyph(BLUE, pin))
    write("map_icon_phone", 14, 14, glyph(BLUE, handset))


if __name__ == "__main__":
    main()
