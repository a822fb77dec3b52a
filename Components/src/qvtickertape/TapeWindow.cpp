/*
 * Keeps the tickers in a map, draws them as one line and moves that line left on a timer. Update
 * and Remove change the map and Step changes m_offset; each then asks for a repaint, and
 * paintEvent lays the tickers out starting at m_offset. TickerAt walks the same layout to find the
 * ticker under the cursor, so the widths must come from TickerWidth in both. What the user asks
 * for goes out through the three callbacks, each of which may be null.
 */
#include "qvtickertape/TapeWindow.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <cstring>

#include "platform/text/Text.h"

namespace QvTickerTape {
namespace {

constexpr int kTickMs = 30;
constexpr int kGap = 40;
constexpr const char* kNoTickersText =
    "Инструменты не выбраны: щелкните строку правой кнопкой мыши и выберите «Выбрать инструменты…»";

QString FromAnsi(const std::string& text) {
    return QString::fromStdU16String(platform::text::Cp1251ToUtf16(text));
}

// A COLORREF holds red in its lowest byte, then green, then blue. The default background
// 0x00754F42 thus gives red 0x42, green 0x4F and blue 0x75.
QColor FromColorRef(COLORREF colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

QFont FromLogFont(const LOGFONT& font) {
    QFont result;
    // The face name is a fixed array that may be filled to the end without a terminating zero,
    // hence the bounded length.
    const std::string face(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
    if (!face.empty()) result.setFamily(FromAnsi(face));
    // A LOGFONT height may be negative (character height) or positive (cell height); both are
    // taken as a pixel size, so -13 gives 13. Zero keeps Qt's default size.
    if (font.lfHeight != 0) result.setPixelSize(std::abs(static_cast<int>(font.lfHeight)));
    if (font.lfWeight >= FW_BOLD) result.setBold(true);
    result.setItalic(font.lfItalic != 0);
    return result;
}

// As many decimals as the price step has, at most eight.
int Decimals(double step) {
    // Tries 0, 1, 2... decimals until the scaled step is whole within 1e-9: 0.05 gives 0.05, 0.5,
    // then 5, so two decimals. A step of 25 needs none, and zero or a negative step also gives
    // none.
    int decimals = 0;
    while (decimals < 8 && step > 0 &&
           std::fabs(step * std::pow(10.0, decimals) - std::round(step * std::pow(10.0, decimals))) > 1e-9)
        ++decimals;
    return decimals;
}

}  // namespace

CTapeWindow::CTapeWindow(QvTickerTapeRowCallback row, QvTickerTapeRemoveCallback remove,
                         QvTickerTapeEventCallback event, const SQvTickerTapeSettings& settings)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint),
      m_row(row),
      m_remove(remove),
      m_event(event),
      m_timer(new QTimer(this)) {
    setObjectName("QvTickerTape");
    setWindowTitle(FromAnsi("Бегущая строка"));
    setFocusPolicy(Qt::StrongFocus);
    // Without a row callback nobody could take a dropped row, so the window refuses drags
    // altogether.
    setAcceptDrops(row != nullptr);
    connect(m_timer, &QTimer::timeout, this, [this] { Step(); });
    m_timer->start(kTickMs);
    // The actions are owned by the window and added to its action list, from which
    // contextMenuEvent fills its menu.
    const auto action = [this](const char* name, const char* text, int code) {
        auto* item = new QAction(FromAnsi(text), this);
        item->setObjectName(name);
        connect(item, &QAction::triggered, this, [this, code] {
            // Only closing hides the window here, before the callback hears of it; for the hide
            // request the window stays as it is and the decision is left to the callback.
            if (code == kEventClosed) hide();
            if (m_event) m_event(code);
        });
        addAction(item);
    };
    action("chooseTickers", "Выбрать инструменты…", kEventChooseTickers);
    action("hideTape", "Скрыть", kEventHide);
    action("closeTape", "Закрыть", kEventClosed);
    ApplySettings(settings);
}

void CTapeWindow::ApplySettings(const SQvTickerTapeSettings& settings) {
    m_settings = settings;
    // The font must be set before the metrics below are taken, since they measure the window's
    // current font.
    setFont(FromLogFont(settings.font));
    // The layer value runs from 0 (invisible) to 255 (opaque); 128 gives about 0.5.
    setWindowOpacity(settings.layerValue / 255.0);
    ShowTop(settings.topMost != 0);
    const QFontMetrics metrics(font());
    QRect place(settings.posX, settings.posY, settings.width, settings.height);
    // A block without a usable size, such as a default one, places the tape as a strip along the
    // top of the primary screen, one text line plus 8 pixels high. The given position is then
    // ignored too.
    if (place.width() <= 0 || place.height() <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
        place = QRect(area.left(), area.top(), area.width(), metrics.height() + 8);
    }
    setGeometry(place);
    update();
}

SQvTickerTapeSettings CTapeWindow::CurrentSettings() const {
    // Dragging moves the window without touching m_settings, so the place and size are read from
    // the window itself.
    SQvTickerTapeSettings settings = m_settings;
    settings.posX = x();
    settings.posY = y();
    settings.width = width();
    settings.height = height();
    return settings;
}

void CTapeWindow::ShowTop(bool top) {
    // Changing a window flag makes Qt hide the window, so its visibility is noted first and
    // restored after. A hidden tape stays hidden.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, top);
    if (shown) show();
}

void CTapeWindow::Update(const std::string& market, const std::string& code, double last, double change,
                         double step) {
    // The first update of a market and code adds the ticker, later ones overwrite it. The map
    // sorts by market, then code, so a ticker keeps its place however the updates arrive.
    STicker& ticker = m_tickers[{market, code}];
    ticker.change = change;
    // Code AAA at 101.5 with change 0.7 and step 0.01 reads "AAA  101.50  +0.70%". A fall brings
    // its own minus sign, and zero gets no sign.
    ticker.text = QString("%1  %2  %3%4%")
                      .arg(FromAnsi(code))
                      .arg(last, 0, 'f', Decimals(step))
                      .arg(change > 0 ? "+" : "")
                      .arg(change, 0, 'f', 2);
    update();
}

void CTapeWindow::Remove(const std::string& market, const std::string& code) {
    m_tickers.erase({market, code});
    update();
}

QString CTapeWindow::Line() const {
    QStringList parts;
    for (const auto& [key, ticker] : m_tickers) parts << ticker.text;
    return parts.join("    ");
}

int CTapeWindow::TickerWidth(const STicker& ticker) const {
    // The gap belongs to the ticker on its left, so a text 60 pixels wide takes 100, and a click
    // in the gap still counts for that ticker.
    return QFontMetrics(font()).horizontalAdvance(ticker.text) + kGap;
}

void CTapeWindow::Step() {
    // The offset stands still while the tape is hidden or empty, so it goes on from where it
    // stopped.
    if (!isVisible() || m_tickers.empty()) return;
    int total = 0;
    for (const auto& entry : m_tickers) total += TickerWidth(entry.second);
    // Speed 50 gives 50 / 25 = 2 pixels a tick, about 66 pixels a second at 30 ms a tick. The
    // division drops the remainder, and a speed under 25 still moves 1 pixel.
    m_offset -= std::max(1, static_cast<int>(m_settings.lineSpeed) / 25);
    // Once the whole line went by on the left it comes in again from the right.
    if (m_offset < -total) m_offset = width();
    update();
}

void CTapeWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), FromColorRef(m_settings.bgColor));
    int x = m_offset;
    // Centres the text vertically: with height 24, ascent 12 and descent 4 the baseline is at 16,
    // and the text spans 4 to 20.
    const int baseline = (height() + QFontMetrics(font()).ascent() - QFontMetrics(font()).descent()) / 2;
    if (m_tickers.empty()) {
        painter.setPen(FromColorRef(m_settings.textColor));
        painter.drawText(4, baseline, FromAnsi(kNoTickersText));
        return;
    }
    for (const auto& [key, ticker] : m_tickers) {
        painter.setPen(ticker.change > 0   ? QColor(0, 200, 0)
                       : ticker.change < 0 ? QColor(230, 60, 60)
                                           : FromColorRef(m_settings.textColor));
        painter.drawText(x, baseline, ticker.text);
        x += TickerWidth(ticker);
    }
}

