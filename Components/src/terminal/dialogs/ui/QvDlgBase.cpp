#include "terminal/dialogs/ui/QvDlgBase.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/gdi/Icons.h"
#include "platform/kernel/Resource.h"
#include "platform/kernel/Time.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/Static.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/Model.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/dialogs/DialogServices.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/values/TypedField.h"

namespace {

constexpr WPARAM kF11 = 0x7A;
constexpr const char* kUnknownTableError = "Unknown error accessing table";

std::string ClassOf(HWND window) {
    char name[64] = {};
    ::GetClassName(window, name, sizeof name);
    return name;
}

void DisableEditing(HWND parent) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const std::string cls = ClassOf(child);
        if (cls == "ComboBox" || cls == "Edit" || cls == "Button") ::EnableWindow(child, FALSE);
        DisableEditing(child);
    }
}

// The caption a dialog puts before a field ("Сумма:"), as a refusal names the field; empty without one.
std::string ControlLabel(HWND control) {
    const HWND before = ::GetWindow(control, GW_HWNDPREV);
    if (!before || ClassOf(before) != "Static") return {};
    std::string label;
    for (const char c : platform::ui::WindowText(before))
        if (c != '&') label += c;
    while (!label.empty() && (label.back() == ':' || label.back() == ' ')) label.pop_back();
    return label;
}

void SetRedraw(HWND window, bool on) { ::SendMessage(window, WM_SETREDRAW, on ? TRUE : FALSE, 0); }

std::string Text(const CVarType& value) {
    const char* text = value.GetString();
    return text ? text : "";
}

}  // namespace

CQvDlgBase::CQvDlgBase() : Dialog(0) {}

CQvDlgBase::~CQvDlgBase() {
    RemoveMessageFilter();
    if (app::IWindowOpeners* openers = DialogServices().openers) openers->OnRowEditorDestroyed(this);
}

// ---- the dialog's server ----

app::IServerController* CQvDlgBase::GetServer() const {
    app::IServerAccess* servers = DialogServices().servers;
    return servers ? servers->GetServerController(m_context.m_nServer) : nullptr;
}

QvController::CBaseController* CQvDlgBase::GetController() const {
    app::IServerController* server = GetServer();
    return server ? server->GetBaseController() : nullptr;
}

QvModel::CModel* CQvDlgBase::GetModel() const {
    app::IServerController* server = GetServer();
    return server ? server->GetAccountModel() : nullptr;
}

QvDb2::CTable& CQvDlgBase::FindEditedTable() const {
    QvController::CBaseController* controller = GetController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    if (!source) throw Win32::CException("CQvDlgBase::FindEditedTable", "No server data source");
    return *source->FindTable(m_context.m_strTable.c_str());
}

// ---- life ----

void CQvDlgBase::SetEditContext(const SEditRowRequest& request) {
    m_context = request;
    if (m_hWnd && !m_closing) {
        ShowContextRow();
        if (m_context.m_nOperation == SEditRowRequest::kView) ApplyViewMode();
    }
    OnEditContextSet();
}

HWND CQvDlgBase::Create(HWND parent) {
    const platform::ui::DialogTemplate* dialog = platform::ui::FindDialogTemplate(GetDialogId());
    if (!dialog || m_hWnd) return nullptr;
    const HWND window = platform::ui::CreateDialogFromTemplate(*dialog, parent, this, 0);
    if (!window) return nullptr;
    m_ownsItself = true;
    if (ShowAfterCreate()) {
        platform::ui::CenterWindow(window, parent);
        ::ShowWindow(window, SW_SHOW);
    }
    return window;
}

void CQvDlgBase::CloseDialog() {
    if (m_closing || !m_hWnd) return;
    m_closing = true;
    if (app::IMainWindowServices* window = DialogServices().window)
        window->PostToMainWindow(kReactivateChildMessage, 0, 0);
    // Last: the window's end deletes this object.
    ::DestroyWindow(m_hWnd);
}

