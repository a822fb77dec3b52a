// The table link server answering a client of the DDE library: connections by table, requests and
// advise links by field and row, the values as one-cell fast tables. The client runs on a thread of
// its own while the test's thread, the server's, dispatches.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "terminal/tables/TableTestSupport.h"
#include "terminal/tableview/DdeCSVManager.h"
#include "terminal/tableview/TableViewServer.h"

namespace {

using tables_test::MakeColumns;
using tables_test::MakeRow;
using tables_test::Text;

// Stands behind the DDE manager as its server: it owns the tables, knows one dictionary and keeps
// what is logged. The parameter lookup finds nothing and releasing a table does nothing, so the
// tables stay in the source between clients.
class CLinkServer : public ITableViewServer {
public:
    CLinkServer() : source(nullptr) {}
    QvDb2::CDataSource& GetDataSource() override { return source; }
    // Every name is found here, NO_SUCH_TABLE too, so the refusal of that topic rests on the
    // source having no such table. QUOTES_TQ alone gets type 1; CLIENTS gets 7, and its rows are
    // addressed by key instead of by board and name.
    bool FindCatalogTable(const std::string& name, STableCatalogInfo& info) override {
        info.type = name == "QUOTES_TQ" ? 1 : 7;
        return true;
    }
    bool GetServerParameter(const std::string&, std::string&) override { return false; }
    void ReleaseTable(const std::string&) override {}
    void LogError(const std::string& caption, const std::string& text) override {
        logged.push_back(caption + text);
    }
    // The number 3 ties this to TranslateValue, which translates under that dictionary alone: the
    // TRADEBOARD value "TQBR" goes out as "Рынок TQBR".
    int FindDictionary(const std::string& name) override { return name == "markets" ? 3 : 0; }
    bool TranslateValue(unsigned dictionary, CVarType& value, bool) override {
        if (dictionary != 3) return false;
        value = Text(std::string("Рынок ").append(value.GetString()).c_str());
        return true;
    }

