#!/usr/bin/env python3
"""Draws the marker and indicator pictures of the main window as 24-bit BMP files.

Usage: make_bitmaps.py [output folder]   (default: assets/bitmaps next to this tool's folder)

Pictures with a transparent key have the key colour at their key pixel (the window makes that
colour transparent); the others are opaque. Only the Python standard library is used, so the
committed files can be made again anywhere.
"""

import os
import struct
import sys

KEY = (0xFF, 0x00, 0xFF)  # background of keyed pictures, used nowhere else
BLACK = (0x00, 0x00, 0x00)
WHITE = (0xFF, 0xFF, 0xFF)
YELLOW = (0xFF, 0xFF, 0x00)
AQUA = (0x00, 0xFF, 0xFF)
GREEN = (0x00, 0xFF, 0x00)
PINK = (0xFF, 0x99, 0xFF)
BLUE = (0x33, 0xCC, 0xFF)
BUTTON = (0x40, 0x40, 0x40)
BUTTON_EDGE = (0x80, 0x80, 0x80)
FACE = (0xF0, 0xF0, 0xF0)

# A 5 x 7 pixel font for the few letters the pictures carry.
GLYPHS = {
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "d": ["....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"],
    "V": ["#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
}


class Picture:
    def __init__(self, width, height, background):
        self.width = width
        self.height = height
        self.pixels = [[background] * width for _ in range(height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def fill(self, x0, y0, x1, y1, colour):
        """Fills the rectangle from (x0, y0) to (x1, y1), both corners included."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, colour)

    def text(self, x, y, string, colour):
        for glyph in string:
            for row, line in enumerate(GLYPHS[glyph]):
                for column, mark in enumerate(line):
                    if mark == "#":
                        self.set(x + column, y + row, colour)
            x += 6

    def bmp(self):
        row_size = (self.width * 3 + 3) // 4 * 4
        image_size = row_size * self.height
        header = struct.pack("<2sIHHI", b"BM", 54 + image_size, 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, image_size,
                           2835, 2835, 0, 0)
        rows = []
        for line in reversed(self.pixels):  # bottom row first
            data = b"".join(bytes((b, g, r)) for (r, g, b) in line)
            rows.append(data + b"\0" * (row_size - len(data)))
        return header + info + b"".join(rows)


def text_width(string):
    return len(string) * 6 - 1


def position_tag(colour, label):
    """Channel position marker on the left strip: a tag pointing right at the ground level."""
    p = Picture(37, 17, KEY)
    p.fill(1, 1, 27, 15, colour)
    for k in range(8):
        p.fill(28 + k, 1 + k, 28 + k, 15 - k, colour)
    p.text(12, 5, label, BLACK)
    return p


def trigger_tag(width, colour, label):
    """Trigger-level marker on the right strip: a tag pointing left at the level."""
    p = Picture(width, 17, BLACK)
    for k in range(8):
        p.fill(8 - k, 1 + k, 8 - k, 15 - k, colour)
    p.fill(9, 1, width - 2, 15, colour)
    p.text(15, 5, "T", BLACK)
    p.text(22, 5, label, BLACK)
    return p


def step_button(colour, up):
    """A 15 x 15 step button with a triangle pointing up or down."""
    p = Picture(15, 15, BUTTON)
    p.fill(0, 0, 14, 0, BUTTON_EDGE)
    p.fill(0, 0, 0, 14, BUTTON_EDGE)
    for k in range(5):
        row = 4 + k if up else 10 - k
        p.fill(7 - k, row, 7 + k, row, colour)
    return p


def side_button(colour, left):
    """A 15 x 15 keyed button with a triangle pointing left or right."""
    p = Picture(15, 15, KEY)
    for k in range(6):
        column = 4 + k if left else 10 - k
        p.fill(column, 7 - k, column, 7 + k, colour)
    return p


def slope(rising):
    """The trigger-slope symbol: an edge with an arrow, black on the trigger legend box."""
    p = Picture(17, 17, KEY)
    low, high = 13, 3
    p.fill(1, low if rising else high, 8, low if rising else high, BLACK)
    p.fill(8, high, 8, low, BLACK)
    p.fill(8, high if rising else low, 15, high if rising else low, BLACK)
    tip = 5 if rising else 11
    for k in range(3):
        row = tip + k if rising else tip - k
        p.fill(8 - k, row, 8 + k, row, BLACK)
    return p


def toggle(width, colour, label):
    """A cursor toggle: the readout's name in a frame with clipped corners."""
    p = Picture(width, 13, KEY)
    p.fill(1, 0, width - 2, 0, colour)
    p.fill(1, 12, width - 2, 12, colour)
    p.fill(0, 1, 0, 11, colour)
    p.fill(width - 1, 1, width - 1, 11, colour)
    p.text((width - text_width(label)) // 2, 3, label, colour)
    return p


def triangle(colour, pointing, background=KEY):
    """A 7 x 7 triangle pointing 'down', 'up', 'right' or 'left', its tip at the middle."""
    p = Picture(7, 7, background)
    for k in range(4):
        if pointing == "down":
            p.fill(k, k, 6 - k, k, colour)
        elif pointing == "up":
            p.fill(k, 6 - k, 6 - k, 6 - k, colour)
        elif pointing == "right":
            p.fill(k, k, k, 6 - k, colour)
        else:
            p.fill(6 - k, k, 6 - k, 6 - k, colour)
    return p


def cursor_handle(colour, pointing):
    """A cursor grab handle: a triangle with a stem on the cursor line."""
    p = triangle(colour, pointing)
    if pointing == "down":
        p.fill(3, 4, 3, 6, colour)
    elif pointing == "up":
        p.fill(3, 0, 3, 2, colour)
    elif pointing == "right":
        p.fill(4, 3, 6, 3, colour)
    else:
        p.fill(0, 3, 2, 3, colour)
    return p


def out_arrow(colour, left):
    """The arrow that stands for the trigger point when it lies off the plot."""
    p = Picture(7, 7, KEY)
    for k in range(4):
        column = 1 + k if left else 5 - k
        p.fill(column, 3 - k, column, 3 + k, colour)
    p.fill(4 if left else 0, 3, 6 if left else 2, 3, colour)
    return p


def led(colour, rim):
    """A round indicator lamp on the panel face."""
    p = Picture(16, 16, FACE)
    for y in range(16):
        for x in range(16):
            d = (x - 7.5) ** 2 + (y - 7.5) ** 2
            if d <= 6.5 ** 2:
                p.set(x, y, rim)
            if d <= 5.2 ** 2:
                p.set(x, y, colour)
    p.fill(5, 4, 6, 5, WHITE)  # the highlight
    return p


def trigger_position():
    """The trigger-position flag above the record bracket, pointing down, with a small T."""
    p = Picture(9, 11, KEY)
    p.fill(1, 0, 7, 0, PINK)
    p.fill(0, 1, 8, 6, PINK)
    for k in range(4):
        p.fill(1 + k, 7 + k, 7 - k, 7 + k, PINK)
    p.fill(2, 2, 6, 2, BLACK)
    p.fill(4, 3, 4, 6, BLACK)
    return p


def pictures():
    return {
        "Ch1PosIndicator.bmp": position_tag(YELLOW, "1"),
        "Ch1PosUp.bmp": step_button(YELLOW, True),
        "Ch1PosDown.bmp": step_button(YELLOW, False),
        "Ch2PosIndicator.bmp": position_tag(AQUA, "2"),
        "Ch2PosUp.bmp": step_button(AQUA, True),
        "Ch2PosDown.bmp": step_button(AQUA, False),
        "TriggerLevelIndicator_Ch1.bmp": trigger_tag(37, YELLOW, "1"),
        "TriggerLevelIndicator_Ch2.bmp": trigger_tag(38, AQUA, "2"),
        "TriggerLevelUp.bmp": step_button(PINK, True),
        "TriggerLevelDown.bmp": step_button(PINK, False),
        "PosSlope.bmp": slope(True),
        "NegSlope.bmp": slope(False),
        "HPosLeftBtn.bmp": side_button(BLUE, True),
        "HPosRightBtn.bmp": side_button(BLUE, False),
        "dT.bmp": toggle(20, GREEN, "dT"),
        "dV1_Yellow.bmp": toggle(27, YELLOW, "dV1"),
        "dV2_Aqua.bmp": toggle(27, AQUA, "dV2"),
        "CursorT_Top.bmp": cursor_handle(GREEN, "down"),
        "CursorT_Bottom.bmp": cursor_handle(GREEN, "up"),
        "CursorV_Left_Yellow.bmp": cursor_handle(YELLOW, "right"),
        "CursorV_Right_Yellow.bmp": cursor_handle(YELLOW, "left"),
        "CursorV_Left_Aqua.bmp": cursor_handle(AQUA, "right"),
        "CursorV_Right_Aqua.bmp": cursor_handle(AQUA, "left"),
        "UnitState_Connected.bmp": led((0x00, 0xE0, 0x00), (0x00, 0x60, 0x00)),
        "UnitState_Disconnected.bmp": led((0xE0, 0x00, 0x00), (0x60, 0x00, 0x00)),
        "TriggerPosInd.bmp": trigger_position(),
        "TrigPointInd.bmp": triangle(PINK, "up"),
        "OutLeft.bmp": out_arrow(PINK, True),
        "OutRight.bmp": out_arrow(PINK, False),
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets", "bitmaps")
    os.makedirs(folder, exist_ok=True)
    for name, picture in pictures().items():
        with open(os.path.join(folder, name), "wb") as file:
            file.write(picture.bmp())


if __name__ == "__main__":
    main()
