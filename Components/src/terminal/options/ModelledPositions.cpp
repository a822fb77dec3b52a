// DIDEDEZ_CALCOPTION, the modelled portfolio: named groups of futures and options the user composes,
// each a header that totals its members; re-priced as the desk moves and kept as point sets.
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "terminal/app/settings/Settings.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/DoubleCompare.h"
#include "terminal/foundation/Exception.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/options/DeskFields.h"
#include "terminal/options/ModelatorPoints.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerHost.h"
#include "terminal/tables/Table.h"

using namespace desk_fields;

namespace {

// Besides naming the table, this string tags a source row that is already a modelled one:
// AddPositionToDidedez compares its table argument with it to choose which columns to read. It
// also names the key sequence and the log entries.
constexpr const char* kModelledTable = "DIDEDEZ_CALCOPTION";
// Stands in a new header until the group has a member; RecalcDidedezGroup then puts the first
// member's issuer over it.
constexpr const char* kEmptyEmitent = "EMPTY_EMITENT";
// Posted to the main frame once the modelled groups are in place (WM_USER + 89).
constexpr UINT kModelledLoadedMessage = 1113;

// Searching backwards from position 0 can match at the very start only, so the rest of the text is
// not scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The price a member is worth now: the bid for a long, the ask for a short, the last for none.
double CurrentPrice(double q, double bid, double ask, double last) {
    // This is the price at which the position could be closed. With bid 100 and ask 102, a
    // quantity of 3 is worth 100 each and a quantity of -3 is worth 102 each.
    return q > 0 ? bid : q < 0 ? ask : last;
}

// The point file's attributes and their columns; texts, doubles and the call/put code.
enum class EAttribute { Text, Double, Code };
// The column is a pointer to a member of SModelledDesk, not an index: the indexes are known only
// after LookUpModelledColumns has run, so they are read through modelledColumns at the time of
// use.
struct SAttribute {
    const char* name;
    int CCalculationOption::SModelledDesk::*column;
    EAttribute kind;
};
using SM = CCalculationOption::SModelledDesk;
// Saving and loading both walk this table, so an attribute renamed here is no longer found in
// point files written under its old name. Margin, folding, row kind and group name are left out:
// the load gets them from the store's key or works them out again.
const SAttribute kAttributes[] = {
    {"short", &SM::shortName, EAttribute::Text},   {"name", &SM::name, EAttribute::Text},
    {"fullname", &SM::fullName, EAttribute::Text}, {"quantity", &SM::quantity, EAttribute::Double},
    {"last", &SM::last, EAttribute::Double},       {"strike", &SM::strike, EAttribute::Double},
    {"price", &SM::openPrice, EAttribute::Double}, {"pdate", &SM::pdate, EAttribute::Text},
    {"grossin", &SM::grossIn, EAttribute::Double}, {"grossout", &SM::grossOut, EAttribute::Double},
    {"grosspl", &SM::grossPl, EAttribute::Double}, {"delta", &SM::delta, EAttribute::Double},
    {"gamma", &SM::gamma, EAttribute::Double},     {"theta", &SM::theta, EAttribute::Double},
    {"vega", &SM::vega, EAttribute::Double},       {"dataex", &SM::dateEx, EAttribute::Text},
    {"root", &SM::root, EAttribute::Text},         {"emitent", &SM::emitent, EAttribute::Text},
    {"callput", &SM::callPut, EAttribute::Code},   {"tradeboard", &SM::board, EAttribute::Text},
};

}  // namespace

