#pragma once
// The dialogs over the view templates of the process's template store:
// - CTemplateSaverDlg "Сохранение шаблона" saves a window's look (any template kind) under a name and
//   makes it the kind's default;
// - CTemplateManagerDlgTableView "Управление шаблонами" lists the look (5) or column (6) templates of
//   a table type and creates, edits, deletes, applies to all windows and chooses the default one.
// Names are compared byte for byte. GUI thread only.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/controls/ui/EditEx.h"
#include "terminal/tableview/TableViewMessages.h"
#include "terminal/tableview/TableViewOptions.h"
#include "terminal/templates/TableViewTemplates.h"
#include "terminal/templates/TemplateData.h"

class ITableViewServer;

// Message boxes of the dialogs (text, caption, MB_ flags) -> the button; a test answers them.
using TemplateMessageBox = std::function<int(const std::string&, const std::string&, UINT)>;

class CTemplateSaverDlg : public platform::ui::Dialog {
public:
    // The object is the caller's; the table type goes with the default name (0 but for kind 6).
    CTemplateSaverDlg(int kind, CTemplateData& data, int tableType);

    // The name saved under (after IDOK).
    const std::string& GetName() const { return m_name; }
    void SetMessageBox(TemplateMessageBox box) { m_messageBox = std::move(box); }
    // The name first proposed: "Новый шаблон", else "Новый шаблон N" with the first free N from 1.
    static std::string ProposeName(const std::vector<std::string>& names);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    int Ask(const std::string& text, UINT caption, UINT flags);
    void OnOK();

    int m_kind;
    CTemplateData& m_data;
    int m_tableType;
    CEditEx m_nameEdit;
    std::vector<std::string> m_names;
    std::string m_name;
    TemplateMessageBox m_messageBox;
};

// The saver over the owner; true after it saved, with the name.
bool RunTemplateSaver(int kind, CTemplateData& data, int tableType, HWND owner, std::string& name);

class CTemplateManagerDlgTableView : public platform::ui::Dialog {
public:
    // The server (may be null) is the calling view's: its catalog lists the table type's columns.
    CTemplateManagerDlgTableView(int tableType, int kind, ITableViewServer* server, int serverIndex = 0);
    ~CTemplateManagerDlgTableView() override;

    // The entry selected at OK.
    const std::string& GetSelectedName() const { return m_selected; }
    // "Применить ко всем окнам": the record for the windows of the kind, which the handler owns from
    // then on. Posted to the main window by default.
    using ApplyToAll = std::function<void(std::unique_ptr<STableViewTemplateApply> record, int kind)>;
    void SetApplyToAll(ApplyToAll apply) { m_applyToAll = std::move(apply); }
    void SetMainWindow(HWND window) { m_mainWindow = window; }
    // The editors "Создать новый…" and "Настроить…" open; by default the column chooser and the
    // look window. Each answers whether the user confirmed.
    using ColumnsEditor = std::function<bool(std::vector<SColumnEntry>& entries, bool& numbering,
                                             std::string& name, bool isNew)>;
    using LookEditor = std::function<bool(STableViewSettings& look, std::string& name, bool isNew)>;
    void SetEditors(ColumnsEditor columns, LookEditor look) {
        m_editColumns = std::move(columns);
        m_editLook = std::move(look);
    }
    // The field acronyms of every catalog table of the dialog's table type (0: of every table), each
    // once, in byte order.
    std::vector<std::string> CollectTableTypeColumns() const;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    void SetCaption();
    void FillNames();
    std::vector<std::string> GetListNames() const;
    int Selection() const;
    std::string ListText(int index) const;
    std::string DefaultName() const;
    void EnableActions(int index);
    void UpdateActions();
    void OnNew();
    void OnConfigure();
    void OnDelete();
    void OnSetDefault();
    void OnApplyToAll();
    void OnOK();
    bool EditColumns(std::vector<SColumnEntry>& entries, bool& numbering, std::string& name, bool isNew);
    bool EditLook(STableViewSettings& look, std::string& name, bool isNew);

    int m_tableType;
    int m_kind;
    ITableViewServer* m_server;
    int m_serverIndex;
    TableViewOptions m_defaults;
    HWND m_listBox = nullptr;
    std::set<std::string> m_toDelete;
    std::string m_selected;
    HWND m_mainWindow = nullptr;
    ApplyToAll m_applyToAll;
    ColumnsEditor m_editColumns;
    LookEditor m_editLook;
};
