/*
 * Keeps the option desk's tables in step with the quote tables, for the underlyings the user has
 * chosen. At the end of the initial load the tables and columns are looked up, then the futures
 * rows are built, then the option rows and their expiry headers. After that DoUpdate routes each
 * incoming row to the method that recalculates the desk row it affects. An option update also
 * feeds running sums per futures, from which the put and call averages and ratios of the futures
 * row are written. Two flags gate the work: m_ready says that the tables and columns are resolved,
 * m_active that the load has been reached. The sets and maps of headers, shares, statistics and
 * cached keys mirror the stored rows, so they have to be cleared together with them.
 */
#include "terminal/options/CalculationOption.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

#include "terminal/app/EventLog.h"
#include "terminal/app/ProgramController.h"
#include "terminal/app/Strings.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/foundation/DoubleCompare.h"
#include "terminal/foundation/Exception.h"
#include "terminal/res/options/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerHost.h"
#include "terminal/tables/Table.h"
#include "terminal/options/DeskFields.h"

using namespace desk_fields;

namespace {

// Codes compared with I_SETTLETYPE in AddHeader. An option with any other code gets a header with
// an empty settlement text.
constexpr int kSettlementMargined = 173;
constexpr int kSettlementPremium = 174;
// Shares of an option in its futures' statistics, in this order.
enum EShare { kShareVolatility, kShareVolume, kShareOpenInterest, kShareIv };

}  // namespace

// Nothing is looked up here: the table pointers and column numbers are filled by Init, which runs
// at the end of the initial load.
CCalculationOption::CCalculationOption(CServerController& controller)
    : QvController::CDataConsumer(&controller), m_controller(controller) {}

// A desk that never became ready, or was already stopped by a disconnect, has nothing left to
// save, so Stop runs only for a ready one.
CCalculationOption::~CCalculationOption() {
    if (m_ready) Stop();
}

// ---- life ----

bool CCalculationOption::Init() {
    // Runs anew at each load, so pointers and column numbers are resolved again after a reconnect.
    // A false return leaves m_ready unset, and the caller then calls Stop.
    m_dataSource = m_controller.GetServerDataSource();
    if (!m_dataSource) return false;
    const auto find = [this](const char* name) { return m_dataSource->GetTable(name); };
    // A name with a trailing asterisk is the index table of the plain one. Rows are searched and
    // scanned in the index, while new rows are stored through the plain table.
    futuresQuotes = find("QUOTES_PSFU");
    futuresQuotesIndex = find("QUOTES_PSFU*");
    optionQuotes = find("QUOTES_PSOP");
    optionQuotesIndex = find("QUOTES_PSOP*");
    futuresTrades = find("ALL_TRADES_PSFU");
    futuresTradesIndex = find("ALL_TRADES_PSFU*");
    optionSecurities = find("SECURITIES_PSOP");
    futuresDesk = find("FUTURES_CALCOPTION");
    optionDesk = find("OPTION_CALCOPTION");
    futuresDeskIndex = find("FUTURES_CALCOPTION*");
    optionDeskIndex = find("OPTION_CALCOPTION*");
    // This check has to come before LookUpColumns, which dereferences the pointers without testing
    // them.
    for (QvDb2::CTable* table :
         {futuresQuotes, futuresQuotesIndex, optionQuotes, optionQuotesIndex, futuresTrades,
          futuresTradesIndex, optionSecurities, futuresDesk, futuresDeskIndex, optionDesk, optionDeskIndex})
        if (!table) return false;
    if (!LookUpColumns()) return false;
    // Only a catalog with the whole desk is subscribed: a consumer's table that the server lacks
    // would keep the controller waiting for its load.
    for (const char* name : {"QUOTES_PSFU", "QUOTES_PSOP", "SECURITIES_PSOP"}) AddTable(name);
    // The portfolio and modelled tables are extras: when they or their columns are missing, only
    // their own ready flag stays false and the rest of the desk still starts.
    portfolioFutures = find("PORTFOLIO_PSFU");
    portfolioOptions = find("PORTFOLIO_PSOP");
    portfolioDesk = find("PORTFOLIO_CALCOPTION");
    m_portfolioReady = LookUpPortfolioColumns();
    modelledDesk = find("DIDEDEZ_CALCOPTION");
    m_modelledReady = LookUpModelledColumns();
    if (m_portfolioReady)
        for (QvDb2::CTable* table : {portfolioFutures, portfolioOptions})
            if (table) AddTable(table->GetName().c_str());
    // Set last, because the other methods take this flag as proof that the required pointers and
    // columns are valid.
    m_ready = true;
    return true;
}

