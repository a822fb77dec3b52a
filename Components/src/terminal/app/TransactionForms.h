#pragma once
// The HTML forms of money transfers (TRANSACTIONS) and ruble transfers (RUR_TRANSACTIONS): which
// template a request opens, the values its placeholders get, and the three windows the controller
// hands the filled text to, which live in an area above this one.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/tables/RowEditRequest.h"

namespace QvDb2 {
class CTable;
class CRow;
}  // namespace QvDb2
namespace QvModel {
class CAccount;
class CModel;
}  // namespace QvModel
class CVarType;

namespace app {

// The windows of the forms; each runs modally over the active window and returns when it closes.
class ITransactionFormDialogs {
public:
    virtual ~ITransactionFormDialogs() = default;
    // The filled form of a row, to confirm, reject, print or save ("Просмотр формы").
    virtual void ShowFormViewer(const SEditRowRequest& request, const std::string& html) = 0;
    // A new transfer of the client in the page ("Вывод средств"); `fresh` when the page is the
    // template itself, not the working copy.
    virtual void ShowTransferEditor(const SEditRowRequest& request, LONG clientId, LONG keyClientId,
                                    const std::string& page, const std::string& templateText, bool fresh) = 0;
    // A new ruble transfer of the client in the filled page ("Перечисление денежных средств").
    virtual void ShowRubleTransferEditor(const SEditRowRequest& request, LONG clientId, LONG keyClientId,
                                         const std::string& page) = 0;
};

// Placeholder name to value; the filler escapes the values.
using FormFields = std::map<std::string, std::string>;

// The bank's variant of a form named by the comment at its very start: "talvo" 1, "qirm" 2,
// "fensa" 3, "selvik" 4; 0 for none or another word.
int GetFormVariant(const std::string& page);
constexpr int kCardDetailsVariant = 3;

// The text of an account on the forms, by its board: the broker reference on EQBR and TQBR, the
// account code on MAIN, on PSFU and PSOP the broker reference, after the account code `withCode`;
// empty elsewhere.
std::string GetAccountFormText(const QvModel::CAccount& account, bool withCode);
inline std::string FormatTransferAccount(const QvModel::CAccount& account, bool withCode) {
    return GetAccountFormText(account, withCode);
}

// The view of a TRANSACTIONS row. The row must have I_TAX_RESIDENT and I_PARAM (the table's
// exception otherwise); `cardDetails` is the view template's variant 3.
void AddTransactionViewFields(const QvDb2::CTable& table, const QvDb2::CRow& row, bool cardDetails,
                              FormFields& fields);

// A dictionary's text of a value; throws when it has none.
using DictionaryText = std::function<std::string(const std::string& dictionary, const CVarType& value)>;

// A RUR_TRANSACTIONS row: the fields of a copy, and with `view` those the view adds.
void AddRubleTransferFields(const QvDb2::CTable& table, const QvDb2::CRow& row, bool view,
                            const DictionaryText& dictionary, FormFields& fields);

// MARKETCODES_STRING, MARKETNAMES_STRING and ACCOUNTS_STRING over the available markets of those
// boards, in code order, on which the client has an account: each item in double quotes, ", "
// between them, as the page's script reads them (ScriptStringList); the filler puts them in as they
// are.
void AddMarketLists(const QvModel::CModel& model, LONG clientId, const std::vector<std::string>& boards,
                    FormFields& lists);

// Where the transfer editor keeps the last form typed: the user's state folder.
std::string GetTransEditWorkingCopyPath();

}  // namespace app
