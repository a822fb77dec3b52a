// The back office's editors of instruments' rows in the running program against the demo market with
// its back-office tables: the discounts of an instrument in the layout of its board.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/program/BackOfficeTestSupport.h"
#include "terminal/res/backoffice/ReferenceResource.h"

namespace {

using namespace std::chrono_literals;
using namespace backoffice_test;

RECT ClientRect(HWND dialog, int id) {
    RECT rect{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int Height(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect.bottom - rect.top;
}

// A fixed discount keeps its type and writes its clearing-centre switch; a type the editor does not
// offer is written back unchanged; a discount by a range list shows its list with the discounts
// greyed and goes back as it was; a new one turned to a range list sends the discounts empty and the
// minimums not at all.
TEST(BackOfficeInstrumentsRun, TheDiscountEditorShowsItsRowsAndSendsWhatTheyHold) {
    const std::vector<SMarketRowCase> cases = {
        {"a fixed discount of TQBR with the clearing centre's switch on, turned off",
         "DISCOUNT",
         1,
         {{IDC_ROW_MARKET, "Рынок: TQBR"},
          {IDC_EDITOR_INSTRUMENT, "WRYI"},
          {IDC_DISCOUNT_LIST, "Дисконты основные"},
          {IDC_DISCOUNT_TYPE, "Собственный"},
          {IDC_DISCOUNT_BUY, "20"},
          {IDC_DISCOUNT_SELL, "30"}},
         {{IDC_DISCOUNT_PLAN_LIST, false}, {IDC_DISCOUNT_BUY, true}, {IDC_DISCOUNT_MIN_SELL, true}},
         {{IDC_DISCOUNT_BUY, "25"}},
         {},
         -1,
         "3 DISCOUNT 1 0=1 1=TQBR 2=МануВол 3=5 4=199 5=25 6=30 8=WRYI 9= 10= 12=119",
         {{IDC_DISCOUNT_USE_CCP, true}},
         {{IDC_DISCOUNT_USE_CCP, false}}},
        {"a type neither fixed nor by ranges selects nothing and goes back as it was",
         "DISCOUNT",
         2,
         {{IDC_EDITOR_INSTRUMENT, "CCIT"}, {IDC_DISCOUNT_TYPE, ""}},
         {},
         {},
         {},
         -1,
         "3 DISCOUNT 2 0=2 1=TQBR 2=ПромВол 3=5 4=200 5= 6= 8=CCIT 9= 10= 12=119"},
        {"a discount of PSFU by a range list, dated, saved unchanged",
         "DISCOUNT",
         3,
         {{IDC_ROW_MARKET, "Рынок: PSFU"},
          {IDC_EDITOR_INSTRUMENT, "WRIPH7"},
          {IDC_DISCOUNT_LIST, "Дисконты брокера"},
          {IDC_DISCOUNT_TYPE, "По шкале дисконтов"},
          {IDC_DISCOUNT_PLAN_LIST, "Льготная шкала"},
          {IDC_DISCOUNT_BUY, ""}},
         {{IDC_DISCOUNT_PLAN_LIST, true}, {IDC_DISCOUNT_BUY, false}, {IDC_DISCOUNT_MIN_BUY, false}},
         {},
         {},
         -1,
         "3 DISCOUNT 3 0=3 1=PSFU 2=МануВо-03.27 3=1 4=198 5= 6= 7=8 8=WRIPH7 11=31.12.2027 12=119",
         {{IDC_DISCOUNT_USE_CCP, false}}},
        {"a new discount of the current board by a range list: its discounts empty, no minimums",
         "DISCOUNT",
         -1,
         {{IDC_ROW_MARKET, "Рынок: TQBR"}, {IDC_DISCOUNT_TYPE, "Собственный"}},
         {{IDC_DISCOUNT_PLAN_LIST, false}, {IDC_DISCOUNT_BUY, true}},
         {{IDC_DISCOUNT_BUY, "40"}},
         {{IDC_DISCOUNT_TYPE, "По шкале дисконтов"},
          {IDC_DISCOUNT_PLAN_LIST, "Основная шкала"},
          {IDC_DISCOUNT_LIST, "Дисконты брокера"},
          {IDC_EDITOR_INSTRUMENT, "CCIT"}},
         2,
         "2 DISCOUNT - 1=TQBR 2=ПромВол 3=1 4=198 5= 6= 7=7 8=CCIT 12=119",
         {{IDC_DISCOUNT_USE_CCP, false}}},
    };
    EditEachOnTqbr(cases);
}

// A table without the least selling discount greys it whatever the type and leaves it out; the turn
// through a range list has emptied the discounts.
TEST(BackOfficeInstrumentsRun, ADiscountTableWithoutAColumnGreysItsFieldAndLeavesItOut) {
    SBackOfficeSetup setup;
    setup.demoCut = "<I_MIN_DISCOUNT_SELL num=\"10\"/>";
    CBackOfficeRun office(setup);
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        const HWND dialog = CBackOfficeRun::Open(program, 1, SEditRowRequest::kEdit, "DISCOUNT");
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDC_DISCOUNT_MIN_SELL));
        EXPECT_TRUE(CBackOfficeRun::Enabled(dialog, IDC_DISCOUNT_MIN_BUY));
        for (const char* type : {"По шкале дисконтов", "Собственный"}) {
            Choose(dialog, IDC_DISCOUNT_TYPE, type);
            EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDC_DISCOUNT_MIN_SELL)) << type;
        }
        CBackOfficeRun::Type(dialog, IDC_DISCOUNT_MIN_BUY, "5");
        CBackOfficeRun::Click(dialog, IDOK);
        EXPECT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
    });
    EXPECT_EQ(
        office.Requests(),
        (std::vector<std::string>{"3 DISCOUNT 1 0=1 1=TQBR 2=МануВол 3=5 4=199 5= 6= 8=WRYI 9=5 12=118"}));
}

