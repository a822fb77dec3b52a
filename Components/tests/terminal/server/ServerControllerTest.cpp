// The server controller's life: what construction makes, the catalog and tables Start loads and the
// services it makes in order (and how each one's failure is taken), what Stop and destruction take
// down in order, the accessors of missing services, and sending while disconnected.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Thrown.h"
#include "terminal/server/ServerMessages.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

using namespace server_test;
using testing_support::ThrownText;

// The journal from `from` on.
Journal Since(const Journal& journal, std::size_t from) {
    // The journal's size is taken before a step and passed here afterwards, so the result is what
    // that step added. The start must not lie beyond the end; a start equal to the size gives an
    // empty journal.
    return Journal(journal.begin() + from, journal.end());
}

// Needs a started controller, because the data source exists only between Start and Stop. The
// names come in the schema's order, so two lists can be compared directly.
std::vector<std::string> TableNames(CServerController& controller) {
    std::vector<std::string> names;
    for (const auto& [name, table] : controller.GetDataSource()->GetSchema()) names.push_back(name);
    return names;
}

// Looks for the exact name: QUOTES_TQBR and QUOTES_TQBR* are two different entries.
bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Nothing here calls Start, so the journal shows the work of the constructor alone. The index
// given to the bench chooses the server: 0 is the first, 1 the second.
TEST(ServerControllerLife, ConstructionMakesTheExportAndOnTheFirstServerTheTwoBindings) {
    SControllerBench first(0);
    EXPECT_EQ(first.journal, (Journal{"make DatabaseExport", "make TrustManager", "make Graph3D"}));
    EXPECT_NE(first.controller->GetExportDB(), nullptr);
    EXPECT_EQ(first.controller->m_queueLimit, CServerController::kQueueMessages);
    EXPECT_STREQ(first.controller->GetSystemName(), "Tessamar");
    EXPECT_EQ(first.controller->GetCurrentConnInfo().systemName, "Tessamar");
    EXPECT_EQ(first.controller->GetConnectionState(), CServerController::kDisconnected);
    EXPECT_EQ(first.controller->GetCurrentClientId(), -1);
    EXPECT_EQ(first.controller->GetTAExportStatus(), 2);
    EXPECT_EQ(first.controller->GetCatalogFilePath(), first.folder.folder() + "catalog.xml");
    // The data source does not exist before Start, so code that runs earlier must expect null.
    EXPECT_EQ(first.controller->GetServerDataSource(), nullptr);

    SControllerBench second(1);
    EXPECT_EQ(second.journal, (Journal{"make DatabaseExport"}));
    EXPECT_STREQ(second.controller->GetSystemName(), "Quvalon");
    EXPECT_EQ(second.controller->GetLastConnInfo().systemName, "Quvalon");
    // The second server has its own catalog file name, so two controllers sharing one user folder
    // do not overwrite each other's catalog.
    EXPECT_EQ(second.controller->GetCatalogFilePath(), second.folder.folder() + "tm_catalog.xml");

    // A binding that cannot be made leaves its slot empty; the other is still made.
    SControllerBench failing(0, CatalogDocument(), {{EServerService::TrustManager, {true, false, false}}});
    // The first of the three fault flags makes the creation fail. Construction takes that quietly,
    // and a caller finds null in the slot.
    EXPECT_EQ(failing.controller->GetService(EServerService::TrustManager), nullptr);
    EXPECT_NE(failing.controller->GetService(EServerService::Graph3D), nullptr);
}

// Both servers go through the same checks, because the tables and folders must work out for each
// index, not only for the first.
TEST(ServerControllerLife, StartLoadsTheCatalogFileAndTheBuiltinTablesInTheControllersFolders) {
    for (const int index : {0, 1}) {
        SControllerBench bench(index);
        CTestServerController& controller = *bench.controller;
        controller.Start();
        EXPECT_TRUE(controller.IsStarted());
        const std::vector<std::string> tables = TableNames(controller);
        // The list mixes tables of the tests' catalog with built-in ones, and plain names with a
        // starred one, so a source that was not loaded shows up by name.
        for (const char* name : {"SECURITIES_TQBR", "ORDERS_TQ", "QUOTES_TQBR*", "NEW_ORDER",
                                 "LOCAL_EXT_ORDERS", "DIDEDEZ_CALCOPTION", "FUTURES_CALCOPTION"})
            EXPECT_TRUE(Has(tables, name)) << name << " of controller " << index;
        EXPECT_EQ(bench.model->subscribed, 1);
        EXPECT_EQ(controller.GetNewsTableName(), "NEWS");
        // The streamed message is evaluated only when the check fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(bench.host.errors.empty()) << bench.host.ErrorLines().front();
        // Index 0 gives data/qv and index 1 gives data/tm, both below the user folder.
        const std::string folder = bench.folder.folder() + "data/" + (index == 1 ? "tm" : "qv");
        EXPECT_EQ(controller.GetControllerDataFolder(), folder);
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        // The data source is given the common parent folder with its closing slash, not the
        // controller's own subfolder.
        EXPECT_EQ(controller.GetServerDataSource()->Get_Property(QvDb2::PROPERTY_DATA_FOLDER).GetString(),
                  bench.folder.folder() + "data/");
    }
}

