#!/usr/bin/python3
"""Reference values for the technical-analysis library's tests, from the published formulas.

Writes Fixtures.inc beside this script: a fixed price history and, for each case, the function, its
optional inputs, the settings, the requested range and the expected first bar, count and outputs.
Run it again (numpy needed) after changing a case; the generated file is kept in the tree.
"""

import math
import os

import numpy as np

N = 120
rng = np.random.default_rng(20261215)
close = np.round(100.0 + np.cumsum(rng.normal(0.0, 1.0, N)), 2)
open_ = np.round(np.concatenate(([close[0] - 0.3], close[:-1])) + rng.normal(0.0, 0.3, N), 2)
high = np.round(np.maximum(open_, close) + np.abs(rng.normal(0.0, 0.6, N)), 2)
low = np.round(np.minimum(open_, close) - np.abs(rng.normal(0.0, 0.6, N)), 2)
volume = rng.integers(1000, 5000, N).astype(float)
unit = np.round(0.95 * np.sin(np.arange(N) * 0.37), 4)
periods = rng.integers(0, 45, N).astype(float) + 0.5
SERIES = {"open": open_, "high": high, "low": low, "close": close, "volume": volume, "unit": unit,
          "periods": periods}

DEFAULT, METASTOCK = 0, 1


def is_zero(v):
    return -1e-8 < v < 1e-8


class Ctx:
    def __init__(self, compat=DEFAULT, unstable=0):
        self.compat = compat
        self.unstable = unstable  # for the function under test only


# Each reference takes the range [start, end] and answers (first bar, list of output lists).

def clip(start, lookback):
    return max(start, lookback)


def windows(x, start, end, p):
    return [x[t - p + 1:t + 1] for t in range(start, end + 1)]


def sma(x, start, end, p):
    start = clip(start, p - 1)
    return start, [[float(np.mean(w)) for w in windows(x, start, end, p)]]


def ema_lookback(ctx, p, unst=True):
    return p - 1 + (ctx.unstable if unst else 0)


def ema(ctx, x, start, end, p, unst=True, k=None):
    """Seeded by the simple average of the first period of the window (classic) or by the first value
    of the whole array (Metastock), then carried to the first bar asked for."""
    lb = ema_lookback(ctx, p, unst)
    start = clip(start, lb)
    if start > end:
        return start, [[]]
    k = 2.0 / (p + 1) if k is None else k
    if ctx.compat == DEFAULT:
        first = start - lb
        value = float(np.mean(x[first:first + p]))
        t = first + p
    else:
        value = float(x[0])
        t = 1
    while t <= start:
        value += (x[t] - value) * k
        t += 1
    out = [value]
    while t <= end:
        value += (x[t] - value) * k
        out.append(value)
        t += 1
    return start, [out]


def wma(x, start, end, p):
    start = clip(start, p - 1)
    w = np.arange(1, p + 1, dtype=float)
    return start, [[float(np.dot(win, w) / w.sum()) for win in windows(x, start, end, p)]]


def trima(x, start, end, p):
    start = clip(start, p - 1)
    if p % 2:
        m = (p + 1) // 2
        w = np.array(list(range(1, m + 1)) + list(range(m - 1, 0, -1)), dtype=float)
    else:
        m = p // 2
        w = np.array(list(range(1, m + 1)) + list(range(m, 0, -1)), dtype=float)
    return start, [[float(np.dot(win, w) / w.sum()) for win in windows(x, start, end, p)]]


def dema(ctx, x, start, end, p):
    lb = ema_lookback(ctx, p)
    start = clip(start, 2 * lb)
    b1, (e1,) = ema(ctx, x, start - lb, end, p)
    e1 = np.array(e1)
    b2, (e2,) = ema(ctx, e1, 0, len(e1) - 1, p)
    return b1 + b2, [[2 * e1[b2 + i] - v for i, v in enumerate(e2)]]


def tema(ctx, x, start, end, p):
    lb = ema_lookback(ctx, p)
    start = clip(start, 3 * lb)
    b1, (e1,) = ema(ctx, x, start - 2 * lb, end, p)
    e1 = np.array(e1)
    b2, (e2,) = ema(ctx, e1, 0, len(e1) - 1, p)
    e2 = np.array(e2)
    b3, (e3,) = ema(ctx, e2, 0, len(e2) - 1, p)
    return b1 + b2 + b3, [[3 * e1[b2 + b3 + i] - 3 * e2[b3 + i] + v for i, v in enumerate(e3)]]


def kama(ctx, x, start, end, p):
    """Kaufman: efficiency ratio |x[t] - x[t-p]| over the sum of |x[j] - x[j-1]| for the p bars up to t,
    smoothing (ER * (2/3 - 2/31) + 2/31)^2, starting from the bar before the first computed."""
    lb = p + ctx.unstable
    start = clip(start, lb)
    fast, slow = 2.0 / 3.0, 2.0 / 31.0
    t0 = start - lb + p
    value = float(x[t0 - 1])
    out = []
    for t in range(t0, end + 1):
        vol = float(np.sum(np.abs(np.diff(x[t - p:t + 1]))))
        change = float(x[t] - x[t - p])
        er = 1.0 if (vol <= change or is_zero(vol)) else abs(change / vol)
        sc = (er * (fast - slow) + slow) ** 2
        value += (x[t] - value) * sc
        if t >= start:
            out.append(value)
    return start, [out]


def t3(ctx, x, start, end, p, a):
    """Tillson: six EMAs in a chain, each seeded with the simple average of its first p inputs."""
    lb = 6 * (p - 1) + ctx.unstable
    start = clip(start, lb)
    k = 2.0 / (p + 1)
    series = np.array(x[start - lb:end + 1], dtype=float)
    stages = []
    offset = 0
    for _ in range(6):
        e = np.full(len(series), np.nan)
        e[offset + p - 1] = np.mean(series[offset:offset + p])
        for t in range(offset + p, len(series)):
            e[t] = k * series[t] + (1 - k) * e[t - 1]
        stages.append(e)
        series = e
        offset += p - 1
    c1 = -a ** 3
    c2 = 3 * a * a + 3 * a ** 3
    c3 = -6 * a * a - 3 * a - 3 * a ** 3
    c4 = 1 + 3 * a + a ** 3 + 3 * a * a
    out = []
    for t in range(lb, lb + end - start + 1):
        out.append(c1 * stages[5][t] + c2 * stages[4][t] + c3 * stages[3][t] + c4 * stages[2][t])
    return start, [out]


