#!/usr/bin/env python3
"""Draws the attachments of the demo's older order records into
peers/data/consult: a lab sheet as a JPEG (older_report.jpg, grey, made of
flat 8 x 8 blocks so that a few lines encode it) and a photo as a PNG
(older_tongue.png).

    peers/tools/make_older_order_files.py [output folder]
"""
import math
import os
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "resources", "tools"))
from make_frame_images import write_png  # noqa: E402

# Code lengths of the usual luminance DC table, categories 0 to 11.
DC_BITS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
DC_CODES = ["00", "010", "011", "100", "101", "110", "1110", "11110", "111110", "1111110", "11111110",
            "111111110"]


def segment(marker, payload):
    return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload


def write_block_jpeg(path, width, height, shade):
    """A baseline grey JPEG whose every 8 x 8 block is flat: shade(bx, by)
    gives its grey (0-255); only the DC terms are coded, the AC table
    holds the end of block alone."""
    bits, prev = [], 0
    for by in range(height // 8):
        for bx in range(width // 8):
            dc = shade(bx, by) - 128  # quantised by 8: 8 * (v - 128) / 8
            diff, prev = dc - prev, dc
            cat = abs(diff).bit_length()
            bits.append(DC_CODES[cat])
            if cat:
                bits.append(format(diff if diff > 0 else diff + (1 << cat) - 1, "0%db" % cat))
            bits.append("0")  # end of block
    stream = "".join(bits)
    stream += "1" * (-len(stream) % 8)
    data = bytearray()
    for i in range(0, len(stream), 8):
        byte = int(stream[i:i + 8], 2)
        data.append(byte)
        if byte == 0xFF:
            data.append(0)
    out = b"\xff\xd8"
    out += segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    out += segment(0xDB, b"\x00" + bytes([8] * 64))
    out += segment(0xC0, struct.pack(">BHHBBBB", 8, height, width, 1, 1, 0x11, 0))
    out += segment(0xC4, b"\x00" + bytes(DC_BITS) + bytes(range(12)))
    out += segment(0xC4, b"\x10" + bytes([1] + [0] * 15) + b"\x00")
    out += segment(0xDA, b"\x01\x01\x00\x00\x3f\x00")
    out += bytes(data) + b"\xff\xd9"
    with open(path, "wb") as f:
        f.write(out)


def report(bx, by):
    # A title bar and four lines of text on a light sheet.
    if by == 1 and 1 <= bx <= 18:
        return 90
    if by in (4, 6, 8, 10) and 2 <= bx <= (17 if by != 8 else 12):
        return 170
    return 244


def tongue(x, y):
    inside = ((x - 80) / 46) ** 2 + ((y - 64) / 38) ** 2 <= 1
    middle = ((x - 80) / 30) ** 2 + ((y - 56) / 20) ** 2 <= 1
    if middle:
        return (243, 196, 200, 255)
    if inside:
        return (232, 154, 160, 255)
    return (251, 238, 238, 255)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "consult")
    os.makedirs(out, exist_ok=True)
    write_block_jpeg(os.path.join(out, "older_report.jpg"), 160, 120, report)
    write_png(os.path.join(out, "older_tongue.png"), 160, 120, tongue)


if __name__ == "__main__":
    main()
