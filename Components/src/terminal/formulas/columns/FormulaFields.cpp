#include "terminal/formulas/columns/FormulaFields.h"

#include <charconv>
#include <cstring>

#include "terminal/formulas/store/FormulaSettings.h"
#include "terminal/tables/Table.h"

namespace {

// The real as "%0.6f" prints it and read back, whatever the locale.
double RoundedToSixDecimals(double value) {
    char text[400];
    const auto printed = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    if (printed.ec != std::errc()) return value;
    double rounded = value;
    std::from_chars(text, printed.ptr, rounded);
    return rounded;
}

bool Holds(int kind, double x, double value) {
    switch (kind) {
        case 0:
            return x == value;
        case 1:
            return x > value;
        case 2:
            return x >= value;
        case 3:
            return x < value;
        case 4:
            return x <= value;
        default:
            return x != value;
    }
}

// A VARIANT for one field of the row, by the acronym's field type.
void FieldValue(const CVarType& field, int fieldType, VARIANT& v) {
    switch (fieldType) {
        case 2:
            v.vt = VT_BSTR;
            v.bstrVal = platform::AllocBstrFromCp1251(field.GetString());
            break;
        case 9:
        case 11:
            v.vt = VT_R8;
            v.dblVal = field.GetDouble();
            break;
        case 16:
            v.vt = VT_DATE;
            v.date = field.GetDouble();
            break;
        default:
            break;
    }
}

}  // namespace

bool SFormulaHighlight::Test(double x, COLORREF& text, COLORREF& background, bool& wholeRow) const {
    if (kind == 0) return false;
    wholeRow = kind != 1;
    if (mode == 1) {
        if (condition < 0 || condition > 5) return false;
        const bool holds = Holds(condition, x, conditionValue);
        text = holds ? trueText : falseText;
        background = holds ? trueBackground : falseBackground;
        return true;
    }
    if (mode == 2) {
        if (leftKind < 0 || leftKind > 1 || rightKind < 0 || rightKind > 1) return false;
        const bool pastLeft = leftKind == 0 ? x > leftValue : x >= leftValue;
        const bool beforeRight = rightKind == 0 ? x < rightValue : x <= rightValue;
        if (pastLeft && beforeRight) {
            text = insideText;
            background = insideBackground;
        } else if (!pastLeft) {
            text = leftText;
            background = leftBackground;
        } else {
            text = rightText;
            background = rightBackground;
        }
        return true;
    }
    return false;
}

// ---- the column ----

bool SFormulaFields::Bind(QvDb2::CTable& table) {
    for (auto& [acronym, field] : acronyms) field.columnIndex = table.GetColumnIndex(acronym.c_str(), -1);
    m_bound = true;
    return false;
}

void SFormulaFields::ReportError(const std::string& text) const {
    if (settings && !name.empty()) settings->ReportFormulaError(name, text);
}

CVarType& SFormulaFields::Compute(CVarType& value, const QvDb2::CRow& row) {
    value = CVarType();
    const bool keyed = row.GetFieldCount() > 0;
    const std::int64_t key = keyed ? row.GetField(0).GetInt64() : 0;
    auto noValue = [&](const std::string& why) -> CVarType& {
        ReportError(why);
        // An empty cell shows no colours of an earlier value.
        if (settings && keyed) settings->DropHighlightState(name, key);
        return value;
    };
    if (!engine) return noValue("Формула " + name + " не откомпилирована.");
    for (const auto& [acronym, field] : acronyms) {
        if (field.columnIndex == -1)
            return noValue("Формула " + name + ": в таблице нет поля " + acronym + ".");
        VARIANT v;
        VariantInit(&v);
        FieldValue(row.GetField(static_cast<unsigned>(field.columnIndex)), field.fieldType, v);
        engine->SetVariable(acronym.c_str(), v);
        VariantClear(&v);
    }
    const VARIANT* result = nullptr;
    try {
        result = engine->Evaluate();
    } catch (QVFP::QvFPException* e) {
        const std::string text = e->GetErrorMessage();
        delete e;
        return noValue("Ошибка вычисления формулы " + name + ": " + text);
    }
    if (!result) return noValue("Формула " + name + " не откомпилирована.");

    double tested = 0;
    switch (result->vt) {
        case VT_R8:
            value = CVarType(RoundedToSixDecimals(result->dblVal));
            tested = result->dblVal;
            break;
        case VT_DATE:
            value = CVarType(result->date);
            value.ChangeType(VT_DATE);
            tested = result->date;
            break;
        case VT_I4:
            value = CVarType(static_cast<int>(result->lVal));
            tested = result->lVal;
            break;
        case VT_BOOL:
            tested = result->boolVal ? 1.0 : 0.0;
            value = CVarType(tested);
            break;
        case VT_BSTR: {
            const std::string text = platform::Cp1251FromBstr(result->bstrVal);
            value = CVarType(text.c_str(), static_cast<int>(text.size()), true);
            return value;
        }
        default:
            return value;
    }
    if (highlight && settings && keyed) {
        SFormulaHighlightState cell;
        cell.highlighted = highlight->Test(tested, cell.textColour, cell.backgroundColour, cell.wholeRow);
        // A cell that is not highlighted reads as one never computed.
        if (cell.highlighted)
            settings->SetHighlightState(name, key, cell);
        else
            settings->DropHighlightState(name, key);
    }
    return value;
}

