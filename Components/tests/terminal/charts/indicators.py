#!/usr/bin/python3
# Reference values for the indicator tests: numpy's moving average and pandas' exponential one.
# Usage: indicators.py CLOSES.csv OUT.csv PERIOD. OUT gets one "sma,ema" row per bar from bar PERIOD - 1
# on. The exponential average starts at the plain average of the first PERIOD closes, then follows
# pandas' ewm(adjust=False) with alpha 2 / (PERIOD + 1).
import sys

import numpy as np
import pandas as pd

closes_file, out, period = sys.argv[1], sys.argv[2], int(sys.argv[3])
closes = np.loadtxt(closes_file, delimiter=",", ndmin=1)
sma = np.convolve(closes, np.ones(period) / period, mode="valid")
seeded = np.concatenate(([closes[:period].mean()], closes[period:]))
ema = pd.Series(seeded).ewm(alpha=2.0 / (period + 1), adjust=False).mean().to_numpy()
with open(out, "w") as f:
    for a, b in zip(sma, ema):
        f.write("%.12f,%.12f\n" % (a, b))
