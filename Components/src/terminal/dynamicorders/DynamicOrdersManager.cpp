/*
 * Keeps an option order at the price a chosen volatility implies, and trades contracts until a
 * modelled position's Greek reaches a target. Table changes enter through DoUpdate: a volatility
 * row places one order, an underlying quote may cancel it, and the order's echo triggers the
 * replacement, while a position row runs a stepwise model and sends one order for the result. The
 * link between a row and its server orders is the reference text "do<key>", with m_linked,
 * m_repricing, m_retired and m_withdrawn holding the state between callbacks. Cancels, message
 * boxes and placements are posted, so they run after the table notification that asked for them.
 * Rows are written to a file on each change and are restored and linked again once the initial
 * load completes.
 */
#include "terminal/dynamicorders/DynamicOrdersManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <strings.h>
#include <vector>

#include "platform/kernel/File.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/DoubleCompare.h"
#include "terminal/foundation/Exception.h"
#include "terminal/options/BlackScholes.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/server/OrderGate.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerHost.h"
#include "terminal/tables/Table.h"

namespace {

constexpr char kDynamicOrders[] = "DYNAMIC_ORDERS";
constexpr char kOptionOrders[] = "ORDERS_PSOP";
constexpr char kFuturesQuotes[] = "QUOTES_PSFU";
constexpr char kModelled[] = "DIDEDEZ_CALCOPTION";
constexpr char kErrorCaption[] = "Ошибка динамической заявки";
// The rate used for pricing when the settings hold no item for the futures' I_EMITENT.
constexpr double kRateWithoutItem = 10;
// The I_DIRECTION value of a purchase; wherever it is compared here, any other value, a missing
// one included, counts as a sale.
constexpr int kBuy = 3;

// The test for a live order throughout this file. Conditions 14, 16 and 19, and a missing
// condition read as 0, all count as ended.
bool CancelsOrder(int condition) { return condition == 13 || condition == 15 || condition == 20; }

// Key 17 gives "do17". The key is cut to 32 bits, so the text reads back to the same key only
// within that range; NextKey keeps to it when it steps past references found on orders.
std::string Reference(std::int64_t key) {
    char text[24];
    std::snprintf(text, sizeof text, "do%d", static_cast<int>(static_cast<std::int32_t>(key)));
    return text;
}

// The key of a reference "do<key>"; false for any other text.
bool ReadReference(const std::string& reference, std::int64_t& key) {
    // A bare "do" has no number and is refused here by its length.
    if (reference.size() < 3 || reference.compare(0, 2, "do") != 0) return false;
    char* end = nullptr;
    const long long value = std::strtoll(reference.c_str() + 2, &end, 10);
    // The whole rest must be a number: "do17" gives 17, while "do17x" stops at the x and belongs
    // to nobody.
    if (!end || *end != '\0') return false;
    key = value;
    return true;
}

// Completes the message Relink gives about an order that is no longer live; a code without its own
// word is shown as a number.
std::string Ended(int condition) {
    switch (condition) {
        case 14:
            return "исполнена";
        case 16:
            return "снята";
        case 19:
            return "отклонена";
        default:
            return "в состоянии " + std::to_string(condition);
    }
}

// The local calendar day. OnModelledPositionChanged compares it for equality only, to start the
// count of drift runs anew when the day changes.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// The Greek column a dynamic order names, whatever the case of its text; null for no Greek.
const char* GreekColumn(const std::string& greek) {
    // "DELTA" and "delta" both find I_DELTA_CALCOPTION. The fourth name is spelled "Teta" here and
    // in IsTheta, and the two must stay alike, or a run would read the column but step the wrong
    // way.
    static const std::pair<const char*, const char*> kGreeks[] = {{"Delta", "I_DELTA_CALCOPTION"},
                                                                  {"Gamma", "I_GAMMA_CALCOPTION"},
                                                                  {"Vega", "I_VEGA_CALCOPTION"},
                                                                  {"Teta", "I_THETA_CALCOPTION"}};
    for (const auto& [name, column] : kGreeks)
        if (strcasecmp(name, greek.c_str()) == 0) return column;
    return nullptr;
}

// Set while it lives, cleared also when what it guards throws.
struct SFlagGuard {
    explicit SFlagGuard(bool& flag) : flag(flag) { flag = true; }
    // Writes false and not the flag's former value, so two guards on the same flag must not be
    // nested: the inner one would clear it for the rest of the outer scope.
    ~SFlagGuard() { flag = false; }
    SFlagGuard(const SFlagGuard&) = delete;
    SFlagGuard& operator=(const SFlagGuard&) = delete;
    bool& flag;
};

bool IsTheta(const std::string& greek) { return strcasecmp(greek.c_str(), "Teta") == 0; }

// Column indexes by table and acronym literal: a tick reads a handful of fields of every active order.
// Cleared with each load, when the tables are made anew.
struct SColumnKey {
    const QvDb2::CTable* table;
    const char* acronym;
    bool operator==(const SColumnKey& other) const {
        // Acronyms are compared by address, not by text. Callers must therefore pass string
        // literals; the buffer of a temporary string could be reused for another name and hit the
        // wrong column. The same literal at two addresses merely costs a second entry.
        return table == other.table && acronym == other.acronym;
    }
};
struct SColumnHash {
    std::size_t operator()(const SColumnKey& key) const {
        // Hashes the two addresses, in step with the equality above.
        return std::hash<const void*>()(key.table) * 31 + std::hash<const void*>()(key.acronym);
    }
};
std::unordered_map<SColumnKey, int, SColumnHash>& ColumnCache() {
    // One cache for the whole process, shared by the managers of all servers. When one of them
    // clears it, the others simply look their columns up again.
    static std::unordered_map<SColumnKey, int, SColumnHash> cache;
    return cache;
}

int ColumnOf(const QvDb2::CTable& table, const char* acronym) {
    // A column the table lacks stays cached as -1, so it is not searched for again on each tick.
    const auto [found, added] = ColumnCache().try_emplace({&table, acronym}, -1);
    if (added) found->second = table.GetColumnIndex(acronym, -1);
    return found->second;
}

CVarType FieldOf(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    const int column = ColumnOf(table, acronym);
    // A row may hold fewer fields than its table has columns; a field beyond its end reads as
    // empty, like a missing column.
    if (column < 0 || static_cast<unsigned>(column) >= row.GetFieldCount()) return {};
    return row.GetField(static_cast<unsigned>(column));
}

std::string TextOf(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    CVarType value = FieldOf(table, row, acronym);
    // The conversion changes the value in place, which is why it works on a copy. A field that is
    // missing or cannot become text gives an empty string.
    if (value.IsEmpty() || !value.ChangeType(VT_BSTR)) return {};
    return value.GetString();
}

bool HasValue(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    const CVarType value = FieldOf(table, row, acronym);
    // An empty text counts as no value, so Link keeps what it knew and NumberOf returns its
    // default for such a field.
    return !value.IsEmpty() && !(value.GetType() == VT_BSTR && value.GetStringView().empty());
}

double NumberOf(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym,
                double otherwise = 0) {
    if (!HasValue(table, row, acronym)) return otherwise;
    const CVarType value = FieldOf(table, row, acronym);
    if (value.GetType() == VT_BSTR) {
        // Texts as the wire holds them: locale-free, a "," read as ".".
        std::string text(value.GetStringView());
        std::replace(text.begin(), text.end(), ',', '.');
        char* end = nullptr;
        const double number = std::strtod(text.c_str(), &end);
        // "12,5" gives 12.5; a text that does not begin with a number, such as "abc", gives the
        // default.
        return end && end != text.c_str() ? number : otherwise;
    }
    return value.GetDouble();
}

std::int64_t WholeOf(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym,
                     std::int64_t otherwise) {
    if (!HasValue(table, row, acronym)) return otherwise;
    // Rounds to the nearest whole number, so 2.6 gives 3. The value passes through a double, which
    // is exact for whole numbers up to 2^53.
    return static_cast<std::int64_t>(
        std::llround(NumberOf(table, row, acronym, static_cast<double>(otherwise))));
}

// The latest row of a code on a board in an index table ("QUOTES_PSOP*"); null when it has none.
const QvDb2::CRow* FindIndexed(QvDb2::CTable* index, const std::string& code, const std::string& board) {
    if (!index || code.empty()) return nullptr;
    const std::int32_t key = index->FindIndexedKey(code.c_str(), board.c_str());
    // A negative key is the index's answer for a code it does not hold.
    if (key < 0) return nullptr;
    try {
        // The pointer leads to the table's own row and not to a copy. RunPositionOrder looks its
        // source row up again on each pass instead of keeping it across changes.
        return &index->getConstRowRef(CVarType(static_cast<int>(key)));
    } catch (const Win32::CException&) {
        return nullptr;
    }
}

// The order's number: its I_ORDER_CODE where the table has one, else its key, as the cancels take it.
std::int64_t OrderCodeOf(const QvDb2::CTable& orders, const QvDb2::CRow& order) {
    return WholeOf(orders, order, "I_ORDER_CODE", order.GetField(0).GetInt64());
}

}  // namespace

