// Recommendations, price corridors, the commission at expiry and limit types in the running program
// against the demo market: what their rows show and send on the futures and currency boards.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ui/Window.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/res/backoffice/Resource.h"

#include "terminal/program/BackOfficeTestSupport.h"

namespace backoffice_limits_run {

using namespace std::chrono_literals;
using namespace backoffice_test;

// A recommendation, a price corridor and a commission at expiry of the futures board FOB, whose
// market line offers that board alone and whose issuers are those of its instruments, none first.
TEST(BackOfficeRun, TheRecommendationCorridorAndExpiryEditorsShowTheirRowsAndSendWhatTheyHold) {
    const std::vector<SMarketRowCase> cases = {
        {"a recommendation shown through its dictionary, another chosen",
         "RECOMMENDS",
         1,
         {{IDC_RECOMMEND_FIRM, "Брокер Волга"},
          {IDC_RECOMMEND_KIND, "Покупать"},
          {IDC_RECOMMEND_NOTICE, "Рост"}},
         {},
         {},
         {{IDC_RECOMMEND_KIND, "Продавать"}},
         3,
         "3 RECOMMENDS 1 0=1 1=Брокер Волга 2=Петров 3=WRYI 4=260 5=2 6=Рост 7=Хорошая отчетность"},
        {"a new recommendation sends every field, the empty ones too, the dictionary's first kind",
         "RECOMMENDS",
         -1,
         {{IDC_RECOMMEND_KIND, "Держать"}},
         {},
         {{IDC_RECOMMEND_FIRM, "Брокер Урал"}, {IDC_RECOMMEND_INSTRUMENT, "CCIT"}},
         {},
         -1,
         "2 RECOMMENDS - 1=Брокер Урал 2= 3=CCIT 4= 5=0 6= 7="},
        {"a corridor keeps its board",
         "PRICE_LIMIT",
         1,
         {{IDC_ROW_MARKET, "Рынок: PSFU"},
          {IDC_PRICE_DEFLECTION, "10"},
          {IDC_PRICE_MARGIN_SALES, "5"},
          {IDC_PRICE_MARKET_ORDERS, "15"}},
         {{IDC_PRICE_MARKET_ORDERS, true}},
         {{IDC_PRICE_DEFLECTION, "12.5"}},
         {},
         -1,
         "3 PRICE_LIMIT 1 0=1 1=PSFU 2=12.5 3=5 4=15"},
        {"a new corridor is the current board's",
         "PRICE_LIMIT",
         -1,
         {{IDC_ROW_MARKET, "Рынок: TQBR"}},
         {},
         {{IDC_PRICE_DEFLECTION, "20"}, {IDC_PRICE_MARGIN_SALES, "10"}},
         {},
         -1,
         "2 PRICE_LIMIT - 1=TQBR 2=20 3=10 4="},
        {"a commission at expiry of one issuer, turned to every issuer's",
         "EXPIRE_TARIFFS",
         1,
         {{IDC_EXPIRE_LIST, "Исполнение основное"},
          {IDC_EXPIRE_MARKET, "ММВБ Фьючерсы"},
          {IDC_EXPIRE_EMITENT, "УралКап"},
          {IDC_EXPIRE_COMMISSION, "2.5"}},
         {},
         {},
         {{IDC_EXPIRE_EMITENT, ""}},
         3,
         "3 EXPIRE_TARIFFS 1 0=1 1=1 2=FOB 3= 4=2.5"},
        {"a new commission at expiry: the board by its code",
         "EXPIRE_TARIFFS",
         -1,
         {{IDC_EXPIRE_EMITENT, ""}},
         {},
         {{IDC_EXPIRE_COMMISSION, "1"}},
         {{IDC_EXPIRE_LIST, "Исполнение льготное"}, {IDC_EXPIRE_EMITENT, "ВолгаФин"}},
         2,
         "2 EXPIRE_TARIFFS - 1=2 2=FOB 3=ВолгаФин 4=1"},
    };
    EditEachOnTqbr(cases);
}

// Keys typed into a corridor's field make only percentages, a text put in whole that is none is
// refused at OK with nothing sent, and a corridor table without I_DELTA leaves that field greyed,
// unfilled and unsent.
TEST(BackOfficeRun, ACorridorTakesOnlyPercentagesAndLeavesOutAColumnTheTableLacks) {
    CBackOfficeRun office(true, "<I_DELTA num=\"4\"/>");
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        const HWND dialog = CBackOfficeRun::Open(program, 1, SEditRowRequest::kEdit, "PRICE_LIMIT");
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDC_PRICE_MARKET_ORDERS));
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PRICE_MARKET_ORDERS), "");
        const HWND deflection = ::GetDlgItem(dialog, IDC_PRICE_DEFLECTION);
        program_test::Retype(deflection, "1a00,-5");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PRICE_DEFLECTION), "100.");
        // Typed, a percentage stops short of 150; pasted, it gets in, and OK refuses it.
        program_test::Retype(deflection, "150");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PRICE_DEFLECTION), "15");
        program_test::Paste(deflection, "150");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PRICE_DEFLECTION), "150");
        const size_t boxes = office.run.boxes.size();
        CBackOfficeRun::Click(dialog, IDOK);
        EXPECT_EQ(CBackOfficeRun::Editor(program), dialog);
        ASSERT_EQ(office.run.boxes.size(), boxes + 1);
        EXPECT_NE(office.run.boxes.back().find("Допустимое отклонение"), std::string::npos)
            << office.run.boxes.back();
        program_test::Retype(deflection, "99.5");
        CBackOfficeRun::Click(dialog, IDOK);
        EXPECT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
    });
    EXPECT_EQ(office.Requests(), (std::vector<std::string>{"3 PRICE_LIMIT 1 0=1 1=PSFU 2=99.5 3=5"}));
}