class Hilbert:
    """Ehlers' homodyne discriminator, all history zero before the first step."""
    A, B = 0.0962, 0.5769

    def __init__(self):
        self.smooth, self.det, self.i1s, self.q1s = [], [], [], []
        self.i2 = self.q2 = self.re = self.im = 0.0
        self.period = self.smooth_period = 0.0

    def taps(self, hist):
        h = (hist[::-1] + [0.0] * 7)[:7]
        return self.A * h[0] + self.B * h[2] - self.B * h[4] - self.A * h[6]

    def step(self, smoothed):
        adj = 0.075 * self.period + 0.54
        self.smooth.append(smoothed)
        det = self.taps(self.smooth) * adj
        self.det.append(det)
        q1 = self.taps(self.det) * adj
        i1 = self.det[-4] if len(self.det) >= 4 else 0.0
        self.i1s.append(i1)
        self.q1s.append(q1)
        ji = self.taps(self.i1s) * adj
        jq = self.taps(self.q1s) * adj
        q2 = 0.2 * (q1 + ji) + 0.8 * self.q2
        i2 = 0.2 * (i1 - jq) + 0.8 * self.i2
        self.re = 0.2 * (i2 * self.i2 + q2 * self.q2) + 0.8 * self.re
        self.im = 0.2 * (i2 * self.q2 - q2 * self.i2) + 0.8 * self.im
        self.i2, self.q2 = i2, q2
        prev = self.period
        if self.im != 0.0 and self.re != 0.0:
            self.period = 360.0 / math.degrees(math.atan(self.im / self.re))
        self.period = min(self.period, 1.5 * prev)
        self.period = max(self.period, 0.67 * prev)
        self.period = min(max(self.period, 6.0), 50.0)
        self.period = 0.2 * self.period + 0.8 * prev
        self.smooth_period = 0.33 * self.period + 0.67 * self.smooth_period
        self.i1, self.q1 = i1, q1


def smoothed_price(x, t):
    return 0.1 * (4 * x[t] + 3 * x[t - 1] + 2 * x[t - 2] + x[t - 3])


def mama(ctx, x, start, end, fast, slow):
    lb = 32 + ctx.unstable
    start = clip(start, lb)
    ht = Hilbert()
    m = f = prev_phase = 0.0
    outm, outf = [], []
    for t in range(start - lb + 12, end + 1):
        ht.step(smoothed_price(x, t))
        phase = math.degrees(math.atan(ht.q1 / ht.i1)) if ht.i1 != 0.0 else 0.0
        delta = max(prev_phase - phase, 1.0)
        prev_phase = phase
        alpha = max(fast / delta, slow) if delta > 1.0 else fast
        m = alpha * x[t] + (1 - alpha) * m
        f = 0.5 * alpha * m + (1 - 0.5 * alpha) * f
        if t >= start:
            outm.append(m)
            outf.append(f)
    return start, [outm, outf]


def ht_trendline(ctx, x, start, end):
    lb = 63 + ctx.unstable
    start = clip(start, lb)
    first = start - lb
    ht = Hilbert()
    trends = [0.0, 0.0, 0.0]
    out = []
    for t in range(first + 37, end + 1):
        ht.step(smoothed_price(x, t))
        cycle = min(int(ht.smooth_period + 0.5), t - first + 1)
        trend = float(np.mean(x[t - cycle + 1:t + 1])) if cycle > 0 else 0.0
        line = 0.1 * (4 * trend + 3 * trends[0] + 2 * trends[1] + trends[2])
        trends = [trend] + trends[:2]
        if t >= start:
            out.append(line)
    return start, [out]


def ma_lookback(ctx, p, kind):
    if p == 1:
        return 0
    return {0: p - 1, 1: ema_lookback(ctx, p), 2: p - 1, 3: 2 * ema_lookback(ctx, p),
            4: 3 * ema_lookback(ctx, p), 5: p - 1, 6: p + ctx.unstable, 7: 32 + ctx.unstable,
            8: 6 * (p - 1) + ctx.unstable}[kind]


def ma(ctx, x, start, end, p, kind):
    if p == 1:
        return start, [list(x[start:end + 1])]
    if kind == 0:
        return sma(x, start, end, p)
    if kind == 1:
        return ema(ctx, x, start, end, p)
    if kind == 2:
        return wma(x, start, end, p)
    if kind == 3:
        return dema(ctx, x, start, end, p)
    if kind == 4:
        return tema(ctx, x, start, end, p)
    if kind == 5:
        return trima(x, start, end, p)
    if kind == 6:
        return kama(ctx, x, start, end, p)
    if kind == 7:
        b, outs = mama(ctx, x, start, end, 0.5, 0.05)
        return b, [outs[0]]
    return t3(ctx, x, start, end, p, 0.7)


def stddev_of(win):
    var = float(np.var(win))
    return 0.0 if var < 1e-8 else math.sqrt(var)


def bbands(ctx, x, start, end, p, up, dn, kind):
    start = clip(start, max(ma_lookback(ctx, p, kind), p - 1))
    b, (mid,) = ma(ctx, x, start, end, p, kind)
    sd = [stddev_of(w) for w in windows(x, b, end, p)]
    return b, [[m + up * s for m, s in zip(mid, sd)], mid, [m - dn * s for m, s in zip(mid, sd)]]


def mavp(ctx, x, per, start, end, pmin, pmax, kind):
    start = clip(start, ma_lookback(ctx, pmax, kind))
    out = []
    for t in range(start, end + 1):
        v = per[t]
        p = pmax if v >= pmax else (int(v) if v >= pmin else pmin)
        b, (vals,) = ma(ctx, x, start, end, p, kind)
        out.append(vals[t - b])
    return start, [out]


def extreme_index(win, offset, highest):
    # The latest of equal extremes.
    best = 0
    for i, v in enumerate(win):
        if (v >= win[best]) if highest else (v <= win[best]):
            best = i
    return offset + best


def window_extremes(x, start, end, p, highest):
    start = clip(start, p - 1)
    idx = [extreme_index(list(x[t - p + 1:t + 1]), t - p + 1, highest) for t in range(start, end + 1)]
    return start, idx


def midprice(h, l, start, end, p):
    start = clip(start, p - 1)
    return start, [[(float(np.max(a)) + float(np.min(b))) / 2
                    for a, b in zip(windows(h, start, end, p), windows(l, start, end, p))]]


