// The order gate: the numbers of an order checked and written by the instrument's step in the C
// number format whatever the locale, and an action whose orders cannot all go refused whole before
// the user is asked, every refusal told.
#include "terminal/server/OrderGate.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

using QvOrder::EFigure;

// One figure and its expected outcome. A case gives either typed or value, and either written or
// refusal; the test picks its path by which pointers are null, so an empty string is a real input
// or result and not a missing one.
struct SFigureCase {
    const char* what;
    EFigure kind;
    const char* typed;  // null: the number below, as a road computes it
    double value;
    const char* board;
    // 0 stands for a step that is not known, or for a kind of figure that has none.
    double step;
    const char* written;  // null: refused
    const char* refusal;  // part of the refusal
};

const SFigureCase kFigureCases[] = {
    // Seven significant digits stay seven, never an exponent or a rounding to six.
    {"a price of seven digits", EFigure::kPrice, "1234567", 0, "TQBR", 1, "1234567", nullptr},
    {"a computed price of seven digits", EFigure::kPrice, nullptr, 1234567, "TQBR", 1, "1234567", nullptr},
    {"a price with decimals", EFigure::kPrice, "12345,67", 0, "TQBR", 0.01, "12345.67", nullptr},
    {"a price short of the step's decimals", EFigure::kPrice, "100.5", 0, "TQBR", 0.01, "100.50", nullptr},
    {"a computed price off the step", EFigure::kPrice, nullptr, 100.4000000001, "TQBR", 0.01, "100.40",
     nullptr},
    {"a computed price between steps", EFigure::kPrice, nullptr, 55.557, "TQBR", 0.01, "55.56", nullptr},
    {"an unknown step", EFigure::kPrice, "0.000125", 0, "TQBR", 0, "0.000125", nullptr},
    {"a negative futures price", EFigure::kPrice, "-5", 0, "PSFU", 1, "-5", nullptr},
    {"a typed price off the step", EFigure::kPrice, "100.123", 0, "TQBR", 0.01, nullptr,
     "не кратно шагу цены 0.01"},
    {"a typed price off a step of 5", EFigure::kPrice, "103", 0, "TQBR", 5, nullptr, "не кратно шагу цены 5"},
    {"a negative share price", EFigure::kPrice, "-51,208", 0, "TQBR", 0.001, nullptr, "больше нуля"},
    {"a zero price", EFigure::kPrice, "0", 0, "TQBR", 0.01, nullptr, "больше нуля"},
    {"a zero futures price", EFigure::kPrice, "0", 0, "PSFU", 1, nullptr, "не может быть нулевым"},
    {"a typed price off the step by half a step of a big price", EFigure::kPrice, "12345.675", 0, "TQBR",
     0.01, nullptr, "не кратно шагу"},
    {"an empty price", EFigure::kPrice, "", 0, "TQBR", 0.01, nullptr, "«Цена» не заполнено"},
    {"letters", EFigure::kPrice, "12a", 0, "TQBR", 0.01, nullptr, "не является числом"},
    {"an exponent", EFigure::kPrice, "1e3", 0, "TQBR", 0.01, nullptr, "не является числом"},
    {"two points", EFigure::kPrice, "1.2.3", 0, "TQBR", 0.01, nullptr, "не является числом"},
    {"nan typed", EFigure::kPrice, "nan", 0, "TQBR", 0.01, nullptr, "не является числом"},
    {"a computed NaN", EFigure::kPrice, nullptr, std::nan(""), "TQBR", 0.01, nullptr, "не является числом"},
    {"a computed infinity", EFigure::kPrice, nullptr, std::numeric_limits<double>::infinity(), "TQBR", 0.01,
     nullptr, "не является числом"},
    {"a price beyond any market", EFigure::kPrice, "5000000000000", 0, "TQBR", 1, nullptr, "вне допустимого"},
    {"lots", EFigure::kQuantity, " 3 ", 0, "TQBR", 0, "3", nullptr},
    {"no lots", EFigure::kQuantity, "0", 0, "TQBR", 0, nullptr, "больше нуля"},
    {"negative lots", EFigure::kQuantity, "-2", 0, "TQBR", 0, nullptr, "больше нуля"},
    {"part of a lot", EFigure::kQuantity, "2.5", 0, "TQBR", 0, nullptr, "не является целым числом"},
    {"more lots than any order", EFigure::kQuantity, "99999999999", 0, "TQBR", 0, nullptr,
     "больше допустимого"},
    {"empty lots", EFigure::kQuantity, "", 0, "TQBR", 0, nullptr, "не заполнено"},
    {"no hidden lots", EFigure::kHidden, "", 0, "TQBR", 0, "", nullptr},
    {"zero hidden lots", EFigure::kHidden, "0", 0, "TQBR", 0, "0", nullptr},
    {"negative hidden lots", EFigure::kHidden, "-1", 0, "TQBR", 0, nullptr, "не может быть отрицательным"},
    {"a rate with a comma", EFigure::kRate, "7,5", 0, "EQRP", 0, "7.5", nullptr},
    {"a rate keeps its digits", EFigure::kRate, " 7.50", 0, "EQRP", 0, "7.50", nullptr},
    {"a computed rate", EFigure::kRate, nullptr, 12.5, "EQRP", 0, "12.5", nullptr},
    {"a rate of letters", EFigure::kRate, "семь", 0, "EQRP", 0, nullptr, "не является числом"},
    // A condition's price the road hands is needed: an empty one would widen the condition to every price.
    {"an empty rate", EFigure::kRate, "", 0, "EQRP", 0, nullptr, "«Цена» не заполнено"},
    {"a rate of blanks", EFigure::kRate, "  ", 0, "EQRP", 0, nullptr, "«Цена» не заполнено"},
    {"an empty level", EFigure::kLevel, "", 0, "TQBR", 0.01, nullptr, "«Цена» не заполнено"},
    // A stop's level is above 0 even where prices may be negative.
    {"a futures stop level below zero", EFigure::kLevel, "-5", 0, "PSFU", 1, nullptr, "больше нуля"},
    {"a futures stop level", EFigure::kLevel, "105", 0, "PSFU", 1, "105", nullptr},
    {"a level off the step", EFigure::kLevel, "27.755", 0, "TQBR", 0.01, nullptr, "не кратно шагу"},
};