    tables_test::CRecordingDataSource source;
    std::vector<std::string> logged;
};

// Drops the 13 bytes that stand before the text in a packed value. Exactly 13 bytes give an empty
// text and fewer give "?", so a reply cut short cannot pass for an empty cell.
std::string Unpack(const std::string& bytes) { return bytes.size() >= 13 ? bytes.substr(13) : "?"; }

class DdeTableLinkServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Whatever looks up XDG_RUNTIME_DIR after this in the process lands here.
        folder = std::filesystem::temp_directory_path() / ("links-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        // The key comes first, then the four named fields, so a row takes five values; Store has
        // to give them in this order.
        auto columns = MakeColumns(
            VT_I8,
            {{"I_NAME", VT_BSTR}, {"TRADEBOARD", VT_BSTR}, {"I_LAST", VT_R8}, {"I_TRADINGFLAG", VT_I4}});
        quotes = server.source.CreateTable("QUOTES_TQ", "", columns.data(), static_cast<int>(columns.size()),
                                           false, true, true, false);
        quotes->Open();
        Store(1, "SBER", 250.5);
        // The flag 118 is what the client later reads as "Да"; the row of SBER keeps the default
        // 0, which reads as an empty text.
        Store(2, "GAZP", 150, 118);
        auto clientColumns = MakeColumns(VT_I8, {{"I_CLIENT_NAME", VT_BSTR}});
        QvDb2::CTable* clients =
            server.source.CreateTable("CLIENTS", "", clientColumns.data(), 2, false, true, true, false);
        clients->Open();
        ASSERT_TRUE(
            server.source.StoreNewRow(*clients, MakeRow({CVarType(77LL), Text("Иванов")}), false, false));
        // The manager gets its server before it starts to serve, so the first request already
        // finds the tables.
        manager.Get()->SetServer(&server);
        ASSERT_EQ(manager.Get()->StartDdeServer(), 1);
        EXPECT_TRUE(manager.Get()->IsDdeServerRegistered());
    }
    void TearDown() override {
        // The reverse of SetUp: serving stops first, and only then is the server taken away, so no
        // request meets a manager without one.
        manager.Get()->StopDdeServer();
        manager.Get()->SetServer(nullptr);
        std::filesystem::remove_all(folder);
    }
    void Store(long long key, const char* name, double last, int flag = 0, bool update = false) {
        const QvDb2::CRow row =
            MakeRow({CVarType(key), Text(name), Text("TQBR"), CVarType(last), CVarType(flag)});
        ASSERT_TRUE(update ? server.source.StoreUpdatedRow(*quotes, row, false, false)
                           : server.source.StoreNewRow(*quotes, row, false, false));
    }
    // Runs the client on its own thread while this one serves.
    void AsClient(const std::function<void(DWORD)>& client) {
        // Set by the client's thread and polled by this one, hence atomic. The calls of the client
        // wait for answers that only DispatchDde on this thread gives, so running both on one
        // thread would leave the client waiting.
        std::atomic<bool> done{false};
        std::thread thread([&] {
            DWORD instance = 0;
            DdeInitializeA(&instance, ClientCallback, APPCMD_CLIENTONLY, 0);
            // An ASSERT that fails inside the client returns from the client's function only. The
            // lines after it still run, so done is set and the serving loop ends.
            client(instance);
            DdeUninitialize(instance);
            done = true;
        });
        while (!done) {
            // The wait is limited to 10 ms so that the loop looks at done again even when no event
            // comes.
            pollfd ready{manager.Get()->GetEventFd(), POLLIN, 0};
            if (::poll(&ready, 1, 10) > 0) manager.Get()->DispatchDde();
        }
        thread.join();
    }
    // The library takes a plain function, so this is static and reaches the list of the running
    // test through s_advised. While that is null, advise data is ignored. The data handle belongs
    // to the library here and is not freed.
    static HDDEDATA ClientCallback(UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA data, ULONG_PTR, ULONG_PTR) {
        if (type == XTYP_ADVDATA && s_advised) {
            DWORD size = 0;
            const BYTE* bytes = DdeAccessData(data, &size);
            s_advised->push_back(Unpack(std::string(reinterpret_cast<const char*>(bytes), size)));
        }
        return nullptr;
    }
    // An empty service means the name of the running manager. The result is null when the
    // connection is refused, and the string handles are no longer needed once DdeConnect has
    // returned.
    HCONV Connect(DWORD instance, const std::string& topic, std::string service = "") {
        if (service.empty()) service = manager.Get()->GetInstanceName();
        HSZ s = DdeCreateStringHandleA(instance, service.c_str(), CP_WINANSI);
        HSZ t = DdeCreateStringHandleA(instance, topic.c_str(), CP_WINANSI);
        HCONV conversation = DdeConnect(instance, s, t, nullptr);
        DdeFreeStringHandle(instance, s);
        DdeFreeStringHandle(instance, t);
        return conversation;
    }
    // The reply's text; "refused" when there is none.
    static std::string Request(DWORD instance, HCONV conversation, const std::string& item,
                               UINT type = XTYP_REQUEST) {
        HSZ name = DdeCreateStringHandleA(instance, item.c_str(), CP_WINANSI);
        // A refusal and a wait of more than 3000 ms both give null, so "refused" covers either.
        HDDEDATA data = DdeClientTransaction(nullptr, 0, conversation, name, CF_TEXT, type, 3000, nullptr);
        DdeFreeStringHandle(instance, name);
        if (!data) return "refused";
        // For the other transaction types the result only says that the transaction succeeded. It
        // is no data handle, so it must be neither read nor freed.
        if (type != XTYP_REQUEST) return "accepted";
        DWORD size = 0;
        const BYTE* bytes = DdeAccessData(data, &size);
        std::string text = Unpack(std::string(reinterpret_cast<const char*>(bytes), size));
        DdeFreeDataHandle(data);
        return text;
    }

    std::filesystem::path folder;
    CLinkServer server;
    QvDb2::CTable* quotes = nullptr;
    // Declared after the server and therefore destroyed before it.
    CDdeCSVManagerUse manager;
    static inline std::vector<std::string>* s_advised = nullptr;
};

TEST(DdeTableValue, AValueGoesOutAsAOneCellFastTable) {
    const std::string ten = CDdeCSVManager::PackTableValue("0123456789");
    // The length 13 is given because the header holds zero bytes, at the first of which a plain C
    // string would end. The digits are a literal of their own, as "\x0A" would otherwise take them
    // in as further hex digits. The last header byte is the length of the text, here 10.
    EXPECT_EQ(ten, std::string("\x10\x00\x04\x00\x01\x00\x01\x00\x02\x00\x0B\x00\x0A", 13) + "0123456789");
    EXPECT_EQ(CDdeCSVManager::PackTableValue(""),
              std::string("\x10\x00\x04\x00\x01\x00\x01\x00\x02\x00\x01\x00\x00", 13));
    // 187 characters still go out whole; of 200 the first 187 remain, and the length byte says 187
    // as well.
    EXPECT_EQ(CDdeCSVManager::PackTableValue(std::string(187, 'a')).size(), 13u + 187u);
    const std::string cut = CDdeCSVManager::PackTableValue(std::string(200, 'b'));
    ASSERT_EQ(cut.size(), 13u + 187u);
    EXPECT_EQ(static_cast<unsigned char>(cut[12]), 187);
}

