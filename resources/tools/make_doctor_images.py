#!/usr/bin/env python3
"""Draws the pictures of the doctor screens into resources/images: the
rating stars, the doctor finder's service flags, price sign, sort arrows and
default photo, the doctor page's entry icons, service icons (grey, or
coloured with a "1" suffix when offered), follow hearts and load-more
spinner, the consultation forms' price icons, close buttons and lines.

    resources/tools/make_doctor_images.py [output folder]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_account_images import (BLUE, ORANGE, PAGE, PHONE, RED, box, disc, line, minus, outline,  # noqa: E402
                                 ring, scaled, star, union)
from make_frame_images import GREY, coverage, glyph, person, write_png  # noqa: E402

APP_GREEN = (97, 202, 0)
LIGHT = (210, 210, 210)
PRICE = (234, 111, 54)
SORT_BLUE = (77, 174, 249)


def polygon(*points):
    def inside(px, py):
        hit = False
        for i, (x1, y1) in enumerate(points):
            x2, y2 = points[(i + 1) % len(points)]
            if (y1 > py) != (y2 > py) and px < (x2 - x1) * (py - y1) / (y2 - y1) + x1:
                hit = not hit
        return hit
    return inside


def heart(cx, cy, s):
    """A heart about 2.3 s wide whose middle is at (cx, cy)."""
    def inside(px, py):
        x, y = (px - cx) / s, (cy - py) / s + 0.1
        return (x * x + y * y - 1) ** 3 - x * x * y ** 3 <= 0
    return inside


# Service shapes on a 20 x 20 canvas.
PICTURE = union(outline(2, 3, 18, 17, 1.6), polygon((3.5, 15.5), (8, 9), (11, 13), (13, 11), (16.5, 15.5)),
                disc(13.5, 7, 1.7))
VIDEO = union(box(2, 6, 13, 15), polygon((12, 10.5), (18, 6), (18, 15)))
APPOINTMENT = union(outline(2, 4, 18, 18, 1.6), box(2, 4, 18, 7.5), line(6, 2, 6, 5, 1.6), line(14, 2, 14, 5, 1.6),
                    line(10, 9.5, 10, 16, 1.8), line(6.75, 12.75, 13.25, 12.75, 1.8))
CLOCK = union(ring(10, 10, 8, 1.8), line(10, 10, 10, 5, 1.8), line(10, 10, 13.5, 12, 1.8))
CROSS_MARK = union(line(5, 5, 15, 15, 2), line(15, 5, 5, 15, 2))
# "¥" on a 7 x 9 canvas.
YEN = union(line(0.5, 0.5, 3.5, 4.5, 1.1), line(6.5, 0.5, 3.5, 4.5, 1.1), box(3, 4.5, 4, 9), box(1, 5, 6, 6),
            box(1, 7, 6, 8))
SERVICES = {"图文": (BLUE, PICTURE), "电话": (APP_GREEN, PHONE), "视频": (ORANGE, VIDEO), "加号": (RED, APPOINTMENT)}


def medallion(size, colour, shape, filled):
    """A 20-point shape in the middle of a disc: white on the coloured disc
    when filled, else in the colour inside a ring of it."""
    k, off = 20 / (size * 0.6), size * 0.2
    inner = lambda px, py: shape((px - off) * k, (py - off) * k)  # noqa: E731
    r = size / 2
    edge = disc(r, r, r) if filled else ring(r, r, r - 0.8, 1.4)

    def pixel(x, y):
        a, g = coverage(edge, x, y), coverage(inner, x, y)
        if filled:
            rgb = tuple(round(c * (1 - g) + 255 * g) for c in colour)
            return (*rgb, round(255 * a))
        return (*colour, round(255 * max(a, g)))
    return pixel


def stars(lit):
    """Five stars in a 40 x 10 row, the first `lit` of them coloured."""
    def pixel(x, y):
        i = min(4, x // 8)
        a = coverage(star(i * 8 + 4, 5.4, 4.3), x, y)
        return (*(ORANGE if i < lit else LIGHT), round(255 * a))
    return pixel


def spinner(frame):
    """A grey ring with a blue third of it, turned a third further each frame."""
    start = -math.pi / 2 + frame * 2 * math.pi / 3

    def pixel(x, y):
        a = coverage(ring(15, 15, 10, 3), x, y)
        turn = (math.atan2(y + 0.5 - 15, x + 0.5 - 15) - start) % (2 * math.pi)
        return (*(BLUE if turn < 2 * math.pi / 3 else LIGHT), round(255 * a))
    return pixel


def photo(x, y):
    """The doctor's photo before it loads: a white figure on grey."""
    a = coverage(scaled(lambda px, py: person(px, py - 2), 48), x, y)
    return (*(round(200 + 55 * a),) * 3, 255)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "images")
    os.makedirs(out, exist_ok=True)

    def png(name, w, h, pixel):
        write_png(os.path.join(out, name + ".png"), w, h, pixel)

    def icon(name, colour, shape, w=20, h=20):
        png(name, w, h, glyph(colour, shape))

    # Ratings and the doctor finder.
    for n in range(6):
        png("star%d" % n, 40, 10, stars(n))
    for name, (colour, shape) in (("photoFlag", SERVICES["图文"]), ("phoneFlag", SERVICES["电话"]),
                                  ("videoFlag", SERVICES["视频"]), ("appFlag", SERVICES["加号"])):
        png(name, 16, 16, medallion(16, colour, shape, True))
    icon("cash", PRICE, YEN, 7, 9)
    icon("arrowDown", (126, 126, 126), polygon((0.5, 0.5), (9.5, 0.5), (5, 6.5)), 10, 7)
    icon("arrowTop", SORT_BLUE, polygon((0.5, 6.5), (9.5, 6.5), (5, 0.5)), 10, 7)
    png("defaultImage", 48, 48, photo)
    # The doctor page.
    for name, (colour, shape) in SERVICES.items():
        png(name, 29, 29, medallion(29, LIGHT, shape, False))
        png(name + "1", 29, 29, medallion(29, colour, shape, True))
    icon("Oval 53 + Rectangle 46 + Rectangle 47", APP_GREEN, scaled(CLOCK, 16, 20), 16, 16)
    icon("就医评价", ORANGE, scaled(star(10, 10.5, 9.5), 16, 20), 16, 16)
    icon("医生文章", BLUE, scaled(PAGE, 16, 20), 16, 16)
    icon("空心", BLUE, minus(heart(6.5, 6, 5.2), heart(6.5, 6.2, 3.8)), 13, 12)
    icon("Oval 392", BLUE, heart(6.5, 6, 5.2), 13, 12)
    for i in range(3):
        png("dropdown_loading_0%d" % (i + 1), 30, 30, spinner(i))
    png("Line", 4, 1, lambda x, y: (*LIGHT, 255))
    png("blueLine", 4, 1, lambda x, y: (*BLUE, 255))
    # Consultation forms.
    png("pic_advice_icon", 30, 30, medallion(30, BLUE, PICTURE, True))
    png("tel_advice_icon", 30, 30, medallion(30, APP_GREEN, PHONE, True))
    png("tv_advice_icon", 30, 30, medallion(30, ORANGE, VIDEO, True))
    png("phonep", 29, 29, medallion(29, APP_GREEN, PHONE, True))
    icon("cancel2", GREY, scaled(CROSS_MARK, 15, 20), 15, 15)
    png("cancel", 16, 16, medallion(16, (190, 190, 190), CROSS_MARK, True))
    print("wrote the doctor screens' images to " + os.path.normpath(out))


if __name__ == "__main__":
    main()
