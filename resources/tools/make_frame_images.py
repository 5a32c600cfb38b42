#!/usr/bin/env python3
"""Draws the pictures of the application's frame into resources/images: the
navigation bar background, the tab bar background and the eight tab item
images, the back button, the launch background and the logo.

    resources/tools/make_frame_images.py [output folder]
"""
import math
import os
import struct
import sys
import zlib

GREEN = (98, 188, 120)
GREY = (140, 140, 140)
WHITE = (255, 255, 255)


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) for every pixel, rows top to bottom."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def coverage(inside, x, y, samples=4):
    """The share of the pixel (x, y) for which inside(px, py) holds."""
    hits = 0
    for i in range(samples):
        for j in range(samples):
            if inside(x + (i + 0.5) / samples, y + (j + 0.5) / samples):
                hits += 1
    return hits / (samples * samples)


def glyph(colour, inside):
    return lambda x, y: (*colour, round(255 * coverage(inside, x, y)))


# The tab item shapes on a 25 x 25 canvas.
def house(px, py):
    roof = py >= 3 and py < 12 and abs(px - 12.5) <= (py - 3) * 1.1
    body = 6 <= px <= 19 and 11 <= py <= 22
    door = 10.5 <= px <= 14.5 and 15 <= py <= 22
    return (roof or body) and not door


def cross(px, py):
    return (9.5 <= px <= 15.5 and 3 <= py <= 22) or (3 <= px <= 22 and 9.5 <= py <= 15.5)


def orders(px, py):
    frame = 4 <= px <= 21 and 2 <= py <= 23 and not (6 <= px <= 19 and 4 <= py <= 21)
    lines = 8 <= px <= 17 and any(l <= py <= l + 1.5 for l in (8, 12, 16))
    return frame or lines


def person(px, py):
    head = (px - 12.5) ** 2 + (py - 8) ** 2 <= 16
    body = (px - 12.5) ** 2 / 64 + (py - 23) ** 2 / 64 <= 1 and py <= 23
    return head or body


def chevron(px, py):
    # "<" from (15, 3) to (7, 11) to (15, 19), 2.5 points thick.
    def near(ax, ay, bx, by):
        t = max(0, min(1, ((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
        return math.hypot(px - (ax + t * (bx - ax)), py - (ay + t * (by - ay))) <= 1.25
    return near(15, 3, 7, 11) or near(7, 11, 15, 19)


def logo(x, y):
    cx = cy = 50
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    if d > 48:
        return (0, 0, 0, 0)
    if cross((x - 25) / 2 + 0.25, (y - 25) / 2 + 0.25) and d < 40:
        return (*WHITE, 255)
    return (*GREEN, 255)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "images")
    os.makedirs(out, exist_ok=True)

    write_png(os.path.join(out, "icon_nav_bg.png"), 320, 64, lambda x, y: (*GREEN, 255))
    write_png(os.path.join(out, "tabbar_background.png"), 80, 49,
              lambda x, y: (*((220, 220, 220) if y == 0 else (250, 250, 250)), 255))
    for base, shape in (("main", house), ("hospital", cross), ("discover", orders), ("user", person)):
        write_png(os.path.join(out, base + "_selected.png"), 25, 25, glyph(GREEN, shape))
        write_png(os.path.join(out, base + "_unselected.png"), 25, 25, glyph(GREY, shape))
    write_png(os.path.join(out, "back_up.png"), 22, 22, glyph(WHITE, chevron))
    write_png(os.path.join(out, "default.png"), 320, 568,
              lambda x, y: (round(98 + (255 - 98) * y / 567), round(188 + (255 - 188) * y / 567),
                            round(120 + (255 - 120) * y / 567), 255))
    write_png(os.path.join(out, "qvklogo.png"), 100, 100, logo)
    print("wrote the frame's images to " + os.path.normpath(out))


if __name__ == "__main__":
    main()
