/*
 * Moves fields between table rows and the controls of several editor dialogs. Where a dialog has a
 * list, OnInitDialog fills it before InitDialogControls; FillControlsFromRow shows a stored row,
 * and OnOK hands SaveRow or SaveRowAs a function that writes the controls into the row to send.
 * Lists show texts while rows may hold keys, so the same dictionary or value table has to serve
 * both directions. The market editors also remember the shown row's market and client, which take
 * precedence over the terminal's current ones when saving.
 */
#include "terminal/backoffice/ui/ReferenceEditors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/ListBox.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/backoffice/ui/BackOfficeServices.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerController.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/tables/Table.h"

namespace {

constexpr SEditedField kPlanFields[] = {{IDC_PLAN_VALUE_FROM, "I_VALUE_FROM"},
                                        {IDC_PLAN_VALUE_TO, "I_VALUE_TO"},
                                        {IDC_PLAN_DISCOUNT_BUY, "I_DISCOUNT"},
                                        {IDC_PLAN_DISCOUNT_SELL, "I_DISCOUNT_SELL"}};
// Kept apart from kPlanFields because the edited table may lack these columns. checkAcronyms
// disables the control of a missing column, and both filling and saving then skip any control that
// is disabled, so the enabled state carries that knowledge between the methods.
constexpr SEditedField kPlanMinimums[] = {{IDC_PLAN_MIN_BUY, "I_MIN_DISCOUNT_BUY"},
                                          {IDC_PLAN_MIN_SELL, "I_MIN_DISCOUNT_SELL"}};

// The two values of a profile parameter, in the order of their texts.
struct SParameterValue {
    const char* text;
    int code;
};
// Read in both directions: a stored 33 selects "Активен" in the combo, and at OK the combo's text
// is compared with these texts to get 33 back.
constexpr SParameterValue kParameterValues[] = {{"Активен", 33}, {"Заблокирован", 32}};

}  // namespace

UINT CTabEdit_DiscountPlan::GetDialogId() const { return IDD_DISCOUNT_PLAN; }

BOOL CTabEdit_DiscountPlan::OnInitDialog(HWND, LPARAM) {
    FillDiscountPlanLists(GetDlgItem(IDC_PLAN_LIST), GetController());
    InitDialogControls();
    checkAcronyms();
    return TRUE;
}

std::string DictionaryKeyText(QvController::CBaseController* controller, const char* dictionary, int key) {
    if (!controller) return {};
    // Key 209 is looked up as the number 209 first and, if that gives no text, as the string
    // "209". The result is empty when neither is found or there is no controller.
    std::string text = ReferenceText(controller->DictionaryText(dictionary, CVarType(key)));
    if (text.empty())
        text = ReferenceText(controller->DictionaryText(dictionary, CVarType(std::to_string(key).c_str())));
    return text;
}

