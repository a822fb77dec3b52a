// The formula file: one "formula_settings" document in windows-1251, a "table_formula" element per table
// code, a "formula" per live formula with its highlight settings, an "acronim" per field it uses.
#include <charconv>
#include <cstdio>
#include <string>

#include "platform/kernel/File.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/formulas/store/FormulaSettings.h"

namespace {

constexpr const char* kSaveErrorCaption = "Ошибка сохранения формул";

// Reals are written so that they read back as the same number.
std::string RoundTripText(double value) {
    char text[64];
    // Without a precision to_chars picks the shortest text that reads back as the same double, so
    // 0.1 is written as "0.1". It ignores the locale, and 64 characters are ample for any double.
    const auto written = std::to_chars(text, text + sizeof text, value);
    return written.ec == std::errc() ? std::string(text, written.ptr) : "0";
}

// Pairs an attribute name with a member of SFormulaHighlight. Writing and reading walk the same
// tables, so a new setting needs just one new row and its two directions can't drift apart.
struct SIntField {
    const char* attribute;
    int SFormulaHighlight::*field;
};
struct SColourField {
    const char* attribute;
    COLORREF SFormulaHighlight::*field;
};
struct SRealField {
    const char* attribute;
    double SFormulaHighlight::*field;
};

// "leftranfecolortext" is spelt as the files in use spell it.
constexpr SIntField kIntFields[] = {
    {"highlighttype", &SFormulaHighlight::kind},       {"selectradio", &SFormulaHighlight::mode},
    {"condition", &SFormulaHighlight::condition},      {"leftcondition", &SFormulaHighlight::leftKind},
    {"rightcondition", &SFormulaHighlight::rightKind},
};
// Colours have their own table because they are unsigned and go through the UInt accessors.
constexpr SColourField kColourFields[] = {
    {"conditionokcolorbg", &SFormulaHighlight::trueBackground},
    {"conditionokcolortext", &SFormulaHighlight::trueText},
    {"conditionfailcolorbg", &SFormulaHighlight::falseBackground},
    {"conditionfailcolortext", &SFormulaHighlight::falseText},
    {"inrangecolorbg", &SFormulaHighlight::insideBackground},
    {"inrangecolortext", &SFormulaHighlight::insideText},
    {"leftrangecolorbg", &SFormulaHighlight::leftBackground},
    {"leftranfecolortext", &SFormulaHighlight::leftText},
    {"rightrangecolorbg", &SFormulaHighlight::rightBackground},
    {"rightrangecolortext", &SFormulaHighlight::rightText},
};
constexpr SRealField kRealFields[] = {
    {"conditionvalue", &SFormulaHighlight::conditionValue},
    {"leftconditionvalue", &SFormulaHighlight::leftValue},
    {"rightconditionvalue", &SFormulaHighlight::rightValue},
};

void WriteHighlight(Win32::CConfigNode& node, const SFormulaHighlight& h) {
    for (const SIntField& f : kIntFields) node.SetAttributeInt(f.attribute, h.*f.field);
    for (const SColourField& f : kColourFields) node.SetAttributeUInt(f.attribute, h.*f.field);
    for (const SRealField& f : kRealFields) node.SetAttribute(f.attribute, RoundTripText(h.*f.field).c_str());
}

// Each member's own default is passed as the fallback, so an attribute absent from the file leaves
// the default of a new SFormulaHighlight in place.
SFormulaHighlight ReadHighlight(const Win32::CConfigNode& node) {
    SFormulaHighlight h;
    for (const SIntField& f : kIntFields) h.*f.field = node.GetAttributeInt(f.attribute, h.*f.field);
    for (const SColourField& f : kColourFields) h.*f.field = node.GetAttributeUInt(f.attribute, h.*f.field);
    for (const SRealField& f : kRealFields) h.*f.field = node.GetAttributeDouble(f.attribute, h.*f.field);
    return h;
}

std::vector<std::string> ErrorTexts(QVFP::QvFPException& e) {
    std::vector<std::string> texts;
    for (int i = 0; i < e.GetCount(); ++i) {
        // GetErrorMessage takes no index and reports on the selected error, so the selection must
        // come first. This is also why the exception is passed as non-const.
        e.SelectError(i);
        texts.push_back(e.GetErrorMessage());
    }
    return texts;
}

// The format may use one or two %s. With one, the second argument is simply ignored by snprintf,
// which lets callers leave it out.
std::string Formatted(const char* format, const std::string& a, const std::string& b = {}) {
    const int length = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str());
    std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, a.c_str(), b.c_str());
    return text;
}