TEST(OrderGate, FiguresAreCheckedAndWrittenByTheStepOfTheirInstrument) {
    for (const SFigureCase& c : kFigureCases) {
        // The null test matters: the empty-price case has typed set to "" and must go through
        // TypedFigure, not be taken for the number 0.
        QvOrder::SFigure figure = c.typed ? QvOrder::TypedFigure("I_PRICE", c.kind, "Цена", c.typed)
                                          : QvOrder::NumberFigure("I_PRICE", c.kind, "Цена", c.value);
        // CheckFigure answers twice: it returns the refusal, empty when the figure is good, and
        // puts the text for the wire into figure.written.
        const std::string refusal = QvOrder::CheckFigure(figure, QvOrder::FigureRules(c.board, c.step));
        // The case without hidden lots expects an empty text that is accepted, so the pointer is
        // tested here and not the length of the string.
        if (c.written) {
            EXPECT_EQ(refusal, "") << c.what;
            EXPECT_EQ(figure.written, c.written) << c.what;
        } else {
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.what << ": " << refusal;
            // A refused figure must leave no text behind that could still find its way into a row.
            EXPECT_EQ(figure.written, "") << c.what;
        }
    }
}

// The step of an instrument the server gives nowhere is not guessed: its prices and levels are refused,
// its quantities are not.
TEST(OrderGate, AnInstrumentsUnknownStepRefusesItsPricesAndLevels) {
    // A step of 0 by itself lets a price through as it stands, as 0.000125 shows in the table
    // above. Naming the instrument in unknownStep is what turns the missing step into a refusal.
    QvOrder::SFigureRules rules = QvOrder::FigureRules("PSOP", 0);
    rules.unknownStep = "WR385000C1";
    // 19682.56 is a plain positive number, so the refusal can come from nothing but the unknown
    // step.
    for (EFigure kind : {EFigure::kPrice, EFigure::kLevel}) {
        QvOrder::SFigure figure = QvOrder::NumberFigure("I_PRICE", kind, "Цена", 19682.56);
        EXPECT_NE(QvOrder::CheckFigure(figure, rules).find("Шаг цены инструмента «WR385000C1» неизвестен"),
                  std::string::npos);
        EXPECT_EQ(figure.written, "");
    }
    // Lots are checked as a whole number and need no price step, so the same rules accept 3.
    QvOrder::SFigure lots = QvOrder::NumberFigure("I_QUANTITY", EFigure::kQuantity, "Количество", 3);
    EXPECT_EQ(QvOrder::CheckFigure(lots, rules), "");
}