// A missing required column does not stop the lookup; it only clears the result, which is returned
// at the end. The column structures are filled by position, so the order of the acronyms in each
// list must match the order of the structure's fields. Inserting a name in the middle would
// silently shift all the later columns.
bool CCalculationOption::LookUpColumns() {
    bool complete = true;
    const auto need = [&complete](const QvDb2::CTable& table, const char* acronym) {
        const int column = table.GetColumnIndex(acronym, -1);
        if (column < 0) complete = false;
        return column;
    };
    // A column that may be absent: it keeps -1 and does not make the desk incomplete, so code that
    // uses it has to expect a negative number.
    const auto optional = [](const QvDb2::CTable& table, const char* acronym) {
        return table.GetColumnIndex(acronym, -1);
    };
    const QvDb2::CTable& fq = *futuresQuotes;
    futuresQuoteColumns = {need(fq, "I_LAST"),    need(fq, "I_PREVCLOSE"),  need(fq, "I_NAME"),
                           need(fq, "I_EMITENT"), need(fq, "I_VOLATILITY"), need(fq, "I_PDATE"),
                           need(fq, "I_DATE"),    need(fq, "TRADEBOARD")};
    // The result is dropped on purpose: the call only requires that the column exists. The two
    // loops below do the same for the desk tables.
    need(fq, "I_SHORTNAME");
    const QvDb2::CTable& oq = *optionQuotes;
    optionQuoteColumns = {
        need(oq, "I_PDATE"),  need(oq, "I_DATE"),      need(oq, "I_EMITENT"),  need(oq, "I_CALLPUT"),
        need(oq, "I_LAST"),   need(oq, "I_PREVCLOSE"), need(oq, "I_NAME"),     need(oq, "I_BID"),
        need(oq, "I_ASK"),    need(oq, "I_STRIKE"),    need(oq, "TRADEBOARD"), need(oq, "I_VOLATILITY"),
        need(oq, "I_VOLSHT"), need(oq, "I_VOLOPEN"),   need(oq, "I_ROOT"),     optional(oq, "I_SETTLETYPE")};
    tradeName = need(*futuresTrades, "I_NAME");
    tradeLast = need(*futuresTrades, "I_LAST");
    securityEmitent = need(*optionSecurities, "I_EMITENT");
    const QvDb2::CTable& fd = *futuresDesk;
    futuresDeskColumns = {need(fd, "I_PREV_CALCOPTION"),
                          need(fd, "I_PREVPERCENT_CALCOPTION"),
                          need(fd, "I_AVG_PUT_VOLATILITY_CALCOPTION"),
                          need(fd, "I_AVG_CALL_VOLATILITY_CALCOPTION"),
                          need(fd, "I_PUT_VOLUME_CALCOPTION"),
                          need(fd, "I_CALL_VOLUME_CALCOPTION"),
                          need(fd, "I_PUT_OPENINTREST_CALCOPTION"),
                          need(fd, "I_CALL_OPENINTREST_CALCOPTION"),
                          need(fd, "I_AVG_PUT_VOLATILITY_FORTS_CALCOPTION"),
                          need(fd, "I_AVG_CALL_VOLATILITY_FORTS_CALCOPTION"),
                          need(fd, "I_PUT_CALL_VOLUMERATIO_CALCOPTION"),
                          need(fd, "I_PUT_CALL_OPENINTRATIO_CALCOPTION"),
                          need(fd, "I_STRIKES_COUNT_CALCOPTION"),
                          need(fd, "I_NAME"),
                          need(fd, "TRADEBOARD")};
    for (const char* acronym : {"I_LAST", "I_BID", "I_ASK", "I_EMITENT", "I_PDATE", "I_DATE", "I_SHORTNAME",
                                "I_FULLNAME", "I_LASTTRADEDATE"})
        need(fd, acronym);
    const QvDb2::CTable& od = *optionDesk;
    optionDeskColumns = {need(od, "I_IV_CALCOPTION"),
                         need(od, "I_THEOR_DEPRICATION_CALCOPTION"),
                         need(od, "I_DEPRICATION_CALCOPTION"),
                         need(od, "I_IV_BID_CALCOPTION"),
                         need(od, "I_IV_ASK_CALCOPTION"),
                         need(od, "I_DELTA_CALCOPTION"),
                         need(od, "I_GAMMA_CALCOPTION"),
                         need(od, "I_THETA_CALCOPTION"),
                         need(od, "I_VEGA_CALCOPTION"),
                         need(od, "I_PREV_CALCOPTION"),
                         need(od, "I_PREVPERCENT_CALCOPTION"),
                         need(od, "I_POSITION_NAME_CALCOPTION"),
                         need(od, "I_COLUMN_TYPE_CALCOPTION"),
                         need(od, "I_EXTRACTED_CALCOPTION"),
                         need(od, "I_PDATE"),
                         need(od, "I_DATE"),
                         need(od, "I_LAST"),
                         need(od, "I_BID"),
                         need(od, "I_ASK"),
                         need(od, "I_EMITENT"),
                         need(od, "I_NAME"),
                         need(od, "I_STRIKE"),
                         need(od, "I_CALLPUT"),
                         optional(od, "I_SETTLETYPE"),
                         need(od, "I_VOLATILITY"),
                         need(od, "I_ROOT"),
                         need(od, "TRADEBOARD"),
                         need(od, "I_SHORTNAME")};
    for (const char* acronym : {"I_PREVCLOSE", "I_LASTTRADEDATE", "I_SHORTNAME", "I_VOLSHT", "I_VOLOPEN"})
        need(od, acronym);
    return complete;
}

// Reached from the destructor, from a failed Init and from a disconnect. The modelled portfolio is
// saved first, while m_ready still holds; after a failed Init there is nothing loaded to save, so
// only the subscriptions are removed.
void CCalculationOption::Stop() {
    if (m_ready) SaveModelledPortfolio();
    RemoveTable();
    m_ready = false;
}

void CCalculationOption::OnInitialLoadComplete() {
    // The end of the load goes on past the desk whatever happens here.
    try {
        BuildAtLoad();
    } catch (const Win32::CException& e) {
        LogFailure("OPTION_CALCOPTION", e.GetMessage());
    } catch (const std::exception& e) {
        LogFailure("OPTION_CALCOPTION", e.what());
    }
}

// The order matters. The settings' items are taken before AddMissingItems, which only adds
// underlyings that are not there yet, so the user's rates and volatilities win over the defaults.
// The items are handed back without a recalculation, since BuildEmitents calculates every chosen
// underlying right after. The modelled portfolio is loaded last, once the desk rows exist.
void CCalculationOption::BuildAtLoad() {
    if (!Init()) Stop();
    m_active = true;
    if (!m_ready) return;
    if (CSettings* settings = m_controller.GetHost().GetSettings()) m_items = settings->m_optionsCalcItems;
    StartGoLibrary();
    AddMissingItems();
    HandItemsToSettings(false);
    std::set<std::string> emitents;
    // Underlyings may have been chosen before the load or kept from an earlier connection;
    // AddEmitent only counted them then, and their rows are built here.
    for (const auto& [emitent, count] : m_emitents) emitents.insert(emitent);
    BuildEmitents(emitents);
    LoadModelledPortfolio();
}

// The desk's start logs in to the margin library when the user switched it on; the settings reopen it
// when they change.
void CCalculationOption::StartGoLibrary() {
    // An already opened library is left as it is, so a second load does not log in again. The
    // start is reported as successful only when both the opening and the adding of the part
    // succeed; otherwise the library's last error is appended to the event.
    IMarginLibraryClient* library = m_controller.GetHost().GetMarginLibraryClient();
    CSettings* settings = m_controller.GetHost().GetSettings();
    if (!library || !settings || !library->IsCreated() || !settings->m_goLibrary.Using || library->IsOpened())
        return;
    const SGoLibrarySettings& account = settings->m_goLibrary;
    const bool opened = library->Open(account.login, account.password);
    const bool added = library->AddPart(account.clientcode, account.firmcode);
    if (opened && added)
        m_controller.GetHost().AddEvent(kEventInfo, app::LoadText(app::IDS_GO_LIBRARY_STARTED), "");
    else
        m_controller.GetHost().AddEvent(
            kEventError, app::LoadText(app::IDS_GO_LIBRARY_FAILED) + library->GetLastError(), "");
}

