#!/usr/bin/env python3
"""Draws the pictures of the account screens into resources/images: the
login fields' icons, the me tab's row icons and avatar placeholder, the
settings rows' icons, the arrow back button, the resend buttons'
backgrounds, the about screen's logo and QR-code picture.

    resources/tools/make_account_images.py [output folder]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_frame_images import GREEN, GREY, WHITE, glyph, logo, person, write_png  # noqa: E402

BLUE = (77, 187, 254)
ORANGE = (255, 146, 104)
RED = (247, 82, 89)


def ring(cx, cy, r, width):
    return lambda px, py: abs(math.hypot(px - cx, py - cy) - r) <= width / 2


def disc(cx, cy, r):
    return lambda px, py: math.hypot(px - cx, py - cy) <= r


def box(x0, y0, x1, y1):
    return lambda px, py: x0 <= px <= x1 and y0 <= py <= y1


def union(*shapes):
    return lambda px, py: any(s(px, py) for s in shapes)


def minus(a, b):
    return lambda px, py: a(px, py) and not b(px, py)


def rounded(x0, y0, x1, y1, r):
    """A box with corners rounded to the radius r."""
    def inside(px, py):
        cx = min(max(px, x0 + r), x1 - r)
        cy = min(max(py, y0 + r), y1 - r)
        return x0 <= px <= x1 and y0 <= py <= y1 and (px - cx) ** 2 + (py - cy) ** 2 <= r * r
    return inside


def outline(x0, y0, x1, y1, w=1.5):
    return minus(box(x0, y0, x1, y1), box(x0 + w, y0 + w, x1 - w, y1 - w))


def line(ax, ay, bx, by, w=1.5):
    def inside(px, py):
        t = max(0, min(1, ((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
        return math.hypot(px - (ax + t * (bx - ax)), py - (ay + t * (by - ay))) <= w / 2
    return inside


def star(cx, cy, r):
    points = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        points.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))

    def inside(px, py):
        hit = False
        for i in range(10):
            (x1, y1), (x2, y2) = points[i], points[(i + 1) % 10]
            if (y1 > py) != (y2 > py) and px < (x2 - x1) * (py - y1) / (y2 - y1) + x1:
                hit = not hit
        return hit
    return inside


def scaled(shape, size, canvas=25):
    """A shape drawn for the 25-point tab canvas, on a smaller one."""
    k = canvas / size
    return lambda px, py: shape(px * k, py * k)


ENVELOPE = union(outline(1, 2, 19, 16), line(1.5, 2.5, 10, 9.5), line(10, 9.5, 18.5, 2.5))
BUBBLE = union(minus(disc(10, 8, 8), disc(10, 8, 6.3)), line(5, 14, 2, 18, 2))
FAMILY = union(scaled(person, 13), lambda px, py: scaled(person, 11)(px - 9, py - 6))
CART = union(line(1, 3, 4, 3), line(4, 3, 6, 13), line(6, 13, 17, 13), line(5, 6, 18, 6), line(18, 6, 17, 13),
             disc(7.5, 16.5, 1.6), disc(15.5, 16.5, 1.6))
GEAR = union(minus(disc(10, 10, 7), disc(10, 10, 3)),
             *[box(10 + 7.5 * math.cos(a) - 1.5, 10 + 7.5 * math.sin(a) - 1.5,
                   10 + 7.5 * math.cos(a) + 1.5, 10 + 7.5 * math.sin(a) + 1.5)
               for a in [i * math.pi / 4 for i in range(8)]])
LOCK = union(box(4, 9, 16, 18), minus(ring(10, 8, 4, 1.8), box(0, 8, 20, 20)), line(6, 8, 6, 9.5, 1.8),
             line(14, 8, 14, 9.5, 1.8))
PHONE = union(outline(6, 2, 14, 18), box(8.5, 15, 11.5, 16))
TRASH = union(outline(5, 6, 15, 18), box(3, 3.5, 17, 5), box(8, 1.5, 12, 3.5), line(8.5, 8, 8.5, 16, 1.2),
              line(11.5, 8, 11.5, 16, 1.2))
PAGE = union(outline(4, 2, 16, 18), line(7, 7, 13, 7, 1.2), line(7, 10, 13, 10, 1.2), line(7, 13, 11, 13, 1.2))
INFO = union(ring(10, 10, 8, 1.6), box(9.2, 8.5, 10.8, 14.5), disc(10, 6, 1.1))
ARROW = line(10, 4, 3, 12.5, 2.2)
ARROW2 = line(3, 12.5, 10, 21, 2.2)


def qrcode(x, y):
    """A QR-like square of 28 x 28 modules, 5 pixels each."""
    m, n = x // 5, y // 5
    if not (0 <= m < 28 and 0 <= n < 28):
        return (*WHITE, 255)
    for fx, fy in ((0, 0), (21, 0), (0, 21)):
        if fx <= m < fx + 7 and fy <= n < fy + 7:
            dx, dy = m - fx, n - fy
            on = dx in (0, 6) or dy in (0, 6) or (2 <= dx <= 4 and 2 <= dy <= 4)
            return (0, 0, 0, 255) if on else (*WHITE, 255)
    on = ((m * 7 + n * 13 + m * n) % 5) < 2
    return (0, 0, 0, 255) if on else (*WHITE, 255)


def avatar(x, y):
    if math.hypot(x + 0.5 - 20, y + 0.5 - 20) > 20:
        return (0, 0, 0, 0)
    if person((x + 0.5) * 25 / 40, (y + 0.5) * 25 / 40 + 2):
        return (*WHITE, 255)
    return (200, 200, 200, 255)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "images")
    os.makedirs(out, exist_ok=True)

    def icon(name, colour, shape, w=20, h=20):
        write_png(os.path.join(out, name + ".png"), w, h, glyph(colour, shape))

    # Login.
    icon("login_user", GREY, scaled(person, 20))
    icon("login_user_btn", GREY, scaled(person, 20))
    icon("login_psd", GREY, LOCK)
    icon("login_psd_btn", GREY, LOCK)
    icon("login_logo", WHITE, union(box(8, 2, 12, 18), box(2, 8, 18, 12)))
    # The me tab.
    write_png(os.path.join(out, "placeholder_image_user.png"), 40, 40, avatar)
    icon("消息icon copy", GREEN, ENVELOPE, 20, 18)
    icon("咨询icon copy", GREEN, BUBBLE, 20, 18)
    icon("icon_family", GREEN, FAMILY, 20, 18)
    icon("购物车icon copy", GREEN, CART, 20, 18)
    icon("收藏icon copy", GREEN, star(10, 9.5, 8.5), 20, 18)
    icon("设置icon copy", GREEN, GEAR, 20, 18)
    icon("Rectangle 180 + Rectangle 181(1)", WHITE, union(ARROW, ARROW2), 13, 25)
    # Settings.
    icon("waiter", GREEN, PHONE)
    icon("score", ORANGE, star(10, 10.5, 9))
    icon("declare", BLUE, PAGE)
    icon("clean", RED, TRASH)
    icon("aboutUS", GREEN, INFO)
    # Registration and reset, about.
    write_png(os.path.join(out, "btn_countdown.png"), 20, 20, lambda x, y: (220, 220, 220, 255))
    write_png(os.path.join(out, "btn_resend.png"), 20, 20, lambda x, y: (*GREEN, 255))
    write_png(os.path.join(out, "qvk_logo2.png"), 100, 100, logo)
    write_png(os.path.join(out, "qrcode.png"), 140, 140, qrcode)
    print("wrote the account screens' images to " + os.path.normpath(out))


if __name__ == "__main__":
    main()