void CQvDlgBase::RemoveMessageFilter() {
    if (!m_filterInstalled) return;
    m_filterInstalled = false;
    platform::ui::RemoveMessageFilter(this);
}

void CQvDlgBase::OnFinalMessage(HWND) {
    RemoveMessageFilter();
    if (m_ownsItself) delete this;
}

// ---- start-up ----

void CQvDlgBase::InitDialogControls() {
    if (!m_filterInstalled) {
        platform::ui::AddMessageFilter(this);
        m_filterInstalled = true;
    }
    BindControls();
    if (const HWND market = GetDlgItem(IDC_EDITOR_MARKET)) {
        m_marketSelector.m_treeStyle = CTreeComboCtrl::kDefaultTreeStyle;
        m_hasMarketSelector = m_marketSelector.SubclassWindow(market) && m_marketSelector.CreateTree();
    }
    if (const HWND client = GetDlgItem(IDC_EDITOR_CLIENT))
        m_hasClientSelector = m_clientSelector.SubclassWindow(client);
    if (m_hasClientSelector) {
        QvModel::CClientMap clients;
        if (QvModel::CModel* model = GetModel()) model->GetClients(clients);
        const HWND combo = m_clientSelector.m_hWnd;
        SetRedraw(combo, false);
        for (const auto& [id, client] : clients)
            ::SendMessage(combo, CB_ADDSTRING, 0,
                          reinterpret_cast<LPARAM>(ClientSelectorText(client).c_str()));
        SetRedraw(combo, true);
    }
    if (m_hasMarketSelector) m_marketSelector.FillMarkets();
    SyncClientSelection();
    if (m_context.m_nServer == 0) SyncMarketSelection();
    ShowContextRow();
    if (m_context.m_nOperation == SEditRowRequest::kView) ApplyViewMode();
}

void CQvDlgBase::ShowContextRow() {
    if (!m_context.ReadsRow()) return;
    try {
        QvDb2::CTable& table = FindEditedTable();
        const QvDb2::CRow row = table.GetRow(CVarType(static_cast<long long>(m_context.m_nRowKey)));
        FillControlsFromRow(row, table);
    } catch (const Win32::CException& e) {
        ReportError(e.GetMessage(), false);
    } catch (...) {
        ReportError(kUnknownTableError, false);
    }
}

void CQvDlgBase::ApplyViewMode() {
    DisableEditing(m_hWnd);
    if (const HWND cancel = GetDlgItem(IDCANCEL)) {
        ::SetWindowText(cancel, "Закрыть");
        ::EnableWindow(cancel, TRUE);
    }
}

void CQvDlgBase::ReportError(const std::string& text, bool show) {
    if (app::IMessages* messages = DialogServices().messages)
        messages->ShowError("", text, kEventError, 0, show, true);
}

// ---- binding ----

void CQvDlgBase::BindControlToField(int controlId, const std::string& table, const char* field) {
    if (table.empty() || !field || !*field) return;
    bool enabled = false;
    try {
        QvController::CBaseController* controller = GetController();
        QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
        QvDb2::CTable* found = source ? source->GetTable(table.c_str()) : nullptr;
        enabled = found && found->GetColumnIndex(field, -1) >= 0;
    } catch (...) {
        enabled = false;
    }
    m_controlStates[controlId] = enabled;
}

void CQvDlgBase::ApplyControlStates() {
    for (const auto& [id, enabled] : m_controlStates)
        if (const HWND control = GetDlgItem(id)) ::EnableWindow(control, enabled ? TRUE : FALSE);
}

// ---- combo boxes ----

int CQvDlgBase::FillDictionaryCombo(HWND combo, const char* dictionary, bool includeAll) {
    QvController::CBaseController* controller = GetController();
    if (!controller || !dictionary) return 0;
    const int index = controller->GetDictionaryCtrl().FindDictionaryIndex(dictionary);
    if (index < 0) return 0;
    std::map<CVarType, CVarType> entries;
    controller->GetDictionaryCtrl().FillList(index, entries);
    std::vector<std::string> texts;
    for (const auto& [code, text] : entries) {
        CVarType number = code;
        if (includeAll || (number.ChangeType(VT_I4) && number.GetLong() != 0)) texts.push_back(Text(text));
    }
    SetRedraw(combo, false);
    for (const std::string& text : texts)
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SetRedraw(combo, true);
    if (::SendMessage(combo, CB_GETCOUNT, 0, 0) > 0) ::SendMessage(combo, CB_SETCURSEL, 0, 0);
    return 1;
}

