#!/usr/bin/env python3
"""Draws the pictures of the shop's home, search page and catalogue: into
resources/images the order bar's triangles (Triangle 2 pointing down, not
chosen; Triangle 1 pointing up, chosen) and the search page's hot and recent
marks (hotSearch_icon, historySearch_icon); into peers/data/shop the picture
of every medicine type that names one in medicines.json (a tile of the
type's own colour with a round mark).

    resources/tools/make_shop_home_images.py [images folder]
"""
import json
import os
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_account_images import disc, line, ring, union  # noqa: E402
from make_frame_images import GREY, glyph, write_png  # noqa: E402

BLUE = (77, 187, 254)
ORANGE = (234, 111, 54)
TYPE_SIZE = 240


def down(px, py):
    return 3 <= py <= 9 and abs(px - 6) <= (9 - py) * 0.5 + 0.01


def up(px, py):
    return 3 <= py <= 9 and abs(px - 6) <= (py - 3) * 0.5 + 0.01


def flame(px, py):
    return disc(5, 10, 4.5)(px, py) or (py < 10 and abs(px - 5) <= (py - 1) * 0.45)


def clock(px, py):
    return union(ring(5, 8, 4.5, 1.2), line(5, 8, 5, 5, 1.2), line(5, 8, 7.2, 8, 1.2))(px, py)


def type_tile(key):
    h = zlib.crc32(key.encode("utf-8"))
    front = (80 + h % 150, 80 + (h >> 8) % 150, 80 + (h >> 16) % 150)
    mark = tuple(c * 3 // 4 for c in front)
    c, r = TYPE_SIZE / 2, TYPE_SIZE / 4
    return lambda x, y: (*(mark if (x - c) ** 2 + (y - c) ** 2 < r * r else front), 255)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "images")
    os.makedirs(out, exist_ok=True)

    def write(name, w, h, pixel):
        write_png(os.path.join(out, name + ".png"), w, h, pixel)

    write("Triangle 2", 12, 12, glyph(GREY, down))
    write("Triangle 1", 12, 12, glyph(BLUE, up))
    write("hotSearch_icon", 10, 15, glyph(ORANGE, flame))
    write("historySearch_icon", 10, 15, glyph(GREY, clock))

    shop = os.path.join(here, "..", "..", "peers", "data", "shop")
    with open(os.path.join(shop, "medicines.json"), encoding="utf-8") as f:
        types = json.load(f)["types"]
    for t in types:
        if t.get("imgUrl"):
            write_png(os.path.join(shop, t["imgUrl"]), TYPE_SIZE, TYPE_SIZE, type_tile("type" + t["typeId"]))


if __name__ == "__main__":
    main()
