#pragma once
// The chart benches' peer frame: the last `view` bars (all of them for 0) of plain OHLCV vectors as
// wicks, bodies and volume columns with a QPainter, the prices over 70 % of the image's height.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

template <class Bars>
void PaintPlainCandles(QImage& image, const Bars& bars, int view) {
    image.fill(Qt::white);
    QPainter p(&image);
    const int width = image.width(), height = image.height();
    const int n = static_cast<int>(bars.time.size());
    const int first = view > 0 ? std::max(0, n - view) : 0;
    if (first >= n) return;
    const double low = *std::min_element(bars.low.begin() + first, bars.low.end());
    const double high = *std::max_element(bars.high.begin() + first, bars.high.end());
    const double top = *std::max_element(bars.volume.begin() + first, bars.volume.end());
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
}
