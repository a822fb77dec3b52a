/*
 * Runs the filter pop-up by turning each control event into a call on m_model and then refilling
 * both list boxes from it. The list boxes hold no state of their own beyond the selection: their
 * positions are passed to the model as indexes, so they must show its lists unchanged and in
 * order. In search mode a worker looks for matches and posts a message when it is done, and the
 * dialog's own thread takes the result. m_searchGeneration ties the two together by naming the one
 * search still wanted.
 */
#include "terminal/tableview/ui/FilterPopup.h"

#include <cstdio>

#include "platform/kernel/Time.h"
#include "platform/ui/Messages.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/tables/filters/FilterCondition.h"

namespace {

// Posted by the search worker: the result of the generation in wParam is ready.
constexpr UINT kSearchReady = WM_APP + 114;

}  // namespace

CFilterExPopupDlg::CFilterExPopupDlg(const std::unordered_set<std::string>& values,
                                     const std::set<std::string>& current, bool dateColumn, bool isAnd)
    : Dialog(IDD_FILTER_EX_POPUP),
      m_values(values),
      m_model(values, current),
      m_dateColumn(dateColumn),
      m_isAnd(isAnd) {}

// The worker stops before the lists it reads go.
CFilterExPopupDlg::~CFilterExPopupDlg() { m_search.reset(); }

// Uses local time and pads the day and month but not the year: 5 March 2024 becomes "05.03.2024".
// The text is compared with the column's values, so its format must match theirs exactly.
std::string CFilterExPopupDlg::TodayText() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[24];
    std::snprintf(text, sizeof text, "%02d.%02d.%d", now.wDay, now.wMonth, now.wYear);
    return text;
}

BOOL CFilterExPopupDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    // The kinds are added in numeric order because the combo box's selected index is later passed
    // to AddCondition as the kind.
    for (int kind = 0; kind < kConditionKinds; ++kind)
        SendDlgItemMessage(m_hWnd, IDC_FILTER_KIND, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(QvDb2::GetFilterConditionName(kind, false).c_str()));
    SendDlgItemMessage(m_hWnd, IDC_FILTER_KIND, CB_SETCURSEL, 0, 0);
    CheckDlgButton(m_hWnd, m_isAnd ? IDC_FILTER_AND : IDC_FILTER_OR, BST_CHECKED);
    // The button appears only if the date column really contains today's date.
    ShowWindow(GetDlgItem(IDC_FILTER_TODAY), m_dateColumn && m_values.count(TodayText()) ? SW_SHOW : SW_HIDE);
    if (m_model.IsSearchMode()) {
        const HWND window = m_hWnd;
        // The callback captures only the window handle and posts, so the worker never touches the
        // model or the lists. Outside search mode m_search stays null and typing starts no search.
        m_search = std::make_unique<CFilterSearch>(
            m_values, [window](unsigned generation) { PostMessage(window, kSearchReady, generation, 0); });
    }
    FillLists();
    return TRUE;
}

