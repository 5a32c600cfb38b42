#!/usr/bin/env python3
"""Draws the shop demo's medicine pictures as plain PNG files into
peers/data/shop/: every picture that peers/data/shop/medicines.json names,
a box in the medicine's own colours (a medicine with several pictures shows
the box turned a little further on each)."""
import json
import os
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_frame_images import write_png  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "peers", "data", "shop")
SIZE = 240


def colours(key):
    h = zlib.crc32(key.encode("utf-8"))
    front = (60 + h % 160, 60 + (h >> 8) % 160, 60 + (h >> 16) % 160)
    side = tuple(c * 3 // 4 for c in front)
    return front, side


def png(path, pixel):
    write_png(path, SIZE, SIZE, lambda x, y: (*pixel(x, y), 255))


def box(front, side, turn):
    # A medicine box: its front, a side growing with the turn, a white label band.
    left, top, width, height = 50 + 10 * turn, 60, 110 - 10 * turn, 120
    depth = 14 + 12 * turn

    def pixel(x, y):
        if left <= x < left + width and top <= y < top + height:
            return (250, 250, 250) if top + 40 <= y < top + 70 else front
        if left + width <= x < left + width + depth and top - (x - left - width) // 2 <= y < top + height:
            return side
        return (255, 255, 255)

    return pixel


def main():
    with open(os.path.join(OUT, "medicines.json"), encoding="utf-8") as f:
        medicines = json.load(f)["medicines"]
    for m in medicines:
        front, side = colours(m["id"])
        for turn, name in enumerate(m.get("pictures", [])):
            png(os.path.join(OUT, name), box(front, side, turn))


if __name__ == "__main__":
    main()
