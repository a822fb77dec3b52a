#pragma once
// "Настройка рынков" (578): which markets of the first server the terminal works with: all that the
// server offers, or those moved into the right tree. OK hands the choice to the first server's model,
// whose data-on-demand manager then asks for the quotes and trades of those markets only.

#include <functional>
#include <string>
#include <vector>

#include "terminal/app/model/MarketGroups.h"
#include "terminal/controls/ui/ChoiceTrees.h"

struct SMarketsDlgServices {
    // The first server's market filter is on.
    std::function<bool()> filterOn;
    // The available (true) or chosen (false) markets by group, as `CollectMarketGroups` lists them.
    std::function<void(bool available, std::vector<SMarketGroupEntry>& list)> groups;
    // The board code of a market's name in the dictionary "markets"; empty when unknown.
    std::function<std::string(const std::string& name)> marketCode;
    // The choice for the first server: the codes and whether only they are used.
    std::function<void(const std::vector<std::string>& codes, bool chosenOnly)> setChosen;
    // The main window's markets combo is filled again.
    std::function<void()> refreshMarketsView;
};

class CTab_View_Markets : public CChoiceTreesDlg {
public:
    explicit CTab_View_Markets(SMarketsDlgServices services);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;

private:
    void Fill(CMultiSelectTreeCtrl& tree, bool available);

    SMarketsDlgServices m_services;
};
