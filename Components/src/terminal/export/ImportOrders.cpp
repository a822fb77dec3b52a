#include "terminal/export/ImportOrders.h"

#include <optional>
#include <set>
#include <utility>

#include "platform/kernel/Time.h"
#include "platform/text/Text.h"
#include "terminal/app/Model.h"
#include "terminal/export/DBHelper.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/values/TypedField.h"

using QvAdmin::CDbConnection;
using QvAdmin::CDBHelper;
using QvAdmin::CDbStatement;
using QvAdmin::SDBColumnInfo;
using QvAdmin::SDbValue;

namespace {

constexpr int kImportError = 0;
constexpr int kImportWarning = 2;
constexpr int kImportNotice = 5;

constexpr const char kRecordId[] = "record_id";
constexpr const char kStatus[] = "status";
constexpr const char kTransactionName[] = "transaction_name";

// Columns named by either acronym of a pair fill both.
const std::pair<const char*, const char*> kAliases[] = {
    {"I_BUYSELL", "I_DIRECTION"},  {"I_DIRECTION", "I_BUYSELL"},  {"I_SECBOARD", "TRADEBOARD"},
    {"TRADEBOARD", "I_SECBOARD"},  {"I_SECCODE", "I_NAME"},       {"I_NAME", "I_SECCODE"},
    {"I_QUANTITY", "I_PRICESIZE"}, {"I_PRICESIZE", "I_QUANTITY"},
};

std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    std::string item;
    for (const char c : text + ",") {
        if (c == ',' || c == ';' || c == ' ') {
            if (!item.empty()) items.push_back(platform::text::ToUpperCp1251(item));
            item.clear();
        } else {
            item += c;
        }
    }
    return items;
}

struct SReadRow {
    std::map<std::string, std::string> record;
    std::optional<std::string> recordId;
};

}  // namespace

CImportOrders::CImportOrders(SImportOrdersHost host) : m_host(std::move(host)) {}

CImportOrders::~CImportOrders() { Stop(); }

DWORD CImportOrders::Tick() const { return m_host.tick ? m_host.tick() : ::GetTickCount(); }

void CImportOrders::Log(int kind, const std::string& text) const {
    if (m_host.log) m_host.log(kind, text);
}

void CImportOrders::AssignSettings(const SImportOrdersSettings& settings) {
    m_settings = settings;
    if (m_settings.Interval < 1) m_settings.Interval = 1;
}

void CImportOrders::SetSettings(const Win32::CConfigNode* element) {
    Stop();
    SImportOrdersSettings settings;
    if (element) settings.Load(element);
    AssignSettings(settings);
    if (m_settings.Active) Start();
}

void CImportOrders::Start() {
    if (m_settings.ConnectionString.empty()) return;
    const char* place = "QvAdmin::CImportOrders::Start";
    try {
        if (m_running) Stop();
        m_db = std::make_unique<CDbConnection>(m_settings.ConnectionString, place,
                                               "Ошибка подключения к базе данных (SQLDriverConnect)");
        const std::vector<SDBColumnInfo> columns = m_db->GetColumnInfo(m_settings.TableName);
        if (columns.empty())
            CDBHelper::ThrowError(place, "Не удалось открыть таблицу '" + m_settings.TableName + "'");
        std::set<std::string> missing = {kRecordId, kStatus, kTransactionName};
        const SDBColumnInfo* recordColumn = nullptr;
        for (const SDBColumnInfo& column : columns) {
            missing.erase(column.name);
            if (column.name == kRecordId) recordColumn = &column;
        }
        if (!missing.empty()) {
            std::string text =
                "QvAdmin::CImportOrders::Start. В таблице импорта отсутствуют обязательные поля:";
            for (const std::string& name : missing) text += " " + name + "; ";
            CDBHelper::ThrowError(place, text);
        }
        const std::string table = m_db->QuoteName(m_settings.TableName);
        const std::string status = m_db->QuoteName(kStatus);
        const std::string recordId = m_db->QuoteName(kRecordId);
        m_read =
            std::make_unique<CDbStatement>(*m_db, "select * from " + table + " where " + status + "=0", place,
                                           "Не удалось создать запрос для импорта заявок (Prepare)");
        m_claim = std::make_unique<CDbStatement>(
            *m_db, "update " + table + " set " + status + "=1 where " + recordId + "=? and " + status + "=0",
            place, "Не удалось создать запрос для импорта заявок (Prepare)");
        m_claim->DeclareParameter(1, *recordColumn);
        m_claim->Bind(place, "Не удалось создать запрос для импорта заявок (Bind)");
        m_giveBack = std::make_unique<CDbStatement>(
            *m_db, "update " + table + " set " + status + "=0 where " + recordId + "=?", place,
            "Не удалось создать запрос для импорта заявок (Prepare)");
        m_giveBack->DeclareParameter(1, *recordColumn);
        m_giveBack->Bind(place, "Не удалось создать запрос для импорта заявок (Bind)");
        m_running = true;
        Log(kImportNotice, "Начался импорт заявок");
        Pass();
    } catch (const Win32::CException& e) {
        Log(kImportError, e.GetMessage());
        Stop();
    } catch (...) {
        Log(kImportError, "Unknown exception in CImportOrders::Start");
        Stop();
    }
}

