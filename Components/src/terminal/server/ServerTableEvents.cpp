// Every change of a table: the controller's own handler chosen by the table's name, then the data
// consumers, then the database export; each stage on its own, so that one that fails is logged and
// the later stages are still told.

#include <exception>

#include "terminal/foundation/Exception.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerHost.h"
#include "terminal/server/valuation/QuoteRowEvent.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/tables/Table.h"

namespace {

// A search that may only match at position 0 tests the beginning alone and does not scan the rest
// of the name, so "PORTFOLIO_PSFU" fits "PORTFOLIO".
bool BeginsWith(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }

// The first rule that fits a table name; names compare as they are.
struct SHandlerRule {
    const char* text;
    bool prefix;  // the name begins with the text; otherwise it is the text
    ETableHandler handler;
};

// The search stops at the first fit, so a new prefix placed above a longer name that begins with
// it would take that name's tables. "PORTFOLIO_PSFU" goes to Portfolio by prefix;
// "RUR_TRANSACTIONS" needs its own rule because TRANSACTIONS is compared whole. IB, INDEXES and RB
// share the Securities handler.
constexpr SHandlerRule kHandlerRules[] = {
    {"SECURITIES", true, ETableHandler::Securities},
    {"PORTFOLIO", true, ETableHandler::Portfolio},
    {"ORDERS", true, ETableHandler::Orders},
    {"STOPLOSS", true, ETableHandler::StopLoss},
    {"TAKEPROFIT", true, ETableHandler::TakeProfit},
    {"DEALS", true, ETableHandler::Deals},
    {"ACTIVITY", false, ETableHandler::Activity},
    {"TRANSACTIONS", false, ETableHandler::Transactions},
    {"MONEY_DEMAND", false, ETableHandler::MoneyDemand},
    {"RUR_TRANSACTIONS", false, ETableHandler::RurTransactions},
    {"SETTLECODES", false, ETableHandler::SettleCodes},
    {"IB", false, ETableHandler::Securities},
    {"INDEXES", false, ETableHandler::Securities},
    {"RB", false, ETableHandler::Securities},
    {"LIMIT_TYPES", false, ETableHandler::LimitTypes},
    {"CURRENCY", false, ETableHandler::Currency},
};

// Column indexes start at 0, so only the default of -1 means that the column is absent.
bool HasColumn(const QvDb2::CTable& table, const char* acronym) {
    return table.GetColumnIndex(acronym, -1) >= 0;
}

// Returns a copy, because the text form of a value that is not a string lies in a shared buffer
// that the next conversion may overwrite.
std::string Text(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    return row.GetField(table, acronym).GetString();
}

}  // namespace

// The failure text is taken inside the catch, while the exception is still current, and reported
// after it. A failed export of an added row in ORDERS is reported under
// "CServerController::OnRowAdded export", with the text beginning "ORDERS: ".
template <class F>
void CServerController::RunStage(const char* event, const char* stage, const QvDb2::CTable& table, F&& run) {
    std::string failure;
    try {
        run();
        return;
    } catch (...) {
        failure = Win32::CurrentExceptionText("unknown exception");
    }
    ReportFailure(std::string("CServerController::") + event + " " + stage, table.GetName() + ": " + failure);
}

// ---- the four events ----

void CServerController::OnRowStored(QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                    const QvDb2::CRow& oldRow, int change, bool valued) {
    // The general valuation runs only for a row the quick look did not take, so no row goes
    // through both.
    if (!valued) m_valuation->OnQuoteRowGenerally(table, newRow);
    const bool handled = HandlerOf(table) != ETableHandler::None;
    // One reason is enough to run the stages: a handler, a table that is not quiet, an answer
    // being waited for, or an export. The HandlerOf call above also renews the kept choice that
    // StagesPassOver compares with.
    if (handled || !IsQuiet(table) || m_rowAnswer.IsPending() || m_exportDB)
        RunStages(change == kRowAdded ? "OnRowAdded" : "OnRowChanged", table, newRow, oldRow, change,
                  handled);
}

