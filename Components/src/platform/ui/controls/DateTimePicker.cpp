// The date and time picker class over QDateTimeEdit. The no-value state is the window's own: the
// edit then shows nothing, and the user's first change gives it a value again.
#include "platform/ui/controls/DateTimePicker.h"

#include <QDateTimeEdit>

#include "platform/ui/controls/Notify.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

// Kept per window and reached through StateOf, so the messages, Set and the change handler of one
// window share it.
struct PickerState : ClassState {
    // Needed beside the edit's own value: once a lower limit is set, the edit cannot hold kNoValue
    // and moves to that limit instead, so only this flag still tells that there is no value.
    bool none = false;
    WPARAM range = 0;      // GDTR_MIN and GDTR_MAX of the limits set
    bool setting = false;  // a change the program makes tells nobody
};

// The empty text stands for the edit's minimum, which no value of the window ever takes.
const QDateTime kNoValue(QDate(1752, 9, 14), QTime(0, 0));

QString DefaultFormat(DWORD style) {
    // DTS_TIMEFORMAT (0x9) contains the bit of DTS_UPDOWN (0x1), so the whole mask is compared: a
    // style of 0x1 gives 0x1, not 0x9, and stays a date.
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
    // Qt shows this text in place of the value while the value equals the minimum. It is a space
    // because an empty text would switch the feature off.
    edit->setSpecialValueText(" ");
    const bool time = (p.style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
    edit->setDisplayFormat(DefaultFormat(p.style));
    edit->setCalendarPopup(!time && !(p.style & DTS_UPDOWN));
    // Set before the signal is connected, so the starting value reaches no handler.
    edit->setDateTime(QDateTime::currentDateTime());
    // The handler keeps the handle, not the object, and looks the window up at each change, so a
    // window no longer found is skipped.
    const HWND handle = w.handle;
    QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit, [handle](const QDateTime&) {
        WindowObject* window = FindWindow(handle);
        if (!window || window->creating) return;
        PickerState& s = StateOf<PickerState>(*window);
        if (s.setting) return;
        // Cleared before the parent is told, so a parent that answers with DTM_GETSYSTEMTIME
        // already gets the new value.
        s.none = false;
        NMHDR header{};
        NotifyParent(handle, header, DTN_DATETIMECHANGE);
    });
    return edit;
}

QDateTime ToDateTime(const SYSTEMTIME& time) {
    return QDateTime(QDate(time.wYear, time.wMonth, time.wDay),
                     QTime(time.wHour, time.wMinute, time.wSecond));
}

void ToSystemTime(const QDateTime& value, SYSTEMTIME& time) {
    time.wYear = static_cast<WORD>(value.date().year());
    time.wMonth = static_cast<WORD>(value.date().month());
    // Qt counts Monday as 1 to Sunday as 7, SYSTEMTIME counts Sunday as 0: 7 % 7 gives 0, and the
    // other days keep their number.
    time.wDayOfWeek = static_cast<WORD>(value.date().dayOfWeek() % 7);
    time.wDay = static_cast<WORD>(value.date().day());
    time.wHour = static_cast<WORD>(value.time().hour());
    time.wMinute = static_cast<WORD>(value.time().minute());
    time.wSecond = static_cast<WORD>(value.time().second());
    time.wMilliseconds = 0;
}

// The limits hold for the value, never for the no-value state: without a lower limit the edit's
// minimum stays the empty text's.
LRESULT SetRange(WindowObject& w, WPARAM which, const SYSTEMTIME* limits) {
    auto* edit = WidgetAs<QDateTimeEdit>(w);
    // No limits are needed when none is chosen: a zero mask with a null pointer lifts both.
    if (!edit || (which && !limits)) return FALSE;
    const QDateTime low = which & GDTR_MIN ? ToDateTime(limits[0]) : kNoValue;
    const QDateTime high =
        which & GDTR_MAX ? ToDateTime(limits[1]) : QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
    // Checked before anything is stored, so a refused range leaves the old one in force. Equal
    // limits pass.
    if (!low.isValid() || !high.isValid() || low < kNoValue || high < low) return FALSE;
    PickerState& s = StateOf<PickerState>(w);
    s.range = which & (GDTR_MIN | GDTR_MAX);
    // Narrowing the range can move the current value into it, which raises dateTimeChanged; the
    // flag keeps that from the parent.
    s.setting = true;
    edit->setDateTimeRange(low, high);
    // With a lower limit the minimum is a real value, so the blank text is switched off; otherwise
    // the earliest date allowed would show as empty.
    edit->setSpecialValueText(which & GDTR_MIN ? QString() : QString(" "));
    s.setting = false;
    return TRUE;
}

void Set(WindowObject& w, const QDateTime& value, bool none) {
    PickerState& s = StateOf<PickerState>(w);
    s.none = none;
    if (auto* edit = WidgetAs<QDateTimeEdit>(w)) {
        // Without the flag the handler would clear the none just stored above and notify the
        // parent of the program's own change.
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
            // The second test covers a user who steps down to the minimum: the handler has cleared
            // none, yet the edit shows the blank text.
            if (StateOf<PickerState>(w).none || edit->dateTime() == kNoValue) return GDT_NONE;
            ToSystemTime(edit->dateTime(), *time);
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
            // The time is tested by itself because QDateTime turns an invalid time on a valid date
            // into midnight. The minimum itself is refused as it means no value: 14.09.1752
            // 00:00:00 fails, one second later passes.
            if (!date.isValid() || !clock.isValid() || QDateTime(date, clock) <= kNoValue) return FALSE;
            Set(w, QDateTime(date, clock), false);
            return TRUE;
        }
        case DTM_SETRANGE:
            return SetRange(w, wParam, reinterpret_cast<const SYSTEMTIME*>(lParam));
        case DTM_GETRANGE: {
            auto* limits = reinterpret_cast<SYSTEMTIME*>(lParam);
            auto* edit = WidgetAs<QDateTimeEdit>(w);
            if (!limits || !edit) return 0;
            const WPARAM range = StateOf<PickerState>(w).range;
            // A limit that is not set reads as all zeroes; the returned mask tells which entries
            // count.
            limits[0] = limits[1] = SYSTEMTIME{};
            if (range & GDTR_MIN) ToSystemTime(edit->minimumDateTime(), limits[0]);
            if (range & GDTR_MAX) ToSystemTime(edit->maximumDateTime(), limits[1]);
            return static_cast<LRESULT>(range);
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
