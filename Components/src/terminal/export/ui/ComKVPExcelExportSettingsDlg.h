#pragma once
// The settings dialog of the order-book workbook export (601, "Экспорт КВП в Excel"): export on,
// workbook, sheet, start row and column, the rows between blocks, and the exported instruments by
// market, chosen from the available ones with ">>" and "<<". It reads the manager's settings when it
// opens; OK stops the manager, hands it the new settings and starts it when the export is on.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "terminal/controls/ui/FormDialog.h"
#include "terminal/controls/ui/MultiSelectTreeCtrl.h"
#include "terminal/export/KvpInstrumentChoice.h"

class CComKVPExcelExportSettingsDlg : public CFormDialog {
public:
    // Without a manager the dialog shows a new record and drops what OK takes. `marketName` names a
    // stored market code (empty for one the model no longer knows).
    CComKVPExcelExportSettingsDlg(COrderBookExcelExportManager* manager,
                                  std::vector<SKvpMarketItem> available,
                                  std::function<std::string(const std::string& code)> marketName);

    // The selection of the trees as the user makes it, by market code and instrument (empty: the
    // market item).
    void SelectAvailable(const std::string& code, const std::string& instrument);
    void SelectExported(const std::string& code, const std::string& instrument);
    void OnAdd();
    void OnRemove();
    const CKvpInstrumentChoice& GetChoice() const { return m_choice; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    using Item = std::pair<std::string, std::string>;  // market code, instrument ("" for the market)
    static void Fill(CMultiSelectTreeCtrl& tree, const std::vector<SKvpMarketItem>& markets,
                     std::map<HTREEITEM, Item>& items);
    void Select(CMultiSelectTreeCtrl& tree, const std::map<HTREEITEM, Item>& items, const Item& wanted);
    std::vector<Item> Selected(const CMultiSelectTreeCtrl& tree,
                               const std::map<HTREEITEM, Item>& items) const;

    COrderBookExcelExportManager* m_manager;
    SKvpExportSettings m_settings;
    CKvpInstrumentChoice m_choice;
    std::function<std::string(const std::string&)> m_marketName;
    CMultiSelectTreeCtrl m_available;
    CMultiSelectTreeCtrl m_exported;
    std::map<HTREEITEM, Item> m_availableItems;
    std::map<HTREEITEM, Item> m_exportedItems;
};