// The currency board's layouts. On a server without QV_CETS only the list, the pair and the limit
// discounts show, and the row is a fixed discount of the pair whatever the type says; with QV_CETS
// the discounts show with the pair where the instrument stood. A new row follows the current market
// as it changes; a shown CETS row keeps its layout.
TEST(BackOfficeInstrumentsRun, OnTheCurrencyBoardTheDiscountsLayoutFollowsTheServersRelease) {
    for (const bool announces : {false, true}) {
        SCOPED_TRACE(announces ? "QV_CETS" : "no QV_CETS");
        CBackOfficeRun office(WithCurrencyBoard(announces));
        office.run.Run([&](program::CProgram& program) {
            ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
            ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
            const HWND dialog = CBackOfficeRun::Open(program, -1, SEditRowRequest::kNew, "DISCOUNT");
            ASSERT_NE(dialog, nullptr);
            const int ordinary = Height(dialog);
            program_test::Grab(platform::ui::WidgetOf(dialog), "discount-ordinary");
            EXPECT_TRUE(Visible(dialog, IDC_DISCOUNT_BUY));
            EXPECT_FALSE(Visible(dialog, IDC_DISCOUNT_CURRENCY));
            EXPECT_FALSE(Visible(dialog, IDC_DISCOUNT_LIMIT_SUM));

            // The current market turning to CETS lays the open editor out again.
            ASSERT_TRUE(program_test::ChooseMarket(program, "CETS"));
            program.Pump(200ms);
            ASSERT_EQ(CBackOfficeRun::Editor(program), dialog);
            EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_ROW_MARKET), "Рынок: CETS");
            // The pairs by instrument: the first is the euro's.
            EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_DISCOUNT_CURRENCY), "EURRUB_TOM");
            EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_DISCOUNT_CURRENCY_CODE), "EUR");
            EXPECT_TRUE(Visible(dialog, IDC_DISCOUNT_CURRENCY));
            EXPECT_TRUE(Visible(dialog, IDC_DISCOUNT_LIST));
            EXPECT_FALSE(Visible(dialog, IDC_EDITOR_INSTRUMENT));
            EXPECT_EQ(Visible(dialog, IDC_DISCOUNT_BUY), announces);
            EXPECT_EQ(Visible(dialog, IDC_DISCOUNT_LIMIT_SUM), !announces);
            if (announces) {
                const RECT instrument = ClientRect(dialog, IDC_EDITOR_INSTRUMENT);
                const RECT pair = ClientRect(dialog, IDC_DISCOUNT_CURRENCY);
                EXPECT_EQ(std::tie(pair.left, pair.top, pair.right, pair.bottom),
                          std::tie(instrument.left, instrument.top, instrument.right, instrument.bottom));
                EXPECT_EQ(ClientRect(dialog, IDC_DISCOUNT_CURRENCY_CODE).top, instrument.top + 5);
                EXPECT_EQ(Height(dialog), ordinary);
            } else {
                // The range discounts' section is taller than the currency one that replaces it.
                EXPECT_LT(Height(dialog), ordinary);
            }
            Choose(dialog, IDC_DISCOUNT_CURRENCY, "USDRUB_TOM");
            EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_DISCOUNT_CURRENCY_CODE), "USD");
            program_test::Grab(platform::ui::WidgetOf(dialog),
                               announces ? "discount-cets" : "discount-old-cets");
            CBackOfficeRun::Type(dialog, announces ? IDC_DISCOUNT_BUY : IDC_DISCOUNT_LIMIT_SUM, "7");
            CBackOfficeRun::Click(dialog, IDOK);
            EXPECT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));

            // A shown CETS row on TQBR keeps the board's layout.
            ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
            const HWND shown = CBackOfficeRun::Open(program, 4, SEditRowRequest::kEdit, "DISCOUNT");
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(CBackOfficeRun::Text(shown, IDC_ROW_MARKET), "Рынок: CETS");
            EXPECT_TRUE(Visible(shown, IDC_DISCOUNT_CURRENCY));
            EXPECT_EQ(CBackOfficeRun::Text(shown, IDC_DISCOUNT_CURRENCY), "EURRUB_TOM");
            EXPECT_EQ(CBackOfficeRun::Text(shown, IDC_DISCOUNT_CURRENCY_CODE), "EUR");
            EXPECT_EQ(CBackOfficeRun::Text(shown, IDC_DISCOUNT_LIMIT_DEPO), "20");
            EXPECT_EQ(Visible(shown, IDC_DISCOUNT_LIMIT_DEPO), !announces);
            CBackOfficeRun::Click(shown, IDOK);
            EXPECT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
        });
        EXPECT_EQ(office.Requests(),
                  announces
                      ? (std::vector<std::string>{
                            "2 DISCOUNT - 1=CETS 2=USD 3=1 4=199 5=7 6= 8=USDRUB_TOM 9= 10= 12=119",
                            "3 DISCOUNT 4 0=4 1=CETS 2=EUR 3=1 4=199 5=10 6=12 8=EURRUB_TOM 9= 10= 12=119"})
                      : (std::vector<std::string>{
                            "2 DISCOUNT - 1=CETS 2=USD 3=1 4=199 8=USDRUB_TOM 13=7 14=",
                            "3 DISCOUNT 4 0=4 1=CETS 2=EUR 3=1 4=199 8=EURRUB_TOM 13=15 14=20"}));
    }
}

