// A field filled from a form's typed text: a number column takes the text only as a number, with the
// point whatever mark was typed, and a text that is no number (or a fraction of a whole column) is
// refused by the field's name.
#include "terminal/tables/values/TypedField.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "terminal/foundation/Exception.h"
#include "terminal/tables/Table.h"

namespace {

TEST(TypedField, ANumberColumnTakesTheTypedNumberWithThePointOrRefusesItByName) {
    QvDb2::CTable table(nullptr, "RUR_TRANSACTIONS", "", -1, true, false);
    std::vector<QvDb2::CColumn> columns;
    for (const auto& [acronym, type] : {std::pair{"I_RID", VT_I8}, std::pair{"I_AMOUNT", VT_R8},
                                        std::pair{"I_LOTS", VT_I4}, std::pair{"I_NOTE", VT_BSTR}})
        columns.emplace_back(static_cast<std::uint32_t>(columns.size()), acronym, type, acronym, 60, "", 0, 0,
                             true, 10, false, false);
    table.SetColumns(columns.data(), static_cast<int>(columns.size()));
    const struct {
        const char* column;
        const char* typed;
        const char* stored;   // null: refused
        const char* refusal;  // part of the refusal
    } cases[] = {
        {"I_AMOUNT", "1000,5", "1000.5", nullptr},
        {"I_AMOUNT", " 12.25 ", "12.25", nullptr},
        {"I_AMOUNT", "", "", nullptr},  // an empty field is the form's to check
        {"I_AMOUNT", "1 000,5", "1000.5", nullptr},
        {"I_AMOUNT", "10 00", nullptr, "«10 00» поля «Сумма» не является числом"},
        {"I_AMOUNT", "12р", nullptr, "не является числом"},
        {"I_LOTS", "3", "3", nullptr},
        {"I_LOTS", "1500,50", nullptr, "«1500,50» поля «Сумма» не является целым числом"},
        {"I_NOTE", "1000,5", "1000,5", nullptr},  // a text column keeps what was typed
    };
    for (const auto& c : cases) {
        const auto column = static_cast<unsigned>(table.GetColumnIndex(c.column, -1));
        try {
            const CVarType value = QvDb2::TypedFieldValue(table, column, c.typed, "Сумма");
            ASSERT_NE(c.stored, nullptr) << c.typed << " was taken";
            EXPECT_STREQ(value.GetString(), c.stored) << c.typed;
        } catch (const Win32::CException& e) {
            ASSERT_EQ(c.stored, nullptr) << c.typed << ": " << e.GetMessage();
            EXPECT_NE(std::string(e.GetMessage()).find(c.refusal), std::string::npos) << e.GetMessage();
        }
    }
    EXPECT_EQ(QvDb2::FieldLabel(table, 1), "I_AMOUNT")
        << "a column without a caption is named by its acronym";
}

}  // namespace
