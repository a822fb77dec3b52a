#pragma once
// The dialogs over the view templates of the process's template store:
// - CTemplateSaverDlg "Сохранение шаблона" saves a window's look (any template kind) under a name and
//   makes it the kind's default;
// - CTemplateManagerDlg "Управление шаблонами" lists the templates of one kind (the order books, the
//   chart, the option calculator and its graphs: 1, 2, 3, 7, 8, 9) and creates, edits, deletes,
//   applies to all windows and chooses the default one. The table views' manager derives from it.
// Names are compared byte for byte. GUI thread only.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "terminal/controls/ui/EditEx.h"
#include "terminal/controls/ui/FormDialog.h"
#include "terminal/templates/TemplateApply.h"
#include "terminal/templates/TemplateData.h"

// Message boxes of the dialogs (text, caption, MB_ flags) -> the button; a test answers them.
using TemplateMessageBox = std::function<int(const std::string&, const std::string&, UINT)>;

// What a window brings to the managers for its template kind: the kind's empty object and its editor
// (mode 2 a new template, 1 an edit of one; `names` the manager's list, for the editor to propose and
// check a name). The editor answers whether the user confirmed, leaving the name in the object.
struct STemplateKindEditor {
    std::function<std::unique_ptr<CTemplateData>()> create;
    std::function<bool(CTemplateData& data, int mode, const std::vector<std::string>& names, HWND owner)>
        edit;
};
constexpr int kTemplateEditNew = 2;
constexpr int kTemplateEditExisting = 1;

// Registers (or, with an empty record, removes) the kind's object and editor for every manager.
void RegisterTemplateKindEditor(int kind, STemplateKindEditor editor);
// The kind's empty object: the registered one; else the class this layer knows (the extended order
// book's); else one that keeps the stored tree as it was read, so a kind without its window still lists,
// deletes and hands on its templates.
std::unique_ptr<CTemplateData> CreateTemplateObject(int kind);

class CTemplateSaverDlg : public CFormDialog {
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
    void OnOK() override;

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

class CTemplateManagerDlg : public CFormDialog {
public:
    explicit CTemplateManagerDlg(int kind);
    ~CTemplateManagerDlg() override;

    // The entry selected at OK.
    const std::string& GetSelectedName() const { return m_selected; }
    // Where "Применить ко всем окнам" (a record) and OK (null) go, with the kind; posted to the main
    // window by default, which owns the record from then on.
    using Notify = std::function<void(std::unique_ptr<STemplateApply> record, int kind)>;
    void SetNotify(Notify notify) { m_notify = std::move(notify); }
    void SetMainWindow(HWND window) { m_mainWindow = window; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

    virtual void SetCaption() {}
    // The list's names (and, in this class, their objects).
    virtual void FillList();
    // The table type that goes with the kind's default name.
    virtual int DefaultTableType() const { return 0; }
    virtual void OnNew();
    virtual void OnConfigure();
    virtual void OnApplyToAll();
    void OnOK() override;

    int Selection() const;
    std::string ListText(int index) const;
    std::vector<std::string> GetListNames() const;
    std::string DefaultName() const;
    void EnableActions(int index);
    void UpdateActions();
    void OnDelete();
    void OnSetDefault();
    // Appends the name to the list (once) and selects it.
    void AddAndSelect(const std::string& name);
    // OK's first steps: the deletions and the default name of the edit.
    void CommitDeletionsAndDefault();
    // The window the manager's messages go to: the set one, else the top of its owners.
    HWND MainWindow() const;
    // WM_USER+76 with the record and the kind to the main window, which owns the record from then on.
    template <class Record>
    void PostToMainWindow(std::unique_ptr<Record> record) {
        const HWND main = MainWindow();
        if (main && PostMessage(main, kTemplateNotifyMessage, reinterpret_cast<WPARAM>(record.get()), m_kind))
            record.release();
    }
    static constexpr UINT kTemplateNotifyMessage = WM_USER + 76;

    int m_kind;
    HWND m_listBox = nullptr;
    std::set<std::string> m_toDelete;
    std::string m_selected;

private:
    CTemplateData* FindObject(const std::string& name);

    std::vector<std::unique_ptr<CTemplateData>> m_objects;
    HWND m_mainWindow = nullptr;
    Notify m_notify;
};

// The manager of the kind over the owner (its messages to the main window, null: the owner's top
// window); true after OK, with the name selected then.
bool RunTemplateManager(int kind, HWND owner, HWND mainWindow, std::string& name);
