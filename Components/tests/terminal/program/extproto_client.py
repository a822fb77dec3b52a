#!/usr/bin/python3
"""A client of the terminal's local table service for the run tests, over Python's Thrift library.

    extproto_client.py calls PORT     the seven calls against the demo market
    extproto_client.py wire PORT      what goes over the wire: the bytes of a call and its reply, the
                                      old header, a wrong-case name, oversize strings and lists
    extproto_client.py other-user PORT UID   a call from a process of another user
    extproto_client.py knock PORT UID COUNT  COUNT connections from a process of another user, each
                                             closed by the service
    extproto_client.py keys PORT SECONDS   the quotes' snapshot and their changes for that long: the
                                      instrument each row key stands for

Each prints what it saw as "name value" lines; the test reads them.
"""

import os
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.environ.get("TESSAMAR_SOURCE_DIR", "."), "tools", "extproto"))
import watch  # noqa: E402

from thrift.protocol import TBinaryProtocol  # noqa: E402
from thrift.transport import TTransport  # noqa: E402

service, ttypes = watch.load_service()


def say(name, value):
    print("%s %s" % (name, value), flush=True)


def poll(fetch, done, seconds=30):
    """Entries from `fetch` until `done(entries)` holds or the time is out."""
    entries = []
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        entries += fetch().updates
        if done(entries):
            break
        time.sleep(0.2)
    return entries


def calls(port):
    client, transport = watch.connect(service, port)
    say("client", client.GetCurrentClient())

    say("subscribed", client.Subscribe("QUOTES_TQ") and client.Subscribe("MESSAGES"))
    quotes = lambda entries: [e for e in entries if e.tableName == "QUOTES_TQ" and e.fields]
    updates = poll(client.GetUpdates, lambda entries: len(quotes(entries)) > 200)
    rows = quotes(updates)
    say("quote-rows", len(rows))
    say("quote-width", min(len(r.fields) for r in rows) if rows else 0)
    say("ids-present", all(e.deleted_id is not None for e in updates))
    wryi = [r for r in rows if len(r.fields) > 11 and r.fields[1] == "WRYI"]
    # The short name is text, which comes as UTF-8.
    say("wryi-short-name", wryi[0].fields[11] if wryi else "-")

    # Two trade histories around an unknown table and a filter of no column.
    first = client.RequestHistory("ALL_TRADES_TQ", ttypes.Filters([ttypes.Filter(1, "=", "WRYI")]))
    unknown = client.RequestHistory("NO_SUCH_TABLE", ttypes.Filters([ttypes.Filter(1, "=", "WRYI")]))
    bad = client.RequestHistory("ALL_TRADES_TQ", ttypes.Filters([ttypes.Filter(99, "=", "WRYI")]))
    second = client.RequestHistory("ALL_TRADES_TQ", ttypes.Filters([ttypes.Filter(1, "=", "CCIT")]))
    say("numbers", "%d %d %d %d" % (first, unknown, bad, second))
    ended = lambda entries, n: [e for e in entries if e.deleted_id == n and not e.fields]
    history = poll(client.GetHistory, lambda entries: ended(entries, first) and ended(entries, second))
    time.sleep(1.5)
    history += client.GetHistory().updates
    for name, number in (("first", first), ("unknown", unknown), ("bad", bad), ("second", second)):
        mine = [e for e in history if e.deleted_id == number]
        say("history-%s-rows" % name, len([e for e in mine if e.fields]))
        say("history-%s-ends" % name, len([e for e in mine if not e.fields]))
        names = {e.fields[1] for e in mine if len(e.fields) > 1}
        say("history-%s-names" % name, ",".join(sorted(names)) or "-")
    keys = [e.fields[0] for e in history if e.deleted_id == first and e.fields]
    say("history-first-keyed", all(k.isdigit() and k != "0" for k in keys) if keys else False)

    # A message to the operator, as the messenger writes it; the server echoes it and answers.
    text = "Привет от программы; \"цитата\""
    client.Insert(ttypes.TableUpdate("MESSAGES", ["<null>", "1", "1", "0", "0", "0", "77", text, "2", "", ""]))
    messages = lambda entries: [e for e in entries if e.tableName == "MESSAGES" and len(e.fields) > 7]
    found = poll(client.GetUpdates, lambda entries: any(e.fields[7] == text for e in messages(entries)))
    echoed = [e for e in messages(found) if e.fields[7] == text]
    say("message-echoed", len(echoed))
    # The operator's answer comes in two blocks.
    answer = ("Сообщение получено, ", "оператор ответит.")
    found += poll(client.GetUpdates, lambda entries: len([e for e in messages(found + entries)
                                                          if e.fields[7] in answer]) == 2, 10)
    say("message-answered", len([e for e in messages(found) if e.fields[7] in answer]))
    if echoed:
        key = int(echoed[0].fields[0])
        client.Delete("MESSAGES", key)
        gone = poll(client.GetUpdates, lambda entries: any(e.deleted_id == key and not e.fields for e in entries))
        say("message-deleted", any(e.tableName == "MESSAGES" and e.deleted_id == key and not e.fields for e in gone))

    # Writes the terminal refuses: orders, a stop-loss, a table off the list, a short row, a bad number.
    client.Insert(ttypes.TableUpdate("ORDERS_TQ", ["<null>", "WRYI", "1", "3800", "3", "", "2", "", "", "",
                                                   "WRYI", "TQBR", "", "", "", ""]))
    client.Insert(ttypes.TableUpdate("STOPLOSS_TQ", ["<null>"] + ["1"] * 26))
    client.Insert(ttypes.TableUpdate("NEWS", ["<null>", "x", "x", "x", "x", "x", "1"]))
    client.Insert(ttypes.TableUpdate("MESSAGES", ["<null>", "1", "1"]))
    client.Insert(ttypes.TableUpdate("MESSAGES", ["<null>", "один", "1", "0", "0", "0", "78", "t", "2", "", ""]))
    client.Delete("ORDERS_TQ", 101)
    time.sleep(1.5)
    say("done", 1)
    transport.close()


