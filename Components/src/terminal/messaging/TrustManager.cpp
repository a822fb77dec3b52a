#include "terminal/messaging/TrustManager.h"

#include <chrono>
#include <cstdint>
#include <future>
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/Error.h"
#include "platform/kernel/Module.h"
#include "terminal/app/CallbackQueue.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/StartupDefaults.h"
#include "terminal/foundation/Exception.h"
#include "terminal/messaging/MessagingServices.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/TableRepresentation.h"

namespace {

CTrustManagerDll* g_trustManager = nullptr;

// What the library is told of a table: built once from the catalog, kept until the library is
// released.
struct SDescription {
    std::string name;
    std::vector<std::string> captions, acronyms;
    std::vector<const char*> captionTexts, acronymTexts;
    std::vector<std::uint8_t> links, visible;
    bool skipping = false;  // the first field (the row's key) is not handed over
};

// Both under TrustManagerLock.
std::map<std::string, SDescription>& Descriptions() {
    static std::map<std::string, SDescription> descriptions;
    return descriptions;
}
std::map<std::string, int>& TableKinds() {
    static std::map<std::string, int> kinds;
    return kinds;
}

bool IsSkipping(const std::string& name, int type) { return type == 1 || name == "FE"; }

// The texts of rows, and the pointers the record hands the library.
class CRows {
public:
    void Add(const QvDb2::CRow& row, size_t first, size_t count) {
        std::vector<std::string>& texts = m_texts.emplace_back();
        texts.reserve(count);
        for (size_t j = 0; j < count; ++j) {
            const unsigned field = static_cast<unsigned>(first + j);
            const char* text = field < row.GetFieldCount() ? row.GetField(field).GetString() : "";
            texts.emplace_back(text ? text : "");
        }
    }
    const char* const* const* Pointers() {
        m_fields.clear();
        m_fields.reserve(m_texts.size());
        for (const std::vector<std::string>& row : m_texts) {
            std::vector<const char*>& fields = m_fields.emplace_back();
            fields.reserve(row.size());
            for (const std::string& text : row) fields.push_back(text.c_str());
        }
        m_rows.clear();
        m_rows.reserve(m_fields.size());
        for (const std::vector<const char*>& fields : m_fields) m_rows.push_back(fields.data());
        return m_rows.data();
    }
    int Count() const { return static_cast<int>(m_texts.size()); }

private:
    std::vector<std::vector<std::string>> m_texts;
    std::vector<std::vector<const char*>> m_fields;
    std::vector<const char* const*> m_rows;
};

STrustHistoryRecord RecordOf(const SDescription& description, int fields, CRows& rows) {
    return {description.name.c_str(),
            description.captionTexts.data(),
            description.acronymTexts.data(),
            rows.Pointers(),
            description.links.data(),
            description.visible.data(),
            fields,
            rows.Count()};
}

int RequestTableCallback(const char* name, int family) {
    return g_trustManager && name ? g_trustManager->OnRequestTable(name, family) : 0;
}

int SendTextCallback(const char* text) {
    return g_trustManager && text ? g_trustManager->OnSendText(text) : 0;
}

// A call of the library's thread, carried out on the GUI thread while that thread waits for it. A
// callback the queue drops unrun answers 0.
class CRequestOnGuiThread : public CustomCallback {
public:
    CRequestOnGuiThread(std::string name, int family, std::promise<int> answer)
        : m_name(std::move(name)), m_family(family), m_answer(std::move(answer)) {}
    ~CRequestOnGuiThread() override {
        if (!m_answered) m_answer.set_value(0);
    }
    void Run() override {
        const int result = g_trustManager ? g_trustManager->OnRequestTable(m_name.c_str(), m_family) : 0;
        m_answer.set_value(result);
        m_answered = true;
        delete this;
    }

private:
    std::string m_name;
    int m_family;
    std::promise<int> m_answer;
    bool m_answered = false;
};

}  // namespace

CTrustManagerDll::CTrustManagerDll(CServerController& server, std::string library)
    : QvController::CDataConsumer(&server),
      m_server(server),
      m_library(library.empty() ? GetProgramFolder() + "tavrimel.so" : std::move(library)),
      m_guiThread(std::this_thread::get_id()) {
    OpenLibrary(m_library);
    try {
        Bind();
    } catch (...) {
        CloseLibrary();
        throw;
    }
    if (m_server.GetIndex() == 0) g_trustManager = this;
}

CTrustManagerDll::~CTrustManagerDll() {
    if (IsInited()) Release();
    if (g_trustManager == this) g_trustManager = nullptr;
}

CTrustManagerDll* CTrustManagerDll::Current() { return g_trustManager; }

