#!/usr/bin/env python3
"""Draws the pictures of the hospital screens into resources/images: the
tab's registration banner and its six service tiles (hos1 ... hos7), each
with the name of its service, the drop-down's arrow, the bind screen's
choice marks, the small icons of the confirmation, detail and result
screens; of the record screens, the diagnoses' open and close control
(Rectangle 7, Rectangle 11), the guide's cell tags and its line between
the steps, the survey's stars in the list and on the answer screen, and the
pressed backgrounds of the registration detail's cancel button and the
report lists' query button.

    /usr/bin/python3 resources/tools/make_hospital_images.py [output folder]

The names are drawn in the simulator's font (font_text.py).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_account_images import (BLUE, ORANGE, PAGE, RED, box, disc, line, minus, outline, ring,  # noqa: E402
                                 rounded, scaled, star, union)
from make_older_registration_images import filled  # noqa: E402
from make_frame_images import GREEN, GREY, WHITE, coverage, glyph, write_png  # noqa: E402
from font_text import text, width  # noqa: E402

VIOLET = (139, 152, 239)
CROSS = union(box(8, 3, 12, 17), box(3, 8, 17, 12))
CLIPBOARD = union(outline(4, 3, 16, 18), box(7, 1.5, 13, 4), line(7, 8, 13, 8, 1.2), line(7, 11, 13, 11, 1.2),
                  line(7, 14, 11, 14, 1.2))
COIN = union(ring(10, 10, 8, 1.6), line(7, 7, 10, 10, 1.4), line(13, 7, 10, 10, 1.4), line(10, 10, 10, 15, 1.4),
             line(7, 11, 13, 11, 1.2))
STETHOSCOPE = union(ring(10, 7, 5, 1.6), line(10, 12, 10, 16, 1.6), disc(10, 17, 2))
PILL = union(line(5, 15, 15, 5, 5))
CARD = union(outline(2, 5, 18, 15), box(2, 7.5, 18, 9.5), line(5, 12.5, 9, 12.5, 1.2))


CAPTION = (74, 74, 74)
NOTE_BLUE = (74, 144, 226)
GOLD = (254, 183, 65)
STAR_GREY = (180, 180, 180)
SERVICES = ["挂号记录", "费用", "诊断", "报告单", "处方", "就诊卡"]


def painted(background, *layers):
    """Each layer (colour, shape) laid over the background in turn."""
    def pixel(x, y):
        rgb = background
        for colour, shape in layers:
            k = coverage(shape, x, y)
            rgb = tuple(a * (1 - k) + c * k for a, c in zip(rgb, colour))
        return (*(round(c) for c in rgb), 255)
    return pixel


def tile(colour, shape, name, size=96):
    """A service's icon over its name."""
    inner = scaled(shape, 40, 20)
    return painted(WHITE, (colour, lambda px, py: inner(px - (size - 40) / 2, py - 14)),
                   (CAPTION, text(name, 14, size / 2, 62)))


def banner(w=320, h=80):
    """The registration button: the cross, its name and a pointer onwards."""
    inner = scaled(CROSS, 50, 20)
    title, hint = "预约挂号", "选科室、找医生，在线挂号"
    return painted(VIOLET, (WHITE, lambda px, py: inner(px - 30, py - 15)),
                   (WHITE, text(title, 22, 100 + width(title, 22) / 2, 14)),
                   ((236, 239, 255), text(hint, 13, 100 + width(hint, 13) / 2, 46)),
                   (WHITE, union(line(w - 26, 32, w - 18, 40, 2), line(w - 18, 40, w - 26, 48, 2))))


