#pragma once
// "Экспорт в программу ТА" (351): the instruments exported to an analysis program, each under its
// symbol, chosen from the markets' instruments with "Добавить" and "Удалить" (a double click asks an
// exported one's symbol again), the export of bid and ask, of history, and the fast export's pauses.
// OK stores the ExportTA block, writes the instruments file "zenti.sym" into the analysis program's
// data folder (the program folder when none is set) and lets the export drop the symbols no longer
// listed; "Послать заново", while no analysis program is connected, makes it send the day again.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "terminal/controls/ui/FormDialog.h"
#include "terminal/controls/ui/MultiSelectTreeCtrl.h"
#include "terminal/export/ExportTAChoice.h"

class CExportTechAnalysis;
class CSettings;

struct SExportTADialogServices {
    CSettings* settings = nullptr;
    // The first server's export; null while it has none.
    CExportTechAnalysis* exporter = nullptr;
    std::vector<SExportTAMarket> available;
    std::function<std::string(const std::string& code)> marketName;
    CExportTAChoice::AskSymbol askSymbol;
    // Writes the settings file as the program does.
    std::function<void()> saveSettings;
    // An event-log entry of that kind.
    std::function<void(int kind, const std::string& text)> log;
    std::string programFolder;
    std::function<void(int topic)> openManual;
};

class CSettingsExportTADlg : public CFormDialog {
public:
    static constexpr int kHelpTopic = 10010;

    explicit CSettingsExportTADlg(SExportTADialogServices services);

    // The trees' selection as the user makes it.
    void SelectAvailable(const SExportTAItem& item);
    void SelectExported(const SExportTAItem& item);
    void OnAdd();
    void OnRemove();
    void OnEditSymbol();
    void OnSendAgain();
    const CExportTAChoice& GetChoice() const { return m_choice; }
    // Where OK writes the instruments file.
    std::string InstrumentsFilePath() const;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnOK() override;

private:
    static void Fill(CMultiSelectTreeCtrl& tree, const std::vector<SExportTAMarket>& markets, bool bySymbol,
                     std::map<HTREEITEM, SExportTAItem>& items);
    static std::vector<SExportTAItem> Selected(const CMultiSelectTreeCtrl& tree,
                                               const std::map<HTREEITEM, SExportTAItem>& items);
    void WriteInstrumentsFile(const SExportTASettings& settings);

    SExportTADialogServices m_services;
    CExportTAChoice m_choice;
    CMultiSelectTreeCtrl m_available;
    CMultiSelectTreeCtrl m_exported;
    std::map<HTREEITEM, SExportTAItem> m_availableItems;
    std::map<HTREEITEM, SExportTAItem> m_exportedItems;
    bool m_fastClicked = false;
};
