#pragma once
// "Настройка входящего трафика" (478): which instruments of the requested information blocks the
// terminal receives: everything the server offers, or the instruments moved into the right tree. OK
// has the first server's data-on-demand manager send what the change calls for and stores the
// settings only when those requests went out; otherwise it says so and stays open.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/dialogs/DialogResize.h"
#include "terminal/app/settings/SettingsRecords.h"
#include "terminal/controls/ui/ChoiceTrees.h"

struct STrafficControlServices {
    // The information blocks the terminal requests, in the data-on-demand manager's order.
    std::function<std::vector<std::string>()> requestedBlocks;
    // Whether the available tree lists the block (the market filter may hide it).
    std::function<bool(const std::string& block)> blockShown;
    // The names of the block's instruments on the boards its table serves (only chosen boards while
    // the market filter is on); none when the catalog lacks the table.
    std::function<std::vector<std::string>(const std::string& block)> instruments;
    // The stored settings, and the new ones stored once the requests their difference calls for went
    // out; false when they did not (the stored ones stay).
    std::function<SDataOnDemandSettings()> stored;
    std::function<bool(const SDataOnDemandSettings& settings)> store;
    // The manual's topic (never shown).
    std::function<void(int topic)> openManual;
};

class Tab_Traffic_Control : public CChoiceTreesDlg {
public:
    static constexpr int kHelpTopic = 10021;

    explicit Tab_Traffic_Control(STrafficControlServices services);

    // The settings the right tree stands for, as OK stores them.
    SDataOnDemandSettings BuildSettings() const;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnOK() override;

private:
    void FillAvailableTree();
    void FillSelectedTree();

    STrafficControlServices m_services;
    platform::ui::DialogResize m_resize;
    // The number of instruments the available tree lists under each block.
    std::map<std::string, int> m_counts;
};