def sar(h, l, start, end, start_value, offset, init_l, step_l, max_l, init_s, step_s, max_s, signed):
    """Wilder's parabolic stop and reverse. Direction at the first bar from its minus directional
    movement (or from the sign of the start value); the first bar is its own previous bar; a reversal
    puts the stop at the extreme point, no nearer than the two bars' extremes, moved by the offset."""
    start = clip(start, 1)
    init_l, step_l = min(init_l, max_l), min(step_l, max_l)
    init_s, step_s = min(init_s, max_s), min(step_s, max_s)
    t = start
    if start_value == 0:
        down = l[t - 1] - l[t]
        up = h[t] - h[t - 1]
        is_long = not (down > 0 and up < down)
    else:
        is_long = start_value > 0
    if is_long:
        ep, stop = h[t], (l[t - 1] if start_value == 0 else start_value)
    else:
        ep, stop = l[t], (h[t - 1] if start_value == 0 else abs(start_value))
    af_l, af_s = init_l, init_s
    new_low, new_high = l[t], h[t]
    sign = -1.0 if signed else 1.0
    out = []
    while t <= end:
        prev_low, prev_high = new_low, new_high
        new_low, new_high = l[t], h[t]
        t += 1
        if is_long:
            if new_low <= stop:
                is_long = False
                stop = max(ep, prev_high, new_high)
                if offset != 0:
                    stop += stop * offset
                out.append(sign * stop)
                af_s = init_s
                ep = new_low
                stop = max(stop + af_s * (ep - stop), prev_high, new_high)
            else:
                out.append(stop)
                if new_high > ep:
                    ep = new_high
                    af_l = min(af_l + step_l, max_l)
                stop = min(stop + af_l * (ep - stop), prev_low, new_low)
        else:
            if new_high >= stop:
                is_long = True
                stop = min(ep, prev_low, new_low)
                if offset != 0:
                    stop -= stop * offset
                out.append(stop)
                af_l = init_l
                ep = new_high
                stop = min(stop + af_l * (ep - stop), prev_low, new_low)
            else:
                out.append(sign * stop)
                if new_low < ep:
                    ep = new_low
                    af_s = min(af_s + step_s, max_s)
                stop = max(stop + af_s * (ep - stop), prev_high, new_high)
    return start, [out]


def regression(x, start, end, p, what):
    """Least squares against the bar number, 0 at the oldest bar of the window."""
    start = clip(start, p - 1)
    out = []
    xs = np.arange(p, dtype=float)
    for w in windows(x, start, end, p):
        m, b = np.polyfit(xs, w, 1)
        out.append({"value": b + m * (p - 1), "angle": math.degrees(math.atan(m)), "intercept": b, "slope": m,
                    "forecast": b + m * p}[what])
    return start, [out]


def returns(x):
    r = np.zeros(len(x))
    for i in range(1, len(x)):
        r[i] = 0.0 if is_zero(x[i - 1]) else (x[i] - x[i - 1]) / x[i - 1]
    return r


def beta(x, y, start, end, p):
    start = clip(start, p)
    rx, ry = returns(x), returns(y)
    out = []
    for t in range(start, end + 1):
        a, b = rx[t - p + 1:t + 1], ry[t - p + 1:t + 1]
        den = p * np.dot(a, a) - a.sum() ** 2
        out.append(0.0 if is_zero(den) else (p * np.dot(a, b) - a.sum() * b.sum()) / den)
    return start, [out]


def correl(x, y, start, end, p):
    start = clip(start, p - 1)
    return start, [[float(np.corrcoef(a, b)[0, 1]) for a, b in zip(windows(x, start, end, p),
                                                                  windows(y, start, end, p))]]


def per_bar(f, *ins):
    def run(start, end):
        return start, [[f(*(s[t] for s in ins)) for t in range(start, end + 1)]]
    return run


# The second half: momentum, volatility, volume and cycle indicators.

def true_range(t):
    return max(high[t] - low[t], abs(close[t - 1] - high[t]), abs(close[t - 1] - low[t]))


def moves(t):
    """Wilder's directional movement of bar t: the larger of the high's rise and the low's fall, when
    positive."""
    up, down = high[t] - high[t - 1], low[t - 1] - low[t]
    return (up if up > 0 and up > down else 0.0), (down if down > 0 and down > up else 0.0)


def smoothed_sums(first, end, p, series):
    """Wilder's running sums: the values of the p - 1 bars after `first` added up, then each later bar
    s = s - s / p + value. Answers {bar: sum} from first + p - 1."""
    total = sum(series(t) for t in range(first + 1, first + p))
    sums = {first + p - 1: total}
    for t in range(first + p, end + 1):
        total = total - total / p + series(t)
        sums[t] = total
    return sums


def directional(ctx, start, end, p, what):
    if what in ("PLUS_DM", "MINUS_DM"):
        lb = p - 1 + ctx.unstable if p > 1 else 1
    elif what == "ADX":
        lb = 2 * p - 1 + ctx.unstable
    else:
        lb = p + ctx.unstable if p > 1 else 1
    start = clip(start, lb)
    side = 0 if what.startswith("PLUS") else 1
    if p == 1:
        if what.endswith("DM"):
            return start, [[moves(t)[side] for t in range(start, end + 1)]]
        return start, [[0.0 if is_zero(true_range(t)) else 100.0 * moves(t)[side] / true_range(t)
                         for t in range(start, end + 1)]]
    first = start - lb
    plus = smoothed_sums(first, end, p, lambda t: moves(t)[0])
    minus = smoothed_sums(first, end, p, lambda t: moves(t)[1])
    if what.endswith("DM"):
        return start, [[(plus if side == 0 else minus)[t] for t in range(start, end + 1)]]
    tr = smoothed_sums(first, end, p, true_range)

    def dx(t):
        if is_zero(tr[t]):
            return None
        pdi, mdi = 100.0 * plus[t] / tr[t], 100.0 * minus[t] / tr[t]
        return None if is_zero(pdi + mdi) else 100.0 * abs(mdi - pdi) / (pdi + mdi)

    if what.endswith("DI"):
        dm = plus if side == 0 else minus
        return start, [[0.0 if is_zero(tr[t]) else 100.0 * dm[t] / tr[t] for t in range(start, end + 1)]]
    if what == "DX":
        out, last = [], 0.0
        for t in range(start, end + 1):
            v = dx(t)
            last = last if v is None else v
            out.append(last)
        return start, [out]
    # ADX: the mean of the first p indexes (an undefined one counts 0), then Wilder's average that an
    # undefined index leaves alone.
    value = sum((dx(t) or 0.0) for t in range(first + p, first + 2 * p)) / p
    out = []
    for t in range(first + 2 * p - 1, end + 1):
        if t > first + 2 * p - 1 and dx(t) is not None:
            value = (value * (p - 1) + dx(t)) / p
        if t >= start:
            out.append(value)
    return start, [out]


def adxr(ctx, start, end, p):
    lb = p - 1 + 2 * p - 1 + ctx.unstable
    start = clip(start, lb)
    b, (adx,) = directional(ctx, start - (p - 1), end, p, "ADX")
    return start, [[(adx[i] + adx[i + p - 1]) / 2 for i in range(end - start + 1)]]


def atr(ctx, start, end, p, normalized):
    lb = p + ctx.unstable
    start = clip(start, lb)
    if p == 1:
        values = {t: true_range(t) for t in range(start, end + 1)}
    else:
        first = start - lb
        value = float(np.mean([true_range(t) for t in range(first + 1, first + p + 1)]))
        values = {first + p: value}
        for t in range(first + p + 1, end + 1):
            value = (value * (p - 1) + true_range(t)) / p
            values[t] = value
    out = [values[t] for t in range(start, end + 1)]
    if normalized:
        out = [0.0 if is_zero(close[t]) else v / close[t] * 100.0 for v, t in zip(out, range(start, end + 1))]
    return start, [out]


