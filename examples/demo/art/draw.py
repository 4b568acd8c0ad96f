#!/usr/bin/env python3
"""Draws the pictures of the demo adventure "The Clock of Hollin House".

    python3 draw.py            writes every picture as PNG into this folder
    python3 draw.py --list     prints each picture's size, palette, background,
                               rectangle and run-length-encoded size
    python3 draw.py --preview DIR
                               also writes twice-enlarged previews of every
                               room with all of its overlays laid on, to look at

Each PNG is an indexed PNG with four palette entries. Entry 0 is the
picture's background colour, entries 1 to 3 are the three colours of its CGA
palette, so a pixel's index is its pixel value on the screen. Room pictures
are 320 by 160 (the picture area), the title is the whole 320 by 200
screen, an overlay is the small rectangle it covers on its room's picture.

Only the standard library is used: zlib and struct write the PNG files.
"""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The 16 colours of the adapter as an RGB monitor shows them, and the colour
# numbers of pixel values 1, 2 and 3 in palettes 0 and 1.
CGA = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]
PALETTES = {0: (2, 4, 6), 1: (3, 5, 7)}

WIDTH = 320
AREA = 160  # scan lines of the room picture area


# ---------------------------------------------------------------------------
# Inks: a pixel value, or a function of (x, y) giving one (patterns).

def ink_at(ink, x, y):
    return ink(x, y) if callable(ink) else ink


def dither(a, b):
    """A checkerboard of two values; the eye mixes them."""
    return lambda x, y: a if (x + y) & 1 == 0 else b


def sparse(a, b):
    """Mostly a, with b on every fourth pixel of every other line."""
    return lambda x, y: b if (y & 1 == 0 and (x + (y & 2)) & 3 == 0) else a


def hbands(a, b, period, thick=1, phase=0):
    """Horizontal lines of b, `thick` high, every `period` lines, on a."""
    return lambda x, y: b if (y + phase) % period < thick else a


def bricks(face, mortar, bw=32, bh=8, phase=0):
    """Brick courses bh high, bricks bw wide, joints staggered by half a brick."""
    def ink(x, y):
        yy = y + phase
        if yy % bh == bh - 1:
            return mortar
        shift = (yy // bh) % 2 * (bw // 2)
        return mortar if (x + shift) % bw == 0 else face
    return ink


def planks(face, gap, height=10, phase=0):
    """Horizontal boards `height` lines high with a dark gap between them."""
    return hbands(face, gap, height, 1, phase)


# ---------------------------------------------------------------------------
# The canvas.

class Canvas:
    def __init__(self, width, height, fill=0):
        self.w = width
        self.h = height
        self.px = bytearray([fill]) * (width * height)

    def copy(self):
        c = Canvas(self.w, self.h)
        c.px[:] = self.px
        return c

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y * self.w + x]
        return 0

    def set(self, x, y, ink):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = ink_at(ink, x, y) & 3

    def rect(self, x0, y0, x1, y1, ink):
        """Fills the rectangle with corners (x0, y0) and (x1, y1), inclusive."""
        for y in range(max(0, y0), min(self.h - 1, y1) + 1):
            for x in range(max(0, x0), min(self.w - 1, x1) + 1):
                self.px[y * self.w + x] = ink_at(ink, x, y) & 3

    def frame(self, x0, y0, x1, y1, ink, t=1):
        self.rect(x0, y0, x1, y0 + t - 1, ink)
        self.rect(x0, y1 - t + 1, x1, y1, ink)
        self.rect(x0, y0, x0 + t - 1, y1, ink)
        self.rect(x1 - t + 1, y0, x1, y1, ink)

    def region(self, inside, bbox, ink):
        x0, y0, x1, y1 = bbox
        for y in range(max(0, int(y0)), min(self.h - 1, int(math.ceil(y1))) + 1):
            for x in range(max(0, int(x0)), min(self.w - 1, int(math.ceil(x1))) + 1):
                if inside(x + 0.5, y + 0.5):
                    self.px[y * self.w + x] = ink_at(ink, x, y) & 3

    def polygon(self, points, ink):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def inside(px, py):
            result = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                    result = not result
                j = i
            return result
        self.region(inside, (min(xs), min(ys), max(xs), max(ys)), ink)

    def ellipse(self, cx, cy, rx, ry, ink):
        def inside(px, py):
            dx = (px - cx) / rx
            dy = (py - cy) / ry
            return dx * dx + dy * dy <= 1.0
        self.region(inside, (cx - rx, cy - ry, cx + rx, cy + ry), ink)

    def circle(self, cx, cy, r, ink):
        """A circle that looks round: screen pixels are 6/5 as tall as wide."""
        self.ellipse(cx, cy, r, r * 5.0 / 6.0, ink)

    def ring(self, cx, cy, r, t, ink):
        ry = r * 5.0 / 6.0

        def inside(px, py):
            dx = (px - cx) / r
            dy = (py - cy) / ry
            ix = (px - cx) / (r - t)
            iy = (py - cy) / (ry - t * 5.0 / 6.0)
            return dx * dx + dy * dy <= 1.0 and ix * ix + iy * iy > 1.0
        self.region(inside, (cx - r, cy - ry, cx + r, cy + ry), ink)

    def line(self, x0, y0, x1, y1, ink, width=1.0):
        dx = x1 - x0
        dy = y1 - y0
        length2 = dx * dx + dy * dy or 1.0
        half = width / 2.0

        def inside(px, py):
            t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length2))
            ex = px - (x0 + t * dx)
            ey = py - (y0 + t * dy)
            return ex * ex + ey * ey <= half * half + 0.25
        self.region(inside, (min(x0, x1) - half - 1, min(y0, y1) - half - 1,
                             max(x0, x1) + half + 1, max(y0, y1) + half + 1), ink)

    def text(self, x, y, s, scale, ink):
        for ch in s:
            rows = FONT.get(ch)
            if rows:
                for r, row in enumerate(rows):
                    for c, bit in enumerate(row):
                        if bit == "#":
                            self.rect(x + c * scale, y + r * scale,
                                      x + c * scale + scale - 1, y + r * scale + scale - 1, ink)
            x += 6 * scale

    def cut(self, x, y, w, h):
        c = Canvas(w, h)
        for row in range(h):
            start = (y + row) * self.w + x
            c.px[row * w:(row + 1) * w] = self.px[start:start + w]
        return c

    def paste(self, other, x, y):
        for row in range(other.h):
            start = (y + row) * self.w + x
            self.px[start:start + other.w] = other.px[row * other.w:(row + 1) * other.w]


def text_width(s, scale):
    return len(s) * 6 * scale - scale


