#!/usr/bin/env python3
"""Writes a stand-in's demo script: its own lines, then a line for each security of the demo market's
boards named, made from a template with the security's code and price step.

    add-securities.py SCRIPT MARKET OUT BOARD=TEMPLATE...

for example TQBR=security|TQBR|{code}|{step}. The stand-ins read their scripts as bytes in the
program's CP1251.
"""

import sys


def main(script, market, out, *templates):
    wanted = [template.partition("=")[::2] for template in templates]
    with open(script, encoding="utf-8") as f:
        lines = [line.rstrip("\n") for line in f]
    lines.append("# The demo market's securities and their price steps, made by add-securities.py.")
    with open(market, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) < 3 or parts[0] != "data" or not parts[1].startswith("SECURITIES_"):
                continue
            values = dict(part.partition("=")[::2] for part in parts[3:])
            for board, template in wanted:
                if parts[1] == "SECURITIES_" + board:
                    lines.append(template.format(code=values["1"], step=values.get("4", "1")))
    with open(out, "w", encoding="cp1251") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(*sys.argv[1:])
