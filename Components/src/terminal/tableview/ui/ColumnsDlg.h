#pragma once
// CColumnsDlg: the modal chooser "Столбцы" of a table view's columns: which are shown, in which
// order, whether the rows are numbered and, by its mode, the name of a column template. It edits a
// copy of the entries; the opener reads them back after "Применить". The move buttons repeat while
// held: at once, after 400 ms, then every 100 ms, every 50 ms from the eighth move on.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/controls/ui/FormDialog.h"
#include "terminal/templates/TableViewTemplates.h"

class ITableViewServer;

class CColumnsDlg : public CFormDialog {
public:
    enum EMode {
        kModeEdit = 0,         // the numbering check only
        kModeNewTemplate = 1,  // asks for a template name that is not taken
        kModeToTemplate = 2,   // "В шаблон" stores the choice as a column template
        kModeColumnsOnly = 3,  // no template controls and no numbering
    };
    static constexpr UINT_PTR kRepeatTimer = 1;

    // The server (may be null) names the columns by its catalog and, with a table name, by that table.
    CColumnsDlg(std::vector<SColumnEntry> entries, bool rowNumbering, ITableViewServer* server,
                int firstSelection, std::string tableName, int mode);
    ~CColumnsDlg() override;

    const std::vector<SColumnEntry>& GetColumnSet() const { return m_entries; }
    bool GetRowNumbering() const { return m_rowNumbering; }
    const std::string& GetTemplateName() const { return m_templateName; }

    // What a held move button does; the buttons call them, a test may too.
    void MoveUp();
    void MoveDown();
    void StopRepeat();
    // The repeat timer: armed with a period, and killed. A test records them instead of timing.
    void SetTimerHooks(std::function<void(UINT period)> arm, std::function<void()> kill) {
        m_armTimer = std::move(arm);
        m_killTimer = std::move(kill);
    }
    // The refusal of a taken name (caption, text); shown and logged by default.
    void SetErrorReport(std::function<void(const std::string&, const std::string&)> report) {
        m_showError = std::move(report);
    }
    // "В шаблон": the template saver over the column template; true when it saved, with its name.
    using TemplateSaver = std::function<bool(CTableViewTemplateColumns& columns, std::string& name)>;
    void SetTemplateSaver(TemplateSaver saver) { m_saveTemplate = std::move(saver); }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    class CMoveButton;

    std::string EntryText(const SColumnEntry& entry, bool& failed) const;
    void FillList(const std::vector<int>& selection);
    void UpdateMoveButtons(int index);
    void UpdateMoveButtonsForSet(const std::vector<int>& indexes);
    void ReadChecks();
    std::vector<int> SelectedItems() const;
    void ArmRepeat();
    void OnItemChanged(const NMLISTVIEW& change);
    void OnOK() override;
    void OnSaveTemplate();

    std::vector<SColumnEntry> m_entries;
    bool m_rowNumbering;
    ITableViewServer* m_server;
    int m_firstSelection;
    std::string m_tableName;
    int m_mode;
    std::string m_templateName;
    int m_direction = 0;  // 0 none, 1 up, 2 down
    int m_moves = 0;
    int m_itemCount = 0;
    bool m_spreadingCheck = false;
    HWND m_list = nullptr;
    std::unique_ptr<CMoveButton> m_up;
    std::unique_ptr<CMoveButton> m_down;
    std::function<void(UINT)> m_armTimer;
    std::function<void()> m_killTimer;
    std::function<void(const std::string&, const std::string&)> m_showError;
    TemplateSaver m_saveTemplate;
};