// The desktop's locale writes a decimal comma; nothing on the wire may.
TEST(OrderGate, FiguresKeepThePointUnderADecimalCommaLocale) {
    // Copied into a string because the buffer setlocale returns may be overwritten by the next
    // call, and the name is needed to go back.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // A failed setlocale leaves the locale as it was, so skipping here has nothing to restore.
    if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8")) GTEST_SKIP() << "no ru_RU.UTF-8 locale here";
    QvOrder::SFigure typed = QvOrder::TypedFigure("I_PRICE", EFigure::kPrice, "Цена", "100,5");
    QvOrder::SFigure computed = QvOrder::NumberFigure("I_PRICE", EFigure::kPrice, "Цена", 1234.567);
    // Making and checking the figures both happen under the comma locale, as either the parsing or
    // the printing could pick up its separator.
    const std::string typedRefusal = QvOrder::CheckFigure(typed, QvOrder::FigureRules("TQBR", 0.01));
    const std::string computedRefusal = QvOrder::CheckFigure(computed, QvOrder::FigureRules("TQBR", 0));
    // Put back before the expectations, so the results are compared and reported in the locale the
    // other tests run in.
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(typedRefusal, "");
    // The comma was read as a decimal point and the step of 0.01 filled the text up to two
    // decimals.
    EXPECT_EQ(typed.written, "100.50");
    EXPECT_EQ(computedRefusal, "");
    // With step 0 nothing is rounded, so the three decimals come back as they were.
    EXPECT_EQ(computed.written, "1234.567");
}

// Fields the two tables below use on top of those CatalogDocument declares. A column whose acronym
// is missing from the catalog has no type.
const char* const kAcronyms =
    "  <I_ORDER_TEXT fieldtype=\"2\" length=\"4000\"/>\n  <I_ORDER_SIGN fieldtype=\"2\" length=\"4000\"/>\n"
    "  <I_BUYSELL fieldtype=\"2\" length=\"1\"/>\n  <I_MKTLIMIT fieldtype=\"2\" length=\"1\"/>\n"
    "  <I_SECBOARD fieldtype=\"2\" length=\"4\"/>\n  <I_REPORATE fieldtype=\"11\"/>\n";
// GATE_ORDERS has the columns the gate reads and fills: side, kind, instrument, board, client and
// account, the figures, and the two for the signed text and its signature.
const char* const kOrdersTable =
    "  <GATE_ORDERS type=\"11\" name=\"Orders\"><struct><I_RID num=\"0\"/><I_SECCODE num=\"1\"/>"
    "<I_QUANTITY num=\"2\"/><I_PRICE num=\"3\"/><I_BUYSELL num=\"4\"/><I_ORDER_TEXT num=\"5\"/>"
    "<I_ORDER_SIGN num=\"6\"/><I_MKTLIMIT num=\"7\"/><I_SECBOARD num=\"8\"/><I_ACCOUNT num=\"9\"/>"
    "<I_CLIENT_NAME num=\"10\"/></struct></GATE_ORDERS>\n"
    // A cancel by condition: its price has no default, its rate has one.
    "  <GATE_CANCELS type=\"9\" name=\"Cancels\"><struct><I_RID num=\"0\"/><I_PRICE num=\"1\"/>"
    "<I_REPORATE num=\"2\" default=\"0\"/></struct></GATE_CANCELS>\n";

std::string GateCatalog() {
    std::string catalog = server_test::CatalogDocument(kOrdersTable);
    // CatalogDocument builds the document around the tables; the extra acronyms go in just before
    // the closing tag of its own list.
    catalog.insert(catalog.find(" </acronyms>"), kAcronyms);
    return catalog;
}

// A controller of that catalog and a pair of orders on it, whose refusals and questions are counted.
struct SGateBench {
    // The controller must be started before Table is called, since the order rows are laid out by
    // the table of the loaded catalog.
    SGateBench() : bench(0, GateCatalog()) {
        bench.controller->Start();
        action.server = bench.controller.get();
        // Both callbacks capture this, so a bench has to stay where it was built; a copy or a
        // moved one would still report to the old object.
        action.tell = [this](const std::string&, const std::string& text) { told.push_back(text); };
        // The user here agrees to the question, so an order that does not go was stopped by the
        // gate or the connection. The counter shows whether the gate got as far as asking.
        action.ask = [this] {
            ++asked;
            return true;
        };
        // The pair shares everything but the side. The row holds no more than I_BUYSELL at first;
        // price and quantity travel as figures, which the gate writes into the row after checking.
        // Tests replace them by position: figures[0] is the price, figures[1] the quantity.
        for (const char* side : {"B", "S"}) {
            QvOrder::SGateOrder& order = action.orders.emplace_back();
            order.transaction = "GATE_ORDERS";
            order.name = std::string("WRYI ") + side;
            order.row = QvDb2::CRow(bench.controller->Table("GATE_ORDERS"));
            order.row.TrySetField(bench.controller->Table("GATE_ORDERS"), "I_BUYSELL", CVarType(side));
            order.figures = {QvOrder::TypedFigure("I_PRICE", EFigure::kPrice, "Цена", "100.5"),
                             QvOrder::TypedFigure("I_QUANTITY", EFigure::kQuantity, "Количество", "3")};
        }
    }
    // Reads both entries, so it is for tests that keep the pair; those that cut the action down to
    // one order must not call it.
    bool AnySent() const { return action.orders[0].sent || action.orders[1].sent; }

