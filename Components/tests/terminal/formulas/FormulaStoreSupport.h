#pragma once
// Formulas made as the master makes them, and a recorder of what the store reports.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "terminal/formulas/store/FormulaSettings.h"

namespace formula_test {

class CRecordingReports : public IFormulaReports {
public:
    void AddEvent(int kind, const std::string& text, const std::string& caption) override {
        events.push_back({kind, text, caption});
    }
    void ShowError(const std::string& caption, const std::string& text) override {
        errors.emplace_back(caption, text);
    }

    struct SEvent {
        int kind;
        std::string text;
        std::string caption;
    };
    std::vector<SEvent> events;
    std::vector<std::pair<std::string, std::string>> errors;
};

// A compiled formula over acronyms of the given field types, state 0, visible, default highlighting.
inline std::unique_ptr<SFormulaFields> MakeFormula(
    const std::string& name, const std::string& text,
    const std::vector<std::pair<std::string, int>>& acronyms = {}, int formulaType = VT_I4) {
    auto formula = std::make_unique<SFormulaFields>();
    formula->name = name;
    formula->formulaText = text;
    formula->formulaType = formulaType;
    formula->visible = true;
    for (const auto& [acronym, type] : acronyms) formula->acronyms[acronym] = SFormulaAcronym{-1, type};
    formula->engine = PrepareEngine(formula->acronyms, text);
    formula->highlight = std::make_shared<SFormulaHighlight>();
    return formula;
}

}  // namespace formula_test