void AddDictionaryKeys(HWND combo, QvController::CBaseController* controller,
                       std::initializer_list<int> keys) {
    for (int key : keys) {
        const std::string text = DictionaryKeyText(controller, kDictionaryValues, key);
        // A key without a text is left out, so a position in the combo is not a position in keys:
        // if the first of two keys has no text, the second becomes item 0.
        if (!text.empty()) ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

void FillDiscountPlanLists(HWND combo, QvController::CBaseController* controller) {
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    QvDb2::CTable* lists = source ? source->GetTable("DISCOUNT_PLAN_LISTS") : nullptr;
    // Each step tolerates a null before it, so a missing controller, source, table or column ends
    // here with the combo untouched.
    const int name = lists ? lists->GetColumnIndex("I_LIST_NAME", -1) : -1;
    if (name < 0) return;
    std::vector<QvDb2::CRow> rows;
    lists->GetAllRows(rows);
    for (const QvDb2::CRow& row : rows) {
        const char* text = row.GetField(static_cast<unsigned>(name)).GetString();
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    }
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

bool ServerAnnounces(const CQvDlgBase& editor, const char* parameter) {
    std::string value;
    app::IServerController* server = editor.GetServer();
    // Only the presence of the parameter counts; the value read is dropped. Without a server the
    // answer is false.
    return server && server->GetServerParameter(parameter, value);
}

bool ShowExactNumber(HWND control, const QvDb2::CRow& row, const QvDb2::CTable& table, const char* field) {
    const CVarType value = row.GetFieldOrDefault(table, field, CVarType());
    // The control keeps its old text when there is no value, so a caller that needs it blank has
    // to act on the false.
    if (!value.HasValue()) return false;
    std::string text = ReferenceText(value);
    if (value.GetType() == VT_R8) {
        // The digits that read back as the value; an exponent only far from 1, as Python's repr.
        const double number = value.GetDouble();
        const double size = std::fabs(number);
        // Zero and sizes from 0.0001 up to but not including 1e16 are written plainly; 0.00001
        // becomes "1e-05" and 1e16 becomes "1e+16". The size is taken without its sign, so
        // negative numbers follow the same bounds.
        const auto form = number == 0 || (size >= 1e-4 && size < 1e16) ? std::chars_format::fixed
                                                                       : std::chars_format::scientific;
        // The shortest form of a double within these bounds takes fewer than 30 characters, so the
        // buffer can't run out and the error code of to_chars needs no check.
        char buffer[400];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, number, form);
        text.assign(buffer, written.ptr);
    }
    ::SetWindowText(control, text.c_str());
    return true;
}

QvModel::SClientInfo ClientOfLogin(const QvModel::CModel* model, const std::string& login) {
    QvModel::SClientInfo found;
    if (!model || login.empty()) return found;
    QvModel::CClientMap clients;
    model->GetClients(clients);
    for (const auto& [id, client] : clients) {
        if (client.login != login) continue;
        // An id of -1 marks that nothing was found yet. A second client with the login gives the
        // empty record, so the result doesn't depend on which one the map lists first.
        if (found.id != -1) return QvModel::SClientInfo();
        found = client;
    }
    return found;
}

bool SameKey(CVarType a, CVarType b) {
    // The parameters are copies because ChangeType converts them in place. Once both are VT_I8,
    // keys stored in different types can be compared by number; an empty value matches nothing,
    // not even another empty one.
    return a.HasValue() && b.HasValue() && a.ChangeType(VT_I8) && b.ChangeType(VT_I8) &&
           a.GetInt64() == b.GetInt64();
}

std::vector<std::string> ListTexts(HWND list, bool selectedOnly) {
    std::vector<std::string> texts;
    const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // LB_GETSEL gives a positive number for a selected item, 0 for an unselected one and
        // LB_ERR (-1) on failure, so the last two are both skipped.
        if (selectedOnly && ::SendMessage(list, LB_GETSEL, static_cast<WPARAM>(i), 0) <= 0) continue;
        // LB_ERR is negative and would become a huge size, hence the floor of 0. The terminating
        // null that LB_GETTEXT writes lands in the string's own terminator.
        std::string text(static_cast<size_t>(std::max<LRESULT>(
                             0, ::SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0))),
                         '\0');
        ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        // Copied up to the first null, since LB_GETTEXTLEN may report more characters than the
        // text has.
        texts.push_back(text.c_str());
    }
    return texts;
}

void AddMissingTexts(HWND list, const std::vector<std::string>& texts) {
    ::SendMessage(list, WM_SETREDRAW, FALSE, 0);
    // Every text is looked up after the earlier ones went in, so one given twice is added once. A
    // start index of -1 searches the whole list.
    for (const std::string& text : texts)
        if (::SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(text.c_str())) == LB_ERR)
            ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    ::SendMessage(list, WM_SETREDRAW, TRUE, 0);
}

