#pragma once
// The alert window "Внимание!": the pending alerts of every server in one list (the last 1000 of
// each), the chosen alert's caption and text below it; OK or a double click opens the alert's table
// view through its server's alert list and closes the window, which also closes when the last alert
// goes. One at most, modeless and slightly transparent over the main window. GUI thread only.

#include <functional>
#include <map>
#include <vector>

#include "platform/gdi/Icons.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/server/AlertList.h"

// The alert lists of the servers in index order; a server without one is null.
using AlertListsSource = std::function<std::vector<CAlertController*>()>;

class CAlertMessageDlg : public platform::ui::Dialog, public platform::ui::MessageFilter {
public:
    // A server shows at most its newest this many alerts.
    static constexpr int kMostListed = 1000;

    // With alerts pending: refreshes and flashes the open window, or opens one owned by `owner`.
    static void ShowAlertWindow(const AlertListsSource& lists, HWND owner);
    // The open window, or null.
    static CAlertMessageDlg* Current();

    const SAlertInfo& GetCurrentAlert() const { return m_current; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnFinalMessage(HWND window) override;
    BOOL PreTranslateMessage(MSG* message) override;

private:
    explicit CAlertMessageDlg(AlertListsSource lists);

    void FillList();
    void UpdateTexts(bool flash);
    void SetListExtent();
    void OnSelChange();
    void OnOK();

    AlertListsSource m_lists;
    UINT m_changedMessage;
    HFONT m_boldFont = nullptr;
    HICON m_icon = nullptr;
    HWND m_list = nullptr;
    SAlertInfo m_current;
    std::map<int, int> m_serverOfLine;
    std::map<int, int> m_alertOfLine;
    int m_total = 0;
};
