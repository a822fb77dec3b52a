#!/usr/bin/python3
# Prices for the option graph tests from QuantLib's BlackCalculator, which shares no code with ours.
# Reads "kind days strike spot rate vol" lines (rate and vol in percent, days as the desk counts them)
# and prints one price a line; "iv kind days strike spot rate price" lines print QuantLib's implied
# volatility in percent instead.
import math
import sys

import QuantLib as ql

YEARS_PER_DAY = 0.002739


def payoff(kind, strike):
    return ql.PlainVanillaPayoff(ql.Option.Call if kind == "y" else ql.Option.Put, strike)


def price(kind, days, strike, spot, rate, vol):
    years = days * YEARS_PER_DAY
    discount = math.exp(-rate / 100 * years)
    calc = ql.BlackCalculator(payoff(kind, strike), spot / discount, vol / 100 * math.sqrt(years), discount)
    return calc.value()


def implied(kind, days, strike, spot, rate, target):
    years = days * YEARS_PER_DAY
    discount = math.exp(-rate / 100 * years)
    kind = ql.Option.Call if kind == "y" else ql.Option.Put
    std_dev = ql.blackFormulaImpliedStdDev(kind, strike, spot / discount, target, discount, 0.0, 0.3, 1e-10)
    return std_dev / math.sqrt(years) * 100


for line in sys.stdin:
    f = line.split()
    if not f:
        continue
    if f[0] == "iv":
        print(repr(implied(f[1], *map(float, f[2:]))))
    else:
        print(repr(price(f[0], *map(float, f[1:]))))
