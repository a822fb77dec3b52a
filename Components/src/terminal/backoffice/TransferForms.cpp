/*
 * Carries transfer requests between table rows and HTML forms, for the ruble form and the transfer
 * form. The element id lists name what to look up on the page, the writes functions turn a row
 * into a list of element changes, and the read functions turn the page's elements back into a row.
 * MakeTransferWorkingCopy works on the template's text instead. Names tie it together: an
 * element's id is its column's name, except for the extra buttons, the _CARD fields and
 * I_CLIENT_SIGN2.
 */
#include "terminal/backoffice/TransferForms.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "terminal/foundation/Exception.h"
#include "terminal/foundation/FormTemplate.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/values/TypedField.h"

namespace backoffice {
namespace {

using platform::viewers::FindElement;
using EKind = SElementWrite::EKind;

const std::string kCardSuffix = "_CARD";
// Values of I_PARAM, the kind of transfer. They must agree with the numbers in kButtons, since
// ReadTransferForm stores a button's number and then compares it with these.
constexpr ULONG kToAccount = 116;
constexpr ULONG kInCash = 117;
constexpr ULONG kToCard = 175;

// The kind and residency buttons and the number each stands for.
struct SButton {
    const char* id;
    const char* column;
    unsigned number;
};
// Several buttons share one column, so the checked button's number becomes the column's value:
// I_PARAM1 checked stores 117 in I_PARAM.
constexpr std::array<SButton, 5> kButtons = {{{"I_PARAM", "I_PARAM", 116},
                                              {"I_PARAM1", "I_PARAM", 117},
                                              {"I_PARAM2", "I_PARAM", 175},
                                              {"residentRadio1", "I_TAX_RESIDENT", 118},
                                              {"residentRadio2", "I_TAX_RESIDENT", 119}}};

bool HasCardField(const std::string& column) {
    // These columns have a second input for transfers to a card, with the id made by adding
    // kCardSuffix, such as I_TOACCOUNT_CARD. The kind decides which of the two is used.
    return column == "I_TOACCOUNT" || column == "I_TOCORRACCOUNT" || column == "I_TOCORRBANK";
}

std::string FieldText(const QvDb2::CTable& table, const QvDb2::CRow& row, const std::string& column) {
    const int index = table.GetColumnIndex(column.c_str(), -1);
    // A column the table lacks, or one past the end of a shorter row, reads as empty text, so
    // callers can ask for a column without testing for it first.
    if (index < 0 || static_cast<unsigned>(index) >= row.GetFieldCount()) return {};
    return row.GetField(static_cast<unsigned>(index)).GetString();
}

ULONG FieldNumber(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* column) {
    const int index = table.GetColumnIndex(column, -1);
    if (index < 0 || static_cast<unsigned>(index) >= row.GetFieldCount()) return 0;
    return row.GetField(static_cast<unsigned>(index)).GetULong();
}

// A text input's or text area's text; I_CLIENT_NAME in a text input the client's name.
void AddTextWrite(const SHtmlElement& element, const QvDb2::CTable& table, const QvDb2::CRow& row,
                  const std::string& column, const ClientNameText& name, std::vector<SElementWrite>& writes) {
    const int index = table.GetColumnIndex(column.c_str(), -1);
    if (index < 0 || static_cast<unsigned>(index) >= row.GetFieldCount()) return;
    const CVarType& value = row.GetField(static_cast<unsigned>(index));
    // An element that is neither a text input nor a text area gets no write. The name callback may
    // be empty, and then the stored value's own text is used.
    if (element.IsTextInput())
        writes.push_back(
            {element.id, EKind::Value, column == "I_CLIENT_NAME" && name ? name(value) : value.GetString()});
    else if (element.IsTextArea())
        writes.push_back({element.id, EKind::Value, value.GetString()});
}

// A text input's or text area's value into the column: true when there was such an element, the
// row changed only by a non-empty value.
bool ReadText(const std::vector<SHtmlElement>& page, const std::string& id, const QvDb2::CTable& table,
              const std::string& column, QvDb2::CRow& row) {
    const SHtmlElement* element = FindElement(page, id);
    if (!element || !(element->IsTextInput() || element->IsTextArea())) return false;
    const int index = table.GetColumnIndex(column.c_str(), -1);
    // An empty input leaves the row's field as it was, so in a copy the source's value survives a
    // cleared input. The function still returns true, because its result tells whether the form
    // had the element, not whether something was typed.
    if (!element->value.empty() && index >= 0) {
        const auto at = static_cast<unsigned>(index);
        row.SetField(at, QvDb2::TypedFieldValue(table, at, element->value, QvDb2::FieldLabel(table, at)));
    }
    return true;
}

// Prepares the row for ReadTransferForm. In copy mode the source replaces whatever the row held,
// and a missing source fails; in other modes the row keeps what the caller put there. Field 0 is
// emptied either way, so a copy does not carry the source's value in it.
bool StartRow(int mode, const QvDb2::CRow* source, QvDb2::CRow& row) {
    if (mode == kCopyMode) {
        if (!source) return false;
        row = *source;
    }
    row.SetField(0, CVarType());
    return true;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    // The search goes on behind the inserted text. WriteValue's replacement contains the very
    // fragment it looks for, so starting again at the same place would never end.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Every `id="COLUMN"` of the template gets the column's value after it.
void WriteValue(std::string& text, const std::string& id, const std::string& value) {
    // The closing quote is part of the fragment, so I_TOACCOUNT does not also match
    // I_TOACCOUNT_CARD.
    const std::string fragment = "id=\"" + id + "\"";
    ReplaceAll(text, fragment, fragment + " value=\"" + EscapeHtmlText(value) + "\"");
}

// For each kind, the attribute text of its button and the script that selects it when the page
// opens. Both are searched for literally, so they must match the template character for character;
// a difference in spacing or quotes would leave the template's part unchanged.
struct SKindScript {
    ULONG kind;
    const char* button;
    const char* script;
};
constexpr std::array<SKindScript, 3> kKindScripts = {{
    {kToAccount, "onclick=\"ShowElements('account');\"",
     "<script>document.getElementById('I_PARAM').checked='checked'; ShowElements('account');</script>"},
    {kInCash, "onclick=\"ShowElements('cash');\"",
     "<script>document.getElementById('I_PARAM1').checked='checked'; ShowElements('cash');</script>"},
    {kToCard, "onclick=\"ShowElements('card');\"",
     "<script>document.getElementById('I_PARAM2').checked='checked'; ShowElements('card');</script>"},
}};
// Marks the place of the selecting script: MakeTransferWorkingCopy first reduces any kind's script
// to this, then puts the row's script in its place.
constexpr char kEmptyScript[] = "<script></script>";
constexpr char kChecked[] = " checked=\"checked\"";

}  // namespace

std::vector<SElementWrite> WritesFromList(const std::vector<SFillEntry>& list,
                                          const std::vector<SHtmlElement>& page) {
    std::vector<SElementWrite> writes;
    for (const SFillEntry& entry : list)
        if (const SHtmlElement* element = FindElement(page, entry.id); element && element->IsTextInput())
            writes.push_back({entry.id, EKind::Value, entry.value});
    return writes;
}

// ---- the ruble transfer form ----

std::vector<std::string> RubleFormElementIds(const std::vector<std::string>& columns) { return columns; }

std::vector<SElementWrite> RubleWritesFromRow(const QvDb2::CTable& table, const QvDb2::CRow& source,
                                              const std::vector<std::string>& columns,
                                              const std::vector<SHtmlElement>& page,
                                              const ClientNameText& name) {
    std::vector<SElementWrite> writes;
    for (const std::string& column : columns) {
        const SHtmlElement* element = FindElement(page, column);
        if (!element) continue;
        // A list's item by its board's code: the lists hold only the client's boards, in the
        // markets' order, so a position would pick another board. A board the list lacks selects
        // nothing, for the user to choose.
        if (element->IsSelect())
            writes.push_back({column, EKind::Value, FieldText(table, source, column)});
        else
            AddTextWrite(*element, table, source, column, name, writes);
    }
    return writes;
}

// Builds a new row from the page in three steps: the client and type, the page's fields, then the
// accounts of the chosen boards. False means no usable page or a copy without a source; a missing
// or repeated board is thrown as an exception with a text for the user, and the row is then only
// partly filled.
bool ReadRubleForm(const QvDb2::CTable& table, const std::vector<std::string>& columns, int mode,
                   ULONG clientId, const QvDb2::CRow* source, const std::vector<SHtmlElement>& page,
                   const BoardAccount& account, QvDb2::CRow& row) {
    if (mode == kCopyMode && !source) return false;
    // A copy is a new request: the source gives its client and its type, the page the rest, so
    // nothing the server wrote into the source (its state, its amount in words) goes again.
    row = QvDb2::CRow(table);
    if (mode == kCopyMode) {
        for (const char* column : {"I_CLIENT_NAME", "I_TYPE"}) {
            const int index = table.GetColumnIndex(column, -1);
            if (index >= 0 && static_cast<unsigned>(index) < source->GetFieldCount())
                row.SetField(static_cast<unsigned>(index), source->GetField(static_cast<unsigned>(index)));
        }
    } else {
        row.TrySetField(table, "I_CLIENT_NAME", CVarType(static_cast<unsigned int>(clientId)));
        row.TrySetField(table, "I_TYPE", CVarType(static_cast<int>(kRubleFormType)));
    }
    bool read = false;
    for (const std::string& column : columns) {
        const SHtmlElement* element = FindElement(page, column);
        if (element && element->IsSelect()) {
            if (!element->value.empty())
                row.TrySetField(table, column.c_str(), CVarType(element->value.c_str()));
            // A list counts as read even with nothing chosen, so the board check below can tell
            // the user which choice is missing instead of the function just returning false.
            read = true;
        } else {
            read = ReadText(page, column, table, column, row) || read;
        }
    }
    if (!read) return false;
    // Each board's list item shows the client's account there: the request carries the same.
    const std::pair<const char*, std::pair<const char*, const char*>> kSides[] = {
        {"TRADEBOARD", {"I_ACCOUNT", "I_BROKERREF"}}, {"I_TOTRADEBOARD", {"I_TOACCOUNT", "I_TOBROKERREF"}}};
    // Each side pairs a board column with the two columns its account goes into. This runs after
    // the page has been read because the board is taken from the row, and so that the account
    // found replaces anything the page gave for those columns.
    for (const auto& [boardColumn, accountColumns] : kSides) {
        if (!FindElement(page, boardColumn)) continue;
        const std::string board = FieldText(table, row, boardColumn);
        if (board.empty())
            throw Win32::CException("Перечисление денежных средств",
                                    std::string(boardColumn) == "TRADEBOARD"
                                        ? "Выберите рынок, с которого перечисляются средства."
                                        : "Выберите рынок, на который перечисляются средства.");
        std::string code;
        std::string reference;
        // Without a callback, or when it finds no account for the board, the two account columns
        // stay as they are.
        if (account && account(board, code, reference)) {
            row.TrySetField(table, accountColumns.first, CVarType(code.c_str()));
            row.TrySetField(table, accountColumns.second, CVarType(reference.c_str()));
        }
    }
    // The boards are compared only when the page offers both lists; a form with one of them has
    // nothing to compare.
    if (FindElement(page, "TRADEBOARD") && FindElement(page, "I_TOTRADEBOARD") &&
        FieldText(table, row, "TRADEBOARD") == FieldText(table, row, "I_TOTRADEBOARD"))
        throw Win32::CException("Перечисление денежных средств",
                                "Средства перечисляются с рынка на другой рынок: выберите разные рынки.");
    return true;
}

// ---- the transfer form ----

std::vector<std::string> TransferFormElementIds(const std::vector<std::string>& columns) {
    // Besides the columns themselves, the page must be asked for the card inputs, the buttons and
    // the second signature field, because the functions below look these up under ids that no
    // column has to carry.
    std::vector<std::string> ids = columns;
    for (const std::string& column : columns)
        if (HasCardField(column)) ids.push_back(column + kCardSuffix);
    for (const SButton& button : kButtons) ids.push_back(button.id);
    ids.push_back("I_CLIENT_SIGN2");
    return ids;
}

std::vector<SElementWrite> TransferWritesFromRow(const QvDb2::CTable& table, const QvDb2::CRow& source,
                                                 const std::vector<std::string>& columns,
                                                 const std::vector<SHtmlElement>& page,
                                                 const ClientNameText& name) {
    std::vector<SElementWrite> writes;
    if (table.GetColumnIndex("I_PARAM", -1) < 0) return writes;
    const ULONG kind = FieldNumber(table, source, "I_PARAM");
    const int resident = table.GetColumnIndex("I_TAX_RESIDENT", -1);
    // Any number but zero counts, so either residency button's value, 118 or 119, makes this true;
    // only an empty or zero field makes it false.
    const bool residency = resident >= 0 && source.GetField(static_cast<unsigned>(resident)).GetLong() != 0;
    const auto fill = [&](const std::string& id, const std::string& column) {
        const SHtmlElement* element = FindElement(page, id);
        if (!element) return;
        // Each button found gets a write, checked or not, so an earlier choice on the page is
        // cleared. With I_PARAM at 117, I_PARAM1 is written as checked, I_PARAM and I_PARAM2 as
        // unchecked.
        if (element->IsRadio()) {
            for (const SButton& button : kButtons)
                if (id == button.id)
                    writes.push_back({id,
                                      EKind::Checked,
                                      {},
                                      FieldNumber(table, source, column.c_str()) == button.number});
            return;
        }
        AddTextWrite(*element, table, source, column, name, writes);
    };
    for (const std::string& column : columns) {
        // For kind 175 the value of I_TOACCOUNT goes to I_TOACCOUNT_CARD and the plain input gets
        // no write; for the other kinds it is the other way round.
        fill(kind == kToCard && HasCardField(column) ? column + kCardSuffix : column, column);
        if (column == "I_PARAM") {
            fill("I_PARAM1", column);
            fill("I_PARAM2", column);
        } else if (column == "I_TAX_RESIDENT") {
            fill("residentRadio1", column);
            fill("residentRadio2", column);
        } else if (column == "I_CLIENT_SIGN" && residency) {
            fill("I_CLIENT_SIGN2", column);
        }
    }
    return writes;
}

bool ReadTransferForm(const QvDb2::CTable& table, const std::vector<std::string>& columns, int mode,
                      const STransferPresets& presets, const QvDb2::CRow* source,
                      const std::vector<SHtmlElement>& page, QvDb2::CRow& row) {
    // The presets belong to a new request only. The caller's row is filled in place here, unlike
    // in ReadRubleForm, which makes its own.
    if (mode == kAddMode) {
        row.TrySetField(table, "I_CLIENT_NAME", CVarType(static_cast<unsigned int>(presets.clientId)));
        row.TrySetField(table, "I_ACCOUNT", CVarType(presets.accountCode.c_str()));
        row.TrySetField(table, "I_BROKERREF", CVarType(presets.brokerRef.c_str()));
        row.TrySetField(table, "I_COMMENT", CVarType(""));
    }
    if (!StartRow(mode, source, row)) return false;
    // The buttons are read before the text fields, since the kind and the residency decide which
    // inputs are read below. With no button checked, the row keeps the values it had, in a copy
    // those of the source.
    for (const SButton& button : kButtons)
        if (const SHtmlElement* element = FindElement(page, button.id);
            element && element->IsRadio() && element->checked)
            row.TrySetField(table, button.column, CVarType(button.number));
    const int param = table.GetColumnIndex("I_PARAM", -1);
    if (param < 0) return false;
    const int resident = table.GetColumnIndex("I_TAX_RESIDENT", -1);
    const bool residency = resident >= 0 && row.GetField(static_cast<unsigned>(resident)).GetLong() != 0;
    const ULONG kind = row.GetField(static_cast<unsigned>(param)).GetULong();
    bool read = false;
    for (const std::string& column : columns) {
        // These do not come from text inputs: the client and the broker reference are given by the
        // presets or the source, the other two by the buttons above.
        if (column == "I_CLIENT_NAME" || column == "I_BROKERREF" || column == "I_PARAM" ||
            column == "I_TAX_RESIDENT")
            continue;
        // With a residency set, I_ORG_SIGN is not read from the page and I_CLIENT_SIGN is taken
        // from I_CLIENT_SIGN2, so the row keeps whatever I_ORG_SIGN it started with.
        if (residency && column == "I_ORG_SIGN") continue;
        std::string id = column;
        if (residency && column == "I_CLIENT_SIGN") id = "I_CLIENT_SIGN2";
        if (kind == kToCard && HasCardField(column)) id += kCardSuffix;
        // ReadText stands first so that it runs for every column; with `read` in front, the loop
        // would stop storing values after the first success.
        read = ReadText(page, id, table, column, row) || read;
    }
    // Read last, so a non-empty I_CLIENT_SIGN2 has the final word over what the loop stored in
    // I_CLIENT_SIGN, whatever the residency.
    read = ReadText(page, "I_CLIENT_SIGN2", table, "I_CLIENT_SIGN", row) || read;
    return read;
}

// Fills a copy of the template by replacing text, without parsing it as HTML. The steps depend on
// their order: the template's own choice of kind is cleared before the row's is set, and the
// fields of one kind are filled only for that kind. A fragment the template lacks is passed over.
std::string MakeTransferWorkingCopy(const std::string& templateText, const QvDb2::CTable& table,
                                    const QvDb2::CRow& row) {
    std::string text = templateText;
    const auto value = [&](const char* column) { return FieldText(table, row, column); };
    for (const char* column :
         {"I_RID", "I_CLIENT_NAME", "I_ACCOUNT", "I_ORDER_NUMBER", "I_DATE", "I_AGREEMENT", "I_AGREEMENTDATE",
          "I_INN", "I_FROMACCOUNT", "I_PRICESIZE", "I_VALUTA"})
        WriteValue(text, column, value(column));
    // Two read-only fields of the template stand at the table's seventh and eighth places.
    const std::pair<const char*, unsigned> kReadOnly[] = {
        {"maxlength=\"5\" id=\"I_AAA\" readonly=\"\" value=\"", 7},
        {"maxlength=\"50\" id=\"I_AAA\" readonly=\"\" value=\"", 8}};
    for (const auto& [fragment, position] : kReadOnly) {
        const std::string field = position < row.GetFieldCount()
                                      ? EscapeHtmlText(row.GetField(position).GetString())
                                      : std::string();
        // The added quote makes the search match only an empty value attribute; the field's text
        // is then put between the quotes. The differing maxlength tells apart the two inputs that
        // share one id.
        ReplaceAll(text, std::string(fragment) + "\"", fragment + field + "\"");
    }
    // This text goes behind the tag's closing bracket, as the element's content, and not into a
    // value attribute as WriteValue would put it.
    const std::string quantity = "id=\"I_TYPEDQUANTITY\">";
    ReplaceAll(text, quantity, quantity + EscapeHtmlText(value("I_TYPEDQUANTITY")));

    // Whatever kind the template had chosen gives way to the row's.
    for (const SKindScript& kind : kKindScripts) {
        ReplaceAll(text, kind.script, kEmptyScript);
        ReplaceAll(text, std::string(kind.button) + kChecked, kind.button);
    }
    const int param = table.GetColumnIndex("I_PARAM", -1);
    // The number is read from the field's text; an empty or non-numeric text gives 0, which
    // matches no kind, so no button is checked and no kind's fields are filled.
    const ULONG kind = param >= 0 && static_cast<unsigned>(param) < row.GetFieldCount()
                           ? std::strtoul(row.GetField(static_cast<unsigned>(param)).GetString(), nullptr, 10)
                           : 0;
    for (const SKindScript& script : kKindScripts) {
        if (script.kind != kind) continue;
        ReplaceAll(text, script.button, std::string(script.button) + kChecked);
        // Only the first empty script is filled. It is there when the template came with one, or
        // with a kind's script that was emptied above.
        const std::size_t empty = text.find(kEmptyScript);
        if (empty != std::string::npos) text.replace(empty, std::string(kEmptyScript).size(), script.script);
    }
    if (kind == kToAccount)
        for (const char* column : {"I_TOACCOUNT", "I_TOBANK", "I_BIK", "I_TOCORRACCOUNT", "I_TOCORRBANK"})
            WriteValue(text, column, value(column));
    else if (kind == kInCash)
        WriteValue(text, "I_COMMENT", value("I_COMMENT"));
    else if (kind == kToCard)
        for (const char* column : {"I_TOACCOUNT", "I_TOCORRACCOUNT", "I_TOCORRBANK"})
            WriteValue(text, std::string(column) + kCardSuffix, value(column));
    WriteValue(text, "I_CLIENT_PERSONS", value("I_CLIENT_PERSONS"));
    WriteValue(text, "I_ORG_PERSONS", value("I_ORG_PERSONS"));
    return text;
}

// ---- the answer ----

QvDb2::CRow RequestAnswerRow(const QvDb2::CTable& table, const QvDb2::CRow& sent) {
    // Only the client is carried over from the row sent; the other fields stay as a new row of the
    // table has them.
    QvDb2::CRow answer(table);
    const int client = table.GetColumnIndex("I_CLIENT_NAME", -1);
    if (client >= 0 && static_cast<unsigned>(client) < sent.GetFieldCount())
        answer.SetField(static_cast<unsigned>(client), sent.GetField(static_cast<unsigned>(client)));
    return answer;
}

}  // namespace backoffice