const CTapeWindow::Key* CTapeWindow::TickerAt(int at) const {
    int x = m_offset;
    for (const auto& [key, ticker] : m_tickers) {
        const int next = x + TickerWidth(ticker);
        if (at >= x && at < next) return &key;
        x = next;
    }
    return nullptr;
}

void CTapeWindow::mousePressEvent(QMouseEvent* event) {
    // Remembers where inside the window it was gripped. With the window at x 100 and the press at
    // 130 this is 30, so moving the cursor to 200 puts the window at 170.
    if (event->button() == Qt::LeftButton) m_dragFrom = event->globalPosition().toPoint() - pos();
}

void CTapeWindow::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - m_dragFrom);
}

void CTapeWindow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addActions(actions());
    if (const Key* key = TickerAt(event->pos().x())) {
        // Copied because the key lives in the map, and its entry can be erased while the menu is
        // open, as well as by the Remove below before the callback gets the texts.
        const Key ticker = *key;
        menu.addSeparator();
        menu.addAction(FromAnsi("Убрать ") + FromAnsi(ticker.second), this, [this, ticker] {
            Remove(ticker.first, ticker.second);
            if (m_remove) m_remove(ticker.first.c_str(), ticker.second.c_str());
        });
    }
    menu.exec(event->globalPos());
}

void CTapeWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && m_event) {
        m_event(kEventHide);
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace QvTickerTape

namespace QvTickerTape {

// The drag carries the address of the record, not the record, so data of any size other than a
// pointer's is refused. With checkOnly the callback is only asked; dragEnterEvent does that and
// dropEvent makes the real offer.
int CTapeWindow::OfferRow(const QMimeData* data, bool checkOnly) const {
    const QByteArray bytes = data ? data->data(kRowDragMime) : QByteArray();
    const void* record = nullptr;
    if (!m_row || bytes.size() != static_cast<qsizetype>(sizeof record)) return 0;
    // Copied bytewise, since the byte array promises no alignment for a pointer.
    std::memcpy(&record, bytes.constData(), sizeof record);
    return record ? m_row(record, checkOnly ? 1 : 0) : 0;
}

void CTapeWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (OfferRow(event->mimeData(), true))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CTapeWindow::dropEvent(QDropEvent* event) {
    if (OfferRow(event->mimeData(), false))
        event->acceptProposedAction();
    else
        event->ignore();
}

}  // namespace QvTickerTape