def gain_loss(ctx, x, start, end, p, kind):
    """Wilder's averages of the gains and losses, seeded by their means over the first p changes.
    Metastock starts a bar earlier; its first value takes the first bar as its own previous one."""
    lb = p + ctx.unstable - (1 if ctx.compat == METASTOCK else 0)
    start = clip(start, lb)
    first = start - lb

    def value(g, l):
        if is_zero(g + l):
            return 0.0
        return 100.0 * (g / (g + l) if kind == "RSI" else (g - l) / (g + l))

    out = []
    if ctx.compat == METASTOCK and ctx.unstable == 0:
        ch = np.diff(x[first:first + p])
        out.append(value(ch[ch > 0].sum() / p, -ch[ch < 0].sum() / p))
    ch = np.diff(x[first:first + p + 1])
    g, l = ch[ch > 0].sum() / p, -ch[ch < 0].sum() / p
    t = first + p

    def step(t):
        d = x[t] - x[t - 1]
        return (g * (p - 1) + max(d, 0.0)) / p, (l * (p - 1) + max(-d, 0.0)) / p

    while t < start:
        t += 1
        g, l = step(t)
    if t <= end:
        out.append(value(g, l))
    while t < end:
        t += 1
        g, l = step(t)
        out.append(value(g, l))
    return start, [out]


def change(x, start, end, p, f):
    start = clip(start, p)
    return start, [[f(x[t], x[t - p]) for t in range(start, end + 1)]]


def macd(ctx, x, start, end, fast, slow, signal, kfast=None, kslow=None):
    """The fast and the slow EMA both start at the line's first bar, signal - 1 bars before the first
    output; the signal line is the EMA of the line."""
    if slow < fast:
        fast, slow = slow, fast
    lb_signal = ema_lookback(ctx, signal)
    start = clip(start, lb_signal + ema_lookback(ctx, slow))
    first = start - lb_signal
    _, (f,) = ema(ctx, x, first, end, fast, k=kfast)
    _, (sl,) = ema(ctx, x, first, end, slow, k=kslow)
    line = np.array(f) - np.array(sl)
    _, (sig,) = ema(ctx, line, 0, len(line) - 1, signal)
    out = list(line[lb_signal:])
    return start, [out, sig, [a - b for a, b in zip(out, sig)]]


def macdext(ctx, x, start, end, fast, ftype, slow, stype, signal, sigtype):
    if slow < fast:
        fast, slow, ftype, stype = slow, fast, stype, ftype
    lb_signal = ma_lookback(ctx, signal, sigtype)
    start = clip(start, lb_signal + max(ma_lookback(ctx, fast, ftype), ma_lookback(ctx, slow, stype)))
    first = start - lb_signal
    _, (f,) = ma(ctx, x, first, end, fast, ftype)
    _, (sl,) = ma(ctx, x, first, end, slow, stype)
    line = np.array(f) - np.array(sl)
    _, (sig,) = ma(ctx, line, 0, len(line) - 1, signal, sigtype)
    out = list(line[lb_signal:])
    return start, [out, sig, [a - b for a, b in zip(out, sig)]]


def price_oscillator(ctx, x, start, end, fast, slow, kind, percent):
    """Each average from the first bar asked for (or its own look-back), the output from the slow one's."""
    if slow < fast:
        fast, slow = slow, fast
    bf, (f,) = ma(ctx, x, clip(start, ma_lookback(ctx, fast, kind)), end, fast, kind)
    bs, (sl,) = ma(ctx, x, clip(start, ma_lookback(ctx, slow, kind)), end, slow, kind)
    f = f[bs - bf:]
    if percent:
        return bs, [[0.0 if is_zero(b) else (a - b) / b * 100.0 for a, b in zip(f, sl)]]
    return bs, [[a - b for a, b in zip(f, sl)]]


def fast_k(h, l, c, first_bar, end, p):
    out = []
    for t in range(first_bar, end + 1):
        hh, ll = max(h[t - p + 1:t + 1]), min(l[t - p + 1:t + 1])
        out.append(0.0 if hh == ll else 100.0 * (c[t] - ll) / (hh - ll))
    return np.array(out)


def stoch(ctx, start, end, kp, sk, skt, sd, sdt):
    lb_d = ma_lookback(ctx, sd, sdt)
    lb = kp - 1 + ma_lookback(ctx, sk, skt) + lb_d
    start = clip(start, lb)
    k = fast_k(high, low, close, start - lb + kp - 1, end, kp)
    _, (slow_k,) = ma(ctx, k, 0, len(k) - 1, sk, skt)
    _, (slow_d,) = ma(ctx, np.array(slow_k), 0, len(slow_k) - 1, sd, sdt)
    return start, [slow_k[lb_d:], slow_d]


def stochf(ctx, h, l, c, start, end, kp, dp, dt):
    lb_d = ma_lookback(ctx, dp, dt)
    lb = kp - 1 + lb_d
    start = clip(start, lb)
    k = fast_k(h, l, c, start - lb_d, end, kp)
    _, (d,) = ma(ctx, k, 0, len(k) - 1, dp, dt)
    return start, [list(k[lb_d:]), d]


def stochrsi(ctx, x, start, end, p, kp, dp, dt):
    lb_stoch = kp - 1 + ma_lookback(ctx, dp, dt)
    lb = p + ctx.unstable - (1 if ctx.compat == METASTOCK else 0) + lb_stoch
    start = clip(start, lb)
    _, (r,) = gain_loss(ctx, x, start - lb_stoch, end, p, "RSI")
    r = np.array(r)
    _, outs = stochf(ctx, r, r, r, 0, len(r) - 1, kp, dp, dt)
    return start, outs


def trix(ctx, x, start, end, p):
    lb_e = ema_lookback(ctx, p)
    start = clip(start, 3 * lb_e + 1)
    _, (e1,) = ema(ctx, x, start - 2 * lb_e - 1, end, p)
    _, (e2,) = ema(ctx, np.array(e1), 0, len(e1) - 1, p)
    _, (e3,) = ema(ctx, np.array(e2), 0, len(e2) - 1, p)
    return start, [[0.0 if a == 0 else (b / a - 1.0) * 100.0 for a, b in zip(e3, e3[1:])]]


def ultosc(start, end, periods):
    periods = sorted(periods)
    start = clip(start, periods[2])
    bp = {t: close[t] - min(low[t], close[t - 1]) for t in range(1, N)}
    tr = {t: true_range(t) for t in range(1, N)}
    out = []
    for t in range(start, end + 1):
        v = 0.0
        for w, p in zip((4.0, 2.0, 1.0), periods):
            a, b = sum(bp[i] for i in range(t - p + 1, t + 1)), sum(tr[i] for i in range(t - p + 1, t + 1))
            if not is_zero(b):
                v += w * a / b
        out.append(100.0 * v / 7.0)
    return start, [out]


