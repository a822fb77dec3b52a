/*
 * Checks, signs, confirms and sends the orders of an action, and tells the user why one did not
 * go. ReadyOrders runs PrepareOrders, which holds each unsent order to the server's lists and
 * writes its checked figures into the row, and then signs what needs signing. SendReadyOrders puts
 * the questions and sends, so it must follow a successful ReadyOrders; SendOrders joins the two.
 * The orders carry the state between the steps: `sent` makes later passes skip an order, and
 * `failure` keeps the reason it was refused.
 */
#include "terminal/server/OrderGate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "platform/kernel/MessageBox.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/controls/NumericText.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/server/ServerAreaServices.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

namespace QvOrder {

// ---- figures ----

namespace {

// The shortest text that reads back as the value, never with an exponent.
std::string ShortestText(double value) {
    // The largest double takes 309 digits in fixed form, so the buffer must be far longer than a
    // usual price.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string();
}

// Prefers the user's own text, so that a refusal quotes what was typed and not a reformatted
// number.
std::string Shown(const SFigure& figure) {
    if (!figure.typed.empty()) return figure.typed;
    return figure.value ? ShortestText(*figure.value) : std::string();
}

std::string Quoted(const std::string& text) { return "«" + text + "»"; }

// Infinity equals its own floor, so without the finite test it would count as whole.
bool IsWhole(double value) { return std::isfinite(value) && value == std::floor(value); }

}  // namespace

// Keeps the text beside the number it reads as. CheckFigure needs both: a price with typed text is
// refused when off the step, where one without it is rounded.
SFigure TypedFigure(std::string field, EFigure kind, std::string label, std::string_view text) {
    SFigure figure;
    figure.field = std::move(field);
    figure.kind = kind;
    figure.label = std::move(label);
    figure.typed = std::string(text);
    figure.value = ReadTypedNumber(text);
    return figure;
}

// Leaves `typed` empty, which marks the figure as computed: CheckFigure puts such a price on the
// step and does not refuse it.
SFigure NumberFigure(std::string field, EFigure kind, std::string label, double value) {
    SFigure figure;
    figure.field = std::move(field);
    figure.kind = kind;
    figure.label = std::move(label);
    figure.value = value;
    return figure;
}

SFigureRules FigureRules(const std::string& board, double step) {
    SFigureRules rules;
    // A zero, negative, infinite or NaN step becomes 0, which CheckFigure and FormatStepPrice read
    // as no step to hold the price to.
    rules.step = step > 0 && std::isfinite(step) ? step : 0;
    // Spreads and calendar legs of the derivatives boards may be priced below zero.
    rules.negativePrices = QvModel::CModel::IsDerivativesMarket(board);
    return rules;
}

namespace {

bool IsStep(double step) { return step > 0 && std::isfinite(step); }

// The instrument by its code or, failing that, by its short name.
SSecurityInfo InstrumentOf(IServerModel& model, const std::string& board, const std::string& code) {
    SSecurityInfo instrument = model.GetInstrumentBySecCode(board, code);
    if (instrument.rowId == -1) instrument = model.GetInstrument(board, code);
    return instrument;
}

// The server lists the board's instruments to the terminal: what an order names there can be held to
// the list and its steps. A board it lists nothing of leaves its orders' instruments to the server.
bool ListsInstruments(IServerModel& model, const std::string& board) {
    // Just the returned flag matters here; the map is filled because the call needs somewhere to
    // put the list.
    std::map<std::string, SSecurityInfo> listed;
    return model.GetInstrumentMap(board, listed);
}

}  // namespace

// Looks for the step in the instrument list first and in the quotes second. An empty result means
// that neither gave a positive finite number, so callers need no further test of the value.
std::optional<double> PriceStepOf(CServerController& server, const std::string& board,
                                  const std::string& secCode) {
    const SSecurityInfo instrument = InstrumentOf(server.GetModel(), board, secCode);
    if (instrument.rowId != -1 && IsStep(instrument.minStep)) return instrument.minStep;
    // Some boards' instrument tables carry no step; their quotes do.
    for (const std::string& code : {instrument.rowId != -1 ? instrument.name : secCode, secCode}) {
        // For an instrument that was found, the quotes are asked by its listed name before the
        // code the caller gave; the first usable step wins.
        std::vector<double> step;
        if (!code.empty() && server.GetQuoteFields(board, code, {"I_MINSTEP"}, step) && step.size() == 1 &&
            IsStep(step[0]))
            return step[0];
    }
    return std::nullopt;
}

SFigureRules InstrumentRules(CServerController& server, const std::string& board,
                             const std::string& secCode) {
    // Without a board or a code there is nothing to look up, and `unknownStep` stays empty: a
    // price is then checked for sign and range but not refused for its step.
    if (board.empty() || secCode.empty()) return FigureRules(board, 0);
    const std::optional<double> step = PriceStepOf(server, board, secCode);
    SFigureRules rules = FigureRules(board, step.value_or(0));
    // A missing step blocks prices only where the server lists the board's instruments, since
    // CheckFigure refuses a price while `unknownStep` is set. On a board with no list the price
    // goes on without a step check.
    if (!step && ListsInstruments(server.GetModel(), board)) rules.unknownStep = secCode;
    return rules;
}

// The kind decides which checks apply: CheckFigure lets a rate be zero or negative and does not
// hold it to a step, unlike a price.
EFigure PriceKindOf(const std::string& board) {
    return QvModel::CModel::IsEqRepoMarket(board) || QvModel::CModel::IsPsRepoMarket(board) ? EFigure::kRate
                                                                                            : EFigure::kPrice;
}

std::string FormatStepPrice(double price, double step) {
    // Written as a negation so that a NaN step also takes this branch and does not reach the
    // division.
    if (!(step > 0)) return ShortestText(price);
    const int decimals = GetDecimalPlaces(step);
    // A price of 10.03 with a step of 0.05 is 200.6 steps, rounded to 201 and so to 10.05.
    // Printing with the step's decimals then drops the binary error of the multiplication.
    const double onStep = std::round(price / step) * step;
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, onStep, std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string();
}

// Returns the refusal to show, or an empty string when the figure holds. `written` is filled on
// success alone, and it is this text, not `value`, that goes into the row.
std::string CheckFigure(SFigure& figure, const SFigureRules& rules) {
    // An action may be checked again after a failure, and the text of an earlier pass must not
    // outlive a value that is now refused.
    figure.written.clear();
    const std::string name = Quoted(figure.label);
    if (!figure.value) {
        // Passes with `written` empty, so CheckFigures leaves the row's field as it was.
        if (figure.kind == EFigure::kHidden || figure.optional) return {};
        return EmptyFieldRefusal(figure.label);
    }
    const double value = *figure.value;
    // Must come before the range checks: a NaN answers false to each comparison below and would
    // pass as a price.
    if (!std::isfinite(value)) return NotANumberRefusal(figure.label, Shown(figure));
    switch (figure.kind) {
        case EFigure::kQuantity:
        case EFigure::kHidden: {
            // Fractions are refused, not rounded: 2.5 lots gets a message and never becomes 2 or
            // 3.
            if (!IsWhole(value)) return NotWholeRefusal(figure.label, Shown(figure));
            // Zero parts the two kinds: a quantity of 0 is refused here, while a hidden quantity
            // of 0 goes on and is written as "0".
            if (figure.kind == EFigure::kQuantity && value < 1)
                return "Значение поля " + name + " должно быть больше нуля.";
            if (value < 0) return "Значение поля " + name + " не может быть отрицательным.";
            if (value > static_cast<double>(kMaxLots))
                return "Значение " + Quoted(Shown(figure)) + " поля " + name + " больше допустимого (" +
                       std::to_string(kMaxLots) + ").";
            // The value is whole and between 0 and kMaxLots by now, so the cast loses nothing and
            // 10.0 is written as "10".
            figure.written = std::to_string(static_cast<long long>(value));
            return {};
        }
        case EFigure::kPrice:
        case EFigure::kLevel: {
            // A level stays positive even on a board that allows negative prices.
            const bool negative = rules.negativePrices && figure.kind == EFigure::kPrice;
            // Where negative prices are allowed the next test does not apply, so zero needs its
            // own refusal.
            if (value == 0 && negative) return "Значение поля " + name + " не может быть нулевым.";
            if (value <= 0 && !negative) return "Значение поля " + name + " должно быть больше нуля.";
            if (std::fabs(value) > kMaxPrice)
                return "Значение " + Quoted(Shown(figure)) + " поля " + name + " вне допустимого диапазона.";
            // A step that is not known is not guessed: the price could be off the exchange's grid.
            if (!rules.unknownStep.empty())
                return "Шаг цены инструмента " + Quoted(rules.unknownStep) + " неизвестен: значение поля " +
                       name + " не проверить.";
            // A typed price must be on the step as typed; a computed one is put on it.
            if (rules.step > 0 && !figure.typed.empty()) {
                const double steps = value / rules.step;
                // Wide of the error of the division, narrow of any fraction of a step a user types.
                const double tolerance = 1e-6 + 1e-13 * std::fabs(steps);
                // With a step of 0.05 a typed 10.03 is 200.6 steps, 0.4 away from a whole number,
                // and is refused; 10.05 is 201 steps but for the division error and passes. The
                // relative part of the tolerance counts for long prices: at 1e9 steps it adds
                // 1e-4.
                if (std::fabs(steps - std::round(steps)) > tolerance)
                    return "Значение " + Quoted(Shown(figure)) + " поля " + name + " не кратно шагу цены " +
                           ShortestText(rules.step) + ".";
            }
            // A typed price goes through the same formatting, so the row carries the step's number
            // of decimals however many the user typed.
            figure.written = FormatStepPrice(value, rules.step);
            return {};
        }
        case EFigure::kRate:
            if (std::fabs(value) > kMaxPrice)
                return "Значение " + Quoted(Shown(figure)) + " поля " + name + " вне допустимого диапазона.";
            // A typed rate keeps its digits ("7.50"), with the point.
            figure.written = figure.typed.empty() ? ShortestText(value) : TypedNumberText(figure.typed);
            return {};
    }
    return {};
}

std::string MissingTableRefusal(const std::string& name) {
    return "нет таблицы " + Quoted(name) + " в схеме сервера.";
}

// For callers that cannot go on without the table: the result is a valid reference or an
// exception. A null source and an empty name end in the same exception as a name the schema lacks.
QvDb2::CTable& TransactionTable(QvDb2::CDataSource* source, const std::string& name, const char* where) {
    QvDb2::CTable* table = source && !name.empty() ? source->FindTable(name.c_str()) : nullptr;
    if (!table) throw Win32::CException(where, ("Нет таблицы " + Quoted(name) + " в схеме сервера.").c_str());
    return *table;
}

// ---- the codes of an order row ----

std::string ImmediateCancelCode(long long itemData) {
    // The blank is a code in its own right and not an absent value; CheckOrderFields accepts it
    // beside N and W.
    if (itemData == 10) return "N";
    if (itemData == 11) return "W";
    return " ";
}

SOrderCodes MarketOrderCodes(const std::string& market, bool derivatives, bool toTradingSystem, bool buy,
                             bool marketPrice, long long remainderItemData) {
    SOrderCodes codes{buy ? "B" : "S", marketPrice ? "M" : "L", ImmediateCancelCode(remainderItemData)};
    // Applies to each market whose name begins with RTS, and overrides both the market price and
    // the remainder the caller asked for.
    if (market.starts_with("RTS")) {
        codes.limit = "L";
        codes.immediateCancel = " ";
    }
    // Swaps M and L after the RTS override and before the PFTS translation, and the order matters.
    // An RTS derivatives order sent to the trading system ends as "M" whatever `marketPrice` was,
    // since L was forced just above.
    if (derivatives && toTradingSystem) codes.limit = codes.limit == "M" ? "L" : "M";
    // Last, because the steps above compare with the letters. A market buy here goes from M and B
    // to "1" and "BID", a limit sale from L and S to "2" and "ASK".
    if (market == "PFTS") {
        codes.limit = codes.limit == "M" ? "1" : "2";
        codes.side = codes.side == "B" ? "BID" : "ASK";
    }
    return codes;
}

bool IsSideCode(const std::string& market, const std::string& code) {
    return market == "PFTS" ? code == "BID" || code == "ASK" : code == "B" || code == "S";
}

bool IsOrderKindCode(const std::string& market, const std::string& code) {
    if (market == "PFTS") return code == "1" || code == "2";
    // BEX adds the addressed order and the auction's market and limit orders.
    if (market == "BEX") return code == "M" || code == "L" || code == "A" || code == "D" || code == "C";
    return code == "M" || code == "L";
}

bool IsOrderTransactionType(int type) {
    return type == 1 || type == 3 || type == 5 || type == 7 || type == 12;
}

bool IsDatedTransaction(const std::string& name) {
    static const char* const kDated[] = {"FUTADDORDER",   "OPTADDORDER",         "FUTADDORDERUX",
                                         "OPTADDORDERUX", "FUTADDMULTILEGORDER", "ORDER_KASE"};
    // Compares the texts, not the pointers, because `name` is a std::string; the case of the
    // letters counts.
    return std::find(std::begin(kDated), std::end(kDated), name) != std::end(kDated);
}

// ---- the action ----

namespace {

constexpr UINT kErrorCaption = 40001;         // "Ошибка"
constexpr UINT kConfirmationCaption = 40036;  // "Подтверждение"

// The fallback covers both a missing message service and an identifier that yields no text, so the
// caption is not left blank.
std::string LoadCaption(UINT id, const char* fallback) {
    const app::IMessages* messages = ServerAreaServices().messages;
    const std::string text = messages ? messages->LoadString(id) : std::string();
    return text.empty() ? fallback : text;
}

// "Заявка <name> не отправлена: <why>", or "не снята" of a cancel.
std::string Refusal(const SGateOrder& order, const std::string& why) {
    std::string text = "Заявка";
    if (!order.name.empty()) text += " " + order.name;
    return text + (order.cancel ? " не снята: " : " не отправлена: ") + why;
}

void Tell(const SOrderAction& action, const std::string& text) {
    const std::string caption =
        action.caption.empty() ? LoadCaption(kErrorCaption, "Ошибка") : action.caption;
    // The action's own handler replaces the message box. With neither a handler nor a message
    // service nothing is shown, and the reason is found in the order's `failure`.
    if (action.tell)
        action.tell(caption, text);
    else if (app::IMessages* messages = ServerAreaServices().messages)
        messages->ShowError(caption, text, kEventError, 0, true, true);
}

// An order may go to another server than the rest of its action. The result can be null, which
// PrepareOrders turns into a refusal before the later steps dereference it.
CServerController* ServerOf(const SOrderAction& action, const SGateOrder& order) {
    return order.server ? order.server : action.server;
}

// The order did not go: told, with the orders of the action that went before it.
void Fail(SOrderAction& action, SGateOrder& order, const std::string& why) {
    // Keeps the bare reason, while the user gets it with the order's name in front.
    order.failure = why;
    std::string text = Refusal(order, why);
    std::string went;
    // If A went and B failed, the message about B ends with a line naming A, so the user does not
    // send A a second time.
    for (const SGateOrder& other : action.orders)
        if (other.sent && !other.name.empty()) went += (went.empty() ? "" : "; ") + other.name;
    if (!went.empty()) text += "\nОтправлены: " + went + ".";
    Tell(action, text);
}

bool WarningOn(const std::string& name) {
    app::IMainWindowServices* window = ServerAreaServices().window;
    CSettings* settings = window ? window->GetSettings() : nullptr;
    // Without a window or settings the warning counts as switched on, so the question is put and
    // not skipped.
    return !settings || settings->IsWarningOn(name);
}

// `noFirst`: "Нет" is the default button, so that Enter alone does not send.
bool AskYesNo(HWND owner, const std::string& text, const std::string& caption, bool noFirst = false) {
    const app::ServiceSet& services = ServerAreaServices();
    // A question that cannot be shown counts as answered "no", so the order stays unsent.
    if (!services.messages) return false;
    if (!owner && services.window) owner = services.window->GetMainWindow();
    return services.messages->MessageBoxText(
               owner, text, caption, MB_ICONQUESTION | MB_YESNO | (noFirst ? MB_DEFBUTTON2 : 0)) == IDYES;
}

bool AskYesNo(const SOrderAction& action, const std::string& text) {
    return AskYesNo(action.owner, text, LoadCaption(kConfirmationCaption, "Подтверждение"));
}

// Builds the question from the orders still to go, so a repeated attempt does not list those
// already sent. Two new orders A and B give the plural question followed by a line for each name;
// the action's own question, if set, replaces the first line.
std::string DefaultQuestion(const SOrderAction& action) {
    std::vector<const SGateOrder*> pending;
    for (const SGateOrder& order : action.orders)
        if (!order.sent) pending.push_back(&order);
    // The first pending order decides the wording for them all, so new orders and cancels should
    // not share an action that relies on this text.
    const bool cancels = !pending.empty() && pending.front()->cancel;
    std::string text = action.question;
    if (text.empty())
        text = pending.size() == 1 ? (cancels ? "Снять заявку?" : "Отправить заявку?")
                                   : (cancels ? "Снять заявки?" : "Отправить заявки?");
    for (const SGateOrder* order : pending)
        if (!order->name.empty()) text += "\n" + order->name;
    return text;
}

// A field of the row as text; empty when the table has no such field or the row leaves it empty.
std::string FieldText(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    const int column = table.GetColumnIndex(acronym, -1);
    // A row can have fewer fields than its table has columns, so finding the column is not enough.
    if (column < 0 || static_cast<unsigned>(column) >= row.GetFieldCount()) return {};
    // ChangeType converts in place, so it works on a local value and the row's field keeps its
    // type.
    CVarType value(row.GetField(static_cast<unsigned>(column)));
    if (value.IsEmpty() || !value.ChangeType(VT_BSTR) || !value.GetString()) return {};
    return value.GetString();
}

bool Holds(const QvDb2::CTable& table, const char* acronym) { return table.GetColumnIndex(acronym, -1) >= 0; }

// The order's instrument, from the row where the road did not name it.
void ReadInstrument(SGateOrder& order, const QvDb2::CTable* table) {
    if (!table) return;
    // Each line fills only what is still empty: a board or code given by the caller wins over the
    // row, and I_SECBOARD wins over TRADEBOARD.
    if (order.board.empty()) order.board = FieldText(*table, order.row, "I_SECBOARD");
    if (order.board.empty()) order.board = FieldText(*table, order.row, "TRADEBOARD");
    if (order.secCode.empty()) order.secCode = FieldText(*table, order.row, "I_SECCODE");
}

SFigureRules RulesOf(CServerController& server, const SGateOrder& order, const SFigure& figure) {
    // A figure that names its own board is held to that board and its own code together, never to
    // a mix with the order's.
    return figure.board.empty() ? InstrumentRules(server, order.board, order.secCode)
                                : InstrumentRules(server, figure.board, figure.secCode);
}

// The catalog's default for the field of the transaction stands in for an empty figure.
bool HasCatalogDefault(CServerController& server, const std::string& transaction, const std::string& field) {
    // An empty transaction name, an unknown table and an unknown field all answer false, and the
    // empty figure is then refused as usual.
    const QvMeta::CTable* object = transaction.empty() ? nullptr : server.FindCatalogTable(transaction);
    const QvMeta::CField* found = object ? object->GetStructure().FindField(field) : nullptr;
    return found && found->HasDefault();
}

// The refusal of the first figure that does not hold, or empty; the figures written into the row.
std::string CheckFigures(CServerController& server, SGateOrder& order, const QvDb2::CTable* table) {
    // Stops at the first refusal, so the figures before it may already be in the row. That does no
    // harm to a later attempt, which writes them again.
    for (SFigure& figure : order.figures) {
        // Must precede CheckFigure, which refuses an empty figure unless it is optional. An order
        // with `deliver` has no table and gets no such allowance.
        if (table && !figure.value && HasCatalogDefault(server, order.transaction, figure.field))
            figure.optional = true;
        const std::string refusal = CheckFigure(figure, RulesOf(server, order, figure));
        if (!refusal.empty()) return refusal;
        if (table && !figure.written.empty())
            order.row.TrySetField(*table, figure.field.c_str(), CVarType(figure.written.c_str()));
    }
    return {};
}

// The order's instrument known on its board, where the server lists the board's instruments.
std::string CheckInstrument(CServerController& server, const SGateOrder& order) {
    if (order.secCode.empty()) return {};
    IServerModel& model = server.GetModel();
    if (order.board.empty()) return "не указан рынок инструмента " + Quoted(order.secCode) + ".";
    // The list is asked first: on a board the server lists nothing of, a code that is not found is
    // no reason to refuse.
    if (ListsInstruments(model, order.board) && InstrumentOf(model, order.board, order.secCode).rowId == -1)
        return "инструмент " + Quoted(order.secCode) + " не найден на рынке " + order.board + ".";
    return {};
}

// An outside route's order has no row: its instrument is what it names. Its client is the outside
// system's (a QUIK code reads as client 0), not one of the server's.
std::string CheckRouteFields(CServerController& server, const SGateOrder& order) {
    return CheckInstrument(server, order);
}

// The refusal of the first field of an order, new or changed, the server would not take as the
// user's, or empty.
std::string CheckOrderFields(CServerController& server, const QvDb2::CTable& table, const SGateOrder& order) {
    const auto text = [&](const char* acronym) { return FieldText(table, order.row, acronym); };
    const std::string& board = order.board;
    const bool orderSides = Holds(table, "I_BUYSELL");
    // A table that has the side column must have it filled, whereas the other codes may be left
    // empty and are checked only when present.
    if (orderSides && text("I_BUYSELL").empty()) return "не указано направление заявки.";
    const struct {
        const char* acronym;
        const char* label;
        std::function<bool(const std::string&)> known;
    } codes[] = {
        {"I_BUYSELL", "Направление", [&](const std::string& code) { return IsSideCode(board, code); }},
        // Beside I_BUYSELL it is a letter of the side; alone, the stop tables' direction code.
        {"I_DIRECTION", "Направление",
         [&](const std::string& code) {
             return orderSides ? code == "B" || code == "S" : code == "3" || code == "4";
         }},
        {"I_MKTLIMIT", "Тип заявки", [&](const std::string& code) { return IsOrderKindCode(board, code); }},
        {"I_IMMCANCEL", "Исполнение остатка",
         [](const std::string& code) { return code == "N" || code == "W" || code == " "; }},
    };
    for (const auto& code : codes) {
        const std::string value = text(code.acronym);
        // The codes depend on the market: with PFTS as the board a side of "B" is refused, as BID
        // and ASK are expected there, while on other boards "B" passes.
        if (!value.empty() && !code.known(value))
            return "значение " + Quoted(value) + " поля " + Quoted(code.label) + " не из кодов рынка " +
                   (board.empty() ? std::string("заявки") : board) + ".";
    }
    if (std::string refusal = CheckInstrument(server, order); !refusal.empty()) return refusal;
    IServerModel& model = server.GetModel();
    // The client for the account lookup comes from the row's I_CLIENT_NAME if that is filled, else
    // from the order, else it is the current client.
    LONG client = order.client != -1 ? static_cast<LONG>(order.client) : model.GetCurrentClient().id;
    if (const std::string named = text("I_CLIENT_NAME"); !named.empty()) {
        const std::optional<double> id = ReadTypedNumber(named);
        // The tests run in this order so that the cast to the 32-bit LONG sees only numbers that
        // fit: 2147483648 is refused before the model is asked.
        if (!id || !IsWhole(*id) || *id <= 0 || *id > 0x7FFFFFFF ||
            model.GetClient(static_cast<LONG>(*id)).id == -1)
            return "клиент " + Quoted(named) + " не из клиентов пользователя.";
        client = static_cast<LONG>(*id);
    }
    if (const std::string account = text("I_ACCOUNT"); !account.empty()) {
        // A stop's account is of the board its order goes to.
        std::string accountBoard = text("I_ORDER_TRADEBOARD");
        if (accountBoard.empty()) accountBoard = board;
        std::vector<QvModel::CAccount> accounts;
        // A false result is taken as having no account list to compare with; the account is
        // refused only when the list is there and lacks it.
        const bool kept = model.GetAccounts(client, accountBoard, accounts);
        const bool found = std::any_of(accounts.begin(), accounts.end(),
                                       [&](const QvModel::CAccount& a) { return a.accountCode == account; });
        if (kept && !found)
            return "счет " + Quoted(account) + " не найден у клиента " + std::to_string(client) +
                   (accountBoard.empty() ? std::string() : " на рынке " + accountBoard) + ".";
    }
    return {};
}

QuantityLimit& TheQuantityLimit() {
    // Built at the first call, so it exists whenever SetQuantityLimit runs, even during static
    // initialization.
    static QuantityLimit limit;
    return limit;
}

struct SAbove {
    long long quantity = 0;
    long long maximum = 0;
};

// The first quantity above its order's maximum, or none.
std::optional<SAbove> QuantityAbove(const SOrderAction& action) {
    for (const SGateOrder& order : action.orders) {
        if (order.sent || order.cancel) continue;
        // MaximumQuantityOf never returns a negative number, so -1 cannot be mistaken for an
        // answer. The limit is asked once for an order however many quantities it has, and not at
        // all if it has none.
        long long maximum = -1;  // not yet asked
        for (const SFigure& figure : order.figures) {
            if (figure.kind != EFigure::kQuantity || !figure.value || !std::isfinite(*figure.value)) continue;
            if (maximum < 0) maximum = MaximumQuantityOf(action, order);
            // The quantity is capped before the cast because a double beyond about 9.2e18 does not
            // fit a long long. A maximum of 0 means no limit.
            if (maximum > 0 && *figure.value > static_cast<double>(maximum))
                return SAbove{static_cast<long long>(std::min(*figure.value, 1e18)), maximum};
        }
    }
    return std::nullopt;
}

}  // namespace

// Goes through all the unsent orders even after a refusal, so the user hears about each bad one in
// a single pass. True means that none was refused, which also holds for an action with nothing
// left to send.
bool PrepareOrders(SOrderAction& action) {
    bool all = true;
    for (SGateOrder& order : action.orders) {
        if (order.sent) continue;
        CServerController* server = ServerOf(action, order);
        CServerDataSource* source = server ? server->GetServerDataSource() : nullptr;
        // Also catches an order without a server, for which `source` stays null.
        if (!source) {
            Fail(action, order, "нет соединения с сервером.");
            all = false;
            continue;
        }
        QvDb2::CTable* table = nullptr;
        if (!order.deliver) {
            // From here on a null `table` marks an order with its own `deliver`: it has no row, so
            // its figures are checked but written nowhere.
            table = order.transaction.empty() ? nullptr : source->GetTable(order.transaction.c_str());
            if (!table) {
                Fail(action, order, MissingTableRefusal(order.transaction));
                all = false;
                continue;
            }
            // A row without fields has nowhere to put the figures and is shaped to the table
            // first; a row the caller filled is kept.
            if (order.row.GetFieldCount() == 0) order.row = QvDb2::CRow(*table);
            ReadInstrument(order, table);
        }
        // The fields are held to the server's lists once it is there to give them; without it the
        // order is refused for the connection.
        std::string refusal;
        // A cancel skips these field checks, but its figures are still checked below.
        if (!order.cancel && server->IsLoggedIn())
            refusal = table ? CheckOrderFields(*server, *table, order) : CheckRouteFields(*server, order);
        // Beyond any order, the limit that holds for this one is what the user is told.
        if (refusal.empty())
            for (const SFigure& figure : order.figures)
                if (figure.kind == EFigure::kQuantity && figure.value && std::isfinite(*figure.value) &&
                    *figure.value > static_cast<double>(kMaxLots))
                    if (const long long maximum = MaximumQuantityOf(action, order); maximum > 0) {
                        refusal =
                            AboveMaximumText(static_cast<long long>(std::min(*figure.value, 1e18)), maximum);
                        break;
                    }
        if (refusal.empty()) refusal = CheckFigures(*server, order, table);
        if (refusal.empty()) continue;
        Fail(action, order, refusal);
        all = false;
    }
    return all;
}

// Answers true without a question when the user has switched this warning off.
bool AskOnce(HWND owner, const std::string& warning, const std::string& text) {
    return !WarningOn(warning) || AskYesNo(owner, text, LoadCaption(kConfirmationCaption, "Подтверждение"));
}

std::string AboveMaximumText(long long quantity, long long maximum) {
    return "Количество " + std::to_string(quantity) + " больше максимального для заявки (" +
           std::to_string(maximum) + ").";
}

// A quantity equal to the maximum passes: with a maximum of 100, 100 lots go without a question
// and 101 bring it up. A maximum of 0 or less means no limit.
bool ConfirmAboveMaximum(HWND owner, long long quantity, long long maximum) {
    if (maximum <= 0 || quantity <= maximum) return true;
    return AskYesNo(owner, AboveMaximumText(quantity, maximum) + " Отправить заявку?",
                    LoadCaption(kConfirmationCaption, "Подтверждение"), true);
}

namespace {
// A count and not a flag, so that scopes can nest: the end of an inner one leaves Now() true until
// the outer one ends. It is a plain int without a lock, so scopes and Now() belong on one thread.
int unattendedScopes = 0;
}  // namespace

CUnattendedOrders::CUnattendedOrders() { ++unattendedScopes; }
CUnattendedOrders::~CUnattendedOrders() { --unattendedScopes; }
bool CUnattendedOrders::Now() { return unattendedScopes > 0; }

void SetQuantityLimit(QuantityLimit limit) { TheQuantityLimit() = std::move(limit); }

// The action's own maximum goes before the installed limit. Zero stands for no limit, and a
// negative answer from the limit function is brought to it, which callers rely on when they test
// for a maximum above 0.
long long MaximumQuantityOf(const SOrderAction& action, const SGateOrder& order) {
    if (action.maximumQuantity > 0) return action.maximumQuantity;
    CServerController* server = ServerOf(action, order);
    const QuantityLimit& limit = TheQuantityLimit();
    if (!server || !limit) return 0;
    const long long maximum = limit(*server, order);
    return maximum > 0 ? maximum : 0;
}

// Answers true at once for a transaction that needs no signature. Otherwise the document is added
// to `row` itself, so the row must be final by then; `failure` is written only when the result is
// false.
bool SignOrderRow(CServerController& server, const std::string& transaction, QvDb2::CRow& row,
                  std::int64_t client, bool cancel, std::string& failure) {
    if (!server.IsSignedOrderName(transaction)) return true;
    // A client of -1 stands for none given, and the current client signs.
    const std::int64_t whose = client != -1 ? client : server.GetModel().GetCurrentClient().id;
    const std::string path = cancel ? GetDelOrderAssignmentTemplatePath() : GetAssignmentTemplatePath();
    std::string why;
    if (server.AddSignedOrderDocument(whose, transaction, row, path, &why)) return true;
    failure = "поручение не подписано. " + why;
    return false;
}

// The second step does not run if any order failed the first, so no question is put and nothing
// goes out for an action that is partly refused.
bool SendOrders(SOrderAction& action) { return ReadyOrders(action) && SendReadyOrders(action); }

// Sends one ready row through the same checks and signing as any other order. The row is copied,
// so what signing adds does not reach the caller's.
bool SendTransactionRow(CServerController& server, const std::string& transaction, const QvDb2::CRow& row,
                        std::string& failure) {
    SOrderAction action;
    action.server = &server;
    // An empty warning name makes SendReadyOrders skip its confirmation question.
    action.warning.clear();
    // Swallows the message that Fail would show; the caller gets the reason through `failure`.
    action.tell = [](const std::string&, const std::string&) {};
    SGateOrder& order = action.orders.emplace_back();
    order.transaction = transaction;
    order.row = row;
    if (SendOrders(action)) return true;
    failure = order.failure.empty() ? std::string("нет связи с сервером.") : order.failure;
    return false;
}

// Signs only after every order has passed its checks, so no document is made for an action that is
// refused anyway, and the signature covers the figures as written into the row.
bool ReadyOrders(SOrderAction& action) {
    action.declined = false;
    if (!PrepareOrders(action)) return false;
    bool ready = true;
    for (SGateOrder& order : action.orders) {
        if (order.sent) continue;
        // With the connection down the order would only be dropped on the way: it has not gone.
        CServerController& server = *ServerOf(action, order);
        // The connection is tested before signing, so the user is not asked for a signature on an
        // order that cannot go.
        std::string failure = server.IsLoggedIn() ? std::string() : "нет связи с сервером.";
        // An order with its own `deliver` is not signed here.
        if (failure.empty() && !order.deliver)
            SignOrderRow(server, order.transaction, order.row, order.client, order.cancel, failure);
        if (failure.empty()) continue;
        Fail(action, order, failure);
        ready = false;
    }
    return ready;
}

// Expects orders that ReadyOrders has passed: servers are dereferenced without a test. The
// quantity question comes first, the general confirmation second, and nothing is sent until both
// are settled. A "no" sets `declined`, which lets the caller tell it from a failure.
bool SendReadyOrders(SOrderAction& action) {
    if (const std::optional<SAbove> above = QuantityAbove(action)) {
        // With nobody to ask, a quantity above the maximum is a refusal. It is told once for the
        // whole action, and `declined` stays false.
        if (action.unattended) {
            for (SGateOrder& order : action.orders)
                if (!order.sent) {
                    Fail(action, order, AboveMaximumText(above->quantity, above->maximum));
                    break;
                }
            return false;
        }
        if (!ConfirmAboveMaximum(action.owner, above->quantity, above->maximum)) {
            action.declined = true;
            return false;
        }
    }
    if (!action.warning.empty() && WarningOn(action.warning)) {
        // The action's own `ask` replaces the default question and its box; its answer is treated
        // the same way.
        const bool yes = action.ask ? action.ask() : AskYesNo(action, DefaultQuestion(action));
        if (!yes) {
            action.declined = true;
            return false;
        }
    }
    // The orders go one by one and those sent are not called back when a later one fails. Since
    // each is marked, calling again sends only the rest.
    bool all = true;
    for (SGateOrder& order : action.orders) {
        if (order.sent) continue;
        CServerController& server = *ServerOf(action, order);
        try {
            if (order.deliver) {
                std::string failure;
                order.sent = order.deliver(order, failure);
                // A failure with a text is told to the user here, while one without a text is only
                // recorded on the order just below.
                if (!order.sent && !failure.empty()) Fail(action, order, failure);
                if (!order.sent && failure.empty()) order.failure = "отклонена";
                all = all && order.sent;
                if (!order.sent && action.stopAtFailure) break;
                continue;
            }
            CRequestText request(256);
            server.CreateZentiMsg(request, order.operation.c_str(), order.transaction, order.key, &order.row);
            // The question ran the message loop: the connection may have gone meanwhile.
            order.sent = server.IsLoggedIn() && server.SendText(request.GetText(), true) == 0;
            if (!order.sent) Fail(action, order, "нет связи с сервером.");
        } catch (const Win32::CException& e) {
            // An exception concerns this order alone: `sent` was not yet assigned and stays false,
            // and the loop goes on unless stopAtFailure is set.
            Fail(action, order, e.GetMessage());
        }
        all = all && order.sent;
        if (!order.sent && action.stopAtFailure) break;
    }
    return all;
}

}  // namespace QvOrder