bool CQvDlgBase::FillInstrumentCombo(const std::string& market, int controlId) {
    const HWND combo = GetDlgItem(controlId);
    if (!combo) return false;
    SetRedraw(combo, false);
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    std::map<std::string, std::string> names;
    if (QvModel::CModel* model = GetModel()) model->GetInstrumentNames(market, names);
    QvDb2::CTable* quotes = nullptr;
    if (market == "PSFU") {
        QvController::CBaseController* controller = GetController();
        QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
        quotes = source ? source->GetTable("QUOTES_PSFU*") : nullptr;
    }
    for (const auto& [code, shortName] : names) {
        if (market == "PSFU") {
            // Only instruments whose quote row names an issuer other than the code itself.
            bool listed = false;
            try {
                const std::int32_t key = quotes ? quotes->FindIndexedKey(code.c_str(), market.c_str()) : -1;
                if (key >= 0) {
                    const QvDb2::CRow row = quotes->GetRow(CVarType(static_cast<int>(key)));
                    listed =
                        Text(row.GetField(*quotes, "I_EMITENT")) != Text(row.GetField(*quotes, "I_NAME"));
                }
            } catch (...) {
                listed = false;
            }
            if (!listed) continue;
        }
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(code.c_str()));
    }
    SetRedraw(combo, true);
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
    ::InvalidateRect(combo, nullptr, TRUE);
    ::UpdateWindow(combo);
    return true;
}

bool CQvDlgBase::FillAccountCombo(const std::string& board, LONG clientId, int controlId) {
    const HWND combo = GetDlgItem(controlId);
    QvModel::CModel* model = GetModel();
    if (!combo || !model) return false;
    std::vector<QvModel::CAccount> accounts;
    if (model->GetAccounts(clientId, board, accounts) == 0) return false;
    ::EnableWindow(combo, TRUE);
    SetRedraw(combo, false);
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    for (const QvModel::CAccount& account : accounts)
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(account.GetDisplayText().c_str()));
    SetRedraw(combo, true);
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
    ::InvalidateRect(combo, nullptr, TRUE);
    return true;
}

// ---- fields and controls ----

bool CQvDlgBase::FieldToControl(HWND control, const QvDb2::CRow& row, const QvDb2::CTable& table,
                                const char* field, const char* dictionary) {
    return FieldIndexToControl(control, row, table.GetColumnIndex(field, -1), dictionary);
}

bool CQvDlgBase::FieldIndexToControl(HWND control, const QvDb2::CRow& row, int column,
                                     const char* dictionary) {
    if (column == -1) return false;
    const CVarType& value = row.GetField(static_cast<unsigned>(column));
    if (value.IsEmpty()) return false;
    std::string text;
    if (!dictionary)
        text = Text(value);
    else if (value.HasValue())
        if (QvController::CBaseController* controller = GetController())
            text = Text(controller->DictionaryText(dictionary, value));
    const std::string cls = ClassOf(control);
    if (cls == "ComboBox") {
        const LRESULT item = ::SendMessage(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(text.c_str()));
        if (item == CB_ERR) return false;
        ::SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
        return true;
    }
    if (cls == DATETIMEPICK_CLASS) {
        if (text.empty()) {
            ::SendMessage(control, DTM_SETSYSTEMTIME, GDT_NONE, 0);
            return true;
        }
        SYSTEMTIME moment{};
        ::GetLocalTime(&moment);
        const bool timePicker = (::GetWindowLong(control, GWL_STYLE) & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
        const bool colons = text.find(':') != std::string::npos;
        int a = 0, b = 0, c = 0;
        if (!colons && !timePicker && std::count(text.begin(), text.end(), '.') == 2) {
            std::sscanf(text.c_str(), "%d.%d.%d", &a, &b, &c);
            moment.wDay = static_cast<WORD>(a);
            moment.wMonth = static_cast<WORD>(b);
            moment.wYear = static_cast<WORD>(c);
        } else {
            // Times are written with full stops and read in both forms.
            std::sscanf(text.c_str(), colons ? "%d:%d:%d" : "%d.%d.%d", &a, &b, &c);
            moment.wHour = static_cast<WORD>(a);
            moment.wMinute = static_cast<WORD>(b);
            moment.wSecond = static_cast<WORD>(c);
        }
        moment.wMilliseconds = 0;
        ::SendMessage(control, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&moment));
        return true;
    }
    ::SetWindowText(control, text.c_str());
    return true;
}

