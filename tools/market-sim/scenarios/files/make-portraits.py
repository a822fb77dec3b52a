#!/usr/bin/python3
# Writes the demo market's two market portraits: two pattern groups of small PNG charts, one
# instrument found twice.
import base64
import io
import random

from PIL import Image, ImageDraw


def chart(seed, width=480, height=300, colour=(20, 90, 180)):
    rnd = random.Random(seed)
    image = Image.new("RGB", (width, height), (250, 250, 245))
    draw = ImageDraw.Draw(image)
    for x in range(0, width, 40):
        draw.line([(x, 0), (x, height)], fill=(225, 225, 225))
    for y in range(0, height, 30):
        draw.line([(0, y), (width, y)], fill=(225, 225, 225))
    price, points = height / 2, []
    for x in range(0, width, 6):
        price = min(height - 10, max(10, price + rnd.uniform(-12, 12)))
        points.append((x, price))
    draw.line(points, fill=colour, width=2)
    draw.rectangle([0, 0, width - 1, height - 1], outline=(90, 90, 90))
    out = io.BytesIO()
    image.save(out, "PNG")
    return base64.b64encode(out.getvalue()).decode("ascii")


def portrait(path, stamp, period, groups):
    lines = ['<?xml version="1.0" encoding="windows-1251"?>', "<portrait>",
             f"<dateTime>{stamp}</dateTime>", f"<period>{period}</period>"]
    for name, patterns in groups:
        lines.append(f"<patternGroup><patternName>{name}</patternName><patterns>")
        for instrument, seed in patterns:
            lines.append(f"<pattern><instrumentName>{instrument}</instrumentName>"
                         f"<chart>{chart(seed)}</chart></pattern>")
        lines.append("</patterns></patternGroup>")
    lines.append("</portrait>")
    with open(path, "w", encoding="cp1251", newline="\r\n") as out:
        out.write("\n".join(lines) + "\n")


portrait("portrait-week.xml", "15.12.2026 10:30", "неделя",
         [("Голова и плечи", [("WRYI", 1), ("CCIT", 2), ("AAAT", 3)]),
          ("Двойное дно", [("NFHH", 4), ("WRYI", 5)])])
portrait("portrait-alert.xml", "15.12.2026 10:45", "день",
         [("Треугольник", [("CCIT", 6)]), ("Флаг", [("WRYI", 7), ("AAAT", 8)])])