void RemoveTexts(HWND list, const std::vector<std::string>& texts) {
    ::SendMessage(list, WM_SETREDRAW, FALSE, 0);
    // Items are found by text for each deletion because deleting shifts the indexes: once item 1
    // is gone, the former item 3 is item 2. Each text removes one item, the first that matches.
    for (const std::string& text : texts) {
        const LRESULT item = ::SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(text.c_str()));
        if (item != LB_ERR) ::SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(item), 0);
    }
    ::SendMessage(list, WM_SETREDRAW, TRUE, 0);
}

void MoveSelectedTexts(HWND from, HWND to) {
    // The texts are copied before either list changes, as both steps below need them. A text the
    // target already holds is not added again but still leaves the source.
    const std::vector<std::string> moved = ListTexts(from, true);
    AddMissingTexts(to, moved);
    RemoveTexts(from, moved);
}

void CTabEdit_DiscountPlan::checkAcronyms() {
    try {
        // A table that can't be found arrives here as an exception: it is reported, and the
        // minimum controls keep the state they had.
        const QvDb2::CTable& table = FindEditedTable();
        for (const SEditedField& minimum : kPlanMinimums)
            if (table.GetColumnIndex(minimum.field, -1) < 0) ::EnableWindow(GetDlgItem(minimum.id), FALSE);
    } catch (const Win32::CException& e) {
        if (app::IMessages* messages = BackOfficeServices().messages)
            messages->ShowError("CTabEdit_DiscountPlan::checkAcronyms", e.GetMessage(), kEventError, 0, false,
                                true);
    }
}

void CTabEdit_DiscountPlan::BindControls() {
    const std::string& table = GetEditContext().m_strTable;
    BindControlToField(IDC_PLAN_LIST, table, "I_DISCOUNT_PLAN_LIST");
    for (const SEditedField& plain : kPlanFields) BindControlToField(plain.id, table, plain.field);
    ApplyControlStates();
}

void CTabEdit_DiscountPlan::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    FieldToControl(GetDlgItem(IDC_PLAN_LIST), row, table, "I_DISCOUNT_PLAN_LIST", kDiscountPlanLists);
    for (const SEditedField& plain : kPlanFields)
        FieldToControl(GetDlgItem(plain.id), row, table, plain.field, nullptr);
    for (const SEditedField& minimum : kPlanMinimums)
        if (::IsWindowEnabled(GetDlgItem(minimum.id)))
            FieldToControl(GetDlgItem(minimum.id), row, table, minimum.field, nullptr);
}

void CTabEdit_DiscountPlan::OnOK() {
    SaveRow([this](QvDb2::CRow& row, QvDb2::CTable& table) {
        ControlToField(GetDlgItem(IDC_PLAN_LIST), row, table, "I_DISCOUNT_PLAN_LIST", kDiscountPlanLists,
                       false);
        for (const SEditedField& plain : kPlanFields)
            ControlToField(GetDlgItem(plain.id), row, table, plain.field, nullptr, false);
        for (const SEditedField& minimum : kPlanMinimums)
            if (::IsWindowEnabled(GetDlgItem(minimum.id)))
                ControlToField(GetDlgItem(minimum.id), row, table, minimum.field, nullptr, false);
    });
}

// ---- profile parameters ----

UINT CTabEdit_SystemParameters::GetDialogId() const { return IDD_SYSTEM_PARAMETERS; }

BOOL CTabEdit_SystemParameters::OnInitDialog(HWND, LPARAM) {
    for (const SParameterValue& value : kParameterValues)
        ::SendDlgItemMessage(m_hWnd, IDC_PARAMETER_VALUE, CB_ADDSTRING, 0,
                             reinterpret_cast<LPARAM>(value.text));
    InitDialogControls();
    return TRUE;
}

void CTabEdit_SystemParameters::BindControls() {
    BindControlToField(IDC_PARAMETER_VALUE, GetEditContext().m_strTable, "I_PARAM");
    ApplyControlStates();
}

