// What the stop-loss, take-profit, withdrawal and transfer rows of the demo catalog announce: the
// notice texts and alarms of each condition change, and the alerts with their event-log lines; and the
// alert list's own alarms and reminder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "terminal/app/ProgramController.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerTestSupport.h"
#include "terminal/tableview/TableViewOptions.h"

namespace {

using server_test::MakeRow;
using server_test::Text;
using Values = std::vector<std::pair<const char*, CVarType>>;

// Reads the catalog file afresh on each call and takes out the first occurrence of cut. The text
// has to match the file byte for byte. An empty cut returns the catalog whole.
std::string DemoCatalogWithout(const std::string& cut) {
    std::string catalog = testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/demo-catalog.xml");
    if (!cut.empty()) {
        const std::size_t at = catalog.find(cut);
        // A fatal ASSERT cannot be used in a function that returns a value, so a missing text is
        // only reported here. The check below then keeps erase from being called with npos, which
        // would throw, and the test goes on with the uncut catalog.
        EXPECT_NE(at, std::string::npos) << cut;
        if (at != std::string::npos) catalog.erase(at, cut.size());
    }
    return catalog;
}

// A started controller of the demo catalog whose rows the test stores itself.
struct SAlertsBench {
    // The host gets the settings before Start, so they are in place for whatever Start and the
    // later rows look up. The bench is built with the cut catalog, so the tables already lack the
    // removed field when the first row comes.
    explicit SAlertsBench(const std::string& cut = "") : bench(0, DemoCatalogWithout(cut)) {
        bench.host.settings = &settings;
        bench.controller->Start();
    }
    // Storing a key for the first time inserts the row; storing the same key again changes it. The
    // tests move a row from one condition to the next this way, so a case must keep to one key.
    void Store(const char* tableName, long long key, const Values& values) {
        QvDb2::CTable& table = bench.controller->Table(tableName);
        bench.controller->GetDataSource()->StoreRow(table, MakeRow(table, key, values), false, false);
    }
    // Marks the end of the initial load. Rows stored before this call count as part of the load,
    // and a row inserted already reached is announced only after it.
    void Loaded() { bench.controller->NotifyDataLoadComplete(); }