FONT = {
    "A": [" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "B": ["#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "],
    "C": [" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "],
    "D": ["#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "],
    "E": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"],
    "F": ["#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "],
    "G": [" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"],
    "H": ["#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"],
    "I": [" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "],
    "K": ["#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"],
    "L": ["#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"],
    "M": ["#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"],
    "N": ["#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"],
    "O": [" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "P": ["#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "],
    "R": ["#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"],
    "S": [" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "],
    "T": ["#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "],
    "U": ["#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "],
    "V": ["#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "],
    "W": ["#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"],
    "Y": ["#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "],
}


# ---------------------------------------------------------------------------
# Pictures and their files.

class Picture:
    def __init__(self, name, canvas, palette, background, x=0, y=0, note=""):
        assert background not in PALETTES[palette], name + ": background repeats a palette colour"
        assert x % 4 == 0 and canvas.w % 4 == 0, name + ": not on whole bytes"
        assert y % 2 == 0 and canvas.h % 2 == 0, name + ": not whole scan-line pairs"
        self.name = name
        self.canvas = canvas
        self.palette = palette
        self.background = background
        self.x = x
        self.y = y
        self.note = note

    def colours(self):
        return [CGA[self.background]] + [CGA[c] for c in PALETTES[self.palette]]


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_indexed_png(path, canvas, colours):
    """Four-colour indexed PNG, two bits a pixel, entry n = pixel value n."""
    raw = bytearray()
    for y in range(canvas.h):
        raw.append(0)
        row = canvas.px[y * canvas.w:(y + 1) * canvas.w]
        for x in range(0, canvas.w, 4):
            raw.append(row[x] << 6 | row[x + 1] << 4 | row[x + 2] << 2 | row[x + 3])
    data = b"\x89PNG\r\n\x1a\n"
    data += png_chunk(b"IHDR", struct.pack(">IIBBBBB", canvas.w, canvas.h, 2, 3, 0, 0, 0))
    data += png_chunk(b"PLTE", b"".join(bytes(c) for c in colours))
    data += png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += png_chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def write_rgb_png(path, canvas, colours, scale):
    raw = bytearray()
    for y in range(canvas.h):
        row = bytearray()
        for x in range(canvas.w):
            row += bytes(colours[canvas.px[y * canvas.w + x]]) * scale
        for _ in range(scale):
            raw.append(0)
            raw += row
    data = b"\x89PNG\r\n\x1a\n"
    data += png_chunk(b"IHDR", struct.pack(">IIBBBBB", canvas.w * scale, canvas.h * scale,
                                           8, 2, 0, 0, 0))
    data += png_chunk(b"IDAT", zlib.compress(bytes(raw), 6))
    data += png_chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def video_bytes(picture):
    """The picture's bytes in the order the decoder fills its rectangle:
    the even scan lines from the top, then the odd ones."""
    c = picture.canvas
    out = bytearray()
    for parity in (0, 1):
        for y in range(parity, c.h, 2):
            row = c.px[y * c.w:(y + 1) * c.w]
            for x in range(0, c.w, 4):
                out.append(row[x] << 6 | row[x + 1] << 4 | row[x + 2] << 2 | row[x + 3])
    return bytes(out)


def shortest_runs(data):
    """Length of the shortest run-length data for `data`: literal runs of 1 to
    128 bytes cost one control byte more than their bytes, repeat runs of 1 to
    128 equal bytes cost two bytes."""
    n = len(data)
    same = [1] * (n + 1)
    for i in range(n - 2, -1, -1):
        if data[i] == data[i + 1]:
            same[i] = same[i + 1] + 1
    inf = float("inf")
    best = [inf] * (n + 1)
    best[0] = 0
    for i in range(n):
        b = best[i]
        if b == inf:
            continue
        k = min(128, same[i])
        if b + 2 < best[i + k]:
            best[i + k] = b + 2
        for length in range(1, min(128, n - i) + 1):
            if b + 1 + length < best[i + length]:
                best[i + length] = b + 1 + length
    return best[n]


# ---------------------------------------------------------------------------
# Shared pieces of scenery.

def sky(c, top, bottom, a, b, blend_from):
    """Sky of a, blending through a checkerboard into b near the horizon."""
    c.rect(0, top, c.w - 1, bottom, a)
    c.rect(0, blend_from, c.w - 1, bottom, dither(a, b))


def stars(c, points, ink):
    for x, y in points:
        c.set(x, y, ink)


def moon(c, cx, cy, r, ink, shadow=None):
    c.circle(cx, cy, r, ink)
    if shadow is not None:
        c.circle(cx + r * 0.45, cy - r * 0.2, r * 0.85, shadow)


def window(c, x0, y0, x1, y1, frame_ink, glass_ink, bars=True):
    c.rect(x0, y0, x1, y1, frame_ink)
    c.rect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, glass_ink)
    if bars:
        mx = (x0 + x1) // 2
        my = (y0 + y1) // 2
        c.rect(mx - 1, y0, mx, y1, frame_ink)
        c.rect(x0, my - 1, x1, my, frame_ink)


def house(c, x, y, w, h, wall, roof, glass, frame, door=None):
    """The front of Hollin House: two storeys, a gabled roof, a chimney."""
    c.polygon([(x - 6, y), (x + w + 6, y), (x + w // 2, y - h // 2)], roof)
    c.rect(x + w - w // 4, y - h // 2 - 2, x + w - w // 4 + w // 10, y - h // 5, wall)
    c.rect(x, y, x + w, y + h, wall)
    ww = max(4, w // 8)
    wh = max(4, h // 5)
    for row in (0, 1):
        for col in (0, 1, 3):
            wx = x + w // 10 + col * (w * 22 // 100)
            wy = y + h // 8 + row * (h * 45 // 100)
            c.rect(wx, wy, wx + ww, wy + wh, glass)
            if frame is not None:
                c.rect(wx, wy + wh // 2, wx + ww, wy + wh // 2, frame)
    dx = x + w // 10 + 2 * (w * 22 // 100)
    if door is None:
        door = frame if frame is not None else glass
    c.rect(dx, y + h - h * 2 // 5, dx + ww, y + h, door)


def floor_perspective(c, top, bottom, ink_a, ink_b, step=12):
    """Floor boards running away from the viewer: bands that widen downwards."""
    y = top
    band = 3
    n = 0
    while y <= bottom:
        c.rect(0, y, c.w - 1, min(bottom, y + band - 1), ink_a if n % 2 == 0 else ink_b)
        y += band
        band += 1
        n += 1


# ---------------------------------------------------------------------------
# Title: the house on the moor by moonlight. Palette 1 (cyan, magenta,
# white) on black. The bottom 40 lines stay dark: start-up text prints there.

def title():
    c = Canvas(WIDTH, 200)
    stars(c, [(14, 10), (40, 30), (77, 8), (101, 41), (133, 19), (170, 6), (196, 33),
              (221, 14), (300, 44), (310, 12), (60, 56), (150, 50), (282, 60)], 3)
    moon(c, 262, 34, 18, 3, 0)
    # The moor: rolling hills in cyan, a dither band where the light falls.
    c.polygon([(0, 130), (60, 118), (120, 124), (190, 112), (250, 120), (320, 110),
               (320, 160), (0, 160)], dither(0, 1))
    c.polygon([(0, 146), (80, 136), (160, 140), (240, 132), (320, 138), (320, 160), (0, 160)], 1)
    # The house on its hill.
    house(c, 196, 84, 72, 40, 2, 2, 3, None)
    c.rect(196, 84, 268, 85, 3)
    c.rect(222, 110, 228, 124, 0)
    # The name.
    c.text(20, 20, "THE CLOCK OF", 2, 3)
    c.text(20, 44, "HOLLIN", 5, 3)
    c.text(20, 84, "HOUSE", 5, 2)
    c.rect(20, 122, 180, 123, 1)
    # Ground below the picture area: plain dark, with a thin line of light.
    c.rect(0, 160, 319, 161, 1)
    return Picture("S000", c, 1, 0, note="title, whole screen")


# ---------------------------------------------------------------------------
# Rooms, their overlays and the special pictures.

# Room 1: the garden gate at dusk, the house up the hill to the north.
def gate():
    c = Canvas(WIDTH, AREA)
    sky(c, 0, 100, 0, 2, 62)
    c.rect(0, 56, 319, 61, sparse(0, 2))
    c.polygon([(0, 96), (70, 84), (150, 80), (240, 86), (320, 92), (320, 160), (0, 160)], 1)
    house(c, 128, 52, 64, 34, 3, 2, 0, 3, 2)
    # The path from the gate up to the door.
    c.polygon([(154, 86), (166, 86), (196, 146), (124, 146)], 3)
    for y in range(94, 146, 10):
        c.rect(0, y, 319, y, lambda x, yy: 2 if c.get(x, yy) == 3 and 126 < x < 194 else
               c.get(x, yy))
    # Hedges on both sides.
    for x0, x1 in ((0, 126), (194, 319)):
        c.rect(x0, 104, x1, 140, 1)
        c.rect(x0, 104, x1, 106, dither(1, 0))
        c.rect(x0, 112, x1, 140, sparse(1, 0))
    # The potting shed's roof beyond the hedge to the east, the well to the west.
    c.polygon([(262, 84), (316, 84), (306, 70), (272, 70)], 2)
    c.rect(268, 84, 310, 104, 3)
    c.rect(282, 88, 294, 104, 0)
    c.polygon([(20, 88), (52, 88), (36, 76)], 2)
    c.rect(24, 88, 26, 104, 3)
    c.rect(46, 88, 48, 104, 3)
    c.rect(18, 98, 54, 104, 3)
    # The gate: two posts and an open wooden gate swung inwards.
    c.rect(118, 96, 126, 146, 3)
    c.rect(194, 96, 202, 146, 3)
    c.rect(117, 94, 127, 96, 2)
    c.rect(193, 94, 203, 96, 2)
    for y in (104, 118, 132):
        c.line(202, y, 236, y - 8, 3, 3)
    c.line(210, 100, 210, 138, 3, 2)
    c.line(234, 92, 234, 126, 3, 2)
    c.line(204, 136, 234, 96, 3, 2)
    c.rect(0, 146, 319, 159, 1)
    c.polygon([(104, 146), (216, 146), (226, 160), (94, 160)], 3)
    return Picture("R001", c, 0, 1)


# Room 2: the front porch, the oak door in a stone doorway.
DOOR_X, DOOR_Y, DOOR_W, DOOR_H = 128, 40, 64, 100


def porch_canvas():
    c = Canvas(WIDTH, AREA)
    c.rect(0, 0, 319, 159, bricks(2, 0, 32, 10))
    # The stone doorway and its steps.
    c.rect(112, 24, 207, 145, 3)
    c.polygon([(104, 24), (216, 24), (160, 6)], 3)
    c.polygon([(116, 22), (204, 22), (160, 10)], 2)
    c.rect(DOOR_X - 4, DOOR_Y - 4, DOOR_X + DOOR_W + 3, DOOR_Y + DOOR_H - 1, 2)
    c.rect(DOOR_X - 2, DOOR_Y - 2, DOOR_X + DOOR_W + 1, DOOR_Y + DOOR_H - 1, 0)
    c.rect(DOOR_X, DOOR_Y, DOOR_X + DOOR_W - 1, DOOR_Y + DOOR_H - 1, 0)
    c.rect(96, 140, 223, 147, 3)
    c.rect(88, 148, 231, 159, dither(3, 0))
    c.rect(88, 148, 231, 149, 3)
    # Ivy climbing the left of the wall, a boot scraper, a lamp bracket.
    c.polygon([(0, 0), (40, 0), (58, 30), (46, 70), (62, 110), (40, 159), (0, 159)], 1)
    c.polygon([(40, 0), (70, 10), (58, 30)], 1)
    c.rect(0, 0, 70, 159, lambda x, y: 0 if c.get(x, y) == 1 and (x + 2 * y) % 8 == 0 and
           y % 4 < 2 else c.get(x, y))
    window(c, 244, 40, 292, 96, 3, 3)
    c.rect(246, 42, 290, 94, dither(3, 2))
    c.rect(267, 40, 268, 96, 3)
    c.rect(244, 67, 292, 68, 3)
    c.rect(240, 96, 296, 100, 3)
    return c


def closed_door(c):
    x, y, w, h = DOOR_X, DOOR_Y, DOOR_W, DOOR_H
    c.rect(x, y, x + w - 1, y + h - 1, 3)
    for px in range(x + 15, x + w - 4, 16):
        c.rect(px, y, px, y + h - 1, 2)
    c.rect(x + 4, y + 18, x + w - 5, y + 21, 2)
    c.rect(x + 4, y + h - 22, x + w - 5, y + h - 19, 2)
    c.circle(x + w - 12, y + 56, 3, 2)
    c.rect(x + w - 13, y + 46, x + w - 11, y + 52, 0)


def porch():
    c = porch_canvas()
    closed_door(c)
    return Picture("R002", c, 0, 1)


def porch_open_door():
    c = porch_canvas()
    x, y, w, h = DOOR_X, DOOR_Y, DOOR_W, DOOR_H
    c.rect(x, y, x + w - 1, y + h - 1, 0)
    # The hall beyond: a strip of red carpet and the foot of the clock.
    c.polygon([(x + 20, y + 60), (x + 44, y + 60), (x + w - 1, y + h - 1), (x, y + h - 1)], 2)
    c.rect(x + 26, y + 18, x + 38, y + 58, 3)
    c.circle(x + 32, y + 24, 4, 0)
    # The door swung inwards, seen edge on.
    c.polygon([(x, y), (x + 12, y + 8), (x + 12, y + h - 9), (x, y + h - 1)], 3)
    c.rect(x + 4, y + 20, x + 7, y + 23, 2)
    return Picture("B006", c.cut(x, y, w, h), 0, 1, x, y, "open front door, porch")


# Room 3: the potting shed: the bench, shelves of pots, the key rack.
LANTERN_X, LANTERN_Y, LANTERN_W, LANTERN_H = 60, 60, 36, 40
RACK_X, RACK_Y = 216, 40
BRASS_X, BRASS_Y, KEY_W, KEY_H = 224, 50, 24, 34
IRON_X, IRON_Y = 260, 50


def shed_canvas():
    c = Canvas(WIDTH, AREA)
    c.rect(0, 0, 319, 159, planks(3, 0, 10))
    # The window on the back wall, dusk outside.
    window(c, 128, 14, 192, 62, 2, 0)
    c.rect(130, 46, 189, 60, 1)
    # The bench along the wall.
    c.rect(20, 100, 200, 107, 2)
    c.rect(20, 108, 200, 109, 0)
    c.rect(28, 110, 36, 150, 2)
    c.rect(184, 110, 192, 150, 2)
    c.rect(28, 132, 192, 135, 2)
    # Pots on the bench with seedlings.
    for px in (120, 146, 172):
        c.polygon([(px - 9, 86), (px + 9, 86), (px + 6, 99), (px - 6, 99)], 2)
        c.rect(px - 10, 84, px + 10, 87, 2)
        c.line(px, 84, px, 74, 1, 2)
        c.ellipse(px - 4, 74, 4, 2, 1)
        c.ellipse(px + 4, 72, 4, 2, 1)
    # A shelf with stacked pots.
    c.rect(12, 40, 100, 43, 2)
    for px in (24, 44, 64):
        c.polygon([(px - 8, 26), (px + 8, 26), (px + 5, 39), (px - 5, 39)], 2)
        c.rect(px - 9, 24, px + 9, 27, 2)
    # The key rack: a red board with two brass hooks.
    c.rect(RACK_X, RACK_Y, RACK_X + 75, RACK_Y + 47, 2)
    c.frame(RACK_X, RACK_Y, RACK_X + 75, RACK_Y + 47, 0)
    c.rect(RACK_X + 2, RACK_Y + 2, RACK_X + 73, RACK_Y + 7, 3)
    for hx in (BRASS_X + 11, IRON_X + 11):
        c.rect(hx, RACK_Y + 8, hx + 1, RACK_Y + 12, 3)
    # A spade and a rake against the wall.
    c.line(236, 96, 244, 132, 2, 3)
    c.rect(232, 94, 242, 97, 2)
    c.polygon([(238, 130), (252, 128), (254, 148), (244, 151)], 0)
    c.line(300, 96, 292, 150, 2, 3)
    c.rect(288, 92, 312, 95, 0)
    for tx in range(290, 312, 6):
        c.rect(tx, 96, tx + 1, 100, 0)
    c.rect(0, 150, 319, 159, dither(0, 3))
    c.rect(0, 150, 319, 150, 0)
    return c


def draw_lantern(c, x, y, lit=False):
    """A lantern about 24 wide and 34 high with its top-left corner near (x, y)."""
    c.ring(x + 12, y + 5, 5, 1.5, 0)
    c.polygon([(x + 4, y + 11), (x + 20, y + 11), (x + 12, y + 6)], 0)
    c.rect(x + 3, y + 11, x + 21, y + 13, 0)
    c.rect(x + 5, y + 14, x + 19, y + 30, 0)
    c.rect(x + 7, y + 15, x + 17, y + 29, 1 if not lit else 3)
    c.ellipse(x + 12, y + 24, 2, 4, 2)
    c.rect(x + 3, y + 31, x + 21, y + 34, 0)


def shed():
    return Picture("R003", shed_canvas(), 0, 8)


def shed_lantern():
    c = shed_canvas()
    draw_lantern(c, LANTERN_X + 6, LANTERN_Y + 5)
    return Picture("B001", c.cut(LANTERN_X, LANTERN_Y, LANTERN_W, LANTERN_H), 0, 8,
                   LANTERN_X, LANTERN_Y, "lantern on the bench, shed")


def draw_key(c, x, y, ink, hole):
    """A key hanging from its ring, about 16 wide and 30 high."""
    c.ring(x + 8, y + 5, 6, 2, ink)
    c.rect(x + 7, y + 10, x + 9, y + 28, ink)
    c.rect(x + 10, y + 22, x + 14, y + 24, ink)
    c.rect(x + 10, y + 26, x + 13, y + 28, ink)
    c.set(x + 8, y + 5, hole)


def shed_key(name, kx, ky, ink, note):
    c = shed_canvas()
    draw_key(c, kx + 4, ky + 2, ink, 3)
    return Picture(name, c.cut(kx, ky, KEY_W, KEY_H), 0, 8, kx, ky, note)


# Room 4: the old well in an overgrown corner of the garden.
def well():
    c = Canvas(WIDTH, AREA)
    sky(c, 0, 96, 0, 2, 70)
    moon(c, 60, 24, 10, 3, 0)
    c.polygon([(0, 80), (90, 74), (200, 78), (320, 70), (320, 160), (0, 160)], 1)
    c.rect(0, 78, 319, 96, sparse(1, 0))
    # An old garden wall behind.
    c.rect(0, 60, 319, 78, bricks(3, 0, 24, 6))
    c.rect(0, 58, 319, 59, 2)
    # Tall grass in front, drawn in regular tufts.
    c.rect(0, 96, 319, 159, 1)
    c.polygon([(140, 124), (180, 124), (236, 160), (84, 160)], dither(3, 1))
    # The well: round stone wall, a small red roof on two posts, the winch.
    c.ellipse(160, 118, 56, 14, 3)
    c.rect(104, 100, 216, 118, bricks(3, 0, 16, 6, 2))
    c.ellipse(160, 100, 56, 12, 3)
    c.ellipse(160, 100, 46, 8, 0)
    c.rect(108, 40, 114, 100, 3)
    c.rect(206, 40, 212, 100, 3)
    c.polygon([(92, 44), (228, 44), (196, 14), (124, 14)], 2)
    c.rect(92, 44, 228, 46, 3)
    c.rect(114, 60, 206, 63, 3)
    c.line(206, 62, 222, 74, 3, 3)
    c.rect(158, 64, 160, 94, 2)
    c.polygon([(152, 86), (166, 86), (164, 98), (154, 98)], 3)
    return Picture("R004", c, 0, 1)


# Room 5: the hall and the great clock, its case open and empty.
CLOCK_X = 140
PEND_X, PEND_Y, PEND_W, PEND_H = 148, 64, 24, 52


def hall_canvas():
    c = Canvas(WIDTH, AREA)
    # Wallpaper: faint vertical stripes only every 16 pixels, wainscot below.
    c.rect(0, 0, 319, 99, lambda x, y: 1 if x % 32 == 0 else 0)
    c.rect(0, 100, 319, 119, 2)
    c.rect(0, 100, 319, 101, 3)
    # Doorways west (kitchen) and east (library).
    for x0 in (12, 252):
        c.rect(x0, 30, x0 + 56, 119, 3)
        c.rect(x0 + 4, 34, x0 + 52, 119, 0)
        c.rect(x0 + 4, 34, x0 + 52, 119, sparse(0, 1))
    # The stair going up on the right.
    for step in range(8):
        sx = 192 + step * 7
        sy = 119 - step * 11
        c.rect(sx, sy, 247, sy + 10, 3)
        c.rect(sx, sy, 247, sy + 1, 1)
    c.line(190, 98, 246, 10, 3, 2)
    for step in range(0, 8, 2):
        c.rect(193 + step * 7, 96 - step * 11, 194 + step * 7, 118 - step * 11, 3)
    # The floor: black and white tiles.
    c.rect(0, 120, 319, 159, lambda x, y: 3 if ((x // 16) + (y - 120) // 8) % 2 == 0 else 1)
    c.rect(0, 120, 319, 121, 3)
    # The great clock: a tall magenta case with a glass door and a white face.
    cx = CLOCK_X
    c.rect(cx, 12, cx + 39, 134, 2)
    c.polygon([(cx - 4, 14), (cx + 43, 14), (cx + 20, 2)], 2)
    c.rect(cx - 4, 134, cx + 43, 140, 2)
    c.circle(cx + 20, 36, 15, 3)
    c.ring(cx + 20, 36, 15, 2, 1)
    for a in range(12):
        ang = a * math.pi / 6
        c.set(int(cx + 20 + 11 * math.sin(ang)), int(36 - 11 * math.cos(ang) * 5 / 6), 0)
    c.line(cx + 20, 36, cx + 20, 28, 0, 2)
    c.line(cx + 20, 36, cx + 26, 38, 0, 2)
    c.rect(PEND_X, PEND_Y, PEND_X + PEND_W - 1, PEND_Y + PEND_H - 1, 0)
    c.frame(PEND_X - 2, PEND_Y - 2, PEND_X + PEND_W + 1, PEND_Y + PEND_H + 1, 3)
    return c


def hall():
    return Picture("R005", hall_canvas(), 1, 1)


def hall_pendulum():
    c = hall_canvas()
    x = PEND_X + PEND_W // 2
    c.rect(x - 1, PEND_Y, x, PEND_Y + 36, 3)
    c.circle(x, PEND_Y + 42, 8, 3)
    c.circle(x, PEND_Y + 42, 4, 1)
    return Picture("B005", c.cut(PEND_X, PEND_Y, PEND_W, PEND_H), 1, 1, PEND_X, PEND_Y,
                   "pendulum hanging in the clock, hall")


# Room 6: the library: two bookcases, a fireplace, the reading table.
DIARY_X, DIARY_Y, DIARY_W, DIARY_H = 136, 112, 48, 16


def bookcase(c, x0, y0, x1, y1):
    c.rect(x0, y0, x1, y1, 3)
    shelf = 0
    for sy in range(y0 + 6, y1 - 6, 20):
        c.rect(x0 + 4, sy, x1 - 4, sy + 15, 0)
        x = x0 + 4
        n = shelf
        while x < x1 - 8:
            w = 4 if n % 3 else 8
            colour = (1, 2, 3, 2)[n % 4]
            top = sy + (3 if n % 5 == 0 else 1)
            c.rect(x, top, min(x + w - 1, x1 - 5), sy + 15, colour)
            x += w
            n += 1
        shelf += 2


def library_canvas():
    c = Canvas(WIDTH, AREA)
    c.rect(0, 0, 319, 159, 0)
    bookcase(c, 4, 6, 100, 130)
    bookcase(c, 220, 6, 316, 130)
    # The fireplace between them with a low fire.
    c.rect(120, 40, 200, 48, 3)
    c.rect(124, 48, 196, 100, 2)
    c.rect(136, 62, 184, 100, 0)
    c.polygon([(144, 100), (150, 84), (156, 94), (160, 78), (166, 92), (172, 86),
               (178, 100)], 2)
    c.polygon([(152, 100), (160, 88), (168, 100)], 3)
    c.rect(116, 101, 204, 104, 3)
    # A portrait above the fire.
    c.rect(140, 8, 180, 36, 3)
    c.rect(144, 12, 176, 32, 1)
    c.circle(160, 20, 6, 3)
    c.rect(152, 26, 168, 32, 2)
    # The reading table in front.
    c.rect(0, 131, 319, 159, hbands(0, 2, 8, 1))
    c.rect(0, 131, 319, 131, 3)
    c.rect(104, 128, 216, 133, 3)
    c.rect(104, 134, 216, 135, 2)
    c.rect(110, 136, 116, 159, 3)
    c.rect(204, 136, 210, 159, 3)
    return c


def library():
    return Picture("R006", library_canvas(), 0, 0)


def library_diary():
    c = library_canvas()
    x, y = DIARY_X, DIARY_Y
    c.polygon([(x + 6, y + 15), (x + 22, y + 4), (x + 44, y + 8), (x + 28, y + 15)], 2)
    c.polygon([(x + 8, y + 14), (x + 22, y + 6), (x + 24, y + 13)], 3)
    c.polygon([(x + 24, y + 13), (x + 24, y + 7), (x + 40, y + 9), (x + 30, y + 13)], 3)
    c.line(x + 24, y + 6, x + 25, y + 14, 2)
    return Picture("B008", c.cut(x, y, DIARY_W, DIARY_H), 0, 0, x, y,
                   "diary on the reading table, library")


# Room 7: the kitchen: the range, a dresser, the cellar steps going down.
def kitchen():
    c = Canvas(WIDTH, AREA)
    c.rect(0, 0, 319, 109, hbands(0, 1, 12, 1))
    c.rect(0, 110, 319, 159, lambda x, y: 1 if ((x // 16) + (y // 8)) % 2 else 0)
    c.rect(0, 110, 319, 111, 3)
    # The iron range with its chimney.
    c.rect(16, 50, 116, 110, 3)
    c.rect(24, 62, 64, 96, 0)
    c.rect(70, 62, 108, 96, 0)
    c.rect(28, 66, 60, 92, 2)
    c.rect(20, 44, 112, 49, 3)
    c.rect(50, 0, 82, 43, 3)
    c.rect(54, 0, 78, 43, hbands(3, 0, 8))
    c.rect(74, 36, 86, 43, 2)
    # The dresser with plates.
    c.rect(200, 20, 300, 110, 2)
    c.rect(206, 26, 294, 66, 0)
    for sy in (44, 64):
        c.rect(206, sy, 294, sy + 2, 2)
    for px in range(214, 294, 16):
        c.circle(px, 36, 6, 3)
        c.circle(px, 56, 6, 1)
    c.rect(206, 72, 294, 104, 2)
    c.rect(248, 72, 249, 104, 0)
    c.rect(236, 86, 240, 90, 3)
    c.rect(257, 86, 261, 90, 3)
    # The kitchen table.
    c.rect(124, 88, 188, 92, 3)
    c.rect(128, 93, 132, 120, 3)
    c.rect(180, 93, 184, 120, 3)
    # The hatch in the floor with the steps down into the dark.
    c.polygon([(120, 132), (200, 132), (212, 159), (108, 159)], 0)
    for i, sy in enumerate((138, 146, 154)):
        c.rect(122 - i * 2, sy, 198 + i * 2, sy + 2, 2)
    c.polygon([(120, 132), (200, 132), (204, 126), (124, 126)], 3)
    return Picture("R007", c, 1, 0)


# Room 8: the landing: the banister, the bedroom door, the attic ladder.
def landing():
    c = Canvas(WIDTH, AREA)
    c.rect(0, 0, 319, 159, lambda x, y: 1 if (y % 24 == 0) else 0)
    # Aunt Hester's portrait in an oval frame.
    c.ellipse(60, 50, 26, 30, 2)
    c.ellipse(60, 50, 21, 25, 0)
    c.circle(60, 42, 8, 3)
    c.polygon([(44, 74), (76, 74), (70, 56), (50, 56)], 3)
    c.rect(56, 50, 64, 52, 2)
    # The bedroom door to the north.
    c.rect(128, 24, 188, 118, 3)
    c.rect(132, 28, 184, 118, 2)
    c.rect(136, 34, 180, 70, 0)
    c.rect(136, 78, 180, 112, 0)
    c.circle(176, 74, 3, 3)
    # The ladder up to the hatch.
    c.rect(236, 0, 296, 10, 3)
    c.rect(240, 0, 292, 7, 0)
    c.rect(246, 8, 250, 120, 3)
    c.rect(282, 8, 286, 120, 3)
    for ry in range(18, 118, 14):
        c.rect(250, ry, 282, ry + 2, 3)
    # The banister across the front.
    c.rect(0, 120, 319, 159, dither(0, 2))
    c.rect(0, 118, 319, 123, 2)
    for bx in range(8, 320, 24):
        c.rect(bx, 124, bx + 3, 150, 2)
    c.rect(0, 150, 319, 153, 2)
    return Picture("R008", c, 1, 1)


# Room 9: the cellar: brick vaults, wine racks, the steps up, the way east.
def cellar():
    c = Canvas(WIDTH, AREA)
    c.rect(0, 0, 319, 159, bricks(3, 0, 32, 10))
    # Vaults: two black arches.
    for cx in (80, 240):
        c.ellipse(cx, 40, 70, 40, 0)
        c.rect(cx - 70, 40, cx + 70, 159, 0)
    c.ellipse(80, 40, 70, 40, lambda x, y: 0)
    c.rect(0, 0, 319, 6, 3)
    c.rect(154, 0, 166, 159, 3)
    # Wine rack in the left vault.
    c.rect(20, 60, 140, 124, 2)
    for ry in range(64, 124, 12):
        for rx in range(26, 140, 12):
            c.circle(rx + 4, ry + 5, 4, 0)
            c.circle(rx + 4, ry + 5, 2, 1 if (rx + ry) % 24 else 2)
    # The steps up to the kitchen in the right vault, the dark way east.
    for i in range(6):
        c.rect(176 + i * 12, 132 - i * 18, 224 + i * 12, 137 - i * 18, 3)
    c.ellipse(286, 100, 22, 34, 3)
    c.ellipse(286, 100, 18, 30, 0)
    c.rect(0, 140, 319, 159, dither(0, 3))
    c.rect(0, 140, 319, 141, 3)
    return Picture("R009", c, 0, 0)


# Room 10: Aunt Hester's bedroom: the bed, the window, the sea chest.
CHEST_X, CHEST_Y, CHEST_W, CHEST_H = 200, 80, 96, 60
PENDULUM_X, PENDULUM_Y, PENDULUM_W, PENDULUM_H = 212, 106, 72, 12


def bedroom_floor(x, y):
    """A dark rug: magenta dithered on blue, ruled every ten lines."""
    return 0 if y % 10 == 0 else (2 if (x + y) & 1 else 0)


def bedroom_canvas():
    c = Canvas(WIDTH, AREA)
    c.rect(0, 0, 319, 109, lambda x, y: 1 if (x % 16 == 8 and y % 8 < 2) else 0)
    c.rect(0, 110, 319, 159, bedroom_floor)
    c.rect(0, 110, 319, 111, 3)
    # The window with the moon and the moor.
    window(c, 196, 10, 284, 70, 3, 0)
    c.circle(266, 26, 7, 3)
    c.rect(198, 56, 282, 68, 1)
    # The four-poster bed.
    c.rect(20, 10, 26, 130, 2)
    c.rect(154, 10, 160, 130, 2)
    c.rect(16, 6, 164, 14, 2)
    c.rect(28, 16, 152, 22, dither(2, 3))
    c.rect(26, 60, 154, 110, 3)
    c.rect(26, 60, 154, 70, dither(3, 1))
    c.rect(26, 96, 154, 110, 2)
    c.ellipse(56, 64, 20, 6, 3)
    c.rect(16, 110, 164, 114, 2)
    c.rect(16, 114, 24, 140, 2)
    c.rect(156, 114, 164, 140, 2)
    closed_chest(c)
    return c


def closed_chest(c):
    x, y, w, h = CHEST_X, CHEST_Y, CHEST_W, CHEST_H
    c.ellipse(x + w // 2, y + 24, w // 2 - 3, 11, 3)
    c.rect(x + 3, y + 24, x + w - 4, y + h - 4, 3)
    c.rect(x + 4, y + 24, x + w - 5, y + h - 5, 2)
    c.ellipse(x + w // 2, y + 24, w // 2 - 4, 10, 2)
    c.rect(x + 4, y + 24, x + w - 5, y + 26, 3)
    for bx in (x + 18, x + w - 22):
        c.rect(bx, y + 14, bx + 3, y + h - 5, 3)
    c.rect(x + w // 2 - 5, y + 28, x + w // 2 + 4, y + 38, 3)
    c.rect(x + w // 2 - 1, y + 32, x + w // 2, y + 35, 0)


def bedroom():
    return Picture("R010", bedroom_canvas(), 1, 1)


def open_chest_canvas():
    c = bedroom_canvas()
    x, y, w, h = CHEST_X, CHEST_Y, CHEST_W, CHEST_H
    c.rect(x, y, x + w - 1, y + h - 1, 0)
    c.rect(x, y, x + w - 1, y + h - 1, lambda px, py: 1 if (px % 16 == 8 and py % 8 < 2)
           else 0)
    c.rect(x, 110, x + w - 1, y + h - 1, bedroom_floor)
    c.rect(x, 110, x + w - 1, 111, 3)
    # The lid thrown back against the wall, its inside showing; the box open.
    c.polygon([(x + 6, y + 26), (x + w - 7, y + 26), (x + w - 14, y + 0), (x + 14, y + 0)], 2)
    c.polygon([(x + 12, y + 24), (x + w - 13, y + 24), (x + w - 18, y + 4), (x + 18, y + 4)],
              dither(2, 3))
    c.rect(x + 3, y + 25, x + w - 4, y + h - 4, 3)
    c.rect(x + 4, y + 26, x + w - 5, y + h - 5, 2)
    c.rect(x + 8, y + 28, x + w - 9, y + 36, 0)
    c.rect(x + 4, y + 37, x + w - 5, y + 39, 3)
    for bx in (x + 18, x + w - 22):
        c.rect(bx, y + 40, bx + 3, y + h - 5, 3)
    return c


def bedroom_open_chest():
    c = open_chest_canvas()
    return Picture("B004", c.cut(CHEST_X, CHEST_Y, CHEST_W, CHEST_H), 1, 1, CHEST_X, CHEST_Y,
                   "open sea chest, bedroom")


def bedroom_pendulum():
    c = open_chest_canvas()
    x, y = PENDULUM_X, PENDULUM_Y
    c.rect(x + 6, y + 5, x + 50, y + 6, 3)
    c.rect(x + 4, y + 4, x + 7, y + 7, 3)
    c.circle(x + 57, y + 6, 7, 3)
    c.circle(x + 57, y + 6, 3, 1)
    return Picture("B009", c.cut(x, y, PENDULUM_W, PENDULUM_H), 1, 1, x, y,
                   "pendulum lying in the open chest, bedroom")


# Room 11: the attic under the roof beams, a round window.
def attic():
    c = Canvas(WIDTH, AREA)
    c.polygon([(0, 0), (320, 0), (320, 120), (160, 20), (0, 120)], 3)
    c.polygon([(0, 0), (320, 0), (320, 120), (160, 20), (0, 120)], hbands(3, 0, 12, 1))
    for x in (40, 100, 220, 280):
        top = 20 + abs(160 - x) * 100 // 160
        c.line(x, top, x, 159, 3, 5)
    c.line(0, 120, 160, 20, 2, 5)
    c.line(320, 120, 160, 20, 2, 5)
    c.rect(0, 130, 319, 159, planks(2, 0, 6))
    c.rect(0, 130, 319, 131, 3)
    # The round window with moonlight.
    c.circle(160, 62, 22, 2)
    c.circle(160, 62, 18, 1)
    c.rect(159, 44, 161, 80, 2)
    c.rect(142, 61, 178, 63, 2)
    # Old trunks and a dressmaker's dummy, cobwebs in the corners.
    c.rect(30, 110, 90, 140, 2)
    c.rect(30, 110, 90, 114, 3)
    c.rect(230, 100, 250, 104, 3)
    c.ellipse(240, 112, 12, 10, 3)
    c.rect(238, 122, 242, 140, 3)
    c.rect(230, 140, 250, 142, 3)
    for i in range(4):
        c.line(104, 130 - i * 4, 130 - i * 5, 130, 3)
    c.line(0, 12, 24, 0, 1)
    c.line(0, 24, 44, 0, 1)
    c.line(0, 0, 30, 20, 1)
    # The oil can stands by the trunk.
    c.rect(150, 120, 168, 140, 1)
    c.rect(154, 114, 164, 119, 1)
    c.line(168, 124, 178, 116, 1, 2)
    return Picture("R011", c, 0, 0)


# Room 12: the tunnel: a brick passage, a deep shaft with a plank across.
def tunnel():
    c = Canvas(WIDTH, AREA)
    # Arches getting smaller into the distance.
    for i, (rx, ry) in enumerate(((176, 150), (128, 112), (90, 80), (60, 54), (38, 34),
                                  (22, 20))):
        cy = 134 - ry // 5
        c.ellipse(160, cy, rx, ry, 3 if i % 2 == 0 else 2)
        c.ellipse(160, cy, rx - max(3, rx // 8), ry - max(3, ry // 8), 0)
    for x0 in (0, 60, 260, 320):
        c.line(x0, 160, 160 + (x0 - 160) // 12, 132, 2, 1)
    # The floor: the shaft across it and the plank bridging it.
    c.polygon([(0, 130), (320, 130), (320, 160), (0, 160)], dither(0, 2))
    c.polygon([(40, 132), (280, 132), (300, 150), (20, 150)], 0)
    c.polygon([(148, 124), (172, 124), (184, 159), (136, 159)], 3)
    c.line(148, 124, 136, 159, 2, 1)
    c.line(172, 124, 184, 159, 2, 1)
    c.rect(0, 0, 319, 8, 0)
    return Picture("R012", c, 0, 0)


# Room 13: the ice house: a domed brick chamber, frost, straw, a niche.
NICHE_X, NICHE_Y, NICHE_W, NICHE_H = 212, 50, 48, 40


def icehouse_canvas():
    c = Canvas(WIDTH, AREA)
    c.ellipse(160, 130, 200, 150, bricks(1, 0, 24, 8))
    c.ellipse(160, 0, 40, 20, 3)
    c.rect(0, 110, 319, 159, dither(0, 2))
    c.rect(0, 110, 319, 112, 3)
    # Straw bales and blocks of ice.
    for bx in (30, 90):
        c.rect(bx - 1, 95, bx + 51, 129, 3)
        c.rect(bx, 96, bx + 50, 128, 2)
        c.rect(bx, 104, bx + 50, 105, 0)
        c.rect(bx, 118, bx + 50, 119, 0)
    c.polygon([(130, 128), (150, 100), (178, 104), (186, 128)], 3)
    c.polygon([(140, 124), (152, 106), (170, 108), (176, 124)], dither(3, 1))
    # Frost hanging from the bricks.
    for fx in range(12, 320, 20):
        c.polygon([(fx, 26), (fx + 6, 26), (fx + 3, 38)], 3)
    # The niche in the wall.
    c.ellipse(NICHE_X + 24, NICHE_Y + 12, 20, 12, 0)
    c.rect(NICHE_X + 4, NICHE_Y + 12, NICHE_X + 43, NICHE_Y + 34, 0)
    c.rect(NICHE_X + 2, NICHE_Y + 34, NICHE_X + 45, NICHE_Y + 37, 3)
    # The way back west.
    c.ellipse(14, 80, 18, 30, 0)
    return c


def icehouse():
    return Picture("R013", icehouse_canvas(), 1, 0)


def icehouse_crank():
    c = icehouse_canvas()
    x, y = NICHE_X, NICHE_Y
    c.rect(x + 10, y + 28, x + 36, y + 31, 3)
    c.rect(x + 10, y + 16, x + 13, y + 31, 3)
    c.rect(x + 8, y + 12, x + 15, y + 16, 2)
    c.rect(x + 34, y + 24, x + 38, y + 33, 2)
    return Picture("B007", c.cut(x, y, NICHE_W, NICHE_H), 1, 0, x, y,
                   "winding crank in the niche, ice house")


# Room 14: the death room: a ghost in the grey halls of the house.
def ghost():
    c = Canvas(WIDTH, AREA)
    c.rect(0, 0, 319, 159, dither(0, 1))
    c.rect(0, 0, 319, 20, 0)
    c.rect(0, 140, 319, 159, 0)
    c.rect(0, 20, 319, 27, dither(0, 1))
    # The silent clock in the mist, far away.
    c.rect(230, 40, 254, 130, 2)
    c.polygon([(226, 42), (258, 42), (242, 32)], 2)
    c.circle(242, 56, 9, 3)
    c.line(242, 56, 242, 50, 2)
    c.line(242, 56, 247, 57, 2)
    # The ghost: a pale sheet with dark eyes.
    c.ellipse(120, 70, 34, 32, 3)
    c.rect(86, 70, 154, 124, 3)
    for i, x in enumerate(range(86, 154, 17)):
        c.ellipse(x + 8, 124, 9, 6 + (i % 2) * 4, 3)
    c.ellipse(108, 66, 5, 7, 0)
    c.ellipse(132, 66, 5, 7, 0)
    c.ellipse(120, 88, 6, 4, 2)
    c.rect(86, 100, 154, 132, lambda x, y: 3 if (x + y) % 6 else 1)
    return Picture("R014", c, 1, 1)


# Special picture 1: the win. Dawn, the house, every window lit.
def dawn():
    c = Canvas(WIDTH, AREA)
    c.rect(0, 0, 319, 99, 0)
    c.rect(0, 60, 319, 99, dither(0, 3))
    c.circle(160, 100, 34, 3)
    for a in range(-5, 6):
        ang = a * math.pi / 12
        c.line(160 + 40 * math.sin(ang), 100 - 34 * math.cos(ang),
               160 + 90 * math.sin(ang), 100 - 76 * math.cos(ang), 3, 3)
    c.polygon([(0, 108), (90, 96), (170, 104), (250, 92), (320, 100), (320, 160), (0, 160)], 1)
    house(c, 120, 74, 80, 44, 2, 2, 3, None)
    c.rect(120, 74, 200, 75, 3)
    c.polygon([(150, 118), (170, 118), (230, 160), (90, 160)], 3)
    c.text(44, 136, "THE CLOCK GOES AGAIN", 2, 2)
    return Picture("S001", c, 0, 9, note="the clock goes again (the win)")


# ---------------------------------------------------------------------------

def rooms_with_overlays():
    """Each room picture with the overlays laid on in the order of the game."""
    return [
        ("R002", ["B006"]),
        ("R003", ["B001", "B002", "B003"]),
        ("R005", ["B005"]),
        ("R006", ["B008"]),
        ("R010", ["B004", "B009"]),
        ("R013", ["B007"]),
    ]


def all_pictures():
    return [
        title(), dawn(),
        gate(), porch(), shed(), well(), hall(), library(), kitchen(), landing(), cellar(),
        bedroom(), attic(), tunnel(), icehouse(), ghost(),
        shed_lantern(),
        shed_key("B002", BRASS_X, BRASS_Y, 3, "brass key on the rack, shed"),
        shed_key("B003", IRON_X, IRON_Y, 0, "iron key on the rack, shed"),
        bedroom_open_chest(), hall_pendulum(), porch_open_door(), icehouse_crank(),
        library_diary(), bedroom_pendulum(),
    ]


def main(argv):
    pictures = all_pictures()
    by_name = {p.name: p for p in pictures}
    for p in pictures:
        write_indexed_png(os.path.join(HERE, p.name + ".png"), p.canvas, p.colours())
    if "--list" in argv:
        print("%-6s %-9s %-7s %-10s %-16s %-6s  %s" % ("file", "size", "palette", "background",
                                                       "x,y,w,h", "runs", "what"))
        for p in pictures:
            runs = shortest_runs(video_bytes(p))
            print("%-6s %-9s %-7d %-10d %-16s %-6d  %s" % (
                p.name + ".png", "%dx%d" % (p.canvas.w, p.canvas.h), p.palette, p.background,
                "%d,%d,%d,%d" % (p.x, p.y, p.canvas.w, p.canvas.h), runs, p.note))
    if "--preview" in argv:
        out = argv[argv.index("--preview") + 1]
        os.makedirs(out, exist_ok=True)
        for p in pictures:
            write_rgb_png(os.path.join(out, p.name + ".png"), p.canvas, p.colours(), 2)
        for room, overlays in rooms_with_overlays():
            c = by_name[room].canvas.copy()
            for name in overlays:
                o = by_name[name]
                c.paste(o.canvas, o.x, o.y)
            write_rgb_png(os.path.join(out, room + "-all.png"), c, by_name[room].colours(), 2)


if __name__ == "__main__":
    main(sys.argv[1:])