void CTabEdit_SystemParameters::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    CVarType value = row.GetFieldOrDefault(table, "I_PARAM", CVarType());
    // OnOK compares the choice with this text to tell whether anything changed, so it must be
    // cleared first: a value other than 32 or 33 then leaves it empty, not at the text of a row
    // shown earlier.
    m_loadedText.clear();
    if (value.ChangeType(VT_I4))
        for (const SParameterValue& known : kParameterValues)
            if (known.code == value.GetLong()) m_loadedText = known.text;
    // A value of neither kind selects nothing: OK without a choice then sends nothing.
    const HWND combo = GetDlgItem(IDC_PARAMETER_VALUE);
    ::SendMessage(combo, CB_SETCURSEL,
                  m_loadedText.empty()
                      ? static_cast<WPARAM>(-1)
                      : static_cast<WPARAM>(::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                          reinterpret_cast<LPARAM>(m_loadedText.c_str()))),
                  0);
}

void CTabEdit_SystemParameters::OnOK() {
    const std::string chosen = platform::ui::WindowText(GetDlgItem(IDC_PARAMETER_VALUE));
    const SParameterValue* value = nullptr;
    for (const SParameterValue& known : kParameterValues)
        if (chosen == known.text) value = &known;
    // Stays without fields, which means there is nothing to send, in these cases: no known value
    // is chosen, the choice equals the loaded text, the table has no I_PARAM, or the row could not
    // be read.
    QvDb2::CRow stored;
    try {
        QvDb2::CTable& table = FindEditedTable();
        if (value && chosen != m_loadedText && table.GetColumnIndex("I_PARAM", -1) >= 0)
            stored = table.GetRow(CVarType(static_cast<long long>(GetEditContext().m_nRowKey)));
    } catch (const Win32::CException& e) {
        ReportError(e.GetMessage(), false);
    }
    if (stored.GetFieldCount() == 0) {
        CloseDialog();
        return;
    }
    // The function refers to stored and value, which are locals of OnOK, so it has to run before
    // SaveRowAs returns.
    SaveRowAs(ESave::Change, [&](QvDb2::CRow& row, QvDb2::CTable& table) {
        // The whole stored row is copied first and I_PARAM replaced after it; in the other order
        // the copy would bring the old value back. The shorter of the two rows bounds the loop.
        for (unsigned i = 0; i < stored.GetFieldCount() && i < row.GetFieldCount(); ++i)
            row.SetField(i, stored.GetField(i));
        // value can't be null here: stored gets its fields only when a known value was chosen.
        row.TrySetField(table, "I_PARAM", CVarType(value->code));
    });
}

// ---- report requests ----

UINT CTabEdit_Reports::GetDialogId() const { return IDD_REPORTS; }