// The broker's instruments and the forex ones beside the demo's boards.
SBackOfficeSetup WithForex() {
    SBackOfficeSetup setup;
    setup.markets = "TQBR,TQOB,PSFU,EQRP,PSRP,RPMX,FOB,FEV";
    return setup;
}

// An instrument valued by another market's instrument names it by the model's short name, except on
// the forex board, whose instruments are named as listed; one at a fixed price sends its price; the
// price step never goes back. A forex instrument's trading status is one of three, and another one
// goes back as it was.
TEST(BackOfficeInstrumentsRun, TheSecurityEditorsShowTheirRowsAndSendWhatTheyHold) {
    const std::vector<SMarketRowCase> cases = {
        {"a broker's instrument valued by a share of TQBR, saved unchanged",
         "SECURITIES_BROK",
         1,
         {{IDC_ROW_MARKET, "Рынок: OTCB"},
          {IDC_SECURITY_NAME, "OTC1"},
          {IDC_SECURITY_SHORTNAME, "ВнебАкц"},
          {IDC_SECURITY_MINSTEP, "0.01"},
          {IDC_SECURITY_VALUE_BY, "По инструменту рынка"},
          {IDC_SECURITY_BY_MARKET, "Акции Т+"},
          {IDC_SECURITY_BY_INSTRUMENT, "WRYI"},
          {IDC_SECURITY_QUOTEBASIS, "Акция"}},
         {},
         {},
         {},
         -1,
         "3 SECURITIES_BROK 1 0=1 1=OTC1 2=ВнебАкц 3=OTCB 4=1 6=42 8=TQBR 9=МануВол 11=111 12= 13= 14="},
        {"a bond at a fixed price turned to a forex instrument's price, named as listed",
         "SECURITIES_BROK",
         2,
         {{IDC_SECURITY_VALUE_BY, "По фиксированной цене"},
          {IDC_SECURITY_PRICE, "101.5"},
          {IDC_SECURITY_QUOTEBASIS, "Облигация"},
          {IDC_SECURITY_FACEVALUE, "1000"},
          {IDC_SECURITY_DOHPRO, "12.3"}},
         {},
         {},
         {{IDC_SECURITY_VALUE_BY, "По инструменту рынка"},
          {IDC_SECURITY_BY_MARKET, "Форекс"},
          {IDC_SECURITY_BY_INSTRUMENT, "EURUSD"}},
         3,
         "3 SECURITIES_BROK 2 0=2 1=OTC2 2=ВнебОбл 3=OTCB 4=1 6=42 8=FEV 9=EURUSD 11=112 12=15.06.2028 "
         "13=1000 "
         "14=12.3"},
        {"a new instrument of the current board at a fixed price",
         "SECURITIES_BROK",
         -1,
         {{IDC_ROW_MARKET, "Рынок: TQBR"}, {IDC_SECURITY_VALUE_BY, "По своей цене"}},
         {},
         {{IDC_SECURITY_NAME, "OTC9"},
          {IDC_SECURITY_SHORTNAME, "Новая"},
          {IDC_SECURITY_LOTSIZE, "5"},
          {IDC_SECURITY_PRICE, "99"}},
         {{IDC_SECURITY_VALUE_BY, "По фиксированной цене"}},
         -1,
         "2 SECURITIES_BROK - 1=OTC9 2=Новая 3=TQBR 4=5 6=43 7=99 11=111 12= 13= 14="},
        {"a forex instrument: its currencies and swap points as the captions bind them, stopped",
         "SECURITIES_FEV",
         1,
         {{IDC_FEV_STATUS, "Активны"},
          {IDC_FEV_CROSSCURRENCY, "USD"},
          {IDC_FEV_CURRENCY, "EUR"},
          {IDC_FEV_LONGSWAP, "0.12"},
          {IDC_FEV_SHORTSWAP, "-0.34"}},
         {},
         {},
         {{IDC_FEV_STATUS, "Не активны"}},
         3,
         "3 SECURITIES_FEV 1 0=1 1=EURUSD 2=EUR/USD 3=Евро - доллар США 4=100000 5=0.0001 6=USD 7=EUR 8=0.5 "
         "9=N "
         "10=0.12 11=-0.34"},
        {"a trading status of none of the three shows none and goes back as it was",
         "SECURITIES_FEV",
         2,
         {{IDC_FEV_STATUS, ""}, {IDC_FEV_NAME, "USDJPY"}},
         {},
         {{IDC_FEV_DELTA, "0.8"}},
         {},
         -1,
         "3 SECURITIES_FEV 2 0=2 1=USDJPY 2=USD/JPY 3=Доллар США - иена 4=100000 5=0.01 6=RUB 7=USD 8=0.8 "
         "9=S "
         "10=0.2 11=-0.1"},
    };
    EditEachOnTqbr(cases, WithForex());
}