TEST(ServerControllerLife, WithoutACatalogFileStartGoesOnQuietlyAndTheBuiltinTablesComeWithTheCatalog) {
    // The built-in catalog takes its acronyms from the server's: alone it cannot be merged, so it
    // waits for the server's catalog instead of being refused, an error in the log, at every start.
    for (const int index : {0, 1}) {
        // An empty text in place of the catalog document stands for a server that has no catalog
        // file yet.
        SControllerBench bench(index, std::string());
        bench.controller->Start();
        EXPECT_TRUE(bench.controller->IsStarted()) << index;
        // Not even the built-in tables are there, and the start still counts as done.
        EXPECT_TRUE(TableNames(*bench.controller).empty()) << index;
        EXPECT_TRUE(bench.host.errors.empty()) << bench.host.ErrorLines().front();

        // The file is written to the path the controller itself names, and a reload is enough to
        // read it: no second Start is needed.
        testing_support::WriteAll(bench.controller->GetCatalogFilePath(), CatalogDocument());
        bench.controller->ReloadCatalog();
        const std::vector<std::string> tables = TableNames(*bench.controller);
        for (const char* name : {"SECURITIES_TQBR", "DIDEDEZ_CALCOPTION", "FUTURES_CALCOPTION"})
            EXPECT_TRUE(Has(tables, name)) << name << " of controller " << index;
        EXPECT_TRUE(bench.host.errors.empty()) << bench.host.ErrorLines().front();
    }
}

// The loss of one base table must stay local: the start succeeds, the derived table exists without
// its starred form, and the other tables are complete.
TEST(ServerControllerLife, ABuiltinTableWhoseBaseTableTheCatalogLacksIsKeptWithoutKeyAndLogged) {
    // A built-in calculated table copies its fields from a quotes table of the server's catalog.
    struct SCase {
        const char* removed;  // the base table's element in the tests' catalog
        const char* derived;
        const char* indexed;  // another derived table, whose base table is still there
    };
    const SCase cases[] = {
        {"  <QUOTES_PSOP type=\"1\"><struct><I_RID num=\"0\"/><I_SHORTNAME "
         "num=\"1\"/></struct></QUOTES_PSOP>\n",
         "OPTION_CALCOPTION", "FUTURES_CALCOPTION*"},
        {"  <QUOTES_PSFU type=\"1\" name=\"Futures quotes\">\n   <parents><PSFU/></parents>\n"
         "   <struct><I_RID num=\"0\"/><TRADEBOARD num=\"1\"/><I_SHORTNAME num=\"2\"/><I_LAST num=\"3\"/>"
         "<I_FULLNAME num=\"4\"/></struct>\n  </QUOTES_PSFU>\n",
         "FUTURES_CALCOPTION", "OPTION_CALCOPTION*"},
    };
    // Each round cuts one base table from a fresh copy of the catalog, so the other derived table
    // can serve as the control.
    for (const SCase& c : cases) {
        std::string catalog = CatalogDocument();
        const std::size_t at = catalog.find(c.removed);
        // The element is searched byte for byte, blanks and line breaks included. The check is
        // fatal because erase would throw on npos, and an uncut catalog would prove nothing.
        ASSERT_NE(at, std::string::npos) << c.derived;
        catalog.erase(at, std::strlen(c.removed));

        SControllerBench bench(0, catalog);
        CTestServerController& controller = *bench.controller;
        // ThrownText answers "nothing thrown" when the call returns normally, so this fails with
        // the exception's text if Start throws.
        EXPECT_EQ(ThrownText([&] { controller.Start(); }), "nothing thrown") << c.derived;
        EXPECT_TRUE(controller.IsStarted()) << c.derived;
        EXPECT_EQ(bench.model->subscribed, 1) << c.derived;
        const std::vector<std::string> tables = TableNames(controller);
        EXPECT_TRUE(Has(tables, c.derived)) << c.derived;
        // The starred name stands for the keyed form. Without PSOP quotes there is
        // OPTION_CALCOPTION but no OPTION_CALCOPTION*, while FUTURES_CALCOPTION* is still made.
        EXPECT_FALSE(Has(tables, std::string(c.derived) + "*")) << c.derived;
        for (const char* name : {"QUOTES_TQBR*", c.indexed, "NEW_ORDER", "LOCAL_EXT_ORDERS"})
            EXPECT_TRUE(Has(tables, name)) << name << " without the base of " << c.derived;
        // The whole list is compared, so the missing base table may cost exactly one line and no
        // follow-up errors.
        EXPECT_EQ(bench.host.ErrorLines(),
                  (std::vector<std::string>{"CServerDataSource::CreateTable | The table " +
                                            std::string(c.derived) + " has no key field and keeps no rows"}));
        ASSERT_FALSE(bench.host.errors.empty());
        // The error goes to the log and is not shown, so the user's start is not interrupted by
        // it.
        EXPECT_TRUE(bench.host.errors[0].log);
        EXPECT_FALSE(bench.host.errors[0].show);

        // Reloading makes the table again the same way.
        controller.ReloadCatalog();
        EXPECT_EQ(TableNames(controller), tables) << c.derived;
    }
}