BOOL CTabEdit_Reports::OnInitDialog(HWND, LPARAM) {
    for (int picker : {IDC_REPORT_FROM, IDC_REPORT_TO})
        ::SendDlgItemMessage(m_hWnd, picker, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>("dd.MM.yyyy"));
    QvController::CBaseController* controller = GetController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    QvDb2::CTable* templates = source ? source->GetTable("TEMPLATES") : nullptr;
    // Without the templates there is nothing to ask for: the list stays empty.
    if (!templates) return FALSE;
    const int name = templates->GetColumnIndex("I_COMMENT", -1);
    const int file = templates->GetColumnIndex("I_TEMPLATE", -1);
    std::vector<QvDb2::CRow> rows;
    templates->GetAllRows(rows);
    const HWND combo = GetDlgItem(IDC_REPORT_NAME);
    for (const QvDb2::CRow& row : rows) {
        // Both columns are needed, the name to choose by and the template to send; without either
        // one the combo stays empty.
        if (name < 0 || file < 0) break;
        const std::string text = ReferenceText(row.GetField(static_cast<unsigned>(name)));
        // OnOK finds the template by the name shown in the combo. For rows that share a name, the
        // map keeps the template of the last one.
        m_templates[text] = ReferenceText(row.GetField(static_cast<unsigned>(file)));
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
    InitDialogControls();
    return TRUE;
}

void CTabEdit_Reports::BindControls() {
    const std::string& table = GetEditContext().m_strTable;
    BindControlToField(IDC_REPORT_FROM, table, "I_DATE_FROM");
    BindControlToField(IDC_REPORT_TO, table, "I_DATE_TO");
    ApplyControlStates();
}

void CTabEdit_Reports::OnOK() {
    const auto report = m_templates.find(platform::ui::WindowText(GetDlgItem(IDC_REPORT_NAME)));
    // With nothing selected the combo's text is empty and normally names no template, so the
    // request stops here and the dialog stays open.
    if (report == m_templates.end()) {
        ReportError("Не выбран тип отчета: запрос не отправлен.", true);
        return;
    }
    auto* server = dynamic_cast<CServerController*>(GetController());
    QvModel::CModel* model = GetModel();
    // Two different ids: user is the client of the server connection, client is the one currently
    // selected in the model.
    const auto user = static_cast<unsigned>(server ? server->GetCurrentClientId() : 0);
    const auto client = static_cast<unsigned>(model ? model->GetCurrentClientId() : 0);
    SaveRowAs(ESave::Insert, [&](QvDb2::CRow& row, QvDb2::CTable& table) {
        // Fields 1 to 3 are set by position and so depend on the column order of the table; the
        // dates are found by name.
        row.SetField(1, CVarType(user));
        row.SetField(2, CVarType(client));
        row.SetField(3, CVarType(report->second.c_str()));
        DateToField(GetDlgItem(IDC_REPORT_FROM), row, table, "I_DATE_FROM");
        DateToField(GetDlgItem(IDC_REPORT_TO), row, table, "I_DATE_TO");
    });
}

// ---- rows of one market ----

bool CMarketRowEditor::OnMarketChanged(const QvModel::CMarket& market) {
    // An empty m_rowMarket means a new row, whose line follows the terminal's market just as
    // MarketToSave does. Once a row's market is kept, changes in the terminal no longer touch the
    // line.
    if (m_rowMarket.empty()) ::SetDlgItemText(m_hWnd, IDC_ROW_MARKET, ("Рынок: " + market.code).c_str());
    return true;
}

void CMarketRowEditor::ShowRowMarket(const QvDb2::CRow& row, const QvDb2::CTable& table) {
    const std::string market = ReferenceText(row.GetFieldOrDefault(table, "TRADEBOARD", CVarType()));
    // A row without a market leaves m_rowMarket as it is, so an editor that has kept none goes on
    // using the terminal's market.
    if (!market.empty()) KeepMarket(market);
}

void CMarketRowEditor::KeepMarket(const std::string& code) {
    m_rowMarket = code;
    ::SetDlgItemText(m_hWnd, IDC_ROW_MARKET, ("Рынок: " + m_rowMarket).c_str());
}

namespace {

void ShowClientLine(HWND dialog, QvModel::CModel* model, LONG id) {
    const QvModel::SClientInfo client = model ? model->GetClient(id) : QvModel::SClientInfo();
    // A client without a full name is shown by its id, as an unsigned number: an id held as -2
    // reads 4294967294.
    const std::string name =
        client.fullName.empty() ? std::to_string(static_cast<unsigned long>(id)) : client.fullName;
    ::SetDlgItemText(dialog, IDC_ROW_CLIENT, ("Клиент: " + name).c_str());
}

}  // namespace

bool CMarketRowEditor::OnClientChanged(const QvModel::SClientInfo& client) {
    // Clearing the terminal's client (id -1) leaves the line as it was, and so does any change
    // once the row has a client of its own.
    if (m_rowClient == -1 && client.id != -1) ShowClientLine(m_hWnd, GetModel(), client.id);
    return true;
}

void CMarketRowEditor::ShowRowClient(const QvDb2::CRow& row, const QvDb2::CTable& table) {
    CVarType id = row.GetFieldOrDefault(table, "I_CLIENT_NAME", CVarType());
    if (!id.HasValue() || !id.ChangeType(VT_I8)) return;
    // The id is read as 64 bits because the server's unsigned numbers can exceed what a LONG
    // holds. 4294967294 is kept here as -2, and ClientToSave casts it back to 4294967294.
    m_rowClient = static_cast<LONG>(static_cast<unsigned>(id.GetInt64()));
    ShowClientLine(m_hWnd, GetModel(), m_rowClient);
}

unsigned CMarketRowEditor::ClientToSave() const {
    if (m_rowClient != -1) return static_cast<unsigned>(m_rowClient);
    QvModel::CModel* model = GetModel();
    const LONG current = model ? model->GetCurrentClientId() : -1;
    // Tested before the cast, since -1 as an unsigned number would be 4294967295 and not 0.
    return current == -1 ? 0u : static_cast<unsigned>(current);
}

std::string CMarketRowEditor::MarketToSave() const {
    if (!m_rowMarket.empty()) return m_rowMarket;
    QvModel::CModel* model = GetModel();
    return model ? model->GetCurrentMarketCode() : std::string();
}

void CMarketRowEditor::ListRowMarketInstruments() {
    const HWND combo = GetDlgItem(IDC_EDITOR_INSTRUMENT);
    // Read before the combo is filled again, because the choice has to be looked up among the new
    // items.
    const std::string chosen = platform::ui::WindowText(combo);
    FillInstrumentCombo(MarketToSave(), IDC_EDITOR_INSTRUMENT);
    // With no earlier choice, the selection is left as FillInstrumentCombo made it. Otherwise the
    // same code is selected again, or the first item if this market doesn't list it.
    if (chosen.empty()) return;
    const LRESULT item = ::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(chosen.c_str()));
    ::SendMessage(combo, CB_SETCURSEL, item == CB_ERR ? 0 : static_cast<WPARAM>(item), 0);
}