bool CQvDlgBase::ControlToField(HWND control, QvDb2::CRow& row, const QvDb2::CTable& table, const char* field,
                                const char* dictionary, bool skipEmpty) {
    const int column = table.GetColumnIndex(field, -1);
    if (column < 0) return false;
    const std::string text = platform::ui::WindowText(control);
    if (skipEmpty && text.empty()) return false;
    CVarType value(text.c_str());
    // A number typed into an edit goes with the point, or not at all.
    if (!dictionary && ClassOf(control) == "Edit") {
        const std::string label = ControlLabel(control);
        value = QvDb2::TypedFieldValue(
            table, static_cast<unsigned>(column), text,
            label.empty() ? QvDb2::FieldLabel(table, static_cast<unsigned>(column)) : label);
    }
    if (dictionary) {
        QvController::CBaseController* controller = GetController();
        const int index = controller ? controller->GetDictionaryCtrl().FindDictionaryIndex(dictionary) : -1;
        if (index < 0)
            throw Win32::CException("CQvDlgBase::ControlToField",
                                    ("No dictionary " + std::string(dictionary)).c_str());
        const CVarType key = controller->GetDictionaryCtrl().FindKey(index, value);
        // The dictionary's fallback is no code of that text.
        if (!key.HasValue() || Text(controller->GetDictionaryCtrl().Translate(index, key)) != text)
            throw Win32::CException("CQvDlgBase::ControlToField",
                                    ("\"" + text + "\" не найдено в справочнике " + dictionary).c_str());
        value = key;
    }
    row.SetField(static_cast<unsigned>(column), value);
    return true;
}

bool CQvDlgBase::DateTimeToField(HWND picker, bool isDate, QvDb2::CRow& row, const QvDb2::CTable& table,
                                 const char* field) {
    return isDate ? DateToField(picker, row, table, field) : TimeToField(picker, row, table, field);
}

namespace {

bool PickerToField(HWND picker, QvDb2::CRow& row, const QvDb2::CTable& table, const char* field, bool date) {
    const int column = table.GetColumnIndex(field, -1);
    if (column < 0) return false;
    SYSTEMTIME moment{};
    char text[32] = {};
    if (::SendMessage(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&moment)) == GDT_VALID) {
        if (date)
            std::snprintf(text, sizeof text, "%2.2d.%2.2d.%4.4d", moment.wDay, moment.wMonth, moment.wYear);
        else
            std::snprintf(text, sizeof text, "%2.2d.%2.2d.%2.2d", moment.wHour, moment.wMinute,
                          moment.wSecond);
    }
    row.SetField(static_cast<unsigned>(column), CVarType(text));
    return true;
}

}  // namespace

bool CQvDlgBase::DateToField(HWND picker, QvDb2::CRow& row, const QvDb2::CTable& table, const char* field) {
    return PickerToField(picker, row, table, field, true);
}

bool CQvDlgBase::TimeToField(HWND picker, QvDb2::CRow& row, const QvDb2::CTable& table, const char* field) {
    return PickerToField(picker, row, table, field, false);
}

// ---- saving ----

bool CQvDlgBase::SaveRow(const std::function<void(QvDb2::CRow&, QvDb2::CTable&)>& fill) {
    return SaveRowAs(ESave::ByOperation, fill);
}