// Two reloads and not one: a table that is added again, or dropped, on each reload would make the
// list differ from the first.
TEST(ServerControllerLife, ReloadingTheCatalogLeavesOneTablePerCatalogTable) {
    SControllerBench bench;
    bench.controller->Start();
    const std::vector<std::string> before = TableNames(*bench.controller);
    bench.controller->ReloadCatalog();
    bench.controller->ReloadCatalog();
    EXPECT_EQ(TableNames(*bench.controller), before);
}

// The services Start makes, as "make X" and "start X", in order.
Journal MadeAndStarted(const std::vector<const char*>& names) {
    Journal journal;
    // The entries alternate: for {"A", "B"} the result is make A, start A, make B, start B. Each
    // service must thus be started before the next one is made.
    for (const char* name : names) {
        journal.push_back(std::string("make ") + name);
        journal.push_back(std::string("start ") + name);
    }
    return journal;
}

TEST(ServerControllerLife, StartMakesTheServicesInOrderTheSecondServerWithoutTheFirstServersOwn) {
    SControllerBench first(0);
    // Taken after construction, so the export and the two bindings made there are left out of the
    // comparison.
    std::size_t from = first.journal.size();
    first.controller->Start();
    EXPECT_EQ(Since(first.journal, from),
              MadeAndStarted({"HistoryProvider", "HistoryCache", "NewsLog", "MessageLog", "FileLog",
                              "OptionCalculator", "OrderBookMonitor", "DataOnDemand", "DynamicOrders",
                              "TickerTape", "TechAnalysisExport", "RequestData", "OrderBookExcelExport",
                              "StrategyController", "ExtProtoServer"}));

    SControllerBench second(1);
    // The same variable is set anew from the second journal; each bench keeps its own.
    from = second.journal.size();
    second.controller->Start();
    // Six services of the first server are absent: OptionCalculator, TickerTape,
    // TechAnalysisExport, RequestData, StrategyController and ExtProtoServer. The others keep
    // their relative order.
    EXPECT_EQ(Since(second.journal, from),
              MadeAndStarted({"HistoryProvider", "HistoryCache", "NewsLog", "MessageLog", "FileLog",
                              "OrderBookMonitor", "DataOnDemand", "DynamicOrders", "OrderBookExcelExport"}));
}

