#!/usr/bin/env python3
"""A small analysis-program client of the terminal's quote server (the DBC protocol on 127.0.0.1).

It asks the server's status, logs in, asks for the service list, the status packet and the days of
tick history, then asks for the live quotes of the given symbols and prints every packet decoded:

    python3 tools/ddi/dbc_client.py SBER GAZP

With --json each packet is one JSON object a line, every field by name. --count N ends after N live
packets, --seconds S after S seconds (0: run until interrupted), --port the server's port (2189),
--stop SYMBOL gives a symbol up again once the first live packet came.
"""

import argparse
import datetime
import json
import socket
import struct
import sys
import time

HEADER = 20
REQUEST_MARK = 0x44
REALTIME_MARK = 0xCD
TRADE_KIND = 1
QUOTE_KIND = 10


def request(command, value, body):
    """A request message: "DBCQSHdr", four command digits, a value and the total length."""
    return b"DBCQSHdr" + command.encode() + struct.pack("<ii", value, HEADER + len(body)) + body


def realtime(text, signal=0):
    """A real-time message whose body is a text and its zero byte."""
    body = text.encode("cp1251") + b"\0"
    return struct.pack("<BBHiiII", REALTIME_MARK, 0xAB, 0, signal, HEADER + len(body), 0, 0) + body


def status_request(identity):
    body = bytearray(64)
    name = identity.encode()[:31]
    body[: len(name)] = name
    body[48:52] = b"\x07\x07\x07\x07"
    return request("0140", 0, bytes(body))


def login_request(texts):
    body = bytearray(244)
    for start, text in zip((0, 52, 102, 152, 192), texts):
        data = text.encode("cp1251")
        body[start : start + len(data)] = data
    body[44:48] = struct.pack("<i", 1)
    body[186:188] = struct.pack("<H", 2)
    return request("0300", 0, bytes(body))


def tick_history_request(symbol, number, history_type=2):
    body = bytearray(320)
    body[8:12] = struct.pack("<i", number)
    body[20:28] = struct.pack("<ii", int(time.time()) - 3600, int(time.time()))
    data = symbol.encode("cp1251")
    body[288 : 288 + len(data)] = data
    return request("0200", history_type, bytes(body))


def text_at(data, offset):
    end = data.find(b"\0", offset)
    return data[offset : end if end >= 0 else len(data)].decode("cp1251")


def read_exact(sock, length):
    data = b""
    while len(data) < length:
        chunk = sock.recv(length - len(data))
        if not chunk:
            raise ConnectionError("the server closed the connection")
        data += chunk
    return data


def read_message(sock):
    """One message whole: the header, then the body its length names."""
    header = read_exact(sock, HEADER)
    if header[0] == REQUEST_MARK:
        total = struct.unpack_from("<i", header, 16)[0]
    elif header[0] == REALTIME_MARK:
        total = struct.unpack_from("<i", header, 8)[0]
    else:
        raise ValueError("not a DBC message: %r" % header[:4])
    return header + read_exact(sock, total - HEADER)


def decode_time(data, offset):
    second, minute, hour, day, month, year = struct.unpack_from("<BBBBBH", data, offset)
    return "%04d-%02d-%02d %02d:%02d:%02d" % (year, month, day, hour, minute, second)


def decode_realtime_header(packet):
    marks, zero, signal, total, sequence, stamp = struct.unpack_from("<HHiiIi", packet, 0)
    return {"marks": marks, "zero": zero, "signal": signal, "total": total, "sequence": sequence, "stamp": stamp}


