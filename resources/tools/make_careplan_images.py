#!/usr/bin/env python3
"""Draws the pictures of the care-plan screens into resources/images (the
visit time line's red dot, the rule button's cycle, the form page's refresh
picture, the thread's avatars and placeholders, the attachment menu's
icons, the patient form's required mark and input bar), and the care-plan demo's thread files into peers/data/careplan: a
picture of a blood-pressure reading and a short voice (a tone encoded with
the `lame` command line at 11025 Hz, two channels).

    resources/tools/make_careplan_images.py [image folder] [demo folder]
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import wave

from make_frame_images import GREY, WHITE, coverage, glyph, person, write_png

RED = (230, 70, 60)
BLUE = (97, 155, 252)
LIGHT = (235, 235, 235)


def disc(cx, cy, r):
    return lambda px, py: math.hypot(px - cx, py - cy) <= r


def cycle(px, py):
    d = math.hypot(px - 12, py - 12)
    arrow = 15 <= px <= 21 and 2 <= py <= 8 and (px - 15) >= (py - 2) * 0.2
    return (6.5 <= d <= 9 and not (px > 12 and py < 8)) or arrow


def refresh(px, py):
    d = math.hypot(px - 59.5, py - 32)
    arrow = 70 <= px <= 80 and 14 <= py <= 26 and abs(px - 75) <= (26 - py) * 0.5
    return (17 <= d <= 22 and not (px > 60 and py < 28)) or arrow


def refresh_text(px, py):
    return 30 <= px <= 89 and 66 <= py <= 69


def camera(px, py):
    body = 4 <= px <= 36 and 10 <= py <= 32
    lens = math.hypot(px - 20, py - 21) <= 7
    top = 13 <= px <= 27 and 6 <= py <= 10
    return (body or top) and not (lens and math.hypot(px - 20, py - 21) >= 4)


def album(px, py):
    frame = 4 <= px <= 36 and 6 <= py <= 34
    inner = 7 <= px <= 33 and 9 <= py <= 31
    hill = inner and py >= 31 - (px - 7) * 0.6 and py >= 31 - (33 - px) * 0.8
    return (frame and not inner) or hill or math.hypot(px - 27, py - 15) <= 3


def microphone(px, py):
    head = (14 <= px <= 26 and 8 <= py <= 24 and math.hypot(px - 20, py - min(max(py, 14), 18)) <= 6)
    stand = abs(math.hypot(px - 20, py - 20) - 10) <= 1.2 and py >= 20
    return head or stand or (19 <= px <= 21 and 30 <= py <= 35) or (13 <= px <= 27 and 34 <= py <= 36)


def asterisk(px, py):
    x, y = px - 5, py - 5
    return math.hypot(x, y) <= 4.5 and any(abs(x * math.sin(a) - y * math.cos(a)) <= 0.8
                                           for a in (math.pi / 2, math.pi / 6, -math.pi / 6))


def arrow(left):
    def inside(px, py):
        x = 12 - px if left else px
        return abs((x - 3) - abs(py - 10) * -0.6 - 6) <= 1.5 and 2 <= py <= 18
    return inside


def small_microphone(px, py):
    return microphone(px * 40 / 12 - 0, py * 40 / 22)


def plus_or_cross(cross):
    def inside(px, py):
        x, y = px - 17.5, py - 17.5
        if cross:
            x, y = (x + y) / math.sqrt(2), (x - y) / math.sqrt(2)
        return (abs(x) <= 1.5 and abs(y) <= 11) or (abs(y) <= 1.5 and abs(x) <= 11)
    return inside


def ring(px, py):
    return abs(math.hypot(px - 17.5, py - 17.5) - 16) <= 1.2


def sign_on_disc(colour, minus):
    """A filled disc of the colour with a white plus (or minus) in it."""
    def mark(px, py):
        x, y = px - 15, py - 15
        return (abs(y) <= 2 and abs(x) <= 8) or (not minus and abs(x) <= 2 and abs(y) <= 8)

    def pixel(x, y):
        a = coverage(disc(15, 15, 14.5), x, y)
        m = coverage(mark, x, y)
        r, g, b = (round(c * (1 - m) + 255 * m) for c in colour)
        return (r, g, b, round(255 * a))
    return pixel


def pressure_picture(x, y):
    """A blood-pressure meter: a grey case, its green display with two
    reading bars and the round start button."""
    if 30 <= x <= 170 and 20 <= y <= 95:
        if 45 <= x <= 155 and (38 <= y <= 48 or 65 <= y <= 75) and x <= (155 if y < 50 else 120):
            return (60, 60, 60, 255)
        return (178, 214, 170, 255)
    if math.hypot(x - 100, y - 122) <= 14:
        return (77, 187, 254, 255)
    if 10 <= x <= 190 and 5 <= y <= 145:
        return (220, 220, 220, 255)
    return (255, 255, 255, 255)


def voice(path):
    """Two seconds of a falling tone, stereo 11025 Hz, through `lame`."""
    rate = 11025
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "voice.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(rate)
            frames = bytearray()
            for i in range(2 * rate):
                t = i / rate
                s = int(9000 * math.sin(2 * math.pi * (440 - 60 * t) * t) * min(1, 4 * (2 - t)))
                frames += struct.pack("<hh", s, s)
            w.writeframes(bytes(frames))
        subprocess.run(["lame", "--quiet", "-V", "4", wav, path], check=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    images = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "images")
    demo = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "..", "peers", "data", "careplan")
    pictures = [
        ("red_dot", 10, 10, glyph(RED, disc(5, 5, 5))),
        ("plan_cycle", 24, 24, glyph(BLUE, cycle)),
        ("followup_cell_icon", 17, 18, glyph(BLUE, lambda px, py: 2 <= px <= 15 and 1 <= py <= 17
                                             and not (5 <= px <= 12 and py in range(5, 14, 4)))),
        ("refresh", 119, 80, glyph(GREY, lambda px, py: refresh(px, py) or refresh_text(px, py))),
        ("placeholder_followup_doctor", 35, 35, glyph((120, 170, 230), lambda px, py: person(px * 25 / 35, py * 25 / 35))),
        ("patient_face", 35, 35, glyph((255, 146, 104), lambda px, py: person(px * 25 / 35, py * 25 / 35))),
        ("attach_placeholder", 51, 51, lambda x, y: (*LIGHT, 255)),
        ("message_add", 35, 35, glyph(GREY, lambda px, py: ring(px, py) or plus_or_cross(False)(px, py))),
        ("message_close", 35, 35, glyph(GREY, lambda px, py: ring(px, py) or plus_or_cross(True)(px, py))),
        ("message_camera", 40, 40, glyph(GREY, camera)),
        ("message_album", 40, 40, glyph(GREY, album)),
        ("message_voice", 40, 40, glyph(GREY, microphone)),
        ("required_icon", 10, 10, glyph(RED, asterisk)),
        ("left_arrow", 12, 20, glyph(GREY, arrow(True))),
        ("right_arrow", 12, 20, glyph(GREY, arrow(False))),
        ("recorder", 12, 22, glyph(GREY, small_microphone)),
        ("cell_add", 30, 30, sign_on_disc((76, 175, 80), False)),
    ]
    for name, w, h, pixel in pictures:
        write_png(os.path.join(images, name + ".png"), w, h, pixel)
    os.makedirs(demo, exist_ok=True)
    write_png(os.path.join(demo, "pressure.png"), 200, 150, pressure_picture)
    voice(os.path.join(demo, "advice.mp3"))


if __name__ == "__main__":
    main()