    // Declared before the action, which holds a pointer to its controller, so that it is destroyed
    // after it.
    server_test::SControllerBench bench;
    QvOrder::SOrderAction action;
    std::vector<std::string> told;
    int asked = 0;
};

TEST(OrderGate, AnActionThatCannotGoWholeIsRefusedBeforeTheQuestionWithEveryReasonTold) {
    // Each case breaks one condition and leaves the others good, so the reasons told can be
    // matched to their cause. In the second case the buy is sound, yet it must not go without the
    // sell.
    struct SCase {
        const char* what;
        bool loggedIn;
        const char* signedNames;
        const char* secondPrice;
        std::vector<std::string> told;  // a part of each refusal, in order
    } cases[] = {
        {"the connection down",
         false,
         "",
         "100.5",
         {"WRYI B не отправлена: нет связи", "WRYI S не отправлена: нет связи"}},
        {"a bad price of the second order", true, "", "-1", {"WRYI S не отправлена: Значение поля «Цена»"}},
        {"both to be signed without a security context",
         true,
         "GATE_ORDERS",
         "100.5",
         {"WRYI B не отправлена: поручение не подписано", "WRYI S не отправлена: поручение не подписано"}},
    };
    for (const SCase& c : cases) {
        SGateBench gate;
        // Set by hand, as the bench has no real connection. With true the gate's own check passes,
        // and a row that gets through it ends up in notSent.
        gate.bench.controller->m_loggedIn = c.loggedIn;
        // The empty string of the first two cases lists no transaction, so nothing there has to be
        // signed.
        gate.bench.controller->AddSignedOrderNames(c.signedNames);
        gate.action.orders[1].figures[0] =
            QvOrder::TypedFigure("I_PRICE", EFigure::kPrice, "Цена", c.secondPrice);
        EXPECT_FALSE(QvOrder::SendOrders(gate.action)) << c.what;
        EXPECT_EQ(gate.asked, 0) << c.what;
        EXPECT_FALSE(gate.AnySent()) << c.what;
        // notSent collects what was handed to the connection and failed there. Empty means the
        // gate stopped the action earlier, not that the send went wrong.
        EXPECT_TRUE(gate.bench.controller->notSent.empty()) << c.what << ": nothing reached the connection";
        // Fatal on a mismatch, because the loop below indexes both lists by the same i.
        ASSERT_EQ(gate.told.size(), c.told.size()) << c.what << ": " << ::testing::PrintToString(gate.told);
        for (size_t i = 0; i < c.told.size(); ++i)
            EXPECT_NE(gate.told[i].find(c.told[i]), std::string::npos) << c.what << ": " << gate.told[i];
    }
}

