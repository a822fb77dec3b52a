// PORTFOLIO_CALCOPTION: the client's futures and option positions of the chosen underlyings with
// their margin and position Greeks, grouped by futures under a header that totals the group.
#include <cstdio>
#include <exception>
#include <optional>

#include "terminal/app/settings/Settings.h"
#include "terminal/foundation/Exception.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/options/DeskFields.h"
#include "terminal/res/options/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerHost.h"
#include "terminal/tables/Table.h"

using namespace desk_fields;

namespace {

// These two stand in together when m_items has no entry for the futures' emitent;
// SetPositionGreeks then prices with 10 and 25.
constexpr double kDefaultRate = 10;
constexpr double kDefaultVolatility = 25;

// Types 0 and 1 of the portfolio tables are not priced.
bool Priced(int instrumentType) { return instrumentType != 0 && instrumentType != 1; }

// A date column's value from its "d.m.y" text; empty for a text that is no date.
// The stored row of a key a scan found; rows handed to a scan need not outlive it.
const QvDb2::CRow* StoredRow(QvDb2::CTable& table, const std::optional<CVarType>& key) {
    // An empty key means the scan matched nothing. A key whose row can't be fetched is treated the
    // same way, so callers have a single null to test.
    if (!key) return nullptr;
    try {
        return &table.getConstRowRef(*key);
    } catch (...) {
        return nullptr;
    }
}

// Day numbers order dates; 0 for a text that is no date.
int DayNumber(const std::string& text) { return CBlackScholes::DaysBetweenDates(text, "01.01.1900"); }

}  // namespace

// Resolves the desk's columns by acronym and prepares the copy list of each source table. False
// means the portfolio can't be filled: the futures table or the desk is absent, or a required
// column is missing.
bool CCalculationOption::LookUpPortfolioColumns() {
    if (!portfolioFutures || !portfolioDesk) return false;
    bool complete = true;
    // Looks up a required column. A miss only clears the flag, so the whole list below is still
    // filled before the result is tested.
    const auto need = [&](const char* acronym) {
        const int column = portfolioDesk->GetColumnIndex(acronym, -1);
        if (column < 0) complete = false;
        return column;
    };
    // The list is positional: its order must follow the member order of the columns record. The
    // leading 0 is the row key. I_DATE is looked up without need, so a desk that lacks it still
    // passes.
    portfolioDeskColumns = {0,
                            need("I_CLIENT_NAME"),
                            need("I_NAME"),
                            need("I_SHORTNAME"),
                            need("I_PLANNED"),
                            need("I_INSTRUMENT_TYPE"),
                            portfolioDesk->GetColumnIndex("I_DATE", -1),
                            need("I_PDATE_CALCOPTION"),
                            need("I_CALLPUT_CALCOPTION"),
                            need("I_STRIKE_CALCOPTION"),
                            need("I_DELTA_CALCOPTION"),
                            need("I_POSITION_NAME_CALCOPTION"),
                            need("I_GAMMA_CALCOPTION"),
                            need("I_THETA_CALCOPTION"),
                            need("I_VEGA_CALCOPTION"),
                            need("I_DATE_EX_CALCOPTION"),
                            need("I_COLUMN_TYPE_CALCOPTION"),
                            need("I_EXTRACTED_CALCOPTION"),
                            need("I_RID_CALCOPTION"),
                            need("I_EMITENT_CALCOPTION"),
                            need("I_GO_CALCOPTION"),
                            need("I_VOLATILITY_CALCOPTION")};
    if (!complete) return false;
    m_portfolioCopies.clear();
    // Columns are paired by acronym as (source index, desk index). Source columns the desk doesn't
    // have are left out, so UpdatePortfolioRow can copy without any further lookup. The options
    // table may be absent; the futures table was required above.
    for (QvDb2::CTable* source : {portfolioFutures, portfolioOptions}) {
        if (!source) continue;
        std::vector<std::pair<int, int>>& copies = m_portfolioCopies[source];
        const unsigned columns = source->GetColumnCount();
        for (unsigned i = 0; i < columns; ++i) {
            const int to = portfolioDesk->GetColumnIndex(source->GetColumn(i).acronym.c_str(), -1);
            if (to >= 0) copies.emplace_back(static_cast<int>(i), to);
        }
        // Without a quantity and a name no position can be priced or matched to an instrument, so
        // either one missing rejects the source.
        if (source->GetColumnIndex("I_PLANNED", -1) < 0 || source->GetColumnIndex("I_NAME", -1) < 0)
            return false;
    }
    return true;
}