void CFilterExPopupDlg::FillLists() {
    const auto fill = [&](int id, const std::vector<std::string>& texts) {
        const HWND list = GetDlgItem(id);
        // Redrawing is off while the list is refilled, which avoids flicker. Turning it back on
        // does not repaint by itself, hence the InvalidateRect afterwards.
        SendMessage(list, WM_SETREDRAW, FALSE, 0);
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        for (const std::string& text : texts)
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SendMessage(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
    };
    fill(IDC_FILTER_AVAILABLE, m_model.GetAvailable());
    fill(IDC_FILTER_CHOSEN, m_model.GetChosenList());
}

// Returns the selected positions, which are also the model's indexes. LB_GETSELCOUNT gives -1 for
// a single-selection list box, and that becomes an empty result.
std::vector<std::size_t> CFilterExPopupDlg::SelectedOf(int id) const {
    const HWND list = GetDlgItem(id);
    const auto count = static_cast<int>(SendMessage(list, LB_GETSELCOUNT, 0, 0));
    std::vector<int> items(static_cast<size_t>(std::max(count, 0)));
    if (count > 0)
        SendMessage(list, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(items.data()));
    return std::vector<std::size_t>(items.begin(), items.end());
}

void CFilterExPopupDlg::Refuse(const char* text) {
    ::MessageBox(m_hWnd, text, "Ошибка!", MB_OK | MB_ICONERROR);
}

void CFilterExPopupDlg::UpdateDefaultButton() {
    char value[64] = {};
    GetDlgItemText(m_hWnd, IDC_FILTER_VALUE, value, sizeof value);
    const bool kind = SendDlgItemMessage(m_hWnd, IDC_FILTER_KIND, CB_GETCURSEL, 0, 0) >= 0;
    // Once a kind and a value are present, Enter adds the condition instead of closing the dialog.
    // OnCommand gives the role back to OK after the condition has been handled.
    if (kind && value[0]) SendMessage(m_hWnd, DM_SETDEFID, IDC_FILTER_ADD_CONDITION, 0);
}

void CFilterExPopupDlg::OnSearchTextChanged() {
    if (!m_search) return;
    char value[64] = {};
    GetDlgItemText(m_hWnd, IDC_FILTER_VALUE, value, sizeof value);
    const std::string text(value);
    if (text.size() < 2) {
        // Zero means that no search is awaited, so a result still on its way can't replace the
        // hint.
        m_searchGeneration = 0;
        m_model.ShowHint();
        FillLists();
        return;
    }
    // Remembers only the newest search. If "ab" got generation 3 and "abc" got 4, the message for
    // 3 no longer matches and is ignored.
    m_searchGeneration = m_search->Search(text);
}

BOOL CFilterExPopupDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT& result) {
    if (message == kSearchReady) {
        std::vector<std::string> matches;
        // A result overtaken by a newer text, or by the hint, is dropped.
        if (m_search && m_searchGeneration == static_cast<unsigned>(wParam) &&
            m_search->TakeResult(m_searchGeneration, matches)) {
            m_model.ShowMatches(std::move(matches));
            FillLists();
        }
        result = 0;
        return TRUE;
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// Cases that may change the model break out to the refill at the end; the others return directly.
// Since moved starts as kMoved, only the moves towards the chosen list can lead to the bound
// refusal.
BOOL CFilterExPopupDlg::OnCommand(WORD id, WORD code, HWND) {
    CFilterPopupModel::EMove moved = CFilterPopupModel::kMoved;
    switch (id) {
        case IDOK:
            // The link is read only on OK, so Cancel keeps the old one. Moves already made in the
            // model are not undone by Cancel, so the opener must check the dialog's result before
            // it uses the chosen entries.
            m_isAnd = IsDlgButtonChecked(m_hWnd, IDC_FILTER_AND) == BST_CHECKED;
            EndDialog(IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(IDCANCEL);
            return TRUE;
        case IDC_FILTER_AVAILABLE:
            // Other notifications, such as a selection change, must not reach FillLists, because
            // resetting the list would lose the selection being made.
            if (code != LBN_DBLCLK) return FALSE;
            if (const std::vector<std::size_t> s = SelectedOf(id); !s.empty())
                moved = m_model.MoveToChosen(s[0]);
            break;
        case IDC_FILTER_CHOSEN:
            if (code != LBN_DBLCLK) return FALSE;
            if (const std::vector<std::size_t> s = SelectedOf(id); !s.empty()) m_model.MoveToAvailable(s[0]);
            break;
        case IDC_FILTER_ADD_SELECTED:
            moved = m_model.MoveSelectedToChosen(SelectedOf(IDC_FILTER_AVAILABLE));
            break;
        case IDC_FILTER_ADD_ALL:
            moved = m_model.MoveAllToChosen();
            break;
        case IDC_FILTER_REMOVE_SELECTED:
            m_model.MoveSelectedToAvailable(SelectedOf(IDC_FILTER_CHOSEN));
            break;
        case IDC_FILTER_REMOVE_ALL:
        case IDC_FILTER_RESET:
            m_model.MoveAllToAvailable();
            break;
        case IDC_FILTER_TODAY:
            m_model.ChooseToday(TodayText());
            break;
        case IDC_FILTER_KIND:
            if (code == CBN_SELCHANGE) UpdateDefaultButton();
            return TRUE;
        case IDC_FILTER_VALUE:
            if (code != EN_CHANGE) return FALSE;
            UpdateDefaultButton();
            OnSearchTextChanged();
            return TRUE;
        case IDC_FILTER_ADD_CONDITION: {
            char value[64] = {};
            GetDlgItemText(m_hWnd, IDC_FILTER_VALUE, value, sizeof value);
            const int kind =
                static_cast<int>(SendDlgItemMessage(m_hWnd, IDC_FILTER_KIND, CB_GETCURSEL, 0, 0));
            bool refused = false;
            // A refusal comes back through the last argument rather than through moved, so it has
            // its own message.
            m_model.AddCondition(kind, value, refused);
            if (refused) Refuse(kFilterConditionRefusal);
            SendMessage(m_hWnd, DM_SETDEFID, IDOK, 0);
            break;
        }
        default:
            return FALSE;
    }
    // The refill comes before the refusal box, so the lists behind it already show the model's
    // current state.
    FillLists();
    if (moved == CFilterPopupModel::kRefused) Refuse(kFilterBoundRefusal);
    return TRUE;
}
