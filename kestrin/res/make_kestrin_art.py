#!/usr/bin/env python3
"""Writes Kestrin's tool-bar image strip (bitmap 128: six 16 x 16 glyphs, 4 bits per pixel, light grey background)
and its application icon (32 x 32 and 16 x 16, 32-bit with alpha).

Strip order: magnifier (Search), stop sign (Stop), floppy disk (Save), funnel (Filters), property sheet (Prop),
folder (spare).  Usage: make_kestrin_art.py TOOLBAR.bmp ICON.ico
"""
import math
import struct
import sys

# The 16-colour palette of 4-bit bitmaps; the tool bar maps light grey (index 7) to the button face.
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
           (0, 255, 255), (255, 255, 255)]
KEYS = {'k': 0, 'm': 1, 'g': 2, 'o': 3, 'n': 4, 'p': 5, 't': 6, '.': 7, 'd': 8, 'R': 9, 'G': 10, 'Y': 11,
        'B': 12, 'M': 13, 'C': 14, 'W': 15}

GLYPHS = [
    [  # magnifier
        "...kkkkk........",
        ".kkCCCCCkk......",
        ".kCWWCCCCk......",
        "kCWWCCCCCCk.....",
        "kCWCCCCCCCk.....",
        "kCCCCCCCCCk.....",
        "kCCCCCCCCCk.....",
        "kCCCCCCCCCk.....",
        ".kCCCCCCCk......",
        ".kkCCCCCkkm.....",
        "...kkkkkmmmm....",
        ".........mmmm...",
        "..........mmmm..",
        "...........mmmm.",
        "............mmm.",
        "................",
    ],
    [  # stop sign
        "................",
        ".....kkkkkk.....",
        "....kRRRRRRk....",
        "...kRRRRRRRRk...",
        "..kRRRRRRRRRRk..",
        ".kRRRRRRRRRRRRk.",
        ".kRRRRRRRRRRRRk.",
        ".kRWWWWWWWWWWRk.",
        ".kRWWWWWWWWWWRk.",
        ".kRRRRRRRRRRRRk.",
        ".kRRRRRRRRRRRRk.",
        "..kRRRRRRRRRRk..",
        "...kRRRRRRRRk...",
        "....kRRRRRRk....",
        ".....kkkkkk.....",
        "................",
    ],
    [  # floppy disk
        "kkkkkkkkkkkkkkk.",
        "knnWWWWWWWWWnnk.",
        "knnWWWWWWWWWnnk.",
        "knnWkkkkkkkWnnk.",
        "knnWWWWWWWWWnnk.",
        "knnWkkkkkkkWnnk.",
        "knnWWWWWWWWWnnk.",
        "knnnnnnnnnnnnnk.",
        "knnnnnnnnnnnnnk.",
        "knnnddddddddnnk.",
        "knnnd..nnn.dnnk.",
        "knnnd..nnn.dnnk.",
        "knnnd..nnn.dnnk.",
        "knnnd......dnnk.",
        "kkkkkkkkkkkkkkk.",
        "................",
    ],
    [  # funnel
        "................",
        "kkkkkkkkkkkkkkkk",
        "kYYYYYYYYYYYYYok",
        ".kYYYYYYYYYYYok.",
        "..kYYYYYYYYYok..",
        "...kYYYYYYYok...",
        "....kYYYYYok....",
        ".....kYYYok.....",
        "......kYok......",
        "......kYok......",
        "......kYok......",
        "......kYok......",
        "......kYok......",
        "......kYok......",
        ".......kk.......",
        "................",
    ],
    [  # property sheet
        "..kkkkkkkkkkkk..",
        "..knnnnnnnnnnk..",
        "..knnnnnnnnnnk..",
        "..kWWWWWWWWWWk..",
        "..kWkkWkkkkkWk..",
        "..kWWWWWWWWWWk..",
        "..kWkkWkkkkWWk..",
        "..kWWWWWWWWWWk..",
        "..kWkkWkkkkkWk..",
        "..kWWWWWWWWWWk..",
        "..kWkkWkkkWWWk..",
        "..kWWWWWWWWWWk..",
        "..kWWWWWWWWWWk..",
        "..kkkkkkkkkkkk..",
        "................",
        "................",
    ],
    [  # folder
        "................",
        "................",
        ".kkkkk..........",
        "kYYYYYk.........",
        "kYYYYYYkkkkkkkk.",
        "kYYYYYYYYYYYYYYk",
        "kYYYYYYYYYYYYYYk",
        "kYYYYYYYYYYYYYYk",
        "kYYYYYYYYYYYYYYk",
        "kYYYYYYYYYYYYYYk",
        "kYYYYYYYYYYYYYYk",
        "kYYYYYYYYYYYYYYk",
        "kooooooooooooook",
        "kkkkkkkkkkkkkkkk",
        "................",
        "................",
    ],
]