// A failure is either absorbed, and the services after it are still made, or it leaves Start as an
// exception. Which of the two happens depends on the slot.
TEST(ServerControllerLife, EachServiceFailureAtStartIsTakenAsItsSlotSays) {
    const struct {
        EServerService slot;
        // The flags are for making, starting and stopping, in this order; a case sets one of the
        // first two.
        SStandInFaults fault;
        bool startFails;
        // Whether the slot holds an object afterwards. A failed making leaves it empty; a failed
        // start leaves the object in place, even for DataOnDemand, where Start itself throws.
        bool kept;
    } cases[] = {
        {EServerService::TickerTape, {false, true, false}, false, true},
        {EServerService::TickerTape, {true, false, false}, false, false},
        {EServerService::OrderBookExcelExport, {false, true, false}, false, true},
        {EServerService::StrategyController, {false, true, false}, false, true},
        {EServerService::ExtProtoServer, {false, true, false}, false, true},
        {EServerService::ExtProtoServer, {true, false, false}, false, false},
        {EServerService::HistoryProvider, {true, false, false}, true, false},
        {EServerService::DataOnDemand, {false, true, false}, true, true},
    };
    for (const auto& c : cases) {
        SControllerBench bench(0, CatalogDocument(), {{c.slot, c.fault}});
        const std::string label = std::string(SlotName(c.slot)) + (c.fault.make ? " made" : " started");
        if (c.startFails) {
            // Only the fact of an exception is checked. The controller must not count as started
            // after it.
            EXPECT_NE(ThrownText([&] { bench.controller->Start(); }), "nothing thrown") << label;
            EXPECT_FALSE(bench.controller->IsStarted()) << label;
        } else {
            // An exception here would end the test, so an absorbed failure is checked by the plain
            // call. ExtProtoServer is the last service made, and finding it shows that Start went
            // through to its end.
            bench.controller->Start();
            EXPECT_TRUE(bench.controller->IsStarted()) << label;
            // The services after it were made all the same.
            EXPECT_TRUE(c.slot == EServerService::ExtProtoServer ||
                        bench.controller->GetService(EServerService::ExtProtoServer) != nullptr)
                << label;
        }
        // Checked after both branches, because a slot has a defined state whether or not Start
        // threw.
        EXPECT_EQ(bench.controller->GetService(c.slot) != nullptr, c.kept) << label;
    }
}

// This failure does not stop the controller, so the error record is the only sign of it. It must
// therefore be shown as well as logged.
TEST(ServerControllerLife, AnExtProtoServerThatDoesNotStartIsShownAndLogged) {
    SControllerBench bench(0, CatalogDocument(), {{EServerService::ExtProtoServer, {false, true, false}}});
    bench.controller->Start();
    // Fatal, because the record is read by index next.
    ASSERT_EQ(bench.host.errors.size(), 1u);
    const CTestHost::SError& error = bench.host.errors[0];
    EXPECT_EQ(error.caption, "ExtProtoServer start failed. ");
    EXPECT_EQ(error.text,
              "Exception while ExtProtoServer starting. CStandIn::Start in ExtProtoServer did not start.");
    EXPECT_TRUE(error.log);
    EXPECT_TRUE(error.show);
}

// The third fault flag makes ExtProtoServer throw when it is stopped. It comes first in the order,
// so everything after it in the journal proves that Stop continued.
TEST(ServerControllerLife, StopTakesTheServicesDownInOrderAndWritesTheLastConnectionInfo) {
    SControllerBench bench(0, CatalogDocument(), {{EServerService::ExtProtoServer, {false, false, true}}});
    CTestServerController& controller = *bench.controller;
    controller.Start();
    const std::size_t from = bench.journal.size();
    // Clears the messages posted during Start, so that the comparison below sees those of Stop
    // alone.
    bench.host.posted.clear();
    EXPECT_TRUE(controller.StopController());
    // Only some services end here. A stop comes before a save and a save before the delete; the
    // logs, TickerTape, StrategyController and DataOnDemand are not in the list and live on until
    // destruction.
    EXPECT_EQ(Since(bench.journal, from),
              (Journal{"stop ExtProtoServer", "delete ExtProtoServer", "stop OptionCalculator",
                       "delete OptionCalculator", "stop OrderBookExcelExport", "save OrderBookExcelExport",
                       "delete OrderBookExcelExport", "delete OrderBookMonitor", "stop TechAnalysisExport",
                       "delete TechAnalysisExport", "delete RequestData", "delete HistoryCache",
                       "delete HistoryProvider", "delete DynamicOrders"}));
    // The external-protocol server's failure is logged, not shown; the rest of Stop went on.
    ASSERT_EQ(bench.host.errors.size(), 1u);
    EXPECT_EQ(bench.host.errors[0].caption, "Exception while stopping ExtProtoServer.CStandIn::Stop");
    EXPECT_EQ(bench.host.errors[0].text, "ExtProtoServer did not stop");
    // Not shown, in contrast to a failed start of the same service.
    EXPECT_FALSE(bench.host.errors[0].show);
    EXPECT_EQ(controller.lastConnInfoWrites, 1);
    EXPECT_FALSE(controller.IsStarted());
    // Stop removes the data source, so references to its tables must not be kept beyond it.
    EXPECT_EQ(controller.GetDataSource(), nullptr);
    // Exactly one message reports the new connection state to the main frame.
    EXPECT_EQ(bench.host.posted,
              (std::vector<std::tuple<UINT, WPARAM, LPARAM>>{{server_messages::kConnectionState, 0, 0}}));

    // Stop answers what writing the last connection information answers.
    controller.Start();
    // This sets the answer of the test controller's write. The controller was started again before
    // it, so a stopped controller can be reused.
    controller.lastConnInfoWritten = false;
    EXPECT_FALSE(controller.StopController());
}