def raw_call(port, data, seconds=3.0):
    """What the server answers to the bytes on a connection of their own; b"" when it closes."""
    with socket.create_connection(("127.0.0.1", port), timeout=seconds) as connection:
        try:
            connection.sendall(data)
            return read_message(connection)
        except (socket.timeout, BrokenPipeError, ConnectionResetError):
            return b""


def read_message(connection):
    """The bytes of one whole reply on the connection; what came when it closes first."""
    answer = b""
    while not message_complete(answer):
        chunk = connection.recv(65536)
        if not chunk:
            break
        answer += chunk
    return answer


def message_complete(data):
    """Whether the bytes hold one whole reply (its header and a structure up to its stop byte)."""
    try:
        buffer = TTransport.TMemoryBuffer(data)
        protocol = TBinaryProtocol.TBinaryProtocol(buffer)
        protocol.readMessageBegin()
        protocol.skip(12)
        return True
    except Exception:
        return False


def call_bytes(name, args, seqid, header_type=1):
    buffer = TTransport.TMemoryBuffer()
    protocol = TBinaryProtocol.TBinaryProtocol(buffer)
    protocol.writeMessageBegin(name, header_type, seqid)
    args.write(protocol)
    protocol.writeMessageEnd()
    return buffer.getvalue()


def read_reply(data, result):
    buffer = TTransport.TMemoryBuffer(data)
    protocol = TBinaryProtocol.TBinaryProtocol(buffer)
    name, kind, seqid = protocol.readMessageBegin()
    if kind == 3:
        from thrift.Thrift import TApplicationException
        error = TApplicationException()
        error.read(protocol)
        return name, kind, seqid, error
    result.read(protocol)
    return name, kind, seqid, result