// Returns false when the table is absent or any of its own columns is missing. The desk tables
// read further down must already be set, since modelledDesk is the one pointer tested here.
bool CCalculationOption::LookUpModelledColumns() {
    if (!modelledDesk) return false;
    bool complete = true;
    // A miss is remembered but does not stop the search, so every index is filled, with -1 for
    // each column not found.
    const auto need = [&](const char* acronym) {
        const int column = modelledDesk->GetColumnIndex(acronym, -1);
        if (column < 0) complete = false;
        return column;
    };
    // The values go in by position, so this order must match the order of the members in
    // SModelledDesk; swapping two lines would silently cross two columns. The leading 0 is the
    // column that holds the row key.
    modelledColumns = {0,
                       need("I_POSITION_NAME_CALCOPTION"),
                       need("I_SHORTNAME_CALCOPTION"),
                       need("I_QUANTITY_CALCOPTION"),
                       need("I_PDATE_CALCOPTION"),
                       need("I_STRIKE_CALCOPTION"),
                       need("I_CALLPUT_CALCOPTION"),
                       need("I_OPEN_PRICE_CALCOPTION"),
                       need("I_LAST_CALCOPTION"),
                       need("I_GROSS_IN_CALCOPTION"),
                       need("I_GROSS_OUT_CALCOPTION"),
                       need("I_GROSS_PL_CALCOPTION"),
                       need("I_DELTA_CALCOPTION"),
                       need("I_GAMMA_CALCOPTION"),
                       need("I_THETA_CALCOPTION"),
                       need("I_VEGA_CALCOPTION"),
                       need("I_DATE_EX_CALCOPTION"),
                       need("I_FULLNAME_CALCOPTION"),
                       need("I_NAME_CALCOPTION"),
                       need("I_GO_CALCOPTION"),
                       need("I_COLUMN_TYPE_CALCOPTION"),
                       need("I_EXTRACTED_CALCOPTION"),
                       need("I_EMITENT_CALCOPTION"),
                       need("I_ROOT_CALCOPTION"),
                       need("TRADEBOARD_CALCOPTION"),
                       need("I_VOLATILITY_CALCOPTION")};
    // These lookups do not count towards the result: a desk column that is absent stays at -1 and
    // the modelled desk can still be reported complete.
    futuresDeskBid = futuresDesk->GetColumnIndex("I_BID", -1);
    futuresDeskAsk = futuresDesk->GetColumnIndex("I_ASK", -1);
    futuresDeskFullName = futuresDesk->GetColumnIndex("I_FULLNAME", -1);
    futuresDeskShortName = futuresDesk->GetColumnIndex("I_SHORTNAME", -1);
    futuresDeskTheor = futuresDesk->GetColumnIndex("I_TEORPRICE", -1);
    optionDeskFullName = optionDesk->GetColumnIndex("I_FULLNAME", -1);
    securityRoot = optionSecurities->GetColumnIndex("I_ROOT", -1);
    return complete;
}

// The issuer of the first option security of the root, the board's own name for it; empty when none.
std::string CCalculationOption::SecurityEmitentOfRoot(const std::string& root) const {
    std::string found;
    if (securityRoot < 0) return found;
    // The walk has no early exit, so the test on found keeps the first hit. A matching row whose
    // issuer is blank does not end the search; the next one with the same root is tried.
    optionSecurities->ForEachRow([&](const QvDb2::CRow& row) {
        if (found.empty() && Text(row, securityRoot) == root) found = Text(row, securityEmitent);
    });
    return found;
}

// The issuer an option member is shown under, by the futures it is written on: the futures desk row's,
// else that of the option securities of that root. The modulator's views are filtered on it, so a
// member left without one drops out of every desk, and the position it heads with it.
std::string CCalculationOption::OptionMemberEmitent(const std::string& futuresCode) const {
    // A futures row with a blank issuer is treated like a missing one and falls through to the
    // option securities.
    if (const QvDb2::CRow* futures = FindIndexed(*futuresDeskIndex, futuresCode, kFuturesBoard)) {
        std::string emitent = Text(*futures, futuresQuoteColumns.emitent);
        if (!emitent.empty()) return emitent;
    }
    return SecurityEmitentOfRoot(futuresCode);
}

// The option desk's Greeks are per unit and unsigned: a member's keep the sign of its quantity and
// kind, theta as the value lost.
void CCalculationOption::SetModelledGreeks(QvDb2::CRow& row, const QvDb2::CRow& option, double q) {
    const auto& mc = modelledColumns;
    const auto& od = optionDeskColumns;
    // Only delta depends on the kind of option. With q = -2 and a desk delta of 0.4, a call gets
    // -0.8 and a put 0.8. A desk theta of 5 gives 10 for the same q, since a short position gains
    // what a long one loses.
    const bool call = Kind(option, od.callPut) == kOptionCall;
    Set(row, mc.delta, CVarType(RoundToDigits(Number(option, od.delta) * (call ? q : -q), 2)));
    Set(row, mc.gamma, CVarType(RoundToDigits(Number(option, od.gamma) * q, 6)));
    Set(row, mc.theta, CVarType(RoundToDigits(-(Number(option, od.theta) * q), 2)));
    Set(row, mc.vega, CVarType(RoundToDigits(Number(option, od.vega) * q, 2)));
}

// ---- groups ----

void CCalculationOption::AddEmptyPosition(const std::string& group) {
    // Nothing here checks whether the group already has a header. A second one is tolerated,
    // because the totals go to the header with the smallest key. A failure leaves the group
    // without a header, and RecalcDidedezGroup then does nothing for it.
    if (!m_ready || !m_modelledReady) return;
    try {
        const auto& mc = modelledColumns;
        QvDb2::CRow header(*modelledDesk);
        header.SetField(0, CVarType(NextRowId(kModelledTable)));
        Set(header, mc.emitent, CVarType(kEmptyEmitent));
        Set(header, mc.positionName, CVarType(group.c_str()));
        // Kind 0 marks a header and anything else a member; the scans in this class tell the two
        // apart by this column alone.
        Set(header, mc.columnType, CVarType(0));
        Set(header, mc.extracted, CVarType(1));
        m_dataSource->StoreNewRowAndExport(modelledDesk, &header, false, false);
    } catch (...) {
    }
}

