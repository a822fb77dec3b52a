/*
 * Drives the page on which a user picks a table section, writes a formula from its fields and the
 * palette, and saves or deletes it. OnInitDialog fills sections, then fields, then formulas; list
 * and text notifications then move the page between idle, new, shown and changed, mostly through
 * SetMode, which also enables the controls. OnSave compiles the text with sample field values and
 * hands the result to the formula store. The highlight page is added to or taken out of the sheet
 * according to whether a stored formula is selected.
 */
#include "terminal/formulas/ui/FormulaMasterEditor.h"

#include <cstdio>
#include <memory>
#include <set>

#include "platform/gdi/Bitmaps.h"
#include "platform/kernel/Resource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/formulas/columns/FormulaFields.h"
#include "terminal/formulas/ui/FormulaDialogs.h"
#include "terminal/formulas/ui/FormulaMasterServices.h"
#include "terminal/formulas/ui/FormulaMasterHighlight.h"
#include "terminal/formulas/ui/FormulaMasterSheet.h"
#include "terminal/formulas/ui/UiText.h"
#include "terminal/res/formulas/Resource.h"

namespace {

// The catalog table types that can carry formulas.
bool IsSectionType(int type) {
    return type == 1 || type == 2 || type == 4 || (type >= 10 && type <= 18) || type == 20 || type == 25;
}

constexpr COLORREF kImageMask = RGB(255, 0, 255);

// Cuts the bitmap into images of one fixed width, with the mask colour transparent. The list keeps
// its own copy, so the bitmap can be deleted; the list itself is the caller's to destroy. Null if
// the bitmap does not load.
HIMAGELIST LoadButtonImages(int bitmapId) {
    const HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(static_cast<WORD>(bitmapId)));
    if (!bitmap) return nullptr;
    const HIMAGELIST images =
        ImageList_Create(kFormulaButtonImageWidth, kFormulaButtonImageWidth, ILC_COLOR32 | ILC_MASK, 3, 1);
    ImageList_AddMasked(images, bitmap, kImageMask);
    DeleteObject(bitmap);
    return images;
}

}  // namespace

// The sheet, the highlight page and the services are held by reference and must outlive this page.
CPropertyPage_FormulaMasterEditor::CPropertyPage_FormulaMasterEditor(CPropertySheet_FormulaMaster& sheet,
                                                                     platform::ui::PropertyPage& highlight)
    : PropertyPage(IDD_FORMULA_MASTER_EDITOR),
      m_sheet(sheet),
      m_highlight(highlight),
      m_services(sheet.GetServices()),
      m_save(BMPBTN_HOVER),
      m_delete(BMPBTN_HOVER) {}

CPropertyPage_FormulaMasterEditor::~CPropertyPage_FormulaMasterEditor() {
    // Null when the dialog was never initialised or a bitmap did not load.
    if (m_saveImages) ImageList_Destroy(m_saveImages);
    if (m_deleteImages) ImageList_Destroy(m_deleteImages);
}

std::string CPropertyPage_FormulaMasterEditor::LoadText(UINT id) const { return m_services.LoadString(id); }

std::string CPropertyPage_FormulaMasterEditor::Text() const { return WindowString(m_edit); }

// Selects everything and replaces it with nothing. The edit control answers with EN_CHANGE before
// this returns, so OnFormulaTextChange runs in the middle of the caller: set the state after the
// call, not before.
void CPropertyPage_FormulaMasterEditor::ClearText() {
    SendMessage(m_edit, EM_SETSEL, 0, -1);
    SendMessage(m_edit, EM_SCROLLCARET, 0, 0);
    SendMessage(m_edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(""));
}

// Includes the "new formula" entry at index 0, so one stored formula gives 2 and a result below 2
// means none.
int CPropertyPage_FormulaMasterEditor::FormulaCount() const {
    return static_cast<int>(SendMessage(m_formulaList.m_hWnd, LB_GETCOUNT, 0, 0));
}

bool CPropertyPage_FormulaMasterEditor::IsFormulaSelected() const {
    // Also true before the window exists and when nothing is selected, where LB_GETCURSEL gives
    // -1.
    return !m_hWnd || SendMessage(m_formulaList.m_hWnd, LB_GETCURSEL, 0, 0) != 0;
}

