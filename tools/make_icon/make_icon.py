#!/usr/bin/env python3
"""Draws the program icon, a scope screen with a trace, as a scalable SVG and a 48 px PNG from
the same shapes. Writes ordelLab.svg and ordelLab.png into the folder given (assets/linux)."""

import math
import struct
import sys
import zlib
from pathlib import Path

SIZE = 48.0
CASE = (3.0, 6.0, 42.0, 36.0)  # x, y, width, height of the instrument
SCREEN = (7.0, 10.0, 34.0, 28.0)
CASE_COLOUR = (0x3A, 0x3F, 0x47)
SCREEN_COLOUR = (0x0B, 0x1A, 0x12)
GRID_COLOUR = (0x2E, 0x5E, 0x44)
TRACE_COLOUR = (0xFF, 0xE0, 0x3C)
TRACE_WIDTH = 2.2


def trace_points():
    x0, y0, w, h = SCREEN
    points = []
    for i in range(41):
        t = i / 40.0
        points.append((x0 + 2 + t * (w - 4), y0 + h / 2 - 0.36 * h * math.sin(2 * math.pi * 1.25 * t)))
    return points


def grid_lines():
    x0, y0, w, h = SCREEN
    lines = [((x0 + w * k / 4, y0), (x0 + w * k / 4, y0 + h)) for k in (1, 2, 3)]
    lines += [((x0, y0 + h * k / 4), (x0 + w, y0 + h * k / 4)) for k in (1, 2, 3)]
    return lines


def hexcolour(c):
    return "#%02x%02x%02x" % c


def svg():
    cx, cy, cw, ch = CASE
    sx, sy, sw, sh = SCREEN
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">',
        f'<rect x="{cx}" y="{cy}" width="{cw}" height="{ch}" rx="4" fill="{hexcolour(CASE_COLOUR)}"/>',
        f'<rect x="{sx}" y="{sy}" width="{sw}" height="{sh}" rx="1.5" fill="{hexcolour(SCREEN_COLOUR)}"/>',
    ]
    for (a, b) in grid_lines():
        parts.append(f'<line x1="{a[0]:.2f}" y1="{a[1]:.2f}" x2="{b[0]:.2f}" y2="{b[1]:.2f}" '
                     f'stroke="{hexcolour(GRID_COLOUR)}" stroke-width="0.8"/>')
    path = " ".join(f"{x:.2f},{y:.2f}" for x, y in trace_points())
    parts.append(f'<polyline points="{path}" fill="none" stroke="{hexcolour(TRACE_COLOUR)}" '
                 f'stroke-width="{TRACE_WIDTH}" stroke-linecap="round" stroke-linejoin="round"/>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def inside_round_rect(x, y, rect, radius):
    rx, ry, rw, rh = rect
    qx = min(max(x, rx + radius), rx + rw - radius)
    qy = min(max(y, ry + radius), ry + rh - radius)
    return (x - qx) ** 2 + (y - qy) ** 2 <= radius ** 2 and rx <= x <= rx + rw and ry <= y <= ry + rh


def segment_distance(p, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(p[0] - ax - t * dx, p[1] - ay - t * dy)


def pixel(x, y):
    """Colour and coverage of one sample point."""
    if not inside_round_rect(x, y, CASE, 4.0):
        return None
    colour = CASE_COLOUR
    if inside_round_rect(x, y, SCREEN, 1.5):
        colour = SCREEN_COLOUR
        if any(segment_distance((x, y), a, b) <= 0.4 for a, b in grid_lines()):
            colour = GRID_COLOUR
        points = trace_points()
        if any(segment_distance((x, y), points[i], points[i + 1]) <= TRACE_WIDTH / 2
               for i in range(len(points) - 1)):
            colour = TRACE_COLOUR
    return colour


def png(size=48, samples=4):
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0, 0, 0]
            covered = 0
            for sy in range(samples):
                for sx in range(samples):
                    c = pixel(px + (sx + 0.5) / samples, py + (sy + 0.5) / samples)
                    if c is not None:
                        covered += 1
                        for k in range(3):
                            acc[k] += c[k]
            if covered:
                row += bytes(acc[k] // covered for k in range(3))
            else:
                row += b"\0\0\0"
            row.append(255 * covered // (samples * samples))
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def main():
    folder = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    (folder / "ordelLab.svg").write_text(svg())
    (folder / "ordelLab.png").write_bytes(png())


if __name__ == "__main__":
    main()
