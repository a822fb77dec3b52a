/*
 * Turns a choice of boards and instruments into server requests for each board's quotes and
 * all-trades tables. A board operation looks up the two table names and runs the matching
 * single-table operation on each, which checks the catalog, writes the request text and hands it
 * to Send. Instrument subscriptions record their request numbers by table and code and releases
 * read them back, so both must see codes converted the same way. On top of these,
 * SetRequestedMarkets rebuilds everything through Resubscribe, while ApplyRequestChanges works
 * from the difference between two settings. Both rely on the board table being built first.
 */
#include "terminal/server/DataOnDemand.h"

#include <algorithm>

#include "terminal/app/settings/Settings.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/protocol/controller/BaseConnection.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/server/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"
#include "terminal/tables/Table.h"

namespace {

// The boards by the text of their key, in the order the board table takes them.
struct SBoardRow {
    // A resource id, not the map key itself: BuildBoardTable loads its text and files the two
    // tables under that text.
    UINT key;
    const char* quotes;
    const char* trades;
};
constexpr SBoardRow kBoardRows[] = {
    {IDS_BOARD_STOCKS, "QUOTES", "ALL_TRADES"},
    {IDS_BOARD_STOCKS_T_PLUS, "QUOTES_TQ", "ALL_TRADES_TQ"},
    {IDS_BOARD_REPO, "QUOTES_RPEO", "ALL_TRADES_RPEO"},
    {IDS_BOARD_PLACEMENT, "QUOTES_AUCT", "ALL_TRADES_AUCT"},
    {IDS_BOARD_SELT, "ES", "ED"},
    {IDS_BOARD_SELT_ETC, "QUOTES_CETS", "ALL_TRADES_CETS"},
    {IDS_BOARD_SELT_OFF_SYSTEM, "QUOTES_CETS_RPEO", "ALL_TRADES_CETS_RPEO"},
    {IDS_BOARD_SELT_FUTURES, "QUOTES_FUTS", "ALL_TRADES_FUTS"},
    {IDS_BOARD_RTS, "RB", "RP"},
    {IDS_BOARD_FORTS_FUTURES, "QUOTES_PSFU", "ALL_TRADES_PSFU"},
    {IDS_BOARD_FORTS_OPTIONS, "QUOTES_PSOP", "ALL_TRADES_PSOP"},
    {IDS_BOARD_MONEY_MARKET, "IB", ""},
    {IDS_BOARD_OTC, "QUOTES_BROK", "ALL_TRADES_BROK"},
    {IDS_BOARD_PFTS, "QUOTES_PFTS", "ALL_TRADES_PFTS"},
    {IDS_BOARD_FOREX, "", "FE"},
    {IDS_BOARD_INDEXES, "", "INDEXES"},
    {IDS_BOARD_ETS_FUTURES, "QUOTES_ETFU", "ALL_TRADES_ETFU"},
    {IDS_BOARD_ETS_OPTIONS, "QUOTES_ETOP", "ALL_TRADES_ETOP"},
    {IDS_BOARD_GLOBAL_MARKETS, "QUOTES_GME", "ALL_TRADES_GME"},
    {IDS_BOARD_BEST_EXECUTION, "QUOTES_BEX", "ALL_TRADES_BEX"},
};

// Each "130" request carries this one number whatever the table or instrument, unlike the "122"
// requests, whose number is passed in.
constexpr const char* kFilterNumber = "27417621";

// The codes of `from` that `other` lacks, in the order of `from`.
std::vector<std::string> Missing(const std::vector<std::string>& from,
                                 const std::vector<std::string>& other) {
    std::vector<std::string> missing;
    // Duplicates in `from` stay duplicates. With from {A, B, C} and other {B} the result is {A,
    // C}; two lists that differ only in order give nothing.
    for (const std::string& code : from)
        if (std::find(other.begin(), other.end(), code) == other.end()) missing.push_back(code);
    return missing;
}

}  // namespace

// The board texts are loaded through the owner's host, so the host must be reachable by the time
// the manager is constructed.
CDataOnDemandManager::CDataOnDemandManager(CServerController& owner) : m_owner(owner) { BuildBoardTable(); }

CDataOnDemandManager::~CDataOnDemandManager() = default;

ServerServiceFactory MakeDataOnDemandFactory() {
    return [](CServerController& owner) { return std::make_unique<CDataOnDemandManager>(owner); };
}

