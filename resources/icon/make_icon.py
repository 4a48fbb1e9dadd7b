#!/usr/bin/env python3
"""Regenerates resources/tavro.ico from the pictures in this folder.

Each picture is a text file: one line per pixel row, top row first; '#' is black,
'o' white and '.' transparent; lines starting with ';' are comments. The icon file
holds the images in the order listed in IMAGES, each a 1-bit DIB: BITMAPINFOHEADER
with double height, a two-colour palette (black, white), the colour mask, then the
transparency mask, both stored bottom row first with rows padded to 32 bits.

The build does not run this script: the generated tavro.ico is kept in the tree.
Usage: python3 resources/icon/make_icon.py
"""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
IMAGES = ["tavro32.txt", "tavro16.txt"]
OUTPUT = os.path.join(HERE, os.pardir, "tavro.ico")

BLACK, WHITE, CLEAR = "#", "o", "."


def read_picture(path):
    rows = []
    with open(path, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.startswith(";"):
                continue
            bad = set(line) - {BLACK, WHITE, CLEAR}
            if bad:
                sys.exit(f"{path}:{number}: unexpected characters {sorted(bad)}")
            rows.append(line)
    size = len(rows)
    if size not in (16, 32, 48) or any(len(r) != size for r in rows):
        sys.exit(f"{path}: a picture must be square, 16, 32 or 48 pixels")
    return rows


def pack_mask(rows, is_set):
    """One bit per pixel, most significant bit first, rows bottom-up, 32-bit padded."""
    stride = (len(rows[0]) + 31) // 32 * 4
    out = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, pixel in enumerate(row):
            if is_set(pixel):
                line[x // 8] |= 0x80 >> (x % 8)
        out += line
    return bytes(out)


def dib(rows):
    size = len(rows)
    colour = pack_mask(rows, lambda p: p == WHITE)  # palette index 1 is white
    clear = pack_mask(rows, lambda p: p == CLEAR)  # 1 lets the background show
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0,
                         len(colour) + len(clear), 0, 0, 0, 0)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])  # blue, green, red, reserved
    return header + palette + colour + clear


def main():
    images = [read_picture(os.path.join(HERE, name)) for name in IMAGES]
    blobs = [dib(rows) for rows in images]
    out = bytearray(struct.pack("<HHH", 0, 1, len(blobs)))
    offset = 6 + 16 * len(blobs)
    for rows, blob in zip(images, blobs):
        size = len(rows)
        out += struct.pack("<BBBBHHII", size, size, 2, 0, 1, 1, len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    with open(OUTPUT, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
