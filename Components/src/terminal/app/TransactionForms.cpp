// The controller's transaction forms: a request's table and operation choose the template and the
// window; the values of a row, of the account model and of the dictionaries fill the template.
#include "terminal/app/TransactionForms.h"

#include <array>
#include <utility>

#include "platform/kernel/MessageBox.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/FormTemplate.h"
#include "terminal/res/app/Resource.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/tables/Table.h"

namespace app {
namespace {

constexpr UINT kErrorCaption = 40001;  // "Ошибка"
constexpr char kWorkingCopyName[] = "trans_edit.htm.temp";

// The position in this array is the variant number less one: GetFormVariant returns index + 1, and
// kCardDetailsVariant = 3 relies on "fensa" staying at index 2. Reordering the words or inserting
// one before it changes which templates get the card fields.
constexpr std::array<const char*, 4> kMarkers = {"talvo", "qirm", "fensa", "selvik"};

// The row field's text when the table has the column; false without it.
bool FieldText(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym, std::string& text) {
    // -1 is the answer asked for when the column is unknown, and it must be ruled out before the
    // cast to unsigned. The second test covers a row that holds fewer fields than the table has
    // columns. In both cases `text` keeps what the caller had in it.
    const int column = table.GetColumnIndex(acronym, -1);
    if (column < 0 || static_cast<unsigned>(column) >= row.GetFieldCount()) return false;
    text = row.GetField(static_cast<unsigned>(column)).GetString();
    return true;
}

// A missing column leaves `fields` without an entry for the placeholder, which differs from an
// existing column with empty text: that one stores an empty value.
void AddIfColumn(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* placeholder,
                 const char* acronym, FormFields& fields) {
    std::string text;
    if (FieldText(table, row, acronym, text)) fields[placeholder] = text;
}

// The destination of a transfer by its kind: 116 a bank account, 117 cash, 175 a bank card.
void AddDestinationFields(const QvDb2::CTable& table, const QvDb2::CRow& row, ULONG kind, bool card,
                          FormFields& fields) {
    // Another kind adds no destination entries at all, not even empty ones.
    if (kind != 116 && kind != 117 && kind != 175) return;
    // With `filled` false the placeholder still gets an entry, with empty text, so the half of the
    // form that does not apply is blanked. The same row columns serve both halves: for kind 116
    // I_TOBANK goes to BANK_TO and BANK_TO_CARD is emptied, for 175 the reverse, and for 117 both
    // are emptied.
    const auto from = [&](const char* placeholder, const char* acronym, bool filled) {
        if (filled)
            AddIfColumn(table, row, placeholder, acronym, fields);
        else
            fields[placeholder].clear();
    };
    fields["WHERE_FLAG_116"] = kind == 116 ? "X" : "";
    fields["WHERE_FLAG_117"] = kind == 117 ? "X" : "";
    fields["WHERE_FLAG_175"] = kind == 175 ? "X" : "";
    const bool account = kind == 116;
    const bool toCard = kind == 175;
    from("ACCOUNT_TO", "I_TOACCOUNT", account);
    from("BANK_TO", "I_TOBANK", account);
    from("BIK", "I_BIK", account);
    from("CORR_ACCOUNT_TO", "I_TOCORRACCOUNT", account);
    from("CORR_BANK_TO", "I_TOCORRBANK", account);
    from("BANK_TO_CARD", "I_TOBANK", toCard);
    from("BIK_CARD", "I_BIK", toCard);
    from("CORR_ACCOUNT_TO_CARD", "I_TOCORRACCOUNT", toCard);
    from("CORR_BANK_TO_CARD", "I_TOCORRBANK", toCard);
    from("ACCOUNT_TO_CARD", "I_TOACCOUNT", toCard);
    // These two also depend on the template's variant. With `card` set they are read from the row
    // for all three kinds; without it the card number is filled just for 175 and the receiver just
    // for 116.
    from("CARD_NUMBER_TO", "I_TOCARDNUMBERTO", toCard || card);
    from("RECIEVER", "I_RECIEVER", account || card);
    // Reached for a transfer to a card on a template that is not the card variant: WHERE_BANK then
    // gets an empty value. In other cases this function leaves WHERE_BANK alone.
    if (toCard && !card) fields["WHERE_BANK"].clear();
}

// Null as soon as one link of the chain is absent: no server, no base controller, no data source
// or no such table. ReadRow turns that null into an exception.
QvDb2::CTable* FindTable(IServerController* server, const std::string& name) {
    QvController::CBaseController* base = server ? server->GetBaseController() : nullptr;
    QvDb2::CDataSource* source = base ? base->GetDataSource() : nullptr;
    return source ? source->GetTable(name.c_str()) : nullptr;
}

// Hands back the table as well as the row, because the callers need it to find columns by acronym.
// `table` is set before the row is read and is not null once the function returns.
QvDb2::CRow ReadRow(IServerController* server, const SEditRowRequest& request, QvDb2::CTable*& table) {
    table = FindTable(server, request.m_strTable);
    if (!table)
        throw Win32::CException("CQvAdminController::ShowTransactionForm",
                                ("No table " + request.m_strTable).c_str());
    return table->GetRow(CVarType(static_cast<long long>(request.m_nRowKey)));
}

}  // namespace

int GetFormVariant(const std::string& page) {
    if (page.compare(0, 4, "<!--") != 0) return 0;
    const std::size_t end = page.find("-->");
    // The search starts at the beginning of the page, so the closing mark can overlap the opening
    // one: "<!-->" gives 2, and end - 4 below would wrap around. An empty comment "<!---->" gives
    // 4 and is refused too. For "<!--fensa-->" the end is 9, the word is the 5 characters from
    // position 4, and the result is 3. The comparison is exact, so a space inside the comment
    // gives 0.
    if (end == std::string::npos || end < 5) return 0;
    const std::string word = page.substr(4, end - 4);
    for (std::size_t i = 0; i < kMarkers.size(); ++i)
        if (word == kMarkers[i]) return static_cast<int>(i) + 1;
    return 0;
}

std::string GetAccountFormText(const QvModel::CAccount& account, bool withCode) {
    if (account.board == "EQBR" || account.board == "TQBR") return account.brokerRef;
    if (account.board == "MAIN") return account.accountCode;
    // The two texts are joined without a separator: code "A7" and reference "R1" give "A7R1" with
    // the code, "R1" without it.
    if (account.board == "PSFU" || account.board == "PSOP")
        return withCode ? account.accountCode + account.brokerRef : account.brokerRef;
    return {};
}

void AddTransactionViewFields(const QvDb2::CTable& table, const QvDb2::CRow& row, bool cardDetails,
                              FormFields& fields) {
    static const std::pair<const char*, const char*> kPlain[] = {
        {"TRANSID", "I_ORDER_NUMBER"},
        {"TRANSDATE", "I_DATE"},
        {"TRANSTIME", "I_TIME"},
        {"AGREEMENTNO", "I_AGREEMENT"},
        {"AGREEMENTDATE", "I_AGREEMENTDATE"},
        {"BROKERREF", "I_BROKERREF"},
        {"CLIENT_NAME", "I_CLIENT_FULLNAME"},
        {"CLIENT_REGISTER_NUMBER", "I_CLIENT_REGISTER_NUMBER"},
        {"CLIENT_INN", "I_INN"},
        {"ACCOUNT_FROM", "I_FROMACCOUNT"},
        {"QUANTITY", "I_PRICESIZE"},
        {"TYPED_CURRENCY", "I_VALUTA"},
        {"TYPED_QUANTITY", "I_TYPEDQUANTITY"},
    };
    // These columns are optional, one by one. I_TAX_RESIDENT and I_PARAM below are read by
    // GetField with the table instead, so a table lacking either ends the whole view with an
    // exception.
    for (const auto& [placeholder, acronym] : kPlain) AddIfColumn(table, row, placeholder, acronym, fields);
    fields["I_TAX_RESIDENT"] = row.GetField(table, "I_TAX_RESIDENT").GetULong() == 118 ? "X" : "";
    AddDestinationFields(table, row, row.GetField(table, "I_PARAM").GetULong(), cardDetails, fields);
    AddIfColumn(table, row, "FROM_CLIENT", "I_CLIENT_PERSONS", fields);
    AddIfColumn(table, row, "CLIENT_SIGN", "I_CLIENT_SIGN", fields);
    AddIfColumn(table, row, "FROM_ORGANIZATION", "I_ORG_PERSONS", fields);
    AddIfColumn(table, row, "ORGANIZATION_SIGN", "I_ORG_SIGN", fields);
}

void AddRubleTransferFields(const QvDb2::CTable& table, const QvDb2::CRow& row, bool view,
                            const DictionaryText& dictionary, FormFields& fields) {
    // A client the dictionary cannot translate ends the form here, since nothing in this function
    // catches that exception; the boards below are treated more leniently.
    fields["CLIENT_NAME"] = dictionary("clients_list", row.GetField(table, "I_CLIENT_NAME"));
    static const std::pair<const char*, const char*> kRequired[] = {
        {"AGREEMENTNO", "I_AGREEMENT"},
        {"AGREEMENTDATE", "I_AGREEMENTDATE"},
        {"EXTERNAL_CODE", "I_EXTREF"},
        {"ACCOUNT", "I_ACCOUNT"},
        {"BROKERREF", "I_BROKERREF"},
        {"TO_ACCOUNT", "I_TOACCOUNT"},
        {"TO_BROKERREF", "I_TOBROKERREF"},
        {"TDATE", "I_DATE"},
        {"TTIME", "I_TIME"},
        {"PRICESIZE", "I_PRICESIZE"},
        {"TYPED_QUANTITY", "I_TYPEDQUANTITY"},
        {"CRYPTOKEY", "I_CRYPTOKEY"},
    };
    for (const auto& [placeholder, acronym] : kRequired)
        fields[placeholder] = row.GetField(table, acronym).GetString();
    // A copy stops here. Its fields go on to the editor page, while the names, persons and boards
    // below are added for the viewer alone.
    if (!view) return;
    fields["FROM_CLIENT"] = row.GetField(table, "I_CLIENT_PERSONS").GetString();
    std::string fullName;
    fields["CLIENT_FULLNAME"] = FieldText(table, row, "I_CLIENT_FULLNAME", fullName) ? fullName : "";
    // Turns a failed lookup, whether the column or the dictionary's text is missing, into {false,
    // ""} so that the rest of the form can still be shown. SECBOARD then becomes empty, while
    // TOSECBOARD gets no entry.
    const auto board = [&](const char* acronym) -> std::pair<bool, std::string> {
        try {
            return {true, dictionary("markets", row.GetField(table, acronym))};
        } catch (const Win32::CException&) {
            return {false, {}};
        }
    };
    fields["SECBOARD"] = board("TRADEBOARD").second;
    if (auto [found, text] = board("I_TOTRADEBOARD"); found) fields["TOSECBOARD"] = text;
}

void AddMarketLists(const QvModel::CModel& model, LONG clientId, const std::vector<std::string>& boards,
                    FormFields& lists) {
    std::vector<std::string> codes;
    std::vector<std::string> names;
    std::vector<std::string> accounts;
    QvModel::CMarketMap markets;
    model.GetAvailableMarkets(markets);
    for (const auto& [code, market] : markets) {
        if (std::find(boards.begin(), boards.end(), code) == boards.end()) continue;
        std::vector<QvModel::CAccount> held;
        // Skipping a market without accounts also guarantees that front() below has an element.
        if (model.GetAccounts(clientId, code, held) == 0) continue;
        // The three vectors grow together, so item i of each describes the same market. Only the
        // first account on a market is offered. With accounts on EQBR (reference "R1") and PSFU
        // (code "A7", reference "R1") the codes are EQBR, PSFU and the accounts R1, A7R1.
        codes.push_back(code);
        names.push_back(market.name);
        accounts.push_back(GetAccountFormText(held.front(), true));
    }
    // The three entries are set even when no market qualified, from empty vectors.
    lists["MARKETCODES_STRING"] = ScriptStringList(codes);
    lists["MARKETNAMES_STRING"] = ScriptStringList(names);
    lists["ACCOUNTS_STRING"] = ScriptStringList(accounts);
}

std::string GetTransEditWorkingCopyPath() { return GetTemporaryFilesFolder() + kWorkingCopyName; }

}  // namespace app