def willr(start, end, p):
    start = clip(start, p - 1)
    out = []
    for t in range(start, end + 1):
        hh, ll = max(high[t - p + 1:t + 1]), min(low[t - p + 1:t + 1])
        out.append(0.0 if hh == ll else -100.0 * (hh - close[t]) / (hh - ll))
    return start, [out]


def cci(start, end, p):
    start = clip(start, p - 1)
    tp = (high + low + close) / 3.0
    out = []
    for t in range(start, end + 1):
        w = tp[t - p + 1:t + 1]
        mean = w.mean()
        dev = np.abs(w - mean).mean()
        out.append(0.0 if dev == 0 or tp[t] == mean else (tp[t] - mean) / (0.015 * dev))
    return start, [out]


def aroon(start, end, p):
    start = clip(start, p)
    down, up = [], []
    for t in range(start, end + 1):
        hi = extreme_index(list(high[t - p:t + 1]), t - p, True)
        lo = extreme_index(list(low[t - p:t + 1]), t - p, False)
        up.append(100.0 * (p - (t - hi)) / p)
        down.append(100.0 * (p - (t - lo)) / p)
    return start, [down, up]


def mfi(ctx, start, end, p):
    start = clip(start, p + ctx.unstable)
    tp = (high + low + close) / 3.0
    out = []
    for t in range(start, end + 1):
        pos = sum(tp[i] * volume[i] for i in range(t - p + 1, t + 1) if tp[i] > tp[i - 1])
        neg = sum(tp[i] * volume[i] for i in range(t - p + 1, t + 1) if tp[i] < tp[i - 1])
        out.append(0.0 if pos + neg <= 0 else 100.0 * pos / (pos + neg))
    return start, [out]


def accumulation(t):
    r = high[t] - low[t]
    return ((close[t] - low[t]) - (high[t] - close[t])) / r * volume[t] if r > 0 else 0.0


def ad(start, end):
    return start, [list(np.cumsum([accumulation(t) for t in range(start, end + 1)]))]


def adosc(ctx, start, end, fast, slow):
    """Both EMAs of the accumulation line seeded with its first value, whatever the compatibility."""
    lb = max(fast, slow) - 1 + ctx.unstable
    start = clip(start, lb)
    line = np.cumsum([accumulation(t) for t in range(start - lb, end + 1)])
    kf, ks = 2.0 / (fast + 1), 2.0 / (slow + 1)
    f = sl = line[0]
    out = []
    for i in range(1, len(line)):
        f = kf * line[i] + (1 - kf) * f
        sl = ks * line[i] + (1 - ks) * sl
        if i >= lb:
            out.append(f - sl)
    return start, [out]


def obv(x, start, end):
    out, balance = [], volume[start]
    for t in range(start, end + 1):
        if t > start:
            balance += volume[t] if x[t] > x[t - 1] else -volume[t] if x[t] < x[t - 1] else 0.0
        out.append(balance)
    return start, [out]


def cycle(ctx, x, start, end, what):
    """The Hilbert transform from the first bar read; the phase from the last cycle of smoothed prices
    (those before the first step count 0), a quarter turn on, the smoothing's lag taken back."""
    lb = (32 if what in ("HT_DCPERIOD", "HT_PHASOR") else 63) + ctx.unstable
    start = clip(start, lb)
    first = start - lb
    ht = Hilbert()
    prices = []
    phase = prev_phase = 0.0
    sine = lead = 0.0
    days = 0
    trends = [0.0, 0.0, 0.0]
    outs = [[], []]
    warm = 12 if what in ("HT_DCPERIOD", "HT_PHASOR") else 37
    for t in range(first + warm, end + 1):
        sp = smoothed_price(x, t)
        ht.step(sp)
        prices.append(sp)
        if what == "HT_DCPERIOD":
            if t >= start:
                outs[0].append(ht.smooth_period)
            continue
        if what == "HT_PHASOR":
            if t >= start:
                outs[0].append(ht.i1)
                outs[1].append(ht.q1)
            continue
        n = int(ht.smooth_period + 0.5)
        window = (prices[::-1] + [0.0] * 50)[:n]
        re = sum(math.sin(2 * math.pi * i / n) * v for i, v in enumerate(window))
        im = sum(math.cos(2 * math.pi * i / n) * v for i, v in enumerate(window))
        prev_phase = phase
        if abs(im) > 0:
            phase = math.degrees(math.atan(re / im))
        elif re != 0:
            phase += 90.0 if re > 0 else -90.0
        phase += 90.0 + 360.0 / ht.smooth_period + (180.0 if im < 0 else 0.0)
        if phase > 315.0:
            phase -= 360.0
        prev_sine, prev_lead = sine, lead
        sine, lead = math.sin(math.radians(phase)), math.sin(math.radians(phase + 45.0))
        if what == "HT_DCPHASE":
            if t >= start:
                outs[0].append(phase)
            continue
        if what == "HT_SINE":
            if t >= start:
                outs[0].append(sine)
                outs[1].append(lead)
            continue
        cyc = min(int(ht.smooth_period + 0.5), t - first + 1)
        trend = float(np.mean(x[t - cyc + 1:t + 1])) if cyc > 0 else 0.0
        line = 0.1 * (4 * trend + 3 * trends[0] + 2 * trends[1] + trends[2])
        trends = [trend] + trends[:2]
        mode = 1
        if (sine > lead and prev_sine <= prev_lead) or (sine < lead and prev_sine >= prev_lead):
            days, mode = 0, 0
        days += 1
        if days < 0.5 * ht.smooth_period:
            mode = 0
        turn = phase - prev_phase
        if ht.smooth_period != 0 and 0.67 * 360.0 / ht.smooth_period < turn < 1.5 * 360.0 / ht.smooth_period:
            mode = 0
        if line != 0 and abs((sp - line) / line) >= 0.015:
            mode = 1
        if t >= start:
            outs[0].append(float(mode))
    return start, [o for o in outs if o or what in ("HT_PHASOR", "HT_SINE")]


UNARY = {"ACOS": math.acos, "ASIN": math.asin, "ATAN": math.atan, "CEIL": math.ceil, "COS": math.cos,
         "COSH": math.cosh, "EXP": math.exp, "FLOOR": math.floor, "LN": math.log, "LOG10": math.log10,
         "SIN": math.sin, "SINH": math.sinh, "SQRT": math.sqrt, "TAN": math.tan, "TANH": math.tanh}