void CMarketRowEditor::ShowRowInstrument(const QvDb2::CRow& row, const QvDb2::CTable& table) {
    const HWND combo = GetDlgItem(IDC_EDITOR_INSTRUMENT);
    // The code in I_NAME is tried only after FieldToControl returned false for the short name.
    if (!FieldToControl(combo, row, table, "I_SHORTNAME", nullptr))
        FieldToControl(combo, row, table, "I_NAME", nullptr);
}

std::string CMarketRowEditor::ChosenInstrumentName(const std::string& market) const {
    QvModel::CModel* model = GetModel();
    const std::string code = platform::ui::WindowText(GetDlgItem(IDC_EDITOR_INSTRUMENT));
    // The combo's text is taken as an instrument code of the market passed in, so that has to be
    // the market the combo was filled for.
    return model && !code.empty() ? model->GetInstrumentBySecCode(market, code).name : std::string();
}

// ---- non-trading intervals ----

UINT CTabEdit_NonTradingTime::GetDialogId() const { return IDD_NON_TRADING_TIME; }

BOOL CTabEdit_NonTradingTime::OnInitDialog(HWND, LPARAM) {
    InitDialogControls();
    return TRUE;
}

void CTabEdit_NonTradingTime::BindControls() {
    const std::string& table = GetEditContext().m_strTable;
    BindControlToField(IDC_NTT_FROM, table, "I_TIME_FROM");
    BindControlToField(IDC_NTT_TO, table, "I_TIME_TO");
    ApplyControlStates();
}

void CTabEdit_NonTradingTime::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    ShowRowMarket(row, table);
    FieldToControl(GetDlgItem(IDC_NTT_FROM), row, table, "I_TIME_FROM", nullptr);
    FieldToControl(GetDlgItem(IDC_NTT_TO), row, table, "I_TIME_TO", nullptr);
}