// ---- the controller's service ----

void CQvAdminController::SetTransactionFormDialogs(app::ITransactionFormDialogs* dialogs) {
    // Only the pointer is kept, so the object has to outlive its use by the forms. Null makes each
    // later request for a window end in the report of HasTransactionFormDialogs.
    m_transactionForms = dialogs;
}

bool CQvAdminController::HasTransactionFormDialogs(const SEditRowRequest& request) {
    if (!m_transactionForms) ReportMissingEditor("HTML-форма транзакций", request.m_strTable);
    return m_transactionForms != nullptr;
}

// Opens the transfer editor either on the template or on the working copy of the last form.
// m_transferFormStarted, m_transferFormMarket and m_transferFormClient remember between calls whom
// that copy belongs to. False is returned when a file could not be read, after a message box.
bool CQvAdminController::EditTransferForm(const SEditRowRequest& request) {
    const HWND main = GetMainWindow();
    std::string templateText;
    if (!ReadTemplateFile(GetTransEditTemplatePath(GetLanguage()), templateText)) {
        MessageBoxByIdEx(main, MB_ICONERROR | MB_OK, IDS_TRANS_TEMPLATE_MISSING, app::kErrorCaption);
        return false;
    }
    app::IServerController* server = GetServerController(request.m_nServer);
    QvModel::CModel* model = server ? server->GetAccountModel() : nullptr;
    const std::string market = model ? model->GetCurrentMarketCode() : std::string();
    const LONG client = model ? model->GetCurrentClientId() : -1;
    const LONG keyClient = server ? server->GetLoggedInClientId() : -1;
    // The working copy is reused only for the same market and client as last time. A form opened
    // for client 7 on EQBR starts afresh if the current market is now TQBR, even though the client
    // is still 7.
    const bool fresh =
        !m_transferFormStarted || market != m_transferFormMarket || client != m_transferFormClient;
    // Tested before the remembered state changes: without windows the form must not count as
    // started, or the next request would look for a working copy that no editor has written.
    if (!HasTransactionFormDialogs(request)) return true;
    if (fresh) {
        m_transferFormStarted = true;
        m_transferFormMarket = market;
        m_transferFormClient = client;
        // The page and the template are the same text here; on the reuse path below the page is
        // the working copy and the template is passed beside it.
        m_transactionForms->ShowTransferEditor(request, client, keyClient, templateText, templateText, true);
        return true;
    }
    std::string workingCopy;
    if (!ReadTemplateFile(app::GetTransEditWorkingCopyPath(), workingCopy)) {
        MessageBoxByIdEx(main, MB_ICONERROR | MB_OK, IDS_TRANS_WORKING_COPY_LOST, app::kErrorCaption);
        // Makes the next request start from the template instead of failing on the lost copy
        // again.
        m_transferFormStarted = false;
        return false;
    }
    m_transactionForms->ShowTransferEditor(request, client, keyClient, workingCopy, templateText, false);
    return true;
}

