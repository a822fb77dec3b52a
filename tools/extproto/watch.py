#!/usr/bin/python3
"""Watches tables of a running terminal through its local table service.

    python3 tools/extproto/watch.py QUOTES_TQ
    python3 tools/extproto/watch.py --insert MESSAGES '<null>' 1 1 0 0 0 'Привет' '' 0 '' ''
    python3 tools/extproto/watch.py --history ALL_TRADES_TQ 1 = WRYI

The terminal listens on 127.0.0.1, on the first free port of 9090-9099 (its event log names it);
without --port each port of the range is tried. The tables named are subscribed: their rows come
first, then their changes, one line each: the table, then the values in column order separated by
" | ", or an event ("deleted <key>", "cleared"). With --json every entry is one JSON object a line.
The service's definition is compiled for Python (thrift --gen py) into a temporary folder each run.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEFINITION = os.path.join(HERE, "..", "..", "Components", "src", "terminal", "res", "extproto",
                          "DalvynExtProto.thrift")
LOSS_MARKER = ""


def load_service():
    """The generated module of the service, made from the definition in the tree."""
    try:
        import thrift  # noqa: F401
    except ImportError:
        # The system's interpreter has Debian's python3-thrift; a version manager's may not.
        if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
            os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
        sys.exit("watch.py: the Python Thrift library is missing (apt-get install python3-thrift)")
    folder = tempfile.mkdtemp(prefix="extproto-py-")
    try:
        subprocess.run(["thrift", "--gen", "py", "-out", folder, DEFINITION], check=True)
        sys.path.insert(0, folder)
        from DalvynExtProto import DalvynExtProto_Tables, ttypes  # noqa: E402
        return DalvynExtProto_Tables, ttypes
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def connect(service, port):
    from thrift.protocol import TBinaryProtocol
    from thrift.transport import TSocket, TTransport
    socket = TSocket.TSocket("127.0.0.1", port)
    socket.setTimeout(10000)
    transport = TTransport.TBufferedTransport(socket)
    transport.open()
    client = service.Client(TBinaryProtocol.TBinaryProtocol(transport))
    return client, transport


def find_service(service, ports):
    """A client of the first port of the range where the service answers."""
    for port in ports:
        try:
            client, transport = connect(service, port)
            client.GetCurrentClient()
            return client, transport, port
        except Exception:
            continue
    sys.exit("watch.py: no table service answers on 127.0.0.1:%d-%d" % (ports[0], ports[-1]))


def show(update, as_json):
    entry = {"table": update.tableName, "fields": list(update.fields), "id": update.deleted_id}
    if as_json:
        print(json.dumps(entry, ensure_ascii=False), flush=True)
        return
    if update.tableName == LOSS_MARKER:
        text = "entries lost: %d" % update.deleted_id
    elif update.fields:
        text = " | ".join(update.fields)
    elif update.deleted_id == -1:
        text = "cleared"
    else:
        text = "deleted %d" % update.deleted_id
    print("%s\t%s" % (update.tableName, text), flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tables", nargs="*", help="tables to subscribe to")
    parser.add_argument("--port", type=int, help="the service's port (default: the first of 9090-9099 that answers)")
    parser.add_argument("--ports", default="9090-9099", help="the range searched without --port")
    parser.add_argument("--seconds", type=float, default=0, help="stop after so many seconds (0: never)")
    parser.add_argument("--count", type=int, default=0, help="stop after so many entries (0: never)")
    parser.add_argument("--insert", nargs="+", metavar=("TABLE", "VALUE"),
                        help="insert a row: the table, then its values in column order ('<null>' for empty)")
    parser.add_argument("--delete", nargs=2, metavar=("TABLE", "KEY"), help="delete the row with that key")
    parser.add_argument("--history", nargs="+", metavar=("TABLE", "CONDITION"),
                        help="ask for history: the table, then conditions as column, operator and value")
    parser.add_argument("--client", action="store_true", help="print the current client's id")
    parser.add_argument("--json", action="store_true", help="entries as JSON lines")
    parser.add_argument("--interval", type=float, default=0.2, help="seconds between polls")
    options = parser.parse_args()

    service, ttypes = load_service()
    if options.port:
        client, transport = connect(service, options.port)
        port = options.port
    else:
        first, last = (int(p) for p in options.ports.split("-"))
        client, transport, port = find_service(service, list(range(first, last + 1)))
    print("watch.py: connected to 127.0.0.1:%d" % port, file=sys.stderr, flush=True)

    if options.client:
        print("client %d" % client.GetCurrentClient(), flush=True)
    if options.insert:
        update = ttypes.TableUpdate(tableName=options.insert[0], fields=options.insert[1:])
        client.Insert(update)
    if options.delete:
        client.Delete(options.delete[0], int(options.delete[1]))
    history = None
    if options.history:
        table, conditions = options.history[0], options.history[1:]
        if len(conditions) % 3:
            sys.exit("watch.py: a condition is a column, an operator and a value")
        filters = [ttypes.Filter(field=int(conditions[i]), condition=conditions[i + 1], value=conditions[i + 2])
                   for i in range(0, len(conditions), 3)]
        history = client.RequestHistory(table, ttypes.Filters(filters=filters))
    for table in options.tables:
        client.Subscribe(table)

    if not options.tables and history is None:
        transport.close()
        return
    shown = 0
    end = time.monotonic() + options.seconds if options.seconds else None
    while end is None or time.monotonic() < end:
        updates = client.GetUpdates().updates if options.tables else []
        answers = client.GetHistory().updates if history is not None else []
        for update in updates + answers:
            show(update, options.json)
            shown += 1
            if options.count and shown >= options.count:
                transport.close()
                return
        # A history request alone ends with its end entry.
        if history is not None and not options.tables and any(
                a.deleted_id == history and not a.fields and a.tableName != LOSS_MARKER for a in answers):
            break
        time.sleep(options.interval)
    transport.close()


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        pass
