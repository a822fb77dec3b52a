#!/usr/bin/python3
# Reference values for the pricing tests, from libraries that share no code with ours: QuantLib's
# BlackCalculator for prices and analytic Greeks, scipy for the normal distribution, decimal for the
# rounding and datetime for the day count. Prints one case a line, "kind,inputs...,expected...".
# The Greeks are taken at the middle of each finite difference (delta at S + h/2, gamma at S + h,
# vega at v + h/2, theta at days - th/2), where a one-sided difference is second-order accurate.
import datetime
import math
import random
from decimal import ROUND_HALF_UP, Decimal

import QuantLib as ql
from scipy.stats import norm

YEARS_PER_DAY = 0.002739
rng = random.Random(7)


def calculator(kind, days, strike, spot, rate, vol):
    years = days * YEARS_PER_DAY
    discount = math.exp(-rate / 100 * years)
    payoff = ql.PlainVanillaPayoff(ql.Option.Call if kind == "y" else ql.Option.Put, strike)
    return ql.BlackCalculator(payoff, spot / discount, vol / 100 * math.sqrt(years), discount), years


def random_case():
    spot = round(rng.uniform(10, 200000), 2)
    return (rng.choice("yz"), rng.randint(2, 365), round(spot / rng.uniform(0.5, 2.0), 2), spot,
            round(rng.uniform(0, 20), 2), round(rng.uniform(5, 150), 2))


# A zero rate, the shortest times and the ends of the moneyness range, then random ones.
fixed = [(k, d, 100.0, s, r, 25.0) for k in "yz" for d in (2, 30) for s in (50.0, 100.0, 200.0) for r in (0.0, 10.0)]
for kind, days, strike, spot, rate, vol in fixed + [random_case() for _ in range(300)]:
    value = calculator(kind, days, strike, spot, rate, vol)[0].value()
    # Steps small beside the option's own scales: the spread of the underlying, the time left.
    h = spot * vol / 100 * math.sqrt(days * YEARS_PER_DAY) * 0.02
    th = days * 0.02
    mid_spot = calculator(kind, days, strike, spot + h / 2, rate, vol)[0]
    delta = mid_spot.delta(spot + h / 2)
    gamma = calculator(kind, days, strike, spot + h, rate, vol)[0].gamma(spot + h)
    c, years = calculator(kind, days, strike, spot, rate, vol + 0.25)
    vega = c.vega(years) / 100
    c, years = calculator(kind, days - th / 2, strike, spot, rate, vol)
    theta = -c.theta(spot, years) * YEARS_PER_DAY
    print(f"price,{kind},{days},{strike!r},{spot!r},{rate!r},{vol!r},{value!r},{h!r},{delta!r},{gamma!r},"
          f"{vega!r},{th!r},{theta!r}")

for _ in range(400):
    x = round(rng.uniform(-9, 9), 6)
    print(f"cdf,{x!r},{norm.cdf(x)!r}")

for _ in range(500):
    digits = rng.randint(0, 6)
    decimals = rng.randint(0, 8)
    x = round(rng.uniform(-1e5, 1e5) / 10 ** rng.randint(0, 5), decimals)
    expected = Decimal(repr(x)).quantize(Decimal(1).scaleb(-digits), rounding=ROUND_HALF_UP)
    print(f"round,{x!r},{digits},{float(expected)!r}")
# Halves, which a truncating rounding gets wrong on one side of zero.
for text in ("2.345", "-2.345", "-2.346", "0.125", "-0.125", "1.005", "-1.005", "1234567.5", "-0.5"):
    for digits in (0, 2):
        expected = Decimal(text).quantize(Decimal(1).scaleb(-digits), rounding=ROUND_HALF_UP)
        print(f"round,{text},{digits},{float(expected)!r}")

start = datetime.date(1999, 1, 1)
for _ in range(300):
    a = start + datetime.timedelta(days=rng.randint(0, 12000))
    b = a + datetime.timedelta(days=rng.randint(-800, 800))
    print(f"days,{a.day}.{a.month}.{a.year},{b.day}.{b.month}.{b.year},{(a - b).days}")