// ---- routing ----

std::string CCalculationOption::PortfolioEmitent(QvDb2::CTable& source, const QvDb2::CRow& row) {
    // For an option this name is matched against the desk's short names and the underlying is the
    // option row's root; for a futures it is matched against the quotes and the quote's emitent is
    // taken. An unknown instrument gives an empty string, which the callers look up in their set
    // like any other name.
    const std::string name = Text(row, source.GetColumnIndex("I_NAME", -1));
    if (&source == portfolioOptions) {
        const QvDb2::CRow* option = FindOptionByShortName(name);
        return option ? Text(*option, optionDeskColumns.root) : std::string();
    }
    const QvDb2::CRow* quote =
        FindCached(*futuresQuotesIndex, futuresQuoteColumns.name, m_futuresQuoteKeys, name);
    return quote ? Text(*quote, futuresQuoteColumns.emitent) : std::string();
}

void CCalculationOption::RoutePortfolioRow(QvDb2::CTable& source, const QvDb2::CRow& row) {
    // Positions of underlyings that are not chosen never reach the desk.
    if (!m_emitents.count(PortfolioEmitent(source, row))) return;
    // A row the server sends again as new changes the member made of it.
    const std::int64_t key = Field(row, 0).GetInt64();
    UpdatePortfolioRow(source, row, FindPortfolioMember(key) ? 1 : 0);
    // The stores leave the views behind (a build refreshes once for all its rows).
    m_dataSource->RefreshTable(portfolioDesk);
}

void CCalculationOption::BuildPortfolio(const std::set<std::string>& emitents) {
    // Adds or updates the positions of the given underlyings. Rows already on the desk are found
    // by their source key and updated, so building twice makes no duplicates.
    if (!m_portfolioReady) return;
    for (QvDb2::CTable* source : {portfolioFutures, portfolioOptions}) {
        if (!source) continue;
        // The matching rows are copied out first, so that the lookups and stores of
        // UpdatePortfolioRow run after the scan has ended and not inside it.
        std::vector<QvDb2::CRow> rows;
        source->ForEachRow([&](const QvDb2::CRow& row) {
            if (emitents.count(PortfolioEmitent(*source, row))) rows.push_back(row);
        });
        for (const QvDb2::CRow& row : rows)
            UpdatePortfolioRow(*source, row, FindPortfolioMember(Field(row, 0).GetInt64()) ? 1 : 0);
    }
    m_dataSource->RefreshTable(portfolioDesk);
}

// ---- lookups ----

const QvDb2::CRow* CCalculationOption::FindPortfolioMember(std::int64_t sourceKey) {
    // A member carries the key of its source row in the rid column, which is not the desk's own
    // key. Headers (column type 0) are passed over. The scan runs to the end but keeps the first
    // match.
    std::optional<CVarType> found;
    const auto& pc = portfolioDeskColumns;
    portfolioDesk->ForEachRow([&](const QvDb2::CRow& row) {
        if (!found && Kind(row, pc.columnType) != 0 && HasValue(Field(row, pc.rid)) &&
            Field(row, pc.rid).GetInt64() == sourceKey)
            found = row.GetField(0);
    });
    return StoredRow(*portfolioDesk, found);
}

const QvDb2::CRow* CCalculationOption::FindPortfolioHeader(const std::string& client,
                                                           const std::string& position) {
    // A group is one client and one position name together: two clients holding the same futures
    // get a header each.
    std::optional<CVarType> found;
    const auto& pc = portfolioDeskColumns;
    portfolioDesk->ForEachRow([&](const QvDb2::CRow& row) {
        if (!found && Kind(row, pc.columnType) == 0 && Text(row, pc.client) == client &&
            Text(row, pc.positionName) == position)
            found = row.GetField(0);
    });
    return StoredRow(*portfolioDesk, found);
}

