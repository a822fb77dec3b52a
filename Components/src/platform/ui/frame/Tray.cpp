// The tray over QSystemTrayIcon: one object per window and id, a child of the application so that
// the program's last window closing does not take it along.
#include "platform/ui/frame/Tray.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <map>
#include <memory>
#include <utility>

#include "platform/gdi/QtBridge.h"
#include "platform/text/Text.h"
#include "platform/ui/Messages.h"

namespace {

// Gives Windows tray calls a QSystemTrayIcon to act on. Shell_NotifyIcon finds the entry for a
// window and id in one shared map, and Apply copies the flagged fields into both the Qt icon and a
// TrayIconState, which GetTrayIconState reads back. Clicks on the icon or its balloon are posted
// to the window as its callback message. An entry must be added before it can be modified, and it
// stays until NIM_DELETE, even if its window is gone.
struct TrayIcon {
    QSystemTrayIcon* icon = nullptr;
    platform::ui::TrayIconState state;
};

std::map<std::pair<HWND, UINT>, TrayIcon>& Icons() {
    static std::map<std::pair<HWND, UINT>, TrayIcon> icons;
    return icons;
}

QString ToQString(const char* text) { return QString::fromStdString(platform::text::Cp1251ToUtf8(text)); }

// Any reason not named here, a plain click among them, is reported as the left button's release.
UINT MouseMessage(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::DoubleClick:
            return WM_LBUTTONDBLCLK;
        case QSystemTrayIcon::Context:
            return WM_RBUTTONUP;
        case QSystemTrayIcon::MiddleClick:
            return WM_MBUTTONUP;
        default:
            return WM_LBUTTONUP;
    }
}

// Fields whose flag is missing keep their values, so a change of the tip alone leaves icon and
// callback as they were.
void Apply(TrayIcon& tray, const NOTIFYICONDATA& data) {
    if (data.uFlags & NIF_MESSAGE) tray.state.callbackMessage = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON) {
        const QImage image = platform::gdi::IconImage(data.hIcon);
        tray.state.hasIcon = !image.isNull();
        tray.icon->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
    }
    if (data.uFlags & NIF_TIP) {
        // The length is bounded by the array, as a text that fills it may have no closing zero.
        tray.state.tip.assign(data.szTip, strnlen(data.szTip, sizeof data.szTip));
        tray.icon->setToolTip(platform::gdi::ToPlainTip(tray.state.tip));
    }
    // An empty text shows no balloon and leaves the stored one and the count alone.
    if ((data.uFlags & NIF_INFO) && data.szInfo[0]) {
        tray.state.balloonTitle.assign(data.szInfoTitle, strnlen(data.szInfoTitle, sizeof data.szInfoTitle));
        tray.state.balloonText.assign(data.szInfo, strnlen(data.szInfo, sizeof data.szInfo));
        ++tray.state.balloons;
        // The flags are compared whole, so a value other than these three shows no icon.
        const auto kind = data.dwInfoFlags == NIIF_WARNING ? QSystemTrayIcon::Warning
                          : data.dwInfoFlags == NIIF_ERROR ? QSystemTrayIcon::Critical
                          : data.dwInfoFlags == NIIF_INFO  ? QSystemTrayIcon::Information
                                                           : QSystemTrayIcon::NoIcon;
        tray.icon->showMessage(ToQString(tray.state.balloonTitle.c_str()),
                               ToQString(tray.state.balloonText.c_str()), kind,
                               static_cast<int>(data.uTimeout));
    }
}

}  // namespace

BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data) {
    if (!data || !data->hWnd) return FALSE;
    const std::pair<HWND, UINT> key{data->hWnd, data->uID};
    auto& icons = Icons();
    const auto found = icons.find(key);
    switch (message) {
        case NIM_ADD: {
            // A second add for the same window and id fails and leaves the first icon untouched.
            if (found != icons.end() || !IsWindow(data->hWnd)) return FALSE;
            TrayIcon& tray = icons[key];
            tray.icon = new QSystemTrayIcon(qApp);
            // The key is captured by value and looked up at each click, so a callback message
            // changed by NIM_MODIFY takes effect at once; zero means that nothing is posted. The
            // id goes as wParam, the mouse message as lParam.
            QObject::connect(tray.icon, &QSystemTrayIcon::activated, tray.icon,
                             [key](QSystemTrayIcon::ActivationReason reason) {
                                 const auto entry = Icons().find(key);
                                 if (entry == Icons().end() || !entry->second.state.callbackMessage) return;
                                 PostMessage(key.first, entry->second.state.callbackMessage, key.second,
                                             static_cast<LPARAM>(MouseMessage(reason)));
                             });
            QObject::connect(tray.icon, &QSystemTrayIcon::messageClicked, tray.icon, [key] {
                const auto entry = Icons().find(key);
                if (entry == Icons().end() || !entry->second.state.callbackMessage) return;
                PostMessage(key.first, entry->second.state.callbackMessage, key.second, NIN_BALLOONUSERCLICK);
            });
            // Filled in before it is shown, so the icon does not appear without its picture.
            Apply(tray, *data);
            tray.icon->show();
            return TRUE;
        }
        case NIM_MODIFY:
            if (found == icons.end()) return FALSE;
            Apply(found->second, *data);
            return TRUE;
        case NIM_DELETE:
            if (found == icons.end()) return FALSE;
            // Its signals only post: no call of its own is under way.
            delete found->second.icon;
            // Erased last, since the pointer to the Qt object is in the entry.
            icons.erase(found);
            return TRUE;
        default:
            return FALSE;
    }
}

namespace platform::ui {

// Hands out a copy; if there is no such icon, the caller's state is left unchanged.
bool GetTrayIconState(HWND window, UINT id, TrayIconState& state) {
    const auto found = Icons().find({window, id});
    if (found == Icons().end()) return false;
    state = found->second.state;
    return true;
}

}  // namespace platform::ui
