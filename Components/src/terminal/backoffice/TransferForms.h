#pragma once
// What the HTML transfer forms write into their pages and read back from them, on the elements a
// page gives (HtmlElements.h), without the page: the ruble transfer form (RUR_TRANSACTIONS), the
// transfer form (TRANSACTIONS) with its kind and residency buttons, its working copy, and the echo
// that shows the server took a sent request.

#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "platform/viewers/HtmlElements.h"

namespace QvDb2 {
class CTable;
class CRow;
}  // namespace QvDb2
class CVarType;

namespace backoffice {

using platform::viewers::SElementWrite;
using platform::viewers::SHtmlElement;

// An element's id and the text a new form shows in it.
struct SFillEntry {
    std::string id;
    std::string value;
};

// The client's name of the dictionary "clients_list" for a field's value.
using ClientNameText = std::function<std::string(const CVarType& value)>;

// The form's mode, the request's operation: 0 a new request, 1 a copy of the source row.
constexpr int kAddMode = 0;
constexpr int kCopyMode = 1;

// The list's values into the page's text inputs, also the empty ones; other elements keep theirs.
std::vector<SElementWrite> WritesFromList(const std::vector<SFillEntry>& list,
                                          const std::vector<SHtmlElement>& page);

// ---- the ruble transfer form ----

// The type of the requests made in this form.
constexpr LONG kRubleFormType = 185;

// The elements the form reads and fills: one per column.
std::vector<std::string> RubleFormElementIds(const std::vector<std::string>& columns);
// A copy's page: each column's element gets the source row's field (I_CLIENT_NAME in a text input
// as the client's name; a drop-down list the item of the row's board code, none when it has none).
std::vector<SElementWrite> RubleWritesFromRow(const QvDb2::CTable& table, const QvDb2::CRow& source,
                                              const std::vector<std::string>& columns,
                                              const std::vector<SHtmlElement>& page,
                                              const ClientNameText& name);
// The client's account code and broker reference on a board, as the form's lists show them; false
// when the client has none there.
using BoardAccount = std::function<bool(const std::string& board, std::string& code, std::string& reference)>;
// The new row, a new request in both modes: the client and the form's type (a copy's from its
// source), an empty key, every column's text input, text area or drop-down list with a non-empty
// value, and each chosen board's account. False when no such element is on the page; throws, with a
// text for the user, when a board is not chosen or both are the same.
bool ReadRubleForm(const QvDb2::CTable& table, const std::vector<std::string>& columns, int mode,
                   ULONG clientId, const QvDb2::CRow* source, const std::vector<SHtmlElement>& page,
                   const BoardAccount& account, QvDb2::CRow& row);

// ---- the transfer form ----

// The presets of a new transfer: the client's account on the current market and its reference.
struct STransferPresets {
    ULONG clientId = 0;
    std::string accountCode;
    std::string brokerRef;
};

// The columns' elements, the card's fields, the second kind and residency buttons, the second
// signature field.
std::vector<std::string> TransferFormElementIds(const std::vector<std::string>& columns);
// A copy's page: the kind and residency buttons checked by the row, the card's fields for kind 175,
// the second signature for a resident.
std::vector<SElementWrite> TransferWritesFromRow(const QvDb2::CTable& table, const QvDb2::CRow& source,
                                                 const std::vector<std::string>& columns,
                                                 const std::vector<SHtmlElement>& page,
                                                 const ClientNameText& name);
// The new row as the form gives it; false when no text input or text area gave a value (buttons do
// not count) or the table has no I_PARAM.
bool ReadTransferForm(const QvDb2::CTable& table, const std::vector<std::string>& columns, int mode,
                      const STransferPresets& presets, const QvDb2::CRow* source,
                      const std::vector<SHtmlElement>& page, QvDb2::CRow& row);
// The template with the row's values written into its markup, its kind's button and script chosen.
// The signatures are never written: the copy keeps what was typed, not what was signed.
std::string MakeTransferWorkingCopy(const std::string& templateText, const QvDb2::CTable& table,
                                    const QvDb2::CRow& row);

// ---- the answer ----

// What the answer to a sent request is known by: the server answers a connection's requests in order,
// so it is the next new row of the table for the request's client, whatever the server made of the
// figures typed (an amount it stores otherwise is still the request's answer).
QvDb2::CRow RequestAnswerRow(const QvDb2::CTable& table, const QvDb2::CRow& sent);

}  // namespace backoffice