bool CQvDlgBase::SaveRowAs(ESave kind, const std::function<void(QvDb2::CRow&, QvDb2::CTable&)>& fill) {
    // A second press while the first row waits sends nothing.
    if (m_awaitingAnswer) return false;
    return SendFilledRow(fill, true, kind);
}

bool CQvDlgBase::SendRow(const std::function<void(QvDb2::CRow&, QvDb2::CTable&)>& fill) {
    return SendFilledRow(fill, false, ESave::ByOperation);
}

bool CQvDlgBase::SaveTransaction(int type, const std::function<void(QvDb2::CRow&, QvDb2::CTable&)>& fill) {
    if (m_awaitingAnswer) return false;
    return SendFilledRow(fill, true, ESave::Insert, type);
}

QvDb2::CTable& CQvDlgBase::FindTransactionTable(int type) const {
    app::IServerController* server = GetServer();
    const std::string name = server ? server->GetCatalogTransactionName(type, m_context.m_strMarket) : "";
    QvController::CBaseController* controller = GetController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    QvDb2::CTable* table = name.empty() || !source ? nullptr : source->GetTable(name.c_str());
    if (!table)
        throw Win32::CException("CQvDlgBase::SaveTransaction",
                                ("Сервер не знает транзакции типа " + std::to_string(type) + " рынка \"" +
                                 m_context.m_strMarket + "\": запись не отправлена.")
                                    .c_str());
    return *table;
}

bool CQvDlgBase::SendFilledRow(const std::function<void(QvDb2::CRow&, QvDb2::CTable&)>& fill,
                               bool awaitAnswer, ESave kind, int transactionType) {
    app::IServerController* server = awaitAnswer && AwaitsAnswer() ? GetServer() : nullptr;
    bool waits = false;
    try {
        QvDb2::CTable& edited = FindEditedTable();
        QvDb2::CTable& table = transactionType ? FindTransactionTable(transactionType) : edited;
        QvDb2::CRow row(table);
        fill(row, table);
        const bool inserts = kind == ESave::ByOperation ? m_context.m_nOperation == SEditRowRequest::kNew ||
                                                              m_context.m_nOperation == SEditRowRequest::kCopy
                                                        : kind == ESave::Insert;
        if (!inserts) row.SetField(0, CVarType(static_cast<long long>(m_context.m_nRowKey)));
        // Waiting before the send: the answer is read on this thread, after the send.
        if (server && transactionType) {
            // The transaction's fields as the edited table's row that will carry them.
            QvDb2::CRow echo(edited);
            for (const QvDb2::CColumn& column : table.GetColumns())
                if (column.index > 0 && column.index < row.GetFieldCount())
                    echo.TrySetField(edited, column.acronym.c_str(), row.GetField(column.index));
            waits = server->AwaitRowAnswer(edited.GetName(), app::IServerController::kAnyRowAnswer, echo);
        } else if (server) {
            waits = server->AwaitRowAnswer(table.GetName(), inserts ? -1 : m_context.m_nRowKey, row);
        }
        const bool sent = inserts ? table.AddRow(row) : table.UpdateRow(row);
        if (!sent) {
            if (waits) server->CancelRowAnswer();
            ReportError("Запись не отправлена на сервер: нет связи или запрос не принят.", true);
            return false;
        }
    } catch (const Win32::CException& e) {
        if (waits) server->CancelRowAnswer();
        ReportError(e.GetMessage(), true);
        return false;
    } catch (...) {
        if (waits) server->CancelRowAnswer();
        ReportError(kUnknownTableError, true);
        return false;
    }
    if (!awaitAnswer) return true;
    if (!waits) {
        CloseDialog();
        return true;
    }
    StartAnswerWait();
    ShowAnswer("Запись отправлена, ожидается ответ сервера...");
    return true;
}

void CQvDlgBase::StartAnswerWait() {
    m_awaitingAnswer = true;
    if (const HWND ok = GetDlgItem(IDOK)) ::EnableWindow(ok, FALSE);
    ::SetTimer(m_hWnd, kAnswerTimer, kAnswerTimeout, nullptr);
}