void CTrustManagerDll::OpenLibrary(const std::string& path) {
    if (m_module) throw Win32::CException("CTrustManagerDll::OpenLibrary", "Already opened");
    // By its full path only: a library of that name on a search path is never taken.
    m_module = ::LoadLibrary(path.c_str());
    if (!m_module) throw Win32::CWin32Exception("CTrustManagerDll::OpenLibrary", ::GetLastError());
}

void* CTrustManagerDll::GetSymbol(const char* name, bool mustExist) {
    if (!m_module) throw Win32::CException("CTrustManagerDll::GetSymbol", "Dll not loaded");
    void* symbol = ::GetProcAddress(m_module, name);
    if (!symbol && mustExist) throw Win32::CWin32Exception("CTrustManagerDll::GetSymbol", ::GetLastError());
    return symbol;
}

void CTrustManagerDll::Bind() {
    m_initEx = reinterpret_cast<TrustInitExFn>(GetSymbol("initEx", true));
    m_release = reinterpret_cast<TrustCallFn>(GetSymbol("release", true));
    m_reloadData = reinterpret_cast<TrustCallFn>(GetSymbol("reloadData", true));
    m_isInited = reinterpret_cast<TrustCallFn>(GetSymbol("is_inited", true));
    m_push = reinterpret_cast<TrustPushHistoryRecordFn>(GetSymbol("pushHistoryRecord", true));
    m_orderForm = reinterpret_cast<TrustActivateFormFn>(GetSymbol("ActivateOrderForm", false));
    m_stopLossForm = reinterpret_cast<TrustActivateFormFn>(GetSymbol("ActivateStopLossForm", false));
    m_takeProfitForm = reinterpret_cast<TrustActivateFormFn>(GetSymbol("ActivateTakeProfitForm", false));
}

void CTrustManagerDll::CloseLibrary() {
    if (m_module) ::FreeLibrary(m_module);
    m_module = nullptr;
    m_initEx = nullptr;
    m_release = m_reloadData = m_isInited = nullptr;
    m_push = nullptr;
    m_orderForm = m_stopLossForm = m_takeProfitForm = nullptr;
}

int CTrustManagerDll::BindEntryPoints(LONG clientId, const std::string& login, const std::string& login2,
                                      const std::string& host) {
    if (!m_module) {
        OpenLibrary(m_library);
        try {
            Bind();
        } catch (...) {
            CloseLibrary();
            throw;
        }
    }
    return m_initEx(&RequestTableCallback, &SendTextCallback, static_cast<std::int32_t>(clientId),
                    login.c_str(), login2.c_str(), host.c_str());
}

bool CTrustManagerDll::IsInited() const { return m_module && m_isInited && m_isInited() != 0; }

int CTrustManagerDll::Release() {
    Win32::CLock lock(TrustManagerLock);
    for (const auto& entry : Descriptions()) RemoveTable(entry.first.c_str());
    Descriptions().clear();
    m_releasing = true;
    const int result = m_release ? m_release() : 0;
    m_releasing = false;
    CloseLibrary();
    return result;
}

// ---- group operations ----

int CTrustManagerDll::OpenForm(TrustActivateFormFn form, const char* unsupported,
                               const STrustGroupOperation& operation) {
    if (!form) {
        if (app::IMessages* messages = MessagingServices().messages)
            messages->ShowError("Групповые операции", unsupported, 0, 0, true, true);
        return 0;
    }
    const SGroupOperation record{operation.first.c_str(), operation.second.c_str(), operation.side,
                                 operation.price};
    return form(&record);
}

int CTrustManagerDll::Activate(int kind, const STrustGroupOperation& operation) {
    switch (kind) {
        case kTrustGroupOrder:
            return OpenForm(
                m_orderForm,
                "Операция выставления групповой заявки не поддерживается используемой версией ДУ.",
                operation);
        case kTrustGroupStopLoss:
            return OpenForm(
                m_stopLossForm,
                "Операция выставления группового стоп-лосса не поддерживается используемой версией ДУ.",
                operation);
        case kTrustGroupTakeProfit:
            return OpenForm(
                m_takeProfitForm,
                "Операция выставления группового тейк-профита не поддерживается используемой версией ДУ.",
                operation);
        default:
            if (app::IMessages* messages = MessagingServices().messages)
                messages->GetEventLog().AddEvent(0, "Неизвестный вид групповой операции", "");
            return 0;
    }
}

void CTrustManagerDll::SetPendingOperation(int kind, std::unique_ptr<STrustGroupOperation> operation) {
    if (operation) m_pending.emplace_back(kind, std::move(operation));
}

