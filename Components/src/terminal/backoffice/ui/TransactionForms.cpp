// The HTML transaction forms' windows over the browser control.
#include "terminal/backoffice/ui/TransactionForms.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <utility>

#include "platform/print/PrintDialogs.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/viewers/BrowserEngine.h"
#include "platform/viewers/WebBrowser.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/backoffice/ui/BackOfficeServices.h"
#include "terminal/dialogs/ui/QvDlgBase.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/ui/DialogOwner.h"
#include "terminal/res/backoffice/FormResource.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"

namespace backoffice {
namespace {

// Without a message service nothing is shown and the result is 0, which is no button's id.
int Tell(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    app::IMessages* messages = BackOfficeServices().messages;
    return messages ? messages->MessageBoxText(owner, text, caption, type) : 0;
}

// Uses local time. tm_mon counts from 0 and tm_year from 1900, so a month of 2 prints as 03 and a
// year of 100 as 2000.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[40];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    return text;
}

// The CLIENTS row of a client; false when it cannot be read.
bool ReadClient(QvDb2::CTable& clients, ULONG id, QvDb2::CRow& row) {
    try {
        row = clients.GetRow(CVarType(static_cast<unsigned int>(id)));
        // A row without fields counts as unread, just like a lookup that throws, so callers have a
        // single failure to test.
        return row.GetFieldCount() > 0;
    } catch (const Win32::CException&) {
        return false;
    }
}

// A column the table lacks gives an empty string, so the form field stays blank instead of the
// whole form failing.
std::string ClientField(const QvDb2::CTable& clients, const QvDb2::CRow& row, const char* acronym) {
    const int column = clients.GetColumnIndex(acronym, -1);
    return column < 0 ? std::string() : row.GetField(static_cast<unsigned>(column)).GetString();
}

// The whole text into the file, which only its user may read.
bool WritePrivateFile(const std::string& path, const std::string& text) {
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0) return false;
    // The mode given to open matters only when the file is created. fchmod narrows a file that
    // already existed too, before any text goes into it.
    bool ok = ::fchmod(file, 0600) == 0;
    for (std::size_t done = 0; ok && done < text.size();) {
        // write may take only part of the text, so the loop resumes at done: of 10 bytes with 4
        // written, the next call offers the remaining 6. Zero or an error ends the loop as a
        // failure. Empty text skips the loop and succeeds.
        const ssize_t written = ::write(file, text.data() + done, text.size() - done);
        ok = written > 0;
        if (ok) done += static_cast<std::size_t>(written);
    }
    // close stands on the left of && so that it runs even after a failed write. Its own failure
    // also counts, since an error may surface only there.
    ok = ::close(file) == 0 && ok;
    // A half-written file is removed rather than left to be taken for a full one. An earlier file
    // at this path is already lost by then, because open truncated it.
    if (!ok) ::unlink(path.c_str());
    return ok;
}

HWND Owner() { return ActiveWindowOr(BackOfficeServices().window->GetMainWindow()); }

// The page's process has gone with what it held: the form ends, the user told.
void EndOnPageFailure(HWND dialog) {
    Tell(dialog, "Страница формы прекратила работу, форма закрыта.", kErrorCaption, MB_ICONERROR | MB_OK);
    EndDialog(dialog, IDCANCEL);
}

// Whether the forms' browser can start; the user is told why not.
bool BrowserReady() {
    std::string fault;
    if (platform::viewers::PrepareEngine(fault)) return true;
    Tell(Owner(), "Форма не может быть открыта: " + fault, kErrorCaption, MB_ICONERROR | MB_OK);
    return false;
}

// Doubles as a marker: both OnAnswer methods compare the refusal with this text to tell a timeout
// from a refusal by the server, so OnTimer must pass it unchanged.
constexpr char kNoAnswer[] = "Сервер не ответил за 30 секунд; запрос повторно не отправлялся.";

}  // namespace

// ---- the wait for the server's answer ----