void CImportOrders::Stop() {
    m_read.reset();
    m_claim.reset();
    m_giveBack.reset();
    m_db.reset();
    if (m_running) {
        Log(kImportNotice, "Остановлен импорт заявок");
        m_running = false;
    }
    m_lastStop = Tick();
}

void CImportOrders::ProcessNewOrders() {
    try {
        if (!m_running) {
            const DWORD now = Tick();
            if (m_settings.Active && (now < m_lastStop || now - m_lastStop >= kRestartMs)) Start();
            return;
        }
        if (!IsServerReady()) return;
        Pass();
    } catch (const Win32::CException& e) {
        Log(kImportError, e.GetMessage());
        Stop();
    } catch (...) {
        Log(kImportError, "Unknown exception in CImportOrders::ProcessNewOrders");
        Stop();
    }
}

bool CImportOrders::IsServerReady() const {
    if (m_host.connected) return m_host.connected();
    CServerController* server = m_host.server ? m_host.server() : nullptr;
    return server && server->IsConnected() && server->GetCurrentClientId() != -1;
}

bool CImportOrders::IsAllowed(const std::string& transaction) const {
    const std::vector<std::string> allowed = SplitList(m_settings.AllowedTransactions);
    if (!allowed.empty()) {
        bool listed = false;
        for (const std::string& name : allowed) listed |= name == transaction;
        if (!listed) return false;
    }
    CServerController* server = m_host.server ? m_host.server() : nullptr;
    if (!server) return false;
    // Only transactions go: a row never names a table, whatever the list says.
    const auto* object = dynamic_cast<const QvMeta::CTransaction*>(
        server->GetCatalog().FindObject(transaction, QvMeta::kTransaction));
    if (!object) return false;
    return !allowed.empty() || QvOrder::IsOrderTransactionType(object->GetType());
}