// Binds the manager's outward calls to the running program. The route services are fetched on each
// call, so the gate can be made before they exist.
SDynamicOrderGate MakeProgramOrderGate() {
    SDynamicOrderGate gate;
    gate.place = [](const SDynamicOrderPlacement& o) {
        return orderbook::PlaceOrder(o.clientId, o.board, o.code, o.buy, o.price, "%.6lf", o.quantity, false,
                                     o.account, -1, o.serverIndex, false, o.reference.c_str());
    };
    gate.cancel = [](const std::string& board, const std::string& code, std::int64_t orderCode, int server) {
        return orderbook::delOrder(board, code, orderCode, server, "");
    };
    gate.post = [](std::function<void()> work) {
        // Without route services the work is dropped, not run at once, so a caller cannot count on
        // posted work having happened.
        if (connectors::IRouteServices* services = connectors::GetRouteServices())
            services->PostToGui(std::move(work));
    };
    gate.showError = [](const std::string& caption, const std::string& text) {
        if (connectors::IRouteServices* services = connectors::GetRouteServices())
            services->ShowError(caption, text, kEventError, true, true);
    };
    gate.currentClient = [](int server) {
        connectors::IRouteServices* services = connectors::GetRouteServices();
        QvModel::CModel* model = services ? services->GetModel(server) : nullptr;
        // -1 stands for no client known, when the services or the server's model are absent.
        return model ? static_cast<int>(model->GetCurrentClientId()) : -1;
    };
    return gate;
}

CDynamicOrdersManager::CDynamicOrdersManager(CServerController& controller, SDynamicOrderGate gate)
    : QvController::CDataConsumer(&controller),
      m_controller(controller),
      m_gate(std::move(gate)),
      m_today(Today) {}

CDynamicOrdersManager::~CDynamicOrdersManager() = default;

// The work carries a weak reference to m_alive, so work still queued when the manager is destroyed
// does nothing. Anything deferred that captures `this` must go through here and not straight to
// the gate.
void CDynamicOrdersManager::Post(std::function<void()> work) {
    m_gate.post([alive = std::weak_ptr<int>(m_alive), work = std::move(work)] {
        if (!alive.expired()) work();
    });
}

// ---- life ----

void CDynamicOrdersManager::OnInitialLoadComplete() {
    // Table pointers, price steps and column numbers belong to the former load; they go before
    // anything below looks a table up.
    m_tables.clear();
    m_minSteps.clear();
    ColumnCache().clear();
    m_dataSource = m_controller.GetServerDataSource();
    if (!m_dataSource) return;
    // Only tables the catalog has: a consumer's missing table would hold up the next load.
    for (const char* name : {kDynamicOrders, kOptionOrders, kModelled, kFuturesQuotes})
        if (m_dataSource->GetTable(name)) AddTable(name);
    // Must precede RestoreRows: Relink stores the state it finds, and both DoUpdate and SaveRows
    // ignore changes until this is set.
    m_subscribed = true;
    RestoreRows();
    // Runs last because it compares live orders with m_linked, which the restoring has just
    // filled.
    TellUnmanagedOrders();
}

// A live order under a dynamic reference that no volatility row follows (another client's, or one whose
// row was lost with its file) is managed by nothing. The user hears which orders these are, to withdraw
// or move them by hand. A position order's row follows no order: its own orders are its row's.
void CDynamicOrdersManager::TellUnmanagedOrders() {
    const QvDb2::CTable* orders = Find(kOptionOrders);
    const QvDb2::CTable* table = Find(kDynamicOrders);
    if (!orders || !table || !m_gate.showError) return;
    std::string listed;
    orders->ForEachRow([&](const QvDb2::CRow& order) {
        std::int64_t key = 0;
        const std::string reference = TextOf(*orders, order, "I_ORDERREF");
        if (!ReadReference(reference, key) ||
            !CancelsOrder(static_cast<int>(WholeOf(*orders, order, "I_ORDER_CONDITION", 0))))
            return;
        QvDb2::CRow dynamic;
        // A position row accounts for each order under its reference. A volatility row accounts
        // only for the order it is linked to, so a second live order with the same reference is
        // still listed.
        if (ReadDynamicRow(key, dynamic)) {
            const auto linked = m_linked.find(key);
            if (!TextOf(*table, dynamic, "I_POSITION_NAME_CALCOPTION").empty() ||
                (linked != m_linked.end() && linked->second.code == OrderCodeOf(*orders, order)))
                return;
        }
        std::string code = TextOf(*orders, order, "I_SHORTNAME");
        if (code.empty()) code = TextOf(*orders, order, "I_NAME");
        listed +=
            "\n" + std::string(WholeOf(*orders, order, "I_DIRECTION", 0) == kBuy ? "покупка " : "продажа ") +
            code + " " + TextOf(*orders, order, "I_QUANTITY") + " по " + TextOf(*orders, order, "I_PRICE") +
            ", заявка " + std::to_string(OrderCodeOf(*orders, order)) + ", ссылка " + reference;
    });
    if (listed.empty()) return;
    // One message lists all the orders found. The callback and the text are copied into the posted
    // work, as the locals are gone when it runs.
    Post([show = m_gate.showError,
                 text = "Эти заявки выставлены динамическими заявками, но ни одна динамическая заявка "
                        "их не сопровождает; снимите или измените их сами:" +
                        listed] { show(kErrorCaption, text); });
}

// Drops what belongs to the connection. The counts in m_driftRuns stay, so a reconnect does not
// give a row a fresh allowance of drift runs on the same day.
void CDynamicOrdersManager::OnDisconnected() {
    RemoveTable();
    m_tables.clear();
    ColumnCache().clear();
    // Also stops SaveRows, which would otherwise replace the kept file with whatever the tables
    // hold while disconnected.
    m_subscribed = false;
    // The next load links the kept rows anew.
    m_linked.clear();
    m_repricing.clear();
    m_retired.clear();
    m_withdrawn.clear();
    m_clients.clear();
    m_runPosted.clear();
}

