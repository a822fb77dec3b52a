// A strategy's deals file into S_DEALS: the file below was written by Python's csv module (delimiter
// ';', CRLF line ends), then encoded in CP1251 as the terminal reads it. Every line is checked; the
// good ones become rows, the bad ones are shown with their number and the reason, and the rest go on.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AutoTradingFake.h"
#include "terminal/strategies/auto/InsertToSDealsTable.h"

namespace {

using autotrading_test::CFakeSource;

class InsertToSDealsTableTest : public testing::Test {
protected:
    InsertToSDealsTableTest() {
        source.Make("S_DEALS", {{"I_RID", VT_I8},
                                {"I_CLIENT_NAME", VT_BSTR},
                                {"I_NAME", VT_BSTR},
                                {"TRADEBOARD", VT_BSTR},
                                {"I_STRATEGYID", VT_I8},
                                {"I_PRICESIZE", VT_I8},
                                {"I_PRICE", VT_R8},
                                {"I_DIRECTION", VT_I4},
                                {"I_TIME", VT_BSTR},
                                {"I_DATE", VT_BSTR},
                                {"I_DEAL_AMOUNT", VT_I8},
                                {"I_EXTREF", VT_I8}});
    }
    CInsertToSDealsTable Loader() {
        CInsertToSDealsTable::SContext context;
        context.deals = source.GetTable("S_DEALS");
        context.knownClient = [](std::int64_t client) { return client == 2; };
        context.strategyId = 1;
        context.showErrors = [this](const std::string& text) { shown.push_back(text); };
        return CInsertToSDealsTable(context);
    }
    std::string Field(std::size_t insert, const char* acronym) {
        const QvDb2::CTable& table = *source.GetTable("S_DEALS");
        return source.inserts.at(insert).row.GetField(table, acronym).GetString();
    }
    CFakeSource source;
    std::vector<std::string> shown;
};

TEST_F(InsertToSDealsTableTest, GoodLinesBecomeRowsAndEachBadOneIsToldWithItsNumberAndReason) {
    const std::string text =
        "2;Сбербанк;TQBR;1;10;250.5;3;10:15:00;01.02.2015;;\r\n"
        "2;SBER;TQBR;1;10;250.5;3;10:15:00.000;01.02.2015;;\r\n"
        "2;GAZP;TQBR;1;5;160;4;10:16:00;01.02.2015;-5;12a\r\n"
        "\r\n"
        "2;GAZP;TQBR;1;5;160;5;10:16:00;01.02.2015;;\r\n"
        "2;GAZP;TQBR;7;5;160;4;10:16:00;01.02.2015;;\r\n"
        "2;GAZP;TQBR;1;5;1,5;4;10:16:00;01.02.2015;;\r\n"
        "99;GAZP;TQBR;1;5;160;4;10:16:00;01.02.2015;;\r\n"
        "2;LKOH;TQBR;1;2;5000.25;4;10:17:00;01.02.2015;20;777;extra\r\n";
    CInsertToSDealsTable loader = Loader();
    loader.InsertFromText(text);
    EXPECT_EQ(loader.GetSent(), 2);
    EXPECT_EQ(loader.GetRefused(), 7);
    const std::vector<std::string> expected = {
        "Неверно задан параметр 'время' в строке 2: 2;SBER;TQBR;1;10;250.5;3;10:15:00.000;01.02.2015;;",
        "Неверно задан параметр \"\"номер сделки\"\" в строке 3: "
        "2;GAZP;TQBR;1;5;160;4;10:16:00;01.02.2015;-5;12a",
        "Неверный код пользователя в строке 4: ",
        "Неверно задан параметр 'направление' в строке 5: 2;GAZP;TQBR;1;5;160;5;10:16:00;01.02.2015;;",
        "Сделка другой стратегии в строке 6: 2;GAZP;TQBR;7;5;160;4;10:16:00;01.02.2015;;",
        "Неверно задан параметр 'цена' в строке 7: 2;GAZP;TQBR;1;5;1,5;4;10:16:00;01.02.2015;;",
        "Неверный код пользователя в строке 8: 99;GAZP;TQBR;1;5;160;4;10:16:00;01.02.2015;;",
    };
    EXPECT_EQ(loader.GetErrors(), expected);
    std::string together;
    for (const std::string& line : expected) together += (together.empty() ? "" : "\n") + line;
    EXPECT_EQ(shown, std::vector<std::string>{together}) << "one message for the file";
    ASSERT_EQ(source.inserts.size(), 2u);
    // The client goes as its text; empty counts send no amount and no deal number.
    EXPECT_EQ(Field(0, "I_CLIENT_NAME"), "2");
    EXPECT_EQ(Field(0, "I_NAME"), "Сбербанк");
    EXPECT_EQ(Field(0, "I_PRICESIZE"), "10");
    EXPECT_DOUBLE_EQ(source.inserts[0].row.GetField(*source.GetTable("S_DEALS"), "I_PRICE").GetDouble(),
                     250.5);
    EXPECT_EQ(Field(0, "I_DIRECTION"), "3");
    EXPECT_EQ(Field(0, "I_TIME"), "10:15:00");
    EXPECT_EQ(Field(0, "I_DATE"), "01.02.2015");
    EXPECT_EQ(Field(0, "I_DEAL_AMOUNT"), "");
    EXPECT_EQ(Field(0, "I_EXTREF"), "");
    // The twelfth field is dropped.
    EXPECT_EQ(Field(1, "I_NAME"), "LKOH");
    EXPECT_EQ(Field(1, "I_DEAL_AMOUNT"), "20");
    EXPECT_EQ(Field(1, "I_EXTREF"), "777");
}

TEST_F(InsertToSDealsTableTest, ANegativeAmountIsNotSentAndAShortLastLineWithoutItsEndIsNoDeal) {
    CInsertToSDealsTable loader = Loader();
    loader.InsertFromText("2;SBER;TQBR;1;10;250.5;4;10:15:00;01.02.2015;-5;\r\n2;SBER;T");
    EXPECT_EQ(loader.GetSent(), 1);
    EXPECT_EQ(loader.GetRefused(), 0);
    ASSERT_EQ(source.inserts.size(), 1u);
    EXPECT_EQ(Field(0, "I_DEAL_AMOUNT"), "");
    // A last line long enough is a deal even without its line end.
    CInsertToSDealsTable next = Loader();
    next.InsertFromText("2;SBER;TQBR;1;10;250.5;4;10:15:00;01.02.2015");
    EXPECT_EQ(next.GetSent(), 1);
}

TEST_F(InsertToSDealsTableTest, ARowTheServerRefusesOrNoTableCountsAsRefused) {
    source.accept = false;
    CInsertToSDealsTable loader = Loader();
    loader.InsertFromText("2;SBER;TQBR;1;10;250.5;4;10:15:00;01.02.2015;;\r\n");
    EXPECT_EQ(loader.GetSent(), 0);
    EXPECT_EQ(loader.GetRefused(), 1);
    EXPECT_TRUE(shown.empty());
    CInsertToSDealsTable::SContext context;
    context.knownClient = [](std::int64_t) { return true; };
    context.strategyId = 1;
    CInsertToSDealsTable withoutTable(context);
    withoutTable.InsertFromText("2;SBER;TQBR;1;10;250.5;4;10:15:00;01.02.2015;;\r\n");
    EXPECT_EQ(withoutTable.GetRefused(), 1);
}

// A file of four thousand bad lines is one message with the first twenty; a field with a control byte
// (the protocol's separator) is refused before it could split the row, and a row the table throws for
// is refused: the lines after both still go.
TEST_F(InsertToSDealsTableTest, ManyBadLinesAreOneMessageAndAControlByteOrAThrownRowStopsNothing) {
    std::string text;
    for (int i = 0; i < 4000; ++i) text += "99;GAZP;TQBR;1;5;160;4;10:16:00;01.02.2015;;\r\n";
    CInsertToSDealsTable many = Loader();
    many.InsertFromText(text);
    EXPECT_EQ(many.GetRefused(), 4000);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(std::count(shown[0].begin(), shown[0].end(), '\n'), 20);
    EXPECT_NE(shown[0].find("И еще строк с ошибками: 3980"), std::string::npos);

    shown.clear();
    CInsertToSDealsTable separators = Loader();
    separators.InsertFromText(
        "2;SB\x1f"
        "ER;TQBR;1;10;250.5;4;10:15:00;01.02.2015;;\r\n"
        "2;SBER;TQBR;1;10;250.5;4;10:15:00;01.02.2015;;\r\n");
    EXPECT_EQ(separators.GetSent(), 1);
    ASSERT_EQ(separators.GetErrors().size(), 1u);
    EXPECT_EQ(separators.GetErrors()[0].rfind("Недопустимый символ в строке 1: ", 0), 0u);
    ASSERT_EQ(source.inserts.size(), 1u);
    EXPECT_EQ(Field(0, "I_NAME"), "SBER");

    source.insertThrows = true;
    CInsertToSDealsTable thrown = Loader();
    EXPECT_NO_THROW(
        thrown.InsertFromText("2;SBER;TQBR;1;10;250.5;4;10:15:00;01.02.2015;;\r\n"
                              "2;GAZP;TQBR;1;10;250.5;4;10:15:00;01.02.2015;;\r\n"));
    EXPECT_EQ(thrown.GetRefused(), 2);
}

}  // namespace
