#pragma once
// "Журнал" (dialog 627): the robot's journal, one line an entry in the rich edit, appended as the
// robot writes while the dialog is open (its modal loop lets the robot work), and "Очистить", which
// empties the robot's journal. GUI thread only.

#include <cstdint>
#include <string>

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/strategies/MarketMakerRobot.h"

class CMarketMakerJournalDlg : public platform::ui::Dialog, public IMarketMakerJournal {
public:
    explicit CMarketMakerJournalDlg(MarketMakerRobot& robot);
    ~CMarketMakerJournalDlg() override;

    // "%d:%d:%d.%d [%s] %s \n": the time without leading zeros, the status, the text.
    static std::string FormatLine(const SMMJournalEntry& entry);

    void AppendLines(bool reset) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    MarketMakerRobot& m_robot;
    HWND m_text = nullptr;
    // The serial of the last entry shown; 0: none.
    std::uint64_t m_shownUpTo = 0;
};
