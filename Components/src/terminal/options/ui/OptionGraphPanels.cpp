/*
 * Fills three dialogs and turns the user's clicks into calls on their owners' event interfaces.
 * The positions panel reads the option table once when it opens, to fill its combo, and again on
 * each "add"; the row key kept as the combo's item data joins the two readings. The smile panel
 * edits its own copy of the flags and sends the whole set after a click on one of its boxes. The
 * tab strip passes on the index of the chosen tab, which is also the index into the table of tab
 * texts.
 */
#include "terminal/options/ui/OptionGraphPanels.h"

#include <cstdio>

#include "platform/ui/Messages.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Tab.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/res/options/Resource.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"

// The margin text must stay last: the tab strip leaves it out by inserting six texts instead of
// seven, and the index of a tab is what the owner receives.
const char* const kOptionGraphTabTexts[7] = {"Total P/L", "Delta",           "Gamma",         "Theta",
                                             "Vega",      "Volatility skew", "Initial Margin"};

namespace {

constexpr const char* kPositionsTable = "DIDEDEZ_CALCOPTION";
// CEditEx styles: numeric with a spin, whole numbers, not negative.
constexpr unsigned kNumericIntegerPositive = 1 | 2 | 4;
constexpr COLORREF kInitialColour = 0xFF0000;

// Asks for the source at each call and keeps no pointer between calls. The result is null when no
// function was given, when there is no source or when the source gives no such table, so callers
// test it first.
QvDb2::CTable* Positions(const std::function<QvDb2::CDataSource*()>& tables) {
    QvDb2::CDataSource* source = tables ? tables() : nullptr;
    return source ? source->GetTable(kPositionsTable) : nullptr;
}

}  // namespace

COptionGraphPanel::COptionGraphPanel(IOptionGraphPanelEvents& events,
                                     std::function<QvDb2::CDataSource*()> tables)
    : Dialog(IDD_OPTGRAPH_POSITIONS),
      m_events(events),
      m_tables(std::move(tables)),
      m_colour(kInitialColour) {}

