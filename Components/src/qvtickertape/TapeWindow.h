#pragma once
// The tape itself: a frameless tool window scrolling "code  last  change%" of every ticker from right
// to left in the settings' colours, font, speed and opacity. The left button drags it; its context
// menu chooses tickers, takes the one under the cursor off, or closes it; Escape asks to hide it. A
// terminal's row dropped on it goes to the row callback, which adds its instrument.

#include <QWidget>
#include <map>
#include <string>
#include <utility>

#include "qvtickertape/QvTickerTape.h"

class QMimeData;
class QTimer;

namespace QvTickerTape {

class CTapeWindow : public QWidget {
public:
    CTapeWindow(QvTickerTapeRowCallback row, QvTickerTapeRemoveCallback remove, QvTickerTapeEventCallback event,
                const SQvTickerTapeSettings& settings);

    void Update(const std::string& market, const std::string& code, double last, double change, double step);
    void Remove(const std::string& market, const std::string& code);
    void ApplySettings(const SQvTickerTapeSettings& settings);
    // The settings as the window has them now: its place and size included.
    SQvTickerTapeSettings CurrentSettings() const;
    void ShowTop(bool top);
    // What the tape shows, one ticker after the other.
    QString Line() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct STicker {
        QString text;
        double change = 0;
    };
    using Key = std::pair<std::string, std::string>;

    void Step();
    // The ticker drawn at x, if any.
    const Key* TickerAt(int x) const;
    int TickerWidth(const STicker& ticker) const;
    // The callback's answer for the drag's row (0 when the data holds none).
    int OfferRow(const QMimeData* data, bool checkOnly) const;

    QvTickerTapeRowCallback m_row;
    QvTickerTapeRemoveCallback m_remove;
    QvTickerTapeEventCallback m_event;
    SQvTickerTapeSettings m_settings;
    std::map<Key, STicker> m_tickers;
    QTimer* m_timer;
    int m_offset = 0;
    QPoint m_dragFrom;
};

}  // namespace QvTickerTape
