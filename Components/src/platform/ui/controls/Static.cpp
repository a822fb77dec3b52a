// The "Static" class over a plain-text label; "&" marks a key letter unless SS_NOPREFIX.
#include "platform/ui/controls/Static.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QVariant>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

// A "&" marks the next letter as the key of the control; "&&" is a "&".
QString WithoutMnemonics(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return gdi::ToQString(out);
}

// A label that asks its parent for its colours (WM_CTLCOLORSTATIC, which the parent reflects to the
// label); it keeps Qt's look while the answer is the default one.
class Label : public QLabel {
public:
    Label(HWND handle, QWidget* parent) : QLabel(parent), m_handle(handle) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        WindowObject* w = FindWindow(m_handle);
        if (w && !w->chain.empty() && !PaintThroughMessages(*w, *this, e->rect())) return;
        w = FindWindow(m_handle);
        if (!w || !w->parent) {
            QLabel::paintEvent(e);
            return;
        }
        const HDC dc = CreateCompatibleDC(nullptr);
        const COLORREF defaultText = gdi::FromQColor(palette().color(foregroundRole()));
        SetTextColor(dc, defaultText);
        const auto brush = reinterpret_cast<HBRUSH>(SendMessage(
            w->parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(m_handle)));
        const COLORREF text = GetTextColor(dc);
        DeleteDC(dc);
        LOGBRUSH fill{BS_NULL, 0, 0};
        const bool ownBrush =
            brush && brush != GetSysColorBrush(COLOR_BTNFACE) && GetObject(brush, sizeof fill, &fill);
        if (!ownBrush && text == defaultText) {
            QLabel::paintEvent(e);
            return;
        }
        QPainter painter(this);
        if (ownBrush && fill.lbStyle == BS_SOLID) painter.fillRect(rect(), gdi::ToQColor(fill.lbColor));
        painter.setPen(gdi::ToQColor(text));
        painter.setFont(font());
        painter.drawText(contentsRect(), static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0),
                         this->text());
    }

private:
    HWND m_handle;
};

QWidget* CreateStatic(WindowObject& w, const CreateParams& p) {
    auto* label = new Label(w.handle, p.parentWidget);
    label->setTextFormat(Qt::PlainText);
    const DWORD type = p.style & SS_TYPEMASK;
    label->setWordWrap(type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP);
    const Qt::Alignment h = type == SS_CENTER  ? Qt::AlignHCenter
                            : type == SS_RIGHT ? Qt::AlignRight
                                               : Qt::AlignLeft;
    label->setAlignment(h | Qt::AlignTop);
    if (p.style & SS_SUNKEN) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

LRESULT StaticProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETTEXT:
            DefaultWindowProc(w, message, wParam, lParam);
            if (auto* label = WidgetAs<QLabel>(w))
                label->setText((w.style & SS_NOPREFIX) ? gdi::ToQString(w.text) : WithoutMnemonics(w.text));
            return TRUE;
        case STM_SETICON: {
            auto* label = WidgetAs<QLabel>(w);
            if (!label) return 0;
            const LRESULT before = label->property("icon").value<LRESULT>();
            label->setProperty("icon", QVariant::fromValue<LRESULT>(static_cast<LRESULT>(wParam)));
            const QImage image = gdi::IconImage(reinterpret_cast<HICON>(wParam));
            if (image.isNull())
                label->clear();
            else
                label->setPixmap(QPixmap::fromImage(image));
            return before;
        }
        case STM_GETICON: {
            auto* label = WidgetAs<QLabel>(w);
            return label ? label->property("icon").value<LRESULT>() : 0;
        }
        case WM_LBUTTONUP:
            if (w.style & SS_NOTIFY) NotifyParent(w, STN_CLICKED);
            break;
        default:
            break;
    }
    return DefaultWindowProc(w, message, wParam, lParam);
}

}  // namespace

void RegisterStaticClass() { RegisterControlClass({"Static", CreateStatic, StaticProc}); }

}  // namespace platform::ui