bool FileExists(const std::string& path) {
    return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

// Builds the whole tree in memory and doesn't touch the disk. A table code is written even when
// its list is empty or none of its formulas is live.
std::unique_ptr<Win32::CConfigNode> CFormulaSettings::ToConfigNode() const {
    auto root = Win32::CConfigNode::Create("formula_settings");
    for (const auto& [code, list] : m_formulas) {
        Win32::CConfigNode* table = root->AddChild("table_formula");
        table->SetAttribute("tablecode", code.c_str());
        for (const auto& f : list) {
            // State 2 marks a formula that is not to be kept; leaving it out here is what removes
            // it from the file.
            if (f->state == 2) continue;
            Win32::CConfigNode* formula = table->AddChild("formula");
            formula->SetAttribute("name", f->name.c_str());
            formula->SetAttribute("formula_text", f->formulaText.c_str());
            formula->SetAttributeInt("formula_type", f->formulaType);
            // A formula without highlight settings gets no such attributes, and on the next load
            // it comes back with the defaults.
            if (f->highlight) WriteHighlight(*formula, *f->highlight);
            for (const auto& [acronym, field] : f->acronyms) {
                Win32::CConfigNode* node = formula->AddChild("acronim");
                node->SetAttribute("name", acronym.c_str());
                node->SetAttributeInt("type", field.fieldType);
            }
        }
    }
    return root;
}

// Adds the tables of the tree to m_formulas and returns the formulas that could not be prepared,
// with their error texts. One bad formula doesn't stop the rest of its table from loading.
std::vector<SSkippedFormula> CFormulaSettings::FromConfigNode(const Win32::CConfigNode& root) {
    std::vector<SSkippedFormula> skipped;
    for (int t = 0; t < root.GetChildCount(); ++t) {
        const Win32::CConfigNode& table = *root.GetChild(t);
        const std::string code = table.GetAttribute("tablecode", "");
        // A table code named twice keeps its first list.
        if (m_formulas.count(code)) continue;
        FormulaList list;
        for (int i = 0; i < table.GetChildCount(); ++i) {
            const Win32::CConfigNode& node = *table.GetChild(i);
            auto formula = std::make_unique<SFormulaFields>();
            formula->name = node.GetAttribute("name", "");
            formula->formulaText = node.GetAttribute("formula_text", "");
            formula->formulaType = node.GetAttributeInt("formula_type", VT_I4);
            formula->highlight = std::make_shared<SFormulaHighlight>(ReadHighlight(node));
            for (int a = 0; a < node.GetChildCount(); ++a) {
                const Win32::CConfigNode& acronym = *node.GetChild(a);
                // Only the type is kept in the file, so the first member starts at -1 rather than
                // at a value that was read.
                formula->acronyms.emplace(acronym.GetAttribute("name", ""),
                                          SFormulaAcronym{-1, acronym.GetAttributeInt("type", 0)});
            }
            try {
                // The acronyms must be complete before this call, since the formula text is
                // prepared against them.
                formula->engine = PrepareEngine(formula->acronyms, formula->formulaText);
            } catch (QVFP::QvFPException* e) {
                // The messages are copied out as strings before the exception is deleted. The
                // half-built formula is freed when the loop moves on.
                skipped.push_back({code, formula->name, ErrorTexts(*e)});
                delete e;
                continue;
            }
            formula->state = 0;
            formula->visible = true;
            // Needs the formula while this function still holds it. Moving the pointer into the
            // list afterwards leaves the object at the same address.
            Adopt(code, *formula);
            list.push_back(std::move(formula));
        }
        // The code is registered even if every formula was skipped, so a later element with the
        // same code is still ignored.
        m_formulas.emplace(code, std::move(list));
    }
    return skipped;
}

void CFormulaSettings::Load() {
    // A file that doesn't exist yet is a normal start with no formulas and isn't reported.
    if (m_filePath.empty() || !FileExists(m_filePath)) return;
    constexpr const char* kDamaged = "Не удалось открыть файл формул %s. Файл повреждён.\n";
    try {
        const std::unique_ptr<Win32::CConfigNode> root = Win32::CConfigNode::Load(m_filePath.c_str());
        for (const SSkippedFormula& s : FromConfigNode(*root)) {
            std::string text = Formatted(kDamaged, m_filePath) +
                               Formatted("Формула %s таблицы %s пропущена:", s.name, s.tableCode);
            for (const std::string& error : s.errors) text += "\n" + error;
            Report(0, text);
            // The skipped formula is now only in the file, and the next save would write a file
            // without it. The flag makes KeepBackup copy the old file first.
            m_keepBackup = true;
        }
    } catch (const Win32::CException& e) {
        Report(0, Formatted("Не удалось открыть файл формул %s. Файл повреждён.\n Текст исключения:\n%s",
                            m_filePath, e.GetMessage()));
        // Tables read before the exception stay in m_formulas, so a later save may write just a
        // part of the file. The backup is needed here too.
        m_keepBackup = true;
    } catch (...) {
        Report(0, Formatted(kDamaged, m_filePath));
        m_keepBackup = true;
    }
}

bool CFormulaSettings::KeepBackup() {
    if (!m_keepBackup) return true;
    // Returns true when there is nothing to protect or the copy succeeded. A file that has since
    // disappeared needs no copy, and FALSE lets the copy replace an earlier backup.
    if (FileExists(m_filePath) && !CopyFile(m_filePath.c_str(), GetBackupPath().c_str(), FALSE)) {
        if (m_reports)
            m_reports->ShowError(kSaveErrorCaption, "Не удалось сохранить копию повреждённого файла формул " +
                                                        GetBackupPath() + ". Файл формул не изменён.");
        return false;
    }
    // Cleared only once the copy is done, so after a failure the next save tries again. Later
    // saves then leave the backup as it is.
    m_keepBackup = false;
    return true;
}

void CFormulaSettings::Save() {
    // The backup has to come before the write. If it fails nothing is written, and the damaged
    // file remains the only source of the skipped formulas.
    if (m_filePath.empty() || !KeepBackup()) return;
    try {
        ToConfigNode()->Save(m_filePath.c_str());
    } catch (const Win32::CException& e) {
        // A failed write is reported and not passed on, so the caller gets no sign of it and the
        // formulas in memory stay as they were.
        if (m_reports) m_reports->ShowError(kSaveErrorCaption, e.GetMessage());
    }
}
