#!/usr/bin/env python3
"""Draws the pictures of the consultation records and the rating into
resources/images: the rating's chosen and empty stars and the older record
list's icon of another kind of consultation.

    resources/tools/make_consult_images.py [output folder]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_account_images import minus, star  # noqa: E402
from make_doctor_images import APPOINTMENT, medallion  # noqa: E402
from make_frame_images import GREY, glyph, write_png  # noqa: E402

GOLD = (254, 183, 65)
ROSE = (249, 104, 122)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "images")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "Star_icon_select.png"), 36, 36, glyph(GOLD, star(18, 19, 14)))
    write_png(os.path.join(out, "Star_icon_unselect.png"), 36, 36,
              glyph(GREY, minus(star(18, 19, 14), star(18, 19.6, 11))))
    write_png(os.path.join(out, "yi_advice_icon.png"), 30, 30, medallion(30, ROSE, APPOINTMENT, True))


if __name__ == "__main__":
    main()
