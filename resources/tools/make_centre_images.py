#!/usr/bin/env python3
"""Draws the pictures of the user centre into resources/images: the message
kinds' icons, the empty-list picture, the family list's icons, the coupon
card (valid and expired) and the transaction icons of the account screen.

    resources/tools/make_centre_images.py [output folder]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_account_images import (BLUE, BUBBLE, ENVELOPE, ORANGE, PAGE, RED, TRASH, box, disc,  # noqa: E402
                                 line, outline, scaled, star, union)
from make_frame_images import GREEN, GREY, WHITE, coverage, glyph, person, write_png  # noqa: E402

PENCIL = union(line(4, 16, 15, 5, 2.4), line(3, 17, 4.5, 15.5, 1.2))
COIN = union(disc(10, 10, 8))
GIFT = union(box(3, 8, 17, 18), box(2, 5, 18, 8), box(9, 5, 11, 18))
BOX = union(outline(20, 40, 100, 90, 2), line(20, 40, 40, 22, 2), line(100, 40, 80, 22, 2), line(40, 22, 80, 22, 2),
            line(45, 60, 75, 60, 2))


def badge(colour, shape):
    """A white shape on a coloured disc, 30 points."""
    inner = scaled(shape, 30, 26)

    def pixel(x, y):
        a = coverage(disc(15, 15, 15), x, y)
        if a == 0:
            return (0, 0, 0, 0)
        k = coverage(lambda px, py: inner(px - 2, py - 2), x, y)
        rgb = tuple(round(c * (1 - k) + 255 * k) for c in colour)
        return (*rgb, round(255 * a))
    return pixel


def coupon(colour):
    """The coupon card: its left third in the colour (the amount is written
    on it in white), the rest white, a dotted line between them."""
    def pixel(x, y):
        if x in (99, 100) and (y // 4) % 2 == 0 and 6 <= y < 64:
            return (*colour, 255)
        return (*colour, 255) if x < 99 else (*WHITE, 255)
    return pixel


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "images")
    os.makedirs(out, exist_ok=True)

    def icon(name, colour, shape, w=20, h=20):
        write_png(os.path.join(out, name + ".png"), w, h, glyph(colour, shape))

    # Messages.
    write_png(os.path.join(out, "message.png"), 30, 30, badge(BLUE, ENVELOPE))
    write_png(os.path.join(out, "message2.png"), 30, 30, badge(GREEN, BUBBLE))
    write_png(os.path.join(out, "mesage.png"), 30, 30, badge(ORANGE, ENVELOPE))
    write_png(os.path.join(out, "visit.png"), 30, 30, badge(GREEN, PAGE))
    icon("pic_data_empty", GREY, BOX, 120, 100)
    # Family members.
    icon("defaultPer", GREEN, scaled(person, 23, 25), 23, 25)
    icon("editPer", GREY, scaled(PENCIL, 15, 20), 15, 15)
    icon("delPer", RED, scaled(TRASH, 15, 20), 15, 15)
    # Balances.
    write_png(os.path.join(out, "优惠券.png"), 300, 70, coupon((247, 108, 108)))
    write_png(os.path.join(out, "优惠券过期.png"), 300, 70, coupon((200, 200, 200)))
    for name, colour, shape in (("咨询支出icon", BLUE, BUBBLE), ("义诊评价icon", GREEN, star(10, 10.5, 9)),
                                ("众包评价icon", ORANGE, star(10, 10.5, 9)), ("付费评价icon", RED, star(10, 10.5, 9)),
                                ("Qel币退费", ORANGE, COIN), ("首次登陆", GREEN, GIFT), ("注册赠送", RED, GIFT),
                                ("Rectangle 196", GREY, COIN)):
        icon(name, colour, scaled(shape, 16, 20), 16, 16)
    print("wrote the user centre's images to " + os.path.normpath(out))


if __name__ == "__main__":
    main()