bool CQvDlgBase::SendAwaited(QvDb2::CTable& table, const QvDb2::CRow& row, EAwaited kind,
                             const RowSender& send) {
    app::IServerController* server = GetServer();
    if (!server || (kind != EAwaited::Insert && row.GetFieldCount() == 0)) return false;
    CVarType key = kind == EAwaited::Insert ? CVarType(-1LL) : row.GetField(0);
    if (!key.ChangeType(VT_I8)) return false;
    const bool waits = kind == EAwaited::Delete
                           ? server->AwaitRowDelete(table.GetName(), key.GetInt64())
                           : server->AwaitRowAnswer(table.GetName(), key.GetInt64(), row);
    return waits && SendUnderWait(*server, table, row, kind, send);
}

bool CQvDlgBase::SendTransactionAwaited(QvDb2::CTable& transaction, const QvDb2::CRow& row,
                                        const std::string& answerTable, const QvDb2::CRow& echo) {
    app::IServerController* server = GetServer();
    return server && server->AwaitRowAnswer(answerTable, app::IServerController::kAnyRowAnswer, echo) &&
           SendUnderWait(*server, transaction, row, EAwaited::Insert);
}

bool CQvDlgBase::SendUnderWait(app::IServerController& server, QvDb2::CTable& table, const QvDb2::CRow& row,
                               EAwaited kind, const RowSender& send) {
    bool sent = false;
    try {
        sent = send                       ? send(table, row)
               : kind == EAwaited::Insert ? table.AddRow(row)
               : kind == EAwaited::Change ? table.UpdateRow(row)
                                          : table.DeleteRow(row);
    } catch (const Win32::CException& e) {
        ReportError(e.GetMessage(), false);
    }
    if (!sent) {
        server.CancelRowAnswer();
        return false;
    }
    StartAnswerWait();
    return true;
}

void CQvDlgBase::EndAnswerWait() {
    m_awaitingAnswer = false;
    if (m_hWnd) ::KillTimer(m_hWnd, kAnswerTimer);
}

void CQvDlgBase::OnAnswerTimeout() {
    // Nothing is sent again by itself: whether the row arrived is for the user to see.
    ShowAnswer("Сервер не ответил за 30 секунд; запись повторно не отправлялась.");
    if (const HWND ok = GetDlgItem(IDOK)) ::EnableWindow(ok, TRUE);
}

void CQvDlgBase::OnRowAnswer(int server, const std::string& table, std::int64_t, const QvDb2::CRow* row,
                             const std::string& refusal) {
    if (!m_awaitingAnswer || m_closing || server != m_context.m_nServer || table != m_context.m_strTable)
        return;
    EndAnswerWait();
    if (row) {
        CloseDialog();
        return;
    }
    ShowAnswer("Сервер отклонил запись: " + refusal);
    if (const HWND ok = GetDlgItem(IDOK)) ::EnableWindow(ok, TRUE);
}

void CQvDlgBase::ShowAnswer(const std::string& text) {
    if (!m_hWnd) return;
    if (!m_answerLine) m_answerLine = GetDlgItem(IDC_EDITOR_ANSWER);
    if (!m_answerLine) {
        // One line more at the bottom of the dialog.
        constexpr int kLine = 20;
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, client.right, client.bottom + kLine,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_answerLine = ::CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 8, client.bottom,
                                        std::max(0, static_cast<int>(client.right) - 16), kLine - 4, m_hWnd,
                                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_EDITOR_ANSWER)),
                                        nullptr, nullptr);
        ::SendMessage(m_answerLine, WM_SETFONT, ::SendMessage(m_hWnd, WM_GETFONT, 0, 0), FALSE);
    }
    ::SetWindowText(m_answerLine, text.c_str());
}

bool CQvDlgBase::QueueTableRequest(const std::string& table, std::int64_t key) {
    app::IServerController* server = GetServer();
    return server && server->QueueTableRequest(table, key);
}

