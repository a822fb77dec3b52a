/*
 * Checks the catalog code to VARTYPE mapping against a table that covers 0 through 22, the codes
 * just outside that range and both int extremes.
 */
#include "terminal/tables/values/FieldType.h"

#include <gtest/gtest.h>

#include <climits>

TEST(FieldTypeToVarType, GivesTheColumnTypeOfEveryCatalogCode) {
    const struct {
        int fieldType;
        VARTYPE type;
    } cases[] = {
        {0, VT_NULL},
        {1, VT_I4},
        {2, VT_BSTR},
        {3, VT_NULL},
        {4, VT_I4},
        {5, VT_I4},
        {6, VT_NULL},
        {7, VT_I4},
        {8, VT_I4},
        {9, VT_I4},
        {10, VT_UI4},
        {11, VT_R8},
        {12, VT_R8},
        {13, VT_R8},
        {14, VT_R8},
        {15, VT_BSTR},
        {16, VT_DATE},
        {17, VT_BSTR},
        {18, VT_BSTR},
        {19, VT_DATE},
        {20, VT_BSTR},
        {21, VT_NULL},
        {22, VT_I8},
        // Unknown codes on either side carry no value.
        {-1, VT_NULL},
        {23, VT_NULL},
        {INT_MIN, VT_NULL},
        {INT_MAX, VT_NULL},
    };
    // EXPECT_EQ carries on after a mismatch, so the streamed code tells which rows of the table
    // failed.
    for (const auto& c : cases) EXPECT_EQ(QvDb2::FieldTypeToVarType(c.fieldType), c.type) << c.fieldType;
}
