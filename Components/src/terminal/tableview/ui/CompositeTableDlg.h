#pragma once
// CCompositeTableDlg: the modal dialog "Новая сводная таблица" that joins several server tables of
// one type into one view: the type, the name, the member tables from the first server's catalog
// and, when allowed, the columns through the column chooser. The result is built lazily: a change of
// type or members empties it; "Столбцы..." and OK build it with the table engine.

#include <functional>
#include <string>
#include <vector>

#include "terminal/controls/ui/FormDialog.h"
#include "platform/ui/dialogs/DialogResize.h"
#include "terminal/tables/representations/CompositeTableRepresentation.h"
#include "terminal/tableview/TableViewOptions.h"
#include "terminal/tableview/ui/TemplateDialogs.h"
#include "terminal/templates/TableViewTemplates.h"

class ITableViewServer;
namespace QvMeta {
class CCatalogObject;
}

class CCompositeTableDlg : public CFormDialog {
public:
    // A table type the composite can have, with the drawer and menu kinds its view takes.
    struct SType {
        unsigned text;  // string resource
        int catalogType;
        int drawer;
        int menu;
    };
    struct SResult {
        std::string name;
        // The composite's columns (a column's number is its place) and its members.
        QvDb2::SCompositeTableInfo info;
        std::vector<int> chosenColumns;
        int catalogType = 0;
        int drawer = 0;
        int menu = 0;
    };

    // The tables and columns come from the first server's controller (`server`); the index names the
    // columns in the chooser.
    CCompositeTableDlg(ITableViewServer& server, int serverIndex, bool columnsAllowed);

    static const std::vector<SType>& Types();
    // The opener may fill name, columns and members before the run to edit a composite.
    SResult& GetResult() { return m_result; }
    // The options of a view of the result (after IDOK).
    TableViewOptions MakeViewOptions() const;

    void SetMessageBox(TemplateMessageBox box) { m_messageBox = std::move(box); }
    // The chooser "Столбцы..." runs (entries in, chosen out); true after "Применить".
    using ColumnsChooser = std::function<bool(std::vector<SColumnEntry>& entries)>;
    void SetColumnsChooser(ColumnsChooser chooser) { m_chooseColumns = std::move(chooser); }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void ClearResult();
    void OnTypeChanged();
    void MoveSelected(int from, int to);
    void MoveAll(int from, int to);
    void AddItem(int list, int table);
    std::vector<std::string> GetChosenTableNames() const;
    void ComputeColumns();
    void OnColumns();
    void OnOK() override;
    const QvMeta::CCatalogObject* FindCatalogTable(const std::string& name) const;
    // A table the type's list leaves out of the available ones.
    bool IsLeftOut(int table) const;

    ITableViewServer& m_server;
    int m_serverIndex;
    bool m_columnsAllowed;
    std::vector<const QvMeta::CCatalogObject*> m_tables;
    SResult m_result;
    TemplateMessageBox m_messageBox;
    ColumnsChooser m_chooseColumns;
    platform::ui::DialogResize m_resize;
};

// "name*" -> "name": one trailing star only.
std::string StripTrailingStar(const std::string& name);
