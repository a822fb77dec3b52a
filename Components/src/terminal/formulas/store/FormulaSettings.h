#pragma once
// The program's one store of formula columns, per table code, with the highlight states their cells
// leave behind, and the formula file that keeps the formulas from one run to the next. GUI thread
// only; nothing is locked.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "terminal/formulas/columns/FormulaFields.h"

namespace Win32 {
class CConfigNode;
}

// What the store reports through the application controller.
class IFormulaReports {
public:
    virtual ~IFormulaReports() = default;
    // An entry of the event log (kind 0 errors, 2 warnings; an empty caption takes the log's default).
    virtual void AddEvent(int kind, const std::string& text, const std::string& caption) = 0;
    // An error shown to the user and logged.
    virtual void ShowError(const std::string& caption, const std::string& text) = 0;
};

// A formula of the file that did not compile, and why.
struct SSkippedFormula {
    std::string tableCode;
    std::string name;
    std::vector<std::string> errors;
};

class CFormulaSettings {
public:
    // The formula file's path (the per-user configuration folder's "QvFormulas.formulas"); `reports`
    // may be null, and then nothing is reported.
    explicit CFormulaSettings(std::string filePath = {}, IFormulaReports* reports = nullptr);
    ~CFormulaSettings();
    CFormulaSettings(const CFormulaSettings&) = delete;
    CFormulaSettings& operator=(const CFormulaSettings&) = delete;

    const std::string& GetFilePath() const { return m_filePath; }
    void SetFilePath(std::string path) { m_filePath = std::move(path); }
    void SetReports(IFormulaReports* reports) { m_reports = reports; }

    // ---- formulas (names compared byte for byte) ----
    // At the end of the table's list; a formula of that name already there (deleted or not) goes
    // first. Saves the file.
    void AddFormula(const std::string& tableCode, std::unique_ptr<SFormulaFields> formula);
    // In place of the table's first formula of that name (deleted or not), keeping its highlight
    // settings, with state 1; saves the file. False, and nothing saved, when there is none.
    bool ReplaceFormula(const std::string& tableCode, const std::string& name,
                        std::unique_ptr<SFormulaFields> formula);
    // Marks the table's first formula of that name deleted; saves the file, found or not.
    void DeleteFormula(const std::string& tableCode, const std::string& name);
    // A copy (sharing engine and highlight) of the table's first live formula of that name; the
    // record stays as it was when there is none.
    void GetFormula(const std::string& tableCode, const std::string& name, SFormulaFields& formula) const;
    void GetFormulaNames(const std::string& tableCode, std::vector<std::string>& names) const;
    // The table's live formulas, which the store keeps.
    void GetTableFormulas(const std::string& tableCode, std::vector<SFormulaFields*>& formulas) const;
    // The first table, in table-code order, holding a formula of that name, deleted ones included;
    // empty when none does.
    void FindTableOfFormula(const std::string& name, std::string& tableCode) const;
    bool IsFormulaNameUsed(const std::string& name) const;
    // Over the first live formula of that name, which becomes changed; does not save.
    void SetHighlight(const std::string& name, const SFormulaHighlight& highlight);
    std::vector<std::string> GetTableCodes() const;

    // ---- the cells' highlight states ----
    void SetHighlightState(const std::string& name, std::int64_t rowKey, const SFormulaHighlightState& state);
    SFormulaHighlightState GetHighlightState(const std::string& name, std::int64_t rowKey) const;
    // States go with their row, their table's rows and their formula.
    void DropHighlightState(const std::string& name, std::int64_t rowKey);
    void DropHighlightStates(const std::string& name);
    std::size_t GetHighlightStateCount() const;

    // The first failure of a formula since it was stored goes to the event log; later ones do not.
    void ReportFormulaError(const std::string& name, const std::string& text);

    // ---- the formula file ----
    // Reads the file into the store; failures go to the event log, never out. No file: nothing.
    void Load();
    // Writes the whole store; a failure is shown to the user and the file stays as it was. After a
    // load that left part of the file unread, the file is first kept beside itself as a backup.
    void Save();
    // The "formula_settings" tree of the store, owned by the caller.
    std::unique_ptr<Win32::CConfigNode> ToConfigNode() const;
    // Adds the tree's formulas, by position whatever the elements' names; a formula that does not
    // compile is left out and returned, the others load.
    std::vector<SSkippedFormula> FromConfigNode(const Win32::CConfigNode& root);
    // The backup a partial load leads to.
    std::string GetBackupPath() const { return m_filePath + ".bak"; }

private:
    using FormulaList = std::vector<std::unique_ptr<SFormulaFields>>;
    using StateMap = std::unordered_map<std::int64_t, SFormulaHighlightState>;

    FormulaList* FindList(const std::string& tableCode);
    const FormulaList* FindList(const std::string& tableCode) const;
    SFormulaFields* FindLive(const std::string& name);
    void Adopt(const std::string& tableCode, SFormulaFields& formula);
    // A formula leaves the store or changes: its cells' states and its error report go.
    void Forget(const std::string& name);
    bool KeepBackup();
    void Report(int kind, const std::string& text) const;

    std::string m_filePath;
    IFormulaReports* m_reports;
    std::map<std::string, FormulaList> m_formulas;
    std::map<std::string, StateMap, std::less<>> m_states;
    std::set<std::string> m_reportedErrors;
    bool m_keepBackup = false;
};

// The store the application controller publishes for the views, charts and cell drawers; null while
// there is none.
CFormulaSettings* GetFormulaSettings();
void SetFormulaSettings(CFormulaSettings* settings);
