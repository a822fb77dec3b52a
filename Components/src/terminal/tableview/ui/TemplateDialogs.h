#pragma once
// CTemplateManagerDlgTableView "Управление шаблонами": the template manager over the look (5) or column
// (6) templates of a table type. It keeps no template objects: its editors (the column chooser, the
// look window) store a template at once, and only deletions wait for OK. GUI thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "terminal/tableview/TableViewMessages.h"
#include "terminal/tableview/TableViewOptions.h"
#include "terminal/templates/TableViewTemplates.h"
#include "terminal/templates/TemplateData.h"
#include "terminal/templates/ui/TemplateDialogs.h"

class ITableViewServer;

class CTemplateManagerDlgTableView : public CTemplateManagerDlg {
public:
    // The server (may be null) is the calling view's: its catalog lists the table type's columns.
    CTemplateManagerDlgTableView(int tableType, int kind, ITableViewServer* server, int serverIndex = 0);
    ~CTemplateManagerDlgTableView() override;

    // "Применить ко всем окнам": the record for the windows of the kind, which the handler owns from
    // then on. Posted to the main window by default.
    using ApplyToAll = std::function<void(std::unique_ptr<STableViewTemplateApply> record, int kind)>;
    void SetApplyToAll(ApplyToAll apply) { m_applyToAll = std::move(apply); }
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
    void SetCaption() override;
    void FillList() override;
    int DefaultTableType() const override { return m_kind == kTemplateTableColumns ? m_tableType : 0; }
    void OnNew() override;
    void OnConfigure() override;
    void OnApplyToAll() override;
    void OnOK() override;

private:
    bool EditColumns(std::vector<SColumnEntry>& entries, bool& numbering, std::string& name, bool isNew);
    bool EditLook(STableViewSettings& look, std::string& name, bool isNew);

    int m_tableType;
    ITableViewServer* m_server;
    int m_serverIndex;
    TableViewOptions m_defaults;
    ApplyToAll m_applyToAll;
    ColumnsEditor m_editColumns;
    LookEditor m_editLook;
};
