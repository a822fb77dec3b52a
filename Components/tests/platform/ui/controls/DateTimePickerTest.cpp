/*
 * Drives date and time pickers by window messages and checks their value, range, format and
 * notifications; a last test covers the opacity of a layered window. The pickers are children of a
 * Host, which records the notification codes they send. Values go in and come out as SYSTEMTIME,
 * while the user's edits and the format shown are reached through the Qt widget behind the window.
 */
#include "platform/ui/controls/DateTimePicker.h"

#include <gtest/gtest.h>

#include <QDateTimeEdit>
#include <utility>

#include "platform/ui/Window.h"
#include "Host.h"
#include "platform/ui/core/WindowObject.h"

namespace {

using testing_support::Host;

// For a WS_CHILD window the menu argument carries the control's id, here 7.
HWND MakePicker(Host& host, DWORD style) {
    return CreateWindowEx(0, DATETIMEPICK_CLASS, "", WS_CHILD | WS_VISIBLE | style, 10, 10, 120, 22,
                          host.m_hWnd, reinterpret_cast<HMENU>(7), nullptr, nullptr);
}

TEST(DateTimePicker, HoldsAValueOrWithShowNoneNoValueAndTellsTheParentOfTheUsersChanges) {
    Host host;
    const HWND picker = MakePicker(host, DTS_SHOWNONE);
    ASSERT_NE(picker, nullptr);
    // The fields run year, month, day of week, day, hour, minute, second, millisecond: 5 March
    // 2024, 9:30:15. The day of week is 0, a Sunday, which that date is not, and the value is
    // taken all the same.
    SYSTEMTIME set{2024, 3, 0, 5, 9, 30, 15, 0};
    EXPECT_TRUE(SendMessage(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&set)));
    SYSTEMTIME got{};
    EXPECT_EQ(SendMessage(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got)),
              static_cast<LRESULT>(GDT_VALID));
    // Packing the fields lets one comparison cover three of them: 2024 * 10000 + 3 * 100 + 5 =
    // 20240305.
    EXPECT_EQ(got.wYear * 10000 + got.wMonth * 100 + got.wDay, 20240305);
    EXPECT_EQ(got.wHour * 10000 + got.wMinute * 100 + got.wSecond, 93015);
    EXPECT_TRUE(host.codes.empty());

    EXPECT_TRUE(SendMessage(picker, DTM_SETSYSTEMTIME, GDT_NONE, 0));
    // Cleared so that the date of the earlier read cannot pass for an answer to this one.
    got = {};
    EXPECT_EQ(SendMessage(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got)),
              static_cast<LRESULT>(GDT_NONE));
    EXPECT_EQ(got.wYear, 0);

    // The user's change gives it a value again.
    auto* edit = qobject_cast<QDateTimeEdit*>(platform::ui::WidgetOf(picker));
    ASSERT_NE(edit, nullptr);
    // Changing the widget itself goes round the messages and so counts as the user's change. It is
    // the first to be notified; the two sets by message above sent nothing.
    edit->setDateTime(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(host.Count(DTN_DATETIMECHANGE), 1u);
    EXPECT_EQ(SendMessage(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got)),
              static_cast<LRESULT>(GDT_VALID));
    EXPECT_EQ(got.wYear, 2025);

    // Without DTS_SHOWNONE there is no such state; a date that does not exist is refused.
    const HWND plain = MakePicker(host, DTS_TIMEFORMAT);
    EXPECT_FALSE(SendMessage(plain, DTM_SETSYSTEMTIME, GDT_NONE, 0));
    // This is 31 February. The refusal leaves the picker with a valid value, as the read after it
    // shows.
    SYSTEMTIME bad{2024, 2, 0, 31, 0, 0, 0, 0};
    EXPECT_FALSE(SendMessage(plain, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&bad)));
    EXPECT_EQ(SendMessage(plain, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got)),
              static_cast<LRESULT>(GDT_VALID));
}

