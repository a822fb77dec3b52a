// DIDEDEZ_CALCOPTION over a loaded desk: members made from desk rows with signed Greeks, the gross
// values as the desk moves, the group headers, and the groups kept in the point store between runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/options/DeskBench.h"
#include "terminal/options/DeskTestSupport.h"
#include "terminal/options/ModelatorPoints.h"

namespace {

using options_test::Catalog;
using options_test::Fields;
using options_test::SDeskBench;
using testing_support::Shell;
using testing_support::TempDir;

// The store outlives the engine, which saves into it when it stops.
struct SPointStore {
    TempDir dir;
    COptionModelatorPoints points{{}, dir.folder()};
};

// The base order carries the lifetime rule: SPointStore is listed first, so it is built before the
// desk bench and destroyed after it. Swapping the two would let the engine save into a destroyed
// store when it stops.
struct SModelledBench : SPointStore, SDeskBench {
    explicit SModelledBench(const std::string& catalog = Catalog()) : SDeskBench(catalog) {
        if (engine) engine->SetModelatorPoints(&points);
    }
    void LoadDesk() {
        // The issuer is chosen before the load, so its instruments are wanted by the time the
        // quotes arrive.
        engine->AddEmitent("МануВо");
        Load();
    }
    QvDb2::CTable& Modelled() { return Table("DIDEDEZ_CALCOPTION"); }
    // Header and member rows share one table. A column type of 0 marks a group's header, any other
    // value a member, so one flag picks either kind.
    std::vector<QvDb2::CRow> Rows(bool headers) {
        std::vector<QvDb2::CRow> rows;
        Modelled().ForEachRow([&](const QvDb2::CRow& row) {
            if ((row.GetField(Modelled(), "I_COLUMN_TYPE_CALCOPTION").GetLong() == 0) == headers)
                rows.push_back(row);
        });
        return rows;
    }
    double Value(const QvDb2::CRow& row, const char* acronym) {
        return row.GetField(Modelled(), acronym).GetDouble();
    }
    std::string TextOf(const QvDb2::CRow& row, const char* acronym) {
        // Converting to text first lets dates and numbers be compared as strings too; a value that
        // cannot be converted reads as empty.
        CVarType value = row.GetField(Modelled(), acronym);
        return value.ChangeType(VT_BSTR) ? value.GetString() : "";
    }
    // A copy of the option desk's row of `code`, as a window hands it over.
    QvDb2::CRow DeskOption(const char* code) { return Row("OPTION_CALCOPTION", code, "PSOP"); }
};

TEST(ModelledPositions, AShortPutFromTheDeskTakesItsGreeksSignedByItsQuantity) {
    SModelledBench b;
    b.LoadDesk();
    ASSERT_TRUE(b.engine->HasModelled());
    b.engine->AddEmptyPosition("Стрэддл");
    QvDb2::CRow put = b.DeskOption("WR100P");
    ASSERT_NE(put.GetFieldCount(), 0u);
    QvDb2::CTable& desk = b.Table("OPTION_CALCOPTION");
    // Hand-set Greeks make the expected numbers exact. The desk shows a put's delta unsigned, so
    // the member's is -0.35 * -2 = 0.70. Theta is taken with minus the quantity: 0.8 * 2 = 1.60.
    put.SetField(desk.GetColumnIndex("I_DELTA_CALCOPTION", -1), CVarType(0.35));
    put.SetField(desk.GetColumnIndex("I_THETA_CALCOPTION", -1), CVarType(0.8));
    // The braces give the group's name and the signed quantity, here two sold. The result is the
    // new member's key, and a negative one would mean that no member was made.
    const std::int64_t key =
        b.engine->AddPositionToDidedez("OPTION_CALCOPTION*", put, 0, true, true, {"Стрэддл", -2});
    ASSERT_GE(key, 0);
    ASSERT_EQ(b.Rows(false).size(), 1u);
    const QvDb2::CRow member = b.Rows(false)[0];
    EXPECT_DOUBLE_EQ(b.Value(member, "I_DELTA_CALCOPTION"), 0.70);
    EXPECT_DOUBLE_EQ(b.Value(member, "I_THETA_CALCOPTION"), 1.60);
    EXPECT_EQ(b.Value(member, "I_QUANTITY_CALCOPTION"), -2);
    EXPECT_EQ(b.TextOf(member, "I_ROOT_CALCOPTION"), "WRIPH7");
    EXPECT_EQ(b.TextOf(member, "I_EMITENT_CALCOPTION"), "МануВо");
    // Days from the trade day, 16.12.2026, to the put's expiry, 15.01.2027: 15 left in December
    // and 15 in January.
    EXPECT_EQ(b.Value(member, "I_DATE_EX_CALCOPTION"), 30);
    // Opened at the last price; a short is worth the ask now; nothing gained yet.
    EXPECT_DOUBLE_EQ(b.Value(member, "I_OPEN_PRICE_CALCOPTION"), 2227.6276);
    // Gross keeps the sign of the quantity, so this short opens at -4455.2552. The profit is the
    // gross out less the gross in, which is 0 while the two are equal.
    EXPECT_DOUBLE_EQ(b.Value(member, "I_GROSS_IN_CALCOPTION"), -2 * 2227.6276);
    EXPECT_EQ(b.Value(member, "I_GROSS_PL_CALCOPTION"), 0);
    // The header totals its one member.
    ASSERT_EQ(b.Rows(true).size(), 1u);
    EXPECT_DOUBLE_EQ(b.Value(b.Rows(true)[0], "I_DELTA_CALCOPTION"), 0.70);
    EXPECT_DOUBLE_EQ(b.Value(b.Rows(true)[0], "I_THETA_CALCOPTION"), 1.60);
}

TEST(ModelledPositions, AMembersGrossFollowsTheCurrentPriceRuleAsTheQuotesMove) {
    SModelledBench b;
    b.LoadDesk();
    b.engine->AddEmptyPosition("p");
    // A long and a short go into the same group, so both sides of the price rule are tested by one
    // set of quotes.
    b.engine->AddPositionToDidedez("OPTION_CALCOPTION*", b.DeskOption("WR100C"), 0, true, true, {"p", 3});
    b.engine->AddPositionToDidedez("OPTION_CALCOPTION*", b.DeskOption("WR100P"), 0, true, true, {"p", -1});
    // New bids and asks: the long is worth the bid, the short the ask.
    b.Answer("QUOTES_PSOP",
             {Fields({{0, "11"}, {1, "WR100C"}, {2, "PSOP"}, {3, "5100"}, {4, "5090.5"}, {5, "5110.5"}}),
              Fields({{0, "12"}, {1, "WR100P"}, {2, "PSOP"}, {3, "2200"}, {4, "2190.5"}, {5, "2210.5"}})});
    // These collect the members' values for the header check below. The long's gross out is 3 *
    // 5090.5 = 15271.5 and the short's -1 * 2210.5 = -2210.5, which makes 13061 for the group.
    double grossIn = 0, grossOut = 0;
    for (const QvDb2::CRow& member : b.Rows(false)) {
        const double q = b.Value(member, "I_QUANTITY_CALCOPTION");
        // The last price sent, 5100 or 2200, must not show up here: the member's price is what
        // closing it would bring, the bid for a long and the ask for a short.
        EXPECT_DOUBLE_EQ(b.Value(member, "I_LAST_CALCOPTION"), q > 0 ? 5090.5 : 2210.5);
        EXPECT_NEAR(b.Value(member, "I_GROSS_OUT_CALCOPTION"), q * b.Value(member, "I_LAST_CALCOPTION"),
                    0.01);
        EXPECT_NEAR(b.Value(member, "I_GROSS_PL_CALCOPTION"),
                    b.Value(member, "I_GROSS_OUT_CALCOPTION") - b.Value(member, "I_GROSS_IN_CALCOPTION"),
                    0.01);
        grossIn += b.Value(member, "I_GROSS_IN_CALCOPTION");
        grossOut += b.Value(member, "I_GROSS_OUT_CALCOPTION");
    }
    const QvDb2::CRow header = b.Rows(true)[0];
    EXPECT_NEAR(b.Value(header, "I_GROSS_IN_CALCOPTION"), grossIn, 0.01);
    EXPECT_NEAR(b.Value(header, "I_GROSS_PL_CALCOPTION"), grossOut - grossIn, 0.01);
}

TEST(ModelledPositions, AMemberTakesAnotherInstrumentInPlaceKeepingItsKeyAndFolding) {
    SModelledBench b;
    b.LoadDesk();
    b.engine->AddEmptyPosition("p");
    const std::int64_t key = b.engine->AddPositionToDidedez("OPTION_CALCOPTION*", b.DeskOption("WR100P"), 0,
                                                            true, true, {"p", -2});
    ASSERT_GE(key, 0);
    QvDb2::CRow folded = b.Rows(false)[0];
    // 0 is folded and 1 unfolded. Storing a 0 before the replacement makes a reset visible, as a
    // freshly filled row would not carry it.
    folded.SetField(b.Modelled().GetColumnIndex("I_EXTRACTED_CALCOPTION", -1), CVarType(0));
    ASSERT_TRUE(
        b.bench.controller->GetServerDataSource()->StoreRowAndExport(&b.Modelled(), &folded, false, false));

    // The editor puts the call in the put's place, three of them, opened at 5000.
    const QvDb2::CRow call = b.DeskOption("WR100C");
    // The longer list adds the key of the member to replace and the price it was opened at. With
    // the key given, the row is rewritten in place and the group still has one member.
    b.engine->AddPositionToDidedez("OPTION_CALCOPTION*", call, 1, true, true, {"p", 3, key, 5000});
    ASSERT_EQ(b.Rows(false).size(), 1u);
    const QvDb2::CRow member = b.Rows(false)[0];
    EXPECT_EQ(member.GetField(0).GetInt64(), key);
    EXPECT_EQ(b.TextOf(member, "I_NAME_CALCOPTION"), "WR100C");
    EXPECT_EQ(b.Value(member, "I_EXTRACTED_CALCOPTION"), 0);
    EXPECT_EQ(b.Value(member, "I_QUANTITY_CALCOPTION"), 3);
    // The opening price given by the caller counts, not the call's last price: 3 * 5000 = 15000.
    EXPECT_EQ(b.Value(member, "I_GROSS_IN_CALCOPTION"), 15000);
    const double deskDelta = b.Option("WR100C", "I_DELTA_CALCOPTION").GetDouble();
    // A call's delta is positive on the desk, so it is multiplied by the quantity with no change
    // of sign, then rounded to two digits.
    EXPECT_DOUBLE_EQ(b.Value(member, "I_DELTA_CALCOPTION"), CBlackScholes::RoundToDigits(deskDelta * 3, 2));
    EXPECT_DOUBLE_EQ(b.Value(b.Rows(true)[0], "I_DELTA_CALCOPTION"), b.Value(member, "I_DELTA_CALCOPTION"));
}

TEST(ModelledPositions, AGroupWithOnlyItsHeaderKeepsZeroTotals) {
    SModelledBench b;
    b.LoadDesk();
    b.engine->AddEmptyPosition("пусто");
    // Recalculating a group without members has to leave its header in place with zeros, not drop
    // it or fill it with undefined totals.
    b.engine->RecalcDidedezGroup("пусто");
    ASSERT_EQ(b.Rows(true).size(), 1u);
    for (const char* acronym : {"I_DELTA_CALCOPTION", "I_GAMMA_CALCOPTION", "I_GROSS_PL_CALCOPTION"})
        EXPECT_EQ(b.Value(b.Rows(true)[0], acronym), 0) << acronym;
    // With no member to take an issuer from, the header carries this marker text instead of an
    // empty field.
    EXPECT_EQ(b.TextOf(b.Rows(true)[0], "I_EMITENT_CALCOPTION"), "EMPTY_EMITENT");
}

TEST(ModelledPositions, GroupsSavedToPointFilesComeBackAtTheNextLoadAndALoadOverRowsAddsNothing) {
    SModelledBench b;
    b.LoadDesk();
    b.engine->AddEmptyPosition("Спред");
    b.engine->AddPositionToDidedez("OPTION_CALCOPTION*", b.DeskOption("WR100P"), 0, true, true,
                                   {"Спред", -2});
    b.engine->AddPositionToDidedez("FUTURES_CALCOPTION*", b.Row("FUTURES_CALCOPTION", "WRIPH7", "PSFU"), 0,
                                   true, true, {"Спред", 1});
    // Saving takes two steps in this order: the engine puts its groups into the store, then the
    // store writes them to disk. Without the first call the file would lack the new group.
    b.engine->SaveModelledPortfolio();
    b.points.Save();
    // File names reach the OS as UTF-8.
    const std::string file = b.dir.file(platform::text::Cp1251ToUtf8("Спред") + ".pt");
    ASSERT_TRUE(std::filesystem::exists(file));
    // The file as another XML tool reads it.
    const auto read = [&](const char* xpath) {
        // iconv turns the bytes into UTF-8 and sed changes the declaration to match. Without the
        // sed step xmllint would decode the text as windows-1251 a second time and garble the
        // Cyrillic name.
        std::string out = Shell("iconv -f cp1251 -t utf-8 '" + file +
                                "' | sed 's/windows-1251/utf-8/' | xmllint --xpath '" + xpath + "' -")
                              .output;
        // The shell output may end in a newline that is not part of the value.
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    };
    EXPECT_EQ(read("string(/Position/@posname)"), platform::text::Cp1251ToUtf8("Спред"));
    EXPECT_EQ(read("string(/Position/ChildPosition[@short=\"WR100P\"]/@quantity)"), "-2.000000");
    // The option's kind is stored as the number of its character code, so 'z' is written as "122".
    EXPECT_EQ(read("string(/Position/ChildPosition[@short=\"WR100P\"]/@callput)"), std::to_string('z'));
    // The futures is looked up by its name attribute. One futures has a delta of 1, and the
    // quantity is 1.
    EXPECT_EQ(read("string(/Position/ChildPosition[@name=\"WRIPH7\"]/@delta)"), "1.000000");
    EXPECT_EQ(read("count(/Position/ChildPosition)"), "2");

    // Loading again over the rows the table holds adds nothing.
    const size_t rows = b.Rows(false).size() + b.Rows(true).size();
    b.engine->LoadModelledPortfolio();
    // The count stays at three, two members and a header. If the load did not check for rows
    // already there, the group would be doubled.
    EXPECT_EQ(b.Rows(false).size() + b.Rows(true).size(), rows);

    // The next session reads them back.
    SModelledBench next;
    // Assigning a new value keeps the address of next.points, which the engine was given in the
    // constructor, so that pointer stays good.
    next.points = COptionModelatorPoints({}, b.dir.folder());
    // The store has to be filled before LoadDesk, because the engine takes the groups from it
    // while the desk loads. The other way round it would find an empty store.
    next.points.Load();
    next.LoadDesk();
    ASSERT_EQ(next.Rows(true).size(), 1u);
    ASSERT_EQ(next.Rows(false).size(), 2u);
    const QvDb2::CRow header = next.Rows(true)[0];
    EXPECT_EQ(next.TextOf(header, "I_POSITION_NAME_CALCOPTION"), "Спред");
    // The header's total is not just read from the file's root: it has to come out the same in the
    // new session, with the same quotes loaded.
    EXPECT_DOUBLE_EQ(next.Value(header, "I_DELTA_CALCOPTION"),
                     b.Value(b.Rows(true)[0], "I_DELTA_CALCOPTION"));
    for (const QvDb2::CRow& member : next.Rows(false))
        if (next.TextOf(member, "I_SHORTNAME_CALCOPTION") == "WR100P") {
            EXPECT_EQ(next.Value(member, "I_QUANTITY_CALCOPTION"), -2);
            EXPECT_EQ(next.TextOf(member, "I_PDATE_CALCOPTION"), "15.01.2027");
        }
    // Back unfolded, as the desk shows a position it reads in.
    for (const QvDb2::CRow& member : next.Rows(false))
        EXPECT_EQ(next.Value(member, "I_EXTRACTED_CALCOPTION"), 1);
}

TEST(ModelledPositions, AnEngineThatNeverLoadedTheGroupsLeavesTheStoredSetsAlone) {
    const TempDir dir;
    testing_support::WriteAll(dir.file("a.pt"),
                              "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                              "<Position posname=\"a\"><ChildPosition short=\"X\"/></Position>\n");
    // Declared before both benches below, so it is still alive when their engines stop and save
    // into it.
    COptionModelatorPoints stored({}, dir.folder());
    stored.Load();
    // A catalog without the desk's tables: the engine never becomes ready.
    SDeskBench never(Catalog("I_PRICE", false));
    never.engine->SetModelatorPoints(&stored);
    never.Load();
    // The modelled table has no groups at this point. Saving that state as if it were the user's
    // would replace the stored set "a" with nothing.
    never.engine->SaveModelledPortfolio();
    // Nor does a ready one whose table is still empty, before the groups were loaded.
    SModelledBench idle;
    idle.engine->SetModelatorPoints(&stored);
    idle.engine->SaveModelledPortfolio();
    std::vector<std::string> names;
    stored.GetNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"a"});
    ASSERT_TRUE(stored.Find("a"));
    // The child is counted as well as the name, since a set kept by name but emptied would also be
    // a loss.
    EXPECT_EQ(stored.Find("a")->GetChildCount(), 1);
}

}  // namespace
