// The manager's portfolio checks: whether a follower's strategy portfolios follow the model's quotas,
// once at the start and then per strategy on its own deadline.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "terminal/app/Model.h"
#include "terminal/strategies/auto/AutoSupport.h"
#include "terminal/strategies/auto/ExtSystemsManager.h"
#include "terminal/strategies/auto/StrategyExplorer.h"
#include "terminal/tables/Table.h"

namespace {

using autotrading::kManagerPrefix;
using autotrading::kYes;
using autotrading::RowField;

// Used when a strategy's own interval is below 10 seconds.
constexpr int kDefaultCheckSeconds = 120;

std::int64_t Number(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    return RowField(table, row, acronym).GetInt64();
}

// The strategy's row of the client, and whether the client trades it.
bool FindStrategy(const QvDb2::CTable& strategies, std::int32_t strategy, std::int64_t client,
                  QvDb2::CRow& found) {
    // The walk goes on after a match, so the flag keeps the first row found from being
    // overwritten. The result says only that a row exists; the trading flag is not looked at here.
    bool any = false;
    strategies.ForEachRow([&](const QvDb2::CRow& row) {
        if (any || Number(strategies, row, "I_STRATEGYID") != strategy ||
            Number(strategies, row, "I_CLIENT_NAME") != client)
            return;
        found = row;
        any = true;
    });
    return any;
}

std::string Unsynchronized(const std::string& name) {
    return "Позиции по стратегии " + name +
           " не совпадают с позициями управляющего. Для синхронизации позиции необходимо зайти в меню\n "
           "'Стратегии управления - Портфель'\n и, нажав правой кнопкой мыши, выбрать меню 'Синхронизировать "
           "все позиции'";
}

}  // namespace

void CExtSystemsManager::SetStrategyCheckDeadline(std::int32_t strategy) {
    SetStrategyCheckDeadlineSeconds(strategy, m_host.GetTradeParams(strategy).CheckSynch);
}

void CExtSystemsManager::SetStrategyCheckDeadlineSeconds(std::int32_t strategy, int seconds) {
    // A setting of 10 is kept as 10 seconds, while 9, 0 or a negative one becomes 120.
    const int wait = seconds < 10 ? kDefaultCheckSeconds : seconds;
    m_checkDeadlines[strategy] = m_host.Now() + static_cast<std::uint64_t>(wait) * 1000;
}

// Gives each strategy the client trades a fresh deadline. Deadlines of other strategies are
// neither set nor removed here.
void CExtSystemsManager::ArmStrategyChecks() {
    QvDb2::CTable* strategies = m_host.FindTable(IAutoTradingHost::kTradingServer, "S_STRATEGIES");
    if (!strategies) return;
    std::vector<std::int32_t> traded;
    strategies->ForEachRow([&](const QvDb2::CRow& row) {
        if (Number(*strategies, row, "I_CLIENT_NAME") == m_clientId &&
            Number(*strategies, row, "I_TRADINGFLAG") == kYes)
            traded.push_back(static_cast<std::int32_t>(Number(*strategies, row, "I_STRATEGYID")));
    });
    for (std::int32_t strategy : traded) SetStrategyCheckDeadline(strategy);
}

void CExtSystemsManager::CheckDueStrategies() {
    if (!m_follower || !m_started) return;
    const std::uint64_t now = m_host.Now();
    // The due ids are collected first because each check writes its next deadline into the map
    // being walked.
    std::vector<std::int32_t> due;
    for (const auto& [strategy, deadline] : m_checkDeadlines)
        if (now > deadline) due.push_back(strategy);
    // The started flag is read again before each check, so a stop that comes during one of them
    // ends the rest.
    for (std::int32_t strategy : due)
        if (m_started) CheckStrategyPortfolioSynch(strategy);
}

