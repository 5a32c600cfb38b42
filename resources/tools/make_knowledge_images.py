#!/usr/bin/env python3
"""Draws the pictures of the health articles (peers/data/knowledge/
health.json names them, one a topic): a small scene of the topic in its own
colours with the topic's word.

    /usr/bin/python3 resources/tools/make_knowledge_images.py [output folder]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from font_text import text  # noqa: E402
from make_account_images import box, disc, minus, union  # noqa: E402
from make_frame_images import coverage, write_png  # noqa: E402
from make_home_demo_images import mix  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
WHITE = (255, 255, 255)
W, H = 240, 180


def ellipse(cx, cy, rx, ry):
    return lambda px, py: ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1


# name: (word, top colour, bottom colour, [(colour, shape)])
TOPICS = {
    "diet": ("饮食", (255, 214, 150), (250, 170, 96),
             [(WHITE, minus(ellipse(120, 82, 56, 40), box(0, 0, W, 78))), ((120, 190, 90), disc(100, 70, 14)),
              ((230, 80, 70), disc(126, 66, 12)), ((255, 200, 60), disc(146, 72, 11))]),
    "fever": ("发热", (255, 190, 190), (240, 120, 120),
              [(WHITE, box(112, 28, 128, 100)), (WHITE, disc(120, 108, 18)),
               ((230, 60, 60), box(116, 56, 124, 104)), ((230, 60, 60), disc(120, 108, 12))]),
    "medicine": ("用药", (190, 220, 255), (120, 170, 240),
                 [(WHITE, union(disc(96, 70, 22), box(96, 48, 144, 92), disc(144, 70, 22))),
                  ((240, 110, 90), union(disc(96, 70, 16), box(96, 54, 120, 86)))]),
    "rest": ("作息", (200, 210, 250), (140, 150, 230),
             [(WHITE, disc(120, 68, 40)), ((140, 150, 230), disc(120, 68, 34)),
              (WHITE, lambda px, py: abs(px - 120) <= 3 and 44 <= py <= 70),
              (WHITE, lambda px, py: abs(py - 68) <= 3 and 118 <= px <= 140)]),
    "sleep": ("睡眠", (110, 120, 190), (60, 70, 140),
              [((255, 230, 140), minus(disc(110, 66, 34), disc(128, 56, 30))),
               ((255, 240, 190), disc(160, 40, 4)), ((255, 240, 190), disc(176, 80, 3))]),
    "water": ("饮水", (190, 236, 255), (100, 190, 240),
              [(WHITE, lambda px, py: 40 <= py <= 104 and abs(px - 120) <= 26 + (py - 40) * -0.12 + 8),
               ((80, 170, 240), lambda px, py: 64 <= py <= 102 and abs(px - 120) <= 24 + (py - 40) * -0.12 + 8)]),
    "mood": ("情绪", (255, 236, 160), (250, 200, 80),
             [(WHITE, disc(120, 68, 40)), ((250, 200, 80), disc(106, 58, 5)), ((250, 200, 80), disc(134, 58, 5)),
              ((250, 200, 80), minus(disc(120, 70, 24), union(box(0, 0, W, 76), disc(120, 66, 18))))]),
    "sun": ("晒太阳", (170, 220, 255), (255, 226, 160),
            [((255, 250, 200), disc(120, 66, 42)), ((255, 200, 60), disc(120, 66, 28))]
            + [((255, 200, 60), (lambda a: lambda px, py: abs((px - 120) * math.sin(a) - (py - 66) * math.cos(a)) <= 3
                                 and 34 <= math.hypot(px - 120, py - 66) <= 46
                                 and (px - 120) * math.cos(a) + (py - 66) * math.sin(a) > 0)(k * math.pi / 4))
               for k in range(8)]),
    "footbath": ("泡脚", (200, 236, 230), (120, 200, 190),
                 [((160, 110, 80), union(box(70, 60, 170, 104), ellipse(120, 104, 50, 10))),
                  ((120, 200, 240), ellipse(120, 60, 50, 10)),
                  (WHITE, lambda px, py: abs(px - 100 - 6 * math.sin(py / 6)) <= 2.5 and 24 <= py <= 48),
                  (WHITE, lambda px, py: abs(px - 140 - 6 * math.sin(py / 6 + 1)) <= 2.5 and 24 <= py <= 48)]),
    "nap": ("午休", (230, 220, 255), (180, 160, 230),
            [(WHITE, ellipse(120, 84, 70, 18)), (WHITE, ellipse(84, 66, 22, 14)),
             ((180, 160, 230), text("Z", 22, 150, 26)), ((180, 160, 230), text("z", 16, 170, 44))]),
    "walk": ("散步", (200, 240, 200), (120, 200, 130),
             [((90, 160, 90), lambda px, py: py > 96 - 6 * math.sin(px / 30)), (WHITE, disc(120, 34, 10)),
              (WHITE, lambda px, py: abs(px - 120) <= 5 and 44 <= py <= 76),
              (WHITE, lambda px, py: abs((px - 120) - (py - 76) * 0.5) <= 4 and 76 <= py <= 100),
              (WHITE, lambda px, py: abs((px - 120) + (py - 76) * 0.5) <= 4 and 76 <= py <= 100),
              (WHITE, lambda px, py: abs((px - 120) - (py - 50) * 0.6) <= 3.5 and 50 <= py <= 72),
              (WHITE, lambda px, py: abs((px - 120) + (py - 50) * 0.6) <= 3.5 and 50 <= py <= 72)]),
}


def draw(path, word, top, bottom, layers):
    label = text(word, 30, W / 2, 126)

    def pixel(x, y):
        c = mix(top, bottom, y / (H - 1))
        for colour, shape in layers + [(WHITE, label)]:
            cover = coverage(shape, x, y, 3)
            if cover:
                c = mix(c, colour, cover)
        return (*c, 255)
    write_png(path, W, H, pixel)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "peers", "data", "knowledge")
    os.makedirs(out, exist_ok=True)
    for name, (word, top, bottom, layers) in TOPICS.items():
        draw(os.path.join(out, "article_%s.png" % name), word, top, bottom, layers)


if __name__ == "__main__":
    main()
