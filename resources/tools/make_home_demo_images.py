#!/usr/bin/env python3
"""Draws the home demo's pictures (three carousel banners and the bar
picture) as plain PNG files into peers/data/home/."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "peers", "data", "home")


def png(path, width, height, colour, stripe):
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            row += bytes(stripe if (x // 20 + y // 20) % 2 == 0 else colour)
        rows.append(bytes(row))
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", raw))
        f.write(chunk(b"IEND", b""))


def main():
    os.makedirs(OUT, exist_ok=True)
    png(os.path.join(OUT, "banner1.png"), 320, 65, (77, 187, 254), (98, 188, 121))
    png(os.path.join(OUT, "banner2.png"), 320, 65, (234, 111, 54), (255, 200, 120))
    png(os.path.join(OUT, "banner3.png"), 320, 65, (98, 188, 121), (200, 240, 210))
    png(os.path.join(OUT, "navbar.png"), 320, 44, (81, 176, 106), (90, 186, 116))


if __name__ == "__main__":
    main()
