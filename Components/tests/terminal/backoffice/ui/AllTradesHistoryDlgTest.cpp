/*
 * Runs the trade history dialog modally with a clock and an instrument list supplied by the test,
 * and checks what it proposes, which controls a mode enables, what it refuses and what request it
 * leaves behind. The fixture replaces the message box handler with one that records into g_boxes,
 * so a refusal becomes text to compare. Each test drives the window inside the RunModal callback
 * and reads the request from the dialog object only after the modal run has returned.
 */
#include "terminal/backoffice/ui/AllTradesHistoryDlg.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "common/UiDialog.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "terminal/dialogs/ui/DialogDriver.h"
#include "terminal/res/backoffice/Resource.h"

using backoffice::SAllTradesHistoryRequest;
using dialogs_testing::Click;
using dialogs_testing::RunModal;
using testing_support::WindowText;

namespace {

std::vector<std::string> g_boxes;

// Answers IDOK at once, so a refusal doesn't hold up the test, and keeps the box as "caption:
// text".
int RecordBox(HWND, const char* text, const char* caption, UINT) {
    g_boxes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

std::time_t LocalMoment(int day, int hour, int minute) {
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, so 11 is December: LocalMoment(15, 23, 59) is
    // 23:59 on 15.12.2026, local time. With tm_isdst at -1, mktime works out daylight saving
    // itself.
    local.tm_year = 2026 - 1900, local.tm_mon = 11, local.tm_mday = day;
    local.tm_hour = hour, local.tm_min = minute, local.tm_isdst = -1;
    return std::mktime(&local);
}

std::string Picker(HWND dialog, int id) {
    SYSTEMTIME value{};
    SendDlgItemMessage(dialog, id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&value));
    char text[24];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", value.wHour, value.wMinute, value.wSecond);
    return text;
}

void SetPicker(HWND dialog, int id, int hour, int minute) {
    SYSTEMTIME value{};
    // Months and days count from 1, so a zeroed SYSTEMTIME is no valid date. Any fixed date will
    // do, since Picker reads back only the time; the seconds stay 0.
    value.wYear = 2000, value.wMonth = 1, value.wDay = 1;
    value.wHour = static_cast<WORD>(hour), value.wMinute = static_cast<WORD>(minute);
    SendDlgItemMessage(dialog, id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
}

void Choose(HWND dialog, int mode) {
    for (int id : {IDC_HISTORY_RANGE, IDC_HISTORY_HOURS_MODE, IDC_HISTORY_SESSION})
        CheckDlgButton(dialog, id, id == mode ? BST_CHECKED : BST_UNCHECKED);
    // CheckDlgButton moves the mark without sending a click, so the dialog is told separately;
    // otherwise it would not learn of the new mode.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(mode, BN_CLICKED), 0);
}

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

class AllTradesHistoryDlgTest : public testing::Test {
protected:
    // The list is global and outlives a test, so it is emptied here. The handler that was in place
    // is kept and put back by the destructor, so later tests don't record into this list.
    AllTradesHistoryDlgTest() : m_previous(platform::SetMessageBoxHandler(&RecordBox)) { g_boxes.clear(); }
    ~AllTradesHistoryDlgTest() override { platform::SetMessageBoxHandler(m_previous); }

    // A dialog for "sber" of TQBR whose clock reads `now` first, then `later`.
    CTabEdit_AllTrades_History Dialog(std::time_t now, std::time_t later) {
        SAllTradesHistoryServices services;
        services.instruments = [](const std::string& board) {
            return board == "TQBR" ? std::vector<std::string>{"SBERP", "GAZP", "SBER"}
                                   : std::vector<std::string>{};
        };
        // The lambda holds the fixture's this pointer and counts reads in the fixture, not per
        // dialog: a second dialog made in the same test would get `later` from its first read.
        services.now = [this, now, later] { return m_clockReads++ == 0 ? now : later; };
        return CTabEdit_AllTrades_History("TQBR", "sber", services);
    }

private:
    platform::MessageBoxHandler m_previous;
    int m_clockReads = 0;
};

}  // namespace

TEST_F(AllTradesHistoryDlgTest, AtHalfPastMidnightTheProposedHourStartsAtMidnightAndIsAccepted) {
    // An hour before 00:30 is 23:30 of the previous day, which as a bare time would come after the
    // end. The start is therefore expected to stop at 00:00. The end is 00:30, the first clock
    // reading, not the 00:31 of the next one.
    CTabEdit_AllTrades_History dialog = Dialog(LocalMoment(16, 0, 30), LocalMoment(16, 0, 31));
    const INT_PTR result = RunModal(dialog, [&](HWND h) {
        EXPECT_EQ(WindowText(h), "История сделок");
        // The list's first entry starts with the name too: the search begins after it.
        EXPECT_EQ(WindowText(GetDlgItem(h, IDC_HISTORY_INSTRUMENT)), "SBER");
        EXPECT_EQ(Picker(h, IDC_HISTORY_FROM), "00:00:00");
        EXPECT_EQ(Picker(h, IDC_HISTORY_TO), "00:30:00");
        EXPECT_TRUE(Enabled(h, IDC_HISTORY_SHOW_NEW));
        EXPECT_FALSE(Enabled(h, IDC_HISTORY_HOURS));
        Click(h, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(g_boxes.empty());
    SAllTradesHistoryRequest request;
    dialog.GetRequest(request);
    EXPECT_EQ(request.rangeMode, 1);
    EXPECT_EQ(request.from, "00:00:00");
    EXPECT_EQ(request.to, "00:30:00");
    EXPECT_EQ(request.showNew, 1);
    EXPECT_EQ(request.instrument, "SBER");
}

TEST_F(AllTradesHistoryDlgTest, AReversedRangeIsRefusedAndTheSessionTakesTheDateTheDialogOpenedOn) {
    // Opened a minute before midnight, answered after it.
    CTabEdit_AllTrades_History dialog = Dialog(LocalMoment(15, 23, 59), LocalMoment(16, 0, 1));
    const INT_PTR result = RunModal(dialog, [&](HWND h) {
        // 12:00 to 11:59 is reversed by a single minute, the smallest step these pickers are set
        // by here.
        SetPicker(h, IDC_HISTORY_FROM, 12, 0);
        SetPicker(h, IDC_HISTORY_TO, 11, 59);
        Click(h, IDOK);
        // The refusal has to leave the window up, because the same dialog is then switched to the
        // session mode and answered again.
        EXPECT_TRUE(IsWindowVisible(h));
        Choose(h, IDC_HISTORY_SESSION);
        for (int id : {IDC_HISTORY_FROM, IDC_HISTORY_TO, IDC_HISTORY_SHOW_NEW, IDC_HISTORY_HOURS})
            EXPECT_FALSE(Enabled(h, id)) << id;
        Click(h, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(
        g_boxes,
        (std::vector<std::string>{
            "Внимание, пользователь!: Время начала запроса не должно превышать время окончания запроса"}));
    SAllTradesHistoryRequest request;
    dialog.GetRequest(request);
    EXPECT_EQ(request.rangeMode, 0) << "a refused range leaves no range mode behind";
    EXPECT_EQ(request.session, 1);
    // The clock gives 15.12 on its first read and 16.12 on later ones, so this date shows that the
    // day was fixed by the first read and not taken again at OK. In this mode `from` holds a date,
    // not a time.
    EXPECT_EQ(request.from, "15.12.2026");
}

TEST_F(AllTradesHistoryDlgTest, HoursAreCutToADayNamedByTheirNumberAndZeroIsRefused) {
    CTabEdit_AllTrades_History dialog = Dialog(LocalMoment(16, 12, 0), LocalMoment(16, 12, 0));
    const INT_PTR result = RunModal(dialog, [&](HWND h) {
        Choose(h, IDC_HISTORY_HOURS_MODE);
        EXPECT_TRUE(Enabled(h, IDC_HISTORY_HOURS));
        EXPECT_FALSE(Enabled(h, IDC_HISTORY_FROM));
        const struct {
            const char* typed;
            const char* shown;
            const char* word;
        } cases[] = {{"1", "1", "час"}, {"3", "3", "часа"}, {"5", "5", "часов"}, {"30", "24", "часов"}};
        for (const auto& c : cases) {
            // Both texts are read straight after the new one is set, with no click between, so the
            // dialog must cut the number and choose the word in answer to the change itself.
            // Typing 30 leaves 24 in the field.
            SetDlgItemText(h, IDC_HISTORY_HOURS, c.typed);
            EXPECT_EQ(WindowText(GetDlgItem(h, IDC_HISTORY_HOURS)), c.shown) << c.typed;
            EXPECT_EQ(WindowText(GetDlgItem(h, IDC_HISTORY_HOURS_WORD)), c.word) << c.typed;
        }
        SetDlgItemText(h, IDC_HISTORY_HOURS, "");
        Click(h, IDOK);
        EXPECT_TRUE(IsWindowVisible(h)) << "no hours are 0 hours";
        SetDlgItemText(h, IDC_HISTORY_HOURS, "4");
        Click(h, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // The whole list is compared, order included: the first box belongs to the typed 30, the
    // second to OK on the empty field. The values 1, 3, 5 and 4 must raise none.
    EXPECT_EQ(g_boxes, (std::vector<std::string>{
                           "Внимание, пользователь!: Нельзя запросить данные за период больше 24 часов",
                           "Внимание, пользователь!: Нельзя запросить данные за период 0 часов"}));
    SAllTradesHistoryRequest request;
    dialog.GetRequest(request);
    EXPECT_EQ(request.hours, 4);
    EXPECT_EQ(request.rangeMode, 0);
}
