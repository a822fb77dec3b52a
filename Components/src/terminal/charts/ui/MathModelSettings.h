#pragma once
// The indicator settings sheet and its pages: "Настройки" (colour, style, width and line type of each
// of the indicator's lines), "Параметры" (the function's optional inputs, built from the library's
// description of them, the price it is computed from and the moving averages' compatibility) and, for
// an indicator drawn over the price, "Смещение" (its shifts along the two axes). The sheet refuses a
// parameter that is not a number or lies outside its range, so that nothing unchecked reaches the
// library. GUI thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/charts/MathModelConfig.h"
#include "terminal/controls/ui/ColoredButton.h"
#include "terminal/controls/ui/EditEx.h"

struct DRAWITEMSTRUCT;

// The line-type combo: items without text carrying the pen styles 0 (solid) to 4 (dash-dot-dot), the
// list reading from the top 4, 3, 2, 1, 0, each drawn as a black line of its pen style.
class CLinePickerComboCtrl {
public:
    void Attach(HWND combo) { m_hWnd = combo; }
    HWND GetHandle() const { return m_hWnd; }
    void FillLineStyles();
    // The index of the item carrying the pen style, or -1.
    int FindStyle(int penStyle) const;
    // The pen style of the selected item, or -1 when none is selected.
    int GetSelectedStyle() const;
    // An item as the owner's WM_DRAWITEM for the combo describes it.
    static void DrawItem(const DRAWITEMSTRUCT& item);

private:
    HWND m_hWnd = nullptr;
};

class CMathModelSettingsColor : public platform::ui::PropertyPage {
public:
    CMathModelSettingsColor(const int (&colors)[3], const int (&styles)[3], const int (&widths)[3],
                            const int (&lineTypes)[3], int lines);

    bool Apply() { return true; }

    int m_colors[3];
    int m_widths[3];
    int m_lineTypes[3];
    int m_styles[3];
    int m_lines;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void UpdateLineControls();

    CColorSelectControl m_colorButtons[3];
    CEditEx m_widthEdits[3];
    CLinePickerComboCtrl m_lineCombos[3];
    bool m_settingUp[3] = {false, false, false};
};

class CMathModelSettingsParameters2 : public platform::ui::PropertyPage {
public:
    // `parameters` is read when the page is built; Apply writes it.
    CMathModelSettingsParameters2(const CIndicatorLibrary& library, std::string function,
                                  const IndicatorParameters& parameters, int compatibility, int inputPrice);
    ~CMathModelSettingsParameters2() override;

    // The values of the controls, each list input as its index and each range input as a double; false,
    // changing nothing, when a range input is not a number of its range. Without a window the page
    // gives the values it was built with.
    bool Apply(IndicatorParameters& parameters, int* inputPrice);
    int GetCompatibility() const { return m_compatibility; }

    // Control identifiers of the built page.
    static constexpr int kFirstList = 9000;
    static constexpr int kFirstCompatibility = 9200;
    static constexpr int kPriceCombo = 9400;
    static constexpr int kFirstEdit = 9500;
    static constexpr int kFirstLabel = 9700;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    struct SInput {
        const TA_OptInputParameterInfo* info = nullptr;
        std::unique_ptr<CEditEx> edit;
        HWND window = nullptr;  // the edit or the list combo
    };

    void BuildControls();
    HWND MakeControl(const char* className, const char* text, DWORD style, DWORD exStyle, int x, int y,
                     int width, int height, int id);
    // The stored value of input i as a double: the caller's when it gave one per input, else the default.
    double StoredValue(size_t i) const;
    bool ReadRange(const SInput& input, double& value) const;

    const CIndicatorLibrary& m_library;
    std::string m_function;
    IndicatorParameters m_values;
    int m_compatibility;
    int m_inputPrice;
    std::vector<SInput> m_inputs;
    // Compatibility combos by the identifier of the list combo they belong to.
    std::map<int, HWND> m_compatibilityCombos;
    HWND m_priceCombo = nullptr;
};

class CMathModelSettingsDisplacement : public platform::ui::PropertyPage {
public:
    CMathModelSettingsDisplacement(int displacementOX, float displacementOY);

    bool Apply() { return true; }
    int GetDisplacementOX() const { return m_ox; }
    float GetDisplacementOY() const { return m_oy; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    int m_ox;
    float m_oy;
    bool m_settingUp = false;
    CEditEx m_oxEdit, m_oyEdit;
};

class CMathModelSettingsSheet : public platform::ui::PropertySheet {
public:
    // The parameter values and the input price are written through their pointers on OK.
    CMathModelSettingsSheet(const CIndicatorLibrary& library, const std::string& function,
                            IndicatorParameters* parameters, const int* compatibility, int* inputPrice,
                            const int (&colors)[3], const int (&styles)[3], const int (&lineTypes)[3],
                            const int (&widths)[3], int displacementOX, double displacementOY,
                            const char* caption, UINT startPage = 0);
    ~CMathModelSettingsSheet() override;

    // 1 after OK, 2 otherwise.
    int GetResult() const { return m_result; }
    int GetCompatibility() const { return m_compatibility; }
    CMathModelSettingsColor& GetColorPage() { return *m_color; }
    CMathModelSettingsParameters2& GetParametersPage() { return *m_parameters; }
    // Null for an indicator drawn in a zone of its own.
    CMathModelSettingsDisplacement* GetDisplacementPage() { return m_displacement.get(); }

protected:
    void OnOK() override;
    void OnCancel() override;

private:
    std::unique_ptr<CMathModelSettingsColor> m_color;
    std::unique_ptr<CMathModelSettingsParameters2> m_parameters;
    std::unique_ptr<CMathModelSettingsDisplacement> m_displacement;
    IndicatorParameters* m_values;
    int* m_inputPrice;
    int m_compatibility;
    int m_result = 2;
};

// The caption the chart's indicator dialogs give the sheet.
inline constexpr const char* kMathModelSheetCaption = "Параметры математической модели";

// The sheet over an indicator's configuration, opened on its parameters page; true after OK, with the
// configuration holding what the pages gave. Without a displacement page both shifts become 0, unless
// `keepShifts`.
bool RunMathModelSettings(HWND owner, QvGraph::CMathModelConfig& config, const CIndicatorLibrary& library,
                          const char* caption = kMathModelSheetCaption, bool keepShifts = false);
