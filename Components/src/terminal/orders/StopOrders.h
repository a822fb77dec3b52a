#pragma once
// The conditional orders the server watches for the terminal: stop-losses and price alerts (rows of
// a board's stop-loss table) and take-profits (rows of its take-profit table). What their editors
// decide without windows: the codes of the rows, the checks of a form, the fields a form becomes,
// the quantity taken from a position, the summaries asked before sending, and the price grid of an
// alert's level.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "terminal/app/model/AccountRecords.h"
#include "terminal/app/settings/SettingsRecords.h"
#include "terminal/server/OrderGate.h"
#include "terminal/tables/values/VarType.h"

namespace QvModel {
class CModel;
}

namespace QvOrder {

// Codes of the stop tables, entries of the server's dictionaries.
constexpr int kStopBuy = 3;   // an alert: the price rises to or above the level
constexpr int kStopSell = 4;  // an alert: falls to or below
constexpr int kTermPriceLevel = 48;
constexpr int kTermMarginAllowed = 49;
constexpr int kTermMarginSet = 107;
constexpr int kUseMarginCredit = 118;
constexpr int kNoMarginCredit = 119;
constexpr int kClientMayNotRemove = 32;
constexpr int kClientMayRemove = 33;
constexpr int kNotCounterPrice = 35;
constexpr int kCounterPrice = 36;
constexpr int kStopKindPlain = 135;
constexpr int kStopKindPosition = 136;  // closes the position
constexpr int kCancelWithPosition = 137;
constexpr int kKeepWithPosition = 138;
constexpr int kSystemStopLoss = 1;
constexpr int kSystemAlert = 2;
constexpr int kStopRemoved = 16;

// A stop in one of these states is over and is not removed again: executed, removed, refused.
bool IsStopOver(int condition);

// One field of a row to send, by acronym, in the order it is set.
using SRowField = std::pair<const char*, CVarType>;
using SRowFields = std::vector<SRowField>;

// The stop-loss and take-profit editors' order block and condition, as the form stands.
struct SStopForm {
    bool hasAccounts = false;
    std::string instrument;  // the condition instrument's short name (1053)
    std::string account;     // "account  -  broker reference"
    std::string price;
    std::string quantity;
    std::string level;       // the stop level or the take-profit's activation level
    std::string deflection;  // take-profit only
    bool marketPrice = false;
    bool priceEnabled = true;
    bool levelEnabled = true;
    bool positionKind = false;  // stop-loss kind 136
    bool buy = true;
    int term = kTermPriceLevel;
    bool useMargin = true;
    bool cancelWithPosition = false;
    bool lockVisible = true;  // "Заблокировать снятие клиентом" offered
    bool lockChecked = false;
    bool derivatives = false;  // the order market is a derivatives market
    bool expires = false;
    std::string expiry;  // "dd.MM.yyyy"
    // Names the model gives: the condition instrument's, the order instrument's.
    std::string instrumentName;
    std::string orderName;
    std::string orderShortName;
    std::string orderBoard;
    std::string board;
};

// The first refused check of a form: its message's string number, and whether its box belongs to
// the editor window. Number 0: the form may be sent.
struct SFormRefusal {
    unsigned textId = 0;
    bool ownedByEditor = false;
    explicit operator bool() const { return textId != 0; }
};
SFormRefusal CheckStopLossForm(const SStopForm& form);
SFormRefusal CheckTakeProfitForm(const SStopForm& form);

// The current client when it has an account on the board, else the first client (by id) that has
// one; id -1 when none has.
QvModel::SClientInfo ClientWithAccount(const QvModel::CModel& model, const std::string& board);

// The account item the Trade settings choose: with UseDefaultAccount on, a DefaultAccount, and the
// market (its name) and client (its full name) the settings name, the first item that begins with
// DefaultAccount, letters in either case; otherwise, or when none begins so, the first item. -1 for no
// items.
int DefaultAccountItem(const STradeSettings& trade, const std::string& marketName,
                       const std::string& clientName, const std::vector<std::string>& items);

// A value as text; empty when it has none.
std::string ValueText(const CVarType& value);

// The fields of a stop-loss row and of a take-profit row but their numbers, in the order they are set.
// The stop kind's code is what the dictionary gives for the chosen kind's text.
SRowFields StopLossFields(const SStopForm& form, int stopKindCode);
SRowFields TakeProfitFields(const SStopForm& form);
// Their numbers as typed, for the order gate: the quantity, the level (the take-profit's activation
// price) on the condition instrument's step, the order's price on the order instrument's, and the
// take-profit's pullback.
std::vector<SFigure> StopFigures(const SStopForm& form, bool takeProfit);

// The quantity of a stop-loss that closes a position: the position in lots (boards that count in
// lots divide it by the lot, towards zero), made positive; a short position is bought back.
struct SPositionQuantity {
    bool known = false;  // false: the lot is 0 on a board that counts in lots
    long long quantity = 0;
    bool buy = false;
};
SPositionQuantity QuantityFromPosition(double position, int lotSize, bool countsInLots);

// "%s\n%s: %s": the summary's labelled line appended.
void AppendLine(std::string& text, const std::string& label, const std::string& value);

// The removal question of a stop row (an alert when its I_SYSTEM is 2).
std::string StopRemovalQuestion(bool alert, std::int64_t key);
std::string TakeProfitRemovalQuestion(std::int64_t key);

// ---- the alert's level on the instrument's price grid ----
// The decimal grid of a minimum step: 1 for steps of 1 and above, else a power of ten at most the
// step's first decimal (0.05 gives 0.01, 0.25 gives 0.1).
double GetDecimalStep(double step);
// Halves go up, also below zero.
double RoundHalfUp(double value);
// The level on the grid of the step, and whether it was off the grid (a level within a millionth of
// a grid line counts as on it, so a level once written is never written again).
bool SnapToGrid(double level, double minStep, double& snapped);

// ---- the conditional cancellation (DEL_ORDERS) ----
struct SCancelConditions {
    std::string board;
    bool allClients = false;
    unsigned long clientId = 0;
    bool allInstruments = false;
    std::string instrument;
    bool allDirections = false;
    bool buy = false;
    bool anyPrice = false;
    int level = -1;     // 1 at or above, 0 equal, -1 at or below
    std::string price;  // as typed
};
// The fields but the price, which goes to the gate as a figure of the conditions (CancelPriceFigure).
SRowFields CancelConditionFields(const SCancelConditions& conditions);
// The price condition as typed: a number, with the point; none for any price.
std::optional<SFigure> CancelPriceFigure(const SCancelConditions& conditions);

}  // namespace QvOrder