void CCalculationOption::StopGoLibrary() {
    IMarginLibraryClient* library = m_controller.GetHost().GetMarginLibraryClient();
    CSettings* settings = m_controller.GetHost().GetSettings();
    if (library && settings && library->IsCreated() && settings->m_goLibrary.Using && library->IsOpened())
        library->Close();
}

// Gives callers a single null test in place of three: null means that there is no client, that it
// was not created or that it is not open.
IMarginLibraryClient* CCalculationOption::OpenedGoLibrary() const {
    IMarginLibraryClient* library = m_controller.GetHost().GetMarginLibraryClient();
    return library && library->IsCreated() && library->IsOpened() ? library : nullptr;
}

// The desk rows go together with everything that describes them. A header group left in m_headers
// would keep AddHeader from making that header again after the reconnect, and a share left in
// m_shares would be subtracted from statistics that no longer contain it. m_emitents is kept, so
// the next load builds the same underlyings. Stop comes last and still finds m_ready set, which it
// needs to save the modelled portfolio.
void CCalculationOption::OnDisconnected() {
    if (!m_ready) return;
    StopGoLibrary();
    try {
        for (QvDb2::CTable* table : {futuresDesk, optionDesk, portfolioDesk})
            if (table) m_dataSource->ClearTable(*table);
    } catch (...) {
    }
    m_headers.clear();
    m_firstMembers.clear();
    m_shares.clear();
    m_stats.clear();
    m_seriesExpiries.clear();
    m_ivFailures.clear();
    m_futuresQuoteKeys.clear();
    m_futuresTradeKeys.clear();
    m_active = false;
    Stop();
}

// Futures first: an option row needs its futures' desk row for the statistics.
void CCalculationOption::BuildEmitents(const std::set<std::string>& emitents) {
    if (emitents.empty()) return;
    // Futures are selected by their emitent and options by their root. A futures quote whose
    // emitent equals its own name is left out, as in DoUpdate. Rows are stored in bulk, and each
    // desk table is refreshed once after its pass.
    futuresQuotesIndex->ForEachRow([&](const QvDb2::CRow& row) {
        const std::string emitent = Text(row, futuresQuoteColumns.emitent);
        if (emitents.count(emitent) && emitent != Text(row, futuresQuoteColumns.name))
            UpdateFuturesRow(row, 0, true, true);
    });
    m_dataSource->RefreshTable(futuresDesk);
    optionQuotesIndex->ForEachRow([&](const QvDb2::CRow& row) {
        if (emitents.count(Text(row, optionQuoteColumns.root))) UpdateOptionRow(row, 0, true);
    });
    m_dataSource->RefreshTable(optionDesk);
    BuildPortfolio(emitents);
}

// ---- routing ----

void CCalculationOption::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&,
                                  bool changed) {
    // Updates that arrive before the load is complete are dropped; BuildAtLoad reads the index
    // tables and so picks up their content.
    if (!m_active || !m_ready) return;
    const std::string& name = table.GetName();
    const int kind = changed ? 1 : 0;
    // A quote table's rows bring what changed; its index table holds the quote whole.
    const auto latest = [&newRow](QvDb2::CTable& index, int nameColumn,
                                  int boardColumn) -> const QvDb2::CRow& {
        // Falls back to the incoming row when the index does not hold the quote. Working on the
        // partial row in other cases would make the fields that did not change look empty, for
        // instance the previous close.
        const QvDb2::CRow* row =
            FindIndexed(index, Text(newRow, nameColumn), Text(newRow, boardColumn).c_str());
        return row ? *row : newRow;
    };
    if (&table == futuresQuotes || name == "QUOTES_PSFU") {
        const QvDb2::CRow& quote =
            latest(*futuresQuotesIndex, futuresQuoteColumns.name, futuresQuoteColumns.board);
        const std::string emitent = Text(quote, futuresQuoteColumns.emitent);
        // Only quotes of chosen underlyings are calculated; the others cost one map lookup.
        if (m_emitents.count(emitent) && emitent != Text(quote, futuresQuoteColumns.name)) {
            const std::string code = Text(quote, futuresQuoteColumns.name);
            // Live updates do not count strikes, because that scans all option quotes. The count
            // written by BuildEmitents stays in the row, since a store replaces only the fields it
            // brings.
            UpdateFuturesRow(quote, kind, false, false);
            RecalcPortfolio(code);
            // The desk row is looked up after UpdateFuturesRow has handed in the new values, so
            // that the repricing of modelled positions works from them and not from the row
            // before.
            if (const QvDb2::CRow* desk = FindIndexed(*futuresDeskIndex, code, kFuturesBoard))
                RepriceModelled(code, *desk, true);
        }
    } else if (m_portfolioReady && (&table == portfolioFutures || name == "PORTFOLIO_PSFU")) {
        RoutePortfolioRow(*portfolioFutures, newRow);
    } else if (m_portfolioReady && portfolioOptions &&
               (&table == portfolioOptions || name == "PORTFOLIO_PSOP")) {
        RoutePortfolioRow(*portfolioOptions, newRow);
    } else if (&table == optionQuotes || name == "QUOTES_PSOP") {
        const QvDb2::CRow& quote =
            latest(*optionQuotesIndex, optionQuoteColumns.name, optionQuoteColumns.board);
        if (m_emitents.count(Text(quote, optionQuoteColumns.root))) {
            const std::string code = Text(quote, optionQuoteColumns.name);
            UpdateOptionRow(quote, kind, false);
            if (const QvDb2::CRow* desk = FindIndexed(*optionDeskIndex, code, kOptionBoard))
                RepriceModelled(code, *desk, false);
        }
    } else if ((&table == optionSecurities || name == "SECURITIES_PSOP") && !changed) {
        const std::string emitent = Text(newRow, securityEmitent);
        if (!emitent.empty() && !m_items.count(emitent)) {
            m_items.emplace(emitent, SOptionsCalcItem{});
            HandItemsToSettings(true);
        }
    }
}