// Every field of a new order is held to what the server knows before anything is asked: its codes, its
// instrument, its client and account; a removal is held to none of it.
TEST(OrderGate, ANewOrdersFieldsAreTheMarketsCodesAndTheUsersInstrumentClientAndAccount) {
    // The server's model: WRYI on a step of 0.5, ZERO without one; clients 2 (current) and 3 with an
    // account each.
    const auto fill = [](server_test::CTestModel& model) {
        // The step of 0.5 is what the price check takes from the model here: no case passes a step
        // by itself.
        SSecurityInfo wryi;
        wryi.rowId = 7;
        wryi.name = wryi.shortName = "WRYI";
        wryi.board = "TQBR";
        wryi.minStep = 0.5;
        model.AddInstrument("TQBR", wryi);
        // A copy, so board and remaining fields are those of WRYI; the row id and the names have
        // to differ for it to be a second instrument.
        SSecurityInfo nostep = wryi;
        nostep.rowId = 8;
        nostep.name = nostep.shortName = "ZERO";
        nostep.minStep = 0;
        model.AddInstrument("TQBR", nostep);
        for (LONG id : {2, 3}) {
            model.clients[id].id = id;
            model.clients[id].login = "C" + std::to_string(id);
        }
        // The orders below name no client unless the case does, so the account L01-00000F00 is
        // looked up for this one.
        model.SetCurrentClientId(2);
        // The accounts differ by client on the same board. That lets one case show an account
        // refused for client 2 and another show it accepted once the order names client 3.
        model.accounts = {QvModel::CAccount(1, 2, "TQBR", "L01-00000F00", "TR01"),
                          QvModel::CAccount(2, 3, "TQBR", "L01-00000F01", "AN02")};
    };
    struct SCase {
        const char* what;
        // Set over the good values filled in below, so a case lists just what it spoils.
        std::vector<std::pair<const char*, const char*>> fields;
        bool cancel;
        const char* told;  // part of the refusal; null: it goes
        // The default is good for WRYI: 100.5 / 0.5 is exactly 201 steps. The one case that
        // overrides it has 100.3, which is 200.6 steps.
        const char* price = "100.5";
    } cases[] = {
        {"the order as it should be", {}, false, nullptr},
        {"another client's order on that client's account",
         {{"I_CLIENT_NAME", "3"}, {"I_ACCOUNT", "L01-00000F01"}},
         false,
         nullptr},
        {"a side of no market", {{"I_BUYSELL", "X"}}, false, "«X» поля «Направление» не из кодов рынка TQBR"},
        {"a side with a field behind it", {{"I_BUYSELL", "S;X=1"}}, false, "не из кодов"},
        {"no side", {{"I_BUYSELL", ""}}, false, "не указано направление"},
        {"an order kind of no market", {{"I_MKTLIMIT", "Q"}}, false, "поля «Тип заявки» не из кодов"},
        {"an instrument the board does not list",
         {{"I_SECCODE", "NOSUCH"}},
         false,
         "инструмент «NOSUCH» не найден на рынке TQBR"},
        {"an instrument without a board", {{"I_SECBOARD", ""}}, false, "не указан рынок инструмента «WRYI»"},
        {"an instrument whose step nobody gives",
         {{"I_SECCODE", "ZERO"}},
         false,
         "Шаг цены инструмента «ZERO» неизвестен"},
        {"a client not the user's",
         {{"I_CLIENT_NAME", "9"}},
         false,
         "клиент «9» не из клиентов пользователя"},
        {"another client's account",
         {{"I_ACCOUNT", "L01-00000F01"}},
         false,
         "счет «L01-00000F01» не найден у клиента 2 на рынке TQBR"},
        {"a price off the step the securities give", {}, false, "не кратно шагу цены 0.5", "100.3"},
        {"a cancel is no order", {{"I_BUYSELL", ""}, {"I_SECCODE", "NOSUCH"}}, true, nullptr},
    };
    for (const SCase& c : cases) {
        SGateBench gate;
        // Without this the missing connection would be the reason told and would hide the field's
        // own.
        gate.bench.controller->m_loggedIn = true;
        fill(*gate.bench.model);
        // One order is left, the buy, so exactly one refusal is expected.
        gate.action.orders.pop_back();
        QvOrder::SGateOrder& order = gate.action.orders.front();
        order.cancel = c.cancel;
        order.figures[0] = QvOrder::TypedFigure("I_PRICE", EFigure::kPrice, "Цена", c.price);
        // A removal carries no price or quantity to check.
        if (c.cancel) order.figures.clear();
        QvDb2::CTable& table = gate.bench.controller->Table("GATE_ORDERS");
        // The good values go in first and the case's own after them, so the later write to the
        // same field wins.
        for (const auto& [acronym, value] :
             std::vector<std::pair<const char*, const char*>>{{"I_SECCODE", "WRYI"},
                                                              {"I_SECBOARD", "TQBR"},
                                                              {"I_MKTLIMIT", "L"},
                                                              {"I_ACCOUNT", "L01-00000F00"}})
            order.row.TrySetField(table, acronym, CVarType(value));
        for (const auto& [acronym, value] : c.fields) order.row.TrySetField(table, acronym, CVarType(value));
        // The result is not looked at: with no connection it is false even for an order the gate
        // accepts. Whether the question was asked is what tells the two apart, since it comes
        // after the field checks.
        QvOrder::SendOrders(gate.action);
        if (!c.told) {
            EXPECT_EQ(gate.asked, 1) << c.what << ": " << ::testing::PrintToString(gate.told);
            continue;
        }
        EXPECT_EQ(gate.asked, 0) << c.what;
        // A field that is wrong must give one reason, not a chain of them from the checks that
        // follow.
        ASSERT_EQ(gate.told.size(), 1u) << c.what << ": " << ::testing::PrintToString(gate.told);
        EXPECT_NE(gate.told[0].find(c.told), std::string::npos) << c.what << ": " << gate.told[0];
        EXPECT_TRUE(gate.bench.controller->notSent.empty()) << c.what;
    }
}

