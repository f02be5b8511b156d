#!/usr/bin/env python3
"""Draws editions/windows/orvelind.ico, the .exe's icon, from the same picture as the menu icon
(data/org.example.orvelind.svg): a text screen with the map mark of a state capital, a star in a
ring. Sizes 16, 32 and 48, each a 32-bit image, and 256 (what Explorer's large views show) as a
PNG image, as icons keep that size; the edges smoothed by sampling 4x4 points a pixel. Run it
again only when the picture changes; the .ico is checked in."""

import math
import struct
import sys
import zlib

GREY = (0x3A, 0x3A, 0x3A)
BLACK = (0, 0, 0)
YELLOW = (0xFF, 0xFF, 0x55)
CYAN = (0x55, 0xFF, 0xFF)
WHITE = (0xFF, 0xFF, 0xFF)

STAR = [(32, 22.5), (33.9, 26.9), (38.6, 27.3), (35.0, 30.4), (36.1, 35.0), (32, 32.5),
        (27.9, 35.0), (29.0, 30.4), (25.4, 27.3), (30.1, 26.9)]


def in_rect(x, y, left, top, width, height):
    return left <= x < left + width and top <= y < top + height


def in_polygon(x, y, points):
    inside = False
    for i, (x1, y1) in enumerate(points):
        x2, y2 = points[i - 1]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            inside = not inside
    return inside


def colour_at(x, y):
    """The picture's colour at a point of its 64x64 plane, or None where it is clear."""
    if in_polygon(x, y, STAR):
        return YELLOW
    if abs(math.hypot(x - 32, y - 29) - 9) <= 1:
        return WHITE
    for left in (11, 28, 45):
        if in_rect(x, y, left, 41, 9, 3):
            return CYAN
    if in_rect(x, y, 17, 15, 30, 3):
        return YELLOW
    if in_rect(x, y, 7, 11, 50, 38):
        return BLACK
    if in_rect(x, y, 3, 7, 58, 46) or in_rect(x, y, 24, 53, 16, 4) or in_rect(x, y, 16, 57, 32, 3):
        return GREY
    return None


def image(size):
    """Rows bottom to top of BGRA pixels, as an icon's bitmap keeps them."""
    rows = []
    for row in range(size - 1, -1, -1):
        pixels = bytearray()
        for column in range(size):
            red = green = blue = cover = 0
            for sy in range(4):
                for sx in range(4):
                    x = (column + (sx + 0.5) / 4) * 64 / size
                    y = (row + (sy + 0.5) / 4) * 64 / size
                    colour = colour_at(x, y)
                    if colour:
                        red += colour[0]
                        green += colour[1]
                        blue += colour[2]
                        cover += 1
            if cover:
                pixels += bytes((blue // cover, green // cover, red // cover, cover * 255 // 16))
            else:
                pixels += bytes(4)
        rows.append(bytes(pixels))
    return b"".join(rows)


def entry(size):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    mask_row = ((size + 31) // 32) * 4
    return header + image(size) + bytes(mask_row * size)


def png(size):
    """The image as a PNG file: 8-bit RGBA rows top to bottom, each with filter 0."""
    bgra = image(size)
    stride = size * 4
    raw = bytearray()
    for row in range(size - 1, -1, -1):
        raw.append(0)
        line = bgra[row * stride:(row + 1) * stride]
        for pixel in range(0, stride, 4):
            blue, green, red, alpha = line[pixel:pixel + 4]
            raw += bytes((red, green, blue, alpha))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
            chunk(b"IEND", b""))


def main(path):
    sizes = [16, 32, 48, 256]
    images = [png(size) if size >= 256 else entry(size) for size in sizes]
    offset = 6 + 16 * len(sizes)
    directory = struct.pack("<HHH", 0, 1, len(sizes))
    for size, data in zip(sizes, images):
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as out:
        out.write(directory + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "editions/windows/orvelind.ico")
