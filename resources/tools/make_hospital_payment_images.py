#!/usr/bin/env python3
"""Draws the pictures of the hospital fee screens into resources/images: the
corner mark of a visit still to pay, the radio marks of the self-service
payment, its pay button's pressed face and the pop-up's confirm button
(inactive and active).

    resources/tools/make_hospital_payment_images.py [output folder]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_account_images import disc, ring, union  # noqa: E402
from make_frame_images import GREY, coverage, glyph, write_png  # noqa: E402

PINK = (255, 85, 151)
BLUE = (156, 172, 242)


def corner(size=44):
    """A pink triangle in the top right corner with a white stroke."""
    def pixel(x, y):
        if x >= y:
            inside = coverage(lambda px, py: abs((px - py) - size * 0.55) < 2.2 and py < size * 0.45, x, y)
            rgb = tuple(round(c * (1 - inside) + 255 * inside) for c in PINK)
            return (*rgb, 255)
        return (0, 0, 0, 0)
    return pixel


def plate(colour, w=200, h=42):
    return lambda x, y: (*colour, 255)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "images")
    os.makedirs(out, exist_ok=True)

    def write(name, w, h, pixel):
        write_png(os.path.join(out, name + ".png"), w, h, pixel)

    write("to_pay", 44, 44, corner())
    write("btn_pay_unselected", 22, 22, glyph(GREY, ring(11, 11, 9, 1.5)))
    write("btn_pay_selected", 22, 22, glyph(PINK, union(ring(11, 11, 9, 1.5), disc(11, 11, 5.5))))
    write("btn_pay_h", 200, 42, plate((110, 128, 214)))
    write("btn_pay_ok", 120, 44, plate((200, 200, 200), 120, 44))
    write("btn_pay_ok1", 120, 44, plate(BLUE, 120, 44))


if __name__ == "__main__":
    main()