// A transaction the server's schema does not have is refused with the gate's reason, not an exception.
TEST(OrderGate, ATransactionMissingFromTheSchemaIsRefusedWithTheReason) {
    SGateBench gate;
    gate.bench.controller->m_loggedIn = true;
    // The rows keep the layout of GATE_ORDERS; just the name is unknown. Looking that name up is
    // what could throw, and both orders must be told instead.
    for (QvOrder::SGateOrder& order : gate.action.orders) order.transaction = "NO_SUCH_ORDERS";
    EXPECT_FALSE(QvOrder::SendOrders(gate.action));
    ASSERT_EQ(gate.told.size(), 2u) << ::testing::PrintToString(gate.told);
    EXPECT_NE(gate.told[0].find("WRYI B не отправлена: нет таблицы «NO_SUCH_ORDERS» в схеме сервера."),
              std::string::npos)
        << gate.told[0];
    EXPECT_EQ(gate.asked, 0);
}

// The connection goes while the user is asked: the first order is told as not sent, and the one
// after it is not tried; a second send of the same action tries only what did not go.
TEST(OrderGate, AFailedSendStopsThePairAndASecondSendTriesOnlyWhatDidNotGo) {
    SGateBench gate;
    gate.bench.controller->m_loggedIn = true;
    // The gate believes the connection is up, so its checks pass and the question is asked; the
    // failure comes from the send itself.
    EXPECT_FALSE(QvOrder::SendOrders(gate.action));
    EXPECT_EQ(gate.asked, 1) << "one question for the pair";
    ASSERT_EQ(gate.told.size(), 1u) << ::testing::PrintToString(gate.told);
    EXPECT_NE(gate.told[0].find("WRYI B не отправлена: нет связи"), std::string::npos) << gate.told[0];
    // Both sides of a pair after a failure would leave the user with half of it unplanned, so the
    // loop ends at the first order that fails.
    EXPECT_EQ(gate.bench.controller->notSent.size(), 1u) << "the sell was not tried";
    // The bench never put a price into the row, so the value found here was written by the gate
    // from the checked figure.
    EXPECT_EQ(gate.action.orders[0]
                  .row.GetField(gate.bench.controller->Table("GATE_ORDERS"), "I_PRICE")
                  .GetString(),
              std::string("100.5"))
        << "no step known: the price as typed";

    // Nothing can really be delivered here, so the buy is marked by hand as if it had gone, to set
    // up the half-sent state.
    gate.action.orders[0].sent = true;
    gate.told.clear();
    EXPECT_FALSE(QvOrder::SendOrders(gate.action));
    // The count runs on from the first send: one from the buy then, one from the sell now. A third
    // would mean the buy was sent again.
    EXPECT_EQ(gate.bench.controller->notSent.size(), 2u) << "only the sell went to the connection";
    ASSERT_EQ(gate.told.size(), 1u);
    EXPECT_NE(gate.told[0].find("WRYI S не отправлена"), std::string::npos) << gate.told[0];
    // After a partial send the refusal also names what did go, so the user knows which side is
    // already at the market.
    EXPECT_NE(gate.told[0].find("Отправлены: WRYI B."), std::string::npos) << gate.told[0];
}