def reference(name, opt, ctx, start, end, inputs):
    x = SERIES[inputs[0]] if inputs else None
    if name == "SMA":
        return sma(x, start, end, opt[0])
    if name == "EMA":
        return ema(ctx, x, start, end, opt[0])
    if name == "WMA":
        return wma(x, start, end, opt[0])
    if name == "DEMA":
        return dema(ctx, x, start, end, opt[0])
    if name == "TEMA":
        return tema(ctx, x, start, end, opt[0])
    if name == "TRIMA":
        return trima(x, start, end, opt[0])
    if name == "KAMA":
        return kama(ctx, x, start, end, opt[0])
    if name == "T3":
        return t3(ctx, x, start, end, opt[0], opt[1])
    if name == "MA":
        return ma(ctx, x, start, end, opt[0], opt[1])
    if name == "BBANDS":
        return bbands(ctx, x, start, end, *opt)
    if name == "MAMA":
        return mama(ctx, x, start, end, *opt)
    if name == "HT_TRENDLINE":
        return ht_trendline(ctx, x, start, end)
    if name == "MAVP":
        return mavp(ctx, x, SERIES[inputs[1]], start, end, *opt)
    if name == "MIDPOINT":
        return midprice(x, x, start, end, opt[0])
    if name == "MIDPRICE":
        return midprice(high, low, start, end, opt[0])
    if name == "SAR":
        a, m = opt
        return sar(high, low, start, end, 0.0, 0.0, a, a, m, a, a, m, False)
    if name == "SAREXT":
        return sar(high, low, start, end, *opt, True)
    if name == "AVGPRICE":
        return per_bar(lambda o, h, l, c: (o + h + l + c) / 4, open_, high, low, close)(start, end)
    if name == "MEDPRICE":
        return per_bar(lambda h, l: (h + l) / 2, high, low)(start, end)
    if name == "TYPPRICE":
        return per_bar(lambda h, l, c: (h + l + c) / 3, high, low, close)(start, end)
    if name == "WCLPRICE":
        return per_bar(lambda h, l, c: (h + l + 2 * c) / 4, high, low, close)(start, end)
    if name in ("ADD", "SUB", "MULT", "DIV"):
        f = {"ADD": lambda a, b: a + b, "SUB": lambda a, b: a - b, "MULT": lambda a, b: a * b,
             "DIV": lambda a, b: a / b}[name]
        return per_bar(f, x, SERIES[inputs[1]])(start, end)
    if name in UNARY:
        return per_bar(UNARY[name], x)(start, end)
    if name in ("MAX", "MIN", "MAXINDEX", "MININDEX"):
        b, idx = window_extremes(x, start, end, opt[0], name.startswith("MAX"))
        return b, [[float(i) for i in idx] if name.endswith("INDEX") else [float(x[i]) for i in idx]]
    if name in ("MINMAX", "MINMAXINDEX"):
        b, lo = window_extremes(x, start, end, opt[0], False)
        _, hi = window_extremes(x, start, end, opt[0], True)
        if name == "MINMAX":
            return b, [[float(x[i]) for i in lo], [float(x[i]) for i in hi]]
        return b, [[float(i) for i in lo], [float(i) for i in hi]]
    if name == "SUM":
        b = clip(start, opt[0] - 1)
        return b, [[float(np.sum(w)) for w in windows(x, b, end, opt[0])]]
    if name.startswith("LINEARREG") or name == "TSF":
        what = {"LINEARREG": "value", "LINEARREG_ANGLE": "angle", "LINEARREG_INTERCEPT": "intercept",
                "LINEARREG_SLOPE": "slope", "TSF": "forecast"}[name]
        return regression(x, start, end, opt[0], what)
    if name == "STDDEV":
        b = clip(start, opt[0] - 1)
        return b, [[stddev_of(w) * opt[1] for w in windows(x, b, end, opt[0])]]
    if name == "VAR":
        b = clip(start, opt[0] - 1)
        return b, [[float(np.var(w)) for w in windows(x, b, end, opt[0])]]
    if name == "BETA":
        return beta(x, SERIES[inputs[1]], start, end, opt[0])
    if name == "CORREL":
        return correl(x, SERIES[inputs[1]], start, end, opt[0])
    if name in ("PLUS_DM", "MINUS_DM", "PLUS_DI", "MINUS_DI", "DX", "ADX"):
        return directional(ctx, start, end, opt[0], name)
    if name == "ADXR":
        return adxr(ctx, start, end, opt[0])
    if name in ("ATR", "NATR"):
        return atr(ctx, start, end, opt[0], name == "NATR")
    if name == "TRANGE":
        b = clip(start, 1)
        return b, [[true_range(t) for t in range(b, end + 1)]]
    if name in ("RSI", "CMO"):
        return gain_loss(ctx, x, start, end, opt[0], name)
    if name in ("MOM", "ROC", "ROCP", "ROCR", "ROCR100"):
        f = {"MOM": lambda v, p: v - p, "ROC": lambda v, p: (v / p - 1) * 100 if p != 0 else 0.0,
             "ROCP": lambda v, p: (v - p) / p if p != 0 else 0.0, "ROCR": lambda v, p: v / p if p != 0 else 0.0,
             "ROCR100": lambda v, p: v / p * 100 if p != 0 else 0.0}[name]
        return change(x, start, end, opt[0], f)
    if name == "MACD":
        return macd(ctx, x, start, end, *opt)
    if name == "MACDFIX":
        return macd(ctx, x, start, end, 12, 26, opt[0], 0.15, 0.075)
    if name == "MACDEXT":
        return macdext(ctx, x, start, end, *opt)
    if name in ("APO", "PPO"):
        return price_oscillator(ctx, x, start, end, *opt, name == "PPO")
    if name == "STOCH":
        return stoch(ctx, start, end, *opt)
    if name == "STOCHF":
        return stochf(ctx, high, low, close, start, end, *opt)
    if name == "STOCHRSI":
        return stochrsi(ctx, x, start, end, *opt)
    if name == "TRIX":
        return trix(ctx, x, start, end, opt[0])
    if name == "ULTOSC":
        return ultosc(start, end, opt)
    if name == "WILLR":
        return willr(start, end, opt[0])
    if name == "CCI":
        return cci(start, end, opt[0])
    if name == "BOP":
        return per_bar(lambda o, h, l, c: 0.0 if h - l <= 1e-8 else (c - o) / (h - l), open_, high, low,
                       close)(start, end)
    if name in ("AROON", "AROONOSC"):
        b, (down, up) = aroon(start, end, opt[0])
        return b, [down, up] if name == "AROON" else [[u - d for u, d in zip(up, down)]]
    if name == "MFI":
        return mfi(ctx, start, end, opt[0])
    if name == "AD":
        return ad(start, end)
    if name == "ADOSC":
        return adosc(ctx, start, end, *opt)
    if name == "OBV":
        return obv(x, start, end)
    if name.startswith("HT_"):
        return cycle(ctx, x, start, end, name)
    raise KeyError(name)