bool CFormAnswerWait::Start(HWND window, int server, const std::string& table, std::int64_t key,
                            const QvDb2::CRow& awaited, Answered answered) {
    // One object follows one request at a time, so an earlier wait is dropped before the fields
    // are overwritten.
    Cancel();
    app::IServerController* binding = BackOfficeServices().servers->GetServerController(server);
    // Returning here leaves no listener and no timer behind. Callers take false as "not sent" and
    // do not send the row.
    if (!binding || !binding->AwaitRowAnswer(table, key, awaited)) return false;
    m_window = window;
    m_server = server;
    m_table = table;
    m_answered = std::move(answered);
    // The listener holds a bare this, so it must be taken off before this object goes. The dialogs
    // see to that by cancelling on WM_DESTROY.
    BackOfficeServices().openers->SetRowAnswerListener([this](int from, const std::string& name, std::int64_t,
                                                              const QvDb2::CRow* row,
                                                              const std::string& refusal) {
        // Rows of another server or table pass by without ending the wait.
        if (from != m_server || name != m_table || !m_answered) return;
        // The callback is moved to a local because Stop empties m_answered. It runs last, when the
        // wait is fully closed, since it may end the dialog or let the user start a new request.
        const Answered answered = std::move(m_answered);
        // The answer has arrived, so there is no wait left to withdraw from the server controller.
        Stop(false);
        answered(row, refusal);
    });
    ::SetTimer(m_window, kAnswerTimer, kAnswerTimeout, nullptr);
    return true;
}

void CFormAnswerWait::Stop(bool cancelWait) {
    // Both must be empty for there to be nothing to stop. The listener and OnTimer have already
    // moved m_answered out when they call, and then the table name is what still marks a running
    // wait.
    if (!m_answered && m_table.empty()) return;
    // The window may be gone by now, and a timer can be killed only on a live one.
    if (m_window && ::IsWindow(m_window)) ::KillTimer(m_window, kAnswerTimer);
    const app::ServiceSet& services = BackOfficeServices();
    if (services.servers && services.openers) {
        // The controller is looked up only when the wait must be withdrawn. With cancelWait false
        // just the listener is removed.
        if (app::IServerController* binding =
                cancelWait ? services.servers->GetServerController(m_server) : nullptr)
            binding->CancelRowAnswer();
        services.openers->SetRowAnswerListener({});
    }
    m_answered = {};
    // With the callback and the table name both cleared, a repeated Stop does nothing.
    m_table.clear();
}

// Returns false for another timer, or when nothing is awaited, so the dialog goes on to handle the
// message itself.
bool CFormAnswerWait::OnTimer(WPARAM id) {
    if (id != kAnswerTimer || !m_answered) return false;
    // Nothing is sent again by itself: whether the row arrived is for the user to see.
    const Answered answered = std::move(m_answered);
    // The wait is withdrawn before the user is told, so a row that comes late no longer reaches
    // the callback. The null row with kNoAnswer stands for the timeout.
    Stop(true);
    answered(nullptr, kNoAnswer);
    return true;
}

// Null when the service or the controller is missing, or when the base controller is of another
// type; callers must test the result.
CServerController* GetServerOf(int index) {
    app::IServerAccess* servers = BackOfficeServices().servers;
    app::IServerController* server = servers ? servers->GetServerController(index) : nullptr;
    return server ? dynamic_cast<CServerController*>(server->GetBaseController()) : nullptr;
}

CServerController* GetFirstServer() { return GetServerOf(0); }

// ---- the host ----

CTransactionFormHost::CTransactionFormHost(const SEditRowRequest& request, LONG clientId, LONG keyClientId,
                                           std::string page, std::string table)
    : Dialog(IDD_TRANSACTION_FORM),
      CDataConsumer(GetServerOf(request.m_nServer)),
      m_request(request),
      m_clientId(static_cast<ULONG>(clientId)),
      m_keyClientId(static_cast<ULONG>(keyClientId)),
      m_page(std::move(page)),
      m_tableName(std::move(table)),
      m_server(GetServerOf(request.m_nServer)) {
    // The dialog's template holds the browser control, whose window class has to be registered
    // before the dialog is created.
    platform::viewers::RegisterViewerClasses();
}

// A page read may finish after the dialog is gone. ReadPage tests this flag, and so does not call
// into a destroyed object.
CTransactionFormHost::~CTransactionFormHost() { *m_alive = false; }

