#!/usr/bin/env python3
"""Counts the pixels of one colour in a binary PPM screenshot (ImageMagick's `import`), and
fails when there are fewer than MIN of them.

    count_colour.py SHOT.ppm RRGGBB MIN
"""
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    # Header: magic, width, height, maximum value, each after white space; comments aside.
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        sys.exit(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height * 3]


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    width, height, pixels = read_ppm(sys.argv[1])
    colour = bytes.fromhex(sys.argv[2])
    count = sum(1 for i in range(0, len(pixels), 3) if pixels[i:i + 3] == colour)
    print(f"{count} pixels of #{sys.argv[2]} in {width}x{height}")
    sys.exit(0 if count >= int(sys.argv[3]) else 1)


if __name__ == "__main__":
    main()
