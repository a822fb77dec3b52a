/*
 * Asks for an instrument and one of three time modes, and turns the choice into a request that the
 * caller fetches afterwards. The services passed in supply the instrument names and the clock; the
 * opening moment is kept because both the proposed range and the session date are taken from it.
 * Switching the mode only enables or disables inputs, while values are read and checked on OK. A
 * refusal there keeps the dialog open and m_request unchanged.
 */
#include "terminal/backoffice/ui/AllTradesHistoryDlg.h"

#include <utility>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/res/Resource.h"
#include "terminal/res/backoffice/Resource.h"

using backoffice::STimeOfDay;

CTabEdit_AllTrades_History::CTabEdit_AllTrades_History(std::string board, std::string instrument,
                                                       SAllTradesHistoryServices services)
    : CFormDialog(IDD_ALL_TRADES_HISTORY),
      m_board(std::move(board)),
      m_instrument(std::move(instrument)),
      m_services(std::move(services)) {
    res::RegisterAll();
}

BOOL CTabEdit_AllTrades_History::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    m_hours.SubclassWindow(GetDlgItem(IDC_HISTORY_HOURS));
    m_hours.SetEditStyle(0, kEditNumeric | kEditInteger | kEditNotNegative);

    const HWND list = GetDlgItem(IDC_HISTORY_INSTRUMENT);
    if (m_services.instruments) {
        SendMessage(list, WM_SETREDRAW, FALSE, 0);
        for (const std::string& name : m_services.instruments(m_board))
            SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        SendMessage(list, WM_SETREDRAW, TRUE, 0);
        // From the second entry on, round to the first; the text's start, letter case ignored.
        const LRESULT found =
            SendMessage(list, CB_FINDSTRING, 0, reinterpret_cast<LPARAM>(m_instrument.c_str()));
        // CB_FINDSTRING gives a negative result when nothing matches, and the list then starts
        // without a selection.
        if (found >= 0) SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    }

    CheckDlgButton(m_hWnd, IDC_HISTORY_RANGE, BST_CHECKED);
    // Read once for the whole life of the dialog: opened at 23:59 and confirmed at 00:01, session
    // mode still asks for the day of opening.
    m_started = m_services.now ? m_services.now() : std::time(nullptr);
    STimeOfDay from, to;
    backoffice::ProposedRange(m_started, from, to);
    for (const auto& [id, time] : {std::pair{IDC_HISTORY_FROM, from}, std::pair{IDC_HISTORY_TO, to}}) {
        SYSTEMTIME value{};
        // Any valid date will do, since PickerTime takes only the time back; a zeroed SYSTEMTIME
        // has month 0 and would not be a date the control accepts.
        value.wYear = 2000, value.wMonth = 1, value.wDay = 1;
        value.wHour = static_cast<WORD>(time.hour);
        value.wMinute = static_cast<WORD>(time.minute);
        value.wSecond = static_cast<WORD>(time.second);
        SendDlgItemMessage(m_hWnd, id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
    }
    CheckDlgButton(m_hWnd, IDC_HISTORY_SHOW_NEW, BST_CHECKED);
    // CheckDlgButton sends no click notification, so the inputs have to be matched to the preset
    // mode here.
    EnableForMode();
    return TRUE;
}

BOOL CTabEdit_AllTrades_History::OnCommand(WORD id, WORD code, HWND control) {
    switch (id) {
        case IDC_HISTORY_RANGE:
        case IDC_HISTORY_HOURS_MODE:
        case IDC_HISTORY_SESSION:
            EnableForMode();
            return TRUE;
        case IDC_HISTORY_HOURS:
            // Other notifications of the edit, such as focus changes, leave the text as it was and
            // need no new word.
            if (code != EN_CHANGE) return FALSE;
            OnHoursChanged();
            return TRUE;
        default:
            return CFormDialog::OnCommand(id, code, control);
    }
}

// In session mode both flags are false, so the times, the box for new trades and the hours are all
// disabled.
void CTabEdit_AllTrades_History::EnableForMode() {
    const bool range = IsDlgButtonChecked(m_hWnd, IDC_HISTORY_RANGE) == BST_CHECKED;
    const bool hours = IsDlgButtonChecked(m_hWnd, IDC_HISTORY_HOURS_MODE) == BST_CHECKED;
    for (int id : {IDC_HISTORY_FROM, IDC_HISTORY_TO, IDC_HISTORY_SHOW_NEW})
        EnableWindow(GetDlgItem(id), range);
    m_hours.EnableWindow(hours);
}

void CTabEdit_AllTrades_History::OnHoursChanged() {
    int hours = backoffice::ReadHours(ItemText(IDC_HISTORY_HOURS));
    // Typing 25 shows the warning and puts 24 into the edit; the EN_CHANGE this raises runs the
    // method again, and that inner call writes the word for 24. The outer call therefore returns
    // without touching the word.
    if (hours > 24) {
        Refuse(backoffice::kHoursOverDay, MB_ICONWARNING);
        SetWindowText(m_hours.m_hWnd, "24");  // comes back here once, with 24
        return;
    }
    SetDlgItemText(m_hWnd, IDC_HISTORY_HOURS_WORD, backoffice::HoursWord(hours));
}

STimeOfDay CTabEdit_AllTrades_History::PickerTime(int id) const {
    SYSTEMTIME value{};
    SendDlgItemMessage(m_hWnd, id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&value));
    return {value.wHour, value.wMinute, value.wSecond};
}

void CTabEdit_AllTrades_History::Refuse(const std::string& text, UINT icon) const {
    MessageBox(nullptr, text.c_str(), backoffice::kUserAttention, MB_OK | icon);
}

void CTabEdit_AllTrades_History::OnOK() {
    // Built anew on each OK, so the fields of the modes not chosen keep their defaults and nothing
    // remains from a refused attempt.
    backoffice::SAllTradesHistoryRequest answer;
    answer.instrument = ItemText(IDC_HISTORY_INSTRUMENT);
    if (IsDlgButtonChecked(m_hWnd, IDC_HISTORY_RANGE) == BST_CHECKED) {
        const STimeOfDay from = PickerTime(IDC_HISTORY_FROM);
        const STimeOfDay to = PickerTime(IDC_HISTORY_TO);
        // A refused range leaves the answer as it was: the user may choose another mode.
        if (const std::string refusal = backoffice::CheckRange(from, to); !refusal.empty()) {
            Refuse(refusal, MB_ICONWARNING);
            return;
        }
        answer.rangeMode = 1;
        answer.from = backoffice::FormatTimeOfDay(from);
        answer.to = backoffice::FormatTimeOfDay(to);
        answer.showNew = IsDlgButtonChecked(m_hWnd, IDC_HISTORY_SHOW_NEW) == BST_CHECKED ? 1 : 0;
    } else if (IsDlgButtonChecked(m_hWnd, IDC_HISTORY_HOURS_MODE) == BST_CHECKED) {
        // Checked again here because OnHoursChanged steps in only above 24; anything else
        // CheckHours refuses is stopped at this point.
        const int hours = backoffice::ReadHours(ItemText(IDC_HISTORY_HOURS));
        if (const std::string refusal = backoffice::CheckHours(hours); !refusal.empty()) {
            Refuse(refusal, MB_ICONERROR);
            return;
        }
        answer.hours = hours;
    } else {
        // The date of the moment the dialog opened, not of OK.
        answer.from = backoffice::SessionDate(m_started);
        answer.session = 1;
    }
    // Stored only after every check has passed and before the dialog ends, so the caller finds the
    // full answer once DoModal returns IDOK.
    m_request = answer;
    EndDialog(IDOK);
}
