/*
 * Checks how the difference between the rows of a reject list and the instruments now held is
 * split into row numbers to delete and pairs of code and name to add. Each case goes to
 * DiffRejectList with the same map of known instruments, so ZZZZ, which is missing from that map,
 * shows how unknown codes are treated.
 */
#include "terminal/backoffice/RejectListDiff.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using backoffice::DiffRejectList;
using backoffice::SRejectListRow;

namespace {

// The board's instruments as the model knows them, code to short name.
const std::map<std::string, std::string> kKnown = {
    {"WRYI", "МануВол"}, {"CCIT", "ПромВол"}, {"NFHH", "АртеВол"}};

// A list holding WRYI, CCIT and ZZZZ (an instrument the model does not know).
const std::vector<SRejectListRow> kRows = {
    {1, "WRYI", "МануВол"}, {2, "CCIT", "ПромВол"}, {3, "ZZZZ", "Неизвестный"}};

}  // namespace

// In "one removed, one added" neither CCIT nor ZZZZ is held any longer, yet only CCIT's row 2 is
// deleted: row 3 stays because the model can't tell what ZZZZ is. NFHH has no row and is added.
TEST(RejectListDiff, SendsOnlyTheDifferenceAndKeepsWhatTheModelDoesNotKnow) {
    const struct {
        const char* name;
        std::vector<SRejectListRow> rows;
        std::vector<std::string> held;
        std::vector<std::int64_t> deleted;
        std::vector<std::pair<std::string, std::string>> added;
    } cases[] = {
        {"nothing moved sends nothing", kRows, {"CCIT", "WRYI", "ZZZZ"}, {}, {}},
        {"everything removed deletes the known rows only", kRows, {}, {1, 2}, {}},
        {"an instrument added twice goes once, with the model's short name",
         kRows,
         {"CCIT", "WRYI", "ZZZZ", "NFHH", "NFHH"},
         {},
         {{"NFHH", "АртеВол"}}},
        {"one removed, one added", kRows, {"WRYI", "NFHH"}, {2}, {{"NFHH", "АртеВол"}}},
        {"a row whose name is not the model's goes and comes back right",
         {{7, "WRYI", "Старое"}},
         {"WRYI"},
         {7},
         {{"WRYI", "МануВол"}}},
        {"two rows of one instrument both stand",
         {{1, "WRYI", "МануВол"}, {4, "WRYI", "МануВол"}},
         {"WRYI"},
         {},
         {}},
        {"an unknown instrument held without a row is added with no name", {}, {"ZZZZ"}, {}, {{"ZZZZ", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto diff = DiffRejectList(c.rows, c.held, kKnown);
        EXPECT_EQ(diff.deleted, c.deleted);
        EXPECT_EQ(diff.added, c.added);
    }
}
