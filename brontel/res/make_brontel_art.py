#!/usr/bin/env python3
"""Writes Brontel's tool-bar image strip (bitmap 128: nine 16 x 15 glyphs, 4 bits per pixel, light grey background)
and its application icon (32 x 32 and 16 x 16, 32-bit with alpha).

Strip order, as the tool-bar buttons: export all (a stack of icons), export the shown group (one group), save the
selected icons (a floppy disk), properties (a sheet), large icons, small icons, list, details, and an empty image for
the filter selector's slot.  Usage: make_brontel_art.py TOOLBAR.bmp ICON.ico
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
    [  # export all: three stacked tiles and an arrow
        "................",
        ".kkkkkk.........",
        ".kRRRRk.........",
        ".kRkkkkkk.......",
        ".kRkGGGGk.......",
        ".kkkGkkkkkk.....",
        "...kGkBBBBk.....",
        "...kkkBBBBk.....",
        ".....kBBBBk.....",
        ".....kkkkkk..g..",
        ".............gg.",
        "..........ggggGg",
        "..........ggggGG",
        ".............gg.",
        ".............g..",
        "................",
    ],
    [  # export the shown group: one tile and an arrow
        "................",
        "................",
        "..kkkkkkkk......",
        "..kYYYYYYk......",
        "..kYRRRRYk......",
        "..kYRRRRYk......",
        "..kYRRRRYk......",
        "..kYRRRRYk......",
        "..kYYYYYYk......",
        "..kkkkkkkk...g..",
        ".............gg.",
        "..........ggggGg",
        "..........ggggGG",
        ".............gg.",
        ".............g..",
        "................",
    ],
    [  # save: a floppy disk
        "................",
        ".kkkkkkkkkkkkkk.",
        ".knWWWWWWWWWWnk.",
        ".knWWWWWWWWWWnk.",
        ".knWddddddddWnk.",
        ".knWWWWWWWWWWnk.",
        ".knWddddddddWnk.",
        ".knWWWWWWWWWWnk.",
        ".knnnnnnnnnnnnk.",
        ".knnkkkkkkkknnk.",
        ".knnkWWkkkkknnk.",
        ".knnkWWkkkkknnk.",
        ".knnkWWkkkkknnk.",
        ".kkkkkkkkkkkkkk.",
        "................",
        "................",
    ],
    [  # properties: a sheet with lines
        "................",
        "..kkkkkkkkkk....",
        "..kWWWWWWWWkk...",
        "..kWWWWWWWWkWk..",
        "..kWnnWddddkkkk.",
        "..kWWWWWWWWWWWk.",
        "..kWnnWddddddWk.",
        "..kWWWWWWWWWWWk.",
        "..kWnnWddddddWk.",
        "..kWWWWWWWWWWWk.",
        "..kWnnWddddddWk.",
        "..kWWWWWWWWWWWk.",
        "..kWWWWWWWWWWWk.",
        "..kkkkkkkkkkkkk.",
        "................",
        "................",
    ],
    [  # large icons
        "................",
        ".kkkkkk..kkkkkk.",
        ".kBBBBk..kRRRRk.",
        ".kBBBBk..kRRRRk.",
        ".kBBBBk..kRRRRk.",
        ".kkkkkk..kkkkkk.",
        "................",
        "................",
        ".kkkkkk..kkkkkk.",
        ".kGGGGk..kYYYYk.",
        ".kGGGGk..kYYYYk.",
        ".kGGGGk..kYYYYk.",
        ".kkkkkk..kkkkkk.",
        "................",
        "................",
        "................",
    ],
    [  # small icons
        "................",
        ".kkk.kkk.kkk....",
        ".kBk.kRk.kGk....",
        ".kkk.kkk.kkk....",
        "................",
        ".kkk.kkk.kkk....",
        ".kYk.kBk.kRk....",
        ".kkk.kkk.kkk....",
        "................",
        ".kkk.kkk.kkk....",
        ".kGk.kYk.kBk....",
        ".kkk.kkk.kkk....",
        "................",
        "................",
        "................",
        "................",
    ],
    [  # list
        "................",
        ".kkk.kkkkkk.....",
        ".kBk............",
        ".kkk............",
        ".kkk.kkkkkkkk...",
        ".kRk............",
        ".kkk............",
        ".kkk.kkkkk......",
        ".kGk............",
        ".kkk............",
        ".kkk.kkkkkkk....",
        ".kYk............",
        ".kkk............",
        "................",
        "................",
        "................",
    ],
    [  # details
        "................",
        ".kkkkkkkkkkkkkk.",
        ".kddddkddddkddk.",
        ".kkkkkkkkkkkkkk.",
        ".kBkkkk.kkk.kkk.",
        "................",
        ".kRkkkkk.kk.kkk.",
        "................",
        ".kGkkk..kkk.kk..",
        "................",
        ".kYkkkkk.kk.kkk.",
        "................",
        ".kBkkk..kkk.kkk.",
        "................",
        "................",
        "................",
    ],
    ["." * 16] * 16,  # the filter selector's slot shows no image
]


def toolbar_bmp():
    width, height = 16 * len(GLYPHS), 15
    for glyph in GLYPHS:
        assert len(glyph) == 16 and all(len(row) == 16 and set(row) <= set(KEYS) for row in glyph), glyph
    stride = (width * 4 + 31) // 32 * 4
    rows = b""
    for y in reversed(range(height)):  # bottom-up; the glyphs' last row is left out
        indexes = [KEYS[GLYPHS[x // 16][y][x % 16]] for x in range(width)]
        row = bytes((indexes[i] << 4) | indexes[i + 1] for i in range(0, width, 2))
        rows += row + b"\0" * (stride - len(row))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(rows), 2835, 2835, 16, 0)
    offset = 14 + len(info) + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    return header + info + palette + rows


def icon_pixel(size, x, y):
    """The application icon at a point: an open folder with three icon tiles rising from it (RGBA)."""
    u = (x + 0.5) * 32.0 / size
    v = (y + 0.5) * 32.0 / size
    # Tiles standing in the folder.
    for x0, y0, colour in [(5, 4, (200, 40, 40)), (13, 2, (40, 90, 200)), (21, 5, (40, 150, 60))]:
        if x0 <= u < x0 + 8 and y0 <= v < y0 + 8:
            if u < x0 + 1 or u >= x0 + 7 or v < y0 + 1 or v >= y0 + 7:
                return (30, 30, 30, 255)
            return colour + (255,)
    # The folder: back panel with a tab, and a front panel slanting outwards.
    if 3 <= u < 13 and 10 <= v < 13:
        return (200, 150, 40, 255)
    if 3 <= u < 29 and 12 <= v < 28:
        edge = u < 4 or u >= 28 or v >= 27
        return (120, 80, 10, 255) if edge else (230, 180, 60, 255)
    slant = (v - 16) * 0.25
    if 16 <= v < 29 and 1 + slant <= u < 31 - slant * 0.2:
        edge = v >= 28 or v < 17
        return (120, 80, 10, 255) if edge else (250, 205, 90, 255)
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