// ---- the board table ----

void CDataOnDemandManager::BuildBoardTable() {
    m_boards.clear();
    for (const SBoardRow& row : kBoardRows) {
        // A text that doesn't load leaves its board out, so no board has an empty key. If two rows
        // load the same text, emplace keeps the earlier row.
        const std::string key = m_owner.GetHost().LoadString(row.key);
        if (!key.empty()) m_boards.emplace(key, BoardTables(row.quotes, row.trades));
    }
    // Any narrower choice made by SetRequestedMarkets is lost here, and nothing is sent; the
    // requests change only with the next call that sends them.
    m_requestedBoards = m_boards;
}

// Appends without clearing, so the result also counts what the caller's vector already held.
int CDataOnDemandManager::GetBoards(std::vector<std::string>& boards) const {
    for (const auto& [key, tables] : m_boards) boards.push_back(key);
    return static_cast<int>(boards.size());
}

int CDataOnDemandManager::GetRequestedTables(std::vector<std::string>& boards) const {
    for (const auto& [key, tables] : m_requestedBoards) boards.push_back(key);
    return static_cast<int>(boards.size());
}

// Empty both for an unknown board and for a board without a quotes table; OnBoard skips either
// case in the same way.
std::string CDataOnDemandManager::GetQuotesTable(const std::string& board) const {
    const auto found = m_boards.find(board);
    return found == m_boards.end() ? std::string() : found->second.first;
}

std::string CDataOnDemandManager::GetTradesTable(const std::string& board) const {
    const auto found = m_boards.find(board);
    return found == m_boards.end() ? std::string() : found->second.second;
}

std::string CDataOnDemandManager::FindTableName(const std::string& table) const {
    for (const auto& [key, tables] : m_boards)
        if (tables.second == table || tables.first == table) return key;
    return {};
}

void CDataOnDemandManager::ConvertCodes(const std::vector<std::string>& codes,
                                        std::vector<std::string>& converted) const {
    // Cleared before `codes` is read, so the two arguments must not be the same vector.
    converted.clear();
    const CSettings* settings = m_owner.GetHost().GetSettings();
    // Without settings the codes pass through unchanged.
    const bool second = settings && settings->m_general.Language == 1;
    for (const std::string& code : codes) converted.push_back(second ? m_owner.ToServerCode(code) : code);
}

// ---- requests ----

namespace {

// "122": the rows of one instrument (its code under field 1) under the terminal's request number.
void AppendInstrumentRowsRequest(CRequestText& text, const std::string& table, const std::string& code,
                                 ULONG number) {
    // For table T, code C and number 7 the values follow one another as 122, T, 0, 7, OR, =, 1, C.
    // The number is what a later "123" names to release these rows.
    text.Add("122")
        .Gs(table)
        .Us("0")
        .Us(std::to_string(number))
        .Us("OR")
        .Gs("=")
        .Rs("1")
        .Us(code)
        .Fs(nullptr);
}

}  // namespace

// Each request in a text needs its own opening, so callers repeat this before every one. In the
// addressed form the login stands twice: "u1" gives "u1.u1.qv".
void CDataOnDemandManager::AppendOpening(CRequestText& text, bool addressed, const std::string& login) {
    if (addressed)
        text.Fs("500").Gs("qv").Us(login + "." + login + ".qv").Us("1").Gs("1").Gs(nullptr);
    else
        text.Fs(nullptr);
}

// Puts three requests for one instrument into the text: its rows, its filter, then the start of
// the table. Being static, it records nothing; the caller must pass the number to
// RememberInstrumentRequest, or ReleaseInstruments won't find the code.
void CDataOnDemandManager::AppendInstrumentRequests(CRequestText& text, bool addressed,
                                                    const std::string& login, const std::string& table,
                                                    const std::string& code, ULONG number) {
    AppendOpening(text, addressed, login);
    AppendInstrumentRowsRequest(text, table, code, number);
    AppendOpening(text, addressed, login);
    text.Add("130").Gs(table).Us(kFilterNumber).Gs(nullptr).Rs("1").Us("=" + code).Fs(nullptr);
    AppendOpening(text, addressed, login);
    text.Add("106").Gs(table).Fs(nullptr);
}

// `addressed` is written only when the result is true.
bool CDataOnDemandManager::FindRequestTable(const std::string& table, bool& addressed) const {
    const QvMeta::CTable* catalogTable = m_owner.FindCatalogTableByName(table.c_str());
    if (!catalogTable || (catalogTable->GetType() != 1 && catalogTable->GetType() != 2)) return false;
    addressed = catalogTable->IsAddressed();
    return true;
}