TEST_F(DdeTableLinkServerTest, AClientRequestsAndHoldsLinksOnCellsOfTheServersTables) {
    std::vector<std::string> advised;
    s_advised = &advised;
    AsClient([&](DWORD client) {
        EXPECT_EQ(Connect(client, "NO_SUCH_TABLE"), nullptr) << "an unknown table";
        EXPECT_EQ(Connect(client, "QUOTES_TQ", "TESSAMAR_1"), nullptr) << "another terminal's service";
        HCONV conversation = Connect(client, "QUOTES_TQ");
        ASSERT_NE(conversation, nullptr);
        // An item is a field, then the board and the name that pick the row. A known field with a
        // row that is not found gives an empty value, as "I_LAST.TQBR.NONE" does; an unknown
        // field, or a field with no row part, is refused.
        const struct {
            const char* item;
            const char* value;
        } cases[] = {
            {"I_LAST.TQBR.SBER", "250.5"},
            {"I_LAST.TQBR.GAZP", "150"},
            {"I_NAME.TQBR.SBER", "SBER"},
            {"TRADEBOARD.TQBR.SBER", "Рынок TQBR"},
            {"I_TRADINGFLAG.TQBR.GAZP", "Да"},
            {"I_TRADINGFLAG.TQBR.SBER", ""},
            {"I_LAST.TQBR", ""},
            {"I_LAST.TQBR.NONE", ""},
            {"I_LAST", "refused"},
            {"I_NOFIELD.TQBR.SBER", "refused"},
            {"###12.TQBR.SBER", "refused"},
        };
        for (const auto& c : cases) EXPECT_EQ(Request(client, conversation, c.item), c.value) << c.item;
        EXPECT_EQ(Request(client, conversation, "I_LAST.TQBR.SBER", XTYP_ADVSTART), "accepted");
        EXPECT_EQ(Request(client, conversation, "I_NOFIELD.TQBR.SBER", XTYP_ADVSTART), "refused");
        EXPECT_EQ(Request(client, conversation, "I_LAST.TQBR.SBER", XTYP_POKE), "refused") << "no pokes";
        HCONV clients = Connect(client, "CLIENTS");
        ASSERT_NE(clients, nullptr);
        EXPECT_EQ(Request(client, clients, "I_CLIENT_NAME.77"), "Иванов") << "other tables by the row key";
        // A key that is no number finds no row, which is again an empty value and not a refusal.
        EXPECT_EQ(Request(client, clients, "I_CLIENT_NAME.x"), "");
    });
    // The tick re-advises every item; the client holding the link hears the changed row.
    Store(1, "SBER", 251.25, 0, true);
    manager.Get()->PostAdviseAll();
    // This is a second client, since the first was uninitialised before its AsClient returned. It
    // reads the new price by a plain request.
    AsClient([&](DWORD client) {
        HCONV conversation = Connect(client, "QUOTES_TQ");
        ASSERT_NE(conversation, nullptr);
        EXPECT_EQ(Request(client, conversation, "I_LAST.TQBR.SBER"), "251.25");
    });
    // The pointer is static and outlives the test, while the list is local, so it must be cleared
    // before the list goes.
    s_advised = nullptr;
}

TEST_F(DdeTableLinkServerTest, AnAdviseLinkHearsEveryTickAndACopysRowNumbersAreServed) {
    // Holds back the changes below until the link stands, so that none of them is spent before the
    // client listens.
    std::atomic<bool> linked{false};
    std::vector<std::string> advised;
    s_advised = &advised;
    std::atomic<bool> done{false};
    std::thread client([&] {
        DWORD instance = 0;
        DdeInitializeA(&instance, ClientCallback, APPCMD_CLIENTONLY, 0);
        HCONV conversation = Connect(instance, "QUOTES_TQ");
        EXPECT_EQ(Request(instance, conversation, "I_LAST.TQBR.SBER", XTYP_ADVSTART), "accepted");
        linked = true;
        // Without any event this gives up after 300 waits of 10 ms, about 3 seconds, so missing
        // advises fail the test instead of hanging it.
        for (int i = 0; i < 300 && advised.size() < 2; ++i) {
            pollfd ready{DdeGetEventFd(instance), POLLIN, 0};
            if (::poll(&ready, 1, 10) > 0) DdeDispatch(instance);
        }
        DdeUninitialize(instance);
        done = true;
    });
    for (int tick = 0; !done; ++tick) {
        pollfd ready{manager.Get()->GetEventFd(), POLLIN, 0};
        if (::poll(&ready, 1, 10) > 0) manager.Get()->DispatchDde();
        // Every fifth round stores a price that no earlier round had, 265 in round 5 and 270 in
        // round 10, so two advises that follow different changes must differ.
        if (linked && tick % 5 == 0) {
            Store(1, "SBER", 260 + tick, 0, true);
            manager.Get()->PostAdviseAll();
        }
    }
    // The client's thread fills the list, so it is read only after that thread has ended.
    client.join();
    s_advised = nullptr;
    ASSERT_GE(advised.size(), 2u);
    EXPECT_NE(advised[0], advised[1]) << "each tick sends the current value";
    // The prices start at 260, so the text of an early tick begins with "2".
    EXPECT_EQ(advised[0].substr(0, 1), "2");
}

}  // namespace
