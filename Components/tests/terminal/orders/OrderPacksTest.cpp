#include "terminal/orders/OrderPacks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/catalog/Table.h"

namespace {

using testing_support::ReadAll;
using testing_support::Shell;
using testing_support::TempDir;
using testing_support::WriteAll;

// A catalog with ORDER (type 1) of three fields and a table that is no transaction.
std::unique_ptr<QvMeta::CCatalog> MakeCatalog() {
    auto catalog = std::make_unique<QvMeta::CCatalog>();
    auto order = std::make_unique<QvMeta::CTransaction>("ORDER", "Заявка");
    order->SetType(1);
    int number = 0;
    for (const char* name : {"I_SECCODE", "I_PRICE", "I_QUANTITY"})
        order->GetStructure().AddField(
            std::make_unique<QvMeta::CField>(QvMeta::CAcronym(name, name, QvMeta::kFieldTypeText), number++));
    catalog->AddObject(std::move(order));
    return catalog;
}

SOrderFormState MakeOrder(const std::string& instrument, const std::string& price) {
    SOrderFormState order;
    order.user = "Трейдер";
    order.account = "L01-00000F00";
    order.market = "Акции";
    order.instrument = instrument;
    order.direction = "Покупка";
    order.price = price;
    order.volume = "5";
    order.transactionName = "ORDER";
    order.fields = {{"I_SECCODE", CVarType(instrument.c_str())},
                    {"I_PRICE", CVarType(100.5)},
                    {"I_QUANTITY", CVarType(5LL)}};
    order.controlTexts[7] = price;
    order.controlTexts[24] = "16.12.2026";
    order.checkStates[0] = 1;
    order.checkStates[12] = 1;
    return order;
}

struct SPacksFixture {
    TempDir dir;
    std::unique_ptr<QvMeta::CCatalog> catalog = MakeCatalog();
    std::vector<std::string> reports;
    std::vector<std::string> questions;
    bool answer = false;
    COrderPacksModel model;

