#!/usr/bin/env python3
"""Writes the demo script of our Transaq XML connector stand-in from the demo market's scenario files.

    make-demo.py demo-market.txt bex-market.txt txmlconnector.txt

The connector then lists the market's TQBR shares, PSFU futures and BEX instruments under the short
names the terminal's quote tables give them, with their lots and price steps, three client accounts
(one a market) and a position on each of the first two; its order reports price an order at the market
at the instrument's last (or settlement) price.
"""

import sys
from xml.sax.saxutils import escape

# The board's security table and quote table, the connector's market and its security type.
BOARDS = [
    ("TQBR", "SECURITIES_TQBR", "QUOTES_TQ", "1", "SHARE"),
    ("PSFU", "SECURITIES_PSFU", "QUOTES_PSFU", "4", "FUT"),
    ("BEX", "SECURITIES_BEX", "QUOTES_BEX", "7", "BOND"),
]
MARKETS = [("1", "ММВБ"), ("4", "FORTS"), ("7", "SPBEX")]
CLIENTS = [("TXML-TQ-01", "1"), ("TXML-FO-01", "4"), ("TXML-SPB-01", "7")]


def fields(line):
    """The numbered fields of one "data TABLE KEY n=value ..." line, in the frame notation."""
    parts = line.split()
    values = {}
    for part in parts[3:]:
        number, _, value = part.partition("=")
        values[number] = value.replace("\\x20", " ")
    return parts[1], values


def decimals(step):
    return len(step.split(".")[1].rstrip("0")) if "." in step else 0


def main(demo, bex, out):
    securities = {table: [] for _, table, _, _, _ in BOARDS}
    prices = {}
    for path in (demo, bex):
        with open(path, encoding="utf-8") as f:
            for line in f:
                if not line.startswith("data "):
                    continue
                table, values = fields(line)
                if table in securities:
                    securities[table].append(values)
                for board, _, quotes, _, _ in BOARDS:
                    if table == quotes and values.get("2") == board:
                        # The last price; the BEX board quotes a settlement price instead.
                        price = values.get("13") if board == "BEX" else values.get("3")
                        if price:
                            prices[(board, values["1"])] = price

    lines = ["# Made by make-demo.py from the demo market's scenario files."]
    lines.append("connect|<markets>" + "".join(
        f'<market id="{i}">{escape(name)}</market>' for i, name in MARKETS) + "</markets>")
    lines.append("connect|<boards>" + "".join(
        f'<board id="{board}"><name>{board}</name><market>{market}</market></board>'
        for board, _, _, market, _ in BOARDS) + "</boards>")
    for client, market in CLIENTS:
        lines.append(f'connect|<client id="{client}" remove="false"><type>spot</type>'
                     f'<currency>RUB</currency><market>{market}</market></client>')
    rows, secid, first = [], 0, {}
    for board, table, _, market, kind in BOARDS:
        for values in securities[table]:
            secid += 1
            code, name, lot, step = values["1"], values["2"], values.get("3", "1"), values.get("4", "1")
            first.setdefault(board, (code, name))
            rows.append(
                f'<security secid="{secid}" active="true"><seccode>{escape(code)}</seccode>'
                f"<board>{board}</board><market>{market}</market><shortname>{escape(name)}</shortname>"
                f"<decimals>{decimals(step)}</decimals><minstep>{step}</minstep><lotsize>{lot}</lotsize>"
                f"<sectype>{kind}</sectype></security>")
            lines.append(f"security|{secid}|{board}|{prices.get((board, code), '0')}|{step}")
    lines.append("connect|<securities>" + "".join(rows) + "</securities>")
    positions = []
    if "TQBR" in first:
        positions.append(f"<sec_position><client>{CLIENTS[0][0]}</client>"
                         f"<shortname>{escape(first['TQBR'][1])}</shortname><saldo>10</saldo></sec_position>")
    if "PSFU" in first:
        positions.append(f"<forts_position><client>{CLIENTS[1][0]}</client>"
                         f"<seccode>{escape(first['PSFU'][0])}</seccode><totalnet>2</totalnet></forts_position>")
    lines.append("connect|<positions>" + "".join(positions) + "</positions>")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(*sys.argv[1:4])
