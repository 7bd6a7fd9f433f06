#!/usr/bin/env python3
"""Checks a PNG's size and its colour at given points, within a small tolerance.

Usage: png_check.py FILE WIDTHxHEIGHT [X,Y=R,G,B ...]
Reads 8-bit RGB and RGBA images without interlacing, as the examples and LÖVE write them."""
import struct
import sys
import zlib

TOLERANCE = 4


def paeth(left, up, up_left):
    estimate = left + up - up_left
    distances = (abs(estimate - left), abs(estimate - up), abs(estimate - up_left))
    return (left, up, up_left)[distances.index(min(distances))]


def unfilter(kind, line, previous, bpp):
    for i in range(len(line)):
        left = line[i - bpp] if i >= bpp else 0
        up_left = previous[i - bpp] if i >= bpp else 0
        if kind == 1:
            line[i] = (line[i] + left) & 255
        elif kind == 2:
            line[i] = (line[i] + previous[i]) & 255
        elif kind == 3:
            line[i] = (line[i] + (left + previous[i]) // 2) & 255
        elif kind == 4:
            line[i] = (line[i] + paeth(left, previous[i], up_left)) & 255


def decode(path, last_row):
    """Returns width, height, channels and the rows up to last_row, unfiltered."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG" % path)
    at, compressed = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        at += 12 + length
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("%s: only 8-bit RGB or RGBA without interlacing is read" % path)
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(compressed)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(min(height, last_row + 1)):
        start = y * (stride + 1)
        line = bytearray(raw[start + 1:start + 1 + stride])
        if raw[start] != 0:
            unfilter(raw[start], line, previous, channels)
        rows.append(line)
        previous = line
    return width, height, channels, rows


def main(arguments):
    path, size, points = arguments[0], arguments[1], arguments[2:]
    expected = []
    for point in points:
        where, colour = point.split("=")
        x, y = (int(n) for n in where.split(","))
        expected.append((x, y, tuple(int(n) for n in colour.split(","))))
    last_row = max((y for _, y, _ in expected), default=0)
    width, height, channels, rows = decode(path, last_row)
    failures = []
    if "%dx%d" % (width, height) != size:
        failures.append("size is %dx%d, not %s" % (width, height, size))
    for x, y, colour in expected:
        actual = tuple(rows[y][x * channels:x * channels + 3]) if y < len(rows) else None
        if actual is None or any(abs(a - e) > TOLERANCE for a, e in zip(actual, colour)):
            failures.append("(%d, %d) is %s, not %s" % (x, y, actual, colour))
    for failure in failures:
        print("%s: %s" % (path, failure))
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1:]))
