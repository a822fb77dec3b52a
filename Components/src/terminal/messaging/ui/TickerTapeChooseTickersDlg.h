#pragma once
// "Выбрать инструменты": the ticker tape's instruments. The available ones (the first server's
// markets, as the market filter shows them, with their instruments by I_NAME) on the left, the tape's
// choice on the right; ">>>" copies the left tree's selection across, "<<<" removes the right tree's,
// OK hands the right tree to the tape. Markets are told apart by their codes, whatever their names.
// Modeless, slightly transparent, one at a time, over the screen; it frees itself when its window goes. GUI
// thread.

#include <map>
#include <string>

#include "platform/gdi/Icons.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/controls/ui/MultiSelectTreeCtrl.h"
#include "terminal/messaging/TickerTape.h"

class CServerController;

class CQvTickerTapeChooseTickersDlg : public platform::ui::Dialog {
public:
    CQvTickerTapeChooseTickersDlg(CServerController& server, CQvTickerTapeManager& tape);
    ~CQvTickerTapeChooseTickersDlg() override;

    // The open chooser is brought to the front; otherwise a new one is shown over the desktop.
    static void Open(CServerController& server, CQvTickerTapeManager& tape);
    // The open chooser; null when none is.
    static CQvTickerTapeChooseTickersDlg* Current();

    void FillAvailable();
    void FillChosen();
    // The chosen tree's market of that code; null when it has none.
    HTREEITEM FindRoot(const std::string& marketCode) const;
    // The choice as the right tree holds it.
    CQvTickerTapeManager::Tickers GetChosen() const;
    void OnAdd();
    void OnRemove();
    void OnOK();

    CMultiSelectTreeCtrl& GetAvailableTree() { return m_available; }
    CMultiSelectTreeCtrl& GetChosenTree() { return m_chosen; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnFinalMessage(HWND window) override;

private:
    HTREEITEM AddChosenRoot(const std::string& marketCode, const std::string& text);

    CServerController& m_server;
    CQvTickerTapeManager& m_tape;
    CMultiSelectTreeCtrl m_available;
    CMultiSelectTreeCtrl m_chosen;
    // The market code of each top-level item of the two trees.
    std::map<HTREEITEM, std::string> m_availableCodes;
    std::map<HTREEITEM, std::string> m_chosenCodes;
    HIMAGELIST m_images = nullptr;
};
