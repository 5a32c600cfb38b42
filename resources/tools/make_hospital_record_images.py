#!/usr/bin/env python3
"""Draws the pictures of the hospital's record screens into
resources/images: the diagnoses' open and close control (Rectangle 7,
Rectangle 11), the guide's cell tags and its line between the steps, the
survey's stars in the list and on the answer screen, and the pressed
backgrounds of the registration detail's cancel button and the report
lists' query button.

    resources/tools/make_hospital_record_images.py [output folder]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_account_images import BLUE, RED, disc, line, minus, ring, star, union  # noqa: E402
from make_frame_images import glyph, write_png  # noqa: E402

NOTE_BLUE = (74, 144, 226)
GOLD = (254, 183, 65)
STAR_GREY = (180, 180, 180)


def rounded(x0, y0, x1, y1, r):
    def inside(px, py):
        cx = min(max(px, x0 + r), x1 - r)
        cy = min(max(py, y0 + r), y1 - r)
        return x0 <= px <= x1 and y0 <= py <= y1 and (px - cx) ** 2 + (py - cy) ** 2 <= r * r
    return inside


def tag(x, y, w=70, h=69):
    """A rounded tag pointing right, towards the department beside it."""
    body = rounded(0, 0, w - 6, h, 6)
    tip = (w - 7 <= x <= w) and abs(y - h / 2) <= (w - x) * 1.1
    return body(x, y) or tip


def filled(colour):
    return lambda x, y: (*colour, 255)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "images")
    os.makedirs(out, exist_ok=True)

    def write(name, w, h, pixel):
        write_png(os.path.join(out, name + ".png"), w, h, pixel)

    # Closed: a ring with a chevron down; open: a filled disc with a chevron up.
    down = union(line(7.5, 10.5, 12, 15, 2), line(12, 15, 16.5, 10.5, 2))
    up = union(line(7.5, 14, 12, 9.5, 2), line(12, 9.5, 16.5, 14, 2))
    write("Rectangle 7", 24, 24, glyph(NOTE_BLUE, union(ring(12, 12, 10.5, 1.5), down)))
    write("Rectangle 11", 24, 24, glyph(NOTE_BLUE, minus(disc(12, 12, 11.25), up)))

    write("bg_lead_cell_blue", 70, 69, glyph(BLUE, tag))
    write("bg_lead_cell_red", 70, 69, glyph(RED, tag))
    write("img_lead_line", 2, 8, filled(BLUE))

    full, empty = star(9.5, 9.8, 9), minus(star(9.5, 9.8, 9), star(9.5, 10.4, 6.2))
    write("satisfy_full_star", 19, 18, glyph(GOLD, full))
    write("satisfy_empty_star", 19, 18, glyph(STAR_GREY, empty))
    big_full, big_empty = star(15, 15.8, 14), minus(star(15, 15.8, 14), star(15, 16.7, 10))
    write("satisfy_content_full_star", 30, 30, glyph(GOLD, big_full))
    write("satisfy_content_empty_star", 30, 30, glyph(STAR_GREY, big_empty))

    write("btn_cancel_no_h", 140, 44, filled((214, 62, 82)))
    write("button_query_h", 70, 36, filled((40, 140, 220)))


if __name__ == "__main__":
    main()