def decode(packet):
    """The fields of a server packet by name."""
    if packet[0] == REQUEST_MARK:
        command = packet[8:12].decode()
        value, total = struct.unpack_from("<ii", packet, 12)
        fields = {"packet": "reply", "command": command, "value": value, "total": total, "size": len(packet)}
        body = packet[HEADER:]
        if command in ("0140", "0300"):
            # A 32-byte field: a banner that fills it has no terminator before the time after it.
            fields["banner"] = text_at(body[:32], 0)
        if command == "0140":
            fields["time"] = struct.unpack_from("<i", body, 32)[0]
            fields["at48"] = struct.unpack_from("<i", body, 48)[0]
        if command == "0300":
            fields["at242"] = body[242]
            fields["at243"] = body[243]
        if command == "0200" and len(packet) == 396:
            fields["packet"] = "days"
            fields["days"] = text_at(packet, 48)
            fields["symbol"] = text_at(packet, 308)
        return fields
    fields = decode_realtime_header(packet)
    fields["size"] = len(packet)
    uu, after_uu, one, kind, length, symbol_size, one_more = struct.unpack_from("<4siiHHHH", packet, 20)
    fields.update({"uu": uu.rstrip(b"\0").decode(), "after_uu": after_uu, "kind": kind, "length": length})
    if kind == 7:
        fields["packet"] = "status"
        fields["name"] = text_at(packet, 40)
        return fields
    if kind == 101:
        fields["packet"] = "services"
        count = struct.unpack_from("<H", packet, 81)[0]
        entries, at = [], 83
        for _ in range(count):
            size = struct.unpack_from("<H", packet, at)[0]
            entries.append(text_at(packet, at + 4))
            at += size
        fields["services"] = entries
        return fields
    symbol = text_at(packet, 40)
    data = 40 + symbol_size
    fields["symbol"] = symbol
    fields["symbol_size"] = symbol_size
    if kind == TRADE_KIND:
        fields["packet"] = "trade"
        fields["head"] = packet[data : data + 8].hex()
        fields["values"] = list(struct.unpack_from("<6i", packet, data + 8))
        fields["counts"] = list(struct.unpack_from("<5i", packet, data + 48))
        fields["mark"] = packet[data + 84 : data + 87].decode()
        fields["time"] = decode_time(packet, data + 87)
        fields["tail"] = packet[data + 96 : data + 106].hex()
        fields["time_again"] = decode_time(packet, data + 121)
    elif kind == QUOTE_KIND:
        fields["packet"] = "quote"
        fields["head"] = packet[data : data + 8].hex()
        fields["values"] = list(struct.unpack_from("<9i", packet, data + 8))
        fields["value1_again"] = struct.unpack_from("<i", packet, data + 44)[0]
        fields["counts"] = list(struct.unpack_from("<5i", packet, data + 48))
        fields["na"] = packet[data + 68 : data + 84].hex()
        fields["mark"] = packet[data + 84 : data + 87].decode()
        fields["time"] = decode_time(packet, data + 87)
        fields["tail"] = packet[data + 96 : data + 106].hex()
        fields["time_again"] = decode_time(packet, data + 121)
        fields["at136"] = struct.unpack_from("<i", packet, data + 136)[0]
    else:
        fields["packet"] = "unknown"
    return fields


def show(fields, as_json):
    if as_json:
        print(json.dumps(fields, ensure_ascii=False), flush=True)
        return
    kind = fields["packet"]
    if kind in ("trade", "quote"):
        prices = ["%.4f" % (v / 10000.0) for v in fields["values"][:5]]
        print("%s %s #%d %s last=%s bid=%s ask=%s high=%s low=%s counts=%s"
              % (kind, fields["symbol"], fields["sequence"], fields["time"], prices[0], prices[1], prices[2],
                 prices[3], prices[4], fields["counts"]), flush=True)
    elif kind == "reply" and "banner" in fields:
        print("%s %s" % (fields["command"], fields["banner"]), flush=True)
    elif kind == "services":
        print("services %s" % ", ".join(fields["services"]), flush=True)
    elif kind == "days":
        print("days %s" % fields["days"], flush=True)
    else:
        print("%s #%s" % (kind, fields.get("sequence", "")), flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("symbols", nargs="*")
    parser.add_argument("--port", type=int, default=2189)
    parser.add_argument("--json", action="store_true")
    parser.add_argument("--count", type=int, default=0)
    parser.add_argument("--seconds", type=float, default=0)
    parser.add_argument("--stop", action="append", default=[])
    parser.add_argument("--login", default="analyst,secret,,,")
    args = parser.parse_args()

    sock = socket.create_connection(("127.0.0.1", args.port), timeout=30)
    sock.sendall(status_request("dbc_client.py"))
    show(decode(read_message(sock)), args.json)
    sock.sendall(login_request((args.login.split(",") + [""] * 5)[:5]))
    show(decode(read_message(sock)), args.json)
    sock.sendall(realtime("ROSCOMMAND_OP"))
    show(decode(read_message(sock)), args.json)
    sock.sendall(realtime("MESSAGE_CONNECT"))
    show(decode(read_message(sock)), args.json)
    sock.sendall(tick_history_request("$TSDAYS", 1))
    show(decode(read_message(sock)), args.json)
    for symbol in args.symbols:
        sock.sendall(realtime(symbol))
    live, stopped = 0, False
    deadline = time.monotonic() + args.seconds if args.seconds > 0 else None
    while (not args.count or live < args.count) and (deadline is None or time.monotonic() < deadline):
        if deadline is not None:
            sock.settimeout(max(0.1, deadline - time.monotonic()))
        try:
            fields = decode(read_message(sock))
        except socket.timeout:
            break
        show(fields, args.json)
        if fields["packet"] in ("trade", "quote"):
            live += 1
            if args.stop and not stopped:
                for symbol in args.stop:
                    sock.sendall(realtime(symbol, signal=1))
                stopped = True
    sock.close()


if __name__ == "__main__":
    try:
        main()
    except (ConnectionError, ValueError, OSError) as error:
        print("error: %s" % error, file=sys.stderr)
        sys.exit(1)