// By code first, which the desk's index finds at once; codes and short names agree on the boards
// the terminal knows, and a scan covers those that do not.
const QvDb2::CRow* CCalculationOption::FindOptionByShortName(const std::string& shortName) {
    if (shortName.empty()) return nullptr;
    const QvDb2::CRow* byCode = FindIndexed(*optionDeskIndex, shortName, kOptionBoard);
    // A hit by code counts only if the row's short name is the one asked for; otherwise another
    // option could be returned.
    if (byCode && Text(*byCode, optionDeskColumns.shortName) == shortName) return byCode;
    std::optional<CVarType> found;
    // Header rows (column type 0) can't match here.
    optionDeskIndex->ForEachRow([&](const QvDb2::CRow& row) {
        if (!found && Kind(row, optionDeskColumns.columnType) != 0 &&
            TextView(row, optionDeskColumns.shortName) == shortName)
            found = row.GetField(0);
    });
    return StoredRow(*optionDeskIndex, found);
}

// Asks the margin library for the margin of this one position under the account in the settings.
// The result is 0 when there is no library or settings, when the position is refused and when no
// margin comes back, so 0 doesn't tell these cases apart. A fractional quantity is cut to a whole
// number: 2.7 is passed as 2.
double CCalculationOption::PositionMargin(const std::string& shortName, double quantity, bool futures) {
    IMarginLibraryClient* library = OpenedGoLibrary();
    CSettings* settings = m_controller.GetHost().GetSettings();
    if (!library || !settings) return 0;
    const SGoLibrarySettings& account = settings->m_goLibrary;
    // The library keeps positions between calls. Clearing first makes the answer stand for this
    // position alone, so a header's margin is a plain sum of separate margins, with no netting
    // between the group's members.
    library->ClearAll();
    library->AddPart(account.clientcode, account.firmcode);
    if (!library->AddPosition(account.clientcode, shortName, static_cast<int>(quantity), futures)) return 0;
    return library->GetMargin(account.clientcode, shortName).value_or(0.0);
}

// The desk's option Greeks are per unit and unsigned; a position's keep the sign of its quantity and
// of the model (a short put's delta is positive).
int CCalculationOption::SetPositionDates(QvDb2::CRow& row, const QvDb2::CRow& option) {
    const auto& pc = portfolioDeskColumns;
    const auto& od = optionDeskColumns;
    const std::string expiry = Text(option, od.pdate);
    // The days are counted from the date in the option's own row, not from the clock. They are
    // both stored and returned, so the Greeks are priced with the same number the row shows.
    const int days = DaysBetweenDates(expiry, Text(option, od.date));
    Set(row, pc.pdate, DateValue(expiry));
    Set(row, pc.date, Field(option, od.date));
    Set(row, pc.dateEx, CVarType(static_cast<double>(days)));
    return days;
}

// Fills the four Greeks of an option position as quantity times the per-unit value, rounded after
// the multiplication. With a quantity of -3 and a per-unit delta of -0.4 the position's delta is
// 1.2. The futures row supplies the underlying's last price and the emitent under which the rate
// and volatility are found.
void CCalculationOption::SetPositionGreeks(QvDb2::CRow& row, const QvDb2::CRow& option,
                                           const QvDb2::CRow& futures, double q, int days) {
    const auto& pc = portfolioDeskColumns;
    const auto& od = optionDeskColumns;
    const double underlying = Number(futures, futuresQuoteColumns.last);
    // Rate and volatility come from the same entry or both from the defaults; they are never
    // mixed.
    const auto found = m_items.find(Text(futures, futuresQuoteColumns.emitent));
    const double rate = found == m_items.end() ? kDefaultRate : found->second.stavka;
    const double volatility = found == m_items.end() ? kDefaultVolatility : found->second.volty;
    const double strike = Number(option, od.strike);
    const int kind = Kind(option, od.callPut);
    // Gamma keeps six digits because it is often tiny: 10 times 0.00001234 is stored as 0.000123,
    // where two digits would leave 0.
    Set(row, pc.gamma,
        CVarType(RoundToDigits(
            q * CalcOptionGamma(days, strike, underlying, rate, volatility, kind, true, 1, 2), 6)));
    Set(row, pc.vega,
        CVarType(
            RoundToDigits(q * CalcOptionVega(days, strike, underlying, rate, volatility, kind, true, 1), 2)));
    Set(row, pc.theta,
        CVarType(RoundToDigits(q * CalcOptionTheta(days, strike, underlying, rate, volatility, kind, true, 1),
                               2)));
    Set(row, pc.delta,
        CVarType(RoundToDigits(q * CalcOptionDelta(days, strike, underlying, rate, volatility, kind, true, 1),
                               2)));
}

