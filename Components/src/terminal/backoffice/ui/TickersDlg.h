#pragma once
// "Тикеры" (479): what the terminal receives for the information block that serves a table view's
// table: everything the block offers, or only the listed instruments. "Добавить..." opens "Добавить
// инструменты" (480), which offers the instruments of the table's markets. OK has the first server
// send what the change calls for and keeps the new choice only when those requests went out.

#include <functional>
#include <string>
#include <vector>

#include "terminal/app/settings/SettingsRecords.h"
#include "terminal/controls/ui/FormDialog.h"

struct STickersServices {
    // The information block that serves the table; empty when none does.
    std::function<std::string(const std::string& table)> blockOf;
    // The information blocks the terminal requests.
    std::function<std::vector<std::string>()> requestedBlocks;
    // The full names of the instruments of the markets that carry the table, in the main server's
    // catalog; none for a table the catalog does not know.
    std::function<std::vector<std::string>(const std::string& table)> instruments;
    std::function<SDataOnDemandSettings()> stored;
    // The requests the difference calls for, then the choice kept; false when they did not go out
    // (the stored choice stays).
    std::function<bool(const SDataOnDemandSettings& settings)> apply;
    // The manual's topic (never shown).
    std::function<void(int topic)> openManual;
};

// What the add dialog hands its caller: the instruments picked.
class IUpdateTickersInterface {
public:
    virtual ~IUpdateTickersInterface() = default;
    virtual void UpdateTickers(const std::vector<std::string>& tickers) = 0;
};

class Tab_Tickers : public CFormDialog, public IUpdateTickersInterface {
public:
    static constexpr int kHelpTopic = 10021;

    // `table`: a table or a family of tables ("QUOTES_PSFU*", the asterisk dropped).
    Tab_Tickers(const std::string& table, STickersServices services);

    // The picked instruments the list lacks go to its end.
    void UpdateTickers(const std::vector<std::string>& tickers) override;
    // The choice OK keeps, built from the stored one and the dialog.
    SDataOnDemandSettings BuildSettings() const;
    const std::string& GetTableName() const { return m_table; }
    const std::string& GetBlockName() const { return m_block; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnOK() override;

private:
    void LoadBlockSettings();
    void OnModeChanged();
    void OnAdd();
    void OnRemove();

    std::string m_table;
    std::string m_block;
    STickersServices m_services;
};

class Tab_Add_Tickers : public CFormDialog {
public:
    Tab_Add_Tickers(const std::string& block, const std::string& table, IUpdateTickersInterface* caller,
                    std::function<std::vector<std::string>(const std::string& table)> instruments);

    // What OK hands the caller: the selected instruments in list order.
    const std::vector<std::string>& GetPicked() const { return m_picked; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnOK() override;

private:
    std::string m_block;
    std::string m_table;
    IUpdateTickersInterface* m_caller;
    std::function<std::vector<std::string>(const std::string& table)> m_instruments;
    std::vector<std::string> m_picked;
};

// The items of a one-column list view: their texts, or the selected ones only; a text appended.
std::vector<std::string> ListViewTexts(HWND list, bool selectedOnly);
void ListViewAppend(HWND list, const std::string& text);
