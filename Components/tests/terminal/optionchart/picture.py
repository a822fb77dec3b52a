#!/usr/bin/env python3
"""Writes a small 24-bit BMP for the white chart's picture: python3 picture.py PATH WIDTH HEIGHT RRGGBB.

Rows are stored bottom-up, pixels blue-green-red, each row padded to four bytes. The file appears whole
(written aside, then renamed), as test programs running side by side each write it."""

import os
import struct
import sys

path, width, height, colour = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4], 16)
pixel = bytes([colour & 0xFF, (colour >> 8) & 0xFF, colour >> 16])
row = pixel * width + b"\0" * ((4 - width * 3 % 4) % 4)
data = row * height
info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
aside = "%s.%d" % (path, os.getpid())
with open(aside, "wb") as f:
    f.write(head + info + data)
os.replace(aside, path)