// A storm's rows are of tables without a handler, a consumer, an export or an editor waiting: each
// asked in a few instructions and without a call, as the valuation's quick look is, so that the two
// events need no frame for them. Any other row goes on to OnRowStored.
[[gnu::always_inline]] inline bool CServerController::StagesPassOver(const QvDb2::CTable& table) {
    // Reads the kept choice without renewing it, so m_handler counts only after the address and
    // stamp have matched. The first row of another table therefore fails here and goes through
    // OnRowStored, which keeps the new choice; the next rows of that table can then be passed
    // over.
    return &table == m_handlerTable && table.GetColumnsStamp() == m_handlerColumns &&
           m_handler == ETableHandler::None && IsQuiet(table) && !m_rowAnswer.IsPending() && !m_exportDB;
}

// An added row has no earlier state, so it is passed as both the new and the old row. The quick
// look comes first because a row it does not take must reach OnRowStored for the general
// valuation, even when no stage wants it.
void CServerController::OnRowAdded(QvDb2::CTable& table, const QvDb2::CRow& row) {
    const bool valued = m_valuation->OnQuoteRowQuickly(table, row);
    if (!valued || !StagesPassOver(table)) OnRowStored(table, row, row, kRowAdded, valued);
}

void CServerController::OnRowChanged(QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                     const QvDb2::CRow& oldRow) {
    const bool valued = m_valuation->OnQuoteRowQuickly(table, newRow);
    if (!valued || !StagesPassOver(table)) OnRowStored(table, newRow, oldRow, kRowChanged, valued);
}

// The order is handler, consumers, waiting answer, export, so consumers are told after the handler
// has updated the controller's own state. The handler's result is dropped: false from it does not
// stop the later stages.
void CServerController::RunStages(const char* event, QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                  const QvDb2::CRow& oldRow, int change, bool handled) {
    const bool added = change == kRowAdded;
    if (handled) RunStage(event, "handler", table, [&] { ProcessRowChange(table, newRow, oldRow, change); });
    RunStage(event, "consumers", table, [&] { DoUpdate(table, newRow, oldRow, !added); });
    // Asked only now, after the handler and the consumers, so a wait that one of them began or
    // ended during this row is taken into account.
    if (m_rowAnswer.IsPending())
        RunStage(event, "answer", table, [&] { TakeRowAnswer(table, newRow, added); });
    if (m_exportDB)
        RunStage(event, "export", table, [&] { m_exportDB->OnRowsChanged(table.GetName(), newRow, added); });
}

// Deletions have no short way: the full valuation and the four stages run for each row. The row
// must stay readable until the last stage, since the answer and the export take its key from field
// 0.
void CServerController::OnRowDeleted(QvDb2::CTable& table, const QvDb2::CRow& row) {
    m_valuation->OnQuoteRow(table, row);
    RunStage("OnRowDeleted", "handler", table, [&] { ProcessRowDelete(table, row); });
    RunStage("OnRowDeleted", "consumers", table, [&] { NotifyRowDeleted(table, row); });
    RunStage("OnRowDeleted", "answer", table, [&] {
        // The host hears of the deletion only when TakeDeleted accepts this row as the awaited
        // answer.
        if (m_rowAnswer.TakeDeleted(table, row))
            m_host->NotifyRowAnswer(m_index, table.GetName(), row.GetField(0).GetInt64(), &row, {});
    });
    RunStage("OnRowDeleted", "export", table, [&] {
        if (m_exportDB) m_exportDB->OnRowDeleted(table.GetName(), row.GetField(0).GetInt64());
    });
}