// ---- the kept rows ----

std::string CDynamicOrdersManager::KeptRowsPath() {
    return m_controller.GetControllerDataFolder() + "/dynamicorders.xml";
}

// Decides the "working" mark in the kept file, and so whether the row is linked again after a
// reload. A row at 16 whose linked order stands at 13 still works; once the linked order is at 16
// too, it does not.
bool CDynamicOrdersManager::IsWorking(const QvDb2::CTable& table, const QvDb2::CRow& row) const {
    const int condition = static_cast<int>(WholeOf(table, row, "I_ORDER_CONDITION", 0));
    if (CancelsOrder(condition)) return true;
    // 16 is the user's withdrawal while the order is live, and the server's cancel once copied.
    const auto linked = m_linked.find(row.GetField(0).GetInt64());
    return condition == kCancelRequested && linked != m_linked.end() &&
           CancelsOrder(linked->second.condition);
}

// Each row with its fields by acronym as the locale-free texts of the values, the client its orders go
// as, and whether it still works.
void CDynamicOrdersManager::SaveRows() {
    const QvDb2::CTable* table = Find(kDynamicOrders);
    // While rows are being restored the table holds only part of them, and writing it then would
    // lose the rest of the file.
    if (m_restoring || !m_subscribed || !table) return;
    Win32::CConfigNode root("DynamicOrders");
    table->ForEachRow([&](const QvDb2::CRow& row) {
        Win32::CConfigNode& kept = *root.AddChild("Order");
        // Bounded by both counts, since a row and its table's column list can differ in length.
        const unsigned count = std::min(row.GetFieldCount(), static_cast<unsigned>(table->GetColumnCount()));
        for (unsigned c = 0; c < count; ++c) {
            CVarType value = row.GetField(c);
            // Empty fields are left out; on reading, a missing attribute leaves the field unset,
            // so empty stays distinct from zero.
            if (value.HasValue() && value.ChangeType(VT_BSTR))
                kept.SetAttribute(table->GetColumnRef(c).acronym.c_str(), value.GetString());
        }
        // The client is not a column of the row, so it is kept beside the fields; without it
        // IsMyOrder would refuse the row's orders after a reload.
        const auto client = m_clients.find(row.GetField(0).GetInt64());
        if (client != m_clients.end()) kept.SetAttributeInt("client", client->second);
        kept.SetAttributeInt("working", IsWorking(*table, row) ? 1 : 0);
    });
    try {
        root.Save(KeptRowsPath().c_str());
        // A success arms the message again: a run of failed saves is told once, and a failure
        // after a good save is told anew.
        m_saveFailureTold = false;
    } catch (const Win32::CException& e) {
        if (m_saveFailureTold || !m_gate.showError) return;
        m_saveFailureTold = true;
        Post([show = m_gate.showError,
                     text = std::string("Динамические заявки не сохранены (") + e.GetMessage() +
                            "): после переподключения их строк не будет."] { show(kErrorCaption, text); });
    }
}