// What was made at construction, and the services Stop leaves alone, is released only by the
// destructor.
TEST(ServerControllerLife, DestructionDeletesWhatStopLeftInOrder) {
    SControllerBench bench;
    bench.controller->Start();
    bench.controller->StopController();
    // Taken after Stop, so the entries checked there do not appear again.
    const std::size_t from = bench.journal.size();
    // Destroys the controller while the bench, with its journal, stays alive to be read.
    bench.controller.reset();
    // The order is fixed by the list and is not the reverse of creation. TickerTape is stopped and
    // saved only now, and StrategyController is saved without a stop entry.
    EXPECT_EQ(
        Since(bench.journal, from),
        (Journal{"delete FileLog", "delete DatabaseExport", "delete TrustManager", "delete Graph3D",
                 "stop TickerTape", "save TickerTape", "delete TickerTape", "save StrategyController",
                 "delete StrategyController", "delete DataOnDemand", "delete MessageLog", "delete NewsLog"}));
}

TEST(ServerControllerLife, AccessorsOfMissingServicesThrowTheirOwnTexts) {
    // The second server is started and still has no ticker tape, so the accessor throws for a
    // service this server does not have, not for a controller that was not started.
    SControllerBench second(1);
    second.controller->Start();
    CServerController& controller = *second.controller;
    const struct {
        const char* label;
        // The calls are stored as functions because each must run inside ThrownText, which catches
        // the exception and returns its text.
        std::function<void()> call;
        const char* thrown;
    } cases[] = {
        {"ticker tape", [&] { controller.GetQvTickerTapeManager<CStandIn>(); },
         "CQvTickerTapeManager& GetQvTickerTapeManager()  | m_QvTickerTapeManager == 0"},
        // A service of another class than asked for is missing too.
        {"message log", [&] { controller.GetMessageLog<CRecordingExport>(); },
         "CMessageLogController& CServerController::GetMessageLog(void) | m_messageLog == 0"},
    };
    // The texts are compared exactly, including the differing blanks before the bar.
    for (const auto& c : cases) EXPECT_EQ(ThrownText(c.call), c.thrown) << c.label;
    // The opposite case: a service that is present and of the requested class is returned by
    // reference.
    EXPECT_EQ(controller.GetDataOnDemandManager<CStandIn>().Name(), "DataOnDemand");
    // Not every accessor throws: this one, like GetExportDB below, answers a missing service with
    // null, so the caller has to test it.
    EXPECT_EQ(controller.GetCalculationOption<CStandIn>(), nullptr);

    testing_support::TempDir folder;
    CTestHost host;
    // Only the host and the folder are filled in, and Start is not called, so the service slots
    // asked for below are empty.
    SServerControllerSetup empty;
    empty.host = &host;
    empty.userDataFolder = folder.folder();
    // The setup is moved into the controller and must not be used afterwards. The folder and the
    // host are declared earlier and so outlive the controller.
    CServerController bare(0, std::move(empty));
    const struct {
        std::function<void()> call;
        const char* thrown;
    } missing[] = {
        {[&] { bare.GetFileLog<CStandIn>(); }, "CFileLogController& GetFileLog(void) | m_fileLog == 0"},
        {[&] { bare.GetNewsLog<CStandIn>(); }, "CNewsLogController& GetNewsLog(void)  | m_newsLog == 0"},
        {[&] { bare.GetDataOnDemandManager<CStandIn>(); },
         "CDataOnDemandManager& GetDataOnDemandManager() | m_pDataOnDemandManager == 0"},
        {[&] { bare.GetDynamicOrdersManager<CStandIn>(); },
         "CDynamicOrdersManager& GetDynamicOrdersManager() | m_pDynamicOrdersManager == 0"},
    };
    for (const auto& m : missing) EXPECT_EQ(ThrownText(m.call), m.thrown);
    EXPECT_EQ(bare.GetExportDB(), nullptr);
}