TEST(DateTimePicker, KeepsItsValueInsideTheRangeSetAndTellsWhichLimitsHold) {
    Host host;
    const HWND picker = MakePicker(host, 0);
    SYSTEMTIME value{2024, 3, 0, 20, 12, 0, 0, 0};
    SendMessage(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
    // The first entry is the lower limit and the second the upper. With GDTR_MAX alone only the
    // second, 10 March 2:30, is put in force.
    SYSTEMTIME limits[2] = {{2024, 3, 0, 1, 0, 0, 0, 0}, {2024, 3, 0, 10, 2, 30, 0, 0}};
    EXPECT_TRUE(SendMessage(picker, DTM_SETRANGE, GDTR_MAX, reinterpret_cast<LPARAM>(limits)));
    SYSTEMTIME got{};
    SendMessage(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got));
    // The value held, 20 March 12:00, is pulled back as soon as the range is set, time of day
    // included: 10 * 10000 + 2 * 100 + 30 = 100230.
    EXPECT_EQ(got.wDay * 10000 + got.wHour * 100 + got.wMinute, 100230);
    // A later value is held at the limit; the program's changes tell nobody.
    value.wDay = 25;
    SendMessage(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
    SendMessage(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got.wDay, 10);
    EXPECT_TRUE(host.codes.empty());
    SYSTEMTIME read[2] = {};
    EXPECT_EQ(SendMessage(picker, DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(read)),
              static_cast<LRESULT>(GDTR_MAX));
    // No lower limit holds yet, so its entry reads as zeros and the returned flags name the upper
    // one alone.
    EXPECT_EQ(read[0].wYear, 0);
    EXPECT_EQ(read[1].wDay * 100 + read[1].wHour, 1002);

    EXPECT_TRUE(SendMessage(picker, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(limits)));
    // 1 February lies before the lower limit of 1 March, so the picker reads 3 * 100 + 1 = 301.
    value.wDay = 1;
    value.wMonth = 2;
    SendMessage(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
    SendMessage(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got.wMonth * 100 + got.wDay, 301);
    // An upper limit before the lower one is refused.
    std::swap(limits[0], limits[1]);
    EXPECT_FALSE(SendMessage(picker, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(limits)));
}

TEST(DateTimePicker, ShowsItsValueInTheFormatSetAndNullGivesTheClassesOwnBack) {
    Host host;
    // The shown column is Qt's spelling of the format: tt becomes AP, while the date letters used
    // here are the same in both. For a null format the style decides: a date by default, a time
    // with DTS_TIMEFORMAT.
    const struct {
        DWORD style;
        const char* format;
        const char* shown;
    } cases[] = {
        {0, "yyyy-MM-dd", "yyyy-MM-dd"},        {0, "dd.MM.yyyy", "dd.MM.yyyy"},
        {DTS_TIMEFORMAT, "h:mm tt", "h:mm AP"}, {0, nullptr, "dd.MM.yyyy"},
        {DTS_TIMEFORMAT, nullptr, "HH:mm:ss"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format ? c.format : "null");
        const HWND picker = MakePicker(host, c.style);
        auto* edit = qobject_cast<QDateTimeEdit*>(platform::ui::WidgetOf(picker));
        ASSERT_NE(edit, nullptr);
        // Another format first, so that null has one to replace.
        SendMessage(picker, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>("yy"));
        EXPECT_TRUE(SendMessage(picker, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>(c.format)));
        EXPECT_EQ(edit->displayFormat().toStdString(), c.shown);
    }
}

TEST(LayeredWindow, OpacityNeedsTheLayeredStyleOfATopLevelWindow) {
    Host host;
    EXPECT_FALSE(SetLayeredWindowAttributes(host.m_hWnd, 0, 204, LWA_ALPHA));
    SetWindowLong(host.m_hWnd, GWL_EXSTYLE, GetWindowLong(host.m_hWnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    EXPECT_TRUE(SetLayeredWindowAttributes(host.m_hWnd, 0, 204, LWA_ALPHA));
    BYTE alpha = 0;
    EXPECT_TRUE(GetLayeredWindowAttributes(host.m_hWnd, nullptr, &alpha, nullptr));
    EXPECT_EQ(alpha, 204);
    // Qt's opacity runs from 0 to 1, so an alpha of 204 out of 255 becomes 0.8.
    EXPECT_DOUBLE_EQ(platform::ui::WidgetOf(host.m_hWnd)->windowOpacity(), 204 / 255.0);
}

}  // namespace
