#pragma once
// The formula master's second page, "Цветовые настройки": how the cells of one formula are coloured,
// not at all, the cell or the whole row, by a simple condition on the value or by a range, with a
// background and a text colour per outcome. It reads the settings from the formula store and puts
// them back there.

#include <array>
#include <string>

#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/controls/ui/ColoredButton.h"
#include "terminal/controls/ui/EditEx.h"
#include "terminal/formulas/columns/FormulaFields.h"

class CPropertySheet_FormulaMaster;
class IFormulaMasterServices;

class CPropertyPage_FormulaMasterHighlight : public platform::ui::PropertyPage {
public:
    // What the page shows for a colour it does not use.
    static constexpr COLORREF kGrey = 12632256;

    explicit CPropertyPage_FormulaMasterHighlight(CPropertySheet_FormulaMaster& sheet);
    ~CPropertyPage_FormulaMasterHighlight() override;

    const std::string& GetCurrentName() const { return m_name; }
    // The sheet's OK: stores and writes settings changed since they were shown; false (the sheet
    // stays open) when they are refused.
    bool ApplyOnClose();
    // The colour button of that id, or null.
    CColorSelectControl* FindColourButton(int id);
    // The settings as the controls show them.
    SFormulaHighlight ReadControls() const;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    bool OnSetActive() override;

    void FillKinds();
    void FillFormulas();
    void FillOperators();
    void ShowSettings();
    void ResetControls();
    void OnConditionRadio(int id);
    void OnKindChange();
    void OnFormulaChange();
    void OnSaveButton();
    void OnResetColours();
    bool StoreSettings();
    bool ValidateSettings(const SFormulaHighlight& settings);

private:
    bool Refuse(UINT textId);
    void SetValue(int id, double value);
    void EnableControls(const int* ids, size_t count, bool enable);
    std::string ItemText(int id) const;

    CPropertySheet_FormulaMaster& m_sheet;
    IFormulaMasterServices& m_services;
    // In the order 1887, 1888, 1889, 1401, 1890, 1403, 1891, 1405, 1406, 1407.
    std::array<CColorSelectControl, 10> m_colours;
    std::array<CEditEx, 3> m_values;  // 1892, 1893, 1894
    HWND m_condition = nullptr;
    HWND m_leftKind = nullptr;
    HWND m_rightKind = nullptr;
    HWND m_kind = nullptr;
    HWND m_formula = nullptr;
    std::string m_name;
    // What ShowSettings or the last store left in the controls.
    SFormulaHighlight m_shown;
};