// A futures position's expiry from its quote or desk row; its delta is its quantity.
void CCalculationOption::SetFuturesPosition(QvDb2::CRow& row, const QvDb2::CRow& futures, double q) {
    const auto& pc = portfolioDeskColumns;
    // The row may come from the futures quotes or from the futures desk. Both are read through
    // futuresQuoteColumns, so the two tables must agree on these column positions.
    const CVarType dateValue = FuturesDate(futures, futuresQuoteColumns.date);
    const std::string pdate = ValueText(FuturesDate(futures, futuresQuoteColumns.pdate));
    const std::string date = ValueText(dateValue);
    Set(row, pc.pdate, DateValue(pdate));
    Set(row, pc.date, dateValue);
    Set(row, pc.dateEx, CVarType(static_cast<double>(DaysBetweenDates(pdate, date))));
    // A futures has no curvature, volatility or time sensitivity. Explicit zeros also replace
    // whatever was copied into these columns from the source row.
    for (int column : {pc.gamma, pc.vega, pc.theta}) Set(row, column, CVarType(0.0));
    // Each contract counts as one unit of delta: five sold contracts give -5, which adds directly
    // to the option deltas in the group's total.
    Set(row, pc.delta, CVarType(q));
}

// ---- members ----

void CCalculationOption::UpdatePortfolioRow(QvDb2::CTable& source, const QvDb2::CRow& sourceRow, int mode) {
    // Builds a desk row from a source row, then stores it. Mode 0 adds a member and creates or
    // re-totals its header; mode 1 rewrites the existing member and leaves the header alone. The
    // row is assembled locally, so each early return before the first store leaves the desk
    // unchanged. Exceptions are logged under the desk's name and don't reach the caller, so one
    // bad row doesn't stop a build.
    if (!m_ready || !m_portfolioReady || (&source != portfolioFutures && &source != portfolioOptions)) return;
    if (mode != 0 && mode != 1) return;
    try {
        const auto& pc = portfolioDeskColumns;
        const auto& od = optionDeskColumns;
        QvDb2::CRow row(*portfolioDesk);
        // The copy goes first: the values set below must win over source columns with the same
        // acronym.
        for (const auto& [from, to] : m_portfolioCopies[&source]) Set(row, to, Field(sourceRow, from));
        Set(row, pc.columnType, CVarType(1));
        // Links the member to its source row; FindPortfolioMember searches by this value when the
        // row arrives again.
        Set(row, pc.rid, Field(sourceRow, 0));
        const int instrumentType = Kind(sourceRow, source.GetColumnIndex("I_INSTRUMENT_TYPE", -1));
        const std::string name = Text(sourceRow, source.GetColumnIndex("I_NAME", -1));
        const std::string shortName = Text(sourceRow, source.GetColumnIndex("I_SHORTNAME", -1));
        const double q = Number(sourceRow, source.GetColumnIndex("I_PLANNED", -1));
        bool futures = &source == portfolioFutures;
        if (!futures) {
            if (!Priced(instrumentType)) return;
            Set(row, pc.go, CVarType(PositionMargin(shortName, q, false)));
            const QvDb2::CRow* option = FindOptionByShortName(name);
            // An option that is not on the option desk is not shown at all, and the same holds
            // below when its futures is missing.
            if (!option) return;
            Set(row, pc.strike, Field(*option, od.strike));
            Set(row, pc.callPut, Field(*option, od.callPut));
            const int days = SetPositionDates(row, *option);
            // On the option row this column holds the code of the underlying futures. That code
            // becomes the position name, which puts options of all strikes on one futures into one
            // group.
            const std::string futuresCode = Text(*option, od.emitent);
            const QvDb2::CRow* futuresRow = FindIndexed(*futuresDeskIndex, futuresCode, kFuturesBoard);
            if (!futuresRow) return;
            Set(row, pc.positionName, CVarType(futuresCode.c_str()));
            SetPositionGreeks(row, *option, *futuresRow, q, days);
            Set(row, pc.emitent, Field(*futuresRow, futuresQuoteColumns.emitent));
        } else {
            Set(row, pc.extracted, CVarType(1));
            Set(row, pc.go, CVarType(PositionMargin(shortName, q, true)));
            if (const QvDb2::CRow* quote =
                    FindCached(*futuresQuotesIndex, futuresQuoteColumns.name, m_futuresQuoteKeys, name)) {
                SetFuturesPosition(row, *quote, q);
                Set(row, pc.positionName, Field(*quote, futuresQuoteColumns.name));
                Set(row, pc.emitent, Field(*quote, futuresQuoteColumns.emitent));
            } else if (Priced(instrumentType)) {
                // A priced futures without a quote is left out. Types 0 and 1 go on without dates
                // or Greeks, and the fallback below gives them their own name as position.
                return;
            }
        }
        if (Text(row, pc.positionName).empty()) Set(row, pc.positionName, CVarType(name.c_str()));
        const std::string client = Text(row, pc.client);
        const std::string position = Text(row, pc.positionName);
        // The group's folding, which its first member holds.
        int extracted = 1;
        bool seen = false;
        // The first member already in the group sets the folding for the new one, so a row added
        // to a folded group stays folded. With no member yet the value stays 1. The scan must
        // precede the store, or the new row could find itself.
        portfolioDesk->ForEachRow([&](const QvDb2::CRow& member) {
            if (!seen && Kind(member, pc.columnType) != 0 && Text(member, pc.client) == client &&
                Text(member, pc.positionName) == position) {
                extracted = Kind(member, pc.extracted);
                seen = true;
            }
        });
        Set(row, pc.extracted, CVarType(extracted));
        Set(row, pc.volatility, CVarType(GetVolatility(Text(row, pc.emitent))));

        if (mode == 1) {
            const QvDb2::CRow* member = FindPortfolioMember(Field(sourceRow, 0).GetInt64());
            // The member may be gone by the time a change is applied; nothing is stored then.
            if (!member) return;
            // Taking over the desk key makes the store replace the member rather than add a second
            // one. Its own folding is kept too, in place of the group's value found above.
            row.SetField(0, member->GetField(0));
            Set(row, pc.extracted, Field(*member, pc.extracted));
            m_dataSource->StoreRowAndExport(portfolioDesk, &row, true, false);
            return;
        }
        // Members and headers draw their keys from the same sequence, as they live in one table.
        row.SetField(0, CVarType(NextRowId(portfolioDesk->GetName())));
        // The member has to be in the table before its header is totalled, because
        // TotalPortfolioGroup sums stored rows. If the store fails, the header is not touched.
        if (!m_dataSource->StoreNewRowAndExport(portfolioDesk, &row, true, false)) return;
        // Positions of types 0 and 1 stay on the desk without a header.
        if (!Priced(instrumentType)) return;
        if (const QvDb2::CRow* found = FindPortfolioHeader(client, position)) {
            // Works on a copy, since the found row belongs to the table and is replaced by the
            // store.
            QvDb2::CRow header(*found);
            TotalPortfolioGroup(header, client, position, true);
            m_dataSource->StoreRowAndExport(portfolioDesk, &header, true, false);
        } else {
            QvDb2::CRow header(*portfolioDesk);
            header.SetField(0, CVarType(NextRowId(portfolioDesk->GetName())));
            // Column type 0 is what marks a row as a header in all the scans of the portfolio
            // desk.
            Set(header, pc.columnType, CVarType(0));
            Set(header, pc.extracted, CVarType(1));
            Set(header, pc.client, Field(row, pc.client));
            Set(header, pc.positionName, CVarType(position.c_str()));
            const std::string pattern = m_controller.GetHost().LoadString(IDS_PORTFOLIO_GROUP_HEADER);
            const std::string pdateText = ValueText(Field(row, pc.pdate));
            const std::string dateText = Text(row, pc.date);
            char caption[256];
            // The resource string must take two strings and a number, in this order: position,
            // date, days. A caption longer than 255 bytes is cut.
            std::snprintf(caption, sizeof caption, pattern.c_str(), position.c_str(), dateText.c_str(),
                          DaysBetweenDates(pdateText, dateText));
            Set(header, pc.name, CVarType(caption));
            Set(header, pc.emitent, Field(row, pc.emitent));
            TotalPortfolioGroup(header, client, position, true);
            m_dataSource->StoreNewRowAndExport(portfolioDesk, &header, true, false);
        }
        // The member again, now with its volatility: a store over the row it became.
        m_dataSource->StoreRowAndExport(portfolioDesk, &row, true, false);
    } catch (const Win32::CException& e) {
        LogFailure(portfolioDesk->GetName(), e.GetMessage());
    } catch (const std::exception& e) {
        LogFailure(portfolioDesk->GetName(), e.what());
    }
}