BOOL CTransactionFormHost::OnInitDialog(HWND, LPARAM) {
    m_resize.Init(m_hWnd,
                  {{IDC_FORM_BROWSER, DLSZ_SIZE_X | DLSZ_SIZE_Y},
                   {IDC_FORM_SAVE, DLSZ_MOVE_X | DLSZ_MOVE_Y},
                   {IDC_FORM_CLEAR, DLSZ_MOVE_X | DLSZ_MOVE_Y},
                   {IDOK, DLSZ_MOVE_X | DLSZ_MOVE_Y},
                   {IDCANCEL, DLSZ_MOVE_X | DLSZ_MOVE_Y}},
                  true, true);
    platform::ui::CenterWindow(m_hWnd);
    if (const char* caption = GetCaption()) SetWindowText(m_hWnd, caption);
    std::string missing;
    m_table = m_server && m_server->GetDataSource() ? m_server->GetDataSource()->GetTable(m_tableName.c_str())
                                                    : nullptr;
    // The checks run from the connection down to the catalog, and the first failure gives the text
    // the user sees. Past this chain m_server and m_table are both set, which LoadFormData relies
    // on.
    if (!m_server)
        missing = "нет соединения с сервером";
    else if (!m_table)
        missing = "нет таблицы " + m_tableName;
    else if (!m_server->FindCatalogTable(m_tableName))
        missing = "в каталоге сервера нет таблицы " + m_tableName;
    if (missing.empty()) {
        m_columns.clear();
        for (const QvDb2::CColumn& column : m_table->GetColumns()) m_columns.push_back(column.acronym);
        // The result is not looked at: a reason left in missing is what stops the form.
        LoadFormData(missing);
    }
    if (!missing.empty()) {
        m_startFault = missing;
        Tell(m_hWnd, "Форма не может быть открыта: " + missing, kErrorCaption, MB_ICONERROR | MB_OK);
        // Leaving before WritePage means no form page is loaded, so FillForm is not triggered for
        // a form that cannot work.
        EndDialog(IDCANCEL);
        return TRUE;
    }
    ShowWindow(GetDlgItem(IDC_FORM_SAVE), SW_HIDE);
    // The fields are not filled here. The browser reports WBN_DOCUMENTCOMPLETE once the page has
    // loaded, and OnCommand then calls FillForm.
    WritePage(m_page);
    return TRUE;
}

void CTransactionFormHost::WritePage(const std::string& text) {
    platform::viewers::WriteDocument(GetDlgItem(IDC_FORM_BROWSER), text, "Форма");
}