int CTrustManagerDll::RunPendingOperations() {
    int count = 0;
    while (!m_pending.empty()) {
        auto [kind, operation] = std::move(m_pending.front());
        m_pending.pop_front();
        Activate(kind, *operation);
        ++count;
    }
    return count;
}

void CTrustManagerDll::DropPendingOperations() { m_pending.clear(); }

void CTrustManagerDll::SubscribeTable(const std::string& name) { AddTable(name.c_str()); }

// ---- the library's callbacks ----

int CTrustManagerDll::OnRequestTable(const char* name, int family) {
    if (std::this_thread::get_id() == m_guiThread) return RequestTableHere(name, family);
    std::promise<int> answer;
    std::future<int> result = answer.get_future();
    CCustomCallbackQueue::Instance().Post(new CRequestOnGuiThread(name, family, std::move(answer)));
    while (result.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        if (m_releasing) return 0;
    return result.get();
}

int CTrustManagerDll::RequestTableHere(const std::string& name, int family) {
    const QvMeta::CTable* catalog = m_server.FindCatalogTable(name);
    const STrustHistoryRecord end{name.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0};
    if (!catalog || !m_push) {
        if (m_push) m_push(&end);
        return 0;
    }
    Win32::CLock lock(TrustManagerLock);
    auto found = Descriptions().find(name);
    if (found == Descriptions().end()) {
        SDescription description;
        description.name = name;
        description.skipping = IsSkipping(name, catalog->GetType());
        const QvMeta::CStructure& structure = catalog->GetStructure();
        for (int i = description.skipping ? 1 : 0; i < structure.GetFieldCount(); ++i) {
            const QvMeta::CField& field = *structure.GetField(i);
            description.captions.push_back(field.GetNameEn());
            description.acronyms.push_back(field.GetName());
            description.links.push_back(field.GetLinked() == "dictionary_values" ? 1
                                        : field.GetLinked() == "clients_list"    ? 2
                                                                                 : 0);
            description.visible.push_back(field.IsVisible() ? 1 : 0);
        }
        for (size_t i = 0; i < description.captions.size(); ++i) {
            description.captionTexts.push_back(description.captions[i].c_str());
            description.acronymTexts.push_back(description.acronyms[i].c_str());
        }
        found = Descriptions().emplace(name, std::move(description)).first;
    }
    const SDescription& description = found->second;
    const size_t fields = description.acronyms.size();
    CRows rows;
    if (auto* source = m_server.GetDataSource()) {
        const std::string view = family ? name + "*" : name;
        if (source->GetTable(view.c_str())) {
            std::unique_ptr<QvDb2::CTableRepresentationBase> table(
                QvDb2::CreateTableRepresentation(*source, view.c_str(), nullptr, nullptr, -1, true, true));
            QvDb2::CRow row;
            for (unsigned i = 0; i < table->GetCachedRowCount(); ++i) {
                table->GetTableAndRow(i, &row, nullptr);
                rows.Add(row, description.skipping ? 1 : 0, fields);
            }
        }
    }
    const STrustHistoryRecord record = RecordOf(description, static_cast<int>(fields), rows);
    m_push(&record);
    m_push(&end);
    SubscribeTable(description.name);
    return 1;
}

// ---- the library's orders ----

namespace {

// The order a text of the library names, as the gate takes it; the refusal when it names none.
std::string ReadTrustOrder(CServerController& server, const std::string& text, QvOrder::SGateOrder& order) {
    // "2" GS name US, then RS number US value for each field.
    const size_t name = text.find('\x1d'), key = text.find('\x1f');
    if (name == std::string::npos || key == std::string::npos || key < name)
        return "текст не является запросом к серверу.";
    if (text.substr(0, name) != "2") return "доверительное управление выставляет только новые заявки.";
    order.transaction = text.substr(name + 1, key - name - 1);
    const auto* transaction = dynamic_cast<const QvMeta::CTransaction*>(
        server.GetCatalog().FindObject(order.transaction, QvMeta::kTransaction));
    CServerDataSource* source = server.GetServerDataSource();
    QvDb2::CTable* table = source ? source->GetTable(order.transaction.c_str()) : nullptr;
    if (!transaction || !QvOrder::IsOrderTransactionType(transaction->GetType()) || !table)
        return "\"" + order.transaction + "\" не является заявкой сервера.";
    order.row = QvDb2::CRow(*table);
    const QvMeta::CStructure& structure = transaction->GetStructure();
    size_t at = key + 1;
    if (at < text.size() && text[at] != '\x1e') return "текст не является новой заявкой.";
    while (at < text.size()) {
        const size_t next = std::min(text.find('\x1e', at + 1), text.size());
        const std::string part = text.substr(at + 1, next - at - 1);
        at = next;
        const size_t separator = part.find('\x1f');
        const std::optional<double> number = QvOrder::ReadTypedNumber(part.substr(0, separator));
        const QvMeta::CField* field = nullptr;
        for (int i = 0; number && i < structure.GetFieldCount(); ++i)
            if (structure.GetField(i)->GetNum() == *number) field = structure.GetField(i);
        if (separator == std::string::npos || !field)
            return "поле " + part.substr(0, separator) + " не из полей " + order.transaction + ".";
        const std::string& acronym = field->GetName();
        const std::string value = part.substr(separator + 1);
        if (acronym == "I_PRICE")
            order.figures.push_back(QvOrder::TypedFigure(acronym, QvOrder::EFigure::kPrice, "Цена", value));
        else if (acronym == "I_QUANTITY")
            order.figures.push_back(
                QvOrder::TypedFigure(acronym, QvOrder::EFigure::kQuantity, "Количество", value));
        else
            order.row.TrySetField(*table, acronym.c_str(), CVarType(value.c_str(), -1, true));
        const std::optional<double> client = QvOrder::ReadTypedNumber(value);
        if (acronym == "I_CLIENT_NAME" && client && *client >= 0 && *client <= 0x7FFFFFFF)
            order.client = static_cast<std::int64_t>(*client);
    }
    const int board = table->GetColumnIndex("I_SECBOARD", -1);
    CVarType boardCode = board >= 0 ? order.row.GetField(static_cast<unsigned>(board)) : CVarType();
    const std::string boardText =
        boardCode.ChangeType(VT_BSTR) && boardCode.GetString() ? boardCode.GetString() : "";
    for (QvOrder::SFigure& figure : order.figures)
        if (figure.field == "I_PRICE") figure.kind = QvOrder::PriceKindOf(boardText);
    return {};
}

}  // namespace

int CTrustManagerDll::OnSendText(const char* text) {
    const std::string body = text ? text : "";
    // Logged: what leaves in the user's name is on record.
    if (app::IMessages* messages = MessagingServices().messages)
        messages->GetEventLog().AddEvent(kEventInfo, "Доверительное управление отправило: " + body, "");
    // The library's text is outside input: it goes as the order it names, through the gate, or not at all.
    QvOrder::SOrderAction action;
    action.server = &m_server;
    action.caption = "Доверительное управление";
    QvOrder::SGateOrder& order = action.orders.emplace_back();
    order.name = "доверительного управления";
    if (const std::string refusal = ReadTrustOrder(m_server, body, order); !refusal.empty()) {
        if (app::IMessages* messages = MessagingServices().messages)
            messages->ShowError(action.caption, "Заявка доверительного управления не отправлена: " + refusal,
                                kEventError, 0, true, true);
        return 0;
    }
    return QvOrder::SendOrders(action) ? 1 : 0;
}

// ---- the consumer ----

void CTrustManagerDll::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&, bool) {
    if (!m_push) return;
    const std::string& name = table.GetName();
    Win32::CLock lock(TrustManagerLock);
    auto kind = TableKinds().find(name);
    if (kind == TableKinds().end()) {
        const QvMeta::CTable* catalog = m_server.FindCatalogTableByName(name.c_str());
        if (!catalog) return;
        kind = TableKinds().emplace(name, catalog->GetType()).first;
    }
    const auto found = Descriptions().find(name);
    if (found == Descriptions().end()) return;
    const SDescription& description = found->second;
    CRows rows;
    rows.Add(newRow, IsSkipping(name, kind->second) ? 1 : 0, description.acronyms.size());
    const STrustHistoryRecord record =
        RecordOf(description, static_cast<int>(description.acronyms.size()), rows);
    m_push(&record);
}

void CTrustManagerDll::OnRowDeleted(QvDb2::CTable& table, const QvDb2::CRow& row) {
    if (!m_push) return;
    Win32::CLock lock(TrustManagerLock);
    const auto found = Descriptions().find(table.GetName());
    if (found == Descriptions().end()) return;
    CRows rows;
    rows.Add(row, 0, 1);
    // One field for this push only: the deleted row's key.
    const STrustHistoryRecord record = RecordOf(found->second, 1, rows);
    m_push(&record);
}

void CTrustManagerDll::OnDisconnected() {
    if (IsInited()) Release();
}

ServerServiceFactory MakeTrustManagerFactory(std::string library) {
    return [library](CServerController& owner) -> std::unique_ptr<IServerService> {
        if (owner.GetIndex() != 0) return nullptr;
        return std::make_unique<CTrustManagerDll>(owner, library);
    };
}