std::string CDataOnDemandManager::Login() const {
    const QvController::CBaseConnection* connection = m_owner.GetConnection();
    return connection ? connection->GetLoginInfo().user : std::string();
}

// Without a connection the text is dropped and the callers still return true, so their result
// tells that the request was made up, not that the server got it.
void CDataOnDemandManager::Send(const CRequestText& text) {
    if (QvController::CBaseConnection* connection = m_owner.GetConnection())
        connection->SendRequest(text.GetText(), false);
}

bool CDataOnDemandManager::SubscribeInstruments(const std::string& table,
                                                const std::vector<std::string>& codes) {
    bool addressed = false;
    if (!FindRequestTable(table, addressed) || codes.empty()) return false;
    const std::string login = Login();
    CRequestText text(128);
    for (const std::string& code : codes) {
        const ULONG number = NextRequestNumber();
        // One number is kept for each table and code: asking again for the same code replaces the
        // number that ReleaseInstruments will send.
        RememberInstrumentRequest(table, code, number);
        AppendOpening(text, addressed, login);
        AppendInstrumentRowsRequest(text, table, code, number);
    }
    // All codes travel in one text, whereas SetInstrumentFilter sends a text for each code.
    Send(text);
    return true;
}

// True only if every code had a recorded number. With A under 5 and B under 6, releasing {A, C}
// sends "123" for 5, forgets A, keeps B and returns false because of C. ApplyRequestChanges takes
// that false as the sign to release the whole table.
bool CDataOnDemandManager::ReleaseInstruments(const std::string& table,
                                              const std::vector<std::string>& codes) {
    bool addressed = false;
    if (!FindRequestTable(table, addressed)) return false;
    const auto recorded = m_instrumentRequests.find(table);
    if (recorded == m_instrumentRequests.end() || recorded->second.empty()) return false;
    const std::string login = Login();
    CRequestText text(128);
    bool all = true;
    bool any = false;
    for (const std::string& code : codes) {
        const auto number = recorded->second.find(code);
        if (number == recorded->second.end()) {
            all = false;
            continue;
        }
        AppendOpening(text, addressed, login);
        text.Add("123").Gs(table).Us(std::to_string(number->second)).Fs(nullptr);
        // Erasing this entry leaves the map's other iterators valid, so `recorded` can be used for
        // the next code. A code listed twice is therefore not found the second time and makes the
        // result false.
        recorded->second.erase(number);
        any = true;
    }
    if (any) Send(text);
    return all;
}

bool CDataOnDemandManager::ReleaseAllInstruments(const std::string& table) {
    bool addressed = false;
    if (!FindRequestTable(table, addressed)) return false;
    CRequestText text(128);
    AppendOpening(text, addressed, Login());
    // Number 0 stands for all the instrument requests of the table. The counter starts at 1, so no
    // single request begins with that number. The request goes out even when nothing is recorded.
    text.Add("123").Gs(table).Us("0").Fs(nullptr);
    m_instrumentRequests.erase(table);
    Send(text);
    return true;
}

// Records no number, so a filter set here leaves nothing for ReleaseInstruments to find. An empty
// list sends nothing and still returns true.
bool CDataOnDemandManager::SetInstrumentFilter(const std::string& table,
                                               const std::vector<std::string>& codes) {
    bool addressed = false;
    if (!FindRequestTable(table, addressed)) return false;
    const std::string login = Login();
    for (const std::string& code : codes) {
        CRequestText text(128);
        AppendOpening(text, addressed, login);
        text.Add("130").Gs(table).Us(kFilterNumber).Gs(nullptr).Rs("1").Us("=" + code).Fs(nullptr);
        Send(text);
    }
    return true;
}

namespace {

// One of the requests with the table alone: "105", "106", "103".
template <class Send>
bool SendTableCode(const char* code, const std::string& table, bool addressed, const std::string& login,
                   Send&& send) {
    // The sender comes in as a callable because Send is protected and this free function can't
    // call it.
    CRequestText text(128);
    CDataOnDemandManager::AppendOpening(text, addressed, login);
    text.Add(code).Gs(table).Fs(nullptr);
    send(text);
    return true;
}

}  // namespace