// ---- the selectors ----

void CQvDlgBase::SyncClientSelection() {
    QvModel::CModel* model = GetModel();
    const QvModel::SClientInfo client = model ? model->GetCurrentClient() : QvModel::SClientInfo();
    if (m_hasClientSelector && m_clientSelector.m_hWnd) {
        const HWND combo = m_clientSelector.m_hWnd;
        const LRESULT selected = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
        const std::string text = ClientSelectorText(client);
        if (selected == CB_ERR || platform::ui::WindowText(combo) != text)
            ::SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(text.c_str()));
    }
    OnClientChanged(client);
}

void CQvDlgBase::SyncMarketSelection() {
    QvModel::CModel* model = GetModel();
    const QvModel::CMarket market = model ? model->GetCurrentMarket() : QvModel::CMarket();
    if (m_hasMarketSelector && m_marketSelector.m_hWnd &&
        (!m_marketSelector.GetSelectedItem() || m_marketSelector.GetSelectedText() != market.name))
        m_marketSelector.SelectMarket(market.name.c_str());
    FillInstrumentCombo(market.code, IDC_EDITOR_INSTRUMENT);
    OnMarketChanged(market);
}

std::string CQvDlgBase::ClientSelectorText(const QvModel::SClientInfo& client) const {
    return ClientSelectorShowsLogins() && !client.login.empty() ? client.login : client.fullName;
}

void CQvDlgBase::OnClientSelChange() {
    QvModel::CModel* model = GetModel();
    app::IServerAccess* servers = DialogServices().servers;
    if (!model || !servers) return;
    const std::string text = platform::ui::WindowText(m_clientSelector.m_hWnd);
    QvModel::SClientInfo chosen;
    if (ClientSelectorShowsLogins()) {
        QvModel::CClientMap clients;
        model->GetClients(clients);
        for (const auto& [id, client] : clients)
            if (ClientSelectorText(client) == text) chosen = client;
    } else {
        chosen = model->FindClientByFullName(text);
    }
    if (chosen.id != -1 && chosen.id != model->GetCurrentClient().id) servers->SetCurrentClient(chosen.id);
}

void CQvDlgBase::OnMarketSelChange() {
    if (m_context.m_strTable == "EXCHANGE_COMMISSIONS_EQ") return;
    if (m_context.m_nServer != 0 && m_context.m_nServer != 1) return;
    QvModel::CModel* model = GetModel();
    QvController::CBaseController* server = GetController();
    app::IServerAccess* servers = DialogServices().servers;
    if (!model || !server || !servers) return;
    const std::string text = m_hasMarketSelector
                                 ? m_marketSelector.GetSelectedText()
                                 : platform::ui::WindowText(GetDlgItem(IDC_EDITOR_MARKET_COMBO));
    if (text == model->GetCurrentMarket().name) return;
    const std::string code = Text(server->DictionaryCode("markets", CVarType(text.c_str())));
    if (!code.empty()) servers->SetCurrentMarket(m_context.m_nServer, code.c_str());
}

// ---- messages ----

BOOL CQvDlgBase::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_EDITOR_CLIENT && code == CBN_SELCHANGE) {
        OnClientSelChange();
        return TRUE;
    }
    if ((id == IDC_EDITOR_MARKET || id == IDC_EDITOR_MARKET_COMBO) && code == CBN_SELCHANGE) {
        OnMarketSelChange();
        return TRUE;
    }
    if (id == IDC_EDITOR_INSTRUMENT_COMBO && code == CBN_SELCHANGE) return TRUE;
    if (id == IDOK && code == BN_CLICKED) {
        // A field refused while the row was being filled (a number that is none) is said in the
        // dialog, which stays as typed; nothing went.
        try {
            OnOK();
        } catch (const Win32::CException& e) {
            ReportError(e.GetMessage(), false);
            ShowAnswer(e.GetMessage());
        }
        return TRUE;
    }
    if (id == IDCANCEL && code == BN_CLICKED) {
        CloseDialog();
        return TRUE;
    }
    return Dialog::OnCommand(id, code, control);
}