// Sums the stored members of one client's group into the header, which the caller then stores.
// Members of 1.2 and -5 delta give -3.8. Dates take the nearest values: with members 12 and 40
// days from expiry the header shows 12. With margin false the header's margin column is left as it
// was.
void CCalculationOption::TotalPortfolioGroup(QvDb2::CRow& header, const std::string& client,
                                             const std::string& position, bool margin) {
    const auto& pc = portfolioDeskColumns;
    double sums[4] = {0, 0, 0, 0};  // delta, gamma, theta, vega
    double go = 0;
    std::string nearest;
    int nearestDay = 0;
    double days = 0;
    bool anyDays = false;
    portfolioDesk->ForEachRow([&](const QvDb2::CRow& member) {
        if (Kind(member, pc.columnType) == 0 || TextView(member, pc.client) != client) return;
        std::string_view name = TextView(member, pc.positionName);
        // A member without a position name is grouped by its instrument name, the same fallback
        // UpdatePortfolioRow uses.
        if (name.empty()) name = TextView(member, pc.name);
        if (name != position) return;
        // The order must match that of sums, which is read by index below.
        const int columns[] = {pc.delta, pc.gamma, pc.theta, pc.vega};
        for (int i = 0; i < 4; ++i) sums[i] += Number(member, columns[i]);
        go += Number(member, pc.go);
        const std::string pdate = ValueText(Field(member, pc.pdate));
        // Day 0 marks a text that is no date, so a member without an expiry can't become the
        // nearest.
        if (const int day = DayNumber(pdate); day != 0 && (nearestDay == 0 || day < nearestDay)) {
            nearestDay = day;
            nearest = pdate;
        }
        if (HasValue(Field(member, pc.dateEx))) {
            const double d = Number(member, pc.dateEx);
            // The flag is needed because 0 days is a real value and can't serve as "none yet".
            if (!anyDays || d < days) days = d;
            anyDays = true;
        }
    });
    // The members are already rounded; rounding again removes the floating-point residue of the
    // addition, with the same digits as in SetPositionGreeks.
    Set(header, pc.delta, CVarType(RoundToDigits(sums[0], 2)));
    Set(header, pc.gamma, CVarType(RoundToDigits(sums[1], 6)));
    Set(header, pc.theta, CVarType(RoundToDigits(sums[2], 2)));
    Set(header, pc.vega, CVarType(RoundToDigits(sums[3], 2)));
    if (margin) Set(header, pc.go, CVarType(go));
    // When no member has a date, the header keeps the dates it had.
    if (!nearest.empty()) Set(header, pc.pdate, DateValue(nearest));
    if (anyDays) Set(header, pc.dateEx, CVarType(days));
}