void CDynamicOrdersManager::RestoreRows() {
    QvDb2::CTable* table = Find(kDynamicOrders);
    const std::string path = KeptRowsPath();
    // No file means no rows were kept, which is not an error and is passed over in silence.
    if (!table || ::GetFileAttributes(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    std::unique_ptr<Win32::CConfigNode> root;
    try {
        root = Win32::CConfigNode::Load(path.c_str());
    } catch (const Win32::CException& e) {
        if (m_gate.showError)
            Post([show = m_gate.showError,
                         text = "Динамические заявки не прочитаны из " + path + ": " + e.GetMessage()] {
                show(kErrorCaption, text);
            });
        return;
    }
    if (!root) return;
    std::vector<std::int64_t> working;
    {
        // Storing the rows below would otherwise come back through DoUpdate as new rows and place
        // their first orders again.
        const SFlagGuard restoring(m_restoring);
        for (int i = 0; i < root->GetChildCount(); ++i) {
            const Win32::CConfigNode& kept = *root->GetChild(i);
            QvDb2::CRow row(*table);
            for (int c = 0; c < table->GetColumnCount(); ++c) {
                const QvDb2::CColumn& column = table->GetColumnRef(static_cast<unsigned>(c));
                if (!kept.HasAttribute(column.acronym.c_str())) continue;
                CVarType value(kept.GetAttribute(column.acronym.c_str(), ""));
                // The text goes back to the column's own type; a text that does not convert leaves
                // the field empty and the rest of the row is still restored.
                if (value.ChangeType(static_cast<VARTYPE>(column.type)))
                    row.SetField(static_cast<unsigned>(c), value);
            }
            // Without the key in field 0 the row could be neither stored nor linked.
            if (!row.GetField(0).HasValue()) continue;
            const std::int64_t key = row.GetField(0).GetInt64();
            QvDb2::CRow present;
            // A row the table already holds wins over the file's copy, but its client and working
            // mark are still taken from the file below.
            if (!ReadDynamicRow(key, present)) m_dataSource->StoreNewRowAndExport(table, &row, false, true);
            if (kept.HasAttribute("client")) m_clients[key] = kept.GetAttributeInt("client", 0);
            // A finished row is restored for display only; linking it again would report its end a
            // second time.
            if (kept.GetAttributeInt("working", 0) != 0) working.push_back(key);
        }
    }
    // Done after the guard has ended, so what Relink stores is handled and saved like any other
    // change.
    for (const std::int64_t key : working) Relink(key);
}

// A working volatility row takes again the server's order it followed, else its newest live order,
// else its newest; orders of its reference it does not take are old ones a re-pricing replaced.
void CDynamicOrdersManager::Relink(std::int64_t key) {
    QvDb2::CRow dynamic;
    const QvDb2::CTable* orders = Find(kOptionOrders);
    if (!ReadDynamicRow(key, dynamic) || !orders) return;
    const QvDb2::CTable& table = *Find(kDynamicOrders);
    // A position row keeps no link to a single order, so there is nothing to find for it.
    if (!TextOf(table, dynamic, "I_POSITION_NAME_CALCOPTION").empty()) return;
    const std::int64_t followed = WholeOf(table, dynamic, "I_ORDER_CODE", -1);
    std::vector<std::int64_t> codes;
    std::optional<QvDb2::CRow> chosen;
    std::int64_t chosenCode = -1;
    int chosenRank = -1;
    // Gathers the codes of all orders that are this row's and picks the best of them in the same
    // walk.
    orders->ForEachRow([&](const QvDb2::CRow& order) {
        std::int64_t of = 0;
        if (!ReadReference(TextOf(*orders, order, "I_ORDERREF"), of) || of != key ||
            !IsMyOrder(order, dynamic, key))
            return;
        const std::int64_t code = OrderCodeOf(*orders, order);
        codes.push_back(code);
        // Rank 2 is the order the row followed, 1 a live one, 0 an ended one, and the higher code
        // wins a tie. With 105 followed, an ended 105 beats a live 110; with none followed, a live
        // 110 beats an ended 120.
        const int rank = code == followed ? 2
                         : CancelsOrder(static_cast<int>(WholeOf(*orders, order, "I_ORDER_CONDITION", 0)))
                             ? 1
                             : 0;
        if (rank > chosenRank || (rank == chosenRank && code > chosenCode)) {
            chosenRank = rank;
            chosenCode = code;
            // The row is copied, as the reference is good only inside the walk.
            chosen = order;
        }
    });
    // Link merges into an existing entry, so an old one must go first or its values would fill
    // gaps in the chosen order.
    m_linked.erase(key);
    if (!chosen) {
        SLinked none;
        // With no order left, the row is closed with condition 16. StoreLink's guard keeps that 16
        // from being taken for the user's request to withdraw.
        none.condition = kCancelRequested;
        StoreLink(key, none, true);
        Fail(key, "завершена: её заявки (ссылка " + Reference(key) + ") на сервере нет");
        return;
    }
    for (const std::int64_t code : codes)
        if (code != chosenCode) m_retired.insert({key, code});
    const SLinked linked = Link(key, *chosen, dynamic);
    // Read from the copy made at the start, before StoreLink can put the order's condition over
    // the row's own.
    const bool withdrawing = WholeOf(table, dynamic, "I_ORDER_CONDITION", 0) == kCancelRequested;
    // The order ended while disconnected: the row takes its final condition and the user is told,
    // but nothing is placed in its stead.
    if (!CancelsOrder(linked.condition)) {
        StoreLink(key, linked, true);
        Fail(key, "завершена, пока её никто не сопровождал: заявка " + std::to_string(linked.code) + " " +
                      Ended(linked.condition));
        return;
    }
    // A withdrawal asked before stays asked: its cancel goes again.
    StoreLink(key, linked, !withdrawing);
    if (!withdrawing) return;
    // Keeps a later PlaceReplacement from sending a new order for a row the user has withdrawn.
    m_withdrawn.insert(key);
    PostCancel(dynamic, linked.code);
}

// Board, code and order number are copied into the work, because the row passed in need not exist
// when it runs. The outcome of the cancel is not awaited here; it shows as a change of the order.
void CDynamicOrdersManager::PostCancel(const QvDb2::CRow& dynamic, std::int64_t orderCode) {
    const QvDb2::CTable& table = *Find(kDynamicOrders);
    Post([this, board = TextOf(table, dynamic, "TRADEBOARD"),
                 code = TextOf(table, dynamic, "I_SHORTNAME"), orderCode,
                 server = m_controller.GetIndex()] { m_gate.cancel(board, code, orderCode, server); });
}

void CDynamicOrdersManager::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&,
                                     bool changed) {
    // Changes during the load or the restoring are ignored; RestoreRows and Relink settle the
    // state from whole tables instead.
    if (!m_subscribed || m_restoring) return;
    try {
        const std::string& name = table.GetName();
        // Routes by table name. What the manager stores itself also comes back this way, which is
        // why the handlers check m_storing and m_modelling.
        if (name == kOptionOrders) {
            OnOrderChanged(newRow);
        } else if (name == kDynamicOrders) {
            // Kept first, whatever its handling throws.
            SaveRows();
            OnDynamicOrderChanged(newRow, changed);
        } else if (name == kFuturesQuotes) {
            OnUnderlyingQuote(newRow);
        } else if (name == kModelled) {
            OnModelledPositionChanged(newRow);
        }
    } catch (const std::exception&) {
        // A row the tables do not hold or a column the catalog lacks: this change is dropped.
    } catch (const Win32::CException&) {
    }
}

// ---- rows ----

std::int64_t CDynamicOrdersManager::NextKey() const {
    const QvDb2::CTable* table = Find(kDynamicOrders);
    // The table's own next key is not enough: an order on the server may still carry the reference
    // of a row that is gone, and a new row with that key would take the order for its own. With
    // next at 5 and an order "do9", the result is 10.
    std::int64_t next = table ? table->GetNextKey() : 0;
    if (const QvDb2::CTable* orders = Find(kOptionOrders))
        orders->ForEachRow([&](const QvDb2::CRow& order) {
            std::int64_t key = 0;
            // A reference's key is a 32-bit number; one beyond is nobody's.
            if (ReadReference(TextOf(*orders, order, "I_ORDERREF"), key) && key >= next &&
                key < std::numeric_limits<std::int32_t>::max())
                next = key + 1;
        });
    return next;
}

QvDb2::CTable* CDynamicOrdersManager::Find(const char* name) const {
    if (!m_dataSource) return nullptr;
    const auto cached = m_tables.find(std::string_view(name));
    // Pointers stay cached until the next load or disconnection. A table not found is not cached,
    // so one that appears later is picked up.
    if (cached != m_tables.end()) return cached->second;
    QvDb2::CTable* table = m_dataSource->GetTable(name);
    if (table) m_tables.emplace(name, table);
    return table;
}

// Copies the row, so the caller may store to the table while using it. A true result also proves
// the table exists, and callers rely on that when they dereference Find(kDynamicOrders)
// afterwards.
bool CDynamicOrdersManager::ReadDynamicRow(std::int64_t key, QvDb2::CRow& row) const {
    QvDb2::CTable* table = Find(kDynamicOrders);
    if (!table) return false;
    try {
        row = table->GetRow(CVarType(static_cast<long long>(key)));
        // A row without fields is treated as not found.
        return row.GetFieldCount() != 0;
    } catch (const Win32::CException&) {
        return false;
    }
}

// Builds a row with the key and just the fields `fill` sets. Such a store comes back through
// DoUpdate, so a caller that must not react to itself sets m_storing first.
void CDynamicOrdersManager::Store(std::int64_t key,
                                  const std::function<void(QvDb2::CRow&, const QvDb2::CTable&)>& fill) {
    QvDb2::CTable* table = Find(kDynamicOrders);
    if (!table) return;
    QvDb2::CRow row(*table);
    row.SetField(0, CVarType(static_cast<long long>(key)));
    if (fill) fill(row, *table);
    m_dataSource->StoreRowAndExport(table, &row, false, true);
}

// Only tells the user. The row's condition is left alone, so a caller that ends the row has to
// store that itself.
void CDynamicOrdersManager::Fail(std::int64_t key, const std::string& why) {
    if (!m_gate.showError) return;
    // Posted: a message box never opens inside a table notification.
    Post([show = m_gate.showError, text = "Динамическая заявка " + std::to_string(key) + ": " + why] {
        show(kErrorCaption, text);
    });
}

// ---- volatility orders ----

double CDynamicOrdersManager::RoundDownToStep(double price, double step) {
    // Without a positive step the price is returned unrounded, and a NaN passes through for the
    // caller's own check.
    if (!(step > 0) || !std::isfinite(price)) return price;
    // The step's decimals, so that 0.3 on a step of 0.1 stays 0.3 and not 0.2.
    int digits = 0;
    // Counts how often the step must be multiplied by ten to become whole, up to nine: 0.05
    // becomes 0.5 and then 5, which gives two decimals.
    for (double scaled = step; digits < 9 && std::fabs(scaled - std::round(scaled)) > 1e-9; scaled *= 10)
        ++digits;
    // 0.3 / 0.1 comes out slightly below 3 in binary, and the small addition lifts it back before
    // the floor. A price of 12.37 on a step of 0.05 is 247.4 steps, floored to 247, which gives
    // 12.35.
    const double steps = std::floor(price / step + 1e-9);
    return CBlackScholes::RoundToDigits(steps * step, digits);
}

// Reads the two inputs options on the same futures share, so a quote can price many rows after one
// lookup. False when the futures has no indexed quote; a quote without I_LAST gives a last price
// of 0.
bool CDynamicOrdersManager::ReadUnderlying(const std::string& futuresCode, SUnderlying& underlying) {
    QvDb2::CTable* futures = Find("QUOTES_PSFU*");
    const QvDb2::CRow* quote = FindIndexed(futures, futuresCode, "PSFU");
    if (!quote) return false;
    underlying.last = NumberOf(*futures, *quote, "I_LAST");
    underlying.rate = kRateWithoutItem;
    if (CSettings* settings = m_controller.GetHost().GetSettings()) {
        // The settings are keyed by the futures' own I_EMITENT, not by the futures code passed in.
        const auto item = settings->m_optionsCalcItems.find(TextOf(*futures, *quote, "I_EMITENT"));
        if (item != settings->m_optionsCalcItems.end()) underlying.rate = item->second.stavka;
    }
    return true;
}

double CDynamicOrdersManager::OptionPrice(const QvDb2::CTable& options, const QvDb2::CRow& option,
                                          const SUnderlying& underlying, double volatility) {
    // The time to expiry is counted between the two dates of the option's own row, not from the
    // computer's clock.
    const int days = CBlackScholes::DaysBetweenDates(TextOf(options, option, "I_PDATE"),
                                                     TextOf(options, option, "I_DATE"));
    const double strike = NumberOf(options, option, "I_STRIKE");
    const int kind = static_cast<int>(WholeOf(options, option, "I_CALLPUT", 0));
    return CBlackScholes::CalcOptionPrice(days, strike, underlying.last, underlying.rate, volatility, kind,
                                          true);
}

// Finds the option, then its futures through the option's I_EMITENT. NaN when either has no quote,
// so callers test the result with isfinite before they place anything.
double CDynamicOrdersManager::GetTheoreticalPrice(const std::string& board, const std::string& code,
                                                  double volatility) {
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    QvDb2::CTable* options = Find("QUOTES_PSOP*");
    const QvDb2::CRow* option = FindIndexed(options, code, board);
    SUnderlying underlying;
    if (!option || !ReadUnderlying(TextOf(*options, *option, "I_EMITENT"), underlying)) return kNone;
    return OptionPrice(*options, *option, underlying, volatility);
}

double CDynamicOrdersManager::MinStep(const std::string& board, const std::string& code) {
    const std::string key = board + " " + code;
    if (const auto known = m_minSteps.find(key); known != m_minSteps.end()) return known->second;
    // The step as the gate reads it, wherever the server gives it; one not given yet is asked again next
    // time, and its prices are refused by the gate until then.
    const std::optional<double> step = QvOrder::PriceStepOf(m_controller, board, code);
    // 0 makes RoundDownToStep leave the price as it is. It is not cached, unlike a step that was
    // found.
    if (!step) return 0;
    m_minSteps.emplace(key, *step);
    return *step;
}

// Rounds down for purchases and sales alike. OnUnderlyingQuote rounds the same way, so an order is
// compared with the price it would be given anew.
double CDynamicOrdersManager::GridPrice(const std::string& board, const std::string& code,
                                        double volatility) {
    return RoundDownToStep(GetTheoreticalPrice(board, code, volatility), MinStep(board, code));
}

void CDynamicOrdersManager::OnDynamicOrderChanged(const QvDb2::CRow& row, bool changed) {
    QvDb2::CTable* table = Find(kDynamicOrders);
    if (!table) return;
    // A row that names a position group is a position order; one without a group is a volatility
    // order.
    if (TextOf(*table, row, "I_POSITION_NAME_CALCOPTION").empty())
        ProcessVolatilityOrder(row, changed);
    else
        ProcessPositionOrder(row, changed);
}

void CDynamicOrdersManager::ProcessVolatilityOrder(const QvDb2::CRow& row, bool changed) {
    QvDb2::CTable& table = *Find(kDynamicOrders);
    const std::int64_t key = row.GetField(0).GetInt64();
    const int condition = static_cast<int>(WholeOf(table, row, "I_ORDER_CONDITION", 0));
    // Only an added row places its first order. PlaceReplacement also stores kNew, but as a
    // change, so that store does not place a second one.
    if (!changed && condition == kNew) {
        // Placed after the notification: the gate may ask the user.
        Post([this, key] { PlaceFirstOrder(key); });
        return;
    }
    // The manager's own stores copy the order's condition, whose cancelled code may be 16 too: only
    // another's store of 16 asks for the withdrawal.
    if (!changed || condition != kCancelRequested || m_storing) return;
    // Without this the echo of the cancel below would look like the end of a re-pricing and bring
    // a replacement. m_withdrawn covers the case where that replacement is posted already.
    m_repricing.erase(key);
    m_withdrawn.insert(key);
    const auto linked = m_linked.find(key);
    // No linked order, or one that has ended, leaves nothing to cancel.
    if (linked == m_linked.end() || !CancelsOrder(linked->second.condition)) return;
    PostCancel(row, linked->second.code);
}

void CDynamicOrdersManager::PlaceFirstOrder(std::int64_t key) {
    QvDb2::CRow row;
    // Reads the row afresh, since it may have changed between the notification and this posted
    // call.
    if (!ReadDynamicRow(key, row)) return;
    QvDb2::CTable& table = *Find(kDynamicOrders);
    // Cancelled or linked meanwhile: nothing more to place.
    if (WholeOf(table, row, "I_ORDER_CONDITION", 0) != kNew || m_linked.count(key)) return;
    SDynamicOrderPlacement order;
    order.board = TextOf(table, row, "TRADEBOARD");
    order.code = TextOf(table, row, "I_SHORTNAME");
    order.price = GridPrice(order.board, order.code, NumberOf(table, row, "I_VOLATILITY"));
    // Catches both the NaN of a missing quote and a price that rounding down brought to 0, for
    // example 0.03 on a step of 0.05.
    if (!std::isfinite(order.price) || !(order.price > 0)) {
        Fail(key, "нет теоретической цены " + order.code);
        return;
    }
    order.clientId = m_gate.currentClient ? m_gate.currentClient(m_controller.GetIndex()) : 0;
    order.buy = WholeOf(table, row, "I_DIRECTION", 0) == kBuy;
    order.quantity = static_cast<int>(WholeOf(table, row, "I_QUANTITY", 0));
    order.account = TextOf(table, row, "I_ACCOUNT");
    order.reference = Reference(key);
    order.serverIndex = m_controller.GetIndex();
    // Recorded before the send: an echo that arrives while the gate is still working would be
    // refused by IsMyOrder for want of a client.
    m_clients[key] = order.clientId;
    if (!m_gate.place(order)) Fail(key, "заявка не отправлена");
}

// A matching reference alone is not proof, as another client's orders can carry the same "do<key>"
// text. Board and client must agree too.
bool CDynamicOrdersManager::IsMyOrder(const QvDb2::CRow& order, const QvDb2::CRow& dynamic,
                                      std::int64_t key) const {
    const QvDb2::CTable& orders = *Find(kOptionOrders);
    const QvDb2::CTable& table = *Find(kDynamicOrders);
    const std::string board = TextOf(orders, order, "TRADEBOARD");
    // An order that gives no board passes, and so does one without a client below: a missing field
    // is not taken as a mismatch.
    if (!board.empty() && board != TextOf(table, dynamic, "TRADEBOARD")) return false;
    const auto client = m_clients.find(key);
    // A row whose client is not known accepts no order at all.
    if (client == m_clients.end()) return false;
    const std::string orderClient = TextOf(orders, order, "I_CLIENT_NAME");
    return orderClient.empty() || std::strtoll(orderClient.c_str(), nullptr, 10) == client->second;
}

// Follows an order's change to its volatility row, copies number and condition there, and finishes
// a re-pricing once the awaited cancel shows.
void CDynamicOrdersManager::OnOrderChanged(const QvDb2::CRow& order) {
    QvDb2::CTable& orders = *Find(kOptionOrders);
    std::int64_t key = 0;
    if (!ReadReference(TextOf(orders, order, "I_ORDERREF"), key)) return;
    QvDb2::CRow dynamic;
    if (!ReadDynamicRow(key, dynamic)) return;
    QvDb2::CTable& table = *Find(kDynamicOrders);
    if (!TextOf(table, dynamic, "I_POSITION_NAME_CALCOPTION").empty()) return;
    if (!IsMyOrder(order, dynamic, key)) return;
    // A late echo of an order a re-pricing replaced says nothing of the new one.
    if (m_retired.count({key, OrderCodeOf(orders, order)})) return;
    // A copy, so erasing the entry in m_linked below does not touch what the replacement is built
    // from.
    const SLinked now = Link(key, order, dynamic);
    StoreLink(key, now, true);

    // The cancel of a re-pricing came back: the rest of the order goes at the new price.
    const auto awaited = m_repricing.find(key);
    // The order awaited must be this very one and no longer live; a change while it is still live,
    // such as a partial fill, only updates the link.
    if (awaited != m_repricing.end() && awaited->second == now.code && !CancelsOrder(now.condition)) {
        m_repricing.erase(awaited);
        m_retired.insert({key, now.code});
        // The replacement starts from an empty link, which its own first echo fills.
        m_linked.erase(key);
        // If the order was filled before the cancel reached it, nothing remains and no replacement
        // goes out.
        if (now.remainder > 0) Post([this, key, now] { PlaceReplacement(key, now); });
    }
}

// Merges an order's row into the entry of its dynamic order. A change may bring only some fields,
// so each one is taken only when it has a value and otherwise keeps what earlier changes gave.
CDynamicOrdersManager::SLinked CDynamicOrdersManager::Link(std::int64_t key, const QvDb2::CRow& order,
                                                           const QvDb2::CRow& dynamic) {
    const QvDb2::CTable& orders = *Find(kOptionOrders);
    const QvDb2::CTable& table = *Find(kDynamicOrders);
    const std::int64_t code = OrderCodeOf(orders, order);
    SLinked& linked = m_linked[key];
    if (code != -1) linked.code = code;
    if (HasValue(orders, order, "I_ORDER_CONDITION"))
        linked.condition = static_cast<int>(WholeOf(orders, order, "I_ORDER_CONDITION", 0));
    if (HasValue(orders, order, "I_PRICE")) linked.price = NumberOf(orders, order, "I_PRICE");
    // The first of the three with a value is what is left to trade: with a remainder of 4 and a
    // quantity of 10, it is 4.
    for (const char* rest : {"I_REMAINDER_SIZE", "I_PRICESIZE", "I_QUANTITY"})
        if (HasValue(orders, order, rest)) {
            linked.remainder = static_cast<int>(WholeOf(orders, order, rest, 0));
            break;
        }
    if (HasValue(orders, order, "I_DIRECTION")) linked.buy = WholeOf(orders, order, "I_DIRECTION", 0) == kBuy;
    linked.clientId = m_clients[key];
    if (HasValue(orders, order, "I_ACCOUNT")) linked.account = TextOf(orders, order, "I_ACCOUNT");
    // An order that has not named its account yet falls back on the dynamic row's.
    if (linked.account.empty()) linked.account = TextOf(table, dynamic, "I_ACCOUNT");
    return linked;
}

// The manager's own store: a condition it copies is never taken for the user's withdrawal.
void CDynamicOrdersManager::StoreLink(std::int64_t key, const SLinked& linked, bool condition) {
    const SFlagGuard storing(m_storing);
    Store(key, [&](QvDb2::CRow& row, const QvDb2::CTable& t) {
        // -1 means the order has no number yet, and a number stored earlier is then left in place.
        if (linked.code != -1)
            row.TrySetField(t, "I_ORDER_CODE", CVarType(static_cast<long long>(linked.code)));
        // `condition` is false when Relink resumes a withdrawal, so the row keeps its 16 while the
        // order is still live. A condition of 0 means none was given and is not stored.
        if (condition && linked.condition != 0)
            row.TrySetField(t, "I_ORDER_CONDITION", CVarType(linked.condition));
    });
}

void CDynamicOrdersManager::OnUnderlyingQuote(const QvDb2::CRow& quote) {
    QvDb2::CTable& quotes = *Find(kFuturesQuotes);
    // A change without I_PRIVPRICE, or with 0 in it, moves no order; this spares the walk over all
    // dynamic orders.
    if (IsDoubleEqual(NumberOf(quotes, quote, "I_PRIVPRICE"), 0)) return;
    // A quote's change brings only what changed; its index row holds the quote whole.
    const std::string futures = TextOf(quotes, quote, "I_NAME");
    QvDb2::CTable* index = Find("QUOTES_PSFU*");
    const QvDb2::CRow* whole = FindIndexed(index, futures, "PSFU");
    std::string shortName = TextOf(quotes, quote, "I_SHORTNAME");
    if (shortName.empty() && whole) shortName = TextOf(*index, *whole, "I_SHORTNAME");
    QvDb2::CTable* table = Find(kDynamicOrders);
    QvDb2::CTable* options = Find("QUOTES_PSOP*");
    SUnderlying moved;
    // The futures' price and rate are read once here and serve each row of the walk.
    if (!table || !options || futures.empty() || !ReadUnderlying(futures, moved)) return;
    // The walk only decides: the cancels are posted, so nothing changes the table under it.
    struct SCancel {
        std::int64_t key, orderCode;
        std::string board, code;
    };
    std::vector<SCancel> cancels;
    table->ForEachRow([&](const QvDb2::CRow& row) {
        // Position rows are driven by OnModelledPositionChanged and not by quotes.
        if (WholeOf(*table, row, "I_ORDER_CONDITION", 0) != kActive ||
            HasValue(*table, row, "I_POSITION_NAME_CALCOPTION"))
            return;
        const std::int64_t key = row.GetField(0).GetInt64();
        // Skips rows with no live order and those whose cancel is under way already; another quote
        // must not cancel the same order twice.
        const auto linked = m_linked.find(key);
        if (linked == m_linked.end() || !CancelsOrder(linked->second.condition) || m_repricing.count(key))
            return;
        std::string board = TextOf(*table, row, "TRADEBOARD");
        std::string code = TextOf(*table, row, "I_SHORTNAME");
        const QvDb2::CRow* option = FindIndexed(options, code, board);
        // The option names its futures by code; a catalog that names it by short name matches too.
        const std::string underlying = option ? TextOf(*options, *option, "I_EMITENT") : std::string();
        if (underlying.empty() || (underlying != futures && underlying != shortName)) return;
        const double price =
            RoundDownToStep(OptionPrice(*options, *option, moved, NumberOf(*table, row, "I_VOLATILITY")),
                            MinStep(board, code));
        // A price that cannot be computed leaves the present order standing rather than
        // withdrawing it with nothing to put in its place.
        if (!std::isfinite(price) || !(price > 0)) return;
        const double difference = std::fabs(linked->second.price - price);
        const double tolerance = NumberOf(*table, row, "I_MINSTEP");
        // The price must move by more than I_MINSTEP. With an order at 12.35 and a tolerance of
        // 0.10, a new price of 12.45 keeps it and 12.50 replaces it; the second test absorbs
        // binary rounding at the limit.
        if (difference <= tolerance || IsDoubleEqual(difference, tolerance)) return;
        cancels.push_back({key, linked->second.code, std::move(board), std::move(code)});
    });
    const int server = m_controller.GetIndex();
    for (SCancel& cancel : cancels) {
        // Marked before the cancel is sent, so that the echo finds the mark in OnOrderChanged
        // however soon it comes.
        m_repricing[cancel.key] = cancel.orderCode;
        Post([this, cancel = std::move(cancel), server] {
            if (!m_gate.cancel(cancel.board, cancel.code, cancel.orderCode, server))
                m_repricing.erase(cancel.key);
        });
    }
}

void CDynamicOrdersManager::PlaceReplacement(std::int64_t key, const SLinked& replaced) {
    QvDb2::CRow row;
    if (!ReadDynamicRow(key, row)) return;
    QvDb2::CTable& table = *Find(kDynamicOrders);
    // The user may have withdrawn the row after this work was posted.
    if (m_withdrawn.count(key)) return;
    SDynamicOrderPlacement order;
    order.board = TextOf(table, row, "TRADEBOARD");
    order.code = TextOf(table, row, "I_SHORTNAME");
    order.price = GridPrice(order.board, order.code, NumberOf(table, row, "I_VOLATILITY"));
    if (!std::isfinite(order.price) || !(order.price > 0)) {
        Fail(key, "нет теоретической цены " + order.code);
        return;
    }
    // Client, side, account and size come from the replaced order and not from the row. If 6 of 10
    // were filled, 4 go out; the row's own quantity would trade the filled part again.
    order.clientId = replaced.clientId;
    order.buy = replaced.buy;
    order.quantity = replaced.remainder;
    order.account = replaced.account;
    order.reference = Reference(key);
    order.serverIndex = m_controller.GetIndex();
    if (!m_gate.place(order)) {
        Fail(key, "заявка взамен снятой не отправлена");
        return;
    }
    // Back to waiting: the old number is cleared with -1, and the echo of the new order brings its
    // number and condition.
    Store(key, [](QvDb2::CRow& r, const QvDb2::CTable& t) {
        r.TrySetField(t, "I_ORDER_CONDITION", CVarType(kNew));
        r.TrySetField(t, "I_ORDER_CODE", CVarType(static_cast<long long>(-1)));
    });
}

// ---- position orders ----

double CDynamicOrdersManager::ModelledGreek(const std::string& group, const std::string& greek,
                                            bool& found) const {
    // Tells a group that has no row apart from one whose Greek is really 0.
    found = false;
    QvDb2::CTable* modelled = Find(kModelled);
    if (!modelled) return 0;
    double value = 0;
    modelled->ForEachRow([&](const QvDb2::CRow& row) {
        // The walk cannot be stopped early, so once a row is found the rest are skipped. The value
        // comes from the group's row with column type 0.
        if (found || WholeOf(*modelled, row, "I_COLUMN_TYPE_CALCOPTION", -1) != 0 ||
            TextOf(*modelled, row, "I_POSITION_NAME_CALCOPTION") != group)
            return;
        found = true;
        const char* column = GreekColumn(greek);
        value = column ? NumberOf(*modelled, row, column) : 0;
    });
    return value;
}

void CDynamicOrdersManager::ProcessPositionOrder(const QvDb2::CRow& row, bool changed) {
    // The store at the end of RunPositionOrder comes back here and must not start another run.
    if (m_storing) return;
    QvDb2::CTable& table = *Find(kDynamicOrders);
    const std::int64_t key = row.GetField(0).GetInt64();
    if (!changed) {
        // Stored without the m_storing guard on purpose: the change comes back here as a change of
        // an active row and starts the first run.
        Store(key, [](QvDb2::CRow& r, const QvDb2::CTable& t) {
            r.TrySetField(t, "I_ORDER_CONDITION", CVarType(kActive));
        });
        return;
    }
    if (WholeOf(table, row, "I_ORDER_CONDITION", 0) != kActive) return;
    PostPositionRun(key);
}

void CDynamicOrdersManager::PostPositionRun(std::int64_t key) {
    // Several changes before the posted work runs lead to a single run, which reads the latest row
    // anyway.
    if (m_runPosted[key]) return;
    m_runPosted[key] = true;
    Post([this, key] {
        // Cleared before the run, so a change that comes during it can ask for the next one.
        m_runPosted.erase(key);
        RunPositionOrder(key);
    });
}

// Adds modelled contracts one at a time until the group's Greek is within tolerance of the target
// or has passed it, then sends the resulting quantity as a single order. `member` is the key of
// the modelled row this run added, and -1 until there is one.
void CDynamicOrdersManager::RunPositionOrder(std::int64_t key) {
    QvDb2::CRow row;
    if (!ReadDynamicRow(key, row)) return;
    QvDb2::CTable& table = *Find(kDynamicOrders);
    if (WholeOf(table, row, "I_ORDER_CONDITION", 0) != kActive) return;
    CCalculationOption* desk = m_controller.GetCalculationOption<CCalculationOption>();
    QvDb2::CTable* modelled = Find(kModelled);
    if (!desk || !modelled) return;
    const std::string group = TextOf(table, row, "I_POSITION_NAME_CALCOPTION");
    const std::string board = TextOf(table, row, "TRADEBOARD");
    const std::string code = TextOf(table, row, "I_SHORTNAME");
    const std::string greek = TextOf(table, row, "I_PARAM_TYPE_CALCOPTION");
    const double target = NumberOf(table, row, "I_PARAM_VALUE");
    const double tolerance = NumberOf(table, row, "I_MINSTEP");
    const std::string sourceName = board == "PSFU" ? "FUTURES_CALCOPTION*" : "OPTION_CALCOPTION*";
    QvDb2::CTable* source = Find(sourceName.c_str());

    // `reached` means the loop ended for a reason other than running out of passes; `recorded`
    // means reachedValue holds a Greek worth storing.
    bool up = false, upKnown = false, reached = false, recorded = false;
    double previous = 0, reachedValue = 0;
    std::int64_t member = -1;
    int passes = 0;
    // Reads the quantity back from the modelled table on each use, so the steps build on what the
    // desk actually holds.
    const auto memberQuantity = [&](double& openPrice) {
        openPrice = 0;
        if (member < 0) return 0.0;
        const QvDb2::CRow m = modelled->GetRow(CVarType(static_cast<long long>(member)));
        openPrice = NumberOf(*modelled, m, "I_OPEN_PRICE_CALCOPTION");
        return NumberOf(*modelled, m, "I_QUANTITY_CALCOPTION");
    };
    // The quantity given is the new total of the member's row, not the difference.
    const auto setQuantity = [&](const QvDb2::CRow& from, double quantity, double openPrice) {
        desk->AddPositionToDidedez(sourceName, from, 1, true, true, {group, quantity, member, openPrice});
    };

    {
        // Each step changes the modelled table; without the guard OnModelledPositionChanged would
        // take the run's own steps for drift and post further runs.
        const SFlagGuard modelling(m_modelling);
        for (; passes < kMaxPasses; ++passes) {
            bool found = false;
            const double g = ModelledGreek(group, greek, found);
            if (!found) continue;
            // Strictly nearer than the tolerance, so with a tolerance of 0 the loop can end well
            // only by meeting or passing the target below.
            if (tolerance > std::fabs(g - target)) {
                reached = recorded = true;
                reachedValue = g;
                break;
            }
            if (!upKnown) {
                // The direction is fixed on the first measured pass; a later change of side is how
                // passing the target is noticed.
                up = target > g;
                upKnown = true;
            }
            const QvDb2::CRow* from = FindIndexed(source, code, board);
            if ((target > g) != up) {
                // The last step carried the Greek past the target: keep whichever side is nearer.
                if (std::fabs(g - target) > std::fabs(previous - target) && member >= 0 && from) {
                    double openPrice = 0;
                    const double q = memberQuantity(openPrice);
                    // Undoing moves one contract towards zero: 3 becomes 2, and -3 becomes -2.
                    setQuantity(*from, q > 0 ? q - 1 : q + 1, openPrice);
                    reachedValue = previous;
                } else {
                    reachedValue = g;
                }
                reached = recorded = true;
                break;
            }
            previous = g;
            if (!from) {
                reached = true;  // nothing to trade: no order, no value recorded
                break;
            }
            // One contract a step; a Theta falls as the position grows, so its steps go the other way.
            const double step = (up != IsTheta(greek)) ? 1 : -1;
            if (member < 0) {
                // The first step creates the member's row and keeps its key; the later ones change
                // that same row.
                member = desk->AddPositionToDidedez(sourceName, *from, 0, true, true, {group, step, -1, 0});
                if (member < 0) {
                    // The desk added nothing, so the run ends without an order and without the
                    // message about the limit.
                    reached = true;
                    break;
                }
            } else {
                double openPrice = 0;
                setQuantity(*from, memberQuantity(openPrice) + step, openPrice);
            }
        }
    }

    bool ordered = false;
    if (!reached) {
        Fail(key, "Достигнут предел объема динамической заявки в 10 позиций. Проверьте условия.");
    } else if (member >= 0) {
        double openPrice = 0;
        const double q = memberQuantity(openPrice);
        SDynamicOrderPlacement order;
        order.board = board;
        order.code = code;
        // The sign of the modelled quantity is the side: -3 becomes a sale of 3. A step taken back
        // may leave 0, and then nothing is sent and nothing is reported.
        order.quantity = static_cast<int>(std::lround(std::fabs(q)));
        order.buy = q > 0;
        QvDb2::CTable* quotes = Find(("QUOTES_" + board + "*").c_str());
        const QvDb2::CRow* quote = FindIndexed(quotes, code, board);
        if (quote) {
            const bool options = board == "PSOP";
            // Options go at the opposite side of the book, the ask for a purchase and the bid for
            // a sale; on other boards the price is the day's limit on that side.
            order.price =
                NumberOf(*quotes, *quote,
                         order.buy ? (options ? "I_ASK" : "I_MAXLIMIT") : (options ? "I_BID" : "I_MINLIMIT"));
        }
        order.clientId = m_gate.currentClient ? m_gate.currentClient(m_controller.GetIndex()) : 0;
        order.account = TextOf(table, row, "I_ACCOUNT");
        order.reference = Reference(key);
        order.serverIndex = m_controller.GetIndex();
        if (order.quantity > 0 && order.price > 0)
            ordered = m_gate.place(order);
        else if (order.quantity > 0)
            Fail(key, "нет котировки " + code);
    }
    // A run that ordered nothing leaves the modelled position as it found it.
    if (!ordered && member >= 0) {
        // The removal changes the modelled table too and must not be read as drift.
        const SFlagGuard modelling(m_modelling);
        desk->DeleteModulatorRows({member}, "");
    }
    if (!reached) return;
    const SFlagGuard storing(m_storing);
    Store(key, [&](QvDb2::CRow& r, const QvDb2::CTable& t) {
        // The Greek becomes the new base for drift only if the order was sent or no contract was
        // needed. After a failed send the former base stays, so the deviation is still measured
        // from it.
        if (recorded && (ordered || member < 0)) r.TrySetField(t, "I_PREVPARAM", CVarType(reachedValue));
    });
}

void CDynamicOrdersManager::OnModelledPositionChanged(const QvDb2::CRow& changedRow) {
    // Changes made by a run itself are not drift.
    if (m_modelling) return;
    QvDb2::CTable& modelled = *Find(kModelled);
    if (WholeOf(modelled, changedRow, "I_COLUMN_TYPE_CALCOPTION", -1) != 0) return;
    const std::string group = TextOf(modelled, changedRow, "I_POSITION_NAME_CALCOPTION");
    QvDb2::CTable* table = Find(kDynamicOrders);
    if (group.empty() || !table) return;
    // The walk only gathers keys; counting and posting follow once it is over.
    std::vector<std::int64_t> drifted;
    table->ForEachRow([&](const QvDb2::CRow& d) {
        if (WholeOf(*table, d, "I_ORDER_CONDITION", 0) != kActive ||
            TextOf(*table, d, "I_POSITION_NAME_CALCOPTION") != group)
            return;
        const char* column = GreekColumn(TextOf(*table, d, "I_PARAM_TYPE_CALCOPTION"));
        const double g = column ? NumberOf(modelled, changedRow, column) : 0;
        const double threshold = NumberOf(*table, d, "I_DIFFPARAM");
        const double previous = NumberOf(*table, d, "I_PREVPARAM");
        const std::int64_t type = WholeOf(*table, d, "I_DIFFPARAM_TYPE", -1);
        const double distance = std::fabs(g - previous);
        // Type 0 compares with the threshold itself, type 1 with that percentage of the previous
        // value. From 50 with a threshold of 10, a Greek of 56 is drift by type 1 (6 is over 5)
        // but not by type 0. A row without a type does not drift.
        const bool drift = (type == 0 && distance > threshold) ||
                           (type == 1 && distance > std::fabs(previous) * threshold / 100);
        if (drift) drifted.push_back(d.GetField(0).GetInt64());
    });
    const std::string today = m_today();
    const int cap = m_driftRunsSource();
    for (const std::int64_t key : drifted) {
        SDriftRuns& runs = m_driftRuns[key];
        // The first drift of a new day starts the count from zero.
        if (runs.day != today) runs = {today, 0};
        if (runs.runs >= cap) continue;
        // A run that is queued already will see this change too, so it does not use up another of
        // the day's runs.
        if (m_runPosted[key]) continue;
        ++runs.runs;
        // Told as the last allowed run is posted: with a cap of 3 the third brings the message and
        // later drifts are passed over until the next day.
        if (runs.runs == cap)
            Fail(key, "последний за день повтор по отклонению (" + std::to_string(cap) + ")");
        PostPositionRun(key);
    }
}

ServerServiceFactory MakeDynamicOrdersFactory(std::function<SDynamicOrderGate()> gate,
                                              std::function<int()> driftRuns) {
    // The factory may be called for several servers, so the drift source is copied into each
    // manager and the gate is made anew for each.
    return [gate = std::move(gate),
            driftRuns = std::move(driftRuns)](CServerController& owner) -> std::unique_ptr<IServerService> {
        auto manager = std::make_unique<CDynamicOrdersManager>(owner, gate());
        // Without a source given, the manager keeps its own default for the daily cap.
        if (driftRuns) manager->SetDriftRunsSource(driftRuns);
        return manager;
    };
}
