#!/usr/bin/env python3
"""Draws the program icon and the seven toolbar images as PNG files.

Standard library only (zlib, struct). Each picture is a list of layers
(shape, colour) painted in order and antialiased by 4x4 supersampling.
Run from anywhere: python3 resources/make_icons.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SS = 4  # samples per pixel along each axis


# ---- shapes: functions of a point (x, y) in pixel units -> inside? ----

def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w):
    return lambda x, y: (r - w) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            if (ya > y) != (yb > y):
                if x < xa + (y - ya) * (xb - xa) / (yb - ya):
                    hit = not hit
        return hit
    return inside


def segment(xa, ya, xb, yb, width):
    def inside(x, y):
        dx, dy = xb - xa, yb - ya
        length2 = dx * dx + dy * dy
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / length2))
        px, py = xa + t * dx, ya + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2.0) ** 2
    return inside


def polyline(points, width):
    parts = [segment(*points[i], *points[i + 1], width) for i in range(len(points) - 1)]
    return lambda x, y: any(p(x, y) for p in parts)


def arrow(x, y0, y1, shaft, head):
    """Vertical arrow from y0 (tail) to y1 (tip)."""
    d = 1 if y1 > y0 else -1
    neck = y1 - d * head
    return polygon([(x - shaft / 2, y0), (x + shaft / 2, y0), (x + shaft / 2, neck),
                    (x + head, neck), (x, y1), (x - head, neck), (x - shaft / 2, neck)])


# ---- colours ----

OUTLINE = (40, 44, 52, 255)
DEVICE = (86, 96, 112, 255)
PANEL = (32, 190, 120, 255)
WHITE = (250, 250, 250, 255)
GREEN = (30, 160, 60, 255)
RED = (205, 40, 40, 255)
ORANGE = (235, 130, 20, 255)
BLUE = (40, 90, 180, 255)
YELLOW = (240, 190, 60, 255)
DARKYELLOW = (200, 145, 30, 255)
GREY = (200, 204, 210, 255)


def device_box():
    # the clock: a dark box with a green display
    return [(rect(3, 4, 28.9, 14.9), OUTLINE), (rect(4, 5, 27.9, 13.9), DEVICE),
            (rect(6, 7, 18, 11.9), PANEL), (circle(23, 9.5, 1.6), WHITE)]


PICTURES = {
    "file_open": (32, [
        (polygon([(2, 8), (11, 8), (13, 11), (27, 11), (27, 27), (2, 27)]), DARKYELLOW),
        (polygon([(6, 15), (31, 15), (26, 27), (2, 27)]), YELLOW),
        (polyline([(6, 15), (31, 15), (26, 27), (2, 27), (6, 15)], 1.2), OUTLINE),
    ]),
    "file_save": (32, [
        (rect(3, 3, 29, 29), OUTLINE), (rect(4.2, 4.2, 27.8, 27.8), BLUE),
        (rect(9, 4.2, 23, 12), GREY), (rect(18, 5.5, 21, 10.5), BLUE),
        (rect(7, 17, 25, 27.8), WHITE),
        (rect(9, 20, 23, 21), GREY), (rect(9, 23.5, 23, 24.5), GREY),
    ]),
    "device_read": (32, device_box() + [(arrow(16, 16, 30, 5, 6), GREEN)]),
    "device_write": (32, device_box() + [(arrow(16, 30, 16, 5, 6), ORANGE)]),
    "device_verify": (32, device_box() + [(polyline([(8, 23), (14, 29), (26, 17)], 4), GREEN)]),
    "clear_events": (32, [
        (rect(4, 3, 24, 29), OUTLINE), (rect(5.2, 4.2, 22.8, 27.8), WHITE),
        (rect(8, 8, 20, 9.5), GREY), (rect(8, 13, 20, 14.5), GREY),
        (rect(8, 18, 20, 19.5), GREY), (rect(8, 23, 20, 24.5), GREY),
        (segment(16, 16, 29, 29, 4), RED), (segment(29, 16, 16, 29, 4), RED),
    ]),
    "upload_firmware": (32, [
        # a chip with pins, an arrow going into it
        *[(rect(4 + 5 * i, 15, 6 + 5 * i, 30), GREY) for i in range(5)],
        (rect(2, 18, 29, 27), OUTLINE), (rect(3, 19, 28, 26), (60, 64, 72, 255)),
        (circle(6, 22.5, 1.3), GREY),
        (arrow(16, 15, 1, 6, 7), ORANGE),
    ]),
    "quorvex_logo": (64, [
        (circle(32, 32, 30), OUTLINE), (circle(32, 32, 27), WHITE),
        (ring(32, 32, 25, 2.5), BLUE),
        *[(segment(32 + 20 * math.sin(a), 32 - 20 * math.cos(a),
                   32 + 23 * math.sin(a), 32 - 23 * math.cos(a), 2.2), OUTLINE)
          for a in (math.pi * k / 6 for k in range(12))],
        (segment(32, 32, 32, 13, 3.2), OUTLINE),
        (segment(32, 32, 45, 39, 3.2), OUTLINE),
        (segment(44, 44, 58, 58, 6), BLUE),
        (circle(32, 32, 3), RED),
    ]),
}


def render(size, layers):
    pixels = bytearray()
    n = SS * SS
    for py in range(size):
        pixels.append(0)  # PNG filter type: none
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = px + (sx + 0.5) / SS
                    y = py + (sy + 0.5) / SS
                    colour = None
                    for shape, c in layers:
                        if shape(x, y):
                            colour = c
                    if colour:
                        a = colour[3] / 255.0
                        acc[0] += colour[0] * a
                        acc[1] += colour[1] * a
                        acc[2] += colour[2] * a
                        acc[3] += a
            alpha = acc[3] / n
            if alpha > 0:
                rgb = [int(round(acc[i] / acc[3])) for i in range(3)]
            else:
                rgb = [0, 0, 0]
            pixels.extend(bytes(rgb + [int(round(alpha * 255))]))
    return bytes(pixels)


def png(size, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    for name, (size, layers) in PICTURES.items():
        path = os.path.join(HERE, name + ".png")
        with open(path, "wb") as f:
            f.write(png(size, render(size, layers)))
        print(path)


if __name__ == "__main__":
    main()
