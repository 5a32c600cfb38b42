#!/usr/bin/env python3
"""Draws the pictures of the older registration flow into resources/images:
the department rows' arrow and backgrounds, the date button, the week
grid's mark, the back button's highlight, the schedule buttons' highlights,
the success page's row backgrounds, the schedule grid's register and
appoint buttons, the appointment detail's button highlights and rows.

    resources/tools/make_older_registration_images.py [output folder]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_account_images import BLUE, box, disc, line, outline, union  # noqa: E402
from make_frame_images import GREY, glyph, write_png  # noqa: E402

ROW = (250, 250, 250)
OPEN_ROW = (234, 242, 255)
EDGE = (221, 221, 221)


def filled(colour, edge=None, w=320, h=44, top=False, bottom=True):
    def pixel(x, y):
        if edge and ((bottom and y == h - 1) or (top and y == 0)):
            return (*edge, 255)
        return (*colour, 255)
    return pixel


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "images")
    os.makedirs(out, exist_ok=True)

    def write(name, w, h, pixel):
        write_png(os.path.join(out, name + ".png"), w, h, pixel)

    write("cell_icon", 14, 14, glyph(GREY, union(line(3, 5, 7, 9, 1.5), line(7, 9, 11, 5, 1.5))))
    write("bg_cell1", 320, 44, filled(OPEN_ROW, EDGE))
    write("bg_cell1_n", 320, 44, filled(ROW, EDGE))
    calendar = union(outline(4, 6, 36, 36, 2.5), box(4, 6, 36, 13), box(11, 2, 14, 9), box(26, 2, 29, 9),
                     box(11, 18, 16, 23), box(18, 18, 23, 23), box(25, 18, 30, 23), box(11, 26, 16, 31))
    write("btn_date_picker", 40, 40, glyph(BLUE, calendar))
    write("bg_day", 6, 6, glyph(BLUE, disc(3, 3, 3)))
    write("back", 24, 24, glyph(GREY, union(line(15, 5, 8, 12, 2), line(8, 12, 15, 19, 2))))
    write("button_reg_h", 140, 44, filled((40, 110, 220)))
    write("button_app_h", 140, 44, filled((40, 110, 220)))
    write("bg_cell_first", 320, 44, filled((255, 255, 255), EDGE, top=True))
    write("bg_cell", 320, 44, filled((255, 255, 255), EDGE))
    write("bg_cell_last", 320, 44, filled((255, 255, 255), EDGE))
    write("btn_register", 22, 22, glyph((120, 176, 53), disc(11, 11, 11)))
    write("btn_appoint", 22, 22, glyph(BLUE, disc(11, 11, 11)))
    write("btn_cancel_app_h", 140, 44, filled((40, 110, 220)))
    write("btn_get_no_h", 140, 44, filled((40, 110, 220)))
    write("bg_lis_cell_first", 320, 44, filled((255, 255, 255), EDGE, top=True))
    write("bg_lis_cell", 320, 44, filled((255, 255, 255), EDGE))
    write("bg_lis_cell_last", 320, 44, filled((255, 255, 255), EDGE))


if __name__ == "__main__":
    main()