BOOL CTransactionFormHost::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                LRESULT& result) {
    if (message == WM_SIZE || message == WM_GETMINMAXINFO) {
        if (m_resize.OnMessage(message, wParam, lParam, result)) return TRUE;
    }
    if (message == WM_KEYDOWN) {
        result = 0;
        return TRUE;
    }
    if (message == WM_TIMER && m_answer.OnTimer(wParam)) {
        result = 0;
        return TRUE;
    }
    // The wait's timer belongs to this window and its listener points into this dialog, so both
    // are dropped while the window still exists.
    if (message == WM_DESTROY) m_answer.Cancel();
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

BOOL CTransactionFormHost::OnCommand(WORD id, WORD code, HWND) {
    if (id == IDC_FORM_BROWSER) {
        // This comes for every page written, so the page that replaces the form after a clear is
        // filled the same way as the first.
        if (code == WBN_DOCUMENTCOMPLETE) FillForm();
        if (code == WBN_PAGEFAILED) EndOnPageFailure(m_hWnd);
        return TRUE;
    }
    if (code != 0) return FALSE;
    switch (id) {
        case IDC_FORM_SAVE:
            OnSave();
            return TRUE;
        case IDC_FORM_CLEAR:
            // OnClear goes before the new page is written, so that whatever it changes is in place
            // when the loaded page reaches FillForm.
            OnClear();
            WritePage(GetClearText());
            return TRUE;
        case IDOK:
            OnAdd();
            return TRUE;
        case IDCANCEL:
            OnCancel();
            return TRUE;
        default:
            return FALSE;
    }
}

// A request without a row returns false silently, while a failed lookup is also reported to the
// user. In both cases the caller must not use row.
bool CTransactionFormHost::ReadSourceRow(QvDb2::CRow& row) {
    if (!m_table || m_request.m_nRowKey == SEditRowRequest::kNoRow) return false;
    try {
        row = m_table->GetRow(CVarType(static_cast<long long>(m_request.m_nRowKey)));
        return row.GetFieldCount() > 0;
    } catch (const Win32::CException& error) {
        BackOfficeServices().messages->ShowError(error.GetWhere(), error.GetMessage(), kEventError, 0, false,
                                                 true);
        return false;
    }
}

// The elements arrive later, through a callback, so code after a ReadPage call cannot count on
// them. If the dialog is destroyed first, done is never called.
void CTransactionFormHost::ReadPage(std::function<void(std::vector<SHtmlElement>)> done) {
    std::weak_ptr<bool> alive = m_alive;
    platform::viewers::ReadElements(GetDlgItem(IDC_FORM_BROWSER), GetElementIds(),
                                    [alive, done = std::move(done)](std::vector<SHtmlElement> page) {
                                        if (auto held = alive.lock(); held && *held) done(std::move(page));
                                    });
}

void CTransactionFormHost::FillForm() {
    // Only adding and copying write into the page; for other operations it stays as loaded.
    if (m_request.m_nOperation != kAddMode && m_request.m_nOperation != kCopyMode) return;
    // The page is read before it is written because MakeFillWrites works out its writes from the
    // elements the page really has.
    ReadPage([this](std::vector<SHtmlElement> page) {
        platform::viewers::WriteElements(GetDlgItem(IDC_FORM_BROWSER), MakeFillWrites(page));
    });
}

ClientNameText CTransactionFormHost::ClientNames() const {
    // The returned function captures a copy of the server pointer instead of this, so it does not
    // depend on the dialog. Without a server the value's own text is used.
    CServerController* server = m_server;
    return [server](const CVarType& value) {
        return server ? std::string(server->TranslateDictionaryValue("clients_list", value).GetString())
                      : std::string(value.GetString());
    };
}

void CTransactionFormHost::OnAdd() {
    // m_sentRow is set while a sent request awaits its answer, and m_reading while the page is
    // being read. Either one blocks a second request from a repeated click.
    if (m_sentRow || m_reading || !m_table) return;
    m_reading = true;
    EnableWindow(GetDlgItem(IDOK), FALSE);
    ReadPage([this](std::vector<SHtmlElement> page) {
        m_reading = false;
        QvDb2::CRow row(*m_table);
        bool read = false;
        // Used when ReadForm just returns false; an exception replaces it with its own message.
        std::string refusal = "Ошибка получения данных из формы";
        try {
            read = ReadForm(page, row);
        } catch (const Win32::CException& error) {
            // A field the form cannot send as typed: said by its name, the form kept.
            BackOfficeServices().messages->ShowError(error.GetWhere(), error.GetMessage(), kEventError, 0,
                                                     false, true);
            read = false;
            refusal = error.GetMessage();
        }
        if (!read) {
            EnableWindow(GetDlgItem(IDOK), TRUE);
            Tell(m_hWnd, refusal, kErrorCaption, MB_ICONERROR | MB_OK);
            return;
        }
        // Awaited before the send: the answer is read on this thread, after it.
        const bool waits =
            m_server &&
            m_answer.Start(m_hWnd, m_server->GetIndex(), m_tableName, -1, RequestAnswerRow(*m_table, row),
                           [this](const QvDb2::CRow* echo, const std::string& why) { OnAnswer(echo, why); });
        // Without a wait the row is not sent at all, since its answer could not be followed.
        if (!waits || !m_table->AddRow(row)) {
            // Needed when the wait was set up but AddRow failed: otherwise the timer would later
            // report a missing answer to a request that never went out.
            m_answer.Cancel();
            EnableWindow(GetDlgItem(IDOK), TRUE);
            Tell(m_hWnd, "Запрос не отправлен на сервер", kErrorCaption, MB_ICONERROR | MB_OK);
            return;
        }
        // From here until OnAnswer the button stays disabled and OnAdd returns at once.
        m_sentRow = row;
    });
}

// Runs when the wait ends, with the row the server sent back or with null and a reason. Only a row
// closes the form, and OnEcho gets its chance before that.
void CTransactionFormHost::OnAnswer(const QvDb2::CRow* echo, const std::string& refusal) {
    if (echo) {
        OnEcho();
        EndDialog(IDOK);
        return;
    }
    // Refused or unanswered: what was typed stays, and "Добавить" may send it again.
    m_sentRow.reset();
    EnableWindow(GetDlgItem(IDOK), TRUE);
    // A timeout is shown as it stands; any other reason gets the words that the server refused the
    // request.
    Tell(m_hWnd, refusal == kNoAnswer ? refusal : "Сервер отклонил запрос: " + refusal, kErrorCaption,
         MB_ICONERROR | MB_OK);
}

// ---- the ruble transfer form ----

CTabEdit_RurTransactionsHtml::CTabEdit_RurTransactionsHtml(const SEditRowRequest& request, LONG clientId,
                                                           LONG keyClientId, const std::string& page)
    : CTransactionFormHost(request, clientId, keyClientId, page, "RUR_TRANSACTIONS") {}

// Two clients take part: the contract and bank account come from m_clientId, the crypto key from
// m_keyClientId. Either one unreadable stops the form, with the first failure as the reason.
bool CTabEdit_RurTransactionsHtml::LoadFormData(std::string& missing) {
    QvDb2::CTable* clients = m_server->GetDataSource()->GetTable("CLIENTS");
    QvDb2::CRow client;
    QvDb2::CRow keyClient;
    if (!clients)
        missing = "нет таблицы CLIENTS";
    else if (!ReadClient(*clients, m_clientId, client))
        missing = "нет записи клиента " + std::to_string(m_clientId);
    else if (!ReadClient(*clients, m_keyClientId, keyClient))
        missing = "нет записи клиента " + std::to_string(m_keyClientId);
    if (!missing.empty()) return false;
    m_fillList = {{"I_DATE", Today()},
                  {"I_AGREEMENTDATE", ClientField(*clients, client, "I_CONTRACT_DATE")},
                  {"I_AGREEMENT", ClientField(*clients, client, "I_CONTRACT")},
                  {"I_EXTREF", ClientField(*clients, client, "I_BANK_ACCOUNT")},
                  {"I_CRYPTOKEY", ClientField(*clients, keyClient, "I_CRYPTOKEY")}};
    return true;
}

std::vector<SElementWrite> CTabEdit_RurTransactionsHtml::MakeFillWrites(
    const std::vector<SHtmlElement>& page) {
    if (m_request.m_nOperation == kAddMode) return WritesFromList(m_fillList, page);
    QvDb2::CRow source;
    // If the source row cannot be read, nothing is written and the page stays as loaded.
    if (!ReadSourceRow(source)) return {};
    // A copy belongs to the client of its source row, so the account lookup in ReadForm must use
    // that client rather than the one the form was opened with.
    m_clientId = source.GetField(*m_table, "I_CLIENT_NAME").GetULong();
    return RubleWritesFromRow(*m_table, source, m_columns, page, ClientNames());
}

bool CTabEdit_RurTransactionsHtml::ReadForm(const std::vector<SHtmlElement>& page, QvDb2::CRow& row) {
    QvDb2::CRow source;
    const bool copy = m_request.m_nOperation == kCopyMode;
    if (copy && !ReadSourceRow(source)) return false;
    app::IServerController* binding = BackOfficeServices().servers->GetServerController(m_request.m_nServer);
    QvModel::CModel* model = binding ? binding->GetAccountModel() : nullptr;
    // Looks up the client's account on a board and takes the first of several. It returns false
    // when there is no model or no account. It captures locals by reference, so it is valid only
    // during the ReadRubleForm call below.
    const BoardAccount account = [&](const std::string& board, std::string& code, std::string& reference) {
        std::vector<QvModel::CAccount> held;
        if (!model || model->GetAccounts(static_cast<LONG>(m_clientId), board, held) == 0) return false;
        code = held.front().accountCode;
        reference = held.front().brokerRef;
        return true;
    };
    return ReadRubleForm(*m_table, m_columns, m_request.m_nOperation, m_clientId, copy ? &source : nullptr,
                         page, account, row);
}

// ---- the transfer form ----

std::vector<SFillEntry> CTabEdit_Transactions2::s_fillList;

CTabEdit_Transactions2::CTabEdit_Transactions2(const SEditRowRequest& request, LONG clientId,
                                               LONG keyClientId, const std::string& page,
                                               const std::string& templateText, bool fresh)
    : CTransactionFormHost(request, clientId, keyClientId, page, "TRANSACTIONS"),
      m_template(templateText),
      m_variant(app::GetFormVariant(page)),
      m_fresh(fresh) {}

bool CTabEdit_Transactions2::LoadFormData(std::string& missing) {
    QvDb2::CDataSource& source = *m_server->GetDataSource();
    QvDb2::CTable* clients = source.GetTable("CLIENTS");
    QvDb2::CRow client;
    if (!source.GetTable("USERS"))
        missing = "нет таблицы USERS";
    else if (!clients)
        missing = "нет таблицы CLIENTS";
    else if (!ReadClient(*clients, m_clientId, client))
        missing = "нет записи клиента " + std::to_string(m_clientId);
    if (!missing.empty()) return false;

    app::IServerController* binding = BackOfficeServices().servers->GetServerController(m_request.m_nServer);
    QvModel::CModel* model = binding ? binding->GetAccountModel() : nullptr;
    std::vector<QvModel::CAccount> accounts;
    if (model) model->GetAccounts(static_cast<LONG>(m_clientId), model->GetCurrentMarketCode(), accounts);
    const bool first = m_variant == 1;
    // The presets are filled for a form that is not fresh too, because ReadForm uses them whatever
    // the page was loaded from.
    m_presets.clientId = m_clientId;
    m_presets.accountCode = accounts.empty() ? std::string() : accounts.front().accountCode;
    m_presets.brokerRef = accounts.empty() ? std::string()
                          : first          ? app::GetAccountFormText(accounts.front(), false)
                                           : accounts.front().brokerRef;
    std::string cryptoKey;
    // Only variant 1 carries the crypto key. An unreadable key client leaves it empty and does not
    // stop the form, unlike an unreadable client above.
    if (first) {
        QvDb2::CRow keyClient;
        if (ReadClient(*clients, m_keyClientId, keyClient))
            cryptoKey = ClientField(*clients, keyClient, "I_CRYPTOKEY");
    }
    // s_fillList is static and shared by all editors. A form that is not fresh leaves the values
    // of the last fresh one in place, and MakeFillWrites uses them once the form is cleared.
    if (!m_fresh) return true;
    // Variants 0 and 3 put the client's account code into I_FROMACCOUNT; the others leave it
    // blank.
    const bool ownAccount = m_variant == 0 || m_variant == 3;
    s_fillList = {
        {"I_DATE", Today()},
        {"I_AGREEMENTDATE", ClientField(*clients, client, "I_CONTRACT_DATE")},
        {"I_AGREEMENT", ClientField(*clients, client, "I_CONTRACT")},
        {"I_CLIENT_FULLNAME", first ? std::string() : ClientField(*clients, client, "I_CLIENT_FULLNAME")},
        {"I_INN", ClientField(*clients, client, "I_INN")},
        {"I_FROMACCOUNT", ownAccount ? m_presets.accountCode : std::string()},
        {"I_BROKERREF", m_presets.brokerRef},
        {"I_ORG_SIGN", cryptoKey}};
    return true;
}

std::vector<SElementWrite> CTabEdit_Transactions2::MakeFillWrites(const std::vector<SHtmlElement>& page) {
    // A page that is not fresh is left as loaded, so preset values do not overwrite it. After a
    // clear it is filled from the list like a fresh one.
    if (m_request.m_nOperation == kAddMode)
        return m_fresh || m_cleared ? WritesFromList(s_fillList, page) : std::vector<SElementWrite>{};
    QvDb2::CRow source;
    if (!ReadSourceRow(source)) return {};
    m_clientId = source.GetField(*m_table, "I_CLIENT_NAME").GetULong();
    return TransferWritesFromRow(*m_table, source, m_columns, page, ClientNames());
}

bool CTabEdit_Transactions2::ReadForm(const std::vector<SHtmlElement>& page, QvDb2::CRow& row) {
    QvDb2::CRow source;
    const bool copy = m_request.m_nOperation == kCopyMode;
    if (copy && !ReadSourceRow(source)) return false;
    return ReadTransferForm(*m_table, m_columns, m_request.m_nOperation, m_presets, copy ? &source : nullptr,
                            page, row);
}

// The file is written after the page has been read, so done may run well after this method
// returns. It gets false at once when there is no table.
void CTabEdit_Transactions2::SaveFilledForm(const std::string& path, std::function<void(bool)> done) {
    if (!m_table) {
        if (done) done(false);
        return;
    }
    ReadPage([this, path, done = std::move(done)](std::vector<SHtmlElement> page) {
        QvDb2::CRow row(*m_table);
        try {
            // The result and any exception are ignored on purpose: a working copy keeps whatever
            // could be read, even from a form not yet fit to send.
            ReadForm(page, row);
        } catch (const Win32::CException&) {
        }
        const bool written = WritePrivateFile(path, MakeTransferWorkingCopy(m_template, *m_table, row));
        if (done) done(written);
    });
}

void CTabEdit_Transactions2::OnSave() {
    std::string file;
    if (!ChooseSaveFile(Owner(), {{"htm", "*.htm"}}, file, "htm")) return;
    // The path is captured by value because the callback outlives this method's locals.
    SaveFilledForm(file, [this, file](bool written) {
        if (!written) Tell(m_hWnd, "Не удалось записать файл " + file, kErrorCaption, MB_ICONERROR | MB_OK);
    });
}

void CTabEdit_Transactions2::OnCancel() {
    if (!m_table) {
        EndDialog(IDCANCEL);
        return;
    }
    // The page is read asynchronously, so the button is disabled to keep a second click from
    // starting another save before the dialog closes.
    EnableWindow(GetDlgItem(IDCANCEL), FALSE);
    // The dialog closes whether or not the copy was written, so a full disk cannot keep the user
    // in the form.
    SaveFilledForm(app::GetTransEditWorkingCopyPath(), [this](bool) { EndDialog(IDCANCEL); });
}

// A sent form is not kept for the next one.
void CTabEdit_Transactions2::OnEcho() { ::unlink(app::GetTransEditWorkingCopyPath().c_str()); }

// ---- the viewer ----

CPrintSink::CPrintSink(const SEditRowRequest& request, std::string formHtml)
    : Dialog(IDD_FORM_VIEWER),
      CDataConsumer([&request]() -> QvController::CDataConsumerSupport* {
          // The base class needs its support object before the members exist, so the lookup uses
          // the constructor's argument, not m_request.
          app::IServerAccess* servers = BackOfficeServices().servers;
          app::IServerController* server =
              servers ? servers->GetServerController(request.m_nServer) : nullptr;
          return server ? server->GetBaseController() : nullptr;
      }()),
      m_request(request),
      m_formHtml(std::move(formHtml)),
      m_controller(dynamic_cast<QvController::CBaseController*>(GetSupport())) {
    platform::viewers::RegisterViewerClasses();
}

CPrintSink::~CPrintSink() = default;

BOOL CPrintSink::OnInitDialog(HWND, LPARAM) {
    m_resize.Init(m_hWnd,
                  {{IDC_FORM_BROWSER, DLSZ_SIZE_X | DLSZ_SIZE_Y},
                   {IDC_FORM_SAVE, DLSZ_MOVE_X | DLSZ_MOVE_Y},
                   {IDOK, DLSZ_MOVE_X | DLSZ_MOVE_Y},
                   {IDC_FORM_REJECT, DLSZ_MOVE_X | DLSZ_MOVE_Y},
                   {IDC_FORM_PRINT, DLSZ_MOVE_X | DLSZ_MOVE_Y},
                   {IDCANCEL, DLSZ_MOVE_X | DLSZ_MOVE_Y}},
                  true, true);
    // The same code as Cancel. OnPrint changes it to 1 once printing has started, and WBN_PRINTED
    // closes the dialog with whatever is stored here.
    m_endCode = 2;
    // The button stays off until the browser reports the document as loaded.
    EnableWindow(GetDlgItem(IDOK), FALSE);
    platform::viewers::WriteDocument(GetDlgItem(IDC_FORM_BROWSER), m_formHtml, "Отчет");
    return TRUE;
}

BOOL CPrintSink::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT& result) {
    if ((message == WM_SIZE || message == WM_GETMINMAXINFO) &&
        m_resize.OnMessage(message, wParam, lParam, result))
        return TRUE;
    if (message == WM_TIMER && m_answer.OnTimer(wParam)) {
        result = 0;
        return TRUE;
    }
    if (message == WM_DESTROY) m_answer.Cancel();
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

void CPrintSink::Tell(const std::string& text) {
    backoffice::Tell(m_hWnd, text, kErrorCaption, MB_ICONERROR | MB_OK);
}

BOOL CPrintSink::OnCommand(WORD id, WORD code, HWND) {
    if (id == IDC_FORM_BROWSER) {
        // A completed page must not turn the button on while an earlier request still waits for
        // its answer.
        if (code == WBN_DOCUMENTCOMPLETE && !m_answer.IsPending()) EnableWindow(GetDlgItem(IDOK), TRUE);
        if (code == WBN_PAGEFAILED) EndOnPageFailure(m_hWnd);
        if (code == WBN_PRINTED) EndDialog(m_endCode);
        if (code == WBN_PRINTFAILED) {
            EnableWindow(GetDlgItem(IDOK), TRUE);
            Tell("Форма не напечатана");
        }
        return TRUE;
    }
    if (code != 0) return FALSE;
    switch (id) {
        case IDOK:
            // The first number goes into I_ORDER_CONDITION, and the second becomes the dialog's
            // result once the server echoes the row. So this button sends 14 and closes with 1,
            // while rejecting sends 27 and closes with 3.
            SetCondition(14, 1);
            return TRUE;
        case IDC_FORM_REJECT:
            SetCondition(27, 3);
            return TRUE;
        case IDCANCEL:
            EndDialog(2);
            return TRUE;
        case IDC_FORM_PRINT:
            OnPrint();
            return TRUE;
        case IDC_FORM_SAVE:
            OnSave();
            return TRUE;
        default:
            return FALSE;
    }
}

// Sends a one-field change of the order's row and starts waiting for its answer; the dialog closes
// later, in OnAnswer. Every failure on the way ends up in fault, so logging and telling the user
// happen in one place, and the buttons stay usable for another try.
void CPrintSink::SetCondition(LONG condition, INT_PTR closeCode) {
    if (m_answer.IsPending()) return;
    std::string fault;
    try {
        QvDb2::CDataSource* source = m_controller ? m_controller->GetDataSource() : nullptr;
        QvDb2::CTable* table = source ? source->FindTable(m_request.m_strTable.c_str()) : nullptr;
        if (!table)
            throw Win32::CException("CPrintSink::SetCondition", ("No table " + m_request.m_strTable).c_str());
        const int column = table->GetColumnIndex("I_ORDER_CONDITION", -1);
        if (column < 0) throw Win32::CException("CPrintSink::SetCondition", "No column I_ORDER_CONDITION");
        QvDb2::CRow row(*table);
        row.SetField(static_cast<unsigned>(column), CVarType(static_cast<int>(condition)));
        // Field 0 takes the row's key, which tells the update which row to change. Apart from it
        // only the condition is set.
        row.SetField(0, CVarType(static_cast<long long>(m_request.m_nRowKey)));
        // The change's answer is the row of its key coming back, or the server's refusal.
        const bool waits =
            m_answer.Start(m_hWnd, m_request.m_nServer, m_request.m_strTable, m_request.m_nRowKey, row,
                           [this, closeCode](const QvDb2::CRow* echo, const std::string& why) {
                               OnAnswer(echo, why, closeCode);
                           });
        // The wait is set up before the update goes out, so a quick answer finds its listener. If
        // either step fails, the wait is dropped and the throw leads to the handler below.
        if (!waits || !table->UpdateRow(row)) {
            m_answer.Cancel();
            throw Win32::CException("CPrintSink::SetCondition", "Запрос не отправлен на сервер");
        }
    } catch (const Win32::CException& error) {
        fault = error.GetMessage();
    } catch (...) {
        fault = "Unknown error accessing table";
    }
    if (!fault.empty()) {
        BackOfficeServices().messages->GetEventLog().AddEvent(kEventError, fault, "");
        Tell(fault);
        return;
    }
    // Reached only when the request went out. The three buttons stay off until OnAnswer, but the
    // form can still be saved or closed.
    for (const int button : {IDOK, IDC_FORM_REJECT, IDC_FORM_PRINT}) EnableWindow(GetDlgItem(button), FALSE);
}

// closeCode was fixed when the request was sent, so an echo closes the dialog with the result of
// the button that was pressed. A refusal or timeout keeps it open and gives the buttons back.
void CPrintSink::OnAnswer(const QvDb2::CRow* echo, const std::string& refusal, INT_PTR closeCode) {
    if (echo) {
        EndDialog(closeCode);
        return;
    }
    for (const int button : {IDOK, IDC_FORM_REJECT, IDC_FORM_PRINT}) EnableWindow(GetDlgItem(button), TRUE);
    Tell(refusal == kNoAnswer ? refusal : "Сервер отклонил запрос: " + refusal);
}

void CPrintSink::OnPrint() {
    EnableWindow(GetDlgItem(IDOK), FALSE);
    PRINTDLG dialog{};
    dialog.hwndOwner = m_hWnd;
    dialog.deviceName = platform::print::DefaultPrinterName();
    platform::print::GetDefaultDevMode(dialog.deviceName, dialog.devMode);
    // The form prints as a whole: the dialog offers neither a selection nor a page range.
    dialog.Flags = PD_NOSELECTION | PD_NOPAGENUMS;
    if (!PrintDlg(&dialog)) {
        // Cancelling the print dialog gives the button back, unless a request is still waiting for
        // its answer.
        EnableWindow(GetDlgItem(IDOK), !m_answer.IsPending());
        return;
    }
    // True means only that printing has begun. How it ends comes later as WBN_PRINTED or
    // WBN_PRINTFAILED in OnCommand.
    if (!platform::viewers::PrintDocument(GetDlgItem(IDC_FORM_BROWSER), dialog.deviceName, dialog.devMode,
                                          dialog.outputFile)) {
        EnableWindow(GetDlgItem(IDOK), !m_answer.IsPending());
        Tell("Форма не напечатана");
        return;
    }
    m_endCode = 1;
}

void CPrintSink::OnSave() {
    std::string file;
    if (!ChooseSaveFile(Owner(), {{"htm", "*.htm"}}, file, "htm")) return;
    // Writes the HTML the viewer was given, without reading the page back from the browser.
    if (!WritePrivateFile(file, m_formHtml)) Tell("Не удалось записать файл " + file);
}

// ---- the controller's windows ----

void CTransactionFormDialogs::ShowFormViewer(const SEditRowRequest& request, const std::string& html) {
    if (!BrowserReady()) return;
    // The dialog lives on the stack and DoModal returns once it is closed, so the object outlasts
    // its window.
    CPrintSink viewer(request, html);
    viewer.DoModal(Owner());
}

void CTransactionFormDialogs::ShowTransferEditor(const SEditRowRequest& request, LONG clientId,
                                                 LONG keyClientId, const std::string& page,
                                                 const std::string& templateText, bool fresh) {
    // The engine is checked before the editor is built, so the user gets the reason instead of a
    // form with an empty browser.
    if (!BrowserReady()) return;
    CTabEdit_Transactions2 editor(request, clientId, keyClientId, page, templateText, fresh);
    editor.DoModal(Owner());
}

void CTransactionFormDialogs::ShowRubleTransferEditor(const SEditRowRequest& request, LONG clientId,
                                                      LONG keyClientId, const std::string& page) {
    if (!BrowserReady()) return;
    CTabEdit_RurTransactionsHtml editor(request, clientId, keyClientId, page);
    editor.DoModal(Owner());
}

}  // namespace backoffice
