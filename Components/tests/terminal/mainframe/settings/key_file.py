#!/usr/bin/env python3
"""Key files of the first crypto system for the connection page's tests, written from the format's
table: tag "NNET0", a string, a count, tag "NNOD0", a string, a count, tag "NCHA" and a version digit,
two bytes, the user's and the server's names. Numbers are little-endian; a string is a 32-bit length
and that many bytes.

  key_file.py PATH KIND
      valid         user "trader", server "broker"
      version7      the third tag's version digit is 7
      wrongtag      the first tag ends in 1
      zerocount     the first count is 0
      emptynames    both names of length 0
      oversized     the user's name claims more bytes than the file holds
      truncated     the file ends inside the server's name
"""

import struct
import sys


def string(data):
    return struct.pack("<I", len(data)) + data


def key_file(kind):
    first_tag = b"NNET1" if kind == "wrongtag" else b"NNET0"
    first_count = 0 if kind == "zerocount" else 1
    version = b"7" if kind == "version7" else b"0"
    user, server = (b"", b"") if kind == "emptynames" else (b"trader", b"broker")
    body = first_tag + string(b"net") + struct.pack("<i", first_count)
    body += b"NNOD0" + string(b"node") + struct.pack("<i", 2)
    body += b"NCHA" + version + b"\x00\x00"
    if kind == "oversized":
        return body + struct.pack("<I", 0x7FFFFFF0) + user
    body += string(user) + string(server)
    if kind == "truncated":
        return body[:-3]
    return body


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(key_file(sys.argv[2]))
