#!/usr/bin/env python3
"""Draws the pictures of the shop's screens into resources/images: the cart
line's check mark off and on (对号, 对号2) and its delete mark (删除), the
cart button's cart (car), the detail's guarantee and free-delivery marks
(正, 包邮), the parameters row's mark (Shape) and the payment confirmation's
mark (支付成功icon).

    resources/tools/make_shop_images.py [output folder]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_account_images import CART, RED, TRASH, box, disc, line, minus, outline, ring, rounded, union  # noqa: E402
from make_frame_images import GREY, WHITE, glyph, write_png  # noqa: E402

ORANGE = (234, 111, 54)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "images")
    os.makedirs(out, exist_ok=True)

    def write(name, w, h, pixel):
        write_png(os.path.join(out, name + ".png"), w, h, pixel)

    tick = union(line(8, 15.5, 13, 20.5, 2.2), line(13, 20.5, 22, 10, 2.2))
    write("对号", 30, 30, glyph(GREY, ring(15, 15, 10, 1.2)))
    write("对号2", 30, 30, glyph(RED, minus(disc(15, 15, 11), tick)))
    write("删除", 30, 30, glyph(GREY, lambda px, py: TRASH(px - 5, py - 5)))
    write("car", 30, 30, glyph(WHITE, lambda px, py: CART(px / 1.2 - 0.5, py / 1.2 - 0.5)))
    write("正", 14, 14, glyph(RED, minus(disc(7, 7, 7), union(line(4, 4, 10, 4, 1.2), line(7, 4, 7, 10.5, 1.2),
                                                             line(4, 10.5, 10, 10.5, 1.2), line(7.5, 7, 10, 7, 1.2)))))
    write("包邮", 16, 12, glyph(ORANGE, union(outline(1, 1, 15, 11, 1.2), line(1, 1, 8, 6.5, 1.2),
                                             line(8, 6.5, 15, 1, 1.2))))
    shield = union(rounded(3, 2, 37, 28, 4), box(3, 20, 37, 28),
                   lambda px, py: 28 <= py <= 44 and abs(px - 20) <= (44 - py) * 17 / 16)
    write("支付成功icon", 40, 46, glyph(ORANGE, minus(shield, union(line(11.5, 22, 18, 28.5, 3.4),
                                                                   line(18, 28.5, 29, 15.5, 3.4)))))
    write("Shape", 16, 16, glyph((77, 187, 254), union(box(2, 2, 7, 7), box(9, 2, 14, 7), box(2, 9, 7, 14),
                                                       box(9, 9, 14, 14))))


if __name__ == "__main__":
    main()
