// The property sheet: its frame, built from the largest page, a Qt tab bar over the pages' area, and
// the page notifications of activation, leaving, applying and cancelling.
#include "platform/ui/dialogs/PropertySheet.h"

#include <QFrame>
#include <QSignalBlocker>
#include <QTabBar>
#include <algorithm>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

// Margins and buttons in dialog units.
constexpr short kMargin = 7;
constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;
constexpr short kButtonGap = 4;
// Used for the template's height; LayOut places the pages by the real tab bar's size hint.
constexpr short kTabHeight = 14;

}  // namespace

// ---- pages ----

std::string PropertyPage::GetTitle() const {
    // A template that isn't found, or has no caption, gives an empty title.
    const DialogTemplate* t = FindDialogTemplate(m_templateId);
    return t && t->caption ? t->caption : "";
}

// Goes to the sheet as a message to the page's parent window, so it does nothing until the page
// has been shown for the first time and has a window.
void PropertyPage::SetModified(bool changed) {
    if (m_hWnd) SendMessage(GetParent(m_hWnd), changed ? PSM_CHANGED : PSM_UNCHANGED, 0, 0);
}

BOOL PropertyPage::OnNotify(int, NMHDR*, LRESULT&) { return FALSE; }

// Turns the sheet's WM_NOTIFY into calls of the page's virtual handlers and puts their answers
// into the result that NotifyPage returns to the sheet. Messages other than WM_NOTIFY take the
// ordinary dialog path.
BOOL PropertyPage::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        LRESULT& result) {
    if (message != WM_NOTIFY) return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header) return FALSE;
    // The sheet is the page's parent and names itself in hwndFrom; a notification from any other
    // window, such as a control on the page, goes to OnNotify.
    if (header->hwndFrom != GetParent(window)) return OnNotify(static_cast<int>(wParam), header, result);
    switch (header->code) {
        case PSN_SETACTIVE:
            result = OnSetActive() ? 0 : -1;
            return TRUE;
        case PSN_KILLACTIVE:
            // The sense turns round here: the handler's true means the page may be left, while a
            // nonzero answer to the sheet means it stays. PSN_QUERYCANCEL does the same.
            result = OnKillActive() ? FALSE : TRUE;
            return TRUE;
        case PSN_APPLY:
            result = OnApply();
            return TRUE;
        case PSN_RESET:
            OnReset();
            result = 0;
            return TRUE;
        case PSN_QUERYCANCEL:
            result = OnQueryCancel() ? FALSE : TRUE;
            return TRUE;
        case PSN_HELP:
            OnHelp();
            result = 0;
            return TRUE;
        case PSN_WIZBACK:
            result = OnWizardBack();
            return TRUE;
        case PSN_WIZNEXT:
            result = OnWizardNext();
            return TRUE;
        case PSN_WIZFINISH:
            result = OnWizardFinish();
            return TRUE;
        default:
            return OnNotify(static_cast<int>(wParam), header, result);
    }
}

// ---- the sheet ----

PropertySheet::PropertySheet(const char* title, UINT startPage)
    : Dialog(0), m_title(title ? title : ""), m_startPage(startPage) {}

// Writes into every page still listed, so a page must outlive the sheet or be taken out with
// RemovePage first.
PropertySheet::~PropertySheet() {
    RemoveMessageFilter(this);
    for (PropertyPage* page : m_pages) page->m_sheet = nullptr;
}

// In a wizard the caption set here lasts until the next ShowPage, which puts the step's title
// there.
void PropertySheet::SetTitle(const char* title) {
    m_title = title ? title : "";
    if (m_hWnd) SetWindowText(m_hWnd, m_title.c_str());
}

