#pragma once
// The formula master's first page, "Редактор формулы": the formulas of every section (server table),
// the fields of the section shown, the formula's text with a palette of operators and functions, and
// Save and Delete. It compiles texts to check them, to learn their result type and to find the
// fields they use; it never computes rows.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/controls/ImageButton.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/formulas/engine/FormulaParser.h"
#include "terminal/foundation/ui/ToolTipControls.h"

class CPropertySheet_FormulaMaster;
class IFormulaMasterServices;

class CPropertyPage_FormulaMasterEditor : public platform::ui::PropertyPage {
public:
    enum EState { kIdle = 0, kShown = 1, kNew = 2, kChanged = 3 };

    // `highlight` is the sheet's slot of the highlight page, which this page takes out of the sheet
    // and puts back.
    CPropertyPage_FormulaMasterEditor(CPropertySheet_FormulaMaster& sheet,
                                      platform::ui::PropertyPage& highlight);
    ~CPropertyPage_FormulaMasterEditor() override;

    // The sheet's OK: true keeps the sheet open.
    bool QuerySave();
    bool IsFormulaSelected() const;
    int GetState() const { return m_state; }
    const std::map<std::string, std::string>& GetSections() const { return m_sections; }
    const std::vector<std::pair<std::string, int>>& GetFields() const { return m_fields; }
    const platform::ui::ImageButton& GetSaveButton() const { return m_save; }

    // The engine's view of a test value, and of a result.
    static int FieldTypeOfValue(const VARIANT& value);
    static int FormulaTypeOfResult(const VARIANT* result);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    bool OnSetActive() override;
    bool OnKillActive() override { return IsFormulaSelected(); }

    // True when the formula was stored.
    bool OnSave();
    void OnDelete();
    void OnFormulaSelChange();
    void OnFieldDblClk();
    void OnSectionChange();
    void OnFormulaTextChange();
    void Insert(const char* text);

    void FillSections();
    void FillFields(const std::string& displayName);
    void FillFormulas();
    void SetMode(int mode);
    void GetSectionTable(std::string& table) const;

private:
    std::string Text() const;
    void ClearText();
    std::string LoadText(UINT id) const;
    // Declares the fields and compiles the text; throws QVFP::QvFPException*.
    void Compile(QVFP::CFormulaParser& engine, const std::string& text) const;
    // Selects the item of exactly that text and loads its formula, as choosing it does.
    void ShowFormula(const std::string& name);
    // Shows the section of the formula's table; the table, or empty.
    std::string ShowSectionOf(const std::string& name);
    void TakeOutHighlightPage();
    int FormulaCount() const;

    CPropertySheet_FormulaMaster& m_sheet;
    platform::ui::PropertyPage& m_highlight;
    IFormulaMasterServices& m_services;
    platform::ui::ImageButton m_save;
    platform::ui::ImageButton m_delete;
    HIMAGELIST m_saveImages = nullptr;
    HIMAGELIST m_deleteImages = nullptr;
    CToolTipListBox m_formulaList;
    CToolTipComboBox m_sectionList;
    CToolTipListBox m_fieldList;
    HWND m_edit = nullptr;
    int m_state = kIdle;
    int m_selected = -1;
    QVFP::CFormulaParser m_engine;
    std::map<std::string, std::string> m_sections;      // display name to table
    std::vector<std::pair<std::string, int>> m_fields;  // identifier and catalog field type
};