// Exceptions pass through here, while StartTable and StopTable turn them into false;
// RequestWholeBoard keeps that difference by asking OnBoard to rethrow.
bool CDataOnDemandManager::RequestWholeTable(const std::string& table) {
    bool addressed = false;
    if (!FindRequestTable(table, addressed)) return false;
    return SendTableCode("105", table, addressed, Login(), [this](const CRequestText& t) { Send(t); });
}

bool CDataOnDemandManager::StartTable(const std::string& table) { return SendTableRequest("106", table); }

bool CDataOnDemandManager::StopTable(const std::string& table) { return SendTableRequest("103", table); }

bool CDataOnDemandManager::SendTableRequest(const char* code, const std::string& table) {
    try {
        bool addressed = false;
        if (!FindRequestTable(table, addressed)) return false;
        return SendTableCode(code, table, addressed, Login(), [this](const CRequestText& t) { Send(t); });
    } catch (...) {
        return false;
    }
}

// ---- boards ----

template <class F>
bool CDataOnDemandManager::OnBoard(const std::string& board, bool rethrow, F&& op) {
    // Starts true, so an unknown board or one without tables counts as success with nothing done.
    bool result = true;
    for (const std::string& table : {GetQuotesTable(board), GetTradesTable(board)}) {
        if (table.empty()) continue;
        if (rethrow) {
            // `op` stands before `result`, so the trades table is handled even after the quotes
            // table returned false. An exception, however, leaves the loop here and the trades
            // table isn't reached.
            result = op(table) && result;
            continue;
        }
        try {
            result = op(table) && result;
        } catch (...) {
            result = false;
        }
    }
    return result;
}

bool CDataOnDemandManager::SubscribeBoardInstruments(const std::string& board,
                                                     const std::vector<std::string>& codes) {
    std::vector<std::string> converted;
    // Converted once for both tables and outside OnBoard, so an exception from the conversion
    // reaches the caller.
    ConvertCodes(codes, converted);
    return OnBoard(board, false, [&](const std::string& t) { return SubscribeInstruments(t, converted); });
}

bool CDataOnDemandManager::ReleaseBoardInstruments(const std::string& board,
                                                   const std::vector<std::string>& codes) {
    std::vector<std::string> converted;
    // The numbers are recorded under converted codes, so the list must go through the same
    // conversion to be found. If the interface language changed since the subscription, codes may
    // be missed and the result is then false.
    ConvertCodes(codes, converted);
    return OnBoard(board, false, [&](const std::string& t) { return ReleaseInstruments(t, converted); });
}

bool CDataOnDemandManager::ReleaseAllBoardInstruments(const std::string& board) {
    return OnBoard(board, false, [&](const std::string& t) { return ReleaseAllInstruments(t); });
}

bool CDataOnDemandManager::SetBoardInstrumentFilter(const std::string& board,
                                                    const std::vector<std::string>& codes) {
    std::vector<std::string> converted;
    ConvertCodes(codes, converted);
    return OnBoard(board, false, [&](const std::string& t) { return SetInstrumentFilter(t, converted); });
}

bool CDataOnDemandManager::RequestWholeBoard(const std::string& board) {
    return OnBoard(board, true, [&](const std::string& t) { return RequestWholeTable(t); });
}

bool CDataOnDemandManager::StartBoard(const std::string& board) {
    return OnBoard(board, false, [&](const std::string& t) { return StartTable(t); });
}

bool CDataOnDemandManager::StopBoard(const std::string& board) {
    return OnBoard(board, false, [&](const std::string& t) { return StopTable(t); });
}

bool CDataOnDemandManager::ClearBoardTables(const std::string& board) {
    const std::string quotes = GetQuotesTable(board);
    const std::string trades = GetTradesTable(board);
    // A board with only one of the two tables isn't cleared at all, not even the table it has.
    if (quotes.empty() || trades.empty()) return false;
    QvController::CBaseDataSrc* source = m_owner.GetDataSource();
    if (!source) return false;
    bool result = true;
    for (const std::string& name : {quotes, trades}) {
        try {
            QvDb2::CTable* table = source->FindTable(name.c_str());
            // Clear comes before `result`, so the second table is emptied even when the first is
            // missing or fails.
            result = table && table->Clear() && result;
        } catch (...) {
            result = false;
        }
    }
    return result;
}

// ---- changes ----

