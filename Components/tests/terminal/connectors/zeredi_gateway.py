#!/usr/bin/env python3
"""A stand-in of the ZeredI gateway for the tests: listens on a free loopback port, prints
"listening PORT", takes one connection and plays a script of steps at it, while every frame it
receives is read back with Python's own json and written, one JSON line each, to the output file.

usage: zeredi_gateway.py SCRIPT OUTPUT

The script is a JSON list of steps, played in order:
  {"send": [CHUNK, ...], "pause": MS}  each chunk is sent by itself, with the pause after it; a chunk
                                       is {"frame": OBJECT} (json.dumps of it, framed), {"text": TEXT}
                                       (a UTF-8 payload framed) or {"raw": HEX} (bytes as they are)
  {"wait_for": N}                      until N frames have come from the terminal (10 s at most)
  {"sleep": MS}
  {"close": true}                      closes the connection; the rest of the script is not played
  {"hold": true}                       keeps the connection until the terminal closes it
Without a connection in 10 s it ends.

Each output line: {"payload": the text, "pairs": the top object's members as [name, [member
names]], "compact": whether the text is json.dumps of itself without blanks, "price": the "price"
token as written and "%#.17g" of its value, or null}.
"""

import json
import re
import socket
import sys
import threading
import time


def frame(payload: bytes) -> bytes:
    return b"\x1d" + str(len(payload)).encode() + b"\x1c" + payload


def chunk_bytes(chunk):
    if "frame" in chunk:
        return frame(json.dumps(chunk["frame"], ensure_ascii=False, separators=(",", ":")).encode())
    if "text" in chunk:
        return frame(chunk["text"].encode())
    return bytes.fromhex(chunk["raw"])


def describe(payload: bytes):
    text = payload.decode("utf-8")
    top = json.loads(text, object_pairs_hook=lambda pairs: pairs)
    members = [[name, [n for n, _ in value] if isinstance(value, list) else None] for name, value in top]
    plain = json.loads(text)
    price = None
    found = re.search(r'"price":([-0-9.eE+]+)', text)
    if found:
        price = [found.group(1), "%#.17g" % float(found.group(1))]
    # Python writes the price its own way; every other token as the terminal must.
    ours = re.sub(r'"price":[-0-9.eE+]+', lambda m: '"price":' + json.dumps(float(m.group(0)[8:])), text)
    compact = json.dumps(plain, ensure_ascii=False, separators=(",", ":")) == ours
    return {"payload": text, "pairs": members, "compact": compact, "price": price}


def main():
    steps = json.load(open(sys.argv[1]))
    out = open(sys.argv[2], "w")
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    listener.settimeout(10)
    print("listening", listener.getsockname()[1], flush=True)
    try:
        peer, _ = listener.accept()
    except socket.timeout:
        return
    peer.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    received = []
    closed = threading.Event()

    def read():
        buffer = b""
        while True:
            try:
                data = peer.recv(65536)
            except OSError:
                data = b""
            if not data:
                closed.set()
                return
            buffer += data
            while True:
                start = buffer.find(b"\x1d")
                end = buffer.find(b"\x1c", start + 1)
                if start < 0 or end < 0:
                    break
                length = int(buffer[start + 1:end])
                if len(buffer) < end + 1 + length:
                    break
                payload = buffer[end + 1:end + 1 + length]
                buffer = buffer[end + 1 + length:]
                out.write(json.dumps(describe(payload), ensure_ascii=False) + "\n")
                out.flush()
                received.append(payload)

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    for step in steps:
        if "send" in step:
            for chunk in step["send"]:
                peer.sendall(chunk_bytes(chunk))
                time.sleep(step.get("pause", 0) / 1000)
        elif "wait_for" in step:
            deadline = time.time() + 10
            while len(received) < step["wait_for"] and time.time() < deadline:
                time.sleep(0.01)
        elif "sleep" in step:
            time.sleep(step["sleep"] / 1000)
        elif "close" in step:
            break
        elif "hold" in step:
            closed.wait(30)
    peer.close()
    out.close()


if __name__ == "__main__":
    main()