// ---- re-pricing ----

void CCalculationOption::RecalcPortfolioRow(const QvDb2::CRow& row) { RecalcPortfolioRow(row, true); }

// The row is the stored one's copy, written and stored again.
void CCalculationOption::RecalcPortfolioRow(QvDb2::CRow row, bool refresh) {
    // Re-prices one desk row from current data: a member from its instrument, a header from its
    // stored members. A member whose instrument can't be found is not stored and keeps its last
    // values. Margins are not asked for again.
    if (!m_ready || !m_portfolioReady) return;
    try {
        const auto& pc = portfolioDeskColumns;
        const auto& od = optionDeskColumns;
        const std::string name = Text(row, pc.name);
        // A header has no instrument type of its own: only members are held to theirs.
        const bool member = Kind(row, pc.columnType) != 0;
        if (!member || Priced(Kind(row, pc.instrumentType))) {
            if (member) {
                const double q = Number(row, pc.planned);
                const int kind = Kind(row, pc.callPut);
                // The row no longer tells which table it came from, so the call/put mark decides:
                // anything that is neither is handled as a futures.
                if (kind != kOptionCall && kind != kOptionPut) {
                    if (const QvDb2::CRow* futures = FindIndexed(*futuresDeskIndex, name, kFuturesBoard)) {
                        SetFuturesPosition(row, *futures, q);
                        m_dataSource->StoreRowAndExport(portfolioDesk, &row, true, false);
                    }
                } else if (const QvDb2::CRow* option = FindOptionByShortName(name)) {
                    const QvDb2::CRow* futures =
                        FindIndexed(*futuresDeskIndex, Text(*option, od.emitent), kFuturesBoard);
                    if (futures) {
                        const int days = SetPositionDates(row, *option);
                        const std::string emitent = Text(*futures, futuresQuoteColumns.emitent);
                        // The shown volatility is replaced only when the underlying has an entry.
                        // The Greeks are still computed without one, from the default rate and
                        // volatility.
                        if (m_items.count(emitent)) Set(row, pc.volatility, CVarType(GetVolatility(emitent)));
                        SetPositionGreeks(row, *option, *futures, q, days);
                        m_dataSource->StoreRowAndExport(portfolioDesk, &row, true, false);
                    }
                }
            } else {
                std::string position = Text(row, pc.positionName);
                if (position.empty()) position = name;
                // Re-pricing leaves the members' margins unchanged, so the header's margin sum
                // still holds and is not rewritten.
                TotalPortfolioGroup(row, Text(row, pc.client), position, false);
                m_dataSource->StoreRowAndExport(portfolioDesk, &row, true, false);
            }
        }
    } catch (const Win32::CException& e) {
        LogFailure(portfolioDesk->GetName(), e.GetMessage());
    } catch (const std::exception& e) {
        LogFailure(portfolioDesk->GetName(), e.what());
    }
    // RecalcPortfolio passes false and refreshes once after its whole group.
    if (refresh) m_dataSource->RefreshTable(portfolioDesk);
}

// A futures tick: its group's members first, then the headers that total them.
void CCalculationOption::RecalcPortfolio(const std::string& futuresCode) {
    if (!m_portfolioReady || futuresCode.empty()) return;
    const auto& pc = portfolioDeskColumns;
    // Copies are gathered first because each recalculation stores into the table being scanned.
    std::vector<QvDb2::CRow> members, headers;
    portfolioDesk->ForEachRow([&](const QvDb2::CRow& row) {
        if (TextView(row, pc.positionName) != futuresCode) return;
        (Kind(row, pc.columnType) != 0 ? members : headers).push_back(row);
    });
    if (members.empty() && headers.empty()) return;
    for (QvDb2::CRow& row : members) RecalcPortfolioRow(std::move(row), false);
    // These copies were taken before the members changed, but the totals are read anew from the
    // table, so they include the new Greeks. Run before the members, the headers would show the
    // previous tick.
    for (QvDb2::CRow& row : headers) RecalcPortfolioRow(std::move(row), false);
    m_dataSource->RefreshTable(portfolioDesk);
}
