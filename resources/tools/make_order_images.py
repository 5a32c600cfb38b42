#!/usr/bin/env python3
"""Draws the pictures of the order screens into resources/images: the Qel币
toggle's two states (coupon_unsel, coupon_sel) and the pay sheet's Alipay and
WeChat Pay marks (pay0, pay1); the older order screen's status mark and
telephone mark (icon_state, icon_phone) and the coupon card of its chooser
(coupon).

    resources/tools/make_order_images.py [output folder]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_account_images import BLUE, RED, box, disc, line, minus, ring, union  # noqa: E402
from make_frame_images import GREEN, GREY, glyph, write_png  # noqa: E402


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "images")
    os.makedirs(out, exist_ok=True)

    def write(name, w, h, pixel):
        write_png(os.path.join(out, name + ".png"), w, h, pixel)

    write("coupon_unsel", 40, 40, glyph(GREY, ring(20, 20, 17, 2)))
    write("coupon_sel", 40, 40, glyph((77, 187, 254), disc(20, 20, 19)))
    write("pay0", 50, 50, glyph(BLUE, disc(25, 25, 23)))
    write("pay1", 50, 50, glyph(GREEN, union(disc(18, 22, 13), disc(32, 30, 11))))
    write("icon_state", 26, 26, glyph((251, 120, 120), union(ring(13, 13, 11, 2), line(13, 6, 13, 14, 2.5),
                                                             disc(13, 19, 1.6))))
    write("icon_phone", 34, 34, glyph(BLUE, union(minus(box(9, 3, 25, 31), box(11, 7, 23, 25)), disc(17, 28, 1.5))))
    write("coupon", 300, 100, glyph(RED, minus(box(0, 0, 300, 100), union(disc(0, 50, 10), disc(300, 50, 10)))))


if __name__ == "__main__":
    main()
