#!/usr/bin/env python3
"""Draws the pictures of the order screens into resources/images: the Qel币
toggle's two states (coupon_unsel, coupon_sel) and the pay sheet's Alipay and
WeChat Pay marks (pay0, pay1).

    resources/tools/make_order_images.py [output folder]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_account_images import BLUE, disc, ring, union  # noqa: E402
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


if __name__ == "__main__":
    main()