BOOL CQvDlgBase::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT& result) {
    if (message == kRebindControlsMessage) {
        BindControls();
        result = 0;
        return TRUE;
    }
    if (message == WM_TIMER && wParam == kAnswerTimer) {
        if (m_awaitingAnswer) {
            EndAnswerWait();
            if (app::IServerController* server = GetServer()) server->CancelRowAnswer();
            OnAnswerTimeout();
        }
        result = 0;
        return TRUE;
    }
    if (message == WM_DESTROY && m_awaitingAnswer) {
        // Closed while waiting: a later status is no refusal of this row.
        if (app::IServerController* server = GetServer()) server->CancelRowAnswer();
        EndAnswerWait();
    }
    if (message == WM_DESTROY && m_icon) {
        ::DestroyIcon(m_icon);
        m_icon = nullptr;
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

void CQvDlgBase::SetEditorIcon(UINT iconId) {
    if (!m_hWnd) return;
    auto* icon = static_cast<HICON>(::LoadImage(nullptr, MAKEINTRESOURCE(static_cast<WORD>(iconId)),
                                                IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    if (!icon) return;
    ::SendMessage(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    if (m_icon) ::DestroyIcon(m_icon);
    m_icon = icon;
}

bool OpenHelpOnRequest(UINT message, WPARAM wParam, int topic) {
    constexpr WPARAM kContextHelp = 0xF180;  // SC_CONTEXTHELP
    if (message != WM_HELP && !(message == WM_SYSCOMMAND && (wParam & 0xFFF0) == kContextHelp)) return false;
    if (app::IWindowOpeners* openers = DialogServices().openers) openers->OpenManual(topic, false);
    return true;
}

BOOL CQvDlgBase::PreTranslateMessage(MSG* message) {
    if (!m_hWnd || !::IsWindow(m_hWnd)) return FALSE;
    // Only what goes to this dialog: another editor or the main frame keeps its own F11.
    const bool ours = message->hwnd == m_hWnd || ::IsChild(m_hWnd, message->hwnd);
    if (ours && message->message == WM_KEYDOWN && message->wParam == kF11) {
        if (m_hasClientSelector && m_clientSelector.m_hWnd) {
            ::SetFocus(m_clientSelector.m_hWnd);
            ::SendMessage(m_clientSelector.m_hWnd, CB_SHOWDROPDOWN, TRUE, 0);
        } else if (app::IMainWindowServices* window = DialogServices().window) {
            window->PostToMainWindow(kEditorKeyMessage, kF11, 0);
        }
        return TRUE;
    }
    return ours ? ForwardDialogMessage(message) : FALSE;
}

BOOL CQvDlgBase::ForwardDialogMessage(MSG* message) {
    const bool keys = message->message >= 0x100 && message->message <= 0x109;
    const bool mouse = message->message >= 0x200 && message->message <= 0x20D;
    if (!keys && !mouse) return FALSE;
    HWND focus = ::GetFocus();
    if (!focus || (focus != m_hWnd && !::IsChild(m_hWnd, focus))) return FALSE;
    while (focus != m_hWnd && ::GetParent(focus) != m_hWnd) focus = ::GetParent(focus);
    // A hosted control that takes the message whole answers 1; the dialog keys stay the layer's.
    return ::SendMessage(focus, WM_FORWARDMSG, 0, reinterpret_cast<LPARAM>(message)) == 1;
}

// ---- helpers ----

bool SplitCodeAndName(const std::string& text, std::string& code, std::string& name) {
    if (text.empty()) return false;
    const size_t separator = text.find("  -  ");
    if (separator == std::string::npos) {
        code = text;
        name.clear();
    } else {
        code = text.substr(0, separator);
        name = text.substr(separator + 5);
    }
    return true;
}

void SetWindowTransparency(HWND window, BYTE alpha) {
    ::SetWindowLong(window, GWL_EXSTYLE, ::GetWindowLong(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(window, 0, alpha, LWA_ALPHA);
}