// ---- underlyings ----

bool CCalculationOption::AddEmitent(const std::string& emitent) {
    // Choices are counted, so several users of one underlying share its rows. Only the first
    // choice builds them, and before the load is complete even that one is just noted for
    // BuildAtLoad.
    if (auto found = m_emitents.find(emitent); found != m_emitents.end()) {
        ++found->second;
        return true;
    }
    m_emitents.emplace(emitent, 1);
    if (m_active && m_ready) BuildEmitents({emitent});
    return true;
}

bool CCalculationOption::RemoveEmitent(const std::string& emitent) {
    const auto found = m_emitents.find(emitent);
    if (found == m_emitents.end()) return false;
    if (!m_ready) {
        m_emitents.erase(found);
        return false;
    }
    // The comparison sees the count before the decrement. With a count of 2 the test is 2 > 1, so
    // 1 remains and the rows stay; with a count of 1 the test fails, and the entry and its rows
    // are removed.
    if (found->second-- > 1) return true;
    m_emitents.erase(found);
    DeleteEmitentRows(emitent);
    return true;
}

int CCalculationOption::GetEmitentCount(const std::string& emitent) const {
    const auto found = m_emitents.find(emitent);
    return found == m_emitents.end() ? 0 : found->second;
}

// Its futures, options and expiry headers leave the desk, so that choosing it again builds them anew.
void CCalculationOption::DeleteEmitentRows(const std::string& emitent) {
    // Collects the codes of the deleted futures, which are then the only link to their statistics,
    // shares and group keys. The futures rows therefore have to be removed first.
    std::set<std::string> futures;
    const auto remove = [this](QvDb2::CTable& index, int column, const std::string& value,
                               std::set<std::string>* codes, int codeColumn) {
        // The matching rows are copied out before any is deleted, so the index is not changed
        // while it is being walked.
        std::vector<QvDb2::CRow> gone;
        index.ForEachRow([&](const QvDb2::CRow& row) {
            if (Text(row, column) == value) gone.push_back(row);
        });
        for (const QvDb2::CRow& row : gone) {
            if (codes) codes->insert(Text(row, codeColumn));
            m_dataSource->DeleteRowAndExport(&index, &row, true);
        }
        m_dataSource->RefreshTable(&index);
    };
    // The quote table's column numbers are used on the futures desk as well, here and in other
    // methods, so these fields must have the same positions in both tables.
    remove(*futuresDeskIndex, futuresQuoteColumns.emitent, emitent, &futures, futuresQuoteColumns.name);
    // Headers carry the root of their options.
    remove(*optionDeskIndex, optionDeskColumns.root, emitent, nullptr, -1);
    if (m_portfolioReady) remove(*portfolioDesk, portfolioDeskColumns.emitent, emitent, nullptr, -1);
    // Statistics and shares have to go together. If a share stayed, the rebuilt option would first
    // subtract its old values from fresh sums and leave them too low.
    for (const std::string& code : futures) m_stats.erase(code);
    for (auto it = m_shares.begin(); it != m_shares.end();)
        it = futures.count(it->second.futures) ? m_shares.erase(it) : std::next(it);
    // Groups are keyed by texts that hold the futures code between separators.
    const auto ofEmitent = [&futures](const std::string& group) {
        // The separator on both sides makes the match exact: the code AB is not found in a group
        // of ABC.
        for (const std::string& code : futures)
            if (group.find('\x01' + code + '\x01') != std::string::npos) return true;
        return false;
    };
    for (auto it = m_headers.begin(); it != m_headers.end();)
        it = ofEmitent(*it) ? m_headers.erase(it) : std::next(it);
    for (auto it = m_firstMembers.begin(); it != m_firstMembers.end();)
        it = ofEmitent(it->first) ? m_firstMembers.erase(it) : std::next(it);
}

// ---- settings ----

void CCalculationOption::SetOptionsCalcItems(const std::map<std::string, SOptionsCalcItem>& items,
                                             bool recalculate) {
    // Without recalculation only the items are replaced. With it every chosen underlying is built
    // again, since a changed rate or volatility affects all its option rows.
    if (!m_ready) return;
    if (&items != &m_items) m_items = items;
    if (!recalculate || !m_active) return;
    std::set<std::string> emitents;
    for (const auto& [emitent, count] : m_emitents) emitents.insert(emitent);
    BuildEmitents(emitents);
}

// Zero means that the underlying has no item; ItemOf returns a default item in the same case, so
// neither adds an entry to m_items.
double CCalculationOption::GetVolatility(const std::string& emitent) const {
    const auto found = m_items.find(emitent);
    return found == m_items.end() ? 0 : found->second.volty;
}

SOptionsCalcItem CCalculationOption::ItemOf(const std::string& emitent) const {
    const auto found = m_items.find(emitent);
    return found == m_items.end() ? SOptionsCalcItem{} : found->second;
}

bool CCalculationOption::AddMissingItems() {
    bool added = false;
    optionSecurities->ForEachRow([&](const QvDb2::CRow& row) {
        const std::string emitent = Text(row, securityEmitent);
        // The insertion stands left of the || so that it runs for every row. The other way round,
        // the first added item would short-circuit the rest and later underlyings would get no
        // item.
        if (!emitent.empty()) added = m_items.emplace(emitent, SOptionsCalcItem{}).second || added;
    });
    return added;
}

// The settings keep the items and hand them back through the controller binding; without settings
// they are taken here.
void CCalculationOption::HandItemsToSettings(bool recalculate) {
    // A copy is passed because the call can come back to SetOptionsCalcItems, which assigns
    // m_items while the argument is still in use.
    const std::map<std::string, SOptionsCalcItem> items = m_items;
    if (CSettings* settings = m_controller.GetHost().GetSettings())
        settings->SetOptionsCalcItems(items, recalculate);
    else
        SetOptionsCalcItems(items, recalculate);
}

void CCalculationOption::AddCollapsedNames(const std::vector<std::string>& names) {
    // The names wait here until their option gets its first desk row; ExpandedState then takes the
    // name out, so each entry works once.
    m_collapsed.insert(m_collapsed.begin(), names.begin(), names.end());
}

// Each table name has its own counter, which begins at 0 when the name is first used.
int CCalculationOption::NextRowId(const std::string& table) { return m_rowIds[table]++; }