// The valuation rule chosen shows its inputs alone; the market chosen lists its instruments; any
// table of instruments but the forex one opens this editor, a board's own table as that board's.
TEST(BackOfficeInstrumentsRun, TheValuationRuleShowsItsInputsAndTheMarketItsInstruments) {
    CBackOfficeRun office(WithForex());
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        // Another board than the table's.
        ASSERT_TRUE(program_test::ChooseMarket(program, "PSFU"));
        const HWND dialog = CBackOfficeRun::Show(program, 1, SEditRowRequest::kEdit, "SECURITIES_TQBR");
        ASSERT_NE(dialog, nullptr);
        EXPECT_STREQ(program.GetController()->GetOpenEditor()->GetEditorClass(), "CTabEdit_Securities");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_SECURITY_NAME), "WRYI");
        // The board's own table: its rows are the board's, whatever market is current.
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_ROW_MARKET), "Рынок: TQBR");
        EXPECT_FALSE(Visible(dialog, IDC_SECURITY_MINSTEP));
        const struct {
            const char* rule;
            bool price, byInstrument;
        } rulesShown[] = {{"По фиксированной цене", true, false},
                          {"По инструменту рынка", false, true},
                          {"По своей цене", false, false}};
        for (const auto& r : rulesShown) {
            SCOPED_TRACE(r.rule);
            Choose(dialog, IDC_SECURITY_VALUE_BY, r.rule);
            EXPECT_EQ(Visible(dialog, IDC_SECURITY_PRICE), r.price);
            for (int id :
                 {IDC_SECURITY_BY_MARKET, IDC_SECURITY_BY_INSTRUMENT, IDC_SECURITY_BY_INSTRUMENT_LABEL})
                EXPECT_EQ(Visible(dialog, id), r.byInstrument) << id;
            EXPECT_TRUE(Visible(dialog, 1083));
        }
        Choose(dialog, IDC_SECURITY_VALUE_BY, "По инструменту рынка");
        Choose(dialog, IDC_SECURITY_BY_MARKET, "Форекс");
        const HWND instruments = ::GetDlgItem(dialog, IDC_SECURITY_BY_INSTRUMENT);
        EXPECT_EQ(::SendMessage(instruments, CB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_SECURITY_BY_INSTRUMENT), "EURUSD");
        Choose(dialog, IDC_SECURITY_BY_MARKET, "Акции Т+");
        EXPECT_GT(::SendMessage(instruments, CB_GETCOUNT, 0, 0), 2);
        EXPECT_NE(::SendMessage(instruments, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>("WRYI")),
                  CB_ERR);
        EXPECT_EQ(::SendMessage(instruments, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>("EURUSD")),
                  CB_ERR);
        program_test::Grab(platform::ui::WidgetOf(dialog), "securities");
        CBackOfficeRun::Click(dialog, IDCANCEL);

        ASSERT_TRUE(CBackOfficeRun::Show(program, 1, SEditRowRequest::kEdit, "SECURITIES_FEV"));
        EXPECT_STREQ(program.GetController()->GetOpenEditor()->GetEditorClass(), "CTabEdit_SecuritiesFev");
        program_test::Grab(platform::ui::WidgetOf(CBackOfficeRun::Editor(program)), "securities-fev");
    });
    EXPECT_TRUE(office.Requests().empty());
}

}  // namespace
