// What follows the login: the catalog transfer, the catalog's market maps, the server's market list,
// and the one subscription of all tables that the end-of-load marker closes.

#include <cstdio>
#include <ctime>

#include "platform/kernel/File.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/foundation/PackedData.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/protocol/controller/BaseConnection.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/DataOnDemand.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"
#include "terminal/server/ServerMessages.h"
#include "terminal/server/orders/ServerOrders.h"
#include "terminal/tables/Table.h"

namespace {

constexpr int kOrdersType = 11;
constexpr int kPortfolioType = 10;
constexpr int kQuotesType = 1;
constexpr int kAllTradesType = 2;
constexpr int kInstrumentsType = 4;
constexpr int kTableCopyType = 41;
constexpr std::size_t kCatalogBlockReserve = 2048;

// Tables that the subscription clears and never asks for: the terminal fills them itself.
bool IsLocallyFilled(const std::string& name) {
    static const char* const kNames[] = {"FUTURES_CALCOPTION", "OPTION_CALCOPTION", "PORTFOLIO_COMMON",
                                         "TOTAL_COMMON",       "MARGIN_STRUCT",     "MONEY_DEMAND"};
    for (const char* fixed : kNames)
        if (name == fixed) return true;
    return name.compare(0, 6, "LOCAL_") == 0;
}

bool IsSecondServerType(int type) { return type == 4 || type == 9 || type == 34 || type == 36; }

// Writes the catalog beside the old file and moves it over only when the whole text is written, so a
// failed write keeps the catalog the program had.
bool WriteCatalogFile(const std::string& path, const std::vector<BYTE>& bytes) {
    const std::string temporary = path + "_tmp";
    HANDLE file = CreateFile(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool whole = bytes.empty() ||
                       (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                        written == bytes.size());
    const bool closed = CloseHandle(file) != FALSE;
    if (!whole || !closed || !MoveFileEx(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFile(temporary.c_str());
        return false;
    }
    return true;
}

// A market can share another board's quotes (the options quotes under the futures board): of several
// quotes tables the one named after the market, else the first in catalog order.
std::string OwnQuotesTable(const std::vector<QvMeta::CCatalogObject*>& quotes, const std::string& code) {
    const std::string suffix = "_" + code;
    for (const QvMeta::CCatalogObject* table : quotes) {
        const std::string& name = table->GetName();
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return name;
    }
    return quotes.front()->GetName();
}

}  // namespace

// ---- the catalog transfer ----

bool CServerController::OnCatalogAnswer(QvComm2::CMessage& message) {
    if (message.GetSize() != 4) {
        int block = -1;
        std::string text;
        bool opened = false;
        int code = -1;
        for (int i = 2; i < message.GetFieldCount(); ++i) {
            const char separator = message.GetByte(i);
            if (separator == QvComm2::GS) {
                if (opened && block >= 0) m_catalogBlocks.emplace(block, text);
                opened = true;
                block = -1;
                text.clear();
            } else if (separator == QvComm2::RS) {
                code = message.GetIntField(i);
            } else if (separator == QvComm2::US) {
                if (code == 3) block = message.GetIntField(i);
                if (code == 4)
                    text.assign(message.GetFieldText(i), static_cast<std::size_t>(message.GetFieldLength(i)));
                code = -1;
            }
        }
        if (block >= 0) m_catalogBlocks.emplace(block, text);
        return true;
    }

    m_catalogReceived = false;
    if (!m_catalogBlocks.empty()) {
        m_catalogReceived = true;
        std::vector<BYTE> packed;
        packed.reserve(m_catalogBlocks.size() * kCatalogBlockReserve);
        for (const auto& [number, block] : m_catalogBlocks)
            packed.insert(packed.end(), block.begin(), block.end());
        m_catalogBlocks.clear();
        std::vector<BYTE> document;
        bool unpacked = true;
        try {
            Win32::Unpack(packed, document);
        } catch (const Win32::CException& e) {
            unpacked = false;
            m_host->ShowMessageBox(e.GetWhere(), e.GetMessage());
        }
        // A catalog that did not unpack leaves the file the program has.
        if (unpacked && !WriteCatalogFile(GetCatalogFilePath(), document)) {
            char text[2048];
            std::snprintf(text, sizeof text,
                          "Невозможно сохранить файл catalog.xml в директорию %s. \nПродолжение работы "
                          "невозможно. Программа будет закрыта. \nВарианты решения: Проверьте права на "
                          "запись в директорию, где установлена программа и место на диске. После решения "
                          "проблемы запустите программу повторно.",
                          GetCatalogFilePath());
            m_host->ShowMessageBox("Ошибка", text);
            m_host->PostToMainWindow(WM_CLOSE, 0, 0);
        }
        try {
            ReloadCatalog();
        } catch (const Win32::CException& e) {
            m_host->ShowError(e.GetWhere(), e.GetMessage(), kEventError, true, true);
        }
        m_host->PostToMainWindow(server_messages::kCatalogReceived, 0, 0);
        m_host->PostToMainWindow(server_messages::kTableViewsNotify, 0, 0);
        m_host->PostToSecondWindow(server_messages::kCatalogReceived, 0, 0);
    } else if (IsDiskStorage() != m_tablesOnDisk && m_dataSource) {
        CreateDictionaries();
        CreateTables(IsDiskStorage());
        CreateTransactions();
        m_host->PostToMainWindow(server_messages::kTableViewsNotify, 0, 0);
    }

    std::vector<std::string> requests;
    BuildSubscription(requests, m_catalogReceived);
    if (m_connection)
        for (const std::string& request : requests) m_connection->SendRequest(request, false);
    return true;
}

// ---- the catalog's markets ----

// The markets in the order of the catalog's "markets" dictionary, or of its market objects when it
// has no such dictionary.
void CServerController::RebuildCatalogMaps() {
    std::vector<std::pair<std::string, std::string>> codes;
    if (const auto* markets =
            static_cast<const QvMeta::CDictionary*>(m_catalog.FindObject("markets", QvMeta::kDictionary))) {
        for (int i = 0; i < markets->GetEntryCount(); ++i)
            codes.emplace_back(markets->GetEntryId(i), markets->GetEntryName(i));
    } else {
        std::vector<QvMeta::CCatalogObject*> objects;
        m_catalog.GetObjectsOfKind(QvMeta::kMarket, objects);
        for (const QvMeta::CCatalogObject* market : objects)
            codes.emplace_back(market->GetName(), market->GetDisplayName());
    }
    if (codes.empty()) return;
    m_model->ClearMarkets();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::string& code = codes[i].first;
        auto linked = [&](int type) {
            std::vector<QvMeta::CCatalogObject*> tables;
            m_catalog.GetLinkedObjects(QvMeta::kTable, type, code.c_str(), tables);
            return tables;
        };
        const std::vector<QvMeta::CCatalogObject*> orders = linked(kOrdersType);
        const std::vector<QvMeta::CCatalogObject*> portfolios = linked(kPortfolioType);
        const std::vector<QvMeta::CCatalogObject*> quotes = linked(kQuotesType);
        const std::vector<QvMeta::CCatalogObject*> trades = linked(kAllTradesType);
        if (orders.size() == 1 && portfolios.size() == 1) {
            m_ordersToPortfolio[orders.front()->GetName()] = portfolios.front()->GetName();
            m_portfolioToOrders[portfolios.front()->GetName()] = orders.front()->GetName();
        }
        if (!quotes.empty())
            m_marketQuotes[code] = OwnQuotesTable(quotes, code);
        else if (trades.size() == 1)
            m_marketQuotes[code] = trades.front()->GetName();
        const auto* market = static_cast<const QvMeta::CMarket*>(m_catalog.FindObject(code, QvMeta::kMarket));
        m_model->AddMarket(code, codes[i].second, 0, static_cast<LONG>(i),
                           market ? market->GetMarketsGroup() : std::string(),
                           market ? market->GetRank() : 1000);
    }
    m_host->RefreshMarketsView();
}

const std::string& CServerController::GetOrdersPortfolioTable(const std::string& orders) const {
    static const std::string kNone;
    const auto found = m_ordersToPortfolio.find(orders);
    return found == m_ordersToPortfolio.end() ? kNone : found->second;
}

void CServerController::SetServerMarkets(const char* codes) {
    m_model->ClearServerMarkets();
    if (codes) {
        const std::string text = codes;
        for (std::size_t at = 0; at <= text.size();) {
            const std::size_t comma = std::min(text.find(',', at), text.size());
            if (comma > at) m_model->AddServerMarket(text.substr(at, comma - at));
            at = comma + 1;
        }
    } else {
        m_model->AddAllServerMarkets();
    }
    m_host->RefreshMarketsView();
}

void CServerController::EnableExtConnector(bool enabled) {
    m_extConnectorEnabled = enabled;
    m_host->AllowExtConnectors(enabled);
}

// ---- the subscription after login ----

void CServerController::BuildSubscription(std::vector<std::string>& requests, bool fullReload) {
    requests.clear();
    // Order changes kept from before: the server sends their rows again.
    m_deferredPlannedPortfolio.clear();
    auto* onDemand = FindService<CDataOnDemandManager>(EServerService::DataOnDemand);
    if (onDemand) onDemand->ForgetInstrumentRequests();
    m_eodlReceived = false;
    m_subscribedCount = 0;
    m_loadedCount = 0;

    CRequestText text(128);
    const std::string login = m_connection ? m_connection->GetLoginInfo().user : std::string();
    auto envelope = [&] { CDataOnDemandManager::AppendOpening(text, true, login); };

    if (m_index == 0) AppendFeAndIndexes(text);
    const bool same = m_currentConnInfo == m_lastConnInfo;
    if (!same) {
        m_model->Clear();
        m_host->RequestSavedMarket();
    }
    const CSettings* settings = m_host->GetSettings();
    const SDataOnDemandSettings* onDemandSettings =
        settings && onDemand && settings->m_dataOnDemand.enabled ? &settings->m_dataOnDemand : nullptr;

    for (const QvMeta::CTable* catalogTable : m_catalog.GetRankedTables()) {
        const std::string& name = catalogTable->GetName();
        const int type = catalogTable->GetType();
        if (m_index == 1 && !IsSecondServerType(type)) continue;
        if (name == "S_TRADES") {
            QvDb2::CTable* trades = m_dataSource ? m_dataSource->FindTable("S_TRADES") : nullptr;
            const int column = trades ? trades->GetColumnIndex("I_ENTRYDT", -1) : -1;
            // Without the column the server would be asked for column 4294967295.
            if (column >= 0) {
                envelope();
                text.Add("120").Gs("S_TRADES").Us("Request120").Gs(nullptr).RsNumber(column, false);
                text.Us(">1970.01.01 00:00:00").Fs(nullptr);
            }
            text.Fs("106").Gs("S_TRADES").Fs(nullptr);
            continue;
        }
        if (name == "S_EQUITY") {
            text.Fs("106").Gs("S_EQUITY").Fs(nullptr);
            continue;
        }
        if (name == "TESYSTIME" || type == kTableCopyType) continue;
        const std::time_t today = StartOfLocalDay(std::time(nullptr));
        if (type == kInstrumentsType && !m_sessionChanged && same && !fullReload &&
            today == m_lastFullLoadDay)
            continue;
        const bool addressed = catalogTable->IsAddressed();
        QvDb2::CTable* table = m_dataSource ? m_dataSource->FindTable(name.c_str()) : nullptr;
        // A catalog table without a local table could store nothing that came.
        if (!table) continue;
        if (!same) table->ResetMaxTxId();
        const int txColumn = table->GetColumnIndex("I_TXID", -1);
        if (addressed && same && !fullReload && txColumn >= 0 && table->GetMaxTxId() != 0) {
            if (type == kOrdersType) m_orders->RecountOrdersAtLoadEnd(name);
            envelope();
            text.Add("120").Gs(name).Us("Request120").Gs(nullptr).RsNumber(txColumn, false);
            text.Us(">" + std::to_string(table->GetMaxTxId())).Fs(nullptr);
            envelope();
            text.Add("106").Gs(name).Fs(nullptr);
            continue;
        }
        table->Clear();
        if (type == kOrdersType) {
            m_orders->ForgetCountedOrders(name);
            envelope();
            text.Add("106").Gs(name).Fs(nullptr);
            envelope();
            text.Add("120").Gs(name).Us("Request120").Fs(nullptr);
            continue;
        }
        m_lastFullLoadDay = today;
        if (IsLocallyFilled(name)) continue;

        bool want = true;
        if (type == kQuotesType || type == kAllTradesType) {
            if (onDemandSettings) {
                std::string board;
                for (const auto& [key, tables] : onDemand->GetRequestedBoards())
                    if ((type == kQuotesType ? tables.first : tables.second) == name) board = key;
                const auto block = onDemandSettings->blocks.find(board);
                want = block != onDemandSettings->blocks.end() && !block->second.enabled;
                if (block != onDemandSettings->blocks.end() && block->second.enabled) {
                    for (const std::string& code : block->second.tickers) {
                        ++m_subscribedCount;
                        const ULONG number = onDemand->GetRequestCounter();
                        onDemand->RememberInstrumentRequest(name, code, number);
                        onDemand->NextRequestNumber();
                        CDataOnDemandManager::AppendInstrumentRequests(text, addressed, login, name, code,
                                                                       number);
                    }
                }
            } else if (m_model->IsMarketFilterOn()) {
                std::vector<std::string> markets;
                GetTableMarkets(name, markets);
                want = false;
                for (const std::string& market : markets)
                    if (m_model->IsMarketChosen(market)) want = true;
            }
        }
        if (!want) continue;
        unsigned code = GetRequestCode(type);
        if (code == 0 && (name == "BEX_USERS" || name == "BEX_USERS_INFO")) code = 101;
        if (code == 0) continue;
        ++m_subscribedCount;
        CDataOnDemandManager::AppendOpening(text, addressed, login);
        text.AddNumber(static_cast<std::int32_t>(code), false).Gs(name).Fs(nullptr);
        // "105" sends a board's quotes or trades as they are; only the start keeps them coming.
        if (type == kQuotesType || type == kAllTradesType) {
            CDataOnDemandManager::AppendOpening(text, addressed, login);
            text.Add("106").Gs(name).Fs(nullptr);
        }
    }
    text.Fs("100").Gs("50").Us("EODL").Fs(nullptr);
    requests.push_back(text.GetText());
}

// The forex and index rows, in the envelope whether or not their tables are addressed.
void CServerController::AppendFeAndIndexes(CRequestText& text) {
    const std::string login = m_connection ? m_connection->GetLoginInfo().user : std::string();
    for (const char* name : {"FE", "INDEXES"}) {
        if (!FindCatalogTableByName(name)) continue;
        CDataOnDemandManager::AppendOpening(text, true, login);
        text.Add("124").Gs(name).Rs("1").Fs(nullptr);
    }
}

void CServerController::SubscribeFeAndIndexes() {
    CRequestText text(128);
    AppendFeAndIndexes(text);
    if (text.GetLength() > 0) SendText(text.GetText(), false);
}

// The margin calls are asked for once the load is over; the catalog's category chooses the code.
void CServerController::SubscribeMoneyDemand() {
    const QvMeta::CTable* table = FindCatalogTableByName("MONEY_DEMAND");
    if (!table) return;
    const unsigned code = GetSubscriptionCode(table->GetType());
    if (code == 0) return;
    CRequestText text(64);
    const std::string login = m_connection ? m_connection->GetLoginInfo().user : std::string();
    CDataOnDemandManager::AppendOpening(text, table->IsAddressed(), login);
    text.Add(std::to_string(code)).Gs("MONEY_DEMAND").Fs(nullptr);
    SendText(text.GetText(), false);
}