// ---- stores and lookups ----

// A desk table keeps no rows of its own: every store, new or a change, is merged by code and board
// into its index table, replacing the fields the row holds.
bool CCalculationOption::Store(QvDb2::CTable& table, const QvDb2::CRow& row, int storeMode, bool bulk) {
    // Both modes lead to the same merge, so the mode only serves as a check here. Callers use it
    // for their own decisions, such as whether to add a header.
    if (storeMode != 0 && storeMode != 1) return false;
    return m_dataSource->StoreNewRowAndExport(&table, &row, bulk, false);
}

const QvDb2::CRow* CCalculationOption::FindIndexed(QvDb2::CTable& index, const std::string& code,
                                                   const char* board) {
    // Null stands for an empty code, an unknown code and a deleted row alike. The returned pointer
    // refers to the row inside the index and should not be kept across a store to the same table.
    if (code.empty()) return nullptr;
    const std::int32_t key = index.FindIndexedKey(code.c_str(), board);
    if (key < 0) return nullptr;
    try {
        return &index.getConstRowRef(CVarType(static_cast<int>(key)));
    } catch (...) {
        return nullptr;  // a code whose row was deleted
    }
}

void CCalculationOption::LogFailure(const std::string& table, const char* what) {
    // Only the first failure of each table name is reported. A bad field can fail on every quote,
    // and the event log would otherwise fill up with the same message.
    if (!m_loggedTables.insert(table).second) return;
    m_controller.GetHost().AddEvent(kEventError, table + " : " + what, "CCalculationOption");
}

// The futures' latest row in an index table, through a cache of its key that is checked on use: a
// cleared table hands its keys out again, to other codes.
const QvDb2::CRow* CCalculationOption::FindCached(QvDb2::CTable& index, int nameColumn,
                                                  std::map<std::string, std::int32_t>& cache,
                                                  const std::string& code) {
    const auto cached = cache.find(code);
    if (cached != cache.end()) {
        try {
            const QvDb2::CRow& row = index.getConstRowRef(CVarType(static_cast<int>(cached->second)));
            // The code of the row is compared because a key can still be valid but belong to
            // another futures. On a mismatch or an exception the entry is dropped and the key is
            // looked up again by code.
            if (Text(row, nameColumn) == code) return &row;
        } catch (...) {
        }
        cache.erase(cached);
    }
    const std::int32_t key = index.FindIndexedKey(code.c_str(), kFuturesBoard);
    if (key < 0) return nullptr;
    try {
        const QvDb2::CRow& row = index.getConstRowRef(CVarType(static_cast<int>(key)));
        // Cached only after the row could be read, so that a key without a row does not enter the
        // cache.
        cache[code] = key;
        return &row;
    } catch (...) {
        return nullptr;
    }
}

// ---- futures rows ----

void CCalculationOption::UpdateFuturesRow(const QvDb2::CRow& quote, int storeMode, bool bulk,
                                          bool countStrikes) {
    if (!m_ready) return;
    try {
        const auto& fd = futuresDeskColumns;
        QvDb2::CRow row(*futuresDesk);
        CopyFields(quote, row);
        // Set after CopyFields, so that the dates derived from the options replace the empty ones
        // of the quote.
        for (const int column : {futuresQuoteColumns.pdate, futuresQuoteColumns.date})
            Set(row, column, FuturesDate(quote, column));
        const int digits = Decimals(Field(quote, futuresQuoteColumns.last));
        const double prevClose = Number(quote, futuresQuoteColumns.prevClose);
        // Without a previous close there is no change to show: the cells stay empty, not the price.
        if (IsDoubleEqual(prevClose, 0)) {
            Set(row, fd.prev, Unknown());
            Set(row, fd.prevPercent, Unknown());
        } else {
            // The percentage is taken from the change already rounded to the price's decimals.
            // With a last price of 82350 and a previous close of 80000 the change is 2350, and
            // 2350 x (100 / 80000) = 2.9375 is shown as 2.9.
            double change = Number(quote, futuresQuoteColumns.last) - prevClose;
            RoundToDigitsInPlace(change, digits);
            Set(row, fd.prev, CVarType(change));
            Set(row, fd.prevPercent, CVarType(RoundToDigits(change * (100 / prevClose), 1)));
        }
        const std::string code = Text(quote, futuresQuoteColumns.name);
        if (countStrikes) {
            int strikes = 0;
            // Only calls are counted, so that the call and the put of one strike count as one.
            optionQuotesIndex->ForEachRow([&](const QvDb2::CRow& option) {
                if (Kind(option, optionQuoteColumns.callPut) == kOptionCall &&
                    Text(option, optionQuoteColumns.emitent) == code)
                    ++strikes;
            });
            Set(row, fd.strikesCount, CVarType(strikes));
        }
        Store(*futuresDesk, row, storeMode, bulk);
    } catch (const Win32::CException& e) {
        LogFailure(futuresDesk->GetName(), e.GetMessage());
    } catch (const std::exception& e) {
        LogFailure(futuresDesk->GetName(), e.what());
    }
}

// A futures without a date of its own takes it from its options: the latest expiry among them,
// with the I_DATE of that same option. The column must be one of the two date columns, as anything
// but the expiry column returns the date.
CVarType CCalculationOption::FuturesDate(const QvDb2::CRow& futures, int column) {
    if (!ValueText(Field(futures, column)).empty()) return Field(futures, column);
    const SSeriesExpiry& series = SeriesExpiry(Text(futures, futuresQuoteColumns.name));
    return column == futuresQuoteColumns.pdate ? series.expiry : series.date;
}

// The scan of all option quotes runs once per futures code, when its entry is created. Later
// options reach an existing entry through UpdateOptionRow, so even an entry that found no options
// is filled once one arrives.
const CCalculationOption::SSeriesExpiry& CCalculationOption::SeriesExpiry(const std::string& futuresCode) {
    const auto [found, added] = m_seriesExpiries.try_emplace(futuresCode);
    if (added && optionQuotesIndex)
        optionQuotesIndex->ForEachRow([&](const QvDb2::CRow& option) {
            if (Text(option, optionQuoteColumns.emitent) == futuresCode)
                NoteSeriesExpiry(found->second, option);
        });
    return found->second;
}