bool CExtSystemsManager::IsOutOfLine(const QvDb2::CTable& portfolio, const QvDb2::CRow& row,
                                     double managedSum) {
    const std::string code = RowField(portfolio, row, "I_SHORTNAME").GetString();
    std::string board;
    SSecurityInfo info;
    // A row whose instrument or quote cannot be found is not judged and counts as in line.
    if (!m_host.GetInstrumentOfTable(portfolio.GetName(), code, board, info)) return false;
    const double mq = RowField(portfolio, row, "I_MODELQUOTA").GetDouble();
    const double pq = RowField(portfolio, row, "I_POSITIONQUOTA").GetDouble();
    const double cp = RowField(portfolio, row, "I_CURRENT_PORTFOLIO").GetDouble();
    // The quote is looked up under the instrument's name, or under the table's short name when
    // that is empty.
    const std::string quoteCode = info.name.empty() ? code : info.name;
    SQuoteInfo quote;
    if (!m_host.GetQuote(board, quoteCode, quote)) return false;
    // With a model quota of zero the strategy should hold nothing, so a whole unit of position is
    // enough: 3 or -3 is out of line, while 0.4 is cut to 0 and passes.
    if (autotrading::IsNear(mq, 0)) return static_cast<long long>(cp) != 0;
    const bool derivatives = QvModel::CModel::IsDerivativesMarket(board);
    // Otherwise the gap between the two quotas decides, measured in lots: a model quota of 0.30
    // against a position quota of 0.25 passes 0.05 as the change. A gap that comes to 0 lots is in
    // line. Derivatives are counted with a lot size of 1.
    const std::int32_t lots = CStrategyExplorer::CalcDerivativesDelta(
        managedSum, pq, mq - pq, pq, quote, derivatives ? 1 : info.lotSize, derivatives, info,
        derivatives && m_host.HasStepPrice(board, quoteCode));
    return lots != 0;
}

void CExtSystemsManager::CheckPortfolioSynchOnStart(const std::string& board) {
    QvDb2::CTable* strategies = m_host.FindTable(IAutoTradingHost::kTradingServer, "S_STRATEGIES");
    if (!strategies) {
        Log(kManagerPrefix, "CheckPortfolioSynchOnStart error. Missing S_STRATEGIES table.");
        return;
    }
    const std::string tableName = m_host.GetPortfolioTableName(board);
    QvDb2::CTable* portfolio =
        tableName.empty() ? nullptr : m_host.FindTable(IAutoTradingHost::kTradingServer, tableName.c_str());
    if (!portfolio) return;
    // The rows first: a synchronisation's orders may change the tables while they are walked.
    std::vector<QvDb2::CRow> rows;
    portfolio->ForEachRow([&](const QvDb2::CRow& row) {
        if (Number(*portfolio, row, "I_CLIENT_NAME") == m_clientId) rows.push_back(row);
    });
    // Holds the strategies already found out of line, so one with several such rows is
    // synchronised or reported once. A row in line does not enter it, and the strategy's next rows
    // are still examined.
    std::set<std::int32_t> handled;
    for (const QvDb2::CRow& row : rows) {
        const auto strategy = static_cast<std::int32_t>(Number(*portfolio, row, "I_STRATEGYID"));
        QvDb2::CRow strategyRow;
        if (handled.count(strategy) || !FindStrategy(*strategies, strategy, m_clientId, strategyRow) ||
            Number(*strategies, strategyRow, "I_TRADINGFLAG") != kYes)
            continue;
        if (!IsOutOfLine(*portfolio, row, RowField(*strategies, strategyRow, "I_LIMITCURR").GetDouble()))
            continue;
        handled.insert(strategy);
        // An automatic synchronisation leaves no remembered report, so a later timed check that
        // still finds rows out of line will show its message.
        m_reportedOutOfLine.erase(strategy);
        if (m_host.GetTradeParams(strategy).AutoSynch) {
            CStrategyExplorer(*this, strategy, m_clientId, tableName).Synchronize(true);
        } else {
            // Remembered so that the first timed check stays silent if it finds the same rows with
            // the same numbers.
            m_reportedOutOfLine[strategy] = OutOfLineRows(*portfolio, strategy, strategyRow, *strategies);
            m_host.ShowMessage(
                "Позиции не синхронизированы",
                Unsynchronized(RowField(*strategies, strategyRow, "I_STRATEGYNAME").GetString()), 0);
        }
    }
}