LAST = N - 1
# (function, optional inputs, compatibility, unstable period, start, end, real inputs)
CASES = [
    ("SMA", [10], DEFAULT, 0, 0, LAST, "close"),
    ("SMA", [10], DEFAULT, 0, 5, 20, "close"),
    ("EMA", [10], DEFAULT, 0, 0, LAST, "close"),
    ("EMA", [10], METASTOCK, 0, 0, LAST, "close"),
    ("EMA", [10], DEFAULT, 0, 50, 80, "close"),
    ("EMA", [10], METASTOCK, 0, 50, 80, "close"),
    ("EMA", [10], DEFAULT, 5, 0, LAST, "close"),
    ("WMA", [10], DEFAULT, 0, 0, LAST, "close"),
    ("DEMA", [10], DEFAULT, 0, 0, LAST, "close"),
    ("DEMA", [10], METASTOCK, 0, 0, LAST, "close"),
    ("TEMA", [7], DEFAULT, 0, 0, LAST, "close"),
    ("TEMA", [7], METASTOCK, 0, 40, LAST, "close"),
    ("TRIMA", [10], DEFAULT, 0, 0, LAST, "close"),
    ("TRIMA", [9], DEFAULT, 0, 0, LAST, "close"),
    ("KAMA", [10], DEFAULT, 0, 0, LAST, "close"),
    ("KAMA", [10], DEFAULT, 3, 30, LAST, "close"),
    ("T3", [5, 0.7], DEFAULT, 0, 0, LAST, "close"),
    ("T3", [3, 0.5], DEFAULT, 2, 0, LAST, "close"),
    ("BBANDS", [5, 2.0, 2.0, 0], DEFAULT, 0, 0, LAST, "close"),
    ("BBANDS", [10, 1.5, 2.5, 1], DEFAULT, 0, 0, LAST, "close"),
    ("BBANDS", [10, 1.5, 2.5, 1], METASTOCK, 0, 0, LAST, "close"),
    ("MAMA", [0.5, 0.05], DEFAULT, 0, 0, LAST, "close"),
    ("MAMA", [0.3, 0.1], DEFAULT, 0, 40, LAST, "close"),
    ("HT_TRENDLINE", [], DEFAULT, 0, 0, LAST, "close"),
    ("MAVP", [2, 20, 0], DEFAULT, 0, 0, LAST, "close,periods"),
    ("MAVP", [4, 12, 1], METASTOCK, 0, 0, LAST, "close,periods"),
    ("MIDPOINT", [14], DEFAULT, 0, 0, LAST, "close"),
    ("MIDPRICE", [14], DEFAULT, 0, 0, LAST, ""),
    ("SAR", [0.02, 0.2], DEFAULT, 0, 0, LAST, ""),
    ("SAR", [0.05, 0.1], DEFAULT, 0, 30, 90, ""),
    ("SAREXT", [0.0, 0.0, 0.02, 0.02, 0.2, 0.02, 0.02, 0.2], DEFAULT, 0, 0, LAST, ""),
    ("SAREXT", [-120.0, 0.01, 0.01, 0.03, 0.25, 0.04, 0.01, 0.15], DEFAULT, 0, 0, LAST, ""),
    ("AVGPRICE", [], DEFAULT, 0, 0, LAST, ""),
    ("MEDPRICE", [], DEFAULT, 0, 10, 20, ""),
    ("TYPPRICE", [], DEFAULT, 0, 0, LAST, ""),
    ("WCLPRICE", [], DEFAULT, 0, 0, LAST, ""),
    ("ADD", [], DEFAULT, 0, 0, LAST, "close,open"),
    ("SUB", [], DEFAULT, 0, 0, LAST, "close,open"),
    ("MULT", [], DEFAULT, 0, 0, LAST, "close,open"),
    ("DIV", [], DEFAULT, 0, 0, LAST, "close,open"),
    ("MAX", [10], DEFAULT, 0, 0, LAST, "close"),
    ("MAXINDEX", [10], DEFAULT, 0, 0, LAST, "close"),
    ("MIN", [10], DEFAULT, 0, 0, LAST, "close"),
    ("MININDEX", [10], DEFAULT, 0, 3, LAST, "close"),
    ("MINMAX", [10], DEFAULT, 0, 0, LAST, "close"),
    ("MINMAXINDEX", [10], DEFAULT, 0, 0, LAST, "close"),
    ("SUM", [10], DEFAULT, 0, 0, LAST, "close"),
    ("BETA", [5], DEFAULT, 0, 0, LAST, "close,open"),
    ("CORREL", [10], DEFAULT, 0, 0, LAST, "close,open"),
    ("LINEARREG", [14], DEFAULT, 0, 0, LAST, "close"),
    ("LINEARREG_ANGLE", [14], DEFAULT, 0, 0, LAST, "close"),
    ("LINEARREG_INTERCEPT", [14], DEFAULT, 0, 0, LAST, "close"),
    ("LINEARREG_SLOPE", [14], DEFAULT, 0, 0, LAST, "close"),
    ("TSF", [14], DEFAULT, 0, 0, LAST, "close"),
    ("STDDEV", [5, 2.0], DEFAULT, 0, 0, LAST, "close"),
    ("VAR", [5, 1.0], DEFAULT, 0, 0, LAST, "close"),
]
CASES += [
    ("ADX", [14], DEFAULT, 0, 0, LAST, ""),
    ("ADX", [5], DEFAULT, 4, 40, LAST, ""),
    ("ADXR", [14], DEFAULT, 0, 0, LAST, ""),
    ("ADXR", [4], DEFAULT, 2, 0, LAST, ""),
    ("DX", [14], DEFAULT, 0, 0, LAST, ""),
    ("DX", [6], DEFAULT, 3, 50, 90, ""),
    ("PLUS_DI", [14], DEFAULT, 0, 0, LAST, ""),
    ("MINUS_DI", [9], DEFAULT, 5, 0, LAST, ""),
    ("PLUS_DM", [14], DEFAULT, 0, 0, LAST, ""),
    ("PLUS_DM", [1], DEFAULT, 0, 0, LAST, ""),
    ("MINUS_DM", [7], DEFAULT, 2, 30, LAST, ""),
    ("ATR", [14], DEFAULT, 0, 0, LAST, ""),
    ("ATR", [10], DEFAULT, 6, 20, 100, ""),
    ("ATR", [1], DEFAULT, 0, 0, LAST, ""),
    ("NATR", [14], DEFAULT, 0, 0, LAST, ""),
    ("TRANGE", [], DEFAULT, 0, 0, LAST, ""),
    ("RSI", [14], DEFAULT, 0, 0, LAST, "close"),
    ("RSI", [14], METASTOCK, 0, 0, LAST, "close"),
    ("RSI", [14], METASTOCK, 0, 60, LAST, "close"),
    ("RSI", [9], DEFAULT, 5, 30, LAST, "close"),
    ("RSI", [9], METASTOCK, 3, 0, LAST, "close"),
    ("CMO", [14], DEFAULT, 0, 0, LAST, "close"),
    ("CMO", [14], METASTOCK, 0, 0, LAST, "close"),
    ("MOM", [10], DEFAULT, 0, 0, LAST, "close"),
    ("ROC", [10], DEFAULT, 0, 0, LAST, "close"),
    ("ROCP", [10], DEFAULT, 0, 0, LAST, "close"),
    ("ROCR", [1], DEFAULT, 0, 0, LAST, "close"),
    ("ROCR100", [10], DEFAULT, 0, 20, 60, "close"),
    ("MACD", [12, 26, 9], DEFAULT, 0, 0, LAST, "close"),
    ("MACD", [26, 12, 9], DEFAULT, 0, 50, LAST, "close"),
    ("MACD", [12, 26, 9], METASTOCK, 0, 0, LAST, "close"),
    ("MACD", [5, 10, 1], DEFAULT, 3, 0, LAST, "close"),
    ("MACDFIX", [9], DEFAULT, 0, 0, LAST, "close"),
    ("MACDEXT", [12, 1, 26, 1, 9, 1], DEFAULT, 0, 0, LAST, "close"),
    ("MACDEXT", [20, 2, 8, 0, 5, 3], DEFAULT, 0, 0, LAST, "close"),
    ("APO", [12, 26, 0], DEFAULT, 0, 0, LAST, "close"),
    ("APO", [12, 26, 1], DEFAULT, 0, 0, LAST, "close"),
    ("APO", [26, 12, 1], DEFAULT, 0, 40, LAST, "close"),
    ("PPO", [12, 26, 1], METASTOCK, 0, 0, LAST, "close"),
    ("PPO", [5, 9, 2], DEFAULT, 0, 0, LAST, "close"),
    ("STOCH", [5, 3, 0, 3, 0], DEFAULT, 0, 0, LAST, ""),
    ("STOCH", [14, 3, 1, 4, 1], DEFAULT, 0, 0, LAST, ""),
    ("STOCH", [9, 1, 0, 3, 2], DEFAULT, 0, 30, LAST, ""),
    ("STOCH", [14, 3, 1, 4, 1], METASTOCK, 0, 0, LAST, ""),
    ("STOCHF", [5, 3, 0], DEFAULT, 0, 0, LAST, ""),
    ("STOCHF", [8, 4, 1], DEFAULT, 2, 0, LAST, ""),
    ("STOCHRSI", [14, 5, 3, 0], DEFAULT, 0, 0, LAST, "close"),
    ("STOCHRSI", [10, 6, 3, 1], METASTOCK, 0, 0, LAST, "close"),
    ("TRIX", [10], DEFAULT, 0, 0, LAST, "close"),
    ("TRIX", [6], METASTOCK, 0, 0, LAST, "close"),
    ("ULTOSC", [7, 14, 28], DEFAULT, 0, 0, LAST, ""),
    ("ULTOSC", [20, 3, 9], DEFAULT, 0, 25, LAST, ""),
    ("WILLR", [14], DEFAULT, 0, 0, LAST, ""),
    ("CCI", [14], DEFAULT, 0, 0, LAST, ""),
    ("CCI", [5], DEFAULT, 0, 70, LAST, ""),
    ("BOP", [], DEFAULT, 0, 0, LAST, ""),
    ("AROON", [14], DEFAULT, 0, 0, LAST, ""),
    ("AROONOSC", [6], DEFAULT, 0, 10, LAST, ""),
    ("MFI", [14], DEFAULT, 0, 0, LAST, ""),
    ("MFI", [5], DEFAULT, 4, 40, LAST, ""),
    ("AD", [], DEFAULT, 0, 0, LAST, ""),
    ("AD", [], DEFAULT, 0, 30, 80, ""),
    ("ADOSC", [3, 10], DEFAULT, 0, 0, LAST, ""),
    ("ADOSC", [10, 3], METASTOCK, 2, 40, LAST, ""),
    ("OBV", [], DEFAULT, 0, 0, LAST, "close"),
    ("OBV", [], DEFAULT, 0, 50, LAST, "open"),
    ("HT_DCPERIOD", [], DEFAULT, 0, 0, LAST, "close"),
    ("HT_DCPERIOD", [], DEFAULT, 10, 50, LAST, "close"),
    ("HT_PHASOR", [], DEFAULT, 0, 0, LAST, "close"),
    ("HT_DCPHASE", [], DEFAULT, 0, 0, LAST, "close"),
    ("HT_SINE", [], DEFAULT, 0, 0, LAST, "close"),
    ("HT_SINE", [], DEFAULT, 5, 70, LAST, "close"),
    ("HT_TRENDMODE", [], DEFAULT, 0, 0, LAST, "close"),
]
CASES += [("MA", [9, kind], DEFAULT, 0, 0, LAST, "close") for kind in range(9)]
CASES += [("MA", [1, 1], DEFAULT, 0, 0, LAST, "close")]
for name in UNARY:
    CASES.append((name, [], DEFAULT, 0, 0, LAST, "close" if name in ("CEIL", "FLOOR", "LN", "LOG10", "SQRT")
                  else "unit"))


