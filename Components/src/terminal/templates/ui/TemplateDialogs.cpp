#include "terminal/templates/ui/TemplateDialogs.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/templates/OrderBookExTemplate.h"
#include "terminal/templates/TemplateStore.h"

using platform::ui::LoadStringText;

namespace {

std::string StoreDefaultName() {
    const CTemplateStore* store = GetTemplateStore();
    return store ? store->GetDefaultTemplateName() : std::string();
}

std::string DialogText(HWND dialog, int id) {
    char text[512] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// The kind's default name, written to the settings at once.
void StoreDefaultTemplateName(int kind, const std::string& name, int tableType) {
    if (CTemplateStore* store = GetTemplateStore()) {
        store->GetHost().SetDefaultTemplateName(kind, name, tableType);
        store->GetHost().SaveSettings();
    }
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A template of a kind whose window has brought no class: the stored tree, kept as it was read.
class CStoredTemplateData : public CTemplateData {
public:
    std::unique_ptr<Win32::CConfigNode> Save() const override { return m_tree ? m_tree->Clone() : nullptr; }
    void Load(const Win32::CConfigNode& tree) override { m_tree = tree.Clone(); }

private:
    std::unique_ptr<Win32::CConfigNode> m_tree;
};

std::map<int, STemplateKindEditor>& KindEditors() {
    static std::map<int, STemplateKindEditor> editors;
    return editors;
}

const STemplateKindEditor* FindKindEditor(int kind) {
    const auto found = KindEditors().find(kind);
    return found == KindEditors().end() ? nullptr : &found->second;
}

}  // namespace

void RegisterTemplateKindEditor(int kind, STemplateKindEditor editor) {
    if (!editor.create && !editor.edit)
        KindEditors().erase(kind);
    else
        KindEditors()[kind] = std::move(editor);
}

std::unique_ptr<CTemplateData> CreateTemplateObject(int kind) {
    if (const STemplateKindEditor* editor = FindKindEditor(kind); editor && editor->create)
        if (std::unique_ptr<CTemplateData> object = editor->create()) return object;
    switch (kind) {
        case kTemplateOrderBookEx:
            return std::make_unique<CTemplateData_OrderBookEx>();
        default:
            return std::make_unique<CStoredTemplateData>();
    }
}

// ---- the saver ----

CTemplateSaverDlg::CTemplateSaverDlg(int kind, CTemplateData& data, int tableType)
    : CFormDialog(IDD_TEMPLATE_SAVER),
      m_kind(kind),
      m_data(data),
      m_tableType(kind == kTemplateTableColumns ? tableType : 0) {}

std::string CTemplateSaverDlg::ProposeName(const std::vector<std::string>& names) {
    const std::string base = LoadStringText(IDS_TM_NEW_TEMPLATE);
    std::string name = base;
    for (int n = 1; Contains(names, name); ++n) name = base + " " + std::to_string(n);
    return name;
}

BOOL CTemplateSaverDlg::OnInitDialog(HWND, LPARAM) {
    m_nameEdit.SubclassWindow(GetDlgItem(IDC_TS_SAVER_NAME));
    m_nameEdit.ModifyEditStyle(0, kEditNoPunctuation);
    GetTemplateNames(m_names, m_kind);
    const std::string defaultName = StoreDefaultName();
    for (const std::string& name : m_names)
        if (name != defaultName)
            SendDlgItemMessage(m_hWnd, IDC_TS_SAVER_LIST, LB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(name.c_str()));
    SetDlgItemText(m_hWnd, IDC_TS_SAVER_NAME, ProposeName(m_names).c_str());
    platform::ui::CenterWindow(m_hWnd, GetParent(m_hWnd));
    // The proposed name selected in the focused field: what the user types at once replaces it.
    const HWND edit = GetDlgItem(IDC_TS_SAVER_NAME);
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, -1);
    return FALSE;
}

int CTemplateSaverDlg::Ask(const std::string& text, UINT caption, UINT flags) {
    const std::string title = LoadStringText(caption);
    return m_messageBox ? m_messageBox(text, title, flags)
                        : MessageBox(m_hWnd, text.c_str(), title.c_str(), flags);
}

void CTemplateSaverDlg::OnOK() {
    const std::string name = DialogText(m_hWnd, IDC_TS_SAVER_NAME);
    const HWND edit = GetDlgItem(IDC_TS_SAVER_NAME);
    if (name.empty()) {
        Ask(LoadStringText(IDS_TM_ENTER_NAME), IDS_TM_ERROR, MB_OK | MB_ICONERROR);
        SetFocus(edit);
        return;
    }
    if (name == StoreDefaultName()) {
        Ask(LoadStringText(IDS_TM_NAME_NOT_ALLOWED), IDS_TM_ERROR, MB_OK | MB_ICONERROR);
        SetFocus(edit);
        return;
    }
    if (Contains(m_names, name)) {
        char question[512] = {};
        std::snprintf(question, sizeof question, LoadStringText(IDS_TM_REPLACE).c_str(), name.c_str());
        if (Ask(question, IDS_TM_ATTENTION, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            SetFocus(edit);
            return;
        }
    }
    m_name = name;
    m_data.SaveTemplate(m_kind, m_name);
    StoreDefaultTemplateName(m_kind, m_name, m_tableType);
    EndDialog(IDOK);
}

BOOL CTemplateSaverDlg::OnCommand(WORD id, WORD code, HWND control) {
    if (CFormDialog::OnCommand(id, code, control)) return TRUE;
    switch (id) {
        case IDC_TS_SAVER_LIST:
            if (code == LBN_SELCHANGE) {
                const LRESULT index = SendDlgItemMessage(m_hWnd, IDC_TS_SAVER_LIST, LB_GETCURSEL, 0, 0);
                char text[512] = {};
                if (index >= 0 &&
                    SendDlgItemMessage(m_hWnd, IDC_TS_SAVER_LIST, LB_GETTEXT, static_cast<WPARAM>(index),
                                       reinterpret_cast<LPARAM>(text)) != LB_ERR)
                    SetDlgItemText(m_hWnd, IDC_TS_SAVER_NAME, text);
            }
            return TRUE;
        default:
            return FALSE;
    }
}

bool RunTemplateSaver(int kind, CTemplateData& data, int tableType, HWND owner, std::string& name) {
    CTemplateSaverDlg saver(kind, data, tableType);
    if (saver.DoModal(owner) != IDOK) return false;
    name = saver.GetName();
    return true;
}

// ---- the manager ----

bool RunTemplateManager(int kind, HWND owner, HWND mainWindow, std::string& name) {
    CTemplateManagerDlg manager(kind);
    if (mainWindow) manager.SetMainWindow(mainWindow);
    if (manager.DoModal(owner) != IDOK) return false;
    name = manager.GetSelectedName();
    return true;
}

CTemplateManagerDlg::CTemplateManagerDlg(int kind) : CFormDialog(IDD_TEMPLATE_MANAGER), m_kind(kind) {}

CTemplateManagerDlg::~CTemplateManagerDlg() = default;

std::string CTemplateManagerDlg::DefaultName() const { return StoreDefaultName(); }

void CTemplateManagerDlg::FillList() {
    std::vector<std::string> names;
    GetTemplateNames(names, m_kind);
    SendMessage(m_listBox, LB_RESETCONTENT, 0, 0);
    m_objects.clear();
    // The first object is the default name's: it keeps the built-in look.
    for (const std::string& name : names) {
        SendMessage(m_listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        std::unique_ptr<CTemplateData> object = CreateTemplateObject(m_kind);
        object->LoadTemplate(m_kind, name);
        object->SetName(name);
        m_objects.push_back(std::move(object));
    }
}

BOOL CTemplateManagerDlg::OnInitDialog(HWND, LPARAM) {
    SetCaption();
    m_listBox = GetDlgItem(IDC_TM_LIST);
    FillList();
    const int count = static_cast<int>(SendMessage(m_listBox, LB_GETCOUNT, 0, 0));
    if (count > 0) SendMessage(m_listBox, LB_SETCURSEL, 0, 0);
    CTemplateStore* store = GetTemplateStore();
    const std::string shown =
        store ? store->GetHost().GetDefaultTemplateName(m_kind, DefaultTableType()) : DefaultName();
    SetDlgItemText(m_hWnd, IDC_TM_DEFAULT_NAME, shown.c_str());
    EnableActions(count - 1);
    // The option calculator's windows take no template from the manager.
    if (m_kind == kTemplateOptionCalc) ShowWindow(GetDlgItem(IDC_TM_APPLY_TO_ALL), SW_HIDE);
    UpdateActions();
    platform::ui::CenterWindow(m_hWnd, GetParent(m_hWnd));
    return TRUE;
}

int CTemplateManagerDlg::Selection() const {
    return static_cast<int>(SendMessage(m_listBox, LB_GETCURSEL, 0, 0));
}

std::string CTemplateManagerDlg::ListText(int index) const {
    char text[512] = {};
    if (index < 0 || SendMessage(m_listBox, LB_GETTEXT, static_cast<WPARAM>(index),
                                 reinterpret_cast<LPARAM>(text)) == LB_ERR)
        return {};
    return text;
}

std::vector<std::string> CTemplateManagerDlg::GetListNames() const {
    std::vector<std::string> names;
    const int count = static_cast<int>(SendMessage(m_listBox, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) names.push_back(ListText(i));
    return names;
}

void CTemplateManagerDlg::EnableActions(int index) {
    for (const int id : {IDC_TM_CONFIGURE, IDC_TM_DELETE, IDC_TM_APPLY_TO_ALL, IDC_TM_SET_DEFAULT})
        EnableWindow(GetDlgItem(id), index != -1);
}

void CTemplateManagerDlg::UpdateActions() {
    const int index = Selection();
    EnableActions(index);
    m_selected = ListText(index);
    if (index != -1 && m_selected == DefaultName()) {
        EnableWindow(GetDlgItem(IDC_TM_CONFIGURE), FALSE);
        EnableWindow(GetDlgItem(IDC_TM_DELETE), FALSE);
    }
}

CTemplateData* CTemplateManagerDlg::FindObject(const std::string& name) {
    const auto found = std::find_if(m_objects.begin(), m_objects.end(),
                                    [&](const auto& object) { return object->GetName() == name; });
    return found == m_objects.end() ? nullptr : found->get();
}

void CTemplateManagerDlg::AddAndSelect(const std::string& name) {
    if (SendMessage(m_listBox, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                    reinterpret_cast<LPARAM>(name.c_str())) == LB_ERR)
        SendMessage(m_listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    m_toDelete.erase(name);
    const LRESULT at = SendMessage(m_listBox, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(name.c_str()));
    SendMessage(m_listBox, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    UpdateActions();
}

void CTemplateManagerDlg::OnNew() {
    const STemplateKindEditor* editor = FindKindEditor(m_kind);
    if (!editor || !editor->edit) return;
    std::unique_ptr<CTemplateData> object = CreateTemplateObject(m_kind);
    object->LoadTemplate(m_kind, DefaultName());
    object->SetName(DefaultName());
    if (!editor->edit(*object, kTemplateEditNew, GetListNames(), m_hWnd)) return;
    const std::string name = object->GetName();
    if (name.empty() || name == DefaultName()) return;
    // A name the list had replaces that entry's object.
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(),
                                   [&](const auto& kept) { return kept->GetName() == name; }),
                    m_objects.end());
    m_objects.push_back(std::move(object));
    AddAndSelect(name);
    SetDlgItemText(m_hWnd, IDC_TM_DEFAULT_NAME, name.c_str());
}

void CTemplateManagerDlg::OnConfigure() {
    const int index = Selection();
    if (index < 0) return;
    const STemplateKindEditor* editor = FindKindEditor(m_kind);
    const std::string old = ListText(index);
    CTemplateData* object = FindObject(old);
    if (!editor || !editor->edit || !object) return;
    // The extended order book's sheet edits without the other names.
    const std::vector<std::string> names =
        m_kind == kTemplateOrderBookEx ? std::vector<std::string>() : GetListNames();
    if (!editor->edit(*object, kTemplateEditExisting, names, m_hWnd)) return;
    std::string name = object->GetName();
    if (name.empty()) object->SetName(name = old);
    // The entry keeps its place; a renamed template stays in the store under the old name too.
    SendMessage(m_listBox, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    SendMessage(m_listBox, LB_INSERTSTRING, static_cast<WPARAM>(index),
                reinterpret_cast<LPARAM>(name.c_str()));
    SendMessage(m_listBox, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (DialogText(m_hWnd, IDC_TM_DEFAULT_NAME) == old)
        SetDlgItemText(m_hWnd, IDC_TM_DEFAULT_NAME, name.c_str());
    UpdateActions();
}

void CTemplateManagerDlg::OnDelete() {
    int index = Selection();
    if (index < 0) return;
    const std::string name = ListText(index);
    if (DialogText(m_hWnd, IDC_TM_DEFAULT_NAME) == name)
        SetDlgItemText(m_hWnd, IDC_TM_DEFAULT_NAME, DefaultName().c_str());
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(),
                                   [&](const auto& object) { return object->GetName() == name; }),
                    m_objects.end());
    m_toDelete.insert(name);
    SendMessage(m_listBox, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    const int count = static_cast<int>(SendMessage(m_listBox, LB_GETCOUNT, 0, 0));
    if (index >= count) index = count - 1;
    if (index >= 0) SendMessage(m_listBox, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    EnableActions(index);
    UpdateActions();
}

void CTemplateManagerDlg::OnSetDefault() {
    const int index = Selection();
    if (index < 0) return;
    SetDlgItemText(m_hWnd, IDC_TM_DEFAULT_NAME, ListText(index).c_str());
}

HWND CTemplateManagerDlg::MainWindow() const {
    if (m_mainWindow) return m_mainWindow;
    HWND main = GetParent(m_hWnd);
    while (main && GetParent(main)) main = GetParent(main);
    return main;
}

void CTemplateManagerDlg::OnApplyToAll() {
    const int index = Selection();
    if (index < 0) return;
    const std::string name = ListText(index);
    CTemplateData* object = FindObject(name);
    if (!object && !m_objects.empty()) object = m_objects.front().get();
    // The record is a copy the message owns, never an object of this dialog, which may be gone by the
    // time the windows have it.
    auto record = std::make_unique<STemplateApply>();
    record->name = object ? object->GetName() : name;
    if (object) record->settings = object->Save();
    if (m_notify) {
        m_notify(std::move(record), m_kind);
        return;
    }
    PostToMainWindow(std::move(record));
}

void CTemplateManagerDlg::CommitDeletionsAndDefault() {
    if (CTemplateStore* store = GetTemplateStore())
        for (const std::string& name : m_toDelete) store->Remove(m_kind, name);
    const std::string chosen = DialogText(m_hWnd, IDC_TM_DEFAULT_NAME);
    if (!chosen.empty()) StoreDefaultTemplateName(m_kind, chosen, DefaultTableType());
}

void CTemplateManagerDlg::OnOK() {
    CommitDeletionsAndDefault();
    const std::string defaultName = DefaultName();
    for (const std::unique_ptr<CTemplateData>& object : m_objects)
        if (object->GetName() != defaultName) object->SaveTemplate(m_kind, object->GetName());
    if (m_notify)
        m_notify(nullptr, m_kind);
    else if (const HWND main = MainWindow())
        PostMessage(main, kTemplateNotifyMessage, 0, m_kind);
    m_selected = ListText(Selection());
    EndDialog(IDOK);
}

BOOL CTemplateManagerDlg::OnCommand(WORD id, WORD code, HWND control) {
    if (CFormDialog::OnCommand(id, code, control)) return TRUE;
    switch (id) {
        case IDC_TM_NEW:
            OnNew();
            return TRUE;
        case IDC_TM_CONFIGURE:
            OnConfigure();
            return TRUE;
        case IDC_TM_DELETE:
            OnDelete();
            return TRUE;
        case IDC_TM_APPLY_TO_ALL:
            OnApplyToAll();
            return TRUE;
        case IDC_TM_SET_DEFAULT:
            OnSetDefault();
            return TRUE;
        case IDC_TM_LIST:
            if (code == LBN_SELCHANGE) UpdateActions();
            return TRUE;
        default:
            return FALSE;
    }
}