// A figure a road hands is needed unless the catalog gives its field a default: the conditional
// cancel's empty price is refused, naming the field, and nothing goes.
TEST(OrderGate, AnEmptyFigureIsRefusedUnlessTheCatalogGivesItsFieldADefault) {
    struct SCase {
        const char* what;
        const char* field;
        const char* told;  // null: it goes
    } cases[] = {
        {"the condition's price", "I_PRICE", "Заявка не отправлена: Поле «Цена» не заполнено"},
        {"a rate the catalog gives a default", "I_REPORATE", nullptr},
    };
    for (const SCase& c : cases) {
        SGateBench gate;
        gate.bench.controller->m_loggedIn = true;
        // Shrinks the pair to the buy, which is then rebuilt as a conditional cancel.
        gate.action.orders.resize(1);
        QvOrder::SGateOrder& order = gate.action.orders.front();
        // Without a name the refusal opens with the general "Заявка не отправлена" that the first
        // case expects.
        order.name.clear();
        order.transaction = "GATE_CANCELS";
        // The old row was laid out for GATE_ORDERS and does not fit the columns of the cancel
        // table.
        order.row = QvDb2::CRow();
        // Both cases use the same kind and the same empty text, which CheckFigure on its own
        // refuses. What differs is the field: I_REPORATE has default="0" in the catalog and
        // I_PRICE has none.
        order.figures = {QvOrder::TypedFigure(c.field, EFigure::kRate, "Цена", "")};
        QvOrder::SendOrders(gate.action);
        if (!c.told) {
            // Reaching notSent is the sign that the gate let the cancel through; there is no
            // connection to take it further.
            EXPECT_EQ(gate.bench.controller->notSent.size(), 1u) << c.what << ": it went to the connection";
            EXPECT_EQ(gate.asked, 1) << c.what;
            continue;
        }
        EXPECT_EQ(gate.asked, 0) << c.what;
        EXPECT_TRUE(gate.bench.controller->notSent.empty()) << c.what;
        ASSERT_EQ(gate.told.size(), 1u) << c.what;
        EXPECT_NE(gate.told[0].find(c.told), std::string::npos) << c.what << ": " << gate.told[0];
    }
}

// Without the ticket's own maximum the quantity limit holds every road's orders: above it an action
// nobody is there to ask is refused with the limit that holds, one a user sends is asked about ("Нет"
// here, with no one to press "Да"); a cancel and a quantity within the limit go.
TEST(OrderGate, AQuantityAboveTheClientsMaximumIsAskedOrRefusedWhereNobodyIsAsked) {
    // The limit is 10, so 10 and 11 test both sides of the border. 99999999999 is beyond what any
    // order may hold, but the reason told must still be the client's maximum, the number the user
    // can act on.
    struct SCase {
        const char* what;
        const char* lots;
        bool unattended;
        bool cancel;
        bool goes;
        const char* told;  // part of the refusal; null: none
    } cases[] = {
        {"within the limit", "10", true, false, true, nullptr},
        {"above it, unattended", "11", true, false, false,
         "Количество 11 больше максимального для заявки (10)."},
        {"far beyond any order, unattended", "99999999999", true, false, false,
         "больше максимального для заявки (10)"},
        {"above it, with the user asked", "11", false, false, false, nullptr},
        {"a cancel is no order", "11", true, true, true, nullptr},
    };
    // Set outside any bench, so it holds for every controller until it is cleared below. It goes
    // by order.secCode, not by the row's field, which is why the loop fills secCode.
    QvOrder::SetQuantityLimit([](CServerController&, const QvOrder::SGateOrder& order) {
        return order.secCode == "WRYI" ? 10LL : 0LL;
    });
    for (const SCase& c : cases) {
        SGateBench gate;
        gate.bench.controller->m_loggedIn = true;
        gate.action.orders.resize(1);
        gate.action.unattended = c.unattended;
        QvOrder::SGateOrder& order = gate.action.orders.front();
        order.secCode = "WRYI";
        order.board = "TQBR";
        order.cancel = c.cancel;
        // Replaces the quantity figure; the price stays the bench's 100.5.
        order.figures[1] = QvOrder::TypedFigure("I_QUANTITY", EFigure::kQuantity, "Количество", c.lots);
        QvOrder::SendOrders(gate.action);
        EXPECT_EQ(gate.bench.controller->notSent.size(), c.goes ? 1u : 0u)
            << c.what << ": " << ::testing::PrintToString(gate.told);
        // declined marks a user's "no", not a refusal by the gate. It is true for the attended 11
        // lots alone: the unattended ones were refused with a reason, and the rest went.
        EXPECT_EQ(gate.action.declined, !c.goes && !c.unattended) << c.what;
        // The attended case ends here too: the user who said no needs no message about it.
        if (!c.told) continue;
        EXPECT_EQ(gate.asked, 0) << c.what;
        ASSERT_EQ(gate.told.size(), 1u) << c.what;
        EXPECT_NE(gate.told[0].find(c.told), std::string::npos) << c.what << ": " << gate.told[0];
    }
    // Cleared so that orders of other tests are not measured against this limit.
    QvOrder::SetQuantityLimit(nullptr);
}