bool CImportOrders::ProcessRecord(const std::map<std::string, std::string>& record) {
    m_recordSent = false;
    const auto nameIt = record.find(kTransactionName);
    const auto idIt = record.find(kRecordId);
    const std::string recordId = idIt == record.end() ? std::string() : idIt->second;
    if (nameIt == record.end() || nameIt->second.empty()) {
        Log(kImportWarning, "Запись импорта заявок с кодом '" + recordId + "' без транзакции пропущена");
        return true;
    }
    const std::string name = platform::text::ToUpperCp1251(nameIt->second);
    if (!IsAllowed(name)) {
        Log(kImportWarning, "Транзакция '" + name + "' не разрешена для импорта заявок, запись с кодом '" +
                                recordId + "' пропущена");
        return true;
    }
    CServerController* server = m_host.server();
    QvDb2::CDataSource* source = server->GetDataSource();
    QvDb2::CTable* table = source ? source->GetTable(name.c_str()) : nullptr;
    if (!table) {
        Log(kImportWarning, "Неизвестная транзакция/таблица '" + name +
                                "' в импорте заявок, запись с кодом '" + recordId + "' пропущена");
        return true;
    }
    QvOrder::SOrderAction action;
    action.server = server;
    action.warning.clear();  // nobody is there to answer a question on the timer
    action.unattended = true;
    action.caption = "Импорт заявок";
    action.tell = [this](const std::string&, const std::string& text) { Log(kImportError, text); };
    QvOrder::SGateOrder& order = action.orders.emplace_back();
    order.server = server;
    order.transaction = name;
    order.name = "Импорт заявок, запись '" + recordId + "'";
    order.row = QvDb2::CRow(*table);
    server->FillRowDefaults(name, order.row);
    const auto field = [&](const char* acronym) {
        const auto found = record.find(acronym);
        return found == record.end() ? std::string() : found->second;
    };
    order.board = field("I_SECBOARD");
    for (const auto& [key, value] : record) {
        const int column = table->GetColumnIndex(key.c_str(), -1);
        if (column < 0 || key == "I_PRICE") continue;
        if (key == "I_QUANTITY")
            order.figures.push_back(
                QvOrder::TypedFigure(key, QvOrder::EFigure::kQuantity, "Количество", value));
        else
            try {
                // A number column takes the figure as the one reader reads it, with the point.
                order.row.SetField(
                    static_cast<unsigned>(column),
                    QvDb2::TypedFieldValue(*table, static_cast<unsigned>(column), value,
                                           QvDb2::FieldLabel(*table, static_cast<unsigned>(column))));
            } catch (const Win32::CException& e) {
                Log(kImportError, order.name + ": " + e.GetMessage());
                return IsServerReady();
            }
    }
    // A limit order needs its price, an empty (NULL) one too: only a market order goes without one.
    const auto* transaction = dynamic_cast<const QvMeta::CTransaction*>(
        server->GetCatalog().FindObject(name, QvMeta::kTransaction));
    const bool orders = transaction && QvOrder::IsOrderTransactionType(transaction->GetType());
    const std::string price = field("I_PRICE");
    const std::optional<double> number = QvOrder::ReadTypedNumber(price);
    const std::string marketCode =
        QvOrder::MarketOrderCodes(order.board, QvModel::CModel::IsDerivativesMarket(order.board),
                                  field("I_SYSTEM") != "25", true, true, 0)
            .limit;
    const bool marketOrder = !field("I_MKTLIMIT").empty() && field("I_MKTLIMIT") == marketCode;
    if (table->GetColumnIndex("I_PRICE", -1) >= 0 && (orders || record.count("I_PRICE"))) {
        if (marketOrder && (!number || *number == 0))
            order.row.TrySetField(*table, "I_PRICE", CVarType(price.c_str(), -1, true));
        else
            order.figures.insert(
                order.figures.begin(),
                QvOrder::TypedFigure("I_PRICE", QvOrder::PriceKindOf(order.board), "Цена", price));
    }
    const bool sent = m_host.send ? m_host.send(action) : QvOrder::SendOrders(action);
    m_recordSent = sent;
    if (sent) return true;
    // A refusal of the gate stands; a connection lost on the way lets the row come again.
    return IsServerReady();
}

void CImportOrders::Pass() {
    const char* place = "QvAdmin::CImportOrders::ProcessNewOrders";
    std::string error;
    if (!m_read->Execute(error)) CDBHelper::ThrowError(place, "Не удалось импортировать заявки:" + error);
    // The rows are read whole first: the claims below change the table the cursor reads.
    std::vector<SReadRow> rows;
    const int count = m_read->GetColumnCount();
    std::vector<std::string> names;
    for (int c = 1; c <= count; ++c) names.push_back(m_read->GetColumnName(c));
    while (m_read->Fetch(error)) {
        SReadRow& row = rows.emplace_back();
        for (int c = 1; c <= count; ++c) {
            const std::optional<std::string> value = m_read->GetText(c);
            if (!value) continue;
            const std::string& name = names[static_cast<size_t>(c - 1)];
            row.record[name] = *value;
            for (const auto& [alias, other] : kAliases)
                if (name == alias) row.record[other] = *value;
            if (name == kRecordId) row.recordId = *value;
        }
    }
    m_read->CloseCursor();
    if (!error.empty()) CDBHelper::ThrowError(place, "Не удалось получить заявку из базы:" + error);

    int done = 0, refused = 0;
    for (const SReadRow& row : rows) {
        if (!row.recordId || row.recordId->empty()) {
            Log(kImportError, "Пустое ключевое поле в импорте заявок");
            continue;
        }
        m_claim->SetParameter(1, SDbValue::Text(*row.recordId));
        if (!m_claim->Execute(error))
            CDBHelper::ThrowError(place, "Не удалось пометить заявку как обработанную:" + error);
        const long long claimed = m_claim->RowCount();
        if (claimed == 0) continue;  // taken by someone else since it was read
        const bool finished = ProcessRecord(row.record);
        if (!finished) {
            m_giveBack->SetParameter(1, SDbValue::Text(*row.recordId));
            if (!m_giveBack->Execute(error))
                CDBHelper::ThrowError(place, "Не удалось вернуть заявку в очередь импорта:" + error);
            break;  // the connection is gone: the rest waits for it too
        }
        ++(m_recordSent ? done : refused);
    }
    if (done > 0) Log(kImportNotice, "Импортировано и обработано заявок: " + std::to_string(done));
    if (refused > 0)
        Log(kImportWarning, "Пропущено или отклонено записей импорта заявок: " + std::to_string(refused));
}
