#!/usr/bin/python3
# The reference candles and volumes for the calculator tests: pandas' resample of the same ticks.
# Usage: resample.py TICKS.csv OUT.csv ZONE RULE. TICKS holds "time,price,volume" rows (UTC seconds);
# OUT gets "start,open,high,low,close,volume" per non-empty bar, the start in UTC seconds. RULE is a
# bar length in seconds, or D (local calendar days), W (weeks from Monday) or M (calendar months).
import sys

import pandas as pd

ticks, out, zone, rule = sys.argv[1:5]
frame = pd.read_csv(ticks, names=["time", "price", "volume"])
frame.index = pd.to_datetime(frame["time"], unit="s", utc=True).dt.tz_convert(zone)
if rule == "W":
    resampler = frame.resample("W-MON", label="left", closed="left")
elif rule == "D":
    resampler = frame.resample("D")
elif rule == "M":
    resampler = frame.resample("MS")
else:
    # Bars are cut from the first day's local midnight.
    resampler = frame.resample(f"{int(rule)}s", origin="start_day")
bars = resampler["price"].ohlc()
bars["volume"] = resampler["volume"].sum()
bars = bars.dropna()
with open(out, "w") as f:
    for start, row in bars.iterrows():
        f.write("%d,%.6f,%.6f,%.6f,%.6f,%d\n" % (start.value // 10**9, row["open"], row["high"], row["low"],
                                                 row["close"], row["volume"]))