// The valuation drops its quotes first. The handler stage then puts the local rows back, so they
// are already stored when the consumers are told of the clearing.
void CServerController::OnTableCleared(QvDb2::CTable& table) {
    m_valuation->OnQuotesCleared(table);
    RunStage("OnTableCleared", "handler", table, [&] {
        const std::string& name = table.GetName();
        CServerDataSource* dataSource = GetServerDataSource();
        // The word may stand anywhere in the name here, while the handler rule for PORTFOLIO asks
        // for it at the beginning.
        if (dataSource && name.find("PORTFOLIO") != std::string::npos) {
            // The local rows come back as new rows of the export, without reaching a consumer.
            const auto kept = m_localRows.find(name);
            if (kept != m_localRows.end())
                for (const auto& [key, row] : kept->second)
                    dataSource->StoreNewRowAndExport(&table, &row, true, false);
            // The refresh depends on local rows being held for some table, not necessarily this
            // one: a portfolio table with none of its own is refreshed too.
            if (!m_localRows.empty()) dataSource->RefreshTable(&table);
        }
        // These sums and keys are kept outside the table, so clearing its rows would leave them
        // behind. Only this one table resets them.
        if (name == "PORTFOLIO_PSFU") {
            m_variationMarginSums.clear();
            m_valuation->ClearMoneyRowKeys();
        }
    });
    RunStage("OnTableCleared", "consumers", table, [&] { NotifyTableCleared(table); });
    RunStage("OnTableCleared", "export", table, [&] {
        if (m_exportDB) m_exportDB->OnTableCleared(table.GetName());
    });
}

// Asks again whether an answer is awaited, so it can also be called without the test RunStages
// makes. TakeRow decides whether this row is the answer; any other row leaves the host untold.
void CServerController::TakeRowAnswer(const QvDb2::CTable& table, const QvDb2::CRow& row, bool added) {
    if (!m_rowAnswer.IsPending() || !m_rowAnswer.TakeRow(table, row, added)) return;
    m_host->NotifyRowAnswer(m_index, table.GetName(), row.GetField(0).GetInt64(), &row, {});
}

// ---- the per-table handlers ----

ETableHandler CServerController::ChooseTableHandler(const std::string& tableName) {
    for (const SHandlerRule& rule : kHandlerRules)
        if (rule.prefix ? BeginsWith(tableName, rule.text) : tableName == rule.text) return rule.handler;
    return ETableHandler::None;
}

// In line: every row event asks it.
[[gnu::always_inline]] inline ETableHandler CServerController::HandlerOf(const QvDb2::CTable& table) const {
    // Row events come in runs of one table (a storm of quotes): the choice is kept for the table, known
    // by its address and columns stamp, which no other table is given.
    if (&table != m_handlerTable || table.GetColumnsStamp() != m_handlerColumns) {
        // Only one table's choice is kept. A run of rows from one table costs a single search of
        // the rules, while rows alternating between two tables search them each time. The three
        // fields must change together, or a choice would be used for the wrong table.
        m_handler = ChooseTableHandler(table.GetName());
        m_handlerTable = &table;
        m_handlerColumns = table.GetColumnsStamp();
    }
    return m_handler;
}

// None has no handler to set and is ignored. Setting an empty handler withdraws the kind's handler
// and also clears its old-row flag.
void CServerController::SetTableHandler(ETableHandler kind, TableRowHandler handler, bool readsOldRow) {
    if (kind == ETableHandler::None) return;
    // The handler is tested before it is moved below; after the move it could no longer be relied
    // on to tell whether it was set.
    m_handlerReadsOldRow[static_cast<int>(kind)] = handler && readsOldRow;
    m_tableHandlers[static_cast<int>(kind)] = std::move(handler);
}

// A handler registered as reading the old row is enough for true; otherwise the base class
// decides.
bool CServerController::TakesOldRow(const QvDb2::CTable& table) const {
    const ETableHandler kind = HandlerOf(table);
    if (kind != ETableHandler::None && m_handlerReadsOldRow[static_cast<int>(kind)]) return true;
    return CBaseController::TakesOldRow(table);
}

// False means that the table has no kind or that no handler was set for its kind; otherwise the
// result is the handler's own.
bool CServerController::ProcessRowChange(QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                         const QvDb2::CRow& oldRow, int change) {
    const ETableHandler kind = HandlerOf(table);
    if (kind == ETableHandler::None) return false;
    const TableRowHandler& handler = m_tableHandlers[static_cast<int>(kind)];
    return handler ? handler(table, newRow, oldRow, change) : false;
}

