#!/usr/bin/env python3
"""Draws the home demo's pictures into peers/data/home/: the three carousel
banners (a lecture in spring, the free clinic, finding an expert), each a
scene with its title and a line beneath, and the picture of the home
screen's navigation bar (green, with soft waves and no text, as the bar
shows its own title over it). Twice the size the screen shows them.

    /usr/bin/python3 resources/tools/make_home_demo_images.py [output folder]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from font_text import text, width  # noqa: E402
from make_account_images import disc, ring  # noqa: E402
from make_frame_images import coverage, write_png  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
WHITE = (255, 255, 255)
W, H = 640, 130


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def over(base, colour, alpha):
    return mix(base, colour, max(0.0, min(1.0, alpha)))


def left_text(string, size, left, top):
    return text(string, size, left + width(string, size) / 2, top)


def banner(path, top, bottom, layers):
    """layers: (colour, inside, alpha) painted in order over a vertical
    gradient from top to bottom; inside may be None for a full layer of
    colour(x, y)."""
    def pixel(x, y):
        c = mix(top, bottom, y / (H - 1))
        for colour, inside, alpha in layers:
            if inside is None:
                c = colour(x, y, c)
                continue
            cover = coverage(inside, x, y, 3)
            if cover:
                c = over(c, colour, cover * alpha)
        return (*c, 255)
    write_png(path, W, H, pixel)


def titles(title, line, colour=WHITE, left=36):
    return [(colour, left_text(title, 40, left, 22), 1.0), (colour, left_text(line, 20, left + 2, 80), 0.92)]


def lecture(out):
    # Spring: a morning sky, the sun, green hills and a few blossoms.
    hills = [lambda px, py: py > 104 - 20 * math.sin((px - 300) / 95),
             lambda px, py: py > 112 - 14 * math.sin((px + 40) / 70)]
    layers = [((255, 236, 160), disc(548, 40, 40), 0.35), ((255, 214, 92), disc(548, 40, 26), 1.0),
              ((132, 204, 120), hills[0], 1.0), ((98, 182, 100), hills[1], 1.0)]
    for bx, by in [(430, 92), (468, 80), (600, 96), (380, 104)]:
        layers.append(((255, 182, 200), disc(bx, by, 6), 1.0))
        layers.append(((255, 236, 120), disc(bx, by, 2.2), 1.0))
    layers += titles("春季健康讲座", "三月每周六上午 · 青禾市第一人民医院")
    banner(os.path.join(out, "banner1.png"), (86, 170, 236), (168, 218, 250), layers)


def clinic(out):
    # The free clinic: a white cross in a badge, a heart beside it.
    def heart(px, py):
        x, y = (px - 468) / 24, (96 - py) / 24
        return (x * x + y * y - 1) ** 3 - x * x * y ** 3 <= 0
    cross = lambda px, py: (abs(px - 560) <= 9 and abs(py - 64) <= 28) or (abs(px - 560) <= 28 and abs(py - 64) <= 9)
    layers = [(WHITE, disc(560, 64, 50), 0.25), (WHITE, disc(560, 64, 42), 1.0),
              ((235, 92, 60), cross, 1.0), ((255, 240, 226), heart, 0.9)]
    layers += titles("名医义诊", "主任医师免费咨询 · 每月第一个周日")
    banner(os.path.join(out, "banner2.png"), (240, 126, 64), (250, 176, 96), layers)


def expert(out):
    # Finding an expert: a magnifying glass over a doctor's badge.
    handle = lambda px, py: abs((px - 584) - (py - 100)) <= 8 and 556 <= px <= 606
    person = lambda px, py: disc(530, 52, 13)(px, py) or (
        (px - 530) ** 2 / 26 ** 2 + (py - 96) ** 2 / 24 ** 2 <= 1 and py <= 92)
    layers = [(WHITE, disc(530, 64, 40), 0.95), ((70, 160, 110), person, 1.0),
              (WHITE, ring(530, 64, 43.5, 9), 1.0), (WHITE, handle, 1.0)]
    layers += titles("找专家", "三甲医院名医 · 在线问诊 · 预约挂号")
    banner(os.path.join(out, "banner3.png"), (64, 166, 106), (120, 200, 140), layers)


def navbar(out):
    w, h = 640, 88

    def pixel(x, y):
        c = mix((92, 190, 118), (72, 166, 98), y / (h - 1))
        for k, (amp, base, period, alpha) in enumerate([(6, 60, 120, 0.10), (5, 70, 90, 0.08)]):
            if y > base + amp * math.sin(x / period * 2 * math.pi + k):
                c = over(c, WHITE, alpha)
        return (*c, 255)
    write_png(os.path.join(out, "navbar.png"), w, h, pixel)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "peers", "data", "home")
    os.makedirs(out, exist_ok=True)
    lecture(out)
    clinic(out)
    expert(out)
    navbar(out)


if __name__ == "__main__":
    main()
