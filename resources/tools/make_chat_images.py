#!/usr/bin/env python3
"""Draws the pictures of the chat kit and the attachment grid into
resources/images: the two bubbles, the voice note's animation (white in
one's own green bubble, grey and turned towards the tail in the other
side's white bubble), the
placeholders, the input bar's icons, the recording ring, and the grid's add
and delete badges.

    resources/tools/make_chat_images.py [output folder]
"""
import math
import os
import sys

from make_frame_images import GREEN, GREY, WHITE, coverage, glyph, person, write_png

LIGHT = (235, 235, 235)
RED = (230, 70, 60)


def bubble(colour, tail_left):
    """A rounded bubble of 44 x 50 with its tail near the top on one side;
    the stretchable middle lies clear of the corners and the tail."""
    def inside(px, py):
        x = px if tail_left else 44 - px
        body_left, radius = 6, 8
        if 18 <= py <= 28 and 0 <= x <= body_left and x >= (body_left - (py - 18) * 0.6):
            return True  # the tail
        if not (body_left <= x <= 44 and 0 <= py <= 50):
            return False
        cx = min(max(x, body_left + radius), 44 - radius)
        cy = min(max(py, radius), 50 - radius)
        return math.hypot(x - cx, py - cy) <= radius
    return lambda x, y: (*colour, round(255 * coverage(inside, x, y)))


def waves(count):
    """The voice note: a dot and `count` - 1 arcs, on a 20 x 20 canvas."""
    def inside(px, py):
        d = math.hypot(px - 4, py - 10)
        if math.atan2(abs(py - 10), px - 4) > 0.8:
            return d <= 2
        return d <= 2 or any(abs(d - r) <= 1.2 for r in (7, 12)[: count - 1])
    return inside


def ring(px, py):
    return 70 <= math.hypot(px - 77, py - 77) <= 76 and not (px > 77 and py < 40)


def plus(px, py):
    return (26 <= px <= 30 and 14 <= py <= 42) or (14 <= px <= 42 and 26 <= py <= 30)


def cross_mark(px, py):
    d1, d2 = abs((px - 7.5) - (py - 7.5)), abs((px - 7.5) + (py - 7.5))
    return (d1 <= 1.2 or d2 <= 1.2) and abs(px - 7.5) <= 4 and abs(py - 7.5) <= 4


def badge(x, y):
    inside_disc = coverage(lambda px, py: math.hypot(px - 7.5, py - 7.5) <= 7.5, x, y)
    if coverage(cross_mark, x, y) > 0.5:
        return (*WHITE, round(255 * inside_disc))
    return (*RED, round(255 * inside_disc))


def mountain(px, py):
    frame = 6 <= px <= 34 and 8 <= py <= 32 and not (8 <= px <= 32 and 10 <= py <= 30)
    hill = 8 <= px <= 32 and py <= 30 and py >= 30 - (12 - abs(px - 18)) * 1.2
    sun = math.hypot(px - 27, py - 15) <= 3
    return frame or hill or sun


def keyboard(px, py):
    frame = 3 <= px <= 27 and 6 <= py <= 24 and not (5 <= px <= 25 and 8 <= py <= 22)
    keys = any(x0 <= px <= x0 + 2 for x0 in (8, 12, 16, 20)) and any(y0 <= py <= y0 + 2 for y0 in (11, 15))
    space = 10 <= px <= 20 and 19 <= py <= 20.5
    return frame or keys or space


def microphone(px, py):
    head = 11 <= px <= 19 and 4 <= py <= 18 and math.hypot(px - 15, max(0, abs(py - 11) - 3)) <= 4
    cup = abs(math.hypot(px - 15, py - 14) - 7) <= 1 and py >= 14
    stem = 14 <= px <= 16 and 21 <= py <= 25
    base = 10 <= px <= 20 and 25 <= py <= 26.5
    return head or cup or stem or base


def camera_picture(px, py):
    return mountain(px * 40 / 30, py * 40 / 30)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "images")
    os.makedirs(out, exist_ok=True)

    def png(name, w, h, pixel):
        write_png(os.path.join(out, name + ".png"), w, h, pixel)

    png("chatfrom_bg_normal", 44, 50, bubble(WHITE, True))
    png("chatto_bg_normal", 44, 50, bubble(GREEN, False))
    for i in (1, 2, 3):
        png("chat_animation_white%d" % i, 20, 20, glyph(WHITE, waves(i)))
        png("chat_animation%d" % i, 20, 20, glyph(GREY, lambda px, py, w=waves(i): w(20 - px, py)))
    png("placeholder_image", 40, 40, lambda x, y: (*GREY, 255) if coverage(lambda px, py: person(px * 25 / 40, py * 25 / 40), x, y) > 0.5 else (*LIGHT, 255))
    for name in ("pic_place", "pic_placeholder"):
        png(name, 40, 40, lambda x, y: (*GREY, 255) if coverage(mountain, x, y) > 0.5 else (*LIGHT, 255))
    for base, shape in (("text_icon", keyboard), ("voice_icon", microphone), ("image_icon", camera_picture)):
        png(base + "_unselect", 30, 30, glyph(GREY, shape))
        png(base + "_select", 30, 30, glyph(GREEN, shape))
    png("Chat_record_circle", 154, 154, glyph(WHITE, ring))
    png("pic_add", 56, 56, glyph(GREY, plus))
    png("cell_del", 15, 15, badge)
    print("wrote the chat kit's images to " + os.path.normpath(out))


if __name__ == "__main__":
    main()