// Mode 0 adds a member and returns its new key; mode 1 rewrites an existing member and returns -1
// even when it succeeds, so -1 is not by itself a sign of failure. The table name decides how the
// source row is read. Exceptions are logged here and do not reach the caller.
std::int64_t CCalculationOption::AddPositionToDidedez(const std::string& table, const QvDb2::CRow& source,
                                                      int mode, bool refresh, bool regroup,
                                                      const SModelledEntry& entry) {
    if (!m_ready || !m_modelledReady || (mode != 0 && mode != 1)) return -1;
    std::int64_t added = -1;
    std::string group;
    try {
        const auto& mc = modelledColumns;
        const auto& od = optionDeskColumns;
        const auto& fq = futuresQuoteColumns;
        const bool fromModelled = table == kModelledTable;
        // Both desks are matched by prefix, so any table whose name begins this way is read with
        // the same set of columns.
        const bool fromOptions = StartsWith(table, "OPTION_CALCOPTION");
        const bool fromFutures = StartsWith(table, "FUTURES_CALCOPTION");
        const bool fromPortfolio = table == "PORTFOLIO_CALCOPTION";
        // A modelled row carries its own group and quantity, so entry is ignored for it; for the
        // other sources both come from entry.
        group = fromModelled ? Text(source, mc.positionName) : entry.group;
        const double q = fromModelled ? Number(source, mc.quantity) : entry.quantity;

        if (mode == 1 && fromModelled) {
            // The engine wrote the current price: the gross values follow it.
            QvDb2::CRow row(source);
            const int digits = Decimals(Field(source, mc.last));
            // Worked through: an open price of 100, a current price of 104 and q = -2 give -200
            // in, -208 out and a result of -8. Both sides are rounded to the decimals of the
            // current price before they are subtracted, so the three columns agree with each
            // other.
            const double grossIn = RoundToDigits(Number(source, mc.openPrice) * q, digits);
            const double grossOut = RoundToDigits(Number(source, mc.last) * q, digits);
            Set(row, mc.grossIn, CVarType(grossIn));
            Set(row, mc.grossOut, CVarType(grossOut));
            Set(row, mc.grossPl, CVarType(RoundToDigits(grossOut - grossIn, digits)));
            m_dataSource->StoreRowAndExport(modelledDesk, &row, !refresh, false);
        } else if (mode == 1 && (fromOptions || fromFutures)) {
            // The member takes the desk row's instrument or quantity; what the fresh row leaves empty
            // (its folding) stays the member's.
            QvDb2::CRow row(*modelledDesk);
            // The row starts out empty, and the member's existing key makes the store address that
            // member instead of adding another. For this source the caller must therefore fill
            // entry.memberKey.
            row.SetField(0, CVarType(static_cast<long long>(entry.memberKey)));
            const int digits = Decimals(Field(source, fromOptions ? od.last : fq.last));
            const std::string emitent = Text(source, fromOptions ? od.emitent : fq.emitent);
            Set(row, mc.positionName, CVarType(group.c_str()));
            Set(row, mc.shortName, Field(source, fromOptions ? od.shortName : futuresDeskShortName));
            Set(row, mc.name, Field(source, fromOptions ? od.name : fq.name));
            Set(row, mc.pdate, DateValue(Text(source, fromOptions ? od.pdate : fq.pdate)));
            Set(row, mc.fullName, Field(source, fromOptions ? optionDeskFullName : futuresDeskFullName));
            Set(row, mc.board, Field(source, fromOptions ? od.board : fq.board));
            Set(row, mc.quantity, CVarType(static_cast<int>(q)));
            Set(row, mc.openPrice, CVarType(entry.openPrice));
            const double bid = Number(source, fromOptions ? od.bid : futuresDeskBid);
            const double ask = Number(source, fromOptions ? od.ask : futuresDeskAsk);
            const double last = Number(source, fromOptions ? od.last : fq.last);
            Set(row, mc.last, CVarType(CurrentPrice(q, bid, ask, last)));
            Set(row, mc.volatility, CVarType(GetVolatility(emitent)));
            // The days are counted between two dates of the desk row itself, not from the
            // computer's clock.
            Set(row, mc.dateEx,
                CVarType(
                    static_cast<double>(DaysBetweenDates(Text(source, fromOptions ? od.pdate : fq.pdate),
                                                         Text(source, fromOptions ? od.date : fq.date)))));
            double grossIn = entry.openPrice * q;
            double grossOut = last * q;
            if (fromOptions) {
                // For an option, the desk's issuer column holds the code of the futures it is
                // written on. That code becomes the root, and the issuer shown is looked up from
                // it.
                Set(row, mc.root, CVarType(emitent.c_str()));
                Set(row, mc.emitent, CVarType(OptionMemberEmitent(emitent).c_str()));
                Set(row, mc.strike, Field(source, od.strike));
                Set(row, mc.callPut, Field(source, od.callPut));
                grossIn = RoundToDigits(grossIn, digits);
                grossOut = RoundToDigits(grossOut, digits);
                Set(row, mc.go, CVarType(PositionMargin(Text(source, od.shortName), q, false)));
                SetModelledGreeks(row, source, q);
            } else {
                Set(row, mc.root, CVarType(emitent.c_str()));
                Set(row, mc.emitent, CVarType(emitent.c_str()));
                Set(row, mc.go, CVarType(PositionMargin(Text(source, futuresDeskShortName), q, true)));
                // A futures contract counts as one unit of delta, so q = 3 gives 3. The other
                // Greeks are written as zeros, which lets the group totals add futures and options
                // alike.
                Set(row, mc.delta, CVarType(RoundToDigits(q, 2)));
                for (int column : {mc.gamma, mc.theta, mc.vega}) Set(row, column, CVarType(0.0));
            }
            Set(row, mc.grossIn, CVarType(grossIn));
            Set(row, mc.grossOut, CVarType(grossOut));
            Set(row, mc.grossPl, CVarType(RoundToDigits(grossOut - grossIn, digits)));
            Set(row, mc.columnType, CVarType(1));
            m_dataSource->StoreRowAndExport(modelledDesk, &row, !refresh, false);
        } else if (mode == 0) {
            QvDb2::CRow row(*modelledDesk);
            // The group's folding, which its first member holds.
            int extracted = 1;
            bool seen = false;
            // A new member takes over the folding of the group it joins, so that it does not show
            // up differently from its neighbours. Headers are passed over, and a group with no
            // members yet starts at 1.
            modelledDesk->ForEachRow([&](const QvDb2::CRow& member) {
                if (!seen && Kind(member, mc.columnType) != 0 && Text(member, mc.positionName) == group) {
                    extracted = Kind(member, mc.extracted);
                    seen = true;
                }
            });
            Set(row, mc.extracted, CVarType(extracted));
            int digits = 0;
            if (fromModelled) {
                // Any key, group name or row kind that comes along with the copy is replaced at
                // the end of this branch, so the copy becomes a member of its own and its source
                // stays.
                CopyFields(source, row);
                // The position's folding, not the copied row's (a member read back from its point file
                // has none).
                Set(row, mc.extracted, CVarType(extracted));
                digits = Decimals(Field(source, mc.last));
                // A call/put code of 0 means a futures contract, here and where the group margin
                // is worked out. A member without a code is therefore margined as futures.
                const bool futures = Kind(source, mc.callPut) == 0;
                // The point file holds no margin, so a member read back from it gets its margin at
                // this step.
                Set(row, mc.go, CVarType(PositionMargin(Text(source, mc.shortName), q, futures)));
            } else if (fromOptions || fromFutures) {
                const double bid = Number(source, fromOptions ? od.bid : futuresDeskBid);
                const double ask = Number(source, fromOptions ? od.ask : futuresDeskAsk);
                const double last = Number(source, fromOptions ? od.last : fq.last);
                digits = Decimals(Field(source, fromOptions ? od.last : fq.last));
                Set(row, mc.quantity, CVarType(static_cast<int>(q)));
                Set(row, mc.shortName, Field(source, fromOptions ? od.shortName : futuresDeskShortName));
                Set(row, mc.name, Field(source, fromOptions ? od.name : fq.name));
                Set(row, mc.pdate, DateValue(Text(source, fromOptions ? od.pdate : fq.pdate)));
                // The position is taken as opened at the last trade, while its current price is
                // the side it could be closed at. The two can differ from the first moment.
                Set(row, mc.openPrice, CVarType(last));
                double current = CurrentPrice(q, bid, ask, last);
                // A futures row with no quote on the closing side falls back to the theoretical
                // price, so a long with a bid of 0 is not shown as worthless. Options have no such
                // fallback.
                if (fromFutures && IsDoubleEqual(current, 0)) current = Number(source, futuresDeskTheor);
                Set(row, mc.last, CVarType(current));
                Set(row, mc.fullName, Field(source, fromOptions ? optionDeskFullName : futuresDeskFullName));
                Set(row, mc.board, Field(source, fromOptions ? od.board : fq.board));
                Set(row, mc.dateEx,
                    CVarType(static_cast<double>(
                        DaysBetweenDates(Text(source, fromOptions ? od.pdate : fq.pdate),
                                         Text(source, fromOptions ? od.date : fq.date)))));
                const std::string shortName = Text(source, fromOptions ? od.shortName : futuresDeskShortName);
                if (fromOptions) {
                    const std::string futuresCode = Text(source, od.emitent);
                    Set(row, mc.root, CVarType(futuresCode.c_str()));
                    Set(row, mc.strike, Field(source, od.strike));
                    Set(row, mc.callPut, Field(source, od.callPut));
                    Set(row, mc.emitent, CVarType(OptionMemberEmitent(futuresCode).c_str()));
                    Set(row, mc.go, CVarType(PositionMargin(shortName, q, false)));
                    SetModelledGreeks(row, source, q);
                } else {
                    Set(row, mc.root, Field(source, fq.emitent));
                    Set(row, mc.emitent, Field(source, fq.emitent));
                    Set(row, mc.go, CVarType(PositionMargin(shortName, q, true)));
                    Set(row, mc.delta, CVarType(q));
                    for (int column : {mc.gamma, mc.theta, mc.vega}) Set(row, column, CVarType(0.0));
                }
            } else if (fromPortfolio) {
                const auto& pc = portfolioDeskColumns;
                // Leaving from inside the try block also skips the regrouping and the refresh at
                // the end, as nothing was stored. The same holds for an unknown table name below.
                if (!m_portfolioReady) return -1;
                const std::string name = Text(source, pc.name);
                Set(row, mc.quantity, CVarType(static_cast<int>(q)));
                Set(row, mc.shortName, Field(source, pc.shortName));
                Set(row, mc.name, Field(source, pc.name));
                Set(row, mc.pdate, Field(source, pc.pdate));
                Set(row, mc.strike, Field(source, pc.strike));
                Set(row, mc.callPut, Field(source, pc.callPut));
                Set(row, mc.dateEx, Field(source, pc.dateEx));
                Set(row, mc.board, Field(source, portfolioDesk->GetColumnIndex("TRADEBOARD", -1)));
                const int kind = Kind(source, pc.callPut);
                if (kind == kOptionCall || kind == kOptionPut) {
                    // The portfolio row supplies the instrument and the Greeks, the option desk
                    // the prices, root, margin and issuer. When the desk has no row for the name,
                    // those columns stay unset and the member is still added.
                    if (const QvDb2::CRow* option = FindIndexed(*optionDeskIndex, name, kOptionBoard)) {
                        const std::string emitent = Text(*option, od.emitent);
                        digits = Decimals(Field(*option, od.last));
                        Set(row, mc.root, CVarType(emitent.c_str()));
                        Set(row, mc.openPrice, Field(*option, od.last));
                        Set(row, mc.last,
                            CVarType(CurrentPrice(q, Number(*option, od.bid), Number(*option, od.ask),
                                                  Number(*option, od.last))));
                        Set(row, mc.fullName, Field(*option, optionDeskFullName));
                        Set(row, mc.go, Field(*option, optionDesk->GetColumnIndex("I_GO_CALCOPTION", -1)));
                        Set(row, mc.volatility, CVarType(GetVolatility(emitent)));
                        Set(row, mc.emitent, CVarType(OptionMemberEmitent(emitent).c_str()));
                    }
                    // Unlike in SetModelledGreeks, the quantity is not multiplied in: the
                    // portfolio's figures are used as they stand, with the delta of a put reversed
                    // and theta negated. A put with a portfolio delta of 0.8 is stored with -0.8.
                    const double sign = kind == kOptionCall ? 1 : -1;
                    Set(row, mc.delta, CVarType(RoundToDigits(Number(source, pc.delta) * sign, 2)));
                    Set(row, mc.gamma, CVarType(RoundToDigits(Number(source, pc.gamma), 6)));
                    Set(row, mc.theta, CVarType(RoundToDigits(-Number(source, pc.theta), 2)));
                    Set(row, mc.vega, CVarType(RoundToDigits(Number(source, pc.vega), 2)));
                } else {
                    if (const QvDb2::CRow* futures = FindIndexed(*futuresDeskIndex, name, kFuturesBoard)) {
                        digits = Decimals(Field(*futures, fq.last));
                        Set(row, mc.root, Field(*futures, fq.emitent));
                        Set(row, mc.emitent, Field(*futures, fq.emitent));
                        Set(row, mc.openPrice, Field(*futures, fq.last));
                        Set(row, mc.last, Field(*futures, q >= 0 ? futuresDeskBid : futuresDeskAsk));
                        Set(row, mc.fullName, Field(*futures, futuresDeskFullName));
                        Set(row, mc.volatility, CVarType(GetVolatility(Text(*futures, fq.emitent))));
                    }
                    // For anything but a call or a put, the portfolio's Greeks are copied with
                    // neither sign change nor rounding.
                    for (const auto& [to, from] : {std::pair{mc.delta, pc.delta},
                                                   {mc.gamma, pc.gamma},
                                                   {mc.theta, pc.theta},
                                                   {mc.vega, pc.vega}})
                        Set(row, to, Field(source, from));
                }
            } else {
                return -1;
            }
            // A new member starts with a result of zero, whatever its current price. Opened at 100
            // with q = 2 and a bid of 99, it shows 200 in and 200 out; the first re-pricing at 99
            // turns that into 198 out and -2. A copied modelled row keeps the gross values it came
            // with.
            if (!fromModelled) {
                const double gross = Number(row, mc.openPrice) * q;
                Set(row, mc.grossIn, CVarType(gross));
                Set(row, mc.grossOut, CVarType(gross));
                Set(row, mc.grossPl, CVarType(0.0));
            }
            (void)digits;
            // The key is drawn after the paths that give up, so a refused source does not use one.
            const int key = NextRowId(kModelledTable);
            row.SetField(0, CVarType(key));
            Set(row, mc.positionName, CVarType(group.c_str()));
            Set(row, mc.columnType, CVarType(1));
            // The key is reported only when the store accepted the row; otherwise the caller gets
            // -1.
            if (m_dataSource->StoreNewRowAndExport(modelledDesk, &row, !refresh, false)) added = key;
        }
    } catch (const Win32::CException& e) {
        LogFailure(kModelledTable, e.GetMessage());
    } catch (const std::exception& e) {
        LogFailure(kModelledTable, e.what());
    }
    // This stands outside the try block, so the group is totalled again even if storing the member
    // failed. It must come before the refresh, which would otherwise show the old totals.
    if (regroup && !group.empty()) RecalcDidedezGroup(group, false);
    if (refresh) m_dataSource->RefreshTable(modelledDesk);
    return added;
}

