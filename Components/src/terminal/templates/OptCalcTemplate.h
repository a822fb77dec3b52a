#pragma once
// The option calculator's template, view template kind 7 ("toc"): the look of the calculator window's
// five areas (futures, options, quotes, portfolio, modulator), the column sets of its four calculator
// tables and a list of model entries. Every calculator window keeps one, which its views and its frame
// read and its settings sheet edits; the template store keeps the named ones.
//
// Its tree is "table_view_config_data" with the five view-settings elements, "column_settings" and
// "model_settings". Flags and colours are unsigned decimals; the misspelt keys "falllhighlightcolor",
// "falllhighlightfontcolor" and "view_subsettings_pull" (the put group) are the files' format.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "terminal/templates/TableViewLook.h"
#include "terminal/templates/TemplateData.h"

namespace QvMeta {
class CCatalog;
}

// The table kinds ("optcalctype") that GetTableSettings takes.
enum EOptCalcTableKind {
    kOptCalcFutures = 0,
    kOptCalcOptions = 1,
    kOptCalcPortfolio = 2,
    kOptCalcModulator = 3,
    kOptCalcQuotes = 4,
};

// The column groups of the option table, in the order of a record's sub-settings.
enum EOptCalcSubSettings { kOptCalcCall = 0, kOptCalcStrike = 1, kOptCalcPut = 2 };

// One column group's rows and header. The row flag, the focused row and the header flag travel along
// unsaved.
struct SOptCalcSubSettings {
    SOptCalcSubSettings();

    bool useRow = true;
    STableViewRowSettings rows;  // "rowcolor"..., "useevenmark", "evencolor"...; the focused row
    bool useFocus = true;
    bool useHeader = true;
    COLORREF headerColor = RGB(236, 233, 216);  // "hdrcolor"
    LOGFONT headerFont{};                       // "hdrfont"
    COLORREF headerFontColor = RGB(0, 0, 0);    // "hdrfontcolor"
    COLORREF subHeaderColor = RGB(236, 233, 216);
    COLORREF groupColor = RGB(255, 255, 255);
};

// One area's look. The alert highlight travels along unsaved.
struct SOptCalcViewSettings {
    explicit SOptCalcViewSettings(int kind = kOptCalcFutures);

    STableViewHighlights highlights;  // rise, fall, static ("unchanged") and alert
    bool hide = false;
    COLORREF bgColor = RGB(255, 255, 255);
    bool useGrid = true;
    COLORREF hGridColor = RGB(0, 0, 0);
    COLORREF vGridColor = RGB(0, 0, 0);
    std::vector<SOptCalcSubSettings> subSettings;  // Call, Strike, Put
    int kind = kOptCalcFutures;
};

struct SOptCalcColumn {
    bool visible = false;
    std::string acronym;
    bool operator==(const SOptCalcColumn& other) const {
        return visible == other.visible && acronym == other.acronym;
    }
};

// The columns of one calculator table in the views' order; the flag and number after them are kept
// but never set, saved or read.
struct SOptCalcColumnSet {
    std::vector<SOptCalcColumn> columns;
    bool flag = false;
    int number = 0;
    // The columns a view highlights as prices; the views do not read them.
    std::vector<std::string> priceColumns{"I_BID", "I_ASK", "I_LAST"};
};

struct SOptCalcModel {
    std::string name;
    int volatility = 0;
    int bid = 0;
};

class COptCalcTemplateData : public CTemplateData {
public:
    // A file names at most this many model entries; more are not read.
    static constexpr unsigned kMaxModels = 1000;

    // The catalog whose calculator tables give the default column sets; null: the template store's
    // (the first server's). A new template has the reset state and the default template name.
    explicit COptCalcTemplateData(const QvMeta::CCatalog* catalog = nullptr);

    std::unique_ptr<Win32::CConfigNode> Save() const override;
    // Resets, then reads the tree that Save wrote; the name is the caller's to set. Throws
    // Win32::CException when the records lose their shape.
    void Load(const Win32::CConfigNode& tree) override;

    // The five records, the column sets of the catalog's calculator tables and one model entry, named
    // after the default template.
    void InitTableColumns();

    // The record of a table kind (EOptCalcTableKind); null for any other.
    SOptCalcViewSettings* GetTableSettings(int kind);
    const SOptCalcViewSettings* GetTableSettings(int kind) const;
    std::vector<SOptCalcViewSettings>& GetViewSettings() { return m_viewSettings; }
    const std::vector<SOptCalcViewSettings>& GetViewSettings() const { return m_viewSettings; }
    std::map<std::string, SOptCalcColumnSet>& GetColumnSets() { return m_columnSets; }
    const std::map<std::string, SOptCalcColumnSet>& GetColumnSets() const { return m_columnSets; }
    std::vector<SOptCalcModel>& GetModels() { return m_models; }
    const std::vector<SOptCalcModel>& GetModels() const { return m_models; }

    // The listed acronyms in their order and visible, every other field after them hidden.
    static void MarkDefaultColumns(std::vector<SOptCalcColumn>& columns,
                                   const std::vector<std::string>& listed);
    static void OrderDefaultColumns(std::vector<SOptCalcColumn>& columns,
                                    const std::vector<std::string>& listed);
    // The acronyms a reset shows first for a calculator table; null for a table without a list.
    static const std::vector<std::string>* DefaultColumns(const std::string& table);

private:
    const QvMeta::CCatalog* Catalog() const;

    const QvMeta::CCatalog* m_catalog;
    std::vector<SOptCalcViewSettings> m_viewSettings;
    std::map<std::string, SOptCalcColumnSet> m_columnSets;
    std::vector<SOptCalcModel> m_models;
};

// The name of the built-in template of every kind: the template store's, else "Исходный".
std::string GetDefaultTemplateName();