    // Declared before the bench, which holds a pointer to it through the host. Members are
    // destroyed in reverse order, so the settings are still there while the controller is taken
    // down.
    CSettings settings;
    server_test::SControllerBench bench;
};

// The market level and the alert level differ on purpose: a stop-loss notice must show 251.50 and
// an alert notice 118.25, so a notice that took the wrong field would not match.
Values StopLoss(LONG condition, double marketLevel = 251.5) {
    return {{"I_SHORTNAME", Text("МануВол")},
            {"TRADEBOARD", Text("TQBR")},
            {"I_ORDER_CONDITION", CVarType(condition)},
            {"I_MARKET_LEVEL", CVarType(marketLevel)},
            {"I_ALERT_LEVEL", CVarType(118.25)}};
}

// The activation price 99.9 appears in the notice with two decimals, as 99.90.
Values TakeProfit(LONG condition) {
    return {{"I_SHORTNAME", Text("АртеВол")},
            {"TRADEBOARD", Text("TQBR")},
            {"I_ORDER_CONDITION", CVarType(condition)},
            {"I_ACTIVATION_PRICE", CVarType(99.9)}};
}

// Works on its own copy of the values. The comparison is between a std::string and a C string, so
// it goes by text and not by address. It is needed when the field was cut from the catalog, since
// the row must then not name it.
Values Without(Values values, const std::string& acronym) {
    std::erase_if(values, [&](const auto& v) { return acronym == v.first; });
    return values;
}

// The notices are compared byte for byte, double blanks included. This one has no colons after its
// labels, while the two below do.
const char* const kStopLossText =
    "Условие по стоплоссу по инструменту  МануВол на рынке  Акции Т+ по уровню  251.50 достигнуто.";
// Carries the row's alert level, 118.25, and not its market level.
const char* const kAlertText =
    "Условие по алерту по инструменту:  МануВол на рынке:  Акции Т+ по уровню:  118.25 достигнуто.";
const char* const kTakeProfitText =
    "Условие по тейкпрофиту по инструменту:  АртеВол на рынке:  Акции Т+ по уровню:  99.90 достигнуто.";

// Each case stores its conditions in turn under key 1 and then compares everything the host
// recorded. A notice or alarm given too early, for the first row of {20, 21}, would therefore fail
// the case as well.
TEST(ServerAlerts, StopLossAndTakeProfitConditionsGiveTheirNoticesAndAlarms) {
    const struct {
        const char* name;
        const char* cut;  // taken out of the catalog
        const char* table;
        // When false the switch is not touched, and the cases then expect no notice while the
        // alarm can still sound: the two are decided separately.
        bool warning;
        // Alarm entries set before any row is stored. An empty list leaves the defaults, with
        // which the alarms sound; 0 silences an alarm, while 1 and 2 both let it sound on the
        // change.
        std::vector<std::pair<const char*, int>> alarms;
        bool loadedFirst;              // the row arrives after the end of the load
        // {20, 21} inserts the row with 20 and changes it to 21; a single {21} is an insert alone;
        // {21, 21} is a change that keeps the condition and so gives nothing.
        std::vector<LONG> conditions;  // an insert, then changes
        std::vector<std::string> notices;
        // Each entry is the alarm's name, its number and the table's name, joined by blanks, as
        // the test host records them.
        std::vector<std::string> played;
    } cases[] = {
        {"stop-loss reached",
         "",
         "STOPLOSS_TQ",
         true,
         {},
         false,
         {20, 21},
         {kStopLossText},
         {"stoploss_deployment 9 STOPLOSS_TQ"}},
        {"alert reached",
         "",
         "STOPLOSS_TQ",
         true,
         {},
         false,
         {20, 22},
         {kAlertText},
         {"alert_deployment 11 STOPLOSS_TQ"}},
        {"stop-loss executed",
         "",
         "STOPLOSS_TQ",
         true,
         {},
         false,
         {20, 31},
         {},
         {"stoploss_deployment 9 STOPLOSS_TQ"}},
        {"condition kept", "", "STOPLOSS_TQ", true, {}, false, {21, 21}, {}, {}},
        {"switch off, alarm once",
         "",
         "STOPLOSS_TQ",
         false,
         {{"stoploss_deployment", 1}},
         false,
         {20, 21},
         {},
         {"stoploss_deployment 9 STOPLOSS_TQ"}},
        {"switch off, alert alarm repeating",
         "",
         "STOPLOSS_TQ",
         false,
         {{"alert_deployment", 2}},
         false,
         {20, 21},
         {},
         {"stoploss_deployment 9 STOPLOSS_TQ"}},
        {"switch off, alarms off",
         "",
         "STOPLOSS_TQ",
         false,
         {{"stoploss_deployment", 0}},
         false,
         {20, 21},
         {},
         {}},
        {"no alert level", "<I_ALERT_LEVEL num=\"5\"/>", "STOPLOSS_TQ", true, {}, false, {20, 22}, {}, {}},
        {"inserted reached after the load",
         "",
         "STOPLOSS_TQ",
         true,
         {},
         true,
         {21},
         {},
         {"stoploss_deployment 9 STOPLOSS_TQ"}},
        {"inserted reached in the load", "", "STOPLOSS_TQ", true, {}, false, {21}, {}, {}},
        {"take-profit reached",
         "",
         "TAKEPROFIT_TQ",
         true,
         {},
         false,
         {20, 21},
         {kTakeProfitText},
         {"takeprofit_deployment 10 TAKEPROFIT_TQ"}},
        {"take-profit alert",
         "",
         "TAKEPROFIT_TQ",
         true,
         {},
         false,
         {20, 22},
         {},
         {"takeprofit_deployment 10 TAKEPROFIT_TQ"}},
        {"take-profit inserted executed after the load",
         "",
         "TAKEPROFIT_TQ",
         false,
         {{"takeprofit_deployment", 2}},
         true,
         {31},
         {},
         {"takeprofit_deployment 10 TAKEPROFIT_TQ"}},
        {"take-profit without activation price",
         "<I_ACTIVATION_PRICE num=\"4\"/>",
         "TAKEPROFIT_TQ",
         true,
         {},
         false,
         {20, 22},
         {},
         {}},
    };
    for (const auto& c : cases) {
        // A new bench for each case, so neither the settings nor the recorded notices of one case
        // reach the next.
        SAlertsBench bench(c.cut);
        if (c.warning) bench.settings.SetWarning("take_stop_alert_go", true);
        for (const auto& [name, value] : c.alarms) bench.settings.SetAlarm(name, value, "");
        // Has to come after the settings and before the first row: the same insert of 21 sounds
        // the alarm after the load and is silent within it.
        if (c.loadedFirst) bench.Loaded();
        // Made a std::string so that the table names are compared by text; two C strings would be
        // compared by address.
        const bool stopLoss = std::string(c.table) == "STOPLOSS_TQ";
        // For {20, 21} the first row has the level 200.0 and the second 251.5, so a notice made
        // from the old row would say 200.00. A single condition is the last one at once and gets
        // 251.5.
        for (std::size_t i = 0; i < c.conditions.size(); ++i) {
            // The notice shows the level of the changed row; the rows before have others.
            const double level = i + 1 == c.conditions.size() ? 251.5 : 200.0 + static_cast<double>(i);
            Values values = stopLoss ? StopLoss(c.conditions[i], level) : TakeProfit(c.conditions[i]);
            // The cut is never null; its first character tells whether there is one. The row drops
            // the field that the catalog of this case has lost.
            if (*c.cut) values = Without(values, stopLoss ? "I_ALERT_LEVEL" : "I_ACTIVATION_PRICE");
            bench.Store(c.table, 1, values);
        }
        // Whole lists are compared, so the order counts and an extra entry fails just like a
        // missing one.
        EXPECT_EQ(bench.bench.host.notices, c.notices) << c.name;
        EXPECT_EQ(bench.bench.host.alarms, c.played) << c.name;
    }
}

// Follows two requests through their life: condition 13 opens an alert, another store with 13 only
// refreshes it, and either condition 14 or the deletion of the row closes it.
TEST(ServerAlerts, AWithdrawalRequestHasOneAlertWhileItWaits) {
    SAlertsBench bench;
    // The account is a parameter so that a later store can differ from the first in that field
    // alone, with the condition unchanged.
    const auto request = [](ULONG condition, const char* account = "L01-7") {
        return Values{{"I_ORDER_CONDITION", CVarType(condition)},
                      {"I_CLIENT_FULLNAME", Text("Петрова Анна")},
                      {"I_ACCOUNT", Text(account)},
                      {"I_ORDER_NUMBER", CVarType(1077)}};
    };
    // Two rows with the same contents but different keys must give two alerts: the row key tells
    // them apart, not the text.
    bench.Store("TRANSACTIONS", 7, request(13));
    bench.Store("TRANSACTIONS", 8, request(13));
    CAlertController& alerts = bench.bench.controller->GetAlertList();
    // Fatal, because the checks below read the alert at index 0, which is the one of the row
    // stored first.
    ASSERT_EQ(alerts.GetCount(), 2);
    SAlertInfo alert;
    ASSERT_EQ(alerts.GetAt(0, alert), 0);
    EXPECT_EQ(alert.title, "Запрос на вывод средств ");
    EXPECT_EQ(alert.text, "От \"Петрова Анна\" со счета \"L01-7\" по распоряжению № 1077");
    EXPECT_EQ(alert.tableName, "TRANSACTIONS");
    EXPECT_EQ(alert.rowKey, 7);
    EXPECT_EQ(alert.serverIndex, 0);
    // Compared as one vector so that a failure shows the menu, the drawer and the sort column
    // together.
    EXPECT_EQ(std::vector<int>({alert.menuKind, alert.drawerKind, alert.sortColumn}),
              std::vector<int>({7, 2, 24}));
    // One blank between title and text: the title's own.
    const std::string line =
        "1  | Запрос на вывод средств От \"Петрова Анна\" со счета \"L01-7\" по "
        "распоряжению № 1077";
    // The line does not contain the row key, so rows 7 and 8 leave two identical lines.
    EXPECT_EQ(bench.bench.host.events, std::vector<std::string>(2, line));

    // Changed while it waits: the one alert takes the new text, nothing is announced again.
    const std::size_t announced = bench.bench.host.events.size();
    // Same key, same condition, another account. The count stays at 2, which shows that the alert
    // was replaced in its place and not added.
    bench.Store("TRANSACTIONS", 7, request(13, "L01-9"));
    EXPECT_EQ(alerts.GetCount(), 2);
    // The refreshed alert is still at index 0, so the update did not move it behind the one of row
    // 8.
    alerts.GetAt(0, alert);
    EXPECT_NE(alert.text.find("L01-9"), std::string::npos);
    EXPECT_EQ(bench.bench.host.events.size(), announced);

    // Carried out, or deleted: the alert goes.
    bench.Store("TRANSACTIONS", 7, request(14));
    EXPECT_EQ(alerts.GetCount(), 1);
    // Row 7 has no alert any more. Storing it again must neither open one nor remove the remaining
    // alert of row 8.
    bench.Store("TRANSACTIONS", 7, request(14));
    EXPECT_EQ(alerts.GetCount(), 1);
    QvDb2::CTable& table = bench.bench.controller->Table("TRANSACTIONS");
    // Row 8 still waits with condition 13, so here it is the deletion alone that closes the alert.
    bench.bench.controller->GetServerDataSource()->StoreDelete(table, std::int64_t{8});
    EXPECT_EQ(alerts.GetCount(), 0);
}

// The row holds only the client's number and two board codes; the text shows the names found for
// them. TQBR becomes Акции Т+ and PSFU becomes Фьючерсы.
TEST(ServerAlerts, TransferRequestsNameTheClientAndBothMarkets) {
    SAlertsBench bench;
    // Entered before the rows are stored, so that the name is there when the alert's text is made.
    // Number 99, used below, stays without an entry.
    bench.bench.model->clients[2] = QvModel::SClientInfo{2, 1, 1, "Иванов Иван", "trader", ""};
    const auto request = [](ULONG condition, LONG client) {
        return Values{{"I_ORDER_CONDITION", CVarType(condition)},
                      {"I_CLIENT_NAME", CVarType(client)},
                      {"TRADEBOARD", Text("TQBR")},
                      {"I_TOTRADEBOARD", Text("PSFU")}};
    };
    bench.Store("RUR_TRANSACTIONS", 3, request(20, 2));
    bench.Store("RUR_TRANSACTIONS", 4, request(20, 99));
    CAlertController& alerts = bench.bench.controller->GetAlertList();
    ASSERT_EQ(alerts.GetCount(), 2);
    SAlertInfo alert;
    alerts.GetAt(0, alert);
    EXPECT_EQ(alert.title, "Запрос на перевод средств");
    EXPECT_EQ(alert.text, "Клиент Иванов Иван просит перевести рублевые средства с Акции Т+ на Фьючерсы");
    // A transfer alert sets no menu, drawer or sort column of its own, unlike a withdrawal with 7,
    // 2 and 24.
    EXPECT_EQ(std::vector<int>({alert.menuKind, alert.drawerKind, alert.sortColumn}), std::vector<int>(3, 0));
    // An unknown client has an empty name; the line has the one blank added.
    EXPECT_EQ(
        bench.bench.host.events.back(),
        "1  | Запрос на перевод средств Клиент  просит перевести рублевые средства с Акции Т+ на Фьючерсы");
    // In this table 20 waits and 13 ends the wait, while in TRANSACTIONS 13 waits and 14 ends it.
    // A condition number must be read together with its table.
    bench.Store("RUR_TRANSACTIONS", 3, request(13, 2));
    EXPECT_EQ(alerts.GetCount(), 1);
}

// ---- the alert list's alarms ----

SAlertInfo Alert(const char* table, LONG key) {
    // Only the table and the row key are filled in; the alarm of an alert is looked up by its
    // table.
    SAlertInfo alert;
    alert.tableName = table;
    alert.rowKey = key;
    return alert;
}

struct SAlertListBench {
    // The body runs after all members are constructed, so the alert list already has the host when
    // the settings are attached. The list is declared last and is therefore destroyed before the
    // host and the settings.
    SAlertListBench() { host.settings = &settings; }
    server_test::CTestHost host;
    CSettings settings;
    CAlertController alerts{&host};
};

// The number in the played entry depends on the table: 2, 4 and 3 here. The entry ends in a blank
// because the part after the number is empty for these alarms.
TEST(AlertList, ANewAlertSoundsTheAlarmOfItsTableWithThatTablesKind) {
    const struct {
        const char* table;
        int value;  // -1: no alarm entry
        std::vector<std::string> played;
    } cases[] = {
        {"TRANSACTIONS", 1, {"TRANSACTIONS 2 "}},
        {"RUR_TRANSACTIONS", 2, {"RUR_TRANSACTIONS 4 "}},
        {"MONEY_DEMAND", 2, {"MONEY_DEMAND 3 "}},
        {"TRANSACTIONS", 0, {}},
        {"TRANSACTIONS", -1, {}},
    };
    for (const auto& c : cases) {
        SAlertListBench bench;
        // With -1 no entry is made at all, which differs from an entry of 0: both are silent, but
        // only the entry has a path to return.
        if (c.value >= 0) bench.settings.SetAlarm(c.table, c.value, "ring.wav");
        bench.alerts.Add(Alert(c.table, 1));
        EXPECT_EQ(bench.host.alarms, c.played) << c.table << " " << c.value;
        std::string name, path;
        const SAlertInfo alert = Alert(c.table, 1);
        // With an alert given, the answer is whether its table's alarm sounds. The name and the
        // path are filled in even when the answer is false, as with the value 0, so a caller must
        // go by the returned value.
        EXPECT_EQ(bench.alerts.FindAlarm(name, path, &alert), !c.played.empty());
        EXPECT_EQ(name, c.table);
        EXPECT_EQ(path, c.value >= 0 ? "ring.wav" : "");
    }
}

// With a null alert FindAlarm looks over the pending alerts as a whole. A table qualifies when it
// has an alert and its alarm has the value 2.
TEST(AlertList, TheReminderIsTheFirstRepeatingTableInByteOrderBelowFiveHundredAlerts) {
    SAlertListBench bench;
    std::string name, path;
    EXPECT_FALSE(bench.alerts.FindAlarm(name, path, nullptr)) << "no alerts";
    bench.alerts.Add(Alert("TRANSACTIONS", 1));
    EXPECT_FALSE(bench.alerts.FindAlarm(name, path, nullptr)) << "no alarms at all";
    bench.settings.SetAlarm("TRANSACTIONS", 1, "once.wav");
    EXPECT_FALSE(bench.alerts.FindAlarm(name, path, nullptr)) << "a once-alarm sounded at the arrival";
    bench.settings.SetAlarm("TRANSACTIONS", 2, "t.wav");
    bench.settings.SetAlarm("RUR_TRANSACTIONS", 2, "r.wav");
    // MONEY_DEMAND sorts first but has the value 1 and is passed over. Of the two tables with 2,
    // RUR_TRANSACTIONS comes before TRANSACTIONS although its alert was added last.
    bench.settings.SetAlarm("MONEY_DEMAND", 1, "");
    bench.alerts.Add(Alert("MONEY_DEMAND", 1));
    bench.alerts.Add(Alert("RUR_TRANSACTIONS", 1));
    ASSERT_TRUE(bench.alerts.FindAlarm(name, path, nullptr));
    EXPECT_EQ(name, "RUR_TRANSACTIONS");
    EXPECT_EQ(path, "r.wav");

    // Three alerts are pending, so keys 2 to 497 add 496 more and make 499. Key 1 is already taken
    // in this table. At 499 the reminder still answers.
    for (int key = 2; bench.alerts.GetCount() < 499; ++key) bench.alerts.Add(Alert("TRANSACTIONS", key));
    EXPECT_TRUE(bench.alerts.FindAlarm(name, path, nullptr));
    // Key 1000 lies beyond the keys of the loop, so this is a new alert, the 500th, and it
    // silences the reminder.
    bench.alerts.Add(Alert("TRANSACTIONS", 1000));
    EXPECT_FALSE(bench.alerts.FindAlarm(name, path, nullptr));
}

// A program whose main window takes the posted views' records.
class CViewsWindow : public app::IProgramController {
public:
    // Installs itself and the posting function for the whole program, so only one such object may
    // exist at a time.
    CViewsWindow() {
        app::SetProgramController(this);
        // The lambda captures nothing and so cannot reach the object; it writes to the static list
        // instead.
        app::SetPostMessageFunction([](HWND window, UINT message, WPARAM wParam, LPARAM) -> BOOL {
            // A message for another window or with another number is refused and its pointer is
            // left alone, since it need not be a view record.
            if (window != kMain || message != WM_OPEN_TABLE_VIEW) return FALSE;
            // The pointer in wParam changes owner here: the list deletes the record, and TRUE
            // tells the sender that it was taken.
            Posted().emplace_back(reinterpret_cast<TableViewOptions*>(wParam));
            return TRUE;
        });
    }
    // The posting function is removed first, so nothing more can arrive. The record does not own
    // its filter, which is therefore deleted separately; deleting a null filter does nothing. The
    // list is static and would otherwise carry its records into a later object.
    ~CViewsWindow() override {
        app::SetPostMessageFunction(nullptr);
        app::SetProgramController(nullptr);
        for (const auto& options : Posted()) delete options->filter;
        Posted().clear();
    }
    static std::vector<std::unique_ptr<TableViewOptions>>& Posted() {
        static std::vector<std::unique_ptr<TableViewOptions>> posted;
        return posted;
    }
    // The test relies on GetMainWindow alone; the other overrides do nothing or return an empty
    // answer.
    void SetOwnResourceInstance(HMODULE) override {}
    void SetSecondLanguageInstance(HMODULE) override {}
    void Init() override {}
    int EnterRun(int) override { return 0; }
    void Exit() override {}
    HWND GetMainWindow() const override { return kMain; }
    std::string LoadResourceText(UINT) const override { return {}; }