// Totals everything except the margin: the header's margin column keeps the value it had.
void CCalculationOption::RecalcDidedezGroup(const std::string& group) { RecalcDidedezGroup(group, false); }

// The margin is recalculated only through this call. It is kept apart from the ordinary totals,
// which run on each re-pricing and do not go to the margin library.
void CCalculationOption::RecalcDidedezGroupMargin(const std::string& group) {
    RecalcDidedezGroup(group, true);
    m_dataSource->RefreshTable(modelledDesk);
}

// Rebuilds the header from copies of the group's rows, so nothing is stored while the table is
// being walked. Without a header the call ends without effect. Surplus headers are neither
// totalled nor changed.
void CCalculationOption::RecalcDidedezGroup(const std::string& group, bool margin) {
    if (!m_ready || !m_modelledReady) return;
    try {
        const auto& mc = modelledColumns;
        // The header was made first: the smallest key of the group.
        std::optional<QvDb2::CRow> header;
        std::vector<QvDb2::CRow> members;
        modelledDesk->ForEachRow([&](const QvDb2::CRow& row) {
            if (Text(row, mc.positionName) != group) return;
            if (Kind(row, mc.columnType) == 0 &&
                (!header || Field(row, 0).GetInt64() < Field(*header, 0).GetInt64()))
                header = row;
            else if (Kind(row, mc.columnType) != 0)
                members.push_back(row);
        });
        if (!header) return;
        double sums[6] = {0, 0, 0, 0, 0, 0};  // delta, gamma, theta, vega, gross in, gross out
        const int columns[6] = {mc.delta, mc.gamma, mc.theta, mc.vega, mc.grossIn, mc.grossOut};
        int nearestDay = 0;
        CVarType nearest;
        double days = 0;
        bool anyDays = false;
        double go = 0;
        for (const QvDb2::CRow& member : members) {
            for (int i = 0; i < 6; ++i) sums[i] += Number(member, columns[i]);
            // This sum reaches the header only in a margin run, and there only when the library or
            // the settings are not available.
            go += Number(member, mc.go);
            const std::string pdate = ValueText(Field(member, mc.pdate));
            // Counting from a fixed early day turns each date into a number that can be compared.
            // Zero stands for no usable date, both here and as the start value, so such members do
            // not win the search for the earliest one.
            if (const int day = DaysBetweenDates(pdate, "01.01.1900");
                day != 0 && (nearestDay == 0 || day < nearestDay)) {
                nearestDay = day;
                nearest = Field(member, mc.pdate);
            }
            // Blank values are skipped, so a member without a day count does not pull the group's
            // shortest term down to 0. With 30, blank and 12 the header gets 12.
            if (HasValue(Field(member, mc.dateEx))) {
                const double d = Number(member, mc.dateEx);
                if (!anyDays || d < days) days = d;
                anyDays = true;
            }
        }
        QvDb2::CRow& row = *header;
        // The first member sets the number of decimals and the issuer for the whole group, so the
        // order of the members matters. With no members the sums become zero, while the issuer and
        // the date stay as they were.
        const int digits = members.empty() ? 0 : Decimals(Field(members.front(), mc.last));
        if (!members.empty()) Set(row, mc.emitent, Field(members.front(), mc.emitent));
        Set(row, mc.delta, CVarType(RoundToDigits(sums[0], 2)));
        Set(row, mc.gamma, CVarType(RoundToDigits(sums[1], 6)));
        Set(row, mc.theta, CVarType(RoundToDigits(sums[2], 2)));
        Set(row, mc.vega, CVarType(RoundToDigits(sums[3], 2)));
        const double grossIn = RoundToDigits(sums[4], digits);
        const double grossOut = RoundToDigits(sums[5], digits);
        Set(row, mc.grossIn, CVarType(grossIn));
        Set(row, mc.grossOut, CVarType(grossOut));
        Set(row, mc.grossPl, CVarType(RoundToDigits(grossOut - grossIn, digits)));
        Set(row, mc.dateEx, CVarType(static_cast<double>(static_cast<int>(days))));
        if (HasValue(nearest)) Set(row, mc.pdate, nearest);
        if (margin) {
            IMarginLibraryClient* library = OpenedGoLibrary();
            CSettings* settings = m_controller.GetHost().GetSettings();
            if (library && settings) {
                const std::string& client = settings->m_goLibrary.clientcode;
                // The library holds its positions between calls; without clearing them, the total
                // would still include the group calculated before.
                library->ClearPositions();
                // The whole group is handed over before the total is asked for, so the library
                // margins the members together, and its figure replaces the plain sum of the
                // single margins.
                for (const QvDb2::CRow& member : members)
                    library->AddPosition(client, Text(member, mc.shortName),
                                         static_cast<int>(Number(member, mc.quantity)),
                                         Kind(member, mc.callPut) == 0);
                go = library->GetTotalMargin();
            }
            Set(row, mc.go, CVarType(go));
        }
        // The consumers hear the group's new totals: the position-targeted dynamic orders follow them.
        m_dataSource->StoreRowAndExport(modelledDesk, &row, true, true);
    } catch (const Win32::CException& e) {
        LogFailure(kModelledTable, e.GetMessage());
    } catch (const std::exception& e) {
        LogFailure(kModelledTable, e.what());
    }
}

