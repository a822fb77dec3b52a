/*
 * Runs the two modal dialogs in which a user picks a certificate, and copies the choice into the
 * caller's buffers. ConfigPrivate and ConfigPublic build a dialog on the stack; its rows come from
 * the page or choice objects, and the helpers here put them into the list box. A selection travels
 * back as a row index through SelectedRow to Select, and is turned into text when the user
 * confirms. The sheet writes the buffers itself on each successful Apply, while ConfigPublic
 * writes them after its dialog has closed with OK.
 */
#include "QvSec/ui/CertSelect.h"

#include <QApplication>

#include "QvSec/ui/Resource.h"
#include "platform/text/Text.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/dialogs/MessageBox.h"

namespace {

void AddColumns(HWND dialog, const int (&widths)[3]) {
    static const char* const kColumns[] = {"Кому выдан", "Кем выдан", "Серийный номер"};
    const HWND header = GetDlgItem(dialog, IDC_CERT_HEADER);
    for (int i = 0; i < 3; ++i) {
        HDITEM item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        item.cxy = widths[i];
        // HDITEM declares its text pointer non-const because the same structure also serves for
        // reading items; inserting does not write through it.
        item.pszText = const_cast<char*>(kColumns[i]);
        item.fmt = HDF_LEFT | HDF_STRING;
        SendMessage(header, HDM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
}

// The rows as the list shows them: the three columns apart by tabs, each row's index as its data.
void ShowRows(HWND dialog, const std::vector<CertRow>& rows, int selected) {
    const HWND list = GetDlgItem(dialog, IDC_CERT_LIST);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string text = rows[i].subject + "\t" + rows[i].issuer + "\t" + rows[i].serial;
        const LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // LB_ADDSTRING answers the position the row was given; the index into `rows` is stored
        // there for SelectedRow to read back.
        SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    }
    // `selected` is a row index used as a list position, which holds as long as the list box does
    // not sort. -1 leaves no row selected.
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// The index into the rows last passed to ShowRows, or -1 when the list has no selection.
int SelectedRow(HWND dialog) {
    const HWND list = GetDlgItem(dialog, IDC_CERT_LIST);
    const LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
    return at == LB_ERR ? -1
                        : static_cast<int>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
}

void WarnNothingChosen(HWND owner) {
    platform::ui::ShowMessageBox(owner, kNoCertificateText, kWarningCaption, MB_OK | MB_ICONWARNING);
}

bool HaveGui() { return QApplication::instance() != nullptr; }

}  // namespace

// Keeps the raw buffer pointers, so both buffers must outlive the sheet. The pages are made in
// index order, since m_pages is indexed by page number everywhere else.
CCertSelectSheet::CCertSelectSheet(char* store, std::size_t storeSize, char* own, std::size_t ownSize)
    : Dialog(IDD_CERTIFICATE_SHEET), m_store(store), m_storeSize(storeSize), m_own(own), m_ownSize(ownSize) {
    for (int page = 0; page < kPageCount; ++page) m_pages.emplace_back(page, store, own);
    m_current = StartPage(store);
}

INT_PTR CCertSelectSheet::Show(HWND owner) {
    RegisterCertSelectTemplates();
    const INT_PTR result = DoModal(owner);
    if (result == -1) return -1;
    // Goes by m_applied and not by the closing button: Apply followed by Cancel still answers 1,
    // as the buffers have been written by then.
    return m_applied ? 1 : 0;
}

BOOL CCertSelectSheet::OnInitDialog(HWND, LPARAM) {
    AddColumns(m_hWnd, {150, 125, 150});
    platform::ui::CenterWindow(m_hWnd);
    ShowPage(m_current);
    return TRUE;
}

// Serves both the first display and a click on a selector, hence it sets the radio buttons itself.
// m_current has to change before ShowNote, which reads it.
void CCertSelectSheet::ShowPage(int page) {
    m_current = page;
    for (int i = 0; i < kPageCount; ++i)
        CheckDlgButton(m_hWnd, IDC_CERT_PAGE_FIRST + i, i == page ? BST_CHECKED : BST_UNCHECKED);
    CPageCertStore& current = m_pages[static_cast<std::size_t>(page)];
    // A page is filled when first shown, not when the sheet opens; going back to a filled page
    // reuses its rows and selection.
    if (!current.Filled()) {
        platform::ui::WaitCursor wait;
        current.Fill();
    }
    ShowRows(m_hWnd, current.Rows(), current.Selected());
    ShowNote();
}

void CCertSelectSheet::ShowNote() {
    const CPageCertStore& page = m_pages[static_cast<std::size_t>(m_current)];
    // The test for a selection comes first, as -1 cast to size_t would index far outside the rows.
    // With nothing selected the note is blanked.
    const bool signedOnly =
        page.Selected() >= 0 && page.Rows()[static_cast<std::size_t>(page.Selected())].signedOnly;
    SetDlgItemText(m_hWnd, IDC_CERT_NOTE, signedOnly ? kSignedOnlyNote : "");
}

bool CCertSelectSheet::Apply() {
    std::string storeChoice, identifier;
    // Asks the visible page alone; a selection left on another page does not count. On failure
    // neither buffer is touched.
    if (!m_pages[static_cast<std::size_t>(m_current)].Apply(storeChoice, identifier)) {
        WarnNothingChosen(m_hWnd);
        return false;
    }
    CopyCut(m_store, m_storeSize, storeChoice);
    CopyCut(m_own, m_ownSize, identifier);
    m_applied = true;
    return true;
}

BOOL CCertSelectSheet::OnCommand(WORD id, WORD code, HWND) {
    if (id >= IDC_CERT_PAGE_FIRST && id < IDC_CERT_PAGE_FIRST + kPageCount) {
        // Selector numbers run in page order, so the page is the distance from the first one: 1103
        // - 1101 gives page 2, the third.
        if (code == BN_CLICKED) ShowPage(id - IDC_CERT_PAGE_FIRST);
        return TRUE;
    }
    switch (id) {
        case IDC_CERT_LIST:
            if (code == LBN_SELCHANGE) {
                m_pages[static_cast<std::size_t>(m_current)].Select(SelectedRow(m_hWnd));
                ShowNote();
            }
            return TRUE;
        case IDOK:
            // Without a selection the sheet stays open after the warning, so the user can still
            // choose or cancel.
            if (Apply()) EndDialog(IDOK);
            return TRUE;
        case ID_APPLY_NOW:
            Apply();
            return TRUE;
        case IDCANCEL:
            EndDialog(IDCANCEL);
            return TRUE;
        default:
            return FALSE;
    }
}

CDlgAnother::CDlgAnother(std::string storeChoice, std::string own, std::string peer)
    : Dialog(IDD_SERVER_CERTIFICATE), m_storeChoice(storeChoice), m_choice(storeChoice, own, peer) {}

BOOL CDlgAnother::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    platform::ui::WaitCursor wait;
    AddColumns(m_hWnd, {150, 118, 160});
    // Fill has to precede ShowRows and SignedOnly, which read what the choice holds.
    m_choice.Fill();
    ShowRows(m_hWnd, m_choice.Rows(), m_choice.Selected());
    SetDlgItemText(m_hWnd, IDC_CERT_NOTE, m_choice.SignedOnly() ? kSignedOnlyNote : "");
    return TRUE;
}

BOOL CDlgAnother::OnCommand(WORD id, WORD code, HWND) {
    switch (id) {
        case IDC_CERT_LIST:
            if (code == LBN_SELCHANGE) m_choice.Select(SelectedRow(m_hWnd));
            return TRUE;
        case IDOK:
            // Taken over on OK only, so browsing the list leaves m_chosen empty. An empty
            // identifier keeps the dialog open.
            m_chosen = m_choice.Chosen();
            if (m_chosen.empty()) {
                WarnNothingChosen(m_hWnd);
                return TRUE;
            }
            EndDialog(IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(IDCANCEL);
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL ConfigPrivate(char* store, std::size_t storeSize, char* own, std::size_t ownSize) {
    const std::string upper = platform::text::ToUpperCp1251(own);
    // Done before the GUI check, so `own` is in upper case even when FALSE is returned, and before
    // the sheet is built, so the pages receive the converted text.
    CopyCut(own, ownSize, upper);
    if (!HaveGui()) return FALSE;
    CCertSelectSheet sheet(store, storeSize, own, ownSize);
    return sheet.Show(GetActiveWindow()) == 1 ? TRUE : FALSE;
}

BOOL ConfigPublic(char* store, std::size_t storeSize, const char* own, char* peer, std::size_t peerSize) {
    if (!HaveGui()) return FALSE;
    // CDlgAnother has no Show of its own to register the templates, so it must happen here before
    // DoModal.
    RegisterCertSelectTemplates();
    CDlgAnother dialog(store, own, peer);
    if (dialog.DoModal(GetActiveWindow()) != IDOK) return FALSE;
    CopyCut(store, storeSize, dialog.StoreChoice());
    CopyCut(peer, peerSize, dialog.Chosen());
    return TRUE;
}
