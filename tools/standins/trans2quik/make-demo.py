#!/usr/bin/env python3
"""Writes the script our QUIK stand-in plays at connecting to the demo terminal.

    make-demo.py demo.txt demo-market.txt trans2quik.txt

The script's own lines first, then the demo market's TQBR shares with their price steps, under the
board's class code and under the demo class the stock boards' orders take in the emulation mode: the
terminal refuses an order for a share it does not list, or at a price off its step.
"""

import sys


def main(script, market, out):
    with open(script, encoding="utf-8") as f:
        lines = [line.rstrip("\n") for line in f]
    lines.append("# The demo market's shares, made by make-demo.py.")
    with open(market, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) < 3 or parts[0] != "data" or parts[1] != "SECURITIES_TQBR":
                continue
            values = dict(part.partition("=")[::2] for part in parts[3:])
            for cls in ("TQBR", "QJSIM"):
                lines.append(f"security|{cls}|{values['1']}|{values.get('4', '1')}")
    # The stand-in is built with the program's CP1251 texts; the script is read as bytes.
    with open(out, "w", encoding="cp1251") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(*sys.argv[1:4])
