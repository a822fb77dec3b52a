// The date and time picker class over QDateTimeEdit. The no-value state is the window's own: the
// edit then shows nothing, and the user's first change gives it a value again.
#include "platform/ui/controls/DateTimePicker.h"

#include <QDateTimeEdit>

#include "platform/ui/controls/Notify.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

struct PickerState : ClassState {
    bool none = false;
    bool setting = false;  // a change the program makes tells nobody
};

// The empty text stands for the edit's minimum, which no value of the window ever takes.
const QDateTime kNoValue(QDate(1752, 9, 14), QTime(0, 0));

QString DefaultFormat(DWORD style) {
    return (style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT ? "HH:mm:ss" : "dd.MM.yyyy";
}

// The Windows picture letters as the edit reads them: the same but for the AM/PM mark.
QString EditFormat(const char* format) {
    QString text = QString::fromLatin1(format);
    text.replace("tt", "AP");
    return text;
}

QWidget* CreatePicker(WindowObject& w, const CreateParams& p) {
    auto* edit = new QDateTimeEdit(p.parentWidget);
    edit->setMinimumDateTime(kNoValue);
    edit->setSpecialValueText(" ");
    const bool time = (p.style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
    edit->setDisplayFormat(DefaultFormat(p.style));
    edit->setCalendarPopup(!time && !(p.style & DTS_UPDOWN));
    edit->setDateTime(QDateTime::currentDateTime());
    const HWND handle = w.handle;
    QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit, [handle](const QDateTime&) {
        WindowObject* window = FindWindow(handle);
        if (!window || window->creating) return;
        PickerState& s = StateOf<PickerState>(*window);
        if (s.setting) return;
        s.none = false;
        NMHDR header{};
        NotifyParent(handle, header, DTN_DATETIMECHANGE);
    });
    return edit;
}

void Set(WindowObject& w, const QDateTime& value, bool none) {
    PickerState& s = StateOf<PickerState>(w);
    s.none = none;
    if (auto* edit = WidgetAs<QDateTimeEdit>(w)) {
        s.setting = true;
        edit->setDateTime(none ? kNoValue : value);
        s.setting = false;
    }
}

LRESULT PickerProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case DTM_GETSYSTEMTIME: {
            auto* time = reinterpret_cast<SYSTEMTIME*>(lParam);
            auto* edit = WidgetAs<QDateTimeEdit>(w);
            if (!time || !edit) return GDT_ERROR;
            if (StateOf<PickerState>(w).none || edit->dateTime() == kNoValue) return GDT_NONE;
            const QDateTime value = edit->dateTime();
            time->wYear = static_cast<WORD>(value.date().year());
            time->wMonth = static_cast<WORD>(value.date().month());
            time->wDayOfWeek = static_cast<WORD>(value.date().dayOfWeek() % 7);
            time->wDay = static_cast<WORD>(value.date().day());
            time->wHour = static_cast<WORD>(value.time().hour());
            time->wMinute = static_cast<WORD>(value.time().minute());
            time->wSecond = static_cast<WORD>(value.time().second());
            time->wMilliseconds = 0;
            return GDT_VALID;
        }
        case DTM_SETSYSTEMTIME: {
            if (wParam == GDT_NONE) {
                if (!(w.style & DTS_SHOWNONE)) return FALSE;
                Set(w, {}, true);
                return TRUE;
            }
            const auto* time = reinterpret_cast<const SYSTEMTIME*>(lParam);
            if (wParam != GDT_VALID || !time) return FALSE;
            const QDate date(time->wYear, time->wMonth, time->wDay);
            const QTime clock(time->wHour, time->wMinute, time->wSecond);
            if (!date.isValid() || !clock.isValid() || QDateTime(date, clock) <= kNoValue) return FALSE;
            Set(w, QDateTime(date, clock), false);
            return TRUE;
        }
        case DTM_SETFORMAT: {
            auto* edit = WidgetAs<QDateTimeEdit>(w);
            if (!edit) return FALSE;
            const auto* format = reinterpret_cast<const char*>(lParam);
            edit->setDisplayFormat(format && *format ? EditFormat(format) : DefaultFormat(w.style));
            return TRUE;
        }
        default:
            return DefaultWindowProc(w, message, wParam, lParam);
    }
}

}  // namespace

void RegisterDateTimePickerClass() { RegisterControlClass({DATETIMEPICK_CLASS, CreatePicker, PickerProc}); }

}  // namespace platform::ui
