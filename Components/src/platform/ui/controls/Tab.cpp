// The tab control over QTabBar. Changes made by message are the program's own and notify nothing;
// only the user's clicks do.
#include "platform/ui/controls/Tab.h"

#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QMouseEvent>
#include <QTabBar>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/gdi/Icons.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/controls/Notify.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

struct TabState : ClassState {
    // Set while a message changes the tabs: QTabBar reports those changes as the user's.
    bool quiet = false;
    int current = -1;
    // The tab under the pressed button, where it started and where it is; dragging once it moved.
    int dragFrom = -1;
    int dragAt = -1;
    bool dragging = false;
    HIMAGELIST images = nullptr;
    // The image of each tab, kept apart since QTabBar keeps only its picture.
    std::vector<int> imageOf;
};

class QuietScope {
public:
    explicit QuietScope(TabState& state) : m_state(state), m_was(state.quiet) { state.quiet = true; }
    ~QuietScope() { m_state.quiet = m_was; }

private:
    TabState& m_state;
    bool m_was;
};

void ShowImage(QTabBar& bar, TabState& s, int index, int image) {
    if (index < 0 || index >= bar.count()) return;
    if (s.imageOf.size() < static_cast<size_t>(bar.count()))
        s.imageOf.resize(static_cast<size_t>(bar.count()), -1);
    s.imageOf[static_cast<size_t>(index)] = image;
    QIcon icon;
    if (s.images && image >= 0)
        if (HICON handle = ImageList_GetIcon(s.images, image, ILD_NORMAL)) {
            icon = QIcon(QPixmap::fromImage(gdi::IconImage(handle)));
            DestroyIcon(handle);
        }
    bar.setTabIcon(index, icon);
}

void NotifyItems(HWND tab, UINT code, int item, int to = -1) {
    NMTCITEMS notice{};
    notice.item = item;
    notice.to = to;
    NotifyParent(tab, notice.hdr, code);
}