void CCalculationOption::NoteSeriesExpiry(SSeriesExpiry& series, const QvDb2::CRow& option) const {
    // The expiry is turned into a day number because its text does not sort by time: as text 20.02
    // comes after 15.03 of the same year. The starting date is arbitrary, as only the comparison
    // matters.
    const int day =
        CBlackScholes::DaysBetweenDates(ValueText(Field(option, optionQuoteColumns.pdate)), "01.01.1900");
    // Zero is the result for text that is not a real date. An equal or earlier expiry changes
    // nothing, so the entry moves only towards later dates.
    if (day == 0 || day <= series.day) return;
    series.day = day;
    series.expiry = Field(option, optionQuoteColumns.pdate);
    series.date = Field(option, optionQuoteColumns.date);
}

// ---- option rows ----

void CCalculationOption::UpdateOptionRow(const QvDb2::CRow& quote, int storeMode, bool bulk) {
    if (!m_ready) return;
    try {
        const auto& oq = optionQuoteColumns;
        const auto& od = optionDeskColumns;
        const std::string code = Text(quote, oq.name);
        const std::string futuresCode = Text(quote, oq.emitent);
        // Only an existing entry is extended. When there is none yet, the first call of
        // SeriesExpiry scans all the options, this one included.
        if (const auto series = m_seriesExpiries.find(futuresCode); series != m_seriesExpiries.end())
            NoteSeriesExpiry(series->second, quote);
        const QvDb2::CRow* previous = FindIndexed(*optionDeskIndex, code, Text(quote, oq.board).c_str());
        // The stored row may go when the new one is merged: what it held is read now.
        const double previousBid = previous ? Number(*previous, od.bid) : 0;
        const double previousAsk = previous ? Number(*previous, od.ask) : 0;
        const double previousLast = previous ? Number(*previous, od.last) : 0;
        const bool isNew = previous == nullptr;

        // The underlying: without a futures quote the option gets no row.
        const QvDb2::CRow* underlyingQuote =
            FindCached(*futuresQuotesIndex, futuresQuoteColumns.name, m_futuresQuoteKeys, futuresCode);
        if (!underlyingQuote) return;
        const std::string underlyingEmitent = Text(*underlyingQuote, futuresQuoteColumns.emitent);
        const double underlying = Number(*underlyingQuote, futuresQuoteColumns.last);
        // The rate and volatility belong to the underlying, not to the single option. With
        // volty_type 1 the futures quote's own volatility is used; any other type takes the fixed
        // value of the item.
        const SOptionsCalcItem item = ItemOf(underlyingEmitent);
        const double rate = item.stavka;
        const double volatility =
            item.volty_type == 1 ? Number(*underlyingQuote, futuresQuoteColumns.volatility) : item.volty;
        const int days = DaysBetweenDates(Text(quote, oq.pdate), Text(quote, oq.date));
        const double strike = Number(quote, oq.strike);
        const int kind = Kind(quote, oq.callPut);
        const double last = Number(quote, oq.last);
        // The volatility of the last price serves the row and, at the same underlying, the statistics.
        const SImpliedVolatility lastIv = ImpliedVolatility(days, strike, last, rate, underlying, kind);

        if (const QvDb2::CRow* futuresRow = FindIndexed(*futuresDeskIndex, futuresCode, kFuturesBoard)) {
            const double deskUnderlying = Number(*futuresRow, futuresQuoteColumns.last);
            // The desk's futures row may hold another price than the quote. The search result
            // depends on the underlying, so it is passed on only when both prices are exactly
            // equal; otherwise UpdateStatistics searches again with the desk's price.
            UpdateStatistics(quote, code, *futuresRow, deskUnderlying, rate,
                             deskUnderlying == underlying ? &lastIv : nullptr, bulk);
        }

        QvDb2::CRow row(*optionDesk);
        // Set only for a new row. An update leaves the field out, and the merge keeps the state
        // that the stored row already has.
        if (isNew) Set(row, od.extracted, CVarType(ExpandedState(quote, code)));
        CopyFields(quote, row);
        if (HasValue(Field(quote, oq.volatility)))
            Set(row, od.volatility, CVarType(RoundToDigits(Number(quote, oq.volatility), 1)));
        // Type 1 marks an option row and type 0 an expiry header; both kinds share this table.
        Set(row, od.columnType, CVarType(1));
        const int digits = Decimals(Field(quote, oq.last));
        const double prevClose = Number(quote, oq.prevClose);
        if (IsDoubleEqual(prevClose, 0)) {
            Set(row, od.prev, Unknown());
            Set(row, od.prevPercent, Unknown());
        } else {
            const double change = RoundToDigits(last - prevClose, digits);
            Set(row, od.prev, CVarType(change));
            Set(row, od.prevPercent, CVarType(RoundToDigits(std::fabs(change) * 100 / prevClose, 1)));
        }

        // The Greeks and the theoretical price use the volatility chosen in the settings, not the
        // implied one. Each price difference is rounded before the division and the result is
        // rounded once more for display.
        Set(row, od.gamma,
            CVarType(RoundToDigits(
                CalcOptionGamma(days, strike, underlying, rate, volatility, kind, true, 1, 2), 6)));
        Set(row, od.vega,
            CVarType(
                RoundToDigits(CalcOptionVega(days, strike, underlying, rate, volatility, kind, true, 1), 2)));
        Set(row, od.theta,
            CVarType(RoundToDigits(CalcOptionTheta(days, strike, underlying, rate, volatility, kind, true, 1),
                                   2)));
        // Shown without its sign: a put with a delta of -0.45 reads 0.45.
        Set(row, od.delta,
            CVarType(RoundToDigits(
                std::fabs(CalcOptionDelta(days, strike, underlying, rate, volatility, kind, true, 1)), 2)));
        std::array<EImpliedVolatilityFailure, 3> failures{};
        // Notes the reason for every price, success included, so that the failures array always
        // describes the cells written in this pass.
        const auto iv = [&](const SImpliedVolatility& found, EImpliedVolatilityFailure& failure) {
            failure = found.failure;
            return found.failure == EImpliedVolatilityFailure::None ? CVarType(RoundToDigits(found.value, 1))
                                                                    : Unknown();
        };
        // A price of zero means there is none at the moment, so the one the desk row held before
        // this update is used. With a bid of 0 and a stored bid of 120, the volatility is searched
        // for 120. If both are zero the search fails and the cell is left empty.
        const auto ivOf = [&](double price, double previousPrice, EImpliedVolatilityFailure& failure) {
            return iv(ImpliedVolatility(days, strike, IsDoubleEqual(price, 0) ? previousPrice : price, rate,
                                        underlying, kind),
                      failure);
        };
        // A last price that is present was already solved above, and the result is used again to
        // save a second search.
        Set(row, od.iv,
            IsDoubleEqual(last, 0) ? ivOf(last, previousLast, failures[0]) : iv(lastIv, failures[0]));
        Set(row, od.ivBid, ivOf(Number(quote, oq.bid), previousBid, failures[1]));
        Set(row, od.ivAsk, ivOf(Number(quote, oq.ask), previousAsk, failures[2]));
        // Priced with the floor, so the theoretical price never falls below the intrinsic value;
        // the Greeks are calculated without it.
        Set(row, od.theor,
            CVarType(RoundToDigits(CalcOptionPrice(days, strike, underlying, rate, volatility, kind, true),
                                   digits)));
        if (const QvDb2::CRow* trade =
                FindCached(*futuresTradesIndex, tradeName, m_futuresTradeKeys, futuresCode)) {
            const double tradePrice = Number(*trade, tradeLast);
            // Measured against the futures' price in the trades table, not its quote. With a
            // strike of 100 and a trade at 104, the call is worth 4 and the put 0. Without a trade
            // the field is not set and a stored row keeps its earlier value.
            double intrinsic = 0;
            if (kind == kOptionCall && tradePrice > strike) intrinsic = tradePrice - strike;
            if (kind == kOptionPut && tradePrice < strike) intrinsic = strike - tradePrice;
            Set(row, od.intrinsic, CVarType(RoundToDigits(intrinsic, digits)));
        }
        // The bookkeeping below describes stored rows, so it is skipped when the store fails.
        if (!Store(*optionDesk, row, storeMode, bulk)) return;
        // An all-None array removes the entry, which also clears the hint left by an earlier
        // failure.
        if (failures == std::array<EImpliedVolatilityFailure, 3>{})
            m_ivFailures.erase(code);
        else
            m_ivFailures[code] = failures;
        // An existing key is not overwritten: the first option of the group stays the one whose
        // expanded state later options take over.
        m_firstMembers.emplace(
            Text(quote, oq.pdate) + '\x01' + futuresCode + '\x01' + Text(quote, oq.settleType), code);
        if (storeMode == 0 || isNew) AddHeader(quote, days, bulk);
    } catch (const Win32::CException& e) {
        LogFailure(optionDesk->GetName(), e.GetMessage());
    } catch (const std::exception& e) {
        LogFailure(optionDesk->GetName(), e.what());
    }
}

