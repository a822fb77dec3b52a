#pragma once
// The chart benches' peer frame: `view` bars of plain OHLCV vectors (all of them for 0) ending before
// bar `end` (the last bar for -1) as wicks, bodies and volume columns with a QPainter, the prices over
// 70 % of the image's height, and over them the lines of `lines` (one value a bar, as long as the bars).

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <algorithm>
#include <cstdlib>
#include <vector>

template <class Bars>
void PaintPlainCandles(QImage& image, const Bars& bars, int view, int end = -1,
                       const std::vector<std::vector<double>>* lines = nullptr) {
    image.fill(Qt::white);
    QPainter p(&image);
    const int width = image.width(), height = image.height();
    const int n =
        end < 0 ? static_cast<int>(bars.time.size()) : std::min(end, static_cast<int>(bars.time.size()));
    const int first = view > 0 ? std::max(0, n - view) : 0;
    if (first >= n) return;
    double low = *std::min_element(bars.low.begin() + first, bars.low.begin() + n);
    double high = *std::max_element(bars.high.begin() + first, bars.high.begin() + n);
    if (lines)
        for (const std::vector<double>& line : *lines) {
            low = std::min(low, *std::min_element(line.begin() + first, line.begin() + n));
            high = std::max(high, *std::max_element(line.begin() + first, line.begin() + n));
        }
    const double top = *std::max_element(bars.volume.begin() + first, bars.volume.begin() + n);
    const int plot = width - 60, priceHeight = height * 7 / 10, volumeBase = height - 20;
    const double step = static_cast<double>(plot) / (n - first);
    const int w = std::min(30, static_cast<int>(step / 2) - 1);
    const auto y = [&](double v) {
        return static_cast<int>((high - v) / std::max(1e-9, high - low) * priceHeight);
    };
    const QColor rise(0, 160, 0), fall(200, 0, 0);
    for (int i = first; i < n; ++i) {
        const int x = static_cast<int>((i - first + 0.5) * step);
        p.setPen(Qt::black);
        p.drawLine(x, y(bars.low[i]), x, y(bars.high[i]));
        const int o = y(bars.open[i]), c = y(bars.close[i]);
        if (w > 0) {
            p.setBrush(bars.close[i] >= bars.open[i] ? rise : fall);
            p.drawRect(x - w, std::min(o, c), 2 * w, std::abs(o - c));
        }
        const int v = volumeBase - static_cast<int>(bars.volume[i] / top * (height * 0.3 - 30));
        const bool up = i == 0 || bars.volume[i] >= bars.volume[i - 1];
        p.fillRect(QRect(x - w, v, 2 * w + 1, volumeBase - v), up ? rise : fall);
    }
    if (!lines) return;
    std::vector<QPointF> points;
    for (const std::vector<double>& line : *lines) {
        points.clear();
        for (int i = first; i < n; ++i) points.emplace_back((i - first + 0.5) * step, y(line[i]));
        p.setPen(QColor(0, 0, 200));
        p.drawPolyline(points.data(), static_cast<int>(points.size()));
    }
}
