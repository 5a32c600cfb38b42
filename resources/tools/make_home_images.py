#!/usr/bin/env python3
"""Draws the pictures of the home tab into resources/images: the ten tile
icons, the add tile, the delete badge and the grid's page dots, the
carousel's placeholder and dots, the bar's message and search buttons, the
fixed rows' icons, the catalogue's ticks; the search bar's back button,
magnifier and heading mark; the hospital finder's pin and grade badges and
the hospital page's address and telephone icons and shadow strip. Also the
shared kit's pictures: the quick question's arrow, voice and photo buttons
and the progress overlay's success, error and info marks.

    resources/tools/make_home_images.py [output folder]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_account_images import (ARROW, ARROW2, BLUE, ENVELOPE, INFO, ORANGE, PAGE, PHONE, RED, box,  # noqa: E402
                                 disc, line, minus, ring, scaled, union)
from make_body_images import PERSON  # noqa: E402
from make_careplan_images import camera, microphone  # noqa: E402
from make_doctor_images import APP_GREEN, APPOINTMENT, PICTURE, PRICE, heart, medallion, polygon  # noqa: E402
from make_frame_images import GREEN, GREY, WHITE, coverage, glyph, person, write_png  # noqa: E402
from make_hospital_images import CLIPBOARD, PILL, VIOLET  # noqa: E402

TEAL = (41, 190, 170)
AMBER = (250, 176, 40)
LIGHT = (200, 200, 200)


def place(shape, k, dx=0, dy=0):
    """The shape scaled by k and moved by (dx, dy)."""
    return lambda px, py: shape((px - dx) / k, (py - dy) / k)


def rounded(x0, y0, x1, y1, r):
    def inside(px, py):
        cx, cy = min(max(px, x0 + r), x1 - r), min(max(py, y0 + r), y1 - r)
        return x0 <= px <= x1 and y0 <= py <= y1 and (px - cx) ** 2 + (py - cy) ** 2 <= r * r
    return inside


def strokes(*segments, w=1.5):
    return union(*(line(*s, w) for s in segments))


# Shapes on a 20 x 20 canvas.
MAGNIFIER = union(ring(8.5, 8.5, 5.8, 2), line(12.8, 12.8, 17.5, 17.5, 2.6))
TICK = union(line(5, 10.5, 8.5, 14, 2.2), line(8.5, 14, 15, 6.5, 2.2))
CROSS_MARK = union(line(6, 6, 14, 14, 2.2), line(14, 6, 6, 14, 2.2))
PIN = minus(union(disc(10, 7.5, 6.5), polygon((4.2, 10.5), (15.8, 10.5), (10, 19.5))), disc(10, 7.5, 2.6))
CHAT = minus(union(rounded(2, 3, 18, 14, 3.5), polygon((5, 13), (10, 13), (5, 17.5))),
             union(disc(6.5, 8.5, 1.3), disc(10, 8.5, 1.3), disc(13.5, 8.5, 1.3)))
CAPSULE = minus(PILL, line(7.5, 7.5, 12.5, 12.5, 1))
THERMOMETER = union(line(9, 3.5, 9, 12, 3.6), disc(9, 15, 3.4), line(13, 5, 15.5, 5, 1.2), line(13, 8, 15.5, 8, 1.2),
                    line(13, 11, 15.5, 11, 1.2))
PULSE = union(line(2, 10, 6.5, 10, 1.3), line(6.5, 10, 8.3, 6.5, 1.3), line(8.3, 6.5, 11.2, 13.5, 1.3),
              line(11.2, 13.5, 12.8, 10, 1.3), line(12.8, 10, 18, 10, 1.3))
CHECKUP = minus(heart(10, 10.5, 7.2), PULSE)
MEDICAL_CROSS = union(box(9, 9.5, 11, 15.5), box(7, 11.5, 13, 13.5))
DRUGSTORE = minus(union(box(3.5, 8, 16.5, 17.5), polygon((2, 8.5), (4.5, 3), (15.5, 3), (18, 8.5))), MEDICAL_CROSS)
HOSPITAL = minus(union(box(4, 4, 16, 17.5), box(2, 16, 18, 17.5)),
                 union(box(9, 6, 11, 12), box(7, 8, 13, 10), box(8.5, 14, 11.5, 17.5)))
DISEASE = union(MAGNIFIER, box(7.8, 6, 9.2, 11), box(6, 7.8, 11, 9.2))
MINUS_MARK = line(6, 10, 14, 10, 2.4)
PLUS_MARK = union(line(10, 5, 10, 15, 2), line(5, 10, 15, 10, 2))
HANDSET = place(PHONE, 0.7, -3, -1.1)

# The grid's tiles by image name, on discs of their colours.
TILES = [("快咨询", ORANGE, CHAT), ("找医生", BLUE, scaled(person, 20)), ("挂号", VIOLET, APPOINTMENT),
         ("去买药", RED, CAPSULE), ("自诊", TEAL, THERMOMETER), ("健康咨询", APP_GREEN, PAGE),
         ("健康评估", AMBER, CHECKUP), ("找药店", BLUE, DRUGSTORE), ("找医院", VIOLET, HOSPITAL),
         ("查疾病", ORANGE, DISEASE)]

# Hospital grades: strokes of a 10 x 10 glyph box.
GLYPHS = {
    "三": [(1.5, 1.5, 8.5, 1.5), (2.5, 5, 7.5, 5), (0.5, 9, 9.5, 9)],
    "二": [(2, 2.5, 8, 2.5), (0.5, 8.5, 9.5, 8.5)],
    "甲": [(1.5, 1, 1.5, 6.5), (1.5, 1, 8.5, 1), (8.5, 1, 8.5, 6.5), (1.5, 6.5, 8.5, 6.5), (1.5, 3.75, 8.5, 3.75),
          (5, 1, 5, 10)],
    "以": [(2, 1.5, 2, 8), (2, 8, 5, 6), (4.3, 3, 5.3, 4.6), (8, 1, 8, 4.5), (8, 4.5, 5, 9.5), (6.8, 7, 9.5, 9.5)],
    "下": [(0.5, 1.5, 9.5, 1.5), (5, 1.5, 5, 10), (5.8, 4.5, 8, 6.5)],
}


def grade_badge(text, colour, w, badge_w, h=22):
    """The text in a rounded frame badge_w wide at the left of a w-wide picture."""
    em, gap = 12, 3
    x0 = (badge_w - (len(text) * em + (len(text) - 1) * gap)) / 2
    k = em / 10
    parts = [place(strokes(*[(ax, ay, bx, by) for ax, ay, bx, by in GLYPHS[c]], w=1.4 / k), k, x0 + i * (em + gap),
                   (h - em) / 2) for i, c in enumerate(text)]
    frame = minus(rounded(0.5, 0.5, badge_w - 0.5, h - 0.5, 4), rounded(1.5, 1.5, badge_w - 1.5, h - 1.5, 3))
    return glyph(colour, union(frame, *parts))


def dot(colour, edge=None, alpha=255):
    def pixel(x, y):
        a = coverage(disc(4, 4, 3.8), x, y)
        e = coverage(ring(4, 4, 3.3, 1), x, y) if edge else 0
        rgb = tuple(round(c * (1 - e) + d * e) for c, d in zip(colour, edge or colour))
        return (*rgb, round(alpha * a))
    return pixel


def add_tile(size=96):
    frame = minus(rounded(1, 1, size - 1, size - 1, 10), rounded(3, 3, size - 3, size - 3, 8))
    k = size / 30
    return glyph((185, 185, 185), union(frame, place(PLUS_MARK, k, size / 2 - 10 * k, size / 2 - 10 * k)))


def placeholder(w=320, h=65):
    mark = place(PICTURE, 1.6, (w - 32) / 2, (h - 32) / 2)

    def pixel(x, y):
        k = coverage(mark, x, y)
        return (*(round(238 * (1 - k) + 205 * k),) * 3, 255)
    return pixel


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "images")
    os.makedirs(out, exist_ok=True)

    def png(name, w, h, pixel):
        write_png(os.path.join(out, name + ".png"), w, h, pixel)

    def icon(name, colour, shape, w=20, h=20):
        png(name, w, h, glyph(colour, shape))

    # The grid and the catalogue.
    for name, colour, shape in TILES:
        png(name, 96, 96, medallion(96, colour, shape, True))
    png("添加", 96, 96, add_tile())
    png("deletbutton", 15, 15, medallion(15, RED, MINUS_MARK, True))
    png("Icon_pageControl_show", 8, 8, dot(GREEN))
    png("Icon_pageControl_bg", 8, 8, dot(LIGHT))
    png("icon_item_select", 20, 20, medallion(20, GREEN, TICK, True))
    icon("icon_item_unselect", LIGHT, ring(10, 10, 9, 1.4))
    # The home screen: bar buttons, carousel, fixed rows.
    icon("icon_nav_message", WHITE, place(ENVELOPE, 1.1, 1.5, 2.8), 25, 25)
    icon("search", WHITE, place(MAGNIFIER, 1, 5, 5), 30, 30)
    png("placeholder", 320, 65, placeholder())
    png("pageControlCurrentDot", 8, 8, dot(WHITE, (150, 150, 150)))
    png("pageControlDot", 8, 8, dot((190, 190, 190), alpha=200))
    png("Consultation", 45, 45, medallion(45, BLUE, CHAT, True))
    png("FollowUp", 45, 45, medallion(45, APP_GREEN, CLIPBOARD, True))
    # The search screens.
    icon("Rectangle 180 + Rectangle 1812", (100, 100, 100), place(union(ARROW, ARROW2), 0.9, 7, 1.5), 25, 25)
    icon("seach_icon", (150, 150, 150), place(MAGNIFIER, 0.75, 8, 1.5), 30, 18)
    icon("未标题-1", BLUE, place(PERSON, 0.7, 0.5, 0.5), 15, 15)
    # The hospital finder and the hospital page.
    icon("location", WHITE, place(PIN, 0.9, -1.5, 0), 15, 18)
    png("三甲", 50, 22, grade_badge("三甲", PRICE, 50, 50))
    png("二甲", 50, 22, grade_badge("二甲", BLUE, 50, 50))
    png("二甲以下", 100, 22, grade_badge("二甲以下", GREY, 100, 72))
    icon("locationGray", GREY, place(PIN, 0.6, -2, 0), 8, 12)
    icon("phoneGray", GREY, HANDSET, 8, 12)
    png("shadow_border", 1, 8, lambda x, y: (0, 0, 0, round(36 * (1 - y / 8))))
    # The shared kit: the quick question and the progress overlay.
    icon("nextArrow", (190, 190, 190), union(line(2.5, 2, 7.5, 7.5, 1.6), line(7.5, 7.5, 2.5, 13, 1.6)), 10, 15)
    icon("voiceNormal", GREY, place(microphone, 0.625, 0, -1.25), 25, 25)
    icon("photoNormal", GREY, place(camera, 0.625, 0, 0.6), 25, 25)
    icon("hud_success", WHITE, place(union(ring(10, 10, 8.5, 1.6), TICK), 1.4), 28, 28)
    icon("hud_error", WHITE, place(union(ring(10, 10, 8.5, 1.6), CROSS_MARK), 1.4), 28, 28)
    icon("hud_info", WHITE, place(INFO, 1.4), 28, 28)
    print("wrote the home tab's images to " + os.path.normpath(out))


if __name__ == "__main__":
    main()
