#pragma once
// Property sheets: a modal dialog with a tab per page above the pages' area and the OK, Cancel and
// Apply buttons below it, with the Windows names and numbers of their flags, messages and page
// notifications. A page is a child dialog made from its template the first time it is shown; the
// sheet tells its pages of activation, leaving, applying and cancelling by WM_NOTIFY (PSN_...).
// Pages may be added and removed while the sheet runs. The sheet does not own its pages.
//
// In wizard mode (PSH_WIZARD) the pages are steps without tabs: the caption is the shown page's
// title, and Back, Next, Finish and Cancel below them ask the shown page (PSN_WIZBACK, PSN_WIZNEXT,
// PSN_WIZFINISH: 0 lets it go on, -1 keeps it, a page's template id goes to that page). The pages
// choose the buttons offered (PSM_SETWIZBUTTONS); Finish ends the run with IDOK.

#include <string>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"

class QTabBar;
class QFrame;

// PROPSHEETHEADER flags
constexpr DWORD PSH_WIZARD = 0x00000020;
constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
constexpr DWORD PSH_USECALLBACK = 0x00000100;
constexpr DWORD PSH_HASHELP = 0x00000200;

// Buttons of the sheet
constexpr int ID_APPLY_NOW = 0x3021;
constexpr int ID_WIZBACK = 0x3023;
constexpr int ID_WIZNEXT = 0x3024;
constexpr int ID_WIZFINISH = 0x3025;
constexpr int IDHELP = 9;

// Messages to the sheet
constexpr UINT PSM_SETCURSEL = WM_USER + 101;   // wParam the page's index
constexpr UINT PSM_REMOVEPAGE = WM_USER + 102;  // wParam the page's index
constexpr UINT PSM_ADDPAGE = WM_USER + 103;     // lParam the page (a platform::ui::PropertyPage*)
constexpr UINT PSM_CHANGED = WM_USER + 104;     // enables Apply
constexpr UINT PSM_UNCHANGED = WM_USER + 109;
constexpr UINT PSM_SETWIZBUTTONS = WM_USER + 112;  // lParam PSWIZB_ flags
constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;    // wParam a PSBTN_ value
constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
constexpr UINT PSM_RECALCPAGESIZES = WM_USER + 136;

constexpr LPARAM PSWIZB_BACK = 0x1;
constexpr LPARAM PSWIZB_NEXT = 0x2;
constexpr LPARAM PSWIZB_FINISH = 0x4;
constexpr LPARAM PSWIZB_DISABLEDFINISH = 0x8;

constexpr WPARAM PSBTN_BACK = 0;
constexpr WPARAM PSBTN_NEXT = 1;
constexpr WPARAM PSBTN_FINISH = 2;
constexpr WPARAM PSBTN_OK = 3;
constexpr WPARAM PSBTN_APPLYNOW = 4;
constexpr WPARAM PSBTN_CANCEL = 5;
constexpr WPARAM PSBTN_HELP = 6;

// Notifications to the pages (WM_NOTIFY from the sheet), with what their answers mean.
constexpr UINT PSN_FIRST = static_cast<UINT>(-200);
constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;    // 0 accepts, -1 refuses
constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;   // FALSE lets the page be left, TRUE keeps it
constexpr UINT PSN_APPLY = PSN_FIRST - 2;        // a PSNRET_ value
constexpr UINT PSN_RESET = PSN_FIRST - 3;        // Cancel
constexpr UINT PSN_HELP = PSN_FIRST - 5;         // Help or F1
constexpr UINT PSN_WIZBACK = PSN_FIRST - 6;      // 0 goes back, -1 stays, a template id goes there
constexpr UINT PSN_WIZNEXT = PSN_FIRST - 7;      // 0 goes on, -1 stays, a template id goes there
constexpr UINT PSN_WIZFINISH = PSN_FIRST - 8;    // 0 finishes, anything else stays
constexpr UINT PSN_QUERYCANCEL = PSN_FIRST - 9;  // TRUE keeps the sheet open

constexpr LRESULT PSNRET_NOERROR = 0;
constexpr LRESULT PSNRET_INVALID = 1;  // the sheet stays open and shows that page
constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;

struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam;
};