// Deletions do not reach the handlers set by SetTableHandler; what they undo is fixed here. The
// three request tables have their alert withdrawn and then fall through to false.
bool CServerController::ProcessRowDelete(QvDb2::CTable& table, const QvDb2::CRow& row) {
    const ETableHandler handler = HandlerOf(table);
    if (handler == ETableHandler::Transactions || handler == ETableHandler::RurTransactions ||
        handler == ETableHandler::MoneyDemand)
        WithdrawRequestAlert(table, row);
    if (table.GetName() == "ACTIVITY") return ForgetActiveClient(table, row);
    if (table.GetName() == "LIMIT_TYPES") return ForgetLimitTypeClient(table, row);
    return false;
}

bool CServerController::ForgetActiveClient(QvDb2::CTable& table, const QvDb2::CRow& row) {
    m_activeClients.erase(row.GetField(table, "I_CLIENT_NAME").GetULong());
    return true;
}

// Each way out returns true, which says that the table was dealt with, not that a client was
// removed.
bool CServerController::ForgetLimitTypeClient(QvDb2::CTable& table, const QvDb2::CRow& row) {
    if (!HasColumn(table, "I_CLIENT_NAME") || !HasColumn(table, "I_PARAM1")) return true;
    const CVarType board = row.GetFieldOrDefault(table, "TRADEBOARD", CVarType());
    // Both conditions must hold for the client to go: deleting a TQBR row whose I_PARAM1 is 118
    // leaves the client in place.
    if (std::string(board.GetString()) != "TQBR" || row.GetField(table, "I_PARAM1").GetLong() != 119)
        return true;
    m_limitTypeClients.erase(row.GetField(table, "I_CLIENT_NAME").GetInt64());
    return true;
}

// Keeps the column indexes of the last table asked for, and looks them up again when the address
// or the columns stamp differs. The reference is to the one shared member, so a call for another
// table changes what it shows.
const CServerController::SSecurityColumns& CServerController::SecurityColumns(const QvDb2::CTable& table) {
    SSecurityColumns& columns = m_securityColumns;
    if (columns.table == &table && columns.columnsStamp == table.GetColumnsStamp()) return columns;
    columns.table = &table;
    columns.columnsStamp = table.GetColumnsStamp();
    columns.code = table.GetColumnIndex("I_NAME", -1);
    columns.shortName = table.GetColumnIndex("I_SHORTNAME", -1);
    // The short name falls back from I_SHORTNAME to I_SECCODE to I_NAME. The full read in
    // OnSecurityRow uses the same order; if the two differed, the comparison would be made with a
    // text other than the one stored.
    if (columns.shortName < 0) columns.shortName = table.GetColumnIndex("I_SECCODE", -1);
    if (columns.shortName < 0) columns.shortName = columns.code;
    return columns;
}

