#pragma once
// The certificate selection dialogs: the own certificate's sheet of four pages and the server
// certificate's list. Both are modal over the active window and write the choice into the caller's
// buffers, each text cut to its buffer's size.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "QvSec/CertChoice.h"
#include "platform/ui/dialogs/Dialog.h"

// The own certificate: turns the identifier into upper case in place, shows the sheet and answers 1
// when a choice was applied (both buffers written), else 0. 0 without a GUI application.
BOOL ConfigPrivate(char* store, std::size_t storeSize, char* own, std::size_t ownSize);
// The server's certificate: 1 on OK with the store choice (as given) and the chosen identifier
// written; 0 on Cancel or when the dialog cannot be shown, the buffers left as they were.
BOOL ConfigPublic(char* store, std::size_t storeSize, const char* own, char* peer, std::size_t peerSize);

class CCertSelectSheet : public platform::ui::Dialog {
public:
    CCertSelectSheet(char* store, std::size_t storeSize, char* own, std::size_t ownSize);

    // 1 when a choice was applied, by OK or by Apply; -1 when the sheet could not be made.
    INT_PTR Show(HWND owner);
    int CurrentPage() const { return m_current; }
    const CPageCertStore& Page(int page) const { return m_pages[static_cast<std::size_t>(page)]; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    void ShowPage(int page);
    void ShowNote();
    // The current page's choice into the buffers; a warning and false when nothing is selected.
    bool Apply();

    char* m_store;
    std::size_t m_storeSize;
    char* m_own;
    std::size_t m_ownSize;
    std::vector<CPageCertStore> m_pages;
    int m_current = 0;
    bool m_applied = false;
};

class CDlgAnother : public platform::ui::Dialog {
public:
    CDlgAnother(std::string storeChoice, std::string own, std::string peer);

    const CServerCertChoice& Choice() const { return m_choice; }
    // The identifier chosen by OK.
    const std::string& Chosen() const { return m_chosen; }
    const std::string& StoreChoice() const { return m_storeChoice; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    std::string m_storeChoice;
    CServerCertChoice m_choice;
    std::string m_chosen;
};
