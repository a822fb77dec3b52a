// The "Button" class over Qt's buttons: push buttons, check boxes (two or three states), radio
// buttons and group boxes. Only the auto styles change their own state when clicked.
#include "platform/ui/controls/Button.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QFocusEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QStyle>
#include <algorithm>
#include <type_traits>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

using gdi::ToQString;

DWORD ButtonType(const WindowObject& w) { return w.style & BS_TYPEMASK; }

bool IsAutoRadio(HWND h) {
    WindowObject* w = FindWindow(h);
    return w && w->cls->name == "Button" && ButtonType(*w) == BS_AUTORADIOBUTTON;
}

// The auto radio buttons of a group: from the sibling with WS_GROUP up to the next one.
void UncheckGroup(WindowObject& radio) {
    WindowObject* parent = FindWindow(radio.parent);
    if (!parent) return;
    const auto& siblings = parent->children;
    auto self = std::find(siblings.begin(), siblings.end(), radio.handle);
    if (self == siblings.end()) return;
    auto first = self;
    while (first != siblings.begin() && !(GetWindowLong(*first, GWL_STYLE) & WS_GROUP)) --first;
    for (auto it = first; it != siblings.end(); ++it) {
        if (it != first && (GetWindowLong(*it, GWL_STYLE) & WS_GROUP)) break;
        if (*it != radio.handle && IsAutoRadio(*it)) SendMessage(*it, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// Qt has changed the state of the clicked button already: the styles that are not auto get the state
// back, for their parent decides it; an auto radio button unchecks the others of its group.
void Clicked(HWND h, QAbstractButton* button) {
    WindowObject* w = FindWindow(h);
    if (!w) return;
    const DWORD type = ButtonType(*w);
    if (type == BS_CHECKBOX || type == BS_RADIOBUTTON || type == BS_3STATE) {
        QSignalBlocker block(button);
        if (auto* check = qobject_cast<QCheckBox*>(button)) {
            // Qt steps a three-state box unchecked, partly, checked: the state before the new one.
            static constexpr Qt::CheckState kBefore[] = {Qt::Checked, Qt::Unchecked, Qt::PartiallyChecked};
            check->setCheckState(check->isTristate() ? kBefore[check->checkState()]
                                                     : (check->isChecked() ? Qt::Unchecked : Qt::Checked));
        } else {
            button->setChecked(!button->isChecked());
        }
    } else if (type == BS_AUTORADIOBUTTON) {
        button->setChecked(true);
        UncheckGroup(*w);
    } else if (auto* check = qobject_cast<QCheckBox*>(button); check && type == BS_AUTO3STATE) {
        // The system steps unchecked, checked, indeterminate: Qt's new state mapped onto that order.
        static constexpr Qt::CheckState kSystem[] = {Qt::PartiallyChecked, Qt::Checked, Qt::Unchecked};
        QSignalBlocker block(button);
        check->setCheckState(kSystem[check->checkState()]);
    }
    NotifyParent(*w, BN_CLICKED);
}

// A push button that paints through its window when it is owner-drawn (WM_DRAWITEM to the parent,
// which reflects it to the button) or has implementations that may paint it (WM_PAINT).
class PushButton : public QPushButton {
public:
    PushButton(HWND handle, QWidget* parent) : QPushButton(parent), m_handle(handle) {}

    // The pushed look BM_SETSTATE gives stays until BM_SETSTATE takes it back or the user's next click
    // on the button ends, as the system's does; Qt drops it whenever the button loses the focus.
    void Hold(bool pushed) {
        m_held = pushed;
        ShowDown(pushed);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        m_held = false;
        QPushButton::mouseReleaseEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QPushButton::focusOutEvent(e);
        if (m_held) ShowDown(true);
    }
    void paintEvent(QPaintEvent* e) override {
        WindowObject* w = FindWindow(m_handle);
        if (w && ButtonType(*w) == BS_OWNERDRAW) {
            DrawItem(*w);
            return;
        }
        if (w && !w->chain.empty() && !PaintThroughMessages(*w, *this, e->rect())) return;
        QPushButton::paintEvent(e);
    }

private:
    void DrawItem(WindowObject& w) {
        QPainter painter(this);
        const HDC dc = gdi::CreatePainterDC(painter);
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(w.id);
        item.itemAction = ODA_DRAWENTIRE;
        if (isDown()) item.itemState |= ODS_SELECTED;
        if (!isEnabled()) item.itemState |= ODS_DISABLED;
        if (hasFocus()) item.itemState |= ODS_FOCUS;
        item.hwndItem = m_handle;
        item.hDC = dc;
        item.rcItem = {0, 0, width(), height()};
        if (w.parent)
            SendMessage(w.parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        else
            SendMessage(m_handle, OCM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        DeleteDC(dc);
    }

    void ShowDown(bool down) {
        if (isDown() == down) return;
        setDown(down);
        update();
    }

    HWND m_handle;
    bool m_held = false;
};

// A check box or radio button of BS_MULTILINE: its text broken at spaces into lines that fit beside
// its mark, again whenever its width or font changes.
class Rewrapping {
public:
    virtual ~Rewrapping() = default;
    virtual void Rewrap() = 0;
};

// A check box or radio button takes a click anywhere on its window, as the system's does; Qt's
// takes one on its mark and text only, which leaves the blank of a wide box dead.
template <class Base>
class MarkButton : public Base {
public:
    using Base::Base;

protected:
    bool hitButton(const QPoint& point) const override { return Base::rect().contains(point); }
};

template <class Base>
class WrappedButton : public MarkButton<Base>, public Rewrapping {
public:
    WrappedButton(HWND handle, QWidget* parent) : MarkButton<Base>(parent), m_handle(handle) {}

    void Rewrap() override {
        WindowObject* w = FindWindow(m_handle);
        if (!w) return;
        const bool radio = std::is_same_v<Base, QRadioButton>;
        QStyle* style = Base::style();
        const int mark =
            style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth,
                               nullptr, this) +
            style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing,
                               nullptr, this);
        const int room = std::max(1, Base::width() - mark - 4);
        const QFontMetrics metrics(Base::font());
        QString wrapped, line;
        for (const QString& word : ToQString(w->text).split(' ')) {
            const QString longer = line.isEmpty() ? word : line + ' ' + word;
            if (!line.isEmpty() && metrics.horizontalAdvance(longer) > room) {
                wrapped += line + '\n';
                line = word;
            } else {
                line = longer;
            }
        }
        Base::setText(wrapped + line);
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        Base::resizeEvent(e);
        Rewrap();
    }
    void changeEvent(QEvent* e) override {
        Base::changeEvent(e);
        if (e->type() == QEvent::FontChange) Rewrap();
    }

private:
    HWND m_handle;
};

QWidget* CreateButton(WindowObject& w, const CreateParams& p) {
    const DWORD type = p.style & BS_TYPEMASK;
    QAbstractButton* button = nullptr;
    switch (type) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: {
            if ((p.style & BS_PUSHLIKE) && (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX)) {
                auto* push = new PushButton(w.handle, p.parentWidget);
                push->setAutoDefault(false);
                push->setCheckable(true);
                button = push;
                break;
            }
            auto* check = (p.style & BS_MULTILINE) ? new WrappedButton<QCheckBox>(w.handle, p.parentWidget)
                                                   : new MarkButton<QCheckBox>(p.parentWidget);
            check->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
            button = check;
            break;
        }
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: {
            auto* radio = (p.style & BS_MULTILINE) ? new WrappedButton<QRadioButton>(w.handle, p.parentWidget)
                                                   : new MarkButton<QRadioButton>(p.parentWidget);
            radio->setAutoExclusive(false);
            button = radio;
            break;
        }
        case BS_GROUPBOX:
            return new QGroupBox(p.parentWidget);
        default: {
            auto* push = new PushButton(w.handle, p.parentWidget);
            push->setAutoDefault(false);
            push->setDefault(type == BS_DEFPUSHBUTTON);
            button = push;
            break;
        }
    }
    const HWND h = w.handle;
    QObject::connect(button, &QAbstractButton::clicked, [h, button] { Clicked(h, button); });
    return button;
}

LRESULT SetText(WindowObject& w, LPARAM text) {
    DefaultWindowProc(w, WM_SETTEXT, 0, text);
    if (auto* wrapped = dynamic_cast<Rewrapping*>(w.widget.data()))
        wrapped->Rewrap();
    else if (auto* button = WidgetAs<QAbstractButton>(w))
        button->setText(ToQString(w.text));
    else if (auto* group = WidgetAs<QGroupBox>(w))
        group->setTitle(ToQString(w.text));
    return TRUE;
}

LRESULT GetCheck(WindowObject& w) {
    auto* button = WidgetAs<QAbstractButton>(w);
    if (auto* check = qobject_cast<QCheckBox*>(button))
        return check->checkState() == Qt::Checked            ? BST_CHECKED
               : check->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                             : BST_UNCHECKED;
    return button && button->isCheckable() && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

LRESULT SetCheck(WindowObject& w, WPARAM state) {
    auto* button = WidgetAs<QAbstractButton>(w);
    if (auto* check = qobject_cast<QCheckBox*>(button))
        check->setCheckState(state == BST_CHECKED                                ? Qt::Checked
                             : state == BST_INDETERMINATE && check->isTristate() ? Qt::PartiallyChecked
                                                                                 : Qt::Unchecked);
    else if (button && button->isCheckable())
        button->setChecked(state == BST_CHECKED);
    return 0;
}

LRESULT GetState(WindowObject& w) {
    auto* button = WidgetAs<QAbstractButton>(w);
    if (!button) return 0;
    LRESULT state = GetCheck(w);
    if (button->isDown()) state |= BST_PUSHED;
    if (button->hasFocus()) state |= BST_FOCUS;
    return state;
}

LRESULT SetState(WindowObject& w, bool pushed) {
    if (auto* push = dynamic_cast<PushButton*>(w.widget.data())) {
        push->Hold(pushed);
        return 0;
    }
    if (auto* button = WidgetAs<QAbstractButton>(w); button && button->isDown() != pushed) {
        button->setDown(pushed);
        button->update();
    }
    return 0;
}

LRESULT Click(WindowObject& w) {
    auto* button = WidgetAs<QAbstractButton>(w);
    if (button && button->isEnabled()) button->click();
    return 0;
}

LRESULT ButtonProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETTEXT:
            return SetText(w, lParam);
        case BM_GETCHECK:
            return GetCheck(w);
        case BM_SETCHECK:
            return SetCheck(w, wParam);
        case BM_CLICK:
            return Click(w);
        case BM_SETIMAGE:
            if (auto* button = WidgetAs<QAbstractButton>(w); button && wParam == 1) {
                const QImage image = gdi::IconImage(reinterpret_cast<HICON>(lParam));
                button->setIcon(QIcon(QPixmap::fromImage(image)));
                if (!image.isNull()) button->setIconSize(image.size());
            }
            return 0;
        case BM_GETSTATE:
            return GetState(w);
        case BM_SETSTATE:
            return SetState(w, wParam != 0);
        case WM_SETFOCUS:
            if (w.style & BS_NOTIFY) NotifyParent(w, BN_SETFOCUS);
            break;
        case WM_KILLFOCUS:
            if (w.style & BS_NOTIFY) NotifyParent(w, BN_KILLFOCUS);
            break;
        default:
            break;
    }
    return DefaultWindowProc(w, message, wParam, lParam);
}

}  // namespace

void RegisterButtonClass() { RegisterControlClass({"Button", CreateButton, ButtonProc}); }

}  // namespace platform::ui
