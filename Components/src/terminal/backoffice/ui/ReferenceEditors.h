#pragma once
// The editors of the server's reference tables that move their fields between edits and combo
// boxes as they are: the discount plan's ranges; the profile parameters' switch and the request of
// an operations report; the non-trading intervals.

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/controls/Button.h"
#include "terminal/backoffice/ui/ReferenceEditorBase.h"

namespace QvController {
class CBaseController;
}

// Whether the dialog's button is checked; checks or clears it.
inline bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
inline void Check(HWND dialog, int id, bool on) {
    ::CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// The server's dictionaries of keyed values and of discount plan lists.
inline constexpr const char* kDictionaryValues = "dictionary_values";
inline constexpr const char* kDiscountPlanLists = "discount_plan_dict";
// The types of a liquidity coefficient and of a discount: by a discount plan list, their own.
inline constexpr int kByDiscountPlan = 198;
inline constexpr int kOwnDiscount = 199;
// A flag column's yes and no.
inline constexpr int kFlagYes = 118;
inline constexpr int kFlagNo = 119;

// A control and the field it shows.
struct SEditedField {
    int id;
    const char* field;
};

// The dictionary's text of a key, which the dictionary may keep as a number or as a text.
std::string DictionaryKeyText(QvController::CBaseController* controller, const char* dictionary, int key);
// The texts of these keys of dictionary_values that the dictionary has, the first selected.
void AddDictionaryKeys(HWND combo, QvController::CBaseController* controller,
                       std::initializer_list<int> keys);
// The list names of the server's DISCOUNT_PLAN_LISTS, in its order, the first selected.
void FillDiscountPlanLists(HWND combo, QvController::CBaseController* controller);
// Whether the editor's server announces the server parameter.
bool ServerAnnounces(const CQvDlgBase& editor, const char* parameter);

// The field into the control; a number in full (the shortest text that reads back as the stored
// value), anything else as its text. False when the table lacks the field or it is empty.
bool ShowExactNumber(HWND control, const QvDb2::CRow& row, const QvDb2::CTable& table, const char* field);
// The one client of that login; the empty record for none, or for a login two clients share.
QvModel::SClientInfo ClientOfLogin(const QvModel::CModel* model, const std::string& login);
// Whether the two values are one row key or dictionary key.
bool SameKey(CVarType a, CVarType b);

// The texts of a list box's items in their order, or of its selected items only.
std::vector<std::string> ListTexts(HWND list, bool selectedOnly);
// Each text the list holds no item of yet (its texts compared ignoring case) is added.
void AddMissingTexts(HWND list, const std::vector<std::string>& texts);
// The items of these texts go.
void RemoveTexts(HWND list, const std::vector<std::string>& texts);
// The selected items of one list go to the other, which holds each text once.
void MoveSelectedTexts(HWND from, HWND to);

// One range of a discount plan: its bounds and the buy and sell discounts (with their minimums where
// the server's table has them). The server checks the values.
class CTabEdit_DiscountPlan : public CReferenceEditorBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_DiscountPlan"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;

private:
    // The minimum discounts only where the edited table has their columns.
    void checkAcronyms();
};

// Switches I_PARAM of a profile parameter between active (33) and blocked (32): the stored row goes
// back changed, and only when the value chosen differs from the one shown.
class CTabEdit_SystemParameters : public CReferenceEditorBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_SystemParameters"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;

private:
    std::string m_loadedText;
};

// Asks the server for an operations report of the current client: every OK adds one REPORTS row
// with a report template of TEMPLATES and a span of dates. It never shows a stored row.
class CTabEdit_Reports : public CReferenceEditorBase {
public:
    const char* GetEditorClass() const override { return "CTabEdit_Reports"; }
    UINT GetDialogId() const override;
    bool ClientSelectorShowsLogins() const override { return true; }
    void BindControls() override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;

private:
    std::map<std::string, std::string> m_templates;  // report name to template
};

// An editor of rows of one market (and of one client, where its dialog has the client line): a
// shown row keeps its market and client while the editor is open, and showing it leaves the
// terminal's ones alone; a new row is the current market's and client's at OK. Either is shown in
// the market and client lines.
class CMarketRowEditor : public CBatchEditorBase {
public:
    bool OnMarketChanged(const QvModel::CMarket& market) override;
    bool OnClientChanged(const QvModel::SClientInfo& client) override;

protected:
    void ShowRowMarket(const QvDb2::CRow& row, const QvDb2::CTable& table);
    // The editor's rows are of that market, shown or new.
    void KeepMarket(const std::string& code);
    void ShowRowClient(const QvDb2::CRow& row, const QvDb2::CTable& table);
    std::string MarketToSave() const;
    // The client's id as the server's unsigned number; 0 without a client.
    unsigned ClientToSave() const;

    // The instrument combo (1053) of the row's market, which the base fills with the terminal's:
    // the market's codes again, the one chosen kept where the market has it.
    void ListRowMarketInstruments();
    // The row's instrument in the instrument combo, which lists the market's codes: by its short name
    // where the combo holds one, else by its code.
    void ShowRowInstrument(const QvDb2::CRow& row, const QvDb2::CTable& table);
    // The name of the market's instrument chosen in the instrument combo; empty when there is none.
    std::string ChosenInstrumentName(const std::string& market) const;

private:
    std::string m_rowMarket;  // the shown row's; empty for a new row
    LONG m_rowClient = -1;    // the shown row's; -1 for a new row
};

// One interval of the day in which a market does not trade.
class CTabEdit_NonTradingTime : public CMarketRowEditor {
public:
    const char* GetEditorClass() const override { return "CTabEdit_NonTradingTime"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;
};

// One day of a market's trading calendar: its date, its status (of the server's calendar
// dictionary, or five of dictionary_values) and a comment; the client is always 0.
class CTabEdit_TradingCalendar : public CMarketRowEditor {
public:
    const char* GetEditorClass() const override { return "CTabEdit_TradingCalendar"; }
    UINT GetDialogId() const override;
    void BindControls() override;
    void FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    void OnOK() override;

private:
    const char* m_statuses = "dictionary_values";
};