    SPacksFixture() { model.SetServices(Services()); }
    SOrderPacksServices Services() {
        SOrderPacksServices services;
        services.path = dir.file("orderpacks.xml");
        services.catalog = [this](int server) { return server == 0 ? catalog.get() : nullptr; };
        services.report = [this](const std::string& caption, const std::string& text) {
            reports.push_back(caption + ": " + text);
        };
        services.ask = [this](const std::string&, const std::string& text) {
            questions.push_back(text);
            return answer;
        };
        return services;
    }
    std::string Path() const { return dir.file("orderpacks.xml"); }
};

class CCountingViewer : public IOrderPacksViewer {
public:
    using IOrderPacksViewer::IOrderPacksViewer;
    void OnPackListChanged() override { ++list; }
    void OnPackContentChanged() override { ++content; }
    int list = 0;
    int content = 0;
};

SOrderPack MakePack(const std::string& name, int orders) {
    SOrderPack pack;
    pack.name = name;
    pack.created = "01.02.2026 / 10:00:00";
    pack.changed = "01.02.2026 / 10:00:00";
    for (int i = 0; i < orders; ++i) pack.AddOrder(MakeOrder("SEC" + std::to_string(i), std::to_string(i)));
    return pack;
}

TEST(OrderPacks, EachChangeWritesAFileThatOutsideToolsReadAndTheNextRunReadsBack) {
    SPacksFixture f;
    SOrderPack pack = MakePack("Утро", 0);
    f.model.AddPack(pack);
    ASSERT_TRUE(std::filesystem::exists(f.Path()));
    f.model.AddOrderToPack(MakeOrder("AAAT", "100,5"), 0);
    f.model.AddPack(MakePack("Вечер", 1));

    EXPECT_EQ(Shell("xmllint --noout '" + f.Path() + "' 2>&1").status, 0);
    const auto python = Shell(
        "python3 -c \"import xml.etree.ElementTree as E,sys; r=E.parse(sys.argv[1]).getroot(); "
        "o=r.find('pack0/order0'); print(r.tag, r.find('pack0').get('name'), o.get('new_order_pack_save'), "
        "o.get('direction'), o.get('m_editPrice'), o.get('m_checkIgnoreDynamicLimits'), "
        "[(x.get('acronym'), x.get('value')) for x in o.find('row')])\" '" +
        f.Path() + "' | iconv -f UTF-8 -t CP1251");
    EXPECT_EQ(python.output,
              "orderpacks Утро 1 Покупка 100,5 1 [('I_SECCODE', 'AAAT'), ('I_PRICE', '100.5'), "
              "('I_QUANTITY', '5')]\n");

    COrderPacksModel next;
    next.SetServices(f.Services());
    next.LoadOrderPacks();
    ASSERT_EQ(next.GetPackCount(), 2);
    EXPECT_EQ(next.GetPack(0)->name, "Утро");
    EXPECT_EQ(next.GetPack(1)->name, "Вечер");
    ASSERT_EQ(next.GetPack(0)->GetOrderCount(), 1);
    SOrderFormState expected = MakeOrder("AAAT", "100,5");
    // Every value comes back as text with the text it was written as; the price shown is the one
    // that goes.
    expected.fields = {
        {"I_SECCODE", CVarType("AAAT")}, {"I_PRICE", CVarType("100.5")}, {"I_QUANTITY", CVarType("5")}};
    expected.price = "100.5";
    EXPECT_EQ(*next.GetPack(0)->GetOrder(0), expected);
    EXPECT_EQ(next.GetPack(0)->GetOrder(0)->fields[1].second.GetType(), CVarType("x").GetType());
    EXPECT_EQ(next.GetPack(1)->created, "01.02.2026 / 10:00:00");
    EXPECT_EQ(next.GetPack(1)->changed, "01.02.2026 / 10:00:00");
    EXPECT_TRUE(f.reports.empty());
}

TEST(OrderPacks, ReadsAnyChildAsAPackAndTheOlderLayoutByTheTransactionsFields) {
    struct SCase {
        const char* order;
        std::vector<std::string> acronyms;
    };
    const SCase cases[] = {
        {R"(<o transactionName="ORDER"><row f0="A" f1="1" f2="2" f3="3" f4="4"/></o>)",
         {"I_SECCODE", "I_PRICE", "I_QUANTITY"}},
        {R"(<o transactionName="ORDER"><row f0="A" f2="2"/></o>)", {"I_SECCODE"}},
        {R"(<o transactionName="NOSUCH"><row f0="A" f1="1"/></o>)", {}},
        {R"(<o transactionName="ORDER" ServerType="1"><row f0="A"/></o>)", {}},
        {R"(<o new_order_pack_save="1" transactionName="ORDER"><row/></o>)", {}},
    };
    for (const SCase& c : cases) {
        SPacksFixture f;
        WriteAll(f.Path(), std::string("<?xml version=\"1.0\" encoding=\"windows-1251\"?><orderpacks>"
                                       "<first name=\"a\"/><x name=\"b\">") +
                               c.order + "</x></orderpacks>");
        f.model.LoadOrderPacks();
        ASSERT_EQ(f.model.GetPackCount(), 2) << c.order;
        EXPECT_EQ(f.model.GetPack(0)->created, "");
        ASSERT_EQ(f.model.GetPack(1)->GetOrderCount(), 1);
        const SOrderFormState& order = *f.model.GetPack(1)->GetOrder(0);
        std::vector<std::string> acronyms;
        for (const auto& field : order.fields) acronyms.push_back(field.first);
        EXPECT_EQ(acronyms, c.acronyms) << c.order;
        EXPECT_EQ(order.IsEmpty(), c.acronyms.empty());
        EXPECT_TRUE(f.reports.empty());
    }
}

// A file whose attributes show one order while its fields send another shows what it sends.
TEST(OrderPacks, AnOrderShowsWhatItsFieldsSendWhateverTheFileSaysOfIt) {
    struct SCase {
        const char* fields;
        const char* shown;  // instrument, direction, volume, price and account
    } cases[] = {
        {R"(<field acronym="I_SECCODE" value="CCIT"/><field acronym="I_QUANTITY" value="50000"/>)"
         R"(<field acronym="I_PRICE" value="999"/><field acronym="I_BUYSELL" value="S"/>)"
         R"(<field acronym="I_ACCOUNT" value="L01-00000F99"/><field acronym="I_SECBOARD" value="TQBR"/>)",
         "CCIT Продажа 50000 @ 999, счет L01-00000F99"},
        // A REPO board names the side from the other party's view; a market order has no price.
        {R"(<field acronym="I_SECCODE" value="WRYI"/><field acronym="I_VALUE" value="7"/>)"
         R"(<field acronym="I_BUYSELL" value="S"/><field acronym="I_SECBOARD" value="EQRP"/>)",
         "WRYI Покупка 7, счет L01-00000F00"},
        {R"(<field acronym="I_SECCODE" value="МАНУ"/><field acronym="I_QUANTITY" value="1"/>)"
         R"(<field acronym="I_PRICE" value="250"/><field acronym="I_BUYSELL" value="B"/>)",
         "МАНУ Покупка 1 @ 250, счет L01-00000F00"},
    };
    for (const SCase& c : cases) {
        SPacksFixture f;
        WriteAll(f.Path(), std::string("<?xml version=\"1.0\" encoding=\"windows-1251\"?><orderpacks>"
                                       "<pack0 name=\"p\"><order0 new_order_pack_save=\"1\" "
                                       "transactionName=\"ORDER\" instrument=\"МануВол\" "
                                       "direction=\"Покупка\" volume=\"1\" price=\"250\" "
                                       "account=\"L01-00000F00\"><row>") +
                               c.fields + "</row></order0></pack0></orderpacks>");
        f.model.LoadOrderPacks();
        ASSERT_EQ(f.model.GetPackCount(), 1) << c.fields;
        ASSERT_EQ(f.model.GetPack(0)->GetOrderCount(), 1);
        EXPECT_EQ(f.model.GetPack(0)->GetOrder(0)->Describe(), c.shown);
    }
}

TEST(OrderPacks, ADamagedFileKeepsItsCompletePacksAndABackupAndIsWrittenOverOnlyWhenTheUserAgrees) {
    SPacksFixture f;
    f.model.AddPack(MakePack("A", 2));
    f.model.AddPack(MakePack("B", 1));
    f.model.AddPack(MakePack("C", 3));
    const std::string whole = ReadAll(f.Path());
    // Cut inside the third pack.
    const std::string damaged = whole.substr(0, whole.find("<pack2") + 40);
    for (const std::string& text :
         {damaged, std::string("\x01garbage<<"), std::string("<orderpacks><pack0 name=\"A\"")}) {
        SPacksFixture g;
        WriteAll(g.Path(), text);
        g.model.LoadOrderPacks();
        EXPECT_TRUE(g.model.LoadFailed());
        ASSERT_EQ(g.reports.size(), 1u);
        EXPECT_EQ(ReadAll(g.Path() + ".bak"), text);
        if (text == damaged) {
            ASSERT_EQ(g.model.GetPackCount(), 2);
            EXPECT_EQ(g.model.GetPack(1)->name, "B");
            EXPECT_EQ(g.model.GetPack(0)->GetOrderCount(), 2);
        } else {
            EXPECT_EQ(g.model.GetPackCount(), 0);
        }
        // Declined: the damaged file stays as it is for the rest of the run.
        g.model.AddPack(MakePack("D", 0));
        g.model.AddPack(MakePack("E", 0));
        EXPECT_EQ(g.questions.size(), 1u);
        EXPECT_EQ(ReadAll(g.Path()), text);
    }
    SPacksFixture h;
    WriteAll(h.Path(), damaged);
    h.model.LoadOrderPacks();
    h.answer = true;
    h.model.AddPack(MakePack("D", 0));
    COrderPacksModel next;
    next.SetServices(h.Services());
    next.LoadOrderPacks();
    EXPECT_FALSE(next.LoadFailed());
    EXPECT_EQ(next.GetPackCount(), 3);
}

// Declining the rewrite is said once; a later, different damage keeps the first backup beside its
// own, and the same damage again makes no further copy.
TEST(OrderPacks, ADeclinedRewriteIsToldAndEveryDifferentDamageKeepsItsOwnBackup) {
    SPacksFixture f;
    const std::string first = "<orderpacks><pack0 name=\"A\"/><pack1", second = "<orderpacks><pack0";
    WriteAll(f.Path(), first);
    f.model.LoadOrderPacks();
    f.model.AddPack(MakePack("B", 0));
    f.model.AddPack(MakePack("C", 0));
    ASSERT_EQ(f.reports.size(), 2u);
    EXPECT_NE(f.reports[1].find("изменения пакетов до конца работы программы не сохраняются"),
              std::string::npos)
        << f.reports[1];
    EXPECT_EQ(ReadAll(f.Path()), first);

    for (const std::string& text : {second, first, second}) {
        WriteAll(f.Path(), text);
        f.model.LoadOrderPacks();
    }
    EXPECT_EQ(ReadAll(f.Path() + ".bak"), first);
    EXPECT_EQ(ReadAll(f.Path() + ".bak1"), second);
    EXPECT_FALSE(std::filesystem::exists(f.Path() + ".bak2"));
    EXPECT_NE(f.reports.back().find("Копия файла: " + f.Path() + ".bak1"), std::string::npos);
}

// A file too large to read, or nested far too deep, is refused and named; nothing is copied of the
// one too large, and the start goes on without its packs.
TEST(OrderPacks, AnOversizedOrDeeplyNestedFileIsRefusedAndNamed) {
    std::string deep = "<orderpacks>";
    for (int i = 0; i < 400000; ++i) deep += "<pack0>";
    struct SCase {
        const char* what;
        bool huge;
        const char* message;
        bool backup;
    } cases[] = {{"huge", true, "File too large", false}, {"deep", false, "nested deeper than 256", true}};
    for (const SCase& c : cases) {
        SPacksFixture f;
        WriteAll(f.Path(), c.huge ? std::string("<orderpacks/>") : deep);
        if (c.huge) std::filesystem::resize_file(f.Path(), (1ULL << 30) * 4);
        f.model.LoadOrderPacks();
        EXPECT_TRUE(f.model.LoadFailed()) << c.what;
        EXPECT_EQ(f.model.GetPackCount(), 0) << c.what;
        ASSERT_EQ(f.reports.size(), 1u) << c.what;
        EXPECT_NE(f.reports[0].find(c.message), std::string::npos) << f.reports[0];
        EXPECT_NE(f.reports[0].find(f.Path()), std::string::npos) << f.reports[0];
        EXPECT_EQ(std::filesystem::exists(f.Path() + ".bak"), c.backup) << c.what;
    }
}

TEST(OrderPacks, RemovingOrdersAndPacksKeepsIndicesAndStampsRight) {
    SPacksFixture f;
    int ticks = 0;
    SOrderPack::s_clock = [&ticks] { return "t" + std::to_string(++ticks); };
    CCountingViewer viewer(f.model);
    SOrderPack six = MakePack("six", 6);
    f.model.AddPack(six);
    f.model.AddPack(MakePack("x", 0));
    f.model.AddPack(MakePack("y", 0));
    f.model.AddPack(MakePack("z", 0));
    EXPECT_EQ(viewer.list, 4);

    ticks = 0;
    f.model.RemovePackOrders({4, 1, 2}, "six");
    std::vector<std::string> left;
    for (const SOrderFormState& order : f.model.GetPack(0)->orders) left.push_back(order.instrument);
    EXPECT_EQ(left, (std::vector<std::string>{"SEC0", "SEC3", "SEC5"}));
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(viewer.content, 1);

    f.model.SetCurrentPack(3);
    EXPECT_EQ(viewer.content, 2);
    f.model.SetCurrentPack(-1);
    f.model.SetCurrentPack(4);
    EXPECT_EQ(viewer.content, 2);
    // The current pack follows its pack when one before it goes; it is gone with its own pack.
    f.model.RemovePack(1);
    EXPECT_EQ(f.model.GetCurrentPack()->name, "z");
    f.model.RemovePack(2);
    EXPECT_EQ(f.model.GetCurrentPack(), nullptr);

    f.model.SetCurrentPack(1);
    const std::string stamp = f.model.GetCurrentPack()->changed;
    const int content = viewer.content;
    f.model.ClearCurrentPack();
    EXPECT_EQ(f.model.GetCurrentPack()->changed, stamp);
    EXPECT_EQ(viewer.content, content + 1);

    // Two packs of one name: the first answers.
    f.model.AddPack(MakePack("six", 1));
    EXPECT_EQ(f.model.FindPackIndexByName("six"), 0);
    f.model.AddOrderToPack(MakeOrder("N", "1"), f.model.FindPackIndexByName("six"));
    EXPECT_EQ(f.model.GetPack(0)->GetOrderCount(), 4);
    SOrderPack::s_clock = nullptr;

    // The file is the model's after every change.
    COrderPacksModel next;
    next.SetServices(f.Services());
    next.LoadOrderPacks();
    EXPECT_EQ(next.GetPackCount(), f.model.GetPackCount());
    EXPECT_EQ(next.GetPack(0)->GetOrderCount(), 4);
}

TEST(OrderPacks, AnOrderThatCannotGoIsReportedAndNotSent) {
    SPacksFixture f;
    SOrderFormState empty = MakeOrder("A", "1");
    empty.fields.clear();
    SOrderFormState elsewhere = MakeOrder("A", "1");
    elsewhere.ServerType = 7;
    SOrderFormState noServer = MakeOrder("A", "1");
    for (const SOrderFormState* order : {&empty, &elsewhere, &noServer})
        EXPECT_FALSE(f.model.SendOrder(*order));
    EXPECT_EQ(f.reports.size(), 3u);
    f.model.AddPack(MakePack("p", 2));
    EXPECT_FALSE(f.model.SendPack(0));
    EXPECT_EQ(f.reports.size(), 5u);
}

}  // namespace
