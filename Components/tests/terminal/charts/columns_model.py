#!/usr/bin/python3
# A second, independent model of the point-and-figure columns and the market profiles, for the
# calculator tests. Times are UTC (the tests run in UTC), so a local day starts at a multiple of 86400.
#
#   columns_model.py xo CANDLES OUT BOX REVERSAL PRICETYPE [TRADES]
#     CANDLES: "time,open,high,low,close" rows; TRADES: "time,quantity,buy" rows.
#     OUT: "time,start,end,dayprice,newday,buy,sell" per column.
#   columns_model.py profile CANDLES OUT INTERVAL GROUP STEP
#     OUT: one line per profile: "time,base,rows,width,open,close,valow,vahigh,last" then
#     "counts..." then the letters row by row, -1 for an empty cell.
import math
import sys

import pandas as pd


def day_start(t):
    return t - t % 86400


def box(price, size):
    return math.trunc((price + size / 2) / size)


def xo(candles, size, reversal, price_type, trades):
    hilo = price_type == 3
    closes, highs, lows, times = (list(candles[c]) for c in ("close", "high", "low", "time"))
    n = len(times)
    if n == 0:
        return []

    def value(i, direction):
        if not hilo:
            return box(closes[i], size)
        return box(lows[i] if direction == "down" else highs[i], size)

    def reverses(i, direction, col):
        last = box(col["end"], size)
        if not hilo:
            price = closes[i]
        else:
            price = lows[i] if direction == "up" else highs[i]
        return abs(last - box(price, size)) >= reversal

    first = value(0, "up")
    cols = [dict(time=times[0], start=first * size, end=first * size, day=0.0, newday=0, buy=0, sell=0)]
    current = extreme = first
    direction = None
    day = times[0]
    for i in range(1, n - 1):
        if i < n - 2 and times[i + 1] == times[i]:
            continue
        col = cols[-1]
        if day_start(times[i]) != day_start(day):
            col["newday"], col["day"] = 1, col["end"]
            day = times[i]
        v = value(i, direction)
        if v == current:
            continue
        if direction is None:
            direction = "down" if v <= extreme else "up"
            col["end"] = v * size
            current = extreme = v
        elif direction == "up":
            if v > extreme:
                col["end"] = v * size
                current = extreme = v
            elif reverses(i, "up", col):
                end = box(lows[i] if hilo else closes[i], size) * size
                cols.append(dict(time=times[i], start=(box(col["end"], size) - 1) * size, end=end, day=0.0,
                                 newday=0, buy=0, sell=0))
                direction = "down"
                current = extreme = value(i, "down")
            else:
                current = v
        else:
            if v < extreme:
                col["end"] = v * size
                current = extreme = v
            elif reverses(i, "down", col):
                end = box(highs[i] if hilo else closes[i], size) * size
                cols.append(dict(time=times[i], start=(box(col["end"], size) + 1) * size, end=end, day=0.0,
                                 newday=0, buy=0, sell=0))
                direction = "up"
                current = extreme = value(i, "up")
            else:
                current = v
    if len(cols) >= 2 and abs(box(cols[0]["start"], size) - box(cols[0]["end"], size)) < reversal:
        cols[1]["start"] = cols[0]["start"]
        cols.pop(0)
    for t, quantity, buy in trades:
        if t < times[0]:
            continue
        earlier = [c for c in cols if c["time"] < t]
        target = earlier[-1] if earlier else cols[0]
        target["buy" if buy else "sell"] += quantity
    return cols


def tolerant_floor(x):
    up = math.ceil(x)
    return int(up) if up - x < 0.001 else int(math.floor(x))