def tag(x, y, w=70, h=69):
    """A rounded tag pointing right, towards the department beside it."""
    tip = (w - 7 <= x <= w) and abs(y - h / 2) <= (w - x) * 1.1
    return rounded(0, 0, w - 6, h, 6)(x, y) or tip


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "images")
    os.makedirs(out, exist_ok=True)

    def write(name, w, h, pixel):
        write_png(os.path.join(out, name + ".png"), w, h, pixel)

    write("hos1", 320, 80, banner())
    for n, (colour, shape) in enumerate([(VIOLET, PAGE), (ORANGE, COIN), (GREEN, STETHOSCOPE), (BLUE, CLIPBOARD),
                                         (RED, PILL), (VIOLET, CARD)], start=2):
        write("hos%d" % n, 96, 96, tile(colour, shape, SERVICES[n - 2]))
    write("Rectangle", 12, 7, glyph(WHITE, lambda px, py: py < 7 and abs(px - 6) < 6 - py * 6 / 7))
    write("ovals", 30, 30, glyph(GREY, ring(15, 15, 12, 1.5)))
    write("oval", 30, 30, glyph(VIOLET, union(ring(15, 15, 12, 1.5), disc(15, 15, 8))))
    write("prompt", 12, 12, glyph((181, 181, 181), union(ring(6, 6, 5, 1), box(5.4, 5, 6.6, 9), disc(6, 3.3, 0.7))))
    write("money", 12, 12, glyph((246, 60, 88), scaled(COIN, 12, 20)))
    write("dotted_line", 320, 1, lambda x, y: (216, 216, 216, 255 if (x // 3) % 2 == 0 else 0))
    write("img_setting_arrow", 8, 14, glyph(GREY, union(line(1, 1, 7, 7, 1.5), line(7, 7, 1, 13, 1.5))))
    # The diagnoses' control: closed, a ring with a chevron down; open, a
    # filled disc with a chevron up.
    down = union(line(7.5, 10.5, 12, 15, 2), line(12, 15, 16.5, 10.5, 2))
    up = union(line(7.5, 14, 12, 9.5, 2), line(12, 9.5, 16.5, 14, 2))
    write("Rectangle 7", 24, 24, glyph(NOTE_BLUE, union(ring(12, 12, 10.5, 1.5), down)))
    write("Rectangle 11", 24, 24, glyph(NOTE_BLUE, minus(disc(12, 12, 11.25), up)))
    write("bg_lead_cell_blue", 70, 69, glyph(BLUE, tag))
    write("bg_lead_cell_red", 70, 69, glyph(RED, tag))
    write("img_lead_line", 2, 8, filled(BLUE))
    # The registration query's rows: a card in a light tint of the state's
    # colour, with a band of the colour itself down its left edge.
    for state, colour in (("blue", BLUE), ("red", RED), ("yellow", (245, 176, 40)), ("green", GREEN)):
        tint = tuple(round(c * 0.12 + 255 * 0.88) for c in colour)
        card, band = rounded(0, 0, 310, 121, 6), rounded(0, 0, 6, 121, 3)

        def pixel(x, y, tint=tint, colour=colour, card=card, band=band):
            a = coverage(card, x, y)
            return (*(colour if band(x + 0.5, y + 0.5) else tint), round(255 * a))
        write("bg_register_cell_" + state, 310, 121, pixel)
    for prefix, size, outer, inner in (("satisfy", 19, star(9.5, 9.8, 9), star(9.5, 10.4, 6.2)),
                                       ("satisfy_content", 30, star(15, 15.8, 14), star(15, 16.7, 10))):
        write(prefix + "_full_star", size, size - (size == 19), glyph(GOLD, outer))
        write(prefix + "_empty_star", size, size - (size == 19), glyph(STAR_GREY, minus(outer, inner)))
    write("btn_cancel_no_h", 140, 44, filled((214, 62, 82)))
    write("button_query_h", 70, 36, filled((40, 140, 220)))
    write("pay_success", 40, 40, glyph(GREEN, union(ring(20, 20, 18, 2.5), line(11, 20, 18, 27, 3),
                                                    line(18, 27, 30, 13, 3))))


if __name__ == "__main__":
    main()
