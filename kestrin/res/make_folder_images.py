#!/usr/bin/env python3
"""Writes the folder picker's image strip (bitmap 147): ten 16 x 16 glyphs in a 24-bit BMP, black transparent.

Index: 0 folder, 1 open folder, 2 favourite folder, 3 desktop, 4 computer, 5 removable disk, 6 hard disk,
7 CD-ROM, 8 network drive, 9 documents.  Usage: make_folder_images.py OUTPUT.bmp
"""
import struct
import sys

SIZE = 16
COUNT = 10

OUTLINE = (64, 64, 64)
DARK = (96, 96, 96)
GREY = (160, 160, 160)
LIGHT = (208, 208, 208)
WHITE = (255, 255, 255)
YELLOW = (240, 200, 64)
YELLOW_LIGHT = (255, 232, 128)
YELLOW_DARK = (176, 128, 16)
BLUE = (48, 96, 200)
BLUE_LIGHT = (120, 176, 240)
GREEN = (48, 176, 64)
RED = (208, 48, 48)
TEAL = (0, 128, 128)


class Strip:
    def __init__(self):
        self.pixels = [[(0, 0, 0)] * (SIZE * COUNT) for _ in range(SIZE)]
        self.origin = 0

    def glyph(self, index):
        self.origin = index * SIZE

    def put(self, x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.pixels[y][self.origin + x] = colour

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def box(self, x0, y0, x1, y1, edge, inside=None):
        if inside is not None:
            self.fill(x0, y0, x1, y1, inside)
        for x in range(x0, x1 + 1):
            self.put(x, y0, edge)
            self.put(x, y1, edge)
        for y in range(y0, y1 + 1):
            self.put(x0, y, edge)
            self.put(x1, y, edge)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.put(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)

    def write(self, path):
        width = SIZE * COUNT
        row_size = (width * 3 + 3) & ~3
        image = bytearray()
        for row in reversed(self.pixels):  # bottom-up rows
            data = bytearray()
            for r, g, b in row:
                data += bytes((b, g, r))
            data += bytes(row_size - len(data))
            image += data
        header = struct.pack('<2sIHHI', b'BM', 14 + 40 + len(image), 0, 0, 14 + 40)
        info = struct.pack('<IiiHHIIiiII', 40, width, SIZE, 1, 24, 0, len(image), 2835, 2835, 0, 0)
        with open(path, 'wb') as out:
            out.write(header + info + image)


def folder(s, open_folder=False):
    s.box(1, 3, 6, 5, OUTLINE, YELLOW_DARK)  # tab
    s.box(1, 4, 14, 13, OUTLINE, YELLOW)
    s.line(2, 5, 13, 5, YELLOW_LIGHT)
    if open_folder:
        s.fill(4, 7, 15, 13, YELLOW_LIGHT)
        s.line(4, 7, 15, 7, OUTLINE)
        s.line(15, 7, 13, 13, OUTLINE)
        s.line(4, 7, 1, 13, OUTLINE)
        s.line(1, 13, 13, 13, OUTLINE)
        for y in range(8, 13):
            s.put(4 - (y - 7) // 2, y, YELLOW_LIGHT)


def monitor(s, top=1, bottom=10):
    s.box(1, top, 14, bottom, OUTLINE, LIGHT)
    s.fill(3, top + 2, 12, bottom - 2, BLUE)


def drive_body(s, top, bottom, inside=GREY):
    s.box(1, top, 14, bottom, OUTLINE, inside)
    s.line(2, top + 1, 13, top + 1, LIGHT)


def draw(strip):
    strip.glyph(0)
    folder(strip)

    strip.glyph(1)
    folder(strip, open_folder=True)

    strip.glyph(2)
    folder(strip)
    for x, y in ((8, 6), (8, 7), (7, 8), (8, 8), (9, 8), (5, 9), (6, 9), (7, 9), (8, 9), (9, 9), (10, 9), (11, 9),
                 (7, 10), (8, 10), (9, 10), (6, 11), (7, 11), (9, 11), (10, 11), (6, 12), (10, 12)):
        strip.put(x, y, RED)

    strip.glyph(3)
    monitor(strip)
    strip.fill(4, 4, 5, 5, YELLOW)  # icons on the desktop
    strip.fill(4, 7, 5, 8, WHITE)
    strip.fill(10, 4, 11, 5, GREEN)
    strip.fill(6, 11, 9, 12, DARK)
    strip.box(3, 13, 12, 14, OUTLINE, GREY)

    strip.glyph(4)
    monitor(strip, 0, 8)
    strip.fill(6, 9, 9, 9, DARK)
    strip.box(0, 10, 15, 14, OUTLINE, LIGHT)
    strip.line(2, 12, 8, 12, DARK)
    strip.put(12, 12, GREEN)

    strip.glyph(5)  # floppy disk
    strip.box(2, 1, 13, 14, OUTLINE, BLUE)
    strip.box(4, 1, 11, 5, OUTLINE, LIGHT)
    strip.fill(8, 2, 9, 4, DARK)
    strip.box(4, 8, 11, 14, OUTLINE, WHITE)
    strip.line(5, 10, 10, 10, BLUE_LIGHT)
    strip.line(5, 12, 10, 12, BLUE_LIGHT)

    strip.glyph(6)  # hard disk
    drive_body(strip, 5, 11)
    strip.put(12, 9, GREEN)
    strip.line(3, 9, 8, 9, DARK)

    strip.glyph(7)  # compact disc
    for y in range(SIZE):
        for x in range(SIZE):
            d = (x - 7.5) ** 2 + (y - 7.5) ** 2
            if d <= 7.2 ** 2:
                strip.put(x, y, OUTLINE if d > 6.2 ** 2 else (BLUE_LIGHT if x + y < 13 else LIGHT))
            if d <= 2.0 ** 2:
                strip.put(x, y, GREY)
            if d <= 1.0 ** 2:
                strip.put(x, y, (0, 0, 0))
    strip.line(9, 10, 12, 7, WHITE)

    strip.glyph(8)  # network drive
    drive_body(strip, 2, 8)
    strip.put(12, 6, GREEN)
    strip.line(7, 9, 7, 12, OUTLINE)
    strip.line(1, 13, 14, 13, OUTLINE)
    strip.box(5, 12, 9, 14, OUTLINE, TEAL)

    strip.glyph(9)  # documents: a folder with a page
    folder(strip)
    strip.box(5, 1, 12, 10, OUTLINE, WHITE)
    for y in (3, 5, 7):
        strip.line(7, y, 10, y, BLUE)
    strip.box(1, 7, 14, 13, OUTLINE, YELLOW)
    strip.line(2, 8, 13, 8, YELLOW_LIGHT)


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: make_folder_images.py OUTPUT.bmp')
    strip = Strip()
    draw(strip)
    strip.write(sys.argv[1])


if __name__ == '__main__':
    main()