const SDataOnDemandSettings* CDataOnDemandManager::HeldSettings() const {
    const CSettings* settings = m_owner.GetHost().GetSettings();
    return settings ? &settings->m_dataOnDemand : nullptr;
}

bool CDataOnDemandManager::IsFirstServerConnected() const {
    // Asks about server 0 even when this manager belongs to another server; only the owner with
    // index 0 answers for itself.
    CServerController* first = m_owner.GetIndex() == 0 ? &m_owner : m_owner.GetHost().GetServerController(0);
    return first && first->IsConnected();
}

bool CDataOnDemandManager::SetRequestedMarkets(const std::vector<std::string>& marketCodes) {
    m_requestedBoards.clear();
    for (const std::string& market : marketCodes) {
        // The name for kind 2 is tried first and kind 1 only if that is empty. Either one leads to
        // the same board, since FindTableName looks at both tables.
        std::string table = m_owner.GetMarketTableName(market, 2);
        if (table.empty()) table = m_owner.GetMarketTableName(market, 1);
        // An empty name must not reach FindTableName: it would match the first board that lacks
        // one of its tables.
        if (table.empty()) continue;
        const std::string board = FindTableName(table);
        const auto found = m_boards.find(board);
        // Markets that share a board collapse into one entry. A table on no board gives an empty
        // key, which m_boards never holds, so that market is passed over.
        if (found != m_boards.end()) m_requestedBoards.insert(*found);
    }
    SDataOnDemandSettings settings;
    // Only this copy loses the blocks of boards not requested; the held settings stay as they are.
    // With requested {A, B} and blocks for B and C, the copy keeps B alone.
    if (const SDataOnDemandSettings* held = HeldSettings()) settings = *held;
    if (settings.enabled)
        for (auto it = settings.blocks.begin(); it != settings.blocks.end();)
            it = m_requestedBoards.count(it->first) ? std::next(it) : settings.blocks.erase(it);
    // The new board list stays in force even when this returns false for lack of a connection.
    return Resubscribe(settings);
}

bool CDataOnDemandManager::Resubscribe(const SDataOnDemandSettings& settings) {
    if (!IsFirstServerConnected()) return false;
    // Goes over every known board, not just the requested ones, because m_requestedBoards may
    // already have lost boards that were being received until now.
    for (const auto& [board, tables] : m_boards) {
        ClearBoardTables(board);
        ReleaseAllBoardInstruments(board);
        StopBoard(board);
    }
    if (settings.enabled) {
        // Boards without a block get nothing while the choice is on. The blocks aren't checked
        // against m_requestedBoards here; SetRequestedMarkets has done that for its own copy.
        for (const auto& [board, block] : settings.blocks) {
            if (block.enabled) {
                SetBoardInstrumentFilter(board, block.tickers);
                SubscribeBoardInstruments(board, block.tickers);
            } else {
                RequestWholeBoard(board);
            }
            StartBoard(board);
        }
    } else {
        for (const auto& [board, tables] : m_requestedBoards) {
            RequestWholeBoard(board);
            StartBoard(board);
        }
    }
    // Results of the single board steps are ignored: true means the pass was made. An exception
    // from RequestWholeBoard ends it early.
    return true;
}

// Takes `after` first, the reverse of ApplyRequestChanges. The lists are appended to, not cleared.
// With before {A, B} and after {B, C}: A is dropped, B kept, C added. Only the presence of a block
// counts, not its contents.
void CDataOnDemandManager::CompareBoards(const SDataOnDemandSettings& after,
                                         const SDataOnDemandSettings& before,
                                         std::vector<std::string>& dropped, std::vector<std::string>& kept,
                                         std::vector<std::string>& added) {
    for (const auto& [board, block] : before.blocks)
        (after.blocks.count(board) ? kept : dropped).push_back(board);
    for (const auto& [board, block] : after.blocks)
        if (!before.blocks.count(board)) added.push_back(board);
}