void CTabEdit_NonTradingTime::OnOK() {
    const std::string market = MarketToSave();
    SaveRow([&](QvDb2::CRow& row, QvDb2::CTable& table) {
        row.TrySetField(table, "TRADEBOARD", CVarType(market.c_str()));
        TimeToField(GetDlgItem(IDC_NTT_FROM), row, table, "I_TIME_FROM");
        TimeToField(GetDlgItem(IDC_NTT_TO), row, table, "I_TIME_TO");
        // The server decides on an interval that ends before it starts; the log says it went so.
        const int from = table.GetColumnIndex("I_TIME_FROM", -1), to = table.GetColumnIndex("I_TIME_TO", -1);
        // Runs after both times are in the row, as it reads them back from there. They are
        // compared as texts: "18:00" is later than "09:00" by its first character, which holds
        // while both have the same zero-padded form. Equal times give no warning, and a missing
        // column skips the check.
        if (from >= 0 && to >= 0 &&
            ReferenceText(row.GetField(static_cast<unsigned>(from))) >
                ReferenceText(row.GetField(static_cast<unsigned>(to))))
            if (app::IMessages* messages = BackOfficeServices().messages)
                messages->ShowError("CTabEdit_NonTradingTime",
                                    "Начало интервала позже его конца; интервал отправлен.", kEventWarning, 0,
                                    false, true);
    });
}

// ---- the trading calendar ----

UINT CTabEdit_TradingCalendar::GetDialogId() const { return IDD_TRADING_CALENDAR; }

BOOL CTabEdit_TradingCalendar::OnInitDialog(HWND, LPARAM) {
    const HWND statuses = GetDlgItem(IDC_CALENDAR_STATUS);
    QvController::CBaseController* controller = GetController();
    if (controller && controller->GetDictionaryCtrl().FindDictionaryIndex("trading_calendar_dict") >= 0) {
        // Filling and saving both translate the status through m_statuses, so it has to name the
        // dictionary the combo was filled from.
        m_statuses = "trading_calendar_dict";
        FillDictionaryCombo(statuses, m_statuses, false);
    } else if (controller) {
        // m_statuses still names dictionary_values in this branch, so these keys are looked up
        // there and FillControlsFromRow and OnOK use the same dictionary.
        for (int key : {209, 210, 211, 212, 216}) {
            const std::string text = DictionaryKeyText(controller, m_statuses, key);
            ::SendMessage(statuses, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
    }
    ::SendMessage(statuses, CB_SETCURSEL, 0, 0);
    InitDialogControls();
    return TRUE;
}

void CTabEdit_TradingCalendar::BindControls() {
    const std::string& table = GetEditContext().m_strTable;
    BindControlToField(IDC_CALENDAR_DATE, table, "I_DATE");
    BindControlToField(IDC_CALENDAR_STATUS, table, "I_STATUS");
    BindControlToField(IDC_CALENDAR_COMMENT, table, "I_COMMENT");
    ApplyControlStates();
}

void CTabEdit_TradingCalendar::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    ShowRowMarket(row, table);
    FieldToControl(GetDlgItem(IDC_CALENDAR_DATE), row, table, "I_DATE", nullptr);
    FieldToControl(GetDlgItem(IDC_CALENDAR_STATUS), row, table, "I_STATUS", m_statuses);
    FieldToControl(GetDlgItem(IDC_CALENDAR_COMMENT), row, table, "I_COMMENT", nullptr);
}

void CTabEdit_TradingCalendar::OnOK() {
    // Settled once before saving: the shown row's market if it has one, else the terminal's at
    // this moment.
    const std::string market = MarketToSave();
    SaveRow([&](QvDb2::CRow& row, QvDb2::CTable& table) {
        row.TrySetField(table, "I_CLIENT_NAME", CVarType(0));
        row.TrySetField(table, "TRADEBOARD", CVarType(market.c_str()));
        // The chosen text is turned back into its key through the dictionary picked in
        // OnInitDialog; another one could lack the text or give it a different key.
        ControlToField(GetDlgItem(IDC_CALENDAR_STATUS), row, table, "I_STATUS", m_statuses, false);
        DateToField(GetDlgItem(IDC_CALENDAR_DATE), row, table, "I_DATE");
        ControlToField(GetDlgItem(IDC_CALENDAR_COMMENT), row, table, "I_COMMENT", nullptr, false);
    });
}
