#!/usr/bin/env python3
"""Reads a security log file (.slg) record by record and prints one line per record:

    #NUMBER kind=KIND SENDER->RECEIVER at=STAMP A=.. B=.. C=.. PART1 [| PART2] [| sig=HEX]

Record layout: unsigned 32-bit big-endian numbers; 0 record number, 4 provider kind, 8 sender and
264 receiver (256 bytes each, NUL-terminated), 520 the local time (20 bytes with its NUL), 540, 544
and 548 the lengths A, B and C of the envelope, its plain text and its signature, which follow at
552. With --notation the separator bytes FS, GS, RS and US are shown as | ^ ~ `. Exits 1 when the
file ends inside a record or a text field is not terminated.
"""

import struct
import sys

HEADER = struct.Struct(">II256s256s20sIII")
assert HEADER.size == 552


def text(field):
    end = field.find(b"\0")
    if end < 0:
        raise ValueError("a text field without its terminating zero")
    return field[:end].decode("cp1251")


def shown(data, notation):
    out = data.decode("cp1251")
    if notation:
        out = out.translate({0x1C: "|", 0x1D: "^", 0x1E: "~", 0x1F: "`"})
    return out


def main(argv):
    notation = "--notation" in argv
    paths = [a for a in argv if not a.startswith("--")]
    if len(paths) != 1:
        print("usage: read_seclog.py [--notation] FILE", file=sys.stderr)
        return 2
    data = open(paths[0], "rb").read()
    at = 0
    while at < len(data):
        if len(data) - at < HEADER.size:
            print(f"the file ends inside the header of a record at {at}", file=sys.stderr)
            return 1
        number, kind, sender, receiver, stamp, a, b, c = HEADER.unpack_from(data, at)
        body = data[at + HEADER.size:at + HEADER.size + a + b + c]
        if len(body) != a + b + c:
            print(f"the file ends inside record {number}", file=sys.stderr)
            return 1
        try:
            line = (f"#{number} kind={kind} {text(sender)}->{text(receiver)} at={text(stamp)} "
                    f"A={a} B={b} C={c} {shown(body[:a], notation)}")
        except ValueError as error:
            print(f"record {number}: {error}", file=sys.stderr)
            return 1
        if b:
            line += " | " + shown(body[a:a + b], notation)
        if c:
            line += " | sig=" + body[a + b:].hex()
        print(line)
        at += HEADER.size + a + b + c
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