// A limit type in its board's layout: the checks of the other boards, or the CETS board's switches
// with a kind of its own that a shown row keeps; the 118 and 119 of the switches both ways.
TEST(BackOfficeRun, ALimitTypeShowsItsBoardsSectionsAndSendsItsSwitches) {
    const std::vector<SMarketRowCase> cases = {
        {"a TQBR limit without a kind: none sent, the checks by their flags",
         "LIMIT_TYPES",
         1,
         {{IDC_ROW_MARKET, "Рынок: TQBR"}},
         {},
         {},
         {},
         -1,
         "3 LIMIT_TYPES 1 0=1 1=2 2=TQBR 4=118 5=118 6=118",
         {{IDC_LIMIT_TYPE_200, false},
          {IDC_LIMIT_TYPE_201, false},
          {IDC_LIMIT_T0_POSITION, true},
          {IDC_LIMIT_REPO, false},
          {IDC_LIMIT_CHECK_T0, true}},
         {{IDC_LIMIT_REPO, true}}},
        {"a discount limit with every check off",
         "LIMIT_TYPES",
         3,
         {},
         {},
         {},
         {},
         -1,
         "3 LIMIT_TYPES 3 0=3 1=1 2=TQBR 3=201 4=119 5=119 6=119",
         {{IDC_LIMIT_TYPE_201, true}, {IDC_LIMIT_T0_POSITION, false}}},
        {"a CETS margin limit stays one, its switches as shown",
         "LIMIT_TYPES",
         11,
         {{IDC_ROW_MARKET, "Рынок: CETS"}, {IDC_ROW_CLIENT, "Клиент: Петрова Анна Сергеевна"}},
         {{IDC_LIMIT_DISCOUNT, false}},
         {},
         {},
         -1,
         "3 LIMIT_TYPES 11 0=11 1=3 2=CETS 3=200 5=118 6=119",
         {{IDC_LIMIT_DISCOUNT, false}, {IDC_LIMIT_NO_UNCOVERED, true}, {IDC_LIMIT_NO_T0_UNCOVERED, false}}},
        {"a new margin limit of the current board and client",
         "LIMIT_TYPES",
         -1,
         {{IDC_ROW_MARKET, "Рынок: TQBR"}},
         {},
         {},
         {},
         -1,
         "2 LIMIT_TYPES - 1={client} 2=TQBR 3=200 4=119 5=119 6=119",
         {},
         {{IDC_LIMIT_TYPE_200, true}}},
    };
    CBackOfficeRun office;
    std::string client;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        client = std::to_string(static_cast<unsigned>(program.GetModel(0)->GetCurrentClientId()));
        // The CETS layout hides the kind and the checks and shows the switches: a shorter window.
        const auto layout = [&](std::int64_t key) {
            const HWND dialog = CBackOfficeRun::Open(program, key, SEditRowRequest::kEdit, "LIMIT_TYPES");
            EXPECT_NE(dialog, nullptr);
            RECT window{};
            ::GetWindowRect(dialog, &window);
            const bool checks = ::IsWindowVisible(::GetDlgItem(dialog, IDC_LIMIT_REPO)) != FALSE;
            const bool switches = ::IsWindowVisible(::GetDlgItem(dialog, IDC_LIMIT_NO_UNCOVERED)) != FALSE;
            const bool kind = ::IsWindowVisible(::GetDlgItem(dialog, IDC_LIMIT_TYPE_200)) != FALSE;
            CBackOfficeRun::Click(dialog, IDCANCEL);
            return std::tuple{window.bottom - window.top, kind && checks, switches};
        };
        const auto [cetsHeight, cetsChecks, cetsSwitches] = layout(11);
        const auto [otherHeight, otherChecks, otherSwitches] = layout(1);
        EXPECT_LT(cetsHeight, otherHeight);
        EXPECT_FALSE(cetsChecks);
        EXPECT_TRUE(cetsSwitches);
        EXPECT_TRUE(otherChecks);
        EXPECT_FALSE(otherSwitches);
        EditEach(program, cases, "TQBR", client);
    });
    ExpectSent(office, cases, "TQBR", client);
}

// A server that announces QV_CETS decides the currency board's two switches itself: they are greyed
// there, and a shown CETS limit keeps its margin kind either way.
TEST(BackOfficeRun, TheCurrencyBoardsSwitchesAreTheServersWhenItAnnouncesQvCets) {
    for (const bool announces : {false, true}) {
        SCOPED_TRACE(announces ? "QV_CETS" : "no QV_CETS");
        CBackOfficeRun office(WithCurrencyBoard(announces));
        office.run.Run([&](program::CProgram& program) {
            ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
            const HWND dialog = CBackOfficeRun::Open(program, 11, SEditRowRequest::kEdit, "LIMIT_TYPES");
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(CBackOfficeRun::Enabled(dialog, IDC_LIMIT_NO_UNCOVERED), !announces);
            EXPECT_EQ(CBackOfficeRun::Enabled(dialog, IDC_LIMIT_NO_T0_UNCOVERED), !announces);
            EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_LIMIT_DISCOUNT), BST_UNCHECKED);
            CBackOfficeRun::Click(dialog, IDOK);
            EXPECT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
        });
        EXPECT_EQ(office.Requests(),
                  (std::vector<std::string>{"3 LIMIT_TYPES 11 0=11 1=3 2=CETS 3=200 5=118 6=119"}));
    }
}

}  // namespace backoffice_limits_run
