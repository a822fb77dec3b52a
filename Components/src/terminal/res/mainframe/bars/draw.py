#!/usr/bin/env python3
"""Draws the tool bars' image strips: 16 x 16 pictures side by side, magenta where the bar shows
through. The windows' own icons are reused where a button opens that window, so a bar and the window it
opens look alike. Run it from anywhere; it rewrites the .xpm files beside it."""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.dirname(os.path.dirname(HERE))

# One palette for every picture.
PALETTE = {
    '.': '#FF00FF',  # transparent
    'k': '#2F3B4C',  # outline
    'w': '#FFFFFF',
    'l': '#C8D0DC',  # light grey
    'm': '#7C8898',  # mid grey
    'b': '#3A78C8',  # blue
    'n': '#1E4A8C',  # dark blue
    'g': '#2E9E3A',  # green
    'r': '#D0342C',  # red
    'y': '#E8B830',  # yellow
    'o': '#E07820',  # orange
    's': '#F0D8B0',  # skin
}


class Picture:
    def __init__(self):
        self.p = [['.'] * 16 for _ in range(16)]

    def dot(self, x, y, c):
        if 0 <= x < 16 and 0 <= y < 16:
            self.p[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def box(self, x0, y0, x1, y1, c, inside=None):
        if inside:
            self.fill(x0 + 1, y0 + 1, x1 - 1, y1 - 1, inside)
        for x in range(x0, x1 + 1):
            self.dot(x, y0, c)
            self.dot(x, y1, c)
        for y in range(y0, y1 + 1):
            self.dot(x0, y, c)
            self.dot(x1, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.dot(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def disc(self, cx, cy, r, c, edge=None):
        for y in range(16):
            for x in range(16):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if d <= r * r + r:
                    self.dot(x, y, edge if edge and d > (r - 1) ** 2 + (r - 1) else c)

    def ring(self, cx, cy, r, c):
        for y in range(16):
            for x in range(16):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if r * r - r <= d <= r * r + r:
                    self.dot(x, y, c)

    def plus(self, x, y, c):
        self.fill(x - 3, y - 1, x + 3, y + 1, 'w')
        self.fill(x - 1, y - 3, x + 1, y + 3, 'w')
        self.line(x - 2, y, x + 2, y, c)
        self.line(x, y - 2, x, y + 2, c)

    def arrow_right(self, x0, x1, y, c):
        self.line(x0, y, x1, y, c)
        self.line(x1 - 2, y - 2, x1, y, c)
        self.line(x1 - 2, y + 2, x1, y, c)

    def arrow_left(self, x0, x1, y, c):
        self.line(x0, y, x1, y, c)
        self.line(x0 + 2, y - 2, x0, y, c)
        self.line(x0 + 2, y + 2, x0, y, c)

    def paste(self, other, dx=0, dy=0):
        for y in range(16):
            for x in range(16):
                if other.p[y][x] != '.':
                    self.dot(x + dx, y + dy, other.p[y][x])


def nearest(colour):
    """The palette letter closest to an RGB colour of an icon drawn by hand."""
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    best, dist = '.', None
    for key, value in PALETTE.items():
        if key == '.':
            continue
        vr, vg, vb = (int(value[i:i + 2], 16) for i in (1, 3, 5))
        d = (r - vr) ** 2 + (g - vg) ** 2 + (b - vb) ** 2
        if dist is None or d < dist:
            best, dist = key, d
    return best


def icon(path):
    """A 16 x 16 one-character-a-pixel XPM of the tree, in this palette."""
    with open(os.path.join(RES, path), encoding='ascii') as f:
        rows = [line.split('"')[1] for line in f if line.startswith('"')]
    colours = int(rows[0].split()[2])
    keys = {}
    for row in rows[1:1 + colours]:
        key, _, value = row[0], row[1:].split()[0], row[1:].split()[1]
        keys[key] = '.' if value.lower() == 'none' or value.upper() == '#FF00FF' else nearest(value)
    pic = Picture()
    for y, row in enumerate(rows[1 + colours:1 + colours + 16]):
        for x, ch in enumerate(row[:16]):
            pic.p[y][x] = keys[ch]
    return pic


def sheet(pic, x0=2, y0=1, x1=13, y1=14, lines=True):
    pic.box(x0, y0, x1, y1, 'k', 'w')
    if lines:
        for y in range(y0 + 3, y1 - 1, 2):
            pic.line(x0 + 2, y, x1 - 2, y, 'l')


def person(pic, x, y, shirt='b'):
    """A head and shoulders, the head's top left at (x, y): 7 wide, 10 high."""
    pic.disc(x + 3, y + 2, 2, 's', 'k')
    pic.fill(x, y + 6, x + 6, y + 9, shirt)
    pic.line(x + 1, y + 5, x + 5, y + 5, 'k')
    pic.line(x, y + 6, x, y + 9, 'k')
    pic.line(x + 6, y + 6, x + 6, y + 9, 'k')
    pic.line(x, y + 9, x + 6, y + 9, 'k')


# --- the main bar --------------------------------------------------------------------------------
def settings():
    p = Picture()
    for y in range(16):
        for x in range(16):
            dx, dy = x - 7.5, y - 7.5
            d = math.hypot(dx, dy)
            tooth = int((math.atan2(dy, dx) + math.pi) / (math.pi / 4) + 0.5) % 2 == 0
            if d <= (7.3 if tooth else 5.3):
                p.dot(x, y, 'k' if d > (5.9 if tooth else 4.3) else 'm')
            if d <= 2.2:
                p.dot(x, y, '.')
            elif d <= 3.2:
                p.dot(x, y, 'k')
    return p


def plug(p, x, c):
    """A plug facing right, its body from x: the cable comes in from the left."""
    p.line(0, 8, x, 8, 'k')
    p.box(x, 5, x + 3, 11, 'k', c)
    p.line(x + 4, 6, x + 6, 6, 'm')
    p.line(x + 4, 10, x + 6, 10, 'm')


def socket(p, x, c):
    """A socket facing left, its body from x: the cable goes out to the right."""
    p.box(x, 5, x + 3, 11, 'k', c)
    p.line(x + 4, 8, 15, 8, 'k')


def connect():
    p = Picture()
    plug(p, 2, 'g')
    socket(p, 9, 'g')
    return p


def disconnect():
    p = Picture()
    plug(p, 0, 'r')
    socket(p, 12, 'r')
    p.line(8, 2, 8, 4, 'r')
    p.line(8, 12, 8, 14, 'r')
    p.line(6, 3, 7, 4, 'r')
    p.line(10, 12, 9, 12, 'r')
    return p


def quotes():
    p = Picture()
    p.box(0, 1, 15, 14, 'k', 'w')
    p.fill(1, 2, 14, 3, 'n')
    for row, up in ((5, True), (8, False), (11, True)):
        p.line(2, row, 8, row, 'm')
        c = 'g' if up else 'r'
        for k in range(3):
            y = row + 1 - k if up else row - 1 + k
            p.line(12 - k, y, 12 + k, y, c) if k < 3 else None
    return p


def trades():
    p = Picture()
    p.fill(1, 3, 12, 5, 'g')
    p.fill(11, 1, 11, 7, 'g')
    p.fill(12, 2, 12, 6, 'g')
    p.fill(13, 3, 13, 5, 'g')
    p.dot(14, 4, 'g')
    p.fill(3, 10, 14, 12, 'r')
    p.fill(4, 8, 4, 14, 'r')
    p.fill(3, 9, 3, 13, 'r')
    p.fill(2, 10, 2, 12, 'r')
    p.dot(1, 11, 'r')
    return p


def candles():
    p = Picture()
    p.line(1, 0, 1, 15, 'k')
    p.line(1, 15, 15, 15, 'k')
    for x, top, bottom, wick0, wick1, c in ((4, 7, 11, 5, 13, 'g'), (8, 4, 9, 2, 11, 'r'),
                                            (12, 2, 6, 1, 9, 'g')):
        p.line(x, wick0, x, wick1, 'k')
        p.box(x - 1, top, x + 1, bottom, 'k', c)
        p.line(x, top + 1, x, bottom - 1, c)
    return p


def news():
    p = Picture()
    p.box(0, 2, 15, 14, 'k', 'w')
    p.fill(2, 4, 13, 5, 'n')
    p.fill(2, 7, 6, 11, 'l')
    for y in (7, 9, 11):
        p.line(8, y, 13, y, 'm')
    return p


def export():
    p = Picture()
    p.box(0, 3, 11, 15, 'k', 'w')
    for x in (4, 8):
        p.line(x, 4, x, 14, 'g')
    for y in (7, 11):
        p.line(1, y, 10, y, 'g')
    p.fill(1, 4, 10, 6, 'g')
    p.line(6, 6, 14, 0, 'n')
    p.line(10, 0, 14, 0, 'n')
    p.line(14, 0, 14, 4, 'n')
    p.line(7, 6, 14, 1, 'n')
    return p


def pivot():
    p = Picture()
    p.box(0, 1, 15, 14, 'k', 'w')
    p.fill(1, 2, 14, 4, 'b')
    p.fill(1, 5, 4, 13, 'l')
    for x in (5, 10):
        p.line(x, 2, x, 13, 'k')
    for y in (5, 9):
        p.line(1, y, 14, y, 'k')
    p.fill(11, 10, 14, 13, 'y')
    return p


# --- the orders bar ------------------------------------------------------------------------------
def new_order():
    p = Picture()
    p.box(1, 0, 12, 15, 'k', 'w')
    p.fill(2, 1, 11, 3, 'b')
    for y in (6, 8, 10):
        p.line(3, y, 10, y, 'm')
    p.plus(12, 12, 'g')
    return p


# --- the own tables bar --------------------------------------------------------------------------
def margin():
    """A gauge over the letters T+."""
    p = Picture()
    for y in range(16):
        for x in range(16):
            d = math.hypot(x - 7.5, y - 8.5)
            if y <= 8 and d <= 7.4:
                p.dot(x, y, 'k' if d > 6.4 else 'w')
    p.line(1, 8, 14, 8, 'k')
    p.line(3, 5, 4, 6, 'g')
    p.line(7, 3, 8, 3, 'y')
    p.line(12, 5, 11, 6, 'r')
    p.line(8, 7, 11, 4, 'n')
    p.fill(7, 7, 8, 8, 'k')
    p.fill(2, 10, 6, 11, 'n')
    p.fill(3, 12, 5, 15, 'n')
    p.fill(8, 12, 13, 13, 'n')
    p.fill(10, 10, 11, 15, 'n')
    return p


# --- the administrator bar -----------------------------------------------------------------------
def add_user():
    p = Picture()
    person(p, 1, 2)
    p.plus(12, 12, 'g')
    return p


def assign_market():
    p = Picture()
    person(p, 0, 1)
    p.box(8, 7, 15, 15, 'k', 'y')
    p.line(10, 12, 10, 13, 'n')
    p.line(12, 10, 12, 13, 'n')
    p.line(14, 9, 14, 13, 'n')
    return p


def change_portfolio():
    p = icon('mainframe/children/Portfolio.xpm')
    p.fill(9, 9, 15, 15, '.')
    p.line(9, 15, 10, 15, 'y')
    p.line(9, 14, 14, 9, 'o')
    p.line(10, 15, 15, 10, 'o')
    p.line(10, 14, 14, 10, 'y')
    p.dot(9, 15, 'k')
    return p


def margin_control():
    p = Picture()
    p.line(7, 1, 7, 13, 'k')
    p.line(2, 3, 13, 3, 'k')
    p.fill(4, 14, 11, 15, 'k')
    p.line(2, 3, 0, 8, 'm')
    p.line(2, 3, 4, 8, 'm')
    p.line(0, 8, 4, 8, 'g')
    p.fill(1, 9, 3, 9, 'g')
    p.line(13, 3, 11, 8, 'm')
    p.line(13, 3, 15, 8, 'm')
    p.line(11, 8, 15, 8, 'r')
    p.fill(12, 9, 14, 9, 'r')
    return p


# --- clients, delete and cancel ------------------------------------------------------------------
def clients():
    p = Picture()
    person(p, 8, 1, 'g')
    person(p, 1, 5, 'b')
    return p


def delete_cancel():
    p = Picture()
    sheet(p, 0, 0, 11, 14)
    for k in range(-1, 2):
        p.line(6 + k, 7, 14 + k, 15, 'r')
        p.line(14 + k, 7, 6 + k, 15, 'r')
    return p


# --- the charts bar ------------------------------------------------------------------------------
def period():
    p = Picture()
    p.disc(7.5, 7.5, 7, 'w', 'k')
    p.line(7, 3, 7, 8, 'k')
    p.line(8, 8, 11, 8, 'k')
    for x, y in ((7, 1), (14, 7), (7, 14), (1, 7)):
        p.dot(x, y, 'b')
    return p


def magnifier(sign):
    p = Picture()
    p.disc(6, 6, 5, 'w', 'k')
    p.line(10, 10, 14, 14, 'k')
    p.line(10, 11, 13, 14, 'k')
    p.line(4, 6, 8, 6, 'n')
    if sign == '+':
        p.line(6, 4, 6, 8, 'n')
    return p


def show_all():
    p = Picture()
    p.box(0, 0, 15, 15, 'k', 'w')
    p.line(2, 12, 5, 8, 'b')
    p.line(5, 8, 8, 10, 'b')
    p.line(8, 10, 13, 3, 'b')
    for x0, y0, sx, sy in ((1, 1, 1, 1), (14, 1, -1, 1), (1, 14, 1, -1), (14, 14, -1, -1)):
        p.line(x0, y0, x0 + 2 * sx, y0, 'k')
        p.line(x0, y0, x0, y0 + 2 * sy, 'k')
    return p


def scroll(left):
    p = Picture()
    p.line(0, 15, 15, 15, 'k')
    for x in (3, 9):
        xs = (x, x + 4) if not left else (x + 4, x)
        p.line(xs[0], 3, xs[1], 7, 'n')
        p.line(xs[1], 7, xs[0], 11, 'n')
        p.line(xs[0] + (1 if not left else -1), 3, xs[1] + (1 if not left else -1), 7, 'n')
        p.line(xs[1] + (1 if not left else -1), 7, xs[0] + (1 if not left else -1), 11, 'n')
    return p


def pointer():
    p = Picture()
    for y in range(1, 12):
        p.line(3, y, 3 + min(y - 1, 7), y, 'w')
    p.line(3, 1, 3, 13, 'k')
    p.line(3, 1, 11, 9, 'k')
    p.line(11, 9, 7, 9, 'k')
    p.line(3, 13, 6, 10, 'k')
    p.line(7, 9, 10, 14, 'k')
    p.line(6, 10, 9, 15, 'k')
    return p


def cursor_line(vertical, horizontal):
    p = Picture()
    if vertical:
        p.line(7, 0, 7, 15, 'n')
    if horizontal:
        p.line(0, 7, 15, 7, 'n')
    p.box(5, 5, 9, 9, 'k')
    return p


def plain_line(vertical):
    p = Picture()
    if vertical:
        p.fill(7, 0, 8, 15, 'b')
    else:
        p.fill(0, 7, 15, 8, 'b')
    return p


def handles(p, *points):
    for x, y in points:
        p.box(x - 1, y - 1, x + 1, y + 1, 'k', 'w')


def trend():
    p = Picture()
    p.line(2, 13, 13, 2, 'b')
    handles(p, (2, 13), (13, 2))
    return p


def channel():
    p = Picture()
    p.line(0, 10, 10, 0, 'b')
    p.line(5, 15, 15, 5, 'b')
    handles(p, (2, 8), (12, 8))
    return p


def angle_trend():
    p = Picture()
    p.line(2, 13, 14, 13, 'm')
    p.line(2, 13, 13, 2, 'b')
    p.ring(2, 13, 6, 'o')
    p.fill(0, 14, 15, 15, '.')
    p.line(2, 13, 14, 13, 'm')
    p.line(2, 13, 13, 2, 'b')
    handles(p, (2, 13))
    return p


def fib_levels():
    p = Picture()
    for y, c in ((1, 'k'), (5, 'o'), (8, 'g'), (11, 'o'), (14, 'k')):
        p.line(0, y, 15, y, c)
    p.line(2, 14, 13, 1, 'm')
    return p


def fib_zones():
    p = Picture()
    for x in (1, 3, 6, 10, 15):
        p.line(x, 0, x, 15, 'o')
    p.line(0, 15, 15, 15, 'k')
    return p


def fib_arcs():
    p = Picture()
    for r in (4, 8, 12):
        p.ring(8, 15, r, 'o')
    p.fill(0, 15, 15, 15, '.')
    p.line(0, 15, 15, 15, 'k')
    return p


def fib_fan():
    p = Picture()
    for y in (2, 7, 11):
        p.line(1, 14, 15, y, 'o')
    p.line(1, 14, 15, 14, 'k')
    handles(p, (1, 14))
    return p


def rectangle():
    p = Picture()
    p.box(1, 3, 14, 12, 'n', 'l')
    return p


def triangle():
    p = Picture()
    for y in range(3, 14):
        half = (y - 3) * 7 // 10
        p.line(7 - half, y, 8 + half, y, 'l')
    p.line(7, 2, 0, 13, 'n')
    p.line(8, 2, 15, 13, 'n')
    p.line(0, 13, 15, 13, 'n')
    return p


def ellipse():
    p = Picture()
    for y in range(16):
        for x in range(16):
            d = ((x - 7.5) / 7.5) ** 2 + ((y - 7.5) / 5) ** 2
            if d <= 1.0:
                p.dot(x, y, 'n' if d > 0.7 else 'l')
    return p


def percent_ruler():
    p = Picture()
    p.box(0, 9, 15, 15, 'k', 'y')
    for x in range(2, 15, 2):
        p.line(x, 10, x, 11 if x % 4 else 12, 'k')
    p.disc(3, 2, 1, 'n')
    p.disc(11, 6, 1, 'n')
    p.line(12, 1, 2, 7, 'n')
    return p


def xabcd():
    p = Picture()
    points = ((0, 13), (4, 2), (7, 9), (11, 3), (15, 12))
    for a, b in zip(points, points[1:]):
        p.line(*a, *b, 'b')
    p.line(0, 13, 7, 9, 'l')
    p.line(7, 9, 15, 12, 'l')
    for x, y in points:
        p.dot(x, y, 'r')
    return p


def window_settings():
    p = Picture()
    p.box(0, 1, 15, 14, 'k', 'w')
    p.fill(1, 2, 14, 3, 'n')
    p.line(2, 12, 6, 7, 'g')
    p.line(6, 7, 9, 10, 'g')
    p.line(9, 10, 13, 5, 'g')
    return p


def chart_kind():
    p = Picture()
    p.line(0, 15, 15, 15, 'k')
    for x, h, c in ((1, 5, 'b'), (5, 9, 'g'), (9, 7, 'b'), (13, 12, 'g')):
        p.box(x, 15 - h, x + 2, 15, 'k', c)
    return p


# --- the command bar's own pictures (the menu items with no bar button) ------------------------
def folder(p):
    p.fill(1, 4, 6, 5, 'y')
    p.box(0, 5, 14, 14, 'k', 'y')
    p.line(1, 4, 6, 4, 'k')


def open_config():
    p = Picture()
    folder(p)
    p.line(9, 10, 9, 1, 'n')
    p.line(7, 3, 9, 1, 'n')
    p.line(11, 3, 9, 1, 'n')
    return p


def save_config():
    p = Picture()
    p.box(1, 1, 14, 14, 'k', 'b')
    p.fill(4, 2, 11, 6, 'w')
    p.fill(9, 3, 10, 5, 'k')
    p.box(3, 9, 12, 14, 'k', 'l')
    return p


def lettered_disc(fill, letter):
    """A round badge with an "i" in it."""
    p = Picture()
    p.disc(7, 7, 7, fill, 'k')
    p.fill(7, 3, 8, 4, letter)
    p.fill(7, 6, 8, 11, letter)
    return p


def connection_info():
    return lettered_disc('b', 'w')


def event_log():
    p = Picture()
    sheet(p)
    p.fill(4, 4, 5, 5, 'r')
    p.fill(4, 8, 5, 9, 'y')
    p.fill(4, 12, 5, 12, 'g')
    return p


def file_exchange():
    p = Picture()
    sheet(p, 0, 0, 8, 10, False)
    sheet(p, 7, 5, 15, 15, False)
    p.line(2, 13, 5, 13, 'n')
    p.line(4, 12, 5, 13, 'n')
    p.line(10, 2, 13, 2, 'n')
    p.line(10, 2, 11, 3, 'n')
    return p


def about():
    return lettered_disc('y', 'k')


def options_manager():
    p = Picture()
    p.line(0, 15, 15, 15, 'k')
    p.line(0, 15, 0, 0, 'k')
    for x in range(1, 16):
        y = 13 - int(11 * (1 - math.exp(-((x - 1) / 5.0))))
        p.dot(x, y, 'b')
        p.dot(x, y + 1, 'b')
    p.line(1, 13, 8, 13, 'r')
    p.line(8, 13, 15, 6, 'r')
    return p


def market_scanner():
    p = Picture()
    p.ring(6, 6, 5, 'k')
    p.disc(6, 6, 4, 'w')
    p.line(3, 7, 5, 5, 'g')
    p.line(5, 5, 6, 7, 'g')
    p.line(6, 7, 9, 4, 'g')
    for k in range(4):
        p.line(10 + k, 11 + k, 11 + k, 10 + k, 'k')
    return p


def strategy_wizard():
    p = Picture()
    p.line(2, 14, 11, 5, 'n')
    p.line(3, 14, 12, 5, 'n')
    for x, y in ((12, 1), (14, 3), (10, 2), (13, 6), (9, 0)):
        p.dot(x, y, 'y')
    p.fill(11, 2, 13, 4, 'y')
    return p


def command_bar(connected):
    """The menu items' pictures, in the bar's order of commands; the two lists differ by the
    connect item's state."""
    return [settings(), disconnect() if connected else connect(), open_config(), save_config(), clients(),
            connection_info(), event_log(), file_exchange(), news(), export(), candles(), about(), pivot(),
            assign_market(), add_user(), margin(), icon('mainframe/children/Deals.xpm'), icon('mainframe/children/OrderMonitor.xpm'),
            icon('orders/Alert.xpm'), new_order(), icon('orders/StopLoss.xpm'), icon('orders/TakeProfit.xpm'),
            icon('mainframe/children/Orders.xpm'), icon('mainframe/children/Portfolio.xpm'),
            icon('mainframe/children/StopLosses.xpm'), icon('mainframe/children/TakeProfits.xpm'), margin(),
            change_portfolio(), icon('mainframe/children/Limits.xpm'), options_manager(), quotes(), trades(),
            market_scanner(), strategy_wizard()]


STRIPS = {
    'Main.xpm': [settings(), connect(), disconnect(), quotes(), trades(), candles(), news(), export(),
                 pivot()],
    'Orders.xpm': [new_order(), icon('orders/StopLoss.xpm'), icon('orders/TakeProfit.xpm'),
                   icon('orders/Alert.xpm')],
    'OwnTables.xpm': [icon('mainframe/children/Portfolio.xpm'), icon('mainframe/children/Orders.xpm'),
                      icon('mainframe/children/Deals.xpm'), icon('mainframe/children/StopLosses.xpm'),
                      icon('mainframe/children/TakeProfits.xpm'), margin()],
    'Admin.xpm': [add_user(), assign_market(), change_portfolio(), margin_control()],
    'Clients.xpm': [clients()],
    'DeleteCancel.xpm': [delete_cancel()],
    'Charts.xpm': [period(), magnifier('+'), magnifier('-'), show_all(), scroll(True), scroll(False),
                   pointer(), cursor_line(True, False), cursor_line(True, True), plain_line(False),
                   plain_line(True), trend(), channel(), angle_trend(), fib_levels(), fib_zones(), fib_arcs(),
                   fib_fan(), rectangle(), triangle(), ellipse(), percent_ruler(), xabcd(), window_settings(),
                   chart_kind()],
    'CommandBar.xpm': command_bar(False),
    'CommandBarConnected.xpm': command_bar(True),
}


def write(name, pictures):
    used = sorted({c for pic in pictures for row in pic.p for c in row}, key=list(PALETTE).index)
    rows = [''.join(''.join(pic.p[y]) for pic in pictures) for y in range(16)]
    var = os.path.splitext(name)[0].lower() + '_bar'
    lines = ['/* XPM */', 'static const char* %s[] = {' % var,
             '"%d 16 %d 1",' % (16 * len(pictures), len(used))]
    lines += ['"%s c %s",' % (c, PALETTE[c]) for c in used]
    lines += ['"%s",' % row for row in rows[:-1]] + ['"%s"' % rows[-1], '};']
    with open(os.path.join(HERE, name), 'w', encoding='ascii') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    for name, pictures in STRIPS.items():
        write(name, pictures)