// Both roads, a raw text and a row request, must end the same way: the caller gets a failure, and
// the text is kept in the log.
TEST(ServerControllerLife, SendingWhileDisconnectedAnswers21AndLogsTheText) {
    SControllerBench bench;
    bench.controller->Start();
    // The refusal is a return value, not an exception, so callers have to check for 21.
    EXPECT_EQ(bench.controller->SendText("|100^52|", true), 21);
    // A row request of the data source takes the same road.
    QvDb2::CTable& orders = bench.controller->Table("ORDERS_TQ");
    // InsertRow turns the failed sending into false.
    EXPECT_FALSE(bench.controller->GetDataSource()->InsertRow(
        orders, MakeRow(orders, 1, {{"I_QUANTITY", CVarType(5)}})));
    // One entry for each attempt; fatal because the first is read by index.
    ASSERT_EQ(bench.controller->notSent.size(), 2u);
    EXPECT_EQ(bench.controller->notSent[0], "|100^52|");
    // Each is shown as the missing connection, and logged with its text.
    ASSERT_EQ(bench.host.errors.size(), 4u);
    EXPECT_EQ(bench.host.errors[0].caption, "Сообщение не может быть отправлено.");
    EXPECT_EQ(bench.host.errors[0].text, "Нет связи с торговым сервером. \r\n");
    EXPECT_TRUE(bench.host.errors[0].show);
    EXPECT_EQ(bench.host.errors[1].caption, "Сообщение не было отправлено: ");
    EXPECT_EQ(bench.host.errors[1].text, "|100^52|");
    // The raw message text goes to the log only; the user sees just the missing connection.
    EXPECT_FALSE(bench.host.errors[1].show);
}

// The first argument is the number of subscribed tables and the second the number loaded.
TEST(ServerControllerLife, LoadProgressGoesToTheMainFrameAsAPercentage) {
    SControllerBench bench;
    using Post = std::tuple<UINT, WPARAM, LPARAM>;
    // 1 of 4 gives 25. 2 of 3 is 66.67 and is cut to 66, not rounded up. 5 of 3 would be 166 and
    // is held at 100.
    for (const auto& [subscribed, loaded, percent] : {std::tuple{4, 1, 25}, {3, 2, 66}, {3, 5, 100}}) {
        // Cleared in each round, so the comparison also proves that one call posts exactly one
        // message.
        bench.host.posted.clear();
        bench.controller->OnLoadProgress(subscribed, loaded);
        EXPECT_EQ(bench.host.posted, (std::vector<Post>{{server_messages::kLoadProgress, 1, percent}}))
            << loaded;
    }
    bench.host.posted.clear();
    // With nothing subscribed there is no percentage to work out, as it would divide by zero, and
    // no message is posted.
    bench.controller->OnLoadProgress(0, 0);
    EXPECT_TRUE(bench.host.posted.empty());
}

// Two ways to have no address: a host without settings, and settings whose server entries are
// empty. Both calls must return false and leave the state as it was.
TEST(ServerControllerLife, ConnectWithoutAServerAddressStartsNothing) {
    SControllerBench bench;
    bench.controller->Start();
    EXPECT_FALSE(bench.controller->Connect());  // no settings at all
    CSettings settings;
    // The entries exist but are left at their defaults, so the lookup by server index succeeds and
    // it is the address that is missing.
    settings.m_servers.resize(2);
    bench.host.settings = &settings;
    EXPECT_FALSE(bench.controller->Connect());
    EXPECT_EQ(bench.controller->GetConnectionState(), CServerController::kDisconnected);
    // The two refused calls together leave a single line in the event log.
    EXPECT_EQ(bench.host.events, (std::vector<std::string>{"0  | Не указан сервер для подключения."}));
}

}  // namespace