// Follows a press on a tab to its release. QTabBar moves the tabs while one is dragged and says so by
// tabMoved; the release is looked at once QTabBar has handled it.
class DragWatcher : public QObject {
public:
    DragWatcher(QTabBar* bar, HWND handle) : QObject(bar), m_bar(bar), m_handle(handle) {
        bar->installEventFilter(this);
        connect(bar, &QTabBar::tabMoved, this, [this](int from, int to) { OnMoved(from, to); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool press = event->type() == QEvent::MouseButtonPress;
        if (watched != m_bar || (!press && event->type() != QEvent::MouseButtonRelease)) return false;
        WindowObject* tab = FindWindow(m_handle);
        if (!tab) return false;
        TabState& s = StateOf<TabState>(*tab);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (press && mouse->button() == Qt::LeftButton) {
            s.dragFrom = s.dragAt = m_bar->tabAt(mouse->position().toPoint());
            s.dragging = false;
        } else if (mouse->button() == Qt::LeftButton) {
            QMetaObject::invokeMethod(
                this, [this] { OnReleased(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void OnMoved(int from, int to) {
        WindowObject* tab = FindWindow(m_handle);
        if (!tab) return;
        TabState& s = StateOf<TabState>(*tab);
        s.current = m_bar->currentIndex();
        if (s.dragFrom < 0) return;
        // QTabBar may move the neighbour past the dragged tab rather than the dragged tab itself.
        if (from == s.dragAt)
            s.dragAt = to;
        else if (from < s.dragAt && to >= s.dragAt)
            --s.dragAt;
        else if (from > s.dragAt && to <= s.dragAt)
            ++s.dragAt;
        else
            return;
        if (!s.dragging) {
            s.dragging = true;
            NotifyItems(m_handle, TCN_BEGINITEMDRAG, s.dragFrom);
        }
    }

    void OnReleased() {
        WindowObject* tab = FindWindow(m_handle);
        if (!tab) return;
        TabState& s = StateOf<TabState>(*tab);
        const int from = std::exchange(s.dragFrom, -1);
        const int to = std::exchange(s.dragAt, -1);
        if (!std::exchange(s.dragging, false)) return;
        if (from != to)
            NotifyItems(m_handle, TCN_ACCEPTITEMDRAG, from, to);
        else
            NotifyItems(m_handle, TCN_CANCELITEMDRAG, from);
    }

    QTabBar* m_bar;
    HWND m_handle;
};

QWidget* CreateTab(WindowObject& w, const CreateParams& p) {
    auto* bar = new QTabBar(p.parentWidget);
    bar->setShape((p.style & TCS_BOTTOM) ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
    bar->setExpanding(false);
    bar->setDrawBase(true);
    const HWND handle = w.handle;
    QObject::connect(bar, &QTabBar::currentChanged, bar, [handle](int index) {
        WindowObject* tab = FindWindow(handle);
        if (!tab) return;
        TabState& s = StateOf<TabState>(*tab);
        if (s.quiet || index == s.current) {
            s.current = index;
            return;
        }
        NMHDR header{};
        // The parent may keep the selection where it was.
        if (NotifyParent(handle, header, TCN_SELCHANGING)) {
            QuietScope quiet(s);
            if (auto* b = WidgetAs<QTabBar>(*tab)) b->setCurrentIndex(s.current);
            return;
        }
        s.current = index;
        NotifyParent(handle, header, TCN_SELCHANGE);
    });
    if (p.style & TCS_CLOSEBUTTON) {
        bar->setTabsClosable(true);
        QObject::connect(bar, &QTabBar::tabCloseRequested, bar,
                         [handle](int index) { NotifyItems(handle, TCN_CLOSE, index); });
    }
    if (p.style & TCS_DRAGREARRANGE) {
        bar->setMovable(true);
        new DragWatcher(bar, handle);
    }
    return bar;
}

LRESULT TabProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* bar = WidgetAs<QTabBar>(w);
    TabState& s = StateOf<TabState>(w);
    const int index = static_cast<int>(wParam);
    if (!bar) return DefaultWindowProc(w, message, wParam, lParam);
    switch (message) {
        case WM_RBUTTONUP: {
            // The parent hears of the click before the context menu is asked for.
            const HWND handle = w.handle;
            NMHDR header{};
            NotifyParent(handle, header, NM_RCLICK);
            if (!FindWindow(handle)) return 0;
            return DefaultWindowProc(w, message, wParam, lParam);
        }
        case WM_LBUTTONDBLCLK: {
            // The first press already went through QTabBar as a click; the second tells the parent.
            if (bar->tabAt(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) < 0)
                return DefaultWindowProc(w, message, wParam, lParam);
            const HWND handle = w.handle;
            NMHDR header{};
            NotifyParent(handle, header, NM_DBLCLK);
            if (!FindWindow(handle)) return 0;
            return DefaultWindowProc(w, message, wParam, lParam);
        }
        case TCM_GETITEMCOUNT:
            return bar->count();
        case TCM_INSERTITEM: {
            const auto* item = reinterpret_cast<const TCITEM*>(lParam);
            if (!item) return -1;
            QuietScope quiet(s);
            const QString text =
                (item->mask & TCIF_TEXT) && item->pszText ? gdi::ToQString(item->pszText) : QString();
            const int at = bar->insertTab(std::clamp(index, 0, bar->count()), text);
            s.imageOf.insert(s.imageOf.begin() + std::min<size_t>(static_cast<size_t>(at), s.imageOf.size()),
                             -1);
            if (item->mask & TCIF_IMAGE) ShowImage(*bar, s, at, item->iImage);
            s.current = bar->currentIndex();
            return at;
        }
        case TCM_GETITEM:
        case TCM_SETITEM: {
            auto* item = reinterpret_cast<TCITEM*>(lParam);
            if (!item || index < 0 || index >= bar->count()) return FALSE;
            if (item->mask & TCIF_IMAGE) {
                if (message == TCM_SETITEM)
                    ShowImage(*bar, s, index, item->iImage);
                else
                    item->iImage = static_cast<size_t>(index) < s.imageOf.size()
                                       ? s.imageOf[static_cast<size_t>(index)]
                                       : -1;
            }
            if (!(item->mask & TCIF_TEXT)) return TRUE;
            if (message == TCM_SETITEM) {
                bar->setTabText(index, gdi::ToQString(item->pszText ? item->pszText : ""));
            } else if (item->pszText && item->cchTextMax > 0) {
                const std::string text = gdi::FromQString(bar->tabText(index));
                std::strncpy(item->pszText, text.c_str(), static_cast<size_t>(item->cchTextMax - 1));
                item->pszText[item->cchTextMax - 1] = 0;
            }
            return TRUE;
        }
        case TCM_DELETEITEM: {
            if (index < 0 || index >= bar->count()) return FALSE;
            QuietScope quiet(s);
            bar->removeTab(index);
            if (static_cast<size_t>(index) < s.imageOf.size()) s.imageOf.erase(s.imageOf.begin() + index);
            s.current = bar->currentIndex();
            return TRUE;
        }
        case TCM_DELETEALLITEMS: {
            QuietScope quiet(s);
            while (bar->count()) bar->removeTab(0);
            s.imageOf.clear();
            s.current = -1;
            return TRUE;
        }
        case TCM_GETIMAGELIST:
            return reinterpret_cast<LRESULT>(s.images);
        case TCM_SETIMAGELIST: {
            const HIMAGELIST previous = std::exchange(s.images, reinterpret_cast<HIMAGELIST>(lParam));
            for (int i = 0; i < bar->count(); ++i)
                if (static_cast<size_t>(i) < s.imageOf.size())
                    ShowImage(*bar, s, i, s.imageOf[static_cast<size_t>(i)]);
            return reinterpret_cast<LRESULT>(previous);
        }
        case TCM_GETCURSEL:
            return bar->count() ? bar->currentIndex() : -1;
        case TCM_SETCURSEL: {
            const int before = bar->count() ? bar->currentIndex() : -1;
            if (index < 0 || index >= bar->count()) return -1;
            QuietScope quiet(s);
            bar->setCurrentIndex(index);
            s.current = index;
            return before;
        }
        case TCM_GETITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect || index < 0 || index >= bar->count()) return FALSE;
            const QRect r = bar->tabRect(index);
            *rect = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
            return TRUE;
        }
        case TCM_HITTEST: {
            auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
            if (!info) return -1;
            const int at = bar->tabAt(QPoint(info->pt.x, info->pt.y));
            info->flags = at < 0 ? TCHT_NOWHERE : TCHT_ONITEM;
            return at;
        }
        default:
            return DefaultWindowProc(w, message, wParam, lParam);
    }
}

}  // namespace

void RegisterTabClass() { RegisterControlClass({WC_TABCONTROL, CreateTab, TabProc}); }

}  // namespace platform::ui
