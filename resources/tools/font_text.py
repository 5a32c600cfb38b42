#!/usr/bin/env python3
"""Text as a shape for the picture tools: the outlines of the simulator's
CJK font (WenQuanYi Micro Hei, Debian's fonts-wqy-microhei) read with
fontTools (Debian's python3-fonttools) and filled by the non-zero rule.

    text("挂号记录", size=14, cx=48, top=70) -> inside(px, py)

The shape plugs into glyph() and coverage() like every other shape of the
tools. Run the tools with the system's python3 (/usr/bin/python3), which
has fontTools.
"""
import bisect

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTCollection

FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
STEPS = 8  # segments of each quadratic or cubic curve
GRID = 8  # samples a point of the mask is cut into, in each direction

_font = None


def font():
    global _font
    if _font is None:
        _font = TTCollection(FONT).fonts[0]
    return _font


class _Edges(BasePen):
    """Flattens a glyph's outline into edges (x0, y0, x1, y1) in font units."""

    def __init__(self, glyphs, dx):
        super().__init__(glyphs)
        self.edges, self.dx, self.start, self.at = [], dx, None, None

    def _moveTo(self, p):
        self.start = self.at = p

    def _lineTo(self, p):
        self.edges.append((self.at[0] + self.dx, self.at[1], p[0] + self.dx, p[1]))
        self.at = p

    def _curveToOne(self, p1, p2, p3):
        p0 = self.at
        for i in range(1, STEPS + 1):
            t = i / STEPS
            u = 1 - t
            self._lineTo((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                          u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))

    def _qCurveToOne(self, p1, p2):
        p0 = self.at
        for i in range(1, STEPS + 1):
            t = i / STEPS
            u = 1 - t
            self._lineTo((u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
                          u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]))

    def _closePath(self):
        if self.at != self.start:
            self._lineTo(self.start)


def width(string, size):
    """How wide the text is drawn at size points."""
    f = font()
    cmap, hmtx = f.getBestCmap(), f["hmtx"]
    return sum(hmtx[cmap[ord(c)]][0] for c in string) * size / f["head"].unitsPerEm


def text(string, size, cx, top):
    """The text at size points, centred on x = cx, its line's top at y = top."""
    f = font()
    cmap, glyphs, hmtx = f.getBestCmap(), f.getGlyphSet(), f["hmtx"]
    k = size / f["head"].unitsPerEm
    ascent = f["hhea"].ascent
    pen_x, edges = 0, []
    for c in string:
        name = cmap[ord(c)]
        pen = _Edges(glyphs, pen_x)
        glyphs[name].draw(pen)
        edges += pen.edges
        pen_x += hmtx[name][0]
    left = cx - pen_x * k / 2
    # To picture points: y down, the line's top (the font's ascent) at `top`.
    edges = [(left + x0 * k, top + (ascent - y0) * k, left + x1 * k, top + (ascent - y1) * k)
             for x0, y0, x1, y1 in edges if y0 != y1]
    rows = {}

    def spans(row):
        """The filled x spans of the sample row (non-zero winding)."""
        if row not in rows:
            y = (row + 0.5) / GRID
            cross = []
            for x0, y0, x1, y1 in edges:
                if (y0 <= y < y1) or (y1 <= y < y0):
                    x = x0 + (y - y0) * (x1 - x0) / (y1 - y0)
                    cross.append((x, 1 if y1 > y0 else -1))
            cross.sort()
            out, wind = [], 0
            for x, d in cross:
                before = wind
                wind += d
                if before == 0 and wind != 0:
                    out.append(x)
                elif before != 0 and wind == 0:
                    out.append(x)
            rows[row] = out
        return rows[row]

    def inside(px, py):
        s = spans(int(py * GRID))
        return bisect.bisect_right(s, px) % 2 == 1
    return inside