def point_of_control(counts):
    rows = len(counts)
    m = max(counts)
    tops = [r for r in range(rows) if counts[r] == m]
    if len(tops) == 1:
        return tops[0]
    h = rows // 2
    distance = [rows] * rows
    for i in range(h + 1):
        if i >= rows:
            break
        if counts[i] == m:
            distance[i] = h - i
        elif counts[rows - 1 - i] == m:
            distance[rows - 1 - i] = h - i
    nearest = min(distance)
    if distance.count(nearest) == 1:
        return distance.index(nearest)
    lower, upper = sum(counts[:h]), sum(counts[h:])
    span = range(h, rows) if lower < upper else range(0, h) if lower > upper else range(rows)
    for r in span:
        if counts[r] == m:
            return r
    return 0


def value_area(counts, poc):
    low = high = poc
    acc, total = counts[poc], sum(counts)
    while acc / total < 0.7:
        above = counts[high + 1:high + 3]
        below = counts[max(low - 2, 0):low][::-1]
        up, down = sum(above), sum(below)
        if up == down:
            high, low, acc = high + len(above), low - len(below), acc + up + down
        elif up < down:
            low, acc = low - len(below), acc + down
        else:
            high, acc = high + len(above), acc + up
    return low, high


def profiles(candles, interval, group, step):
    length = interval * group
    rnd = lambda t: t - (t - day_start(t)) % length
    base = tolerant_floor(candles["low"].min() / step) * step
    rows = tolerant_floor((candles["high"].max() - base) / step) + 1
    row = lambda p: tolerant_floor((p - base) / step)
    out = []
    grid = None
    for k, c in candles.iterrows():
        t = int(c["time"])
        if grid is None or t - grid["start"] >= length:
            if grid is not None:
                out.append(finish(grid, step, interval))
            grid = dict(start=rnd(t), cells=[[] for _ in range(rows)], open=row(c["open"]), close=0, base=base)
        letter = (t - grid["start"]) // interval
        for r in range(max(row(c["low"]), 0), min(row(c["high"]), rows - 1) + 1):
            if len(grid["cells"][r]) < group:
                grid["cells"][r].append(letter)
        grid["close"] = row(c["close"])
    out.append(finish(grid, step, interval))
    return out


def finish(grid, step, interval):
    cells = grid["cells"]
    filled = [r for r in range(len(cells)) if cells[r]]
    b, top = filled[0], filled[-1]
    kept = cells[b:top + 1]
    width = max(len(r) for r in kept)
    lowest = min(l for r in kept for l in r)
    letters = [[l - lowest for l in r] + [-1] * (width - len(r)) for r in kept]
    counts = [len(r) for r in kept]
    poc = point_of_control(counts)
    low, high = value_area(counts, poc)
    return dict(time=grid["start"] + lowest * interval, base=grid["base"] + b * step, rows=len(kept), width=width,
                open=grid["open"] - b, close=grid["close"] - b, valow=low, vahigh=high,
                last=max(l for r in letters for l in r), counts=counts, letters=letters)


def main():
    mode, source, target = sys.argv[1:4]
    candles = pd.read_csv(source, names=["time", "open", "high", "low", "close"])
    with open(target, "w") as f:
        if mode == "xo":
            size, reversal, price_type = float(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
            trades = []
            if len(sys.argv) > 7:
                trades = [(int(t), int(q), int(b)) for t, q, b in pd.read_csv(sys.argv[7], names=["t", "q", "b"]).values]
            for c in xo(candles, size, reversal, price_type, trades):
                f.write("%d,%.6f,%.6f,%.6f,%d,%d,%d\n" % (c["time"], c["start"], c["end"], c["day"], c["newday"],
                                                        c["buy"], c["sell"]))
        else:
            interval, group, step = int(sys.argv[4]), int(sys.argv[5]), float(sys.argv[6])
            for p in profiles(candles, interval, group, step):
                f.write("%d,%.6f,%d,%d,%d,%d,%d,%d,%d\n" % (p["time"], p["base"], p["rows"], p["width"], p["open"],
                                                          p["close"], p["valow"], p["vahigh"], p["last"]))
                f.write(" ".join(map(str, p["counts"])) + "\n")
                f.write(" ".join(str(l) for r in p["letters"] for l in r) + "\n")


main()