// Brings an instrument's row into the model. SECURITIES_BROK names its board in each row; any
// other table has one market code from the model, and without it the result is false. Changes
// other than an added or changed row are accepted and do nothing.
bool CServerController::OnSecurityRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&,
                                      int change) {
    if (change != kRowAdded && change != kRowChanged) return true;
    const QvDb2::CRow& row = newRow;
    const std::string& name = table.GetName();
    // Made only for a row that goes to the model: most changes are told apart before.
    const auto described = [&] {
        SSecurityInfo info;
        info.primary.clear();
        info.rowId = static_cast<LONG>(row.GetField(0).GetULong());
        return info;
    };

    // These reads are not guarded: one that throws leaves the method before AddInstrument, so no
    // half-read instrument is stored.
    if (name == "SECURITIES_BROK") {
        SSecurityInfo info = described();
        info.shortName = Text(table, row, "I_SHORTNAME");
        info.name = Text(table, row, "I_NAME");
        info.board = Text(table, row, "TRADEBOARD");
        info.lotSize = row.GetField(table, "I_LOTSIZE").GetLong();
        info.minStep = row.GetField(table, "I_MINSTEP").GetDouble();
        info.delta = 0;
        info.primary.assign(1, 'N');  // "N"; a literal here trips a false -Wrestrict of GCC 12
        m_model->AddInstrument(info.board, info);
        QvModel::SInstrumentExtra valuation;
        if (ReadValuationRule(table, row, valuation)) m_model->SetInstrumentExtra(info.shortName, valuation);
        return true;
    }

    const std::string board = m_model->GetTableMarketCode(name);
    if (board.empty()) return false;
    // Most changes of an instrument are of its prices: one whose short name and code the model
    // holds already leaves the model as it is. The row's last names held are asked first.
    const std::int64_t key = row.GetField(0).GetInt64();
    const std::uint64_t revision = m_model->GetInstrumentsRevision();
    // An added row skips this shortcut and is read in full.
    if (change == kRowChanged) {
        const SSecurityColumns& columns = SecurityColumns(table);
        if (columns.shortName >= 0 && columns.code >= 0) {
            const CVarType& shortText = row.GetField(static_cast<unsigned>(columns.shortName));
            const CVarType& codeText = row.GetField(static_cast<unsigned>(columns.code));
            // Text forms of other values share one buffer: only texts are compared side by side.
            if (shortText.GetType() == VT_BSTR && codeText.GetType() == VT_BSTR) {
                // The views point into the row's own values, so nothing is copied, and they are
                // good only while the row is unchanged.
                const std::string_view shortView = shortText.GetStringView(),
                                       codeView = codeText.GetStringView();
                if (m_heldSecurities.Holds(table, board, key, shortView, codeView, revision)) return true;
                // The dearer question, asked only when the kept names do not match. A yes is
                // noted, so the next price change of the same row can end at the test above.
                if (m_model->HoldsInstrument(board, shortView, codeView)) {
                    m_heldSecurities.Note(table, board, key, shortView, codeView, revision);
                    return true;
                }
            }
        }
    }
    SSecurityInfo info = described();
    info.board = board;
    info.delta = 0;
    // The delta has its own try, so one that cannot be read leaves 0 and the other fields are
    // still read.
    if (HasColumn(table, "I_DELTA")) {
        try {
            info.delta = row.GetField(table, "I_DELTA").GetDouble();
        } catch (const Win32::CException&) {
        }
    }
    info.lotSize = 1;
    info.minStep = name == "INDEXES" ? 0.0001 : 0;
    // A failed read ends the whole block. If I_LOTSIZE fails, the short name is kept, the lot
    // stays 1, the step keeps its default (0.0001 for INDEXES, otherwise 0) and the texts below
    // are not read.
    try {
        if (HasColumn(table, "I_SHORTNAME"))
            info.shortName = Text(table, row, "I_SHORTNAME");
        else if (HasColumn(table, "I_SECCODE"))
            info.shortName = Text(table, row, "I_SECCODE");
        else
            info.shortName = Text(table, row, "I_NAME");
        if (HasColumn(table, "I_LOTSIZE")) info.lotSize = row.GetField(table, "I_LOTSIZE").GetLong();
        if (HasColumn(table, "I_MINSTEP")) info.minStep = row.GetField(table, "I_MINSTEP").GetDouble();
        const struct {
            const char* acronym;
            std::string* text;
        } texts[] = {{"I_CURRENCY", &info.currency},
                     {"I_CROSSCURRENCY", &info.crossCurrency},
                     {"I_PRIMARY", &info.primary},
                     {"I_ROOT", &info.root},
                     {"I_EMITENT", &info.emitent}};
        for (const auto& t : texts)
            if (HasColumn(table, t.acronym)) *t.text = Text(table, row, t.acronym);
    } catch (const Win32::CException&) {
        // What was read so far stays.
    }
    // Outside the try on purpose of order: a row whose I_NAME cannot be read throws here and adds
    // no instrument.
    info.name = Text(table, row, "I_NAME");
    m_model->AddInstrument(info.board, info);
    // The revision is asked again because AddInstrument may have changed it; the value read
    // earlier could make this note stale at once.
    m_heldSecurities.Note(table, info.board, key, info.shortName, info.name,
                          m_model->GetInstrumentsRevision());
    return true;
}
