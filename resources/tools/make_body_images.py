#!/usr/bin/env python3
"""Draws the pictures of self-diagnosis into resources/images: the man's and
the woman's figure from the front and from the back, each with its colour
map, the disease detail's "recommended doctors" mark, the assessment
list's picture placeholder, and the news list's segment backgrounds (plain
white; white over a blue bar when selected) and read-count eye. (The stars, service icons, price mark and photo
placeholder of the doctor rows are make_doctor_images.py's.)

A colour map has the outline of its figure and one pixel per point of the
figure view (200 by 400). Each region is painted in a colour whose red value
(and, in the brightest red band, blue value) names its group of body parts:
    red 255, blue 200    head and face
    red 255, blue 235    neck, shoulders and chest
    red 240              arms and hands
    red 210              hips, thighs and knees
    red 170              calves and feet
    red 50               genital area (front), buttocks (back)
    red 5                abdomen (front), waist (back)
    white                nothing

    resources/tools/make_body_images.py [output folder]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_account_images import BLUE, disc, line, outline, ring, union  # noqa: E402
from make_frame_images import WHITE, glyph, write_png  # noqa: E402

W, H = 200, 400

BANDS = {
    "head": (255, 200, 200),
    "chest": (255, 190, 235),
    "arm": (240, 160, 160),
    "hip": (210, 150, 120),
    "leg": (170, 140, 110),
    "pelvis": (50, 160, 120),
    "belly": (5, 130, 200),
}
SKIN = (246, 216, 192)
SKIN_EDGE = (214, 170, 140)
HAIR = (70, 52, 40)


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def limb(x0, y0, x1, y1, r):
    """A rounded bar from (x0, y0) to (x1, y1), r wide each side."""
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - x0 - t * dx, y - y0 - t * dy) <= r
    return inside


def regions(woman):
    """The body's regions in drawing order, each (band, shape); mirrored
    pairs are listed once per side."""
    shoulder = 34 if woman else 40
    hip = 36 if woman else 33
    out = [("head", ellipse(100, 40, 23, 29)), ("chest", rect(91, 66, 109, 84)),
           ("chest", lambda x, y: 84 <= y < 160 and abs(x - 100) <= shoulder - (y - 84) * (shoulder - 33) / 76)]
    for s in (-1, 1):
        out += [("arm", limb(100 + s * (shoulder + 4), 94, 100 + s * (shoulder + 14), 218, 9)),
                ("arm", ellipse(100 + s * (shoulder + 15), 232, 8, 14)),
                ("hip", limb(100 + s * 16, 250, 100 + s * 18, 322, 15)),
                ("leg", limb(100 + s * 18, 326, 100 + s * 19, 380, 11)),
                ("leg", ellipse(100 + s * 22, 388, 14, 7))]
    out += [("belly", lambda x, y: 160 <= y < 212 and abs(x - 100) <= 33 + (y - 160) * (hip - 33) / 52),
            ("pelvis", lambda x, y: 212 <= y < 252 and abs(x - 100) <= hip)]
    return out


def band_at(woman, x, y):
    for band, inside in regions(woman):
        if inside(x + 0.5, y + 0.5):
            return band
    return None


def colour_map(woman):
    def pixel(x, y):
        band = band_at(woman, x, y)
        return (*(BANDS[band] if band else WHITE), 255)
    return pixel


def figure(woman, back):
    """The figure a person sees: skin with a darker edge, the face's eyes and
    mouth on the front, hair on the back of the head."""
    def pixel(x, y):
        band = band_at(woman, x, y)
        if not band:
            return (255, 255, 255, 0)
        edge = any(band_at(woman, x + dx, y + dy) is None for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)))
        if edge:
            return (*SKIN_EDGE, 255)
        if band == "head":
            if back and y < 62:
                return (*HAIR, 255)
            if not back and (math.hypot(x - 91, y - 36) < 2.5 or math.hypot(x - 109, y - 36) < 2.5):
                return (*HAIR, 255)
            if not back and 53 <= y <= 55 and abs(x - 100) < 7:
                return (200, 110, 110, 255)
            if woman and y < 20 + (8 if back else 0):
                return (*HAIR, 255)
        return (*SKIN, 255)
    return pixel


PHOTO = union(outline(2, 3, 14, 13), line(5, 11, 8, 8, 1.2), line(8, 8, 11, 11, 1.2), disc(11, 6, 1.3))
PERSON = union(disc(10, 7, 3.5), ring(10, 19, 7.5, 2.2))


def icon(colour, shape, size=16, scale=1.0):
    return glyph(colour, lambda px, py: shape(px / scale, py / scale))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "images")
    os.makedirs(out, exist_ok=True)

    def write(name, w, h, pixel):
        write_png(os.path.join(out, name + ".png"), w, h, pixel)

    for sex, woman in (("man", False), ("woman", True)):
        for side in ("front", "back"):
            write("body_%s_%s" % (sex, side), W, H, figure(woman, side == "back"))
            write("body_%s_%s_color" % (sex, side), W, H, colour_map(woman))
    write("RecomDoc", 20, 20, icon(BLUE, PERSON))
    write("pic_placeholder_jk", 135, 80, lambda x, y: (*((225, 232, 240) if not PHOTO(
        (x - 47.5) / 2.5, (y - 20) / 2.5) else (170, 185, 205)), 255))
    write("seg_bk_unsel", 60, 40, lambda x, y: (255, 255, 255, 255))
    write("seg_bk_sel", 60, 40, lambda x, y: (77, 187, 254, 255) if y >= 37 else (255, 255, 255, 255))

    def eye(x, y):
        d = ((x + 0.5 - 10) / 9) ** 2 + ((y + 0.5 - 7.5) / 6) ** 2
        pupil = (x + 0.5 - 10) ** 2 + (y + 0.5 - 7.5) ** 2 <= 6.25
        return (178, 172, 181, 255) if pupil or 0.6 <= d <= 1.0 else (0, 0, 0, 0)
    write("readCopy", 20, 15, eye)


if __name__ == "__main__":
    main()