std::string CCalculationOption::GetImpliedVolatilityHint(const std::string& table, const std::string& code,
                                                         const std::string& acronym) const {
    // The ready check comes first because optionDesk may be null until Init has succeeded.
    if (!m_ready || table != optionDesk->GetName()) return {};
    const auto found = m_ivFailures.find(code);
    if (found == m_ivFailures.end()) return {};
    const int column = optionDesk->GetColumnIndex(acronym.c_str(), -1);
    // The order has to match the failures array filled in UpdateOptionRow: last, bid, ask.
    const int columns[] = {optionDeskColumns.iv, optionDeskColumns.ivBid, optionDeskColumns.ivAsk};
    for (size_t i = 0; i < 3; ++i)
        if (column >= 0 && column == columns[i]) return ImpliedVolatilityFailureText(found->second[i]);
    return {};
}

// Returns 1 for expanded and 0 for collapsed. A name remembered as collapsed decides first.
// Otherwise the option follows the first member of its group, so that an option added to a
// collapsed series does not appear on its own. A group without members starts expanded.
int CCalculationOption::ExpandedState(const QvDb2::CRow& quote, const std::string& code) {
    for (auto it = m_collapsed.begin(); it != m_collapsed.end(); ++it)
        if (*it == code) {
            m_collapsed.erase(it);
            return 0;
        }
    const auto& oq = optionQuoteColumns;
    const auto first = m_firstMembers.find(Text(quote, oq.pdate) + '\x01' + Text(quote, oq.emitent) + '\x01' +
                                           Text(quote, oq.settleType));
    if (first == m_firstMembers.end()) return 1;
    const QvDb2::CRow* member = FindIndexed(*optionDeskIndex, first->second, Text(quote, oq.board).c_str());
    if (!member) {
        // The recorded member has left the desk. Once its entry is gone, the option now being
        // added is recorded as the first member after its store.
        m_firstMembers.erase(first);
        return 1;
    }
    return Number(*member, optionDeskColumns.extracted) != 0 ? 1 : 0;
}

// One header is made for each combination of expiry, futures, call or put, and settlement type.
// The key of m_firstMembers has no call or put part, so both sides of a series share one expanded
// state.
void CCalculationOption::AddHeader(const QvDb2::CRow& quote, int days, bool bulk) {
    const auto& oq = optionQuoteColumns;
    const auto& od = optionDeskColumns;
    const std::string futuresCode = Text(quote, oq.emitent);
    const std::string group = Text(quote, oq.pdate) + '\x01' + futuresCode + '\x01' +
                              Text(quote, oq.callPut) + '\x01' + Text(quote, oq.settleType);
    if (m_headers.count(group)) return;
    // Its code is the option's and its board the option's marked: a row of its own in the index.
    QvDb2::CRow header(*optionDesk);
    const int key = NextHeaderKey();
    header.SetField(0, CVarType(key));
    Set(header, od.columnType, CVarType(0));
    Set(header, od.extracted, CVarType(1));
    for (const auto& [from, to] : {std::pair{oq.pdate, od.pdate},
                                   {oq.date, od.date},
                                   {oq.emitent, od.emitent},
                                   {oq.callPut, od.callPut},
                                   {oq.settleType, od.settleType},
                                   {oq.name, od.name},
                                   {oq.root, od.root}})
        if (from >= 0) Set(header, to, Field(quote, from));
    Set(header, od.strike, CVarType(0.0));
    // The suffix keeps the header apart from its option. Rows are merged by code and board, so
    // with the same board the header would overwrite the option row.
    Set(header, od.board, CVarType((Text(quote, oq.board) + "_FORLAST").c_str()));
    const int settle = Kind(quote, oq.settleType);
    std::string settlement;
    if (settle == kSettlementMargined)
        settlement = m_controller.GetHost().LoadString(IDS_OPTION_SETTLE_MARGINED);
    if (settle == kSettlementPremium)
        settlement = m_controller.GetHost().LoadString(IDS_OPTION_SETTLE_PREMIUM);
    const std::string pattern = m_controller.GetHost().LoadString(IDS_OPTION_EXPIRY_HEADER);
    char caption[256];
    // The loaded pattern has to take a string, an integer and a string, in this order: futures
    // code, days, settlement. A longer caption is cut at 255 characters.
    std::snprintf(caption, sizeof(caption), pattern.c_str(), futuresCode.c_str(), days, settlement.c_str());
    Set(header, od.positionName, CVarType(caption));
    // The group is remembered only after a successful store, so the next new option of the group
    // tries again if this one failed.
    if (m_dataSource->StoreNewRowAndExport(optionDesk, &header, bulk, false)) m_headers.insert(group);
}