namespace platform::ui {

class PropertySheet;

class PropertyPage : public Dialog {
public:
    explicit PropertyPage(UINT templateId) : Dialog(templateId), m_templateId(templateId) {}

    UINT GetTemplateId() const { return m_templateId; }
    // The tab's text: the template's caption.
    std::string GetTitle() const;
    // The sheet the page is in, or null.
    PropertySheet* GetPropertySheet() const { return m_sheet; }
    // Enables or disables the sheet's Apply button.
    void SetModified(bool changed = true);

protected:
    // The page notifications; their defaults accept.
    virtual bool OnSetActive() { return true; }
    // False keeps the page shown.
    virtual bool OnKillActive() { return true; }
    virtual LRESULT OnApply() { return PSNRET_NOERROR; }
    virtual void OnReset() {}
    // False keeps the sheet open.
    virtual bool OnQueryCancel() { return true; }
    virtual void OnHelp() {}
    // The wizard's moves: 0 lets them happen, -1 keeps the page, a page's template id goes there.
    virtual LRESULT OnWizardBack() { return 0; }
    virtual LRESULT OnWizardNext() { return 0; }
    virtual LRESULT OnWizardFinish() { return 0; }
    // WM_NOTIFY from the page's own controls.
    virtual BOOL OnNotify(int id, NMHDR* header, LRESULT& result);

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    friend class PropertySheet;
    UINT m_templateId;
    PropertySheet* m_sheet = nullptr;
};

class PropertySheet : public Dialog, private MessageFilter {
public:
    explicit PropertySheet(const char* title = "", UINT startPage = 0);
    ~PropertySheet() override;

    void SetTitle(const char* title);
    void SetFlags(DWORD flags) { m_flags = flags; }

    // Before the sheet runs or while it does: a page is shown at the end of the tabs.
    bool AddPage(PropertyPage* page);
    // Destroys the page's window, if it has one; the active page's place goes to its neighbour.
    bool RemovePage(int index);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    PropertyPage* GetPage(int index) const;
    int GetPageIndex(const PropertyPage* page) const;
    int GetActiveIndex() const { return m_active; }
    HWND GetActivePageWindow() const;
    // Leaves the active page and shows the other one, if both agree; before the sheet runs, the page
    // to start with.
    bool SetActivePage(int index);
    // The buttons as the user presses them.
    void PressButton(WPARAM button);
    bool IsWizard() const { return (m_flags & PSH_WIZARD) != 0; }
    // The buttons a wizard offers (PSWIZB_ flags).
    void SetWizardButtons(LPARAM buttons);
    LPARAM GetWizardButtons() const { return m_wizardButtons; }

    INT_PTR DoModal(HWND owner = GetActiveWindow());

protected:
    // Leaves the active page, applies every page that has a window and ends with IDOK, unless a page
    // refuses.
    virtual void OnOK();
    // Asks the active page, resets every page that has a window and ends with IDCANCEL.
    virtual void OnCancel();
    virtual bool OnApplyNow();
    // Help or F1: PSN_HELP to the active page.
    virtual void OnHelp();
    // The wizard's buttons: the page is asked, then the sheet moves, or ends with IDOK.
    virtual void OnWizardBack();
    virtual void OnWizardNext();
    virtual void OnWizardFinish();

    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    // The page area's answer; what the page's notification returned.
    LRESULT NotifyPage(PropertyPage& page, UINT code);

private:
    BOOL PreTranslateMessage(MSG* message) override;
    bool MakePageWindow(PropertyPage& page);
    void ShowPage(int index);
    void LayOut();
    void BuildFrame();
    bool ApplyPages();
    // The page a wizard move goes to after the page's answer; -1 for none.
    int WizardTarget(LRESULT answer, int step) const;
    void ShowWizardButtons();

    std::string m_title;
    DWORD m_flags = 0;
    UINT m_startPage;
    std::vector<PropertyPage*> m_pages;
    int m_active = -1;
    bool m_switching = false;
    LPARAM m_wizardButtons = PSWIZB_BACK | PSWIZB_NEXT;
    DialogTemplate m_frame;
    QTabBar* m_tabs = nullptr;
    QFrame* m_border = nullptr;
    RECT m_pageArea{};
};

}  // namespace platform::ui