QvDb2::IColumn* SFormulaFields::Clone() const {
    auto* clone = new SFormulaFields;
    clone->state = state;
    clone->name = name;
    clone->formulaType = formulaType;
    clone->visible = visible;
    clone->formulaText = formulaText;
    clone->acronyms = acronyms;
    clone->tableCode = tableCode;
    clone->settings = settings;
    if (engine) clone->engine.reset(engine->Clone());
    if (highlight) clone->highlight = std::make_shared<SFormulaHighlight>(*highlight);
    return clone;
}

void SFormulaFields::Release() {
    engine.reset();
    highlight.reset();
}

bool SFormulaFields::IsSame(const IColumn* other) const {
    if (!other || std::strcmp(other->GetName(), GetName()) != 0) return false;
    const auto* formula = dynamic_cast<const SFormulaFields*>(other);
    return !formula || formula->tableCode == tableCode;
}

bool SFormulaFields::ReadsColumn(int column) const {
    if (!m_bound || !engine || engine->ReadsClock()) return true;
    for (const auto& [acronym, field] : acronyms)
        if (field.columnIndex == column) return true;
    return false;
}

void SFormulaFields::OnRowRemoved(const QvDb2::CRow& row) {
    if (settings && row.GetFieldCount() > 0) settings->DropHighlightState(name, row.GetField(0).GetInt64());
}

void SFormulaFields::OnRowsRemoved() {
    if (settings) settings->DropHighlightStates(name);
}

CVarType SFormulaFields::Calculate(const QvDb2::CRow& row) {
    CVarType value;
    Compute(value, row);
    return value;
}

// ---- the program's store ----

void SFormulaFields::FindByName(const std::string& tableCode, std::vector<QvDb2::IColumn*>& columns) {
    const CFormulaSettings* store = GetFormulaSettings();
    if (!store) return;
    std::vector<SFormulaFields*> formulas;
    store->GetTableFormulas(tableCode, formulas);
    columns.insert(columns.end(), formulas.begin(), formulas.end());
}

SFormulaHighlightState SFormulaFields::GetHighlight(const std::string& formulaName, std::int64_t rowKey) {
    const CFormulaSettings* store = GetFormulaSettings();
    return store ? store->GetHighlightState(formulaName, rowKey) : SFormulaHighlightState{};
}

void SFormulaFields::FindForTable(const std::string& tableCode, const std::string& formulaName,
                                  SFormulaFields& formula) {
    if (const CFormulaSettings* store = GetFormulaSettings())
        store->GetFormula(tableCode, formulaName, formula);
}

// ---- preparing an engine ----

VARIANT MakeSampleValue(int fieldType) {
    VARIANT v;
    VariantInit(&v);
    switch (fieldType) {
        case 2:
            v.vt = VT_BSTR;
            v.bstrVal = platform::AllocBstrFromCp1251("unknown");
            break;
        case 9:
        case 11:
            v.vt = VT_R8;
            v.dblVal = 1.0;
            break;
        case 16:
            v.vt = VT_DATE;
            v.date = 0.0;
            break;
        default:
            break;
    }
    return v;
}

std::unique_ptr<QVFP::CFormulaParser> PrepareEngine(const std::map<std::string, SFormulaAcronym>& acronyms,
                                                    const std::string& formulaText) {
    auto engine = std::make_unique<QVFP::CFormulaParser>();
    for (const auto& [acronym, field] : acronyms) {
        VARIANT sample = MakeSampleValue(field.fieldType);
        engine->AddVariable(acronym.c_str(), sample, 0);
        VariantClear(&sample);
    }
    engine->Compile(formulaText.c_str());
    return engine;
}
