/*
 * Shows a robot's journal in a rich edit and adds to it as entries come. OnInitDialog writes the
 * whole journal once, and later AppendLines calls add what came since, told apart by the entry
 * serials in m_shownUpTo. The robot is held by reference and must outlive the dialog.
 */
#include "terminal/strategies/ui/MarketMakerJournalDlg.h"

#include <cstdio>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/RichEdit.h"
#include "terminal/res/Resource.h"
#include "terminal/res/strategies/MarketMakerResource.h"

CMarketMakerJournalDlg::CMarketMakerJournalDlg(MarketMakerRobot& robot)
    : Dialog(IDD_MMR_JOURNAL), m_robot(robot) {
    res::RegisterAll();
}

CMarketMakerJournalDlg::~CMarketMakerJournalDlg() = default;

// An entry made at 09:05:03.007 with status "OK" and text "start" becomes "9:5:3.7 [OK] start ",
// ended by a line break.
std::string CMarketMakerJournalDlg::FormatLine(const SMMJournalEntry& entry) {
    char head[64];
    std::snprintf(head, sizeof head, "%d:%d:%d.%d ", entry.time.wHour, entry.time.wMinute, entry.time.wSecond,
                  entry.time.wMilliseconds);
    return head + ("[" + entry.status + "] " + entry.text + " \n");
}

BOOL CMarketMakerJournalDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd, GetParent(m_hWnd));
    ShowWindow(GetDlgItem(IDC_MMJ_HIDDEN), SW_HIDE);
    m_text = GetDlgItem(IDC_MMJ_TEXT);
    AppendLines(true);
    return TRUE;
}

void CMarketMakerJournalDlg::AppendLines(bool reset) {
    // Before OnInitDialog there is no control to write to; such a call loses nothing, as the first
    // fill takes the whole journal.
    if (!m_text) return;
    if (reset) {
        SetWindowText(m_text, "");
        m_shownUpTo = 0;
    }
    std::string lines;
    // With m_shownUpTo at 5 and a journal holding 4 to 7, entries 6 and 7 are added. This relies
    // on serials that start above 0 and rise, because the last entry's serial becomes the new
    // mark.
    for (const SMMJournalEntry& entry : m_robot.GetJournal())
        if (entry.serial > m_shownUpTo) lines += FormatLine(entry);
    if (!m_robot.GetJournal().empty()) m_shownUpTo = m_robot.GetJournal().back().serial;
    if (lines.empty()) return;
    // At the end of the text: an empty selection there, replaced by the lines.
    GETTEXTLENGTHEX how{GTL_DEFAULT, 1200};
    const LONG length =
        static_cast<LONG>(SendMessage(m_text, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0));
    CHARRANGE end{length, length};
    SendMessage(m_text, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
    SendMessage(m_text, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(lines.c_str()));
}

BOOL CMarketMakerJournalDlg::OnCommand(WORD id, WORD code, HWND control) {
    switch (id) {
        case IDC_MMJ_CLEAR:
            if (code == BN_CLICKED) m_robot.ClearJournal();
            return TRUE;
        case IDOK:
        case IDCANCEL:
            EndDialog(0);
            return TRUE;
        case IDC_MMJ_HIDDEN:
            return TRUE;
        default:
            return Dialog::OnCommand(id, code, control);
    }
}