// Gives null for any index out of range, so callers may pass m_active while it is -1, or a wizard
// target that doesn't exist, and test only the pointer.
PropertyPage* PropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int PropertySheet::GetPageIndex(const PropertyPage* page) const {
    const auto it = std::find(m_pages.begin(), m_pages.end(), page);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

HWND PropertySheet::GetActivePageWindow() const {
    const PropertyPage* page = GetPage(m_active);
    return page ? page->m_hWnd : nullptr;
}

// Refuses null and a page already in this sheet, since GetPageIndex finds a page by its pointer. A
// page added while the sheet runs gets its tab now and its window on first activation.
bool PropertySheet::AddPage(PropertyPage* page) {
    if (!page || GetPageIndex(page) >= 0) return false;
    m_pages.push_back(page);
    page->m_sheet = this;
    if (m_tabs) {
        // The first tab added to an empty bar becomes current and would otherwise activate its
        // page through currentChanged.
        const QSignalBlocker block(m_tabs);
        m_tabs->addTab(gdi::ToQString(page->GetTitle()));
    }
    return true;
}

bool PropertySheet::RemovePage(int index) {
    PropertyPage* page = GetPage(index);
    if (!page) return false;
    // The window goes while the page is still listed and linked to the sheet, so handlers run by
    // its destruction still find both.
    if (page->m_hWnd) ::DestroyWindow(page->m_hWnd);
    page->m_sheet = nullptr;
    m_pages.erase(m_pages.begin() + index);
    if (m_tabs) {
        // Removing the current tab makes Qt choose another one; the choice is left to the code
        // below, not to the signal.
        const QSignalBlocker block(m_tabs);
        m_tabs->removeTab(index);
    }
    if (!m_hWnd) {
        // Nothing is shown yet, so only the starting page needs care: with three pages and start
        // 2, removing page 2 leaves two pages and the start goes back to 0.
        if (static_cast<int>(m_startPage) >= GetPageCount()) m_startPage = 0;
        return true;
    }
    // The same page stays active under its new number: with page 3 active, removing page 1 makes
    // it page 2.
    if (index < m_active) {
        --m_active;
    } else if (index == m_active) {
        // The page is gone: its neighbour shows without being asked to let it go.
        m_active = -1;
        // The page that moved into the gap is taken, or the last one if the end was removed: of
        // three pages, removing active page 0 shows the old page 1 (now 0), removing active page 2
        // shows page 1.
        if (!m_pages.empty()) SetActivePage(std::min(index, GetPageCount() - 1));
    }
    if (m_tabs && m_active >= 0) {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(m_active);
    }
    return true;
}

// Sends synchronously, so the notification can live on the stack. A page without a window answers
// 0, which means acceptance for each PSN_ code that asks something; a page never opened therefore
// can't hold up OK or Cancel.
LRESULT PropertySheet::NotifyPage(PropertyPage& page, UINT code) {
    if (!page.m_hWnd) return 0;
    PSHNOTIFY notify{{m_hWnd, 0, code}, 0};
    return SendMessage(page.m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

// Makes the window once and keeps it until the page is removed or the sheet closes. LayOut must
// have set m_pageArea before this.
bool PropertySheet::MakePageWindow(PropertyPage& page) {
    if (page.m_hWnd) return true;
    const DialogTemplate* t = FindDialogTemplate(page.GetTemplateId());
    if (!t) return false;
    // Whatever the template says, a page is an enabled child without a frame of its own (page
    // templates are often written disabled, for the sheet enables them).
    DialogTemplate child = *t;
    child.style = (child.style | WS_CHILD) &
                  ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_DISABLED);
    const HWND h = CreateDialogFromTemplate(child, m_hWnd, &page, 0);
    if (!h) return false;
    SetWindowPos(h, nullptr, m_pageArea.left, m_pageArea.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // A template may be marked visible, but the page has not yet accepted PSN_SETACTIVE; ShowPage
    // shows it when it has.
    ShowWindow(h, SW_HIDE);
    return true;
}

void PropertySheet::ShowPage(int index) {
    // Index -1 matches no page, so all page windows are hidden and the caption and tabs stay as
    // they are.
    for (int i = 0; i < GetPageCount(); ++i)
        if (HWND h = m_pages[static_cast<size_t>(i)]->m_hWnd) ShowWindow(h, i == index ? SW_SHOW : SW_HIDE);
    // A wizard's caption is its step's title.
    if (IsWizard() && m_hWnd && index >= 0)
        SetWindowText(m_hWnd, m_pages[static_cast<size_t>(index)]->GetTitle().c_str());
    if (m_tabs && index >= 0) {
        // Without the block, setting the tab would call SetActivePage again through
        // currentChanged.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(index);
    }
}

// Moves in a fixed order: the current page agrees to be left, the new page gets its window, the
// new page accepts, and only then does m_active change. If any step fails, m_active still names
// the old page. Returns whether the page asked for is now active, or before the sheet runs,
// whether it exists.
bool PropertySheet::SetActivePage(int index) {
    PropertyPage* page = GetPage(index);
    if (!page) return false;
    if (!m_hWnd) {
        m_startPage = static_cast<UINT>(index);
        return true;
    }
    // A handler called during a switch may ask for another page; that nested request is turned
    // down so that m_active isn't changed halfway. Asking for the page already active succeeds
    // without notifications.
    if (index == m_active || m_switching) return index == m_active;
    m_switching = true;
    PropertyPage* current = GetPage(m_active);
    bool done = false;
    if (!current || !NotifyPage(*current, PSN_KILLACTIVE)) {
        // The page's window is made now; its WM_INITDIALOG may add or remove pages.
        if (MakePageWindow(*page) && GetPageIndex(page) >= 0 && NotifyPage(*page, PSN_SETACTIVE) != -1) {
            // The index is looked up again because handlers may have changed the list: a page
            // asked for as 2 whose WM_INITDIALOG removes page 0 ends up as 1.
            m_active = GetPageIndex(page);
            done = m_active >= 0;
        }
    }
    m_switching = false;
    // Runs after a refusal too, since a click has already moved the tab bar and it must go back to
    // the active page.
    ShowPage(m_active);
    return done;
}

// Calls the same virtual handlers as a real click does, so overrides see both. Unknown values are
// ignored.
void PropertySheet::PressButton(WPARAM button) {
    switch (button) {
        case PSBTN_BACK:
            OnWizardBack();
            break;
        case PSBTN_NEXT:
            OnWizardNext();
            break;
        case PSBTN_FINISH:
            OnWizardFinish();
            break;
        case PSBTN_OK:
            OnOK();
            break;
        case PSBTN_CANCEL:
            OnCancel();
            break;
        case PSBTN_APPLYNOW:
            OnApplyNow();
            break;
        case PSBTN_HELP:
            OnHelp();
            break;
        default:
            break;
    }
}

// Asks the active page to let go, which is its chance to check its input, then sends PSN_APPLY in
// page order and stops at the first refusal. Pages before the refusing one have been applied by
// then.
bool PropertySheet::ApplyPages() {
    if (PropertyPage* current = GetPage(m_active))
        if (NotifyPage(*current, PSN_KILLACTIVE)) return false;
    // A copy, because a page's OnApply may add or remove pages.
    const std::vector<PropertyPage*> pages = m_pages;
    for (PropertyPage* page : pages) {
        // The lookup compares pointers only and comes first, so a page removed meanwhile is
        // skipped before anything is read from it.
        if (GetPageIndex(page) < 0 || !page->m_hWnd) continue;
        const LRESULT answer = NotifyPage(*page, PSN_APPLY);
        if (answer == PSNRET_NOERROR) continue;
        if (answer == PSNRET_INVALID) {
            // The active page has already been asked to let go. With -1 it isn't asked a second
            // time, and SetActivePage doesn't return early when the invalid page is the one that
            // was active.
            m_active = -1;
            SetActivePage(GetPageIndex(page));
        }
        return false;
    }
    return true;
}

void PropertySheet::OnOK() {
    if (ApplyPages()) EndDialog(IDOK);
}

void PropertySheet::OnCancel() {
    // Only the active page can keep the sheet open; the others just hear of the reset.
    if (PropertyPage* current = GetPage(m_active))
        if (NotifyPage(*current, PSN_QUERYCANCEL)) return;
    const std::vector<PropertyPage*> pages = m_pages;
    for (PropertyPage* page : pages) NotifyPage(*page, PSN_RESET);
    EndDialog(IDCANCEL);
}

bool PropertySheet::OnApplyNow() {
    if (!ApplyPages()) return false;
    // Applying left the active page: it is shown again.
    if (PropertyPage* current = GetPage(m_active)) NotifyPage(*current, PSN_SETACTIVE);
    // Nothing is left to apply until a page sends PSM_CHANGED. The button doesn't exist in a
    // wizard or with PSH_NOAPPLYNOW.
    if (HWND apply = GetDlgItem(ID_APPLY_NOW)) EnableWindow(apply, FALSE);
    return true;
}

void PropertySheet::OnHelp() {
    if (PropertyPage* current = GetPage(m_active)) NotifyPage(*current, PSN_HELP);
}

// Only works out an index and doesn't check it: on the last of three pages, answer 0 with step 1
// gives 3, for which GetPage returns null and the wizard stays. A template id that no page has
// gives -1, with the same effect.
int PropertySheet::WizardTarget(LRESULT answer, int step) const {
    if (answer == -1) return -1;
    if (answer == 0) return m_active + step;
    for (int i = 0; i < GetPageCount(); ++i)
        if (static_cast<LRESULT>(m_pages[static_cast<size_t>(i)]->GetTemplateId()) == answer) return i;
    return -1;
}

void PropertySheet::OnWizardBack() {
    PropertyPage* current = GetPage(m_active);
    if (!current || !(m_wizardButtons & PSWIZB_BACK)) return;
    // The page answers before WizardTarget reads m_active and the list, so changes made by its
    // handler count. SetActivePage then still sends PSN_KILLACTIVE, and the page can refuse there
    // as well.
    const int target = WizardTarget(NotifyPage(*current, PSN_WIZBACK), -1);
    if (GetPage(target)) SetActivePage(target);
}

void PropertySheet::OnWizardNext() {
    PropertyPage* current = GetPage(m_active);
    if (!current || !(m_wizardButtons & PSWIZB_NEXT)) return;
    // A last step can add its successor while it answers: with page 1 of two active, a page added
    // in OnWizardNext becomes 2, and the move goes there.
    const int target = WizardTarget(NotifyPage(*current, PSN_WIZNEXT), 1);
    if (GetPage(target)) SetActivePage(target);
}

// Finish sends neither PSN_KILLACTIVE nor PSN_APPLY, so whatever the wizard must check or store
// belongs in OnWizardFinish.
void PropertySheet::OnWizardFinish() {
    PropertyPage* current = GetPage(m_active);
    if (!current || !(m_wizardButtons & PSWIZB_FINISH)) return;
    if (NotifyPage(*current, PSN_WIZFINISH) == 0) EndDialog(IDOK);
}

// The flags may be set before the window exists; OnInitDialog applies them then.
void PropertySheet::SetWizardButtons(LPARAM buttons) {
    m_wizardButtons = buttons;
    ShowWizardButtons();
}

void PropertySheet::ShowWizardButtons() {
    if (!m_hWnd || !IsWizard()) return;
    // Finish takes Next's place when it is offered, as the default button.
    const bool finish = (m_wizardButtons & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    // PSWIZB_DISABLEDFINISH shows Finish but doesn't enable it: with PSWIZB_BACK |
    // PSWIZB_DISABLEDFINISH (0x9), Back works and a grey Finish stands where Next was.
    EnableWindow(GetDlgItem(ID_WIZBACK), (m_wizardButtons & PSWIZB_BACK) != 0);
    EnableWindow(GetDlgItem(ID_WIZNEXT), (m_wizardButtons & PSWIZB_NEXT) != 0);
    EnableWindow(GetDlgItem(ID_WIZFINISH), (m_wizardButtons & PSWIZB_FINISH) != 0);
    ShowWindow(GetDlgItem(ID_WIZNEXT), finish ? SW_HIDE : SW_SHOW);
    ShowWindow(GetDlgItem(ID_WIZFINISH), finish ? SW_SHOW : SW_HIDE);
    SendMessage(m_hWnd, DM_SETDEFID, finish ? ID_WIZFINISH : ID_WIZNEXT, 0);
}

// ---- the window ----

void PropertySheet::BuildFrame() {
    // All sizes here are dialog units. Pages whose template isn't found add nothing to the size.
    short cx = 0, cy = 0;
    for (const PropertyPage* page : m_pages)
        if (const DialogTemplate* t = FindDialogTemplate(page->GetTemplateId())) {
            cx = std::max(cx, t->cx);
            cy = std::max(cy, t->cy);
        }
    std::vector<const char*> buttons{"OK", "Отмена"};
    std::vector<int> ids{IDOK, IDCANCEL};
    if (IsWizard()) {
        buttons = {"< Назад", "Далее >", "Готово", "Отмена"};
        ids = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDCANCEL};
    } else if (!(m_flags & PSH_NOAPPLYNOW)) {
        buttons.push_back("Применить");
        ids.push_back(ID_APPLY_NOW);
    }
    if (m_flags & PSH_HASHELP) {
        buttons.push_back("Справка");
        ids.push_back(IDHELP);
    }
    // Next and Finish share one place.
    const size_t places = IsWizard() ? buttons.size() - 1 : buttons.size();
    // The last button has no gap after it: OK, Cancel and Apply take 3 * 54 - 4 = 158 units. A
    // page 200 wide then gives a sheet of 200 + 14 + 4 = 218, while a narrow page gives at least
    // 158 + 14 = 172.
    const short row = static_cast<short>(places * (kButtonWidth + kButtonGap) - kButtonGap);
    const short width =
        std::max<short>(static_cast<short>(cx + 2 * kMargin + 4), static_cast<short>(row + 2 * kMargin));
    const short tabs = IsWizard() ? 0 : kTabHeight;
    const short height = static_cast<short>(kMargin + tabs + cy + 4 + kMargin + kButtonHeight + kMargin);
    // A fresh template drops the items of an earlier run. It is kept as a member because LayOut
    // walks its items again.
    m_frame = DialogTemplate{0,
                             m_title.c_str(),
                             width,
                             height,
                             "MS Shell Dlg",
                             8,
                             DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                             {}};
    // Aligns the row to the right margin: in a sheet 218 wide with a row of 158, the buttons start
    // at 53, 107 and 161, and the last one ends at 211.
    short x = static_cast<short>(width - kMargin - row);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const bool byDefault = ids[i] == IDOK || ids[i] == ID_WIZNEXT;
        // Apply starts disabled, as no page has reported a change yet.
        const DWORD style = (byDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP |
                            (ids[i] == ID_APPLY_NOW ? WS_DISABLED : 0);
        m_frame.items.push_back({"Button", ids[i], buttons[i], x,
                                 static_cast<short>(height - kMargin - kButtonHeight), kButtonWidth,
                                 kButtonHeight, style});
        // Finish follows Next in the list and gets the same x, so only one of the two may be
        // visible at a time; ShowWizardButtons sees to that.
        if (ids[i] != ID_WIZNEXT) x = static_cast<short>(x + kButtonWidth + kButtonGap);
    }
}

// Works out the layout again in pixels, since the real tab bar's height is known only now. It then
// resizes the sheet and moves its buttons to match.
void PropertySheet::LayOut() {
    QWidget* sheet = WidgetOf(m_hWnd);
    RECT margin{kMargin, kMargin, kMargin + 4, kMargin + kTabHeight};
    MapDialogRect(m_hWnd, &margin);
    int pageWidth = 0, pageHeight = 0;
    for (const PropertyPage* page : m_pages)
        if (const DialogTemplate* t = FindDialogTemplate(page->GetTemplateId())) {
            RECT r{0, 0, t->cx, t->cy};
            MapDialogRect(m_hWnd, &r);
            pageWidth = std::max(pageWidth, static_cast<int>(r.right));
            pageHeight = std::max(pageHeight, static_cast<int>(r.bottom));
        }
    int tabHeight = 0;
    if (!IsWizard()) {
        // The sheet's widget owns the tab bar and the border as their Qt parent, so neither is
        // deleted by hand.
        m_tabs = new QTabBar(sheet);
        m_tabs->setDrawBase(false);
        m_tabs->setExpanding(false);
        m_tabs->setFont(sheet->font());
        // The tabs are added before currentChanged is connected, so filling the bar activates no
        // page.
        for (const PropertyPage* page : m_pages) m_tabs->addTab(gdi::ToQString(page->GetTitle()));
        tabHeight = m_tabs->sizeHint().height();
        m_tabs->setGeometry(margin.left, margin.top, pageWidth + 4, tabHeight);
    }
    // The pages lie 2 pixels inside the border: with a left margin of 10 and pages 300 wide, the
    // border runs from 10 to 314 and the pages from 12 to 312.
    m_pageArea = {margin.left + 2, margin.top + tabHeight + 2, margin.left + 2 + pageWidth,
                  margin.top + tabHeight + 2 + pageHeight};
    m_border = new QFrame(sheet);
    m_border->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    m_border->setGeometry(margin.left, margin.top + tabHeight, pageWidth + 4, pageHeight + 4);
    // Put at the bottom of the stacking order so that it doesn't cover the pages or buttons.
    m_border->lower();
    m_border->show();
    if (m_tabs) {
        m_tabs->show();
        QObject::connect(m_tabs, &QTabBar::currentChanged, m_tabs, [this](int index) {
            // Qt has already moved to the clicked tab. SetActivePage sets it back when a page
            // refuses, but during a running switch it returns before that, and then ShowPage does
            // it here.
            if (!SetActivePage(index)) ShowPage(m_active);
        });
    }

    // The buttons go below the pages' area; the sheet fits around them.
    RECT client{};
    GetClientRect(m_hWnd, &client);
    RECT button{0, 0, kButtonWidth, kButtonHeight};
    MapDialogRect(m_hWnd, &button);
    const int buttonsTop = m_pageArea.bottom + 2 + margin.left;
    const int height = buttonsTop + button.bottom + margin.left;
    // The sheet may grow beyond the template's width but doesn't shrink below it.
    const int width =
        std::max(static_cast<int>(client.right), static_cast<int>(m_pageArea.right) + 2 + margin.left);
    SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    for (const DialogItem& item : m_frame.items) {
        const HWND h = GetDlgItem(item.id);
        RECT r{};
        GetWindowRect(h, &r);
        POINT corner{r.left, r.top};
        ScreenToClient(m_hWnd, &corner);
        // Each button moves right by as much as the sheet grew, which keeps the row aligned: from
        // 400 to 420 pixels, all move by 20. client still holds the width from before the resize.
        SetWindowPos(h, nullptr, corner.x + width - client.right, buttonsTop, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    }
}

BOOL PropertySheet::OnInitDialog(HWND, LPARAM) {
    // Must come first, because the first page's window is placed by the area worked out here.
    LayOut();
    ShowWizardButtons();
    m_active = -1;
    if (!m_pages.empty()) {
        const int start = static_cast<int>(m_startPage) < GetPageCount() ? static_cast<int>(m_startPage) : 0;
        // If the chosen page refuses or can't be made, the first one is tried; if that fails too,
        // the sheet opens with no active page.
        if (!SetActivePage(start)) SetActivePage(0);
    }
    if (HWND page = GetActivePageWindow()) {
        // The first control of the page that takes the focus.
        for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if ((GetWindowLong(child, GWL_STYLE) & WS_TABSTOP) && IsWindowEnabled(child) &&
                IsWindowVisible(child)) {
                // A focus that the page's own WM_INITDIALOG put inside the page is left alone.
                if (!GetFocus() || !(GetFocus() == page || IsChild(page, GetFocus()))) SetFocus(child);
                break;
            }
    }
    // By the WM_INITDIALOG convention, FALSE keeps the default focus from replacing the one set
    // above.
    return FALSE;
}

BOOL PropertySheet::OnCommand(WORD id, WORD code, HWND) {
    if (code != BN_CLICKED) return FALSE;
    switch (id) {
        case IDOK:
            OnOK();
            return TRUE;
        case IDCANCEL:
            OnCancel();
            return TRUE;
        case ID_APPLY_NOW:
            OnApplyNow();
            return TRUE;
        case IDHELP:
            OnHelp();
            return TRUE;
        case ID_WIZBACK:
            OnWizardBack();
            return TRUE;
        case ID_WIZNEXT:
            OnWizardNext();
            return TRUE;
        case ID_WIZFINISH:
            OnWizardFinish();
            return TRUE;
        default:
            return FALSE;
    }
}

// The PSM_ messages let pages and other code drive the sheet knowing only its window handle; they
// lead to the same methods as direct calls. Methods that return bool answer as 1 or 0.
BOOL PropertySheet::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         LRESULT& result) {
    switch (message) {
        case PSM_SETCURSEL:
            result = SetActivePage(static_cast<int>(wParam));
            return TRUE;
        case PSM_REMOVEPAGE:
            result = RemovePage(static_cast<int>(wParam));
            return TRUE;
        case PSM_ADDPAGE:
            result = AddPage(reinterpret_cast<PropertyPage*>(lParam));
            return TRUE;
        case PSM_CHANGED:
        case PSM_UNCHANGED:
            // In a wizard there is no Apply button, so both messages are accepted without effect.
            if (HWND apply = GetDlgItem(ID_APPLY_NOW)) EnableWindow(apply, message == PSM_CHANGED);
            result = 0;
            return TRUE;
        case PSM_PRESSBUTTON:
            PressButton(wParam);
            result = 0;
            return TRUE;
        case PSM_GETCURRENTPAGEHWND:
            result = reinterpret_cast<LRESULT>(GetActivePageWindow());
            return TRUE;
        case PSM_SETWIZBUTTONS:
            SetWizardButtons(lParam);
            result = 0;
            return TRUE;
        case PSM_RECALCPAGESIZES:
            // The pages' area is laid out from the largest page once, when the sheet opens.
            result = TRUE;
            return TRUE;
        default:
            return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
}

// Catches F1 before it reaches the focused control, whether that is on the sheet or inside a page,
// and returns TRUE to use up the key. Windows outside the sheet keep their F1.
BOOL PropertySheet::PreTranslateMessage(MSG* message) {
    if (!m_hWnd || message->message != WM_KEYDOWN || message->wParam != VK_F1 ||
        !(message->hwnd == m_hWnd || IsChild(m_hWnd, message->hwnd)))
        return FALSE;
    OnHelp();
    return TRUE;
}

// Runs one window at a time: a call while the sheet is open returns -1. The frame is built anew on
// each run, so pages, flags and title set between runs take effect.
INT_PTR PropertySheet::DoModal(HWND owner) {
    if (m_hWnd) return -1;
    BuildFrame();
    AddMessageFilter(this);
    const INT_PTR result = DoModalIndirect(m_frame, owner);
    RemoveMessageFilter(this);
    // Both widgets went with the sheet's window. AddPage and RemovePage test m_tabs, so a pointer
    // left over would have them use a deleted bar between runs.
    m_tabs = nullptr;
    m_border = nullptr;
    m_active = -1;
    // The next run starts with Back and Next again, so a wizard's other choice of buttons must be
    // set anew, before the run or by its pages.
    m_wizardButtons = PSWIZB_BACK | PSWIZB_NEXT;
    return result;
}

}  // namespace platform::ui