bool CDataOnDemandManager::ApplyRequestChanges(const SDataOnDemandSettings& before,
                                               const SDataOnDemandSettings& after) {
    if (!IsFirstServerConnected()) return false;
    // With the choice off on both sides the blocks have no effect, so a change in them sends
    // nothing.
    if (!after.enabled && !before.enabled) return true;
    // Choice switched off: each requested board goes from its listed instruments back to whole
    // tables. The release comes before the whole-table request so that the instrument requests
    // don't outlive the choice.
    if (!after.enabled) {
        for (const auto& [board, tables] : m_requestedBoards) {
            ClearBoardTables(board);
            ReleaseAllBoardInstruments(board);
            RequestWholeBoard(board);
            StartBoard(board);
        }
        return true;
    }
    // Choice switched on: the requested boards have been on whole tables, so there is no
    // instrument list to compare with.
    if (!before.enabled) {
        for (const auto& [board, tables] : m_requestedBoards) {
            const auto block = after.blocks.find(board);
            // A board whose block exists but isn't enabled matches neither branch: it goes on
            // receiving the whole tables it had.
            if (block == after.blocks.end()) {
                ClearBoardTables(board);
                StopBoard(board);
            } else if (block->second.enabled) {
                // The board operations convert the list once more, as the settings pages expect.
                std::vector<std::string> codes;
                ConvertCodes(block->second.tickers, codes);
                ClearBoardTables(board);
                SetBoardInstrumentFilter(board, codes);
                SubscribeBoardInstruments(board, codes);
            }
        }
        return true;
    }
    // With no blocks left, every earlier board takes the same three steps as a dropped one below.
    if (after.blocks.empty()) {
        for (const auto& [board, block] : before.blocks) {
            ClearBoardTables(board);
            ReleaseAllBoardInstruments(board);
            StopBoard(board);
        }
        return true;
    }
    std::vector<std::string> dropped, kept, added;
    CompareBoards(after, before, dropped, kept, added);
    for (const std::string& board : dropped) {
        ClearBoardTables(board);
        ReleaseAllBoardInstruments(board);
        StopBoard(board);
    }
    for (const std::string& board : added) {
        // `at` can't throw: CompareBoards took the added boards from after.blocks, and the kept
        // ones are in both maps.
        const SDataOnDemandBlock& block = after.blocks.at(board);
        ClearBoardTables(board);
        if (block.enabled) {
            SetBoardInstrumentFilter(board, block.tickers);
            SubscribeBoardInstruments(board, block.tickers);
        } else {
            RequestWholeBoard(board);
        }
        StartBoard(board);
    }
    for (const std::string& board : kept) {
        const SDataOnDemandBlock& now = after.blocks.at(board);
        const SDataOnDemandBlock& was = before.blocks.at(board);
        // `was` isn't consulted here, so a kept board that had whole tables already is emptied and
        // requested again too.
        if (!now.enabled) {
            ClearBoardTables(board);
            ReleaseAllBoardInstruments(board);
            RequestWholeBoard(board);
            StartBoard(board);
        } else if (!was.enabled) {
            ClearBoardTables(board);
            ReleaseAllBoardInstruments(board);
            // The whole-table flow is stopped before the filter and the instrument requests go
            // out, and started again once they are in place.
            StopBoard(board);
            SetBoardInstrumentFilter(board, now.tickers);
            SubscribeBoardInstruments(board, now.tickers);
            StartBoard(board);
        } else {
            // Both sides list instruments, so only the difference is sent and the local tables
            // aren't emptied. Was {A, B}, now {B, C}: A is released and the board stopped, C is
            // filtered, subscribed and started, then the filter is set for B and C and the board
            // started again.
            const std::vector<std::string> removed = Missing(was.tickers, now.tickers);
            const std::vector<std::string> fresh = Missing(now.tickers, was.tickers);
            bool fullyReleased = false;
            if (!removed.empty()) {
                // False if even one code had no number on either table. Everything is then
                // released, including tickers that should stay, and the flag makes the step below
                // subscribe the full list again.
                if (!ReleaseBoardInstruments(board, removed)) {
                    ReleaseAllBoardInstruments(board);
                    fullyReleased = true;
                }
                // Whenever this stop is sent, the last StartBoard of the branch follows, since its
                // condition holds for any removed ticker.
                StopBoard(board);
            }
            if (!fresh.empty()) {
                SetBoardInstrumentFilter(board, fresh);
                SubscribeBoardInstruments(board, fresh);
                StartBoard(board);
            }
            // A list that was only reordered has nothing removed and nothing fresh, so no request
            // goes out.
            if (!removed.empty() || !fresh.empty()) {
                SetBoardInstrumentFilter(board, now.tickers);
                if (fullyReleased) SubscribeBoardInstruments(board, now.tickers);
                StartBoard(board);
            }
        }
    }
    // As in Resubscribe, results of the single steps don't count: false comes only from the
    // connection check at the top.
    return true;
}