void CPropertyPage_FormulaMasterEditor::TakeOutHighlightPage() {
    const int index = m_sheet.GetPageIndex(&m_highlight);
    // The last page is never removed, and a highlight page that is not in the sheet is left alone,
    // so this may be called repeatedly.
    if (m_sheet.GetPageCount() > 1 && index >= 0) m_sheet.RemovePage(index);
}

// ---- set-up ----

BOOL CPropertyPage_FormulaMasterEditor::OnInitDialog(HWND, LPARAM) {
    // Idle during set-up, so that text notifications are not taken for the user's edits.
    m_state = kIdle;
    SendMessage(GetParent(m_hWnd), WM_APP, 0, 0);

    m_saveImages = LoadButtonImages(IDB_FORMULA_SAVE);
    m_deleteImages = LoadButtonImages(IDB_FORMULA_DELETE);
    m_save.SetImageList(m_saveImages);
    m_save.SetImages(0, 1, -1, 2);
    m_save.SubclassWindow(GetDlgItem(IDC_FORMULA_SAVE));
    m_save.SetToolTipText("Сохранить");
    m_delete.SetImageList(m_deleteImages);
    m_delete.SetImages(0, 1, -1, 2);
    m_delete.SubclassWindow(GetDlgItem(IDC_FORMULA_DELETE));
    m_delete.SetToolTipText(LoadText(IDS_FORMULA_DELETE).c_str());
    ShowWindow(GetDlgItem(IDC_FORMULA_UNUSED), SW_HIDE);

    m_formulaList.SubclassWindow(GetDlgItem(IDC_FORMULA_LIST));
    m_sectionList.SubclassWindow(GetDlgItem(IDC_FORMULA_SECTION));
    m_fieldList.SubclassWindow(GetDlgItem(IDC_FORMULA_FIELDS));
    m_edit = GetDlgItem(IDC_FORMULA_TEXT);

    // This order matters: FillFields and FillFormulas both read m_sections, which FillSections
    // builds.
    FillSections();
    FillFields(WindowString(m_sectionList.m_hWnd));
    FillFormulas();

    SetMode(0);
    SendMessage(m_formulaList.m_hWnd, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the handler is called by hand. Entry 0 takes it to
    // SetMode(1), and the page starts out on a new formula.
    OnFormulaSelChange();
    SetFocus(m_edit);
    // The highlight page has nothing to show for a new formula.
    if (SendMessage(m_formulaList.m_hWnd, LB_GETCURSEL, 0, 0) == 0) TakeOutHighlightPage();
    // FALSE leaves the focus in the text box.
    return FALSE;
}

void CPropertyPage_FormulaMasterEditor::FillSections() {
    SendMessage(m_sectionList.m_hWnd, CB_RESETCONTENT, 0, 0);
    m_sections.clear();
    const QvMeta::CCatalog& catalog = m_services.GetCatalog();
    const std::vector<std::string> markets =
        m_services.IsMarketFilterOn() ? m_services.GetChosenMarkets() : m_services.GetAvailableMarkets();
    std::vector<QvMeta::CCatalogObject*> tables;
    std::set<const QvMeta::CCatalogObject*> seen;
    for (const std::string& market : markets) {
        std::vector<QvMeta::CCatalogObject*> ofMarket;
        catalog.GetObjectsOfKind(QvMeta::kTable, 0, market.c_str(), ofMarket, true);
        for (QvMeta::CCatalogObject* table : ofMarket)
            if (seen.insert(table).second) tables.push_back(table);
    }
    for (const QvMeta::CCatalogObject* table : tables) {
        if (!IsSectionType(table->GetType())) continue;
        // The display name is the key by which the combo box text is turned back into a table. If
        // two tables share one, the first is kept and the second is not offered.
        if (!m_sections.emplace(table->GetDisplayName(), table->GetName()).second) continue;
        SendMessage(m_sectionList.m_hWnd, CB_ADDSTRING, 0,
                    reinterpret_cast<LPARAM>(table->GetDisplayName().c_str()));
    }
    SendMessage(m_sectionList.m_hWnd, CB_SETCURSEL, 0, 0);
}

// Fills both the visible list and m_fields, the set of names Compile accepts. An unknown section
// leaves both empty.
void CPropertyPage_FormulaMasterEditor::FillFields(const std::string& displayName) {
    SendMessage(m_fieldList.m_hWnd, LB_RESETCONTENT, 0, 0);
    m_fields.clear();
    const auto section = m_sections.find(displayName);
    if (section == m_sections.end()) return;
    const QvMeta::CTable* table = m_services.FindCatalogTable(section->second);
    if (!table) return;
    const QvMeta::CStructure& structure = table->GetStructure();
    for (int i = 0; i < structure.GetFieldCount(); ++i) {
        const QvMeta::CField& field = *structure.GetField(i);
        // Numbers without a dictionary, and whatever the catalog marks as calculable.
        if (!field.GetLinked().empty()) continue;
        // Types 9 and 11 pass whatever their calc type; others need calc type 1. A field of type 2
        // is thus listed with calc type 1 and left out with 0.
        if (field.GetCalcType() != 1 && field.GetFieldType() != 9 && field.GetFieldType() != 11) continue;
        // Row i of the list must stay m_fields[i], because OnFieldDblClk uses the list index
        // directly.
        m_fields.emplace_back(field.GetName(), field.GetFieldType());
        const std::string text = "<" + field.GetName() + "> - (" + field.GetDisplayName() + ")";
        SendMessage(m_fieldList.m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
}

void CPropertyPage_FormulaMasterEditor::FillFormulas() {
    SendMessage(m_formulaList.m_hWnd, LB_RESETCONTENT, 0, 0);
    const std::string create = LoadText(IDS_FORMULA_NEW);
    // The "new formula" entry has to be at index 0: the handlers recognise it by that position
    // alone.
    SendMessage(m_formulaList.m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(create.c_str()));
    const CFormulaSettings& store = m_services.GetFormulaSettings();
    // Formulas of every listed section are shown, not just those of the chosen one; ShowSectionOf
    // later finds the section from the name.
    for (const auto& [display, table] : m_sections) {
        std::vector<std::string> names;
        store.GetFormulaNames(table, names);
        for (const std::string& name : names)
            SendMessage(m_formulaList.m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    // With only the "new formula" entry, the count is 1 and mode 6 just disables Delete. Otherwise
    // mode 5 also clears the text and returns the page to idle.
    SetMode(FormulaCount() < 2 ? 6 : 5);
}

// Sets the buttons, the section box and m_state together. Modes 0 and 5 make the page idle, 1 new,
// 2 and 4 shown; 6, 7 and 8 leave the state as it is, and an unknown mode changes nothing.
void CPropertyPage_FormulaMasterEditor::SetMode(int mode) {
    const HWND save = GetDlgItem(IDC_FORMULA_SAVE);
    const HWND del = GetDlgItem(IDC_FORMULA_DELETE);
    const HWND section = m_sectionList.m_hWnd;
    // The text goes first: its change notification must not undo what the mode sets.
    if (mode == 0 || mode == 1 || mode == 5) ClearText();
    switch (mode) {
        case 0:
            EnableWindow(save, FALSE);
            EnableWindow(del, FALSE);
            m_state = kIdle;
            break;
        case 1:
            EnableWindow(section, TRUE);
            EnableWindow(save, TRUE);
            EnableWindow(del, FALSE);
            SetFocus(m_edit);
            m_state = kNew;
            break;
        case 2:
        case 4:
            // A stored formula belongs to its table, so the section is locked. Save stays off
            // until an edit moves the page from shown to changed.
            EnableWindow(section, FALSE);
            EnableWindow(save, FALSE);
            EnableWindow(del, TRUE);
            SetFocus(m_edit);
            m_state = kShown;
            break;
        case 5:
            EnableWindow(section, TRUE);
            EnableWindow(save, FALSE);
            EnableWindow(del, TRUE);
            m_state = kIdle;
            break;
        case 6:
            EnableWindow(del, FALSE);
            break;
        case 7:
            // The caller has already set kChanged; only the button is left to switch.
            EnableWindow(save, TRUE);
            break;
        case 8:
            // After a failed compilation the text and the new or changed state remain, so Save can
            // be pressed again. The section opens only if the text is empty.
            EnableWindow(section, Text().empty());
            EnableWindow(save, TRUE);
            EnableWindow(del, FALSE);
            SetFocus(m_edit);
            break;
        default:
            break;
    }
}

// Leaves `table` untouched when the box shows no known section.
void CPropertyPage_FormulaMasterEditor::GetSectionTable(std::string& table) const {
    const auto section = m_sections.find(WindowString(m_sectionList.m_hWnd));
    if (section != m_sections.end()) table = section->second;
}

// ---- commands ----

BOOL CPropertyPage_FormulaMasterEditor::OnCommand(WORD id, WORD code, HWND) {
    switch (id) {
        case IDC_FORMULA_SAVE:
            if (code == BN_CLICKED) OnSave();
            // The page's own controls count as handled even for notification codes it ignores.
            return TRUE;
        case IDC_FORMULA_DELETE:
            if (code == BN_CLICKED) OnDelete();
            return TRUE;
        case IDC_FORMULA_LIST:
            if (code == LBN_SELCHANGE) OnFormulaSelChange();
            return TRUE;
        case IDC_FORMULA_FIELDS:
            if (code == LBN_DBLCLK) OnFieldDblClk();
            return TRUE;
        case IDC_FORMULA_SECTION:
            if (code == CBN_SELCHANGE) OnSectionChange();
            return TRUE;
        case IDC_FORMULA_TEXT:
            if (code == EN_CHANGE) OnFormulaTextChange();
            return TRUE;
        default:
            break;
    }
    const bool palette = (id >= IDC_FORMULA_OPERATOR_FIRST && id <= IDC_FORMULA_OPERATOR_LAST) ||
                         (id >= IDC_FORMULA_FUNCTION_FIRST && id <= IDC_FORMULA_FUNCTION_LAST);
    if (!palette || code != BN_CLICKED) return FALSE;
    // An id inside the ranges but without a palette entry inserts nothing, yet is still handled.
    for (const res::formulas::SPaletteKey& key : res::formulas::kPalette)
        if (key.id == id) Insert(key.text);
    return TRUE;
}

void CPropertyPage_FormulaMasterEditor::Insert(const char* text) {
    // At the start of the selection, which stays in the text after the insertion.
    DWORD start = 0;
    SendMessage(m_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    // Collapsing the selection turns the replacement below into an insertion. With "cd" selected
    // in "ab cd", start is 3 and inserting "+" gives "ab +cd".
    SendMessage(m_edit, EM_SETSEL, start, start);
    SendMessage(m_edit, EM_SCROLLCARET, 0, 0);
    SendMessage(m_edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

void CPropertyPage_FormulaMasterEditor::OnFieldDblClk() {
    const LRESULT index = SendMessage(m_fieldList.m_hWnd, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives -1 when no row is selected.
    if (index < 0 || static_cast<size_t>(index) >= m_fields.size()) return;
    Insert(m_fields[static_cast<size_t>(index)].first.c_str());
}

// Changing the section also changes which fields a formula may name when it is compiled.
void CPropertyPage_FormulaMasterEditor::OnSectionChange() { FillFields(WindowString(m_sectionList.m_hWnd)); }

// Brings the section box and field list to the formula's table, so that GetSectionTable and
// Compile then work on the right one. Returns the table code, empty if no table has the name.
std::string CPropertyPage_FormulaMasterEditor::ShowSectionOf(const std::string& name) {
    std::string table;
    m_services.GetFormulaSettings().FindTableOfFormula(name, table);
    if (table.empty()) return table;
    for (const auto& [display, id] : m_sections) {
        if (id != table) continue;
        // The position is looked up by text, because the map's order need not be the order of the
        // box.
        const LRESULT at = SendMessage(m_sectionList.m_hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(display.c_str()));
        SendMessage(m_sectionList.m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the fields are refilled here.
        FillFields(display);
        break;
    }
    return table;
}

// Opens the selected entry: index 0 starts a new formula, a higher one loads a stored formula with
// its section and text. It remembers the index for OnSave.
void CPropertyPage_FormulaMasterEditor::OnFormulaSelChange() {
    const LRESULT selection = SendMessage(m_formulaList.m_hWnd, LB_GETCURSEL, 0, 0);
    m_selected = static_cast<int>(selection);
    if (selection < 0) return;
    if (selection == 0) {
        SetMode(1);
        return;
    }
    const std::string name = ListItemText(m_formulaList.m_hWnd, m_selected);
    const std::string table = ShowSectionOf(name);
    // GetFormula leaves this record as constructed when the table has no live formula of that
    // name.
    SFormulaFields formula;
    m_services.GetFormulaSettings().GetFormula(table, name, formula);
    ClearText();
    SendMessage(m_edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(formula.formulaText.c_str()));
    // Must come last. If another formula was shown before, replacing its text has just moved the
    // page to changed and enabled Save; mode 2 sets it back to shown with Save off.
    SetMode(2);
}

// Compares whole names, case included. Without a match, the current selection is simply opened
// again.
void CPropertyPage_FormulaMasterEditor::ShowFormula(const std::string& name) {
    const int count = FormulaCount();
    for (int i = 0; i < count; ++i)
        if (ListItemText(m_formulaList.m_hWnd, i) == name) {
            SendMessage(m_formulaList.m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
            break;
        }
    OnFormulaSelChange();
}

void CPropertyPage_FormulaMasterEditor::OnFormulaTextChange() {
    const LRESULT selection = SendMessage(m_formulaList.m_hWnd, LB_GETCURSEL, 0, 0);
    // Reached for typed text and for text the page sets itself, so the highlight page follows the
    // selection each time: out for the new entry, back in for a stored formula.
    if (selection == 0 && m_sheet.GetPageCount() > 1) {
        TakeOutHighlightPage();
    } else if (selection != 0 && FormulaCount() > 1 && m_sheet.GetPageCount() == 1) {
        m_sheet.AddPage(&m_highlight);
    }
    // A formula's section cannot change while it has a text.
    EnableWindow(m_sectionList.m_hWnd, Text().empty());
    // Only the first edit of a shown formula counts. A new one stays new, which OnSave needs in
    // order to ask for a name, and idle stays idle.
    if (m_state == kShown) {
        m_state = kChanged;
        SetMode(7);
    }
}

bool CPropertyPage_FormulaMasterEditor::OnSetActive() {
    if (!m_hWnd) return true;
    // On a return to this page, the list follows the formula the highlight page names as current.
    const std::string current = m_sheet.GetHighlight().GetCurrentName();
    const LRESULT found = SendMessage(m_formulaList.m_hWnd, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(current.c_str()));
    if (found >= 0) SendMessage(m_formulaList.m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
    // Entry 0 is not reopened, since mode 1 would clear the text being written.
    if (found != 0) OnFormulaSelChange();
    return true;
}

// ---- saving ----

int CPropertyPage_FormulaMasterEditor::FieldTypeOfValue(const VARIANT& value) {
    switch (value.vt) {
        case VT_I4:
            return 9;
        case VT_R8:
            return 11;
        case VT_DATE:
            return 16;
        case VT_BSTR:
            return 2;
        default:
            return 0;
    }
}

// Only dates and strings keep a type of their own. Everything else, a VT_R8 result of 2.5 or no
// result included, is recorded as VT_I4.
int CPropertyPage_FormulaMasterEditor::FormulaTypeOfResult(const VARIANT* result) {
    if (!result) return VT_I4;
    if (result->vt == VT_DATE) return VT_DATE;
    if (result->vt == VT_BSTR) return VT_BSTR;
    return VT_I4;
}

void CPropertyPage_FormulaMasterEditor::Compile(QVFP::CFormulaParser& engine, const std::string& text) const {
    // Every field of the section is declared with a sample value of its type before compiling, so
    // the text can name any of them. A parser error passes through to OnSave.
    for (const auto& [field, type] : m_fields) {
        VARIANT value = MakeSampleValue(type);
        engine.AddVariable(field.c_str(), value, 0);
        VariantClear(&value);
    }
    engine.Compile(text.c_str());
}

// Returns true only once the formula has been handed to the store; a cancelled name dialog, a
// failed compilation or nothing to save gives false.
bool CPropertyPage_FormulaMasterEditor::OnSave() {
    const bool isNew = m_state == kNew;
    if (!isNew && !(m_state == kChanged && m_selected != -1)) return false;
    // This engine is kept from one save to the next, so it is trimmed before the fields are
    // declared again.
    m_engine.RemoveUnusedVariables();
    std::string name;
    std::string table;
    if (isNew) {
        CFormulaNameDlg dialog(name, m_services);
        if (dialog.DoModal(GetActiveWindow()) != IDOK) return false;
    } else {
        // Saving an edit never renames: the name comes from the list, not from the user.
        name = ListItemText(m_formulaList.m_hWnd, m_selected);
    }
    GetSectionTable(table);
    const std::string text = Text();

    auto formula = std::make_unique<SFormulaFields>();
    std::string testFailure;
    try {
        Compile(m_engine, text);
        // The formula gets a fresh engine of its own, which it keeps through a shared pointer,
        // while m_engine stays with the page.
        auto engine = std::make_shared<QVFP::CFormulaParser>();
        Compile(*engine, text);
        // Trimmed before the loop over the variables, so that acronyms do not list fields dropped
        // here.
        engine->RemoveUnusedVariables();
        // A nested try, so that a failed evaluation does not reach the outer handler, which
        // refuses the save.
        try {
            formula->formulaType = FormulaTypeOfResult(engine->Evaluate());
        } catch (QVFP::QvFPException* e) {
            // The test values are not the table's: the formula may still compute on real rows.
            testFailure = e->GetErrorMessage();
            // The exception is thrown as a pointer, so the handler that takes it has to delete it.
            delete e;
            formula->formulaType = VT_I4;
        }
        for (const char* variable = engine->FirstVariable(); variable; variable = engine->NextVariable()) {
            VARIANT value;
            VariantInit(&value);
            engine->GetCurrentVariable(&value);
            // Keyed by variable name: a variable holding VT_R8 is stored as {-1, 11}.
            formula->acronyms[variable] = SFormulaAcronym{-1, FieldTypeOfValue(value)};
            VariantClear(&value);
        }
        formula->engine = std::move(engine);
    } catch (QVFP::QvFPException* e) {
        m_engine.RemoveUnusedVariables();
        CFormulaMasterErrors errors;
        // One exception can carry several errors; SelectError picks the one GetErrorMessage then
        // returns. The texts are copied into the dialog before the exception is deleted.
        for (int i = 0; i < e->GetCount(); ++i) {
            e->SelectError(i);
            errors.AddMessage(e->GetErrorMessage());
        }
        delete e;
        errors.DoModal(GetActiveWindow());
        // Keeps the text for correction; nothing has reached the store yet.
        SetMode(8);
        return false;
    }
    formula->name = name;
    formula->formulaText = text;
    formula->visible = true;
    // Stands for an added formula; ReplaceFormula overwrites it with 1.
    formula->state = 0;
    // A replacement takes the highlight settings of the formula it replaces.
    formula->highlight = std::make_shared<SFormulaHighlight>();

    CFormulaSettings& store = m_services.GetFormulaSettings();
    if (isNew)
        store.AddFormula(table, std::move(formula));
    else
        store.ReplaceFormula(table, name, std::move(formula));
    // Shown after the store has the formula, since its text tells the user that it was saved.
    if (!testFailure.empty())
        m_services.MessageBox("Формула " + name +
                                  " сохранена, но на пробных значениях полей её вычисление даёт ошибку:\n" +
                                  testFailure,
                              LoadText(IDS_FORMULA_ATTENTION), MB_OK | MB_ICONWARNING);
    if (isNew) {
        // The refill puts the new name in the list but clears the text; ShowFormula then selects
        // the name and loads it back from the store, ending in the shown state.
        FillFormulas();
        ShowFormula(name);
    } else {
        // The text is already on screen, so only the buttons and the state return to shown.
        SetMode(4);
    }
    return true;
}

void CPropertyPage_FormulaMasterEditor::OnDelete() {
    const LRESULT selection = SendMessage(m_formulaList.m_hWnd, LB_GETCURSEL, 0, 0);
    if (selection < 0) return;
    std::string table;
    // The section box already shows the formula's table, because selecting the formula moved it
    // there.
    GetSectionTable(table);
    m_services.GetFormulaSettings().DeleteFormula(
        table, ListItemText(m_formulaList.m_hWnd, static_cast<int>(selection)));
    ClearText();
    // The rebuilt list has no selection, so pressing Delete again ends at the check above.
    FillFormulas();
}

// True asks the caller to keep the sheet open. An empty text or an unchanged formula lets it
// close, and most ways out also post WM_FORMULAS_CHANGED to the main window.
bool CPropertyPage_FormulaMasterEditor::QuerySave() {
    const auto changed = [this] { m_services.PostToMainWindow(WM_FORMULAS_CHANGED, 0, 0); };
    if (Text().empty()) {
        changed();
        return false;
    }
    if (m_state == kNew) {
        // A new formula is saved without a question, and the sheet stays open whatever OnSave
        // returns.
        OnSave();
        changed();
        return true;
    }
    if (m_state == kChanged) {
        // Any answer but Yes drops the edit and closes without the notification, as the store has
        // not changed.
        if (m_services.MessageBoxById(MB_YESNO | MB_ICONQUESTION, IDS_FORMULA_SAVE_CHANGES,
                                      IDS_FORMULA_CONFIRMATION) != IDYES)
            return false;
        // A text that does not compile keeps the sheet open with it.
        const bool saved = OnSave();
        changed();
        return !saved;
    }
    changed();
    return false;
}