def wire(port):
    # The call "Delete" of table "ORDERS" and id 42 under sequence id 7, and its reply.
    delete = call_bytes("Delete", service.Delete_args(table="ORDERS", id=42), 7)
    say("delete-call", delete.hex())
    say("delete-reply", raw_call(port, delete).hex())

    # The old header: the name's length first, then the name, the message type and the sequence id.
    body = call_bytes("GetCurrentClient", service.GetCurrentClient_args(), 0)[4 + 4 + len("GetCurrentClient") + 4:]
    old = struct.pack(">i", len("GetCurrentClient")) + b"GetCurrentClient" + b"\x01" + struct.pack(">i", 5) + body
    name, kind, seqid, result = read_reply(raw_call(port, old), service.GetCurrentClient_result())
    say("old-header-reply", "%s %d %d %s" % (name, kind, seqid, result.success))

    # A wrong-case name is an unknown method; the connection goes on serving.
    with socket.create_connection(("127.0.0.1", port), timeout=5) as connection:
        connection.sendall(call_bytes("subscribe", service.Subscribe_args(table="QUOTES_TQ"), -3))
        name, kind, seqid, error = read_reply(read_message(connection), None)
        say("wrong-case", "%s %d %d %d %s" % (name, kind, seqid, error.type, error.message))
        connection.sendall(call_bytes("GetCurrentClient", service.GetCurrentClient_args(), 9))
        name, kind, seqid, result = read_reply(read_message(connection), service.GetCurrentClient_result())
        say("after-wrong-case", "%s %d %d" % (name, kind, seqid))

    # A string or a list beyond the service's limits is not answered; the service goes on.
    huge = call_bytes("Subscribe", service.Subscribe_args(table="Q" * (2 << 20)), 11)
    say("oversize-string-answer", len(raw_call(port, huge)))
    header = call_bytes("Insert", service.Insert_args(update=ttypes.TableUpdate("MESSAGES", [])), 12)
    # The list of field 2 claims a million strings and brings none.
    cut = header.rfind(b"\x0f\x00\x02\x0b")
    many = header[:cut] + b"\x0f\x00\x02\x0b" + struct.pack(">i", 1 << 20)
    say("oversize-list-answer", len(raw_call(port, many)))
    client, transport = watch.connect(service, port)
    say("still-serving", client.Subscribe("QUOTES_TQ"))
    transport.close()


def keys(port, seconds):
    """A client that keeps the quotes by their row key, as deleted_id invites: the snapshot tells
    which instrument each key is, and every change must keep to it."""
    client, transport = watch.connect(service, port)
    client.Subscribe("QUOTES_TQ")
    quotes = lambda entries: [e for e in entries if e.tableName == "QUOTES_TQ" and len(e.fields) > 1]
    # The snapshot goes out whole in one pass of the terminal: its rows come first, each instrument
    # once, and the first row of an instrument met again is a change.
    entries = poll(client.GetUpdates, lambda entries: len(quotes(entries)) > 0)
    rows = quotes(entries)
    instrument = {}
    seen = set()
    snapshot = 0
    for row in rows:
        if row.fields[1] in seen:
            break
        seen.add(row.fields[1])
        instrument[row.fields[0]] = row.fields[1]
        snapshot += 1
    say("snapshot-rows", snapshot)
    say("snapshot-keys", len(instrument))
    changes = rows[snapshot:]
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        changes += quotes(client.GetUpdates().updates)
        time.sleep(0.2)
    wrong = [r for r in changes if instrument.get(r.fields[0]) != r.fields[1]]
    say("changes", len(changes))
    say("changes-instruments", len({r.fields[1] for r in changes}))
    say("mismatched", len(wrong))
    if wrong:
        say("first-mismatch", "key %s is %s in the snapshot and %s in a change" %
            (wrong[0].fields[0], instrument.get(wrong[0].fields[0], "nothing"), wrong[0].fields[1]))
    transport.close()


def other_user(port, uid):
    os.setgid(uid)
    os.setuid(uid)
    answer = raw_call(port, call_bytes("GetCurrentClient", service.GetCurrentClient_args(), 1))
    say("other-user-answer", len(answer))


def inherited_listeners(port):
    """The listening sockets on the port that this process was started holding."""
    found = 0
    for name in os.listdir("/proc/self/fd"):
        try:
            held = socket.socket(fileno=os.dup(int(name)))
        except OSError:
            continue
        try:
            listening = held.getsockopt(socket.SOL_SOCKET, socket.SO_ACCEPTCONN)
            found += listening == 1 and held.getsockname()[1] == port
        except OSError:
            pass
        finally:
            held.close()
    return found


def knock(port, uid, count):
    say("inherited-listeners", inherited_listeners(port))
    os.setgid(uid)
    os.setuid(uid)
    closed = 0
    for _ in range(count):
        with socket.create_connection(("127.0.0.1", port), timeout=10) as connection:
            # The service's socket takes a connection once its first bytes have come.
            connection.sendall(b"\x80")
            try:
                closed += connection.recv(1) == b""
            except ConnectionResetError:
                closed += 1
    say("knocks-closed", closed)


if __name__ == "__main__":
    mode, port = sys.argv[1], int(sys.argv[2])
    if mode == "calls":
        calls(port)
    elif mode == "wire":
        wire(port)
    elif mode == "other-user":
        other_user(port, int(sys.argv[3]))
    elif mode == "knock":
        knock(port, int(sys.argv[3]), int(sys.argv[4]))
    elif mode == "keys":
        keys(port, float(sys.argv[3]))