// ---- re-pricing ----

void CCalculationOption::RepriceModelled(const std::string& code, const QvDb2::CRow& desk, bool futures) {
    // Takes a fresh desk row for one instrument and carries it into each member that has that
    // code, in whatever group. Only the current price and the gross values change; the members'
    // Greeks and margins stay as they are.
    if (!m_modelledReady || code.empty()) return;
    const auto& mc = modelledColumns;
    const auto& od = optionDeskColumns;
    std::vector<QvDb2::CRow> members;
    // The members are collected first because storing them changes the table that is being walked.
    modelledDesk->ForEachRow([&](const QvDb2::CRow& row) {
        if (Kind(row, mc.columnType) != 0 && Text(row, mc.name) == code) members.push_back(row);
    });
    if (members.empty()) return;
    // A set, so that a group holding the instrument several times is totalled once. Two members in
    // one group and one in another make three stores but two totals.
    std::set<std::string> groups;
    for (QvDb2::CRow& member : members) {
        const double q = Number(member, mc.quantity);
        const double price =
            futures ? CurrentPrice(q, Number(desk, futuresDeskBid), Number(desk, futuresDeskAsk),
                                   Number(desk, futuresQuoteColumns.last))
                    : CurrentPrice(q, Number(desk, od.bid), Number(desk, od.ask), Number(desk, od.last));
        Set(member, mc.last, CVarType(price));
        // The new price exists only in the local copy until this call, which derives the gross
        // values and stores the row. Regrouping and refresh are switched off here and done once
        // after the loop.
        AddPositionToDidedez(kModelledTable, member, 1, false, false);
        groups.insert(Text(member, mc.positionName));
    }
    for (const std::string& group : groups) RecalcDidedezGroup(group, false);
    m_dataSource->RefreshTable(modelledDesk);
}