// Describes the strategy's rows that are out of line as one text, which serves as a fingerprint.
// An empty text means none was found; a changed position or quota in such a row gives a different
// text and so a new message.
std::string CExtSystemsManager::OutOfLineRows(const QvDb2::CTable& portfolio, std::int32_t strategy,
                                              const QvDb2::CRow& strategyRow,
                                              const QvDb2::CTable& strategies) {
    const double managedSum = RowField(strategies, strategyRow, "I_LIMITCURR").GetDouble();
    std::string rows;
    portfolio.ForEachRow([&](const QvDb2::CRow& row) {
        if (Number(portfolio, row, "I_CLIENT_NAME") != m_clientId ||
            Number(portfolio, row, "I_STRATEGYID") != strategy || !IsOutOfLine(portfolio, row, managedSum))
            return;
        // Only compared with itself: the decimal mark is of no matter.
        char numbers[96];
        // A position of 12 with quotas 0.3 and 0.25 adds " 12 0.300000 0.250000" after the short
        // name.
        std::snprintf(numbers, sizeof numbers, " %lld %.6f %.6f\n",
                      static_cast<long long>(Number(portfolio, row, "I_CURRENT_PORTFOLIO")),
                      RowField(portfolio, row, "I_MODELQUOTA").GetDouble(),
                      RowField(portfolio, row, "I_POSITIONQUOTA").GetDouble());
        rows += std::string(RowField(portfolio, row, "I_SHORTNAME").GetString()) + numbers;
    });
    return rows;
}

// The timed check only reports: unlike the one at the start, it does not look at AutoSynch and
// sends nothing.
void CExtSystemsManager::CheckStrategyPortfolioSynch(std::int32_t strategy) {
    QvDb2::CTable* strategies = m_host.FindTable(IAutoTradingHost::kTradingServer, "S_STRATEGIES");
    if (!strategies) {
        Log(kManagerPrefix, "CheckPortfolioSynchOnStart error. Missing S_STRATEGIES table.");
        return;
    }
    QvDb2::CRow strategyRow;
    // Without a row for this client the table name stays empty, the comparison is skipped and only
    // the deadline is renewed.
    const std::string tableName =
        FindStrategy(*strategies, strategy, m_clientId, strategyRow)
            ? m_host.GetPortfolioTableName(RowField(*strategies, strategyRow, "TRADEBOARD").GetString())
            : std::string();
    QvDb2::CTable* portfolio =
        tableName.empty() ? nullptr : m_host.FindTable(IAutoTradingHost::kTradingServer, tableName.c_str());
    if (portfolio) {
        std::string rows = OutOfLineRows(*portfolio, strategy, strategyRow, *strategies);
        std::string& reported = m_reportedOutOfLine[strategy];
        // Compared before the new text is stored. Finding rows A, A, none, A in turn shows a
        // message, stays silent, clears the memory and shows the message again.
        const bool changed = !rows.empty() && rows != reported;
        reported = std::move(rows);
        // The text is stored before the message goes up, so a check that runs while it is shown
        // does not repeat it.
        if (changed)
            m_host.ShowMessage(
                "Позиции не синхронизированы",
                Unsynchronized(RowField(*strategies, strategyRow, "I_STRATEGYNAME").GetString()), 0);
    }
    // Set again even when no portfolio table was found, so the strategy is tried again after its
    // interval rather than on every pass.
    SetStrategyCheckDeadline(strategy);
}