    // Only compared with the window of a posted message, never used as a real window. A
    // reinterpret_cast is not allowed in a constexpr, hence the inline constant.
    static inline const HWND kMain = reinterpret_cast<HWND>(0x1234);
};

// The view of an alert goes to the main window with the alert's server, table, menu, drawer and sort,
// a copy of its filter (none for an empty one) and the reuse of an open view; no alert, no view.
TEST(AlertList, OpeningAnAlertsViewPostsItsTableViewToTheMainWindow) {
    // Declared before the alert list, so the posting function stays installed until the list is
    // gone.
    CViewsWindow program;
    CAlertController alerts;
    SAlertInfo withdrawal;
    withdrawal.serverIndex = 1;
    withdrawal.tableName = "TRANSACTIONS";
    withdrawal.menuKind = 7;
    withdrawal.drawerKind = 2;
    withdrawal.sortColumn = 24;
    // One filter value, so that the posted view must carry a filter; the second alert below has
    // none.
    withdrawal.filter.SetFilterValueAt(3, CVarType(LONG(602)));
    alerts.Add(withdrawal);
    SAlertInfo call;
    call.tableName = "MONEY_DEMAND";
    alerts.Add(call);

    EXPECT_EQ(alerts.OpenAlertView(0), 0);
    // The other way to open a view has to end in the same posted message.
    alerts.OpenView(1);
    // With two alerts the valid indexes are 0 and 1, so 2 and -1 are the nearest ones outside on
    // either side.
    alerts.OpenAlertView(2);
    alerts.OpenAlertView(-1);
    auto& posted = CViewsWindow::Posted();
    // Fatal, because the records are taken by index below.
    ASSERT_EQ(posted.size(), 2u) << "an index with no alert opens nothing";
    const TableViewOptions& first = *posted[0];
    EXPECT_EQ(first.serverIndex, 1);
    EXPECT_EQ(first.table, "TRANSACTIONS");
    EXPECT_EQ(first.ctxMenu, 7);
    EXPECT_EQ(first.draw, 2);
    EXPECT_EQ(first.sort, 24);
    EXPECT_TRUE(first.reuse);
    ASSERT_NE(first.filter, nullptr);
    std::vector<CVarType> values;
    EXPECT_EQ(first.filter->GetFilterValuesAt(3, values), 1);
    // The copy is the view's: the alert keeps its own.
    SAlertInfo kept;
    alerts.GetAlertInfo(0, kept);
    EXPECT_NE(&kept.filter, first.filter);
    // Opening the view copied the filter and did not move it out of the alert, which can be opened
    // again.
    EXPECT_FALSE(kept.filter.IsEmpty());
    EXPECT_EQ(posted[1]->table, "MONEY_DEMAND");
    EXPECT_EQ(posted[1]->filter, nullptr) << "an empty filter: the whole table";
    EXPECT_EQ(alerts.GetCount(), 2) << "the alerts stay pending";
}

}  // namespace
