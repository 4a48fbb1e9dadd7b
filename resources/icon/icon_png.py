#!/usr/bin/env python3
"""Writes one image of resources/tavro.ico as a PNG, for the desktop's icon theme.

The build runs it, so the launcher's icons come from the same icon file as the program's
resources (and that file from the pictures in this folder, see make_icon.py). It reads
the 1-bit images make_icon.py writes: a BITMAPINFOHEADER with double height, a two-colour
palette, the colour bits, then the transparency mask, both bottom row first, rows padded
to 32 bits. The PNG is 8-bit RGBA: black, white or clear.

Usage: icon_png.py ICON SIZE OUTPUT
"""

import struct
import sys
import zlib


def image_of(data, size):
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1:
        sys.exit("not an icon file")
    for i in range(count):
        width, height, _, _, _, bits, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        if width == size and height == size and bits == 1:
            return data[offset:offset + length]
    sys.exit(f"the icon has no {size} x {size} image")


def pixels(dib, size):
    header = struct.unpack_from("<I", dib, 0)[0]
    palette = [dib[header + 4 * i: header + 4 * i + 3] for i in range(2)]  # blue, green, red
    stride = (size + 31) // 32 * 4
    colour = header + 8
    mask = colour + stride * size
    rows = []
    for y in range(size):
        source = size - 1 - y  # stored bottom row first
        row = bytearray()
        for x in range(size):
            bit = 0x80 >> (x % 8)
            index = 1 if dib[colour + source * stride + x // 8] & bit else 0
            clear = dib[mask + source * stride + x // 8] & bit
            blue, green, red = palette[index]
            row += bytes([red, green, blue, 0 if clear else 255])
        rows.append(bytes(row))
    return rows


def png(rows, size):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + row for row in rows)  # filter type 0 on each row
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    path, size, output = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with open(path, "rb") as f:
        data = f.read()
    with open(output, "wb") as f:
        f.write(png(pixels(image_of(data, size), size), size))


if __name__ == "__main__":
    main()
