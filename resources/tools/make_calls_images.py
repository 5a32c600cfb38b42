#!/usr/bin/env python3
"""Draws the pictures of the call screens into resources/images (the voice
call's backgrounds, buttons, function icons and keypad keys; the video
call's bars, buttons and camera switch; the group head) and writes the new
message sound resources/sounds/message.wav (a short two-tone chime).

    resources/tools/make_calls_images.py [images folder] [sounds folder]
"""
import math
import os
import struct
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_frame_images import WHITE, coverage, write_png  # noqa: E402

GREEN = (46, 184, 111)
RED = (230, 70, 70)
BAR = (75, 85, 150)

# 3 x 5 digits for the keypad; "*" and "#" are drawn as strokes (sign_shape),
# which three by five cells cannot tell from letters.
FONT = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001010010010",
    "8": "111101111101111", "9": "111101111001111",
}


def rounded(x0, y0, x1, y1, r):
    def inside(px, py):
        cx = min(max(px, x0 + r), x1 - r)
        cy = min(max(py, y0 + r), y1 - r)
        return math.hypot(px - cx, py - cy) <= r
    return inside


def disc(cx, cy, r):
    return lambda px, py: math.hypot(px - cx, py - cy) <= r


def text_shape(text, x, y, scale):
    def inside(px, py):
        for i, ch in enumerate(text):
            bits = FONT[ch]
            gx = int((px - x - i * 4 * scale) // scale)
            gy = int((py - y) // scale)
            if 0 <= gx < 3 and 0 <= gy < 5 and bits[gy * 3 + gx] == "1":
                return True
        return False
    return inside


def segment(x0, y0, x1, y1, half):
    """Inside the stroke from (x0, y0) to (x1, y1), half its width either side."""
    def inside(px, py):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - (x0 + t * dx), py - (y0 + t * dy)) <= half
    return inside


def sign_shape(key, cx, cy):
    """The keypad's "*" (six spokes) and "#" (two slanted uprights, two bars)
    centred at (cx, cy), as tall as the digits."""
    if key == "*":
        spokes = [segment(cx - 6.5 * math.sin(a), cy - 6.5 * math.cos(a), cx + 6.5 * math.sin(a),
                          cy + 6.5 * math.cos(a), 1.3) for a in (0, math.pi / 3, 2 * math.pi / 3)]
    else:
        spokes = [segment(cx - 2.5, cy + 7.5, cx - 0.5, cy - 7.5, 1.2), segment(cx + 2.5, cy + 7.5, cx + 4.5, cy - 7.5, 1.2),
                  segment(cx - 6, cy - 2.8, cx + 6.5, cy - 2.8, 1.2), segment(cx - 6.5, cy + 2.8, cx + 6, cy + 2.8, 1.2)]
    return lambda px, py: any(s(px, py) for s in spokes)


def fill(colour, inside, alpha=255):
    return lambda x, y: (*colour, round(alpha * coverage(inside, x, y, 2)))


def over(*layers):
    """Paints the layers (pixel functions) one over another."""
    def pixel(x, y):
        r = g = b = a = 0.0
        for layer in layers:
            lr, lg, lb, la = layer(x, y)
            la /= 255
            r, g, b = (lr * la + r * (1 - la), lg * la + g * (1 - la), lb * la + b * (1 - la))
            a = la + a * (1 - la)
        return (round(r), round(g), round(b), round(255 * a))
    return pixel


def button(w, h, colour, darker=False):
    c = tuple(round(v * 0.75) for v in colour) if darker else colour
    return fill(c, rounded(0.5, 0.5, w - 0.5, h - 0.5, 8))


def handset(cx, cy, s, down=False):
    def inside(px, py):
        dx, dy = (px - cx) / s, (py - cy) / s
        if down:
            dy = -dy
        bar = abs(dy + 0.1) < 0.18 and abs(dx) < 0.75
        ends = (abs(dx) > 0.45 and abs(dx) < 0.8 and -0.1 < dy < 0.45)
        return bar or ends
    return inside


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "images")
    sounds = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "sounds")
    os.makedirs(out, exist_ok=True)
    os.makedirs(sounds, exist_ok=True)

    def png(name, w, h, pixel):
        write_png(os.path.join(out, name), w, h, pixel)

    # Backgrounds: ringing (cool) and answered (green tinted).
    png("call_bg02.png", 320, 548, lambda x, y: (round(30 + 20 * y / 547), round(40 + 30 * y / 547), 70, 255))
    png("call_bg01.png", 320, 548, lambda x, y: (24, round(50 + 40 * y / 547), round(48 + 20 * y / 547), 255))

    for suffix, dark in (("", False), ("_on", True)):
        png(f"call_refuse_button{suffix}.png", 127, 42,
            over(button(127, 42, RED, dark), fill(WHITE, handset(63.5, 21, 14, down=True))))
        png(f"call_answer_button{suffix}.png", 127, 42,
            over(button(127, 42, GREEN, dark), fill(WHITE, handset(63.5, 21, 14))))
        png(f"call_hang_up_button{suffix}.png", 272, 42,
            over(button(272, 42, RED, dark), fill(WHITE, handset(136, 21, 14, down=True))))

    icons = {
        "dial_icon": lambda px, py: any(math.hypot(px - (7 + 6 * c), py - (5 + 6 * r)) <= 2.2
                                        for r in range(4) for c in range(3)),
        "mute_icon": lambda px, py: (rounded(9, 2, 17, 15, 4)(px, py) or (abs(px - 13) < 1 and 15 <= py <= 21)
                                     or abs((px - 4) - (py - 2)) < 1.2 and 4 < px < 22),
        "handsfree_icon": lambda px, py: (4 <= px <= 9 and 9 <= py <= 16) or (9 <= px <= 15 and abs(py - 12.5) <= (px - 9) * 0.9 + 3.5)
                                         or any(abs(math.hypot(px - 15, py - 12.5) - r) < 0.9 and px > 16 for r in (5, 8)),
    }
    for name, shape in icons.items():
        png(name + ".png", 26, 26, fill(WHITE, shape))
        png(name + "_on.png", 26, 26, fill(GREEN, shape))

    keys = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"]
    numbers = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 11]
    for key, n in zip(keys, numbers):
        label = sign_shape(key, 43, 23) if key in "*#" else text_shape(key, 43 - 1.5 * 3, 23 - 2.5 * 3, 3)
        for suffix, colour in (("", (255, 255, 255)), ("_on", GREEN)):
            png(f"keyboard_{n:02d}{suffix}.png", 86, 46,
                over(fill(colour, rounded(6, 3, 80, 43, 10), 60), fill(colour, label)))

    png("point_bg.png", 320, 29, lambda x, y: (0, 0, 0, 120))
    png("video_icon.png", 64, 48, fill(WHITE, lambda px, py: rounded(4, 10, 42, 38, 5)(px, py)
                                       or (42 <= px <= 60 and abs(py - 24) <= (px - 42) * 0.7)))
    for suffix, dark in (("_off", False), ("_on", True)):
        png(f"video_button{suffix}.png", 201, 42, button(201, 42, GREEN, dark))
        png(f"video_button1{suffix}.png", 76, 42, button(76, 42, RED, dark))
    png("camera_switch.png", 70, 35, over(fill((0, 0, 0), rounded(0.5, 0.5, 69.5, 34.5, 8), 110),
                                          fill(WHITE, lambda px, py: rounded(22, 10, 44, 27, 3)(px, py)
                                               and not disc(33, 18.5, 5)(px, py))))
    png("group_head.png", 40, 40, over(fill(BAR, disc(20, 20, 19.5)),
                                       fill(WHITE, lambda px, py: disc(14, 15, 5)(px, py) or disc(26, 15, 5)(px, py)
                                            or rounded(6, 22, 34, 34, 6)(px, py))))

    # The new-message sound: two short tones, 8 kHz mono 16-bit.
    rate = 8000
    frames = bytearray()
    for tone, length in ((880, 0.09), (1320, 0.12)):
        n = int(rate * length)
        for i in range(n):
            envelope = min(1.0, i / 80, (n - i) / 200)
            frames += struct.pack("<h", round(9000 * envelope * math.sin(2 * math.pi * tone * i / rate)))
    with wave.open(os.path.join(sounds, "message.wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))
    print("wrote the call screens' images to " + os.path.normpath(out) + " and the message sound")


if __name__ == "__main__":
    main()