def fmt(v):
    # 15 digits keep every value well inside the tests' tolerance of 1e-9.
    return "%.15g" % float(v)


def array(name, values):
    return "const double %s[] = {%s};\n" % (name, ", ".join(fmt(v) for v in values))


def main():
    lines = ["// Made by make_fixtures.py beside this file; run it again rather than editing.\n",
             "// clang-format off\n", "namespace fixtures {\n\n", "constexpr int kBars = %d;\n" % N]
    for key, name in (("open", "kOpen"), ("high", "kHigh"), ("low", "kLow"), ("close", "kClose"),
                      ("volume", "kVolume"), ("unit", "kUnit"), ("periods", "kPeriods")):
        lines.append(array(name, SERIES[key]))
    lines.append("\nconst Case kCases[] = {\n")
    for name, opt, compat, unstable, start, end, inputs in CASES:
        ctx = Ctx(compat, unstable)
        beg, outs = reference(name, opt, ctx, start, end, inputs.split(",") if inputs else [])
        nb = len(outs[0])
        if nb == 0:
            beg = 0
        body = ", ".join("{%s}" % ", ".join(fmt(v) for v in out) for out in outs)
        lines.append('    {"%s", "%s", {%s}, %d, %d, %d, %d, %d, %d, {%s}},\n'
                     % (name, inputs, ", ".join(fmt(v) for v in opt), compat, unstable, start, end, beg, nb, body))
    lines.append("};\n\n}  // namespace fixtures\n")
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Fixtures.inc"), "w") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
