#pragma once
// The dialogs of the database export and the order import: the outside database's connection (297),
// the order import's settings (307), the list of export entries (300) and one entry (299). They work
// on copies and change the running export or import only through their own operations.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/property/PropertyGrid.h"
#include "terminal/controls/ui/FormDialog.h"
#include "terminal/export/ExportDB.h"
#include "terminal/export/ExportDBSettings.h"

class CServerController;

namespace QvMeta {
class CCatalogObject;
}

// "Подключение к базе данных": driver, file or database, server, port, user and password, and
// "Проверить", which connects once and says how it went.
class CDbConnectionDlg : public CFormDialog {
public:
    explicit CDbConnectionDlg(std::string connectionString);
    const std::string& GetConnectionString() const { return m_connectionString; }
    // What "Проверить" shows: empty when the connection opened, else the driver's words.
    static std::string TestConnection(const std::string& connectionString);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    SDbConnectionFields TypedFields() const;
    std::string m_connectionString;
};

// Opens the connection dialog over `owner`; true with the new string in `connectionString` on OK.
using ChooseConnection = std::function<bool(HWND owner, std::string& connectionString)>;
bool ChooseConnectionByDialog(HWND owner, std::string& connectionString);

// "Импорт заявок" (307) over a copy of the import's settings.
class CImportOrderDlg : public CFormDialog {
public:
    CImportOrderDlg();
    void SetSettings(const SImportOrdersSettings& settings);
    const SImportOrdersSettings& GetSettings() const { return m_settings; }
    bool IsImportOnce() const { return m_importOnce; }
    // The server's "QV_BEST" is "1": the periodic import is not offered.
    void SetImportOnceOnly(bool only) { m_onceOnly = only; }
    void SetChooseConnection(ChooseConnection choose) { m_choose = std::move(choose); }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;

private:
    void FillTableList();
    void ShowSettings();

    SImportOrdersSettings m_settings;
    bool m_importOnce = false;
    bool m_onceOnly = false;
    ChooseConnection m_choose;
};

struct SExportDBDialogServices {
    // The first server's controller, whose catalog and tables the entries draw on.
    CServerController* server = nullptr;
    // The composite table of a composite entry: its name and member tables; false when cancelled.
    std::function<bool(HWND owner, std::string& name, std::vector<SExportDBTable>& tables)> chooseComposite;
    ChooseConnection chooseConnection;
    // Messages to the user; null: the message box.
    std::function<int(HWND owner, const std::string& text, const std::string& caption, UINT type)> messageBox;
};

// "Экспорт во внешнюю базу данных" (299): one entry.
class CExportDBDlg : public CFormDialog {
public:
    CExportDBDlg(SExportDBDialogServices services, bool edit);
    void SetSettings(const SExportDBSettings& settings) { m_settings = settings; }
    const SExportDBSettings& GetSettings() const { return m_settings; }

    // The grid's value cell of a row (tests drive the grid by it).
    void ChooseOutput(int row, const std::string& column);
    CPropertyGridCtrl& GetGrid() { return m_grid; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    int Message(const std::string& text, const std::string& caption, UINT type);
    bool ServerReady(bool tell);
    void SetSourceMode(bool composite);
    void FillTableNames();
    void OnTableSelected();
    bool CheckSettings(bool interactive);
    void LoadDestinationTables();
    void RebuildGrid();
    void OnValueChanged(int row);
    std::string CellText(int row) const;

    SExportDBDialogServices m_services;
    bool m_edit;
    SExportDBSettings m_settings;
    CPropertyGridCtrl m_grid;
    std::vector<int> m_categories;
    std::vector<const QvMeta::CCatalogObject*> m_tables;
    std::map<std::string, std::vector<std::string>> m_destinations;
    std::vector<std::string> m_choices;
};

// "Экспорт во внешнюю базу данных" (300): the entries of one export with their state.
class CExportDBListDlg : public CFormDialog {
public:
    CExportDBListDlg(CExportDB& exportDB, SExportDBDialogServices services);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnOK() override { EndDialog(IDOK); }
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void FillList();
    void UpdateButtons();
    int Selected() const;
    void Select(int row);

    CExportDB& m_export;
    SExportDBDialogServices m_services;
    HWND m_list = nullptr;
};
