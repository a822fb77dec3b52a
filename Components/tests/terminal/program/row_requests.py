#!/usr/bin/env python3
"""Reads the row requests out of what market-sim recorded (--record FILE) of a client's stream.

Prints one line per insert (2), change (3) or delete (1), in the order they came, plain or inside a
plain "500" envelope: "code table key number=value ...", the key "-" when the request carries none.
Texts stay in the stream's code page (CP1251). Frames are FS-delimited; GS separates the parts of a
message, US starts a value and RS a field number.
"""
import re
import sys

FS, GS, RS, US = b'\x1c', b'\x1d', b'\x1e', b'\x1f'


def row_request(frame):
    parts = frame.split(GS)
    # A plain envelope: "500", its address, its mode "1", then the inner message.
    if parts[0] == b'500' and len(parts) > 3 and parts[2] == b'1':
        parts = parts[3:]
    if parts[0] not in (b'1', b'2', b'3') or len(parts) < 2:
        return None
    body = GS.join(parts[1:])
    tokens = re.split(b'([\x1e\x1f])', body)
    table, rest = tokens[0], tokens[1:]
    pairs = [(rest[i], rest[i + 1]) for i in range(0, len(rest) - 1, 2)]
    key = b'-'
    if pairs and pairs[0][0] == US:
        key = pairs[0][1] or b'-'
        pairs = pairs[1:]
    fields, number = [], None
    for sep, text in pairs:
        if sep == RS:
            number = text
        elif number is not None:
            fields.append(number + b'=' + text)
            number = None
    return b' '.join([parts[0], table, key] + fields)


def main():
    data = open(sys.argv[1], 'rb').read()
    out = sys.stdout.buffer
    for frame in data.split(FS):
        if frame:
            line = row_request(frame)
            if line is not None:
                out.write(line + b'\n')


if __name__ == '__main__':
    main()
