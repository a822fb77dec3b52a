// What the trading tables show a trader, in the running program against the demo market: an order's
// side and state by their dictionaries' words, the columns by the catalog's captions, and a position's
// row without the key the terminal numbers its planned rows by (4,294,967,294 and down).
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>
#include <vector>

#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/tables/Table.h"
#include "terminal/tableview/ui/TableView.h"

namespace {

using namespace std::chrono_literals;
using namespace program_test;

constexpr UINT kOrdersList = 32958;  // "Торговля › Список заявок"
constexpr UINT kPortfolio = 32903;   // "Торговля › Портфель"

// The captions of the view's columns, and the texts of its rows, as the list shows them.
struct SShownTable {
    // captions[c] heads rows[r][c]. Shown() reads both with one column count, so an index from
    // Column() fits each row.
    std::vector<std::string> captions;
    std::vector<std::vector<std::string>> rows;

    // Compares whole captions and returns the first match, or -1 when there is none. A caller has
    // to rule out -1 before using the result on a row, since it would index outside the vector.
    int Column(const std::string& caption) const {
        for (size_t c = 0; c < captions.size(); ++c)
            if (captions[c] == caption) return static_cast<int>(c);
        return -1;
    }
};

SShownTable Shown(CTableView& view) {
    SShownTable shown;
    const HWND list = view.GetList();
    Paint(list);
    const HWND header = reinterpret_cast<HWND>(::SendMessage(list, LVM_GETHEADER, 0, 0));
    // A list without a header control counts as having no columns: the captions stay empty and
    // each row becomes an empty vector.
    const int columns = header ? static_cast<int>(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    for (int c = 0; c < columns; ++c) shown.captions.push_back(ListColumnCaption(list, c));
    // The row count is asked again on each pass, so the loop follows the list's current length.
    for (int r = 0; r < ::SendMessage(list, LVM_GETITEMCOUNT, 0, 0); ++r) {
        // The reference stays valid while the cells are added, because rows does not grow again
        // until the next pass.
        std::vector<std::string>& row = shown.rows.emplace_back();
        for (int c = 0; c < columns; ++c) row.push_back(ListCellText(list, r, c));
    }
    return shown;
}

TEST(ShownTextsRun, OrdersShowTheirSideAndStateInWordsAndPositionsNoKeyNumbers) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        // A failing ASSERT returns from this lambda, so the rest of the scenario is skipped and
        // control goes back to run.Run.
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        ASSERT_TRUE(ChooseMarket(program, "TQBR"));

        CTableView* orders = OpenTableView(program, kOrdersList, "ORDERS_TQ", 3);
        ASSERT_NE(orders, nullptr);
        const SShownTable shownOrders = Shown(*orders);
        // Looked up by caption, so the test does not depend on the order of the view's columns.
        const int side = shownOrders.Column("Направление"), state = shownOrders.Column("Состояние");
        // Has to be fatal: with -1 the loop below would index before the start of each row.
        ASSERT_GE(side, 0) << testing::PrintToString(shownOrders.captions);
        ASSERT_GE(state, 0) << testing::PrintToString(shownOrders.captions);
        for (const std::vector<std::string>& row : shownOrders.rows) {
            EXPECT_TRUE(row[side] == "Купля" || row[side] == "Продажа") << row[side];
            // The emptiness test comes first because the next one reads the first character. The
            // cast is needed since isdigit takes no negative values, and bytes of Cyrillic text
            // are negative where char is signed.
            EXPECT_FALSE(row[state].empty() || std::isdigit(static_cast<unsigned char>(row[state][0])))
                << "a state shown as its code: " << row[state];
        }
        // Field names such as I_PRICE carry this prefix, so finding it in a caption means the name
        // came through in place of the catalog's text.
        for (const std::string& caption : shownOrders.captions)
            EXPECT_EQ(caption.find("I_"), std::string::npos) << "an acronym for a caption: " << caption;

        CTableView* portfolio = OpenTableView(program, kPortfolio, "PORTFOLIO_TQ", 3);
        ASSERT_NE(portfolio, nullptr);
        bool planned = false;
        // Looks in the data source itself, past the view. Without a planned row there, the search
        // of the cells below would pass with nothing to find. A key of 4294967294 is over the
        // bound, an ordinary small key is not.
        program.GetBinding(0)
            ->GetController()
            .GetDataSource()
            ->FindTable("PORTFOLIO_TQ")
            ->ForEachRow(
                [&](const QvDb2::CRow& row) { planned |= row.GetField(0).GetInt64() > 4294967000LL; });
        ASSERT_TRUE(planned) << "the terminal's planned rows are there to be shown";
        for (const std::vector<std::string>& row : Shown(*portfolio).rows)
            for (std::string cell : row) {
                // Digits may be grouped in a cell: "4,294,967,294" becomes "4294967294" and can
                // then be found. The loop takes each cell by value because this changes it.
                std::erase_if(cell, [](char c) { return c == ',' || c == ' '; });
                // The eight leading digits are common to the keys 4294967200 to 4294967299, so one
                // search covers the planned rows near the top of that range.
                EXPECT_EQ(cell.find("42949672"), std::string::npos) << "a planned row's key shown: " << cell;
            }
    });
}

}  // namespace