def toolbar_bmp():
    width, height = 16 * len(GLYPHS), 16
    for glyph in GLYPHS:
        assert len(glyph) == 16 and all(len(row) == 16 and set(row) <= set(KEYS) for row in glyph), glyph
    stride = (width * 4 + 31) // 32 * 4
    rows = b""
    for y in reversed(range(height)):  # bottom-up
        indexes = [KEYS[GLYPHS[x // 16][y][x % 16]] for x in range(width)]
        row = bytes((indexes[i] << 4) | indexes[i + 1] for i in range(0, width, 2))
        rows += row + b"\0" * (stride - len(row))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(rows), 2835, 2835, 16, 0)
    offset = 14 + len(info) + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    return header + info + palette + rows


def icon_pixel(size, x, y):
    """The application icon at a point: four coloured tiles and a magnifier over them (RGBA)."""
    u = (x + 0.5) * 32.0 / size
    v = (y + 0.5) * 32.0 / size
    # Magnifier: a ring centred at (19, 13), then a handle towards the lower right.
    cx, cy = 19.0, 13.0
    d = math.hypot(u - cx, v - cy)
    if d <= 9.0:
        if d >= 6.5:
            return (24, 40, 96, 255)
        return (190, 230, 255, 235) if (u - cx) + (v - cy) > -6 else (255, 255, 255, 255)
    t = ((u - cx) + (v - cy)) / 2.0
    off = abs((u - cx) - (v - cy)) / math.sqrt(2.0)
    if 6.0 <= t <= 13.5 and off <= 2.2:
        return (120, 60, 20, 255)
    # Tiles: a 2 x 2 grid of coloured squares with dark edges in the lower left.
    for x0, y0, colour in [(2, 8, (200, 40, 40)), (13, 8, (40, 150, 60)), (2, 19, (40, 90, 200)),
                           (13, 19, (230, 180, 30))]:
        if x0 <= u < x0 + 10 and y0 <= v < y0 + 10:
            if u < x0 + 1 or u >= x0 + 9 or v < y0 + 1 or v >= y0 + 9:
                return (40, 40, 40, 255)
            return colour + (255,)
    return (0, 0, 0, 0)


def icon_image(size):
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b""
    mask_stride = (size + 31) // 32 * 4
    mask = b""
    for y in reversed(range(size)):
        bits = 0
        for x in range(size):
            r, g, b, a = icon_pixel(size, x, y)
            colour += struct.pack("<BBBB", b, g, r, a)
            if a == 0:
                bits |= 1 << (size - 1 - x)
        mask += bits.to_bytes(size // 8, "big") + b"\0" * (mask_stride - size // 8)
    return info + colour + mask


def icon_file():
    images = [icon_image(32), icon_image(16)]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip((32, 16), images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], "wb") as f:
        f.write(toolbar_bmp())
    with open(sys.argv[2], "wb") as f:
        f.write(icon_file())