// Each side's averages take the options of that side that have the value; the ratios compare the
// sides' totals.
void CCalculationOption::UpdateStatistics(const QvDb2::CRow& quote, const std::string& code,
                                          const QvDb2::CRow& futuresRow, double underlying, double rate,
                                          const SImpliedVolatility* known, bool bulk) {
    const auto& oq = optionQuoteColumns;
    const auto& fd = futuresDeskColumns;
    const std::string futuresCode = Text(quote, oq.emitent);
    // The share is what one option contributes to its futures. A missing value or a failed
    // volatility search leaves its slot empty instead of zero, so it does not pull the average
    // down.
    SShare share;
    share.futures = futuresCode;
    share.call = Kind(quote, oq.callPut) == kOptionCall;
    for (const auto& [slot, column] : {std::pair{kShareVolatility, oq.volatility},
                                       {kShareVolume, oq.volSht},
                                       {kShareOpenInterest, oq.volOpen}})
        if (HasValue(Field(quote, column))) share.values[slot] = Number(quote, column);
    const SImpliedVolatility iv =
        known ? *known
              : ImpliedVolatility(DaysBetweenDates(Text(quote, oq.pdate), Text(quote, oq.date)),
                                  Number(quote, oq.strike), Number(quote, oq.last), rate, underlying,
                                  Kind(quote, oq.callPut));
    if (iv.failure == EImpliedVolatilityFailure::None) share.values[kShareIv] = iv.value;

    // Takes a share out with sign -1 or puts it in with +1, so an update needs no scan of the
    // other options. With volumes of 10 and 30 the sum is 40 and the count 2; when 10 becomes 50,
    // the sum goes to 30 and then 80, and the average from 20 to 40.
    const auto apply = [this](const SShare& s, int sign) {
        SSide& side = s.call ? m_stats[s.futures].call : m_stats[s.futures].put;
        for (int i = 0; i < 4; ++i)
            if (s.values[i]) {
                side.sums[i] += sign * *s.values[i];
                side.counts[i] += sign;
            }
    };
    // The old share names its own futures and side, so it is taken from exactly the sums it was
    // added to. It has to be subtracted before m_shares is overwritten.
    if (const auto old = m_shares.find(code); old != m_shares.end()) apply(old->second, -1);
    apply(share, +1);
    m_shares[code] = share;

    const SFuturesStats& stats = m_stats[futuresCode];
    // A side without values gives 0 instead of a division by zero.
    const auto average = [](const SSide& side, int slot) {
        return side.counts[slot] > 0 ? side.sums[slot] / side.counts[slot] : 0.0;
    };
    // Carries only the key, the name, the board and the cells that changed; the merge leaves the
    // other fields of the futures row, prices included, as they are.
    QvDb2::CRow partial(*futuresDesk);
    partial.SetField(0, futuresRow.GetField(0));
    partial.SetField(fd.name, Field(futuresRow, fd.name));
    partial.SetField(fd.board, Field(futuresRow, fd.board));
    bool any = false;
    const struct {
        int column;
        const SSide& side;
        int slot;
    } aggregates[] = {
        {fd.avgCallForts, stats.call, kShareVolatility},       {fd.callVolume, stats.call, kShareVolume},
        {fd.callOpenInterest, stats.call, kShareOpenInterest}, {fd.avgCallIv, stats.call, kShareIv},
        {fd.avgPutForts, stats.put, kShareVolatility},         {fd.putVolume, stats.put, kShareVolume},
        {fd.putOpenInterest, stats.put, kShareOpenInterest},   {fd.avgPutIv, stats.put, kShareIv},
    };
    for (const auto& a : aggregates) {
        const double value = average(a.side, a.slot);
        // An empty cell is written even when the value is 0, because an empty field also reads as
        // a number and would otherwise look unchanged.
        if (!HasValue(Field(futuresRow, a.column)) || !IsDoubleEqual(value, Number(futuresRow, a.column))) {
            partial.SetField(a.column, CVarType(value));
            any = true;
        }
    }
    // Most quotes change no aggregate, and then the futures row is not stored again.
    if (!any) return;
    // Calls over puts, taken from the sums and not the averages: 300 calls and 200 puts give 1.5.
    // Without puts the ratio is 0.
    const auto ratio = [](double calls, double puts) { return IsDoubleEqual(puts, 0) ? 0.0 : calls / puts; };
    partial.SetField(fd.volumeRatio,
                     CVarType(ratio(stats.call.sums[kShareVolume], stats.put.sums[kShareVolume])));
    partial.SetField(fd.openInterestRatio, CVarType(ratio(stats.call.sums[kShareOpenInterest],
                                                          stats.put.sums[kShareOpenInterest])));
    Store(*futuresDesk, partial, 0, bulk);
}

// The returned factory holds the bare pointer and passes it to each desk it creates before handing
// the desk out, so the points must stay valid for as long as the factory can be called.
ServerServiceFactory MakeOptionCalculatorFactory(COptionModelatorPoints* points) {
    return [points](CServerController& owner) -> std::unique_ptr<IServerService> {
        auto desk = std::make_unique<CCalculationOption>(owner);
        desk->SetModelatorPoints(points);
        return desk;
    };
}