// ---- the point store ----

void CCalculationOption::SaveModelledPortfolio() {
    // Saving is refused until the load has finished. A save before that would replace the stored
    // sets with a desk that is still empty or half filled.
    if (!m_ready || !m_modelledReady || !m_points || !m_modelledLoaded) return;
    try {
        const auto& mc = modelledColumns;
        std::vector<QvDb2::CRow> rows;
        modelledDesk->ForEachRow([&](const QvDb2::CRow& row) { rows.push_back(row); });
        // An empty desk leaves the stored sets untouched instead of clearing them.
        if (rows.empty()) return;
        // Members are written in key order and get rising keys again when loaded, so the first
        // member stays first. The group's issuer, decimals and folding are taken from it.
        std::sort(rows.begin(), rows.end(), [](const QvDb2::CRow& a, const QvDb2::CRow& b) {
            return a.GetField(0).GetInt64() < b.GetField(0).GetInt64();
        });
        COptionModelatorPoints::Map sets;
        // The headers drive the output: a group without members is saved as an empty set, while
        // members whose group has no header are not saved.
        for (const QvDb2::CRow& header : rows) {
            if (Kind(header, mc.columnType) != 0) continue;
            const std::string group = Text(header, mc.positionName);
            std::shared_ptr<Win32::CConfigNode> node = Win32::CConfigNode::Create("Position");
            node->SetAttribute("posname", group.c_str());
            for (const QvDb2::CRow& member : rows) {
                if (Kind(member, mc.columnType) == 0 || Text(member, mc.positionName) != group) continue;
                Win32::CConfigNode* child = node->AddChild("ChildPosition");
                for (const SAttribute& a : kAttributes) {
                    const CVarType& value = Field(member, mc.*a.column);
                    switch (a.kind) {
                        case EAttribute::Text:
                            child->SetAttribute(a.name, ValueText(value).c_str());
                            break;
                        case EAttribute::Double:
                            child->SetAttributeDouble(a.name, Number(member, mc.*a.column));
                            break;
                        case EAttribute::Code:
                            child->SetAttributeUInt(a.name,
                                                    static_cast<unsigned>(Kind(member, mc.*a.column)));
                            break;
                    }
                }
            }
            sets[group] = std::move(node);
        }
        // This hands the trees to the point store in memory; the files are written by that store's
        // own Save.
        if (!sets.empty()) m_points->Assign(sets);
    } catch (const Win32::CException& e) {
        LogFailure(kModelledTable, e.GetMessage());
    } catch (const std::exception& e) {
        LogFailure(kModelledTable, e.what());
    }
}