// When the template cannot be turned into a page, no viewer opens and the caller is not told.
// `derivatives` is handed on to choose the page's market sections.
void CQvAdminController::ShowFilledForm(const SEditRowRequest& request, const std::string& path,
                                        const app::FormFields& fields, bool derivatives) {
    std::string text;
    if (!ShowMarketSectionsInHtml(path, text, fields, derivatives)) return;
    if (HasTransactionFormDialogs(request)) m_transactionForms->ShowFormViewer(request, text);
}

// Dispatches on the table name, then on the operation. Every path returns true except a failed
// EditTransferForm; tables other than the two handled here are ignored. Exceptions of the helpers,
// such as a missing table or column, end in the handlers at the bottom and do not reach the
// caller.
bool CQvAdminController::ShowTransactionForm(const SEditRowRequest& request) {
    try {
        const bool view = request.m_nOperation == SEditRowRequest::kView;
        app::IServerController* server = GetServerController(request.m_nServer);
        QvModel::CModel* model = server ? server->GetAccountModel() : nullptr;
        // Without a TRADEBOARD column the board stays empty, and the empty text is what
        // IsDerivativesMarket judges.
        const auto derivatives = [&](const QvDb2::CTable& table, const QvDb2::CRow& row) {
            std::string board;
            app::FieldText(table, row, "TRADEBOARD", board);
            return QvModel::CModel::IsDerivativesMarket(board);
        };
        if (request.m_strTable == "TRANSACTIONS") {
            if (!view) return EditTransferForm(request);
            QvDb2::CTable* table = nullptr;
            const QvDb2::CRow row = app::ReadRow(server, request, table);
            const std::string path = GetTransTemplatePath(GetLanguage());
            std::string page;
            // The template is read here just to learn its variant, which must be known before the
            // fields are collected. If it cannot be read, `card` is false.
            const bool card =
                ReadTemplateFile(path, page) && app::GetFormVariant(page) == app::kCardDetailsVariant;
            app::FormFields fields;
            app::AddTransactionViewFields(*table, row, card, fields);
            ShowFilledForm(request, path, fields, derivatives(*table, row));
            return true;
        }
        if (request.m_strTable != "RUR_TRANSACTIONS") return true;
        // The form's own server names its clients and boards and holds the key of its user.
        QvController::CBaseController* dictionaries = server ? server->GetBaseController() : nullptr;
        // Throws rather than returning an empty text when there is no base controller, which is
        // what AddRubleTransferFields expects: it catches this for the boards and lets it pass for
        // the client.
        const app::DictionaryText dictionary = [dictionaries](const std::string& name,
                                                              const CVarType& value) {
            if (!dictionaries)
                throw Win32::CException("CQvAdminController::ShowTransactionForm", "No dictionaries");
            return std::string(dictionaries->TranslateDictionaryValue(name, value).GetString());
        };
        // Stays empty for a new request; a copy fills it from the row and goes on to the editor
        // below, while a view returns from inside the block.
        app::FormFields fields;
        if (view || request.m_nOperation == SEditRowRequest::kCopy) {
            QvDb2::CTable* table = nullptr;
            const QvDb2::CRow row = app::ReadRow(server, request, table);
            app::AddRubleTransferFields(*table, row, view, dictionary, fields);
            if (view) {
                ShowFilledForm(request, GetTransRurTemplatePath(), fields, derivatives(*table, row));
                return true;
            }
        }
        const LONG client = model ? model->GetCurrentClientId() : -1;
        // Kept apart from `fields` because the lists are script text with their own double quotes,
        // which the escaping applied to ordinary values would alter.
        app::FormFields lists;
        // The share board's T+ successor TQBR is offered for a new request too: a client whose shares
        // trade there has no other share board to send from.
        if (model) app::AddMarketLists(*model, client, {"EQBR", "TQBR", "MAIN", "PSFU"}, lists);
        std::string text;
        if (!ShowMarketSectionsInHtml(GetTransRurEditTemplatePath(), text, fields, false, lists)) return true;
        if (HasTransactionFormDialogs(request))
            m_transactionForms->ShowRubleTransferEditor(request, client,
                                                        server ? server->GetLoggedInClientId() : -1, text);
    } catch (const Win32::CException& error) {
        ShowError(error.GetWhere(), error.GetMessage(), kEventError, 0, false, true);
    } catch (...) {
    }
    return true;
}