// A missing table or column ends the filling early but still opens the dialog. The combo is then
// empty, and OnAdd does nothing because there is no selection.
BOOL COptionGraphPanel::OnInitDialog(HWND, LPARAM) {
    m_position = GetDlgItem(IDC_OPTGRAPH_POSITION);
    m_colour.SubclassWindow(GetDlgItem(IDC_OPTGRAPH_COLOUR));
    m_colour.SetColor(kInitialColour);
    m_date = GetDlgItem(IDC_OPTGRAPH_DATE);
    m_volatility.SubclassWindow(GetDlgItem(IDC_OPTGRAPH_IV));
    m_volatility.ModifyEditStyle(0, kNumericIntegerPositive);
    m_add = GetDlgItem(IDC_OPTGRAPH_ADD);
    m_refresh = GetDlgItem(IDC_OPTGRAPH_REFRESH);
    ShowWindow(m_refresh, SW_HIDE);
    QvDb2::CTable* table = Positions(m_tables);
    if (!table) return TRUE;
    const int type = table->GetColumnIndex("I_COLUMN_TYPE_CALCOPTION", -1);
    const int name = table->GetColumnIndex("I_POSITION_NAME_CALCOPTION", -1);
    if (type < 0 || name < 0) return TRUE;
    std::vector<QvDb2::CRow> rows;
    table->ForEachRow([&](const QvDb2::CRow& row) {
        // Only rows with 0 in the type column are offered, the same filter as on the positions
        // page of the settings sheet. The rows are collected first because they are sorted before
        // they reach the combo.
        if (row.GetField(static_cast<unsigned>(type)).GetLong() == 0) rows.push_back(row);
    });
    // Orders by field 0, the row key; rows with equal keys would keep the table's order.
    std::stable_sort(rows.begin(), rows.end(), [](const QvDb2::CRow& a, const QvDb2::CRow& b) {
        return a.GetField(0) < b.GetField(0);
    });
    for (const QvDb2::CRow& row : rows) {
        const std::string text = row.GetField(static_cast<unsigned>(name)).GetString();
        // The key is attached to the index the combo returns, not to a counter, so text and key
        // stay together even if the combo places the item elsewhere than at the end.
        const auto item = static_cast<WPARAM>(
            SendMessage(m_position, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
        SendMessage(m_position, CB_SETITEMDATA, item, static_cast<LPARAM>(row.GetField(0).GetInt64()));
    }
    // Preselects the first position, so that a group can be added without touching the combo.
    if (SendMessage(m_position, CB_GETCOUNT, 0, 0) > 0) SendMessage(m_position, CB_SETCURSEL, 0, 0);
    return TRUE;
}

// A name without a match leaves the combo's selection as it was. The cast drops the fraction, so
// 25.9 is shown as "25".
void COptionGraphPanel::SetPosition(const std::string& name, double volatility) {
    SendMessage(m_position, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
    char text[32];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(volatility));
    SetDlgItemText(m_hWnd, IDC_OPTGRAPH_IV, text);
}

BOOL COptionGraphPanel::OnCommand(WORD id, WORD code, HWND control) {
    if (code != BN_CLICKED) return Dialog::OnCommand(id, code, control);
    if (id == IDC_OPTGRAPH_ADD) {
        OnAdd();
        return TRUE;
    }
    if (id == IDC_OPTGRAPH_REFRESH) {
        m_events.OnRefresh();
        return TRUE;
    }
    return Dialog::OnCommand(id, code, control);
}

void COptionGraphPanel::OnAdd() {
    QvDb2::CTable* table = Positions(m_tables);
    // With nothing chosen there is no row to add a group of.
    const LRESULT selected = SendMessage(m_position, CB_GETCURSEL, 0, 0);
    if (!table || selected < 0) return;
    // The key stored by OnInitDialog finds the row again, and the name is read from the table now,
    // so a position renamed since the dialog opened is reported under its present name.
    const auto key =
        static_cast<std::int64_t>(SendMessage(m_position, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
    const int name = table->GetColumnIndex("I_POSITION_NAME_CALCOPTION", -1);
    if (name < 0) return;
    std::string position;
    try {
        position =
            table->GetRow(CVarType(static_cast<int>(key))).GetField(static_cast<unsigned>(name)).GetString();
    } catch (...) {
        return;  // the row went with a reload
    }
    SYSTEMTIME time{};
    SendMessage(m_date, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
    char date[32];
    // Day, month and year with leading zeros: 5 March 2024 becomes "05.03.2024".
    std::snprintf(date, sizeof date, "%2.2d.%2.2d.%4.4d", time.wDay, time.wMonth, time.wYear);
    char text[64] = {};
    GetDlgItemText(m_hWnd, IDC_OPTGRAPH_IV, text, sizeof text);
    // "25,5" is 25.5 as the user typed it; a text that is no number is no volatility.
    m_events.OnAddCurveGroup(key, position, date, TypedNumberOr(text, 0), m_colour.GetColor());
}

COptionVolatilitytyPanel::COptionVolatilitytyPanel(IOptionVolatilityPanelEvents& events,
                                                   const SVolatilityPanelFlags& flags)
    : Dialog(IDD_OPTGRAPH_SMILE), m_events(events), m_flags(flags) {}

namespace {
// The order must match that of SmileSwitches: one index picks both the box and its flag.
constexpr int kSmileBoxes[6] = {IDC_OPTGRAPH_LAST, IDC_OPTGRAPH_BID, IDC_OPTGRAPH_ASK,
                                IDC_OPTGRAPH_CALL, IDC_OPTGRAPH_PUT, IDC_OPTGRAPH_FORTS};
// Points into the record passed in, so the same mapping serves for reading the flags and for
// writing them.
bool* SmileSwitches(SVolatilityPanelFlags& f, int i) {
    bool* all[6] = {&f.last, &f.bid, &f.ask, &f.call, &f.put, &f.fortsVolatility};
    return all[i];
}
}  // namespace

BOOL COptionVolatilitytyPanel::OnInitDialog(HWND, LPARAM) {
    for (int i = 0; i < 6; ++i) {
        m_boxes[i] = GetDlgItem(kSmileBoxes[i]);
        if (*SmileSwitches(m_flags, i)) SendMessage(m_boxes[i], BM_SETCHECK, BST_CHECKED, 0);
    }
    return TRUE;
}

BOOL COptionVolatilitytyPanel::OnCommand(WORD id, WORD code, HWND control) {
    const bool ours = std::find(std::begin(kSmileBoxes), std::end(kSmileBoxes), id) != std::end(kSmileBoxes);
    if (code != BN_CLICKED || !ours) return Dialog::OnCommand(id, code, control);
    // All six boxes are read after a click on one of them, so the owner gets a complete set and
    // need not merge single changes.
    for (int i = 0; i < 6; ++i)
        *SmileSwitches(m_flags, i) = SendMessage(m_boxes[i], BM_GETCHECK, 0, 0) == BST_CHECKED;
    m_events.OnFlagsChanged(m_flags);
    return TRUE;
}

COptionTabPanel::COptionTabPanel(ITabPanelEvents& events, std::function<bool()> marginOpen)
    : Dialog(IDD_OPTGRAPH_TABS), m_events(events), m_marginOpen(std::move(marginOpen)) {}

BOOL COptionTabPanel::OnInitDialog(HWND, LPARAM) {
    m_tab = GetDlgItem(IDC_OPTGRAPH_TAB);
    // The margin question is asked once, while the dialog opens; a library opened later adds no
    // tab to this strip. An unset function counts as no.
    const int tabs = m_marginOpen && m_marginOpen() ? 7 : 6;
    for (int i = 0; i < tabs; ++i) {
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(kOptionGraphTabTexts[i]);
        SendMessage(m_tab, TCM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    RECT rect{};
    GetWindowRect(m_hWnd, &rect);
    m_minimum = SIZE{rect.right - rect.left, rect.bottom - rect.top};
    // Keeps the dialog's background from being painted over the tab control, which would flicker
    // while resizing.
    SetWindowLong(m_hWnd, GWL_STYLE, GetWindowLong(m_hWnd, GWL_STYLE) | WS_CLIPCHILDREN);
    return TRUE;
}

BOOL COptionTabPanel::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           LRESULT& result) {
    // The size message can arrive before OnInitDialog has taken the tab's handle, hence the test.
    if (message == WM_SIZE && m_tab) {
        RECT tab{};
        GetWindowRect(m_tab, &tab);
        // The tab takes the new client width and keeps its own height. The rectangle is in screen
        // coordinates, but only the difference of its edges is used.
        MoveWindow(m_tab, 0, 0, LOWORD(lParam), tab.bottom - tab.top, TRUE);
        result = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == IDC_OPTGRAPH_TAB && header->code == TCN_SELCHANGE) {
            // At TCN_SELCHANGE the control already has the new selection, so TCM_GETCURSEL gives
            // the tab just chosen. The owner's answer becomes the result of the notification.
            result = m_events.OnTabSelected(static_cast<int>(SendMessage(m_tab, TCM_GETCURSEL, 0, 0)));
            return TRUE;
        }
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}