// A stop edited in place is held to the same fields as a new order, an outside route's order to its
// instrument.
TEST(OrderGate, EditsAreHeldToTheUsersCodesInstrumentAndClientAndOutsideRoutesToTheirInstrument) {
    // Edits are expected at the connection, a route's orders at its own deliver callback, so a
    // case also says which way to count.
    struct SCase {
        const char* what;
        bool route;
        const char* side;
        const char* secCode;
        // Edits leave it at -1. For a route 0 is accepted although the model knows client 2 alone,
        // as the client belongs to the outside system.
        std::int64_t client;
        const char* told;  // part of the refusal; null: it goes
    } cases[] = {
        {"an edit as it should be", false, "B", "WRYI", -1, nullptr},
        {"an edit with a side of no market", false, "X", "WRYI", -1, "«X» поля «Направление» не из кодов"},
        {"an edit of an instrument the board does not list", false, "B", "NOSUCH", -1,
         "инструмент «NOSUCH» не найден на рынке TQBR"},
        {"a route's order as it should be", true, "B", "WRYI", 2, nullptr},
        {"a route's unknown instrument", true, "B", "NOSUCH", 2, "инструмент «NOSUCH» не найден"},
        // The outside system's client: a QUIK code reads as client 0.
        {"a route's client of the outside system", true, "B", "WRYI", 0, nullptr},
    };
    for (const SCase& c : cases) {
        SGateBench gate;
        gate.bench.controller->m_loggedIn = true;
        SSecurityInfo wryi;
        wryi.rowId = 7;
        wryi.name = wryi.shortName = "WRYI";
        wryi.board = "TQBR";
        // The bench's price of 100.5 fits this step, so no case is refused for its price.
        wryi.minStep = 0.5;
        gate.bench.model->AddInstrument("TQBR", wryi);
        gate.bench.model->clients[2].id = 2;
        gate.bench.model->SetCurrentClientId(2);
        gate.action.orders.resize(1);
        QvOrder::SGateOrder& order = gate.action.orders.front();
        QvDb2::CTable& table = gate.bench.controller->Table("GATE_ORDERS");
        // Overwrites the side the bench put there; "X" is a code the board's market does not have.
        order.row.TrySetField(table, "I_BUYSELL", CVarType(c.side));
        order.row.TrySetField(table, "I_SECCODE", CVarType(c.secCode));
        order.row.TrySetField(table, "I_SECBOARD", CVarType("TQBR"));
        order.client = c.client;
        int delivered = 0;
        // A route's order carries board and instrument on itself as well as in the row, and its
        // deliver callback takes the place of the connection.
        if (c.route) {
            order.board = "TQBR";
            order.secCode = c.secCode;
            // Counts the call and then, through the comma operator, reports success. The counter
            // is captured by reference and outlives the send.
            order.deliver = [&delivered](QvOrder::SGateOrder&, std::string&) { return ++delivered, true; };
        } else {
            // The operation and the key of an existing row make this an edit instead of a new
            // order.
            order.operation = "3";
            order.key = 41;
        }
        QvOrder::SendOrders(gate.action);
        // The two ways do not share a counter: what deliver takes does not show up in notSent.
        const size_t went = c.route ? static_cast<size_t>(delivered) : gate.bench.controller->notSent.size();
        EXPECT_EQ(went, c.told ? 0u : 1u) << c.what << ": " << ::testing::PrintToString(gate.told);
        if (!c.told) continue;
        ASSERT_EQ(gate.told.size(), 1u) << c.what;
        EXPECT_NE(gate.told[0].find(c.told), std::string::npos) << c.what << ": " << gate.told[0];
    }
}

// A deal's report is no order, but it leaves the same way: signed where the server lists its
// transaction, and never unsigned when it cannot be signed.
TEST(OrderGate, AReportRowIsSignedWhereTheServerListsItsTransaction) {
    for (const bool listed : {false, true}) {
        SGateBench gate;
        gate.bench.controller->m_loggedIn = true;
        // The bench has no security context, so a listed transaction cannot be signed and the
        // refusal path is the one tested.
        if (listed) gate.bench.controller->AddSignedOrderNames("GATE_CANCELS");
        QvDb2::CTable& table = gate.bench.controller->Table("GATE_CANCELS");
        std::string failure;
        // Goes straight to the sending step, with no action, figures or question around it; the
        // reason comes back through failure.
        QvOrder::SendTransactionRow(*gate.bench.controller, "GATE_CANCELS", QvDb2::CRow(table), failure);
        // Unlisted, the row reaches the connection. Listed, it must stop before that, since
        // sending it without a signature is the outcome to rule out.
        EXPECT_EQ(gate.bench.controller->notSent.size(), listed ? 0u : 1u) << listed;
        if (listed) {
            EXPECT_NE(failure.find("поручение не подписано"), std::string::npos) << failure;
        }
    }
}

}  // namespace