void CCalculationOption::LoadModelledPortfolio() {
    if (!m_ready || !m_modelledReady) return;
    // The sets are read only into an empty desk, so calling this again does not add every position
    // a second time.
    bool empty = true;
    modelledDesk->ForEachRow([&](const QvDb2::CRow&) { empty = false; });
    if (empty && m_points) {
        COptionModelatorPoints::Map sets;
        m_points->CopyTo(sets);
        const auto& mc = modelledColumns;
        for (const auto& [group, node] : sets) {
            if (!node) continue;
            // The header must come before its members: it needs the smaller key, and each member
            // added below is totalled into it at once.
            AddEmptyPosition(group);
            for (int i = 0; i < node->GetChildCount(); ++i) {
                const Win32::CConfigNode* child = node->GetChild(i);
                // Each member has its own try block, so one that cannot be read is dropped and the
                // rest of the group still loads.
                try {
                    QvDb2::CRow row(*modelledDesk);
                    Set(row, mc.positionName, CVarType(group.c_str()));
                    for (const SAttribute& a : kAttributes) {
                        const int column = mc.*a.column;
                        switch (a.kind) {
                            case EAttribute::Text: {
                                const std::string text = child->GetAttribute(a.name, "");
                                // Two of the text attributes are not text on the desk: the date is
                                // converted by DateValue, and the day count, first set as text, is
                                // overwritten below with its number. Text that is not a number
                                // gives 0.
                                Set(row, column,
                                    column == mc.pdate ? DateValue(text) : CVarType(text.c_str()));
                                if (column == mc.dateEx)
                                    Set(row, column, CVarType(std::strtod(text.c_str(), nullptr)));
                                break;
                            }
                            case EAttribute::Double:
                                // The quantity is kept in the file as a double but cast back to a
                                // whole number, the type the other ways of adding a member write.
                                Set(row, column,
                                    column == mc.quantity
                                        ? CVarType(static_cast<int>(child->GetAttributeDouble(a.name, 0)))
                                        : CVarType(child->GetAttributeDouble(a.name, 0)));
                                break;
                            case EAttribute::Code:
                                Set(row, column,
                                    CVarType(static_cast<int>(child->GetAttributeUInt(a.name, 0))));
                                break;
                        }
                    }
                    // The row is passed as a modelled one, so its stored open price and gross
                    // values are kept, while key, folding and margin are set anew. The header's
                    // totals are complete once the last member is in.
                    AddPositionToDidedez(kModelledTable, row, 0, true, true);
                } catch (...) {
                }
            }
        }
    }
    // Loaded: from now on a save may replace the stored sets.
    m_modelledLoaded = true;
    // The message goes out even when there was nothing to read in, so the main frame is not left
    // waiting. It is not sent when the desk was not ready and the call returned at the top.
    m_controller.GetHost().PostToMainWindow(kModelledLoadedMessage, 0, 0);
}
