/*
 * Exercises a property bag keyed by integer id: creating needs an unused id, while putting and
 * getting need an existing one, and a failure throws text naming the method. Equality and copying
 * are then checked on bags built through the same calls.
 */
#include "terminal/tables/values/Properties.h"

#include <gtest/gtest.h>

#include <string>

#include "common/Thrown.h"
#include "terminal/foundation/Exception.h"

namespace {

using testing_support::ThrownText;

using QvDb2::CProperties;

TEST(Properties, CreateGetPutAndTheirFailures) {
    CProperties p;
    p.create_Property(1, CVarType("data/", -1, true));
    // Id 1 is taken, so this throws and the text read next is still "data/", not 2.
    EXPECT_EQ(ThrownText([&] { p.create_Property(1, CVarType(2)); }),
              "QvDb2::CProperties::create_Property | Failed to create Property");
    EXPECT_STREQ(p.Get_Property(1).GetString(), "data/");
    EXPECT_EQ(ThrownText([&] { p.Put_Property(7, CVarType(2)); }),
              "QvDb2::CProperties::Put_Property | Failed to set property by Id");
    // Also shows that the failed put above did not add id 7.
    EXPECT_EQ(ThrownText([&] { p.Get_Property(7); }),
              "QvDb2::CProperties::Get_Property | Failed to get property by Id");

    p.Put_Property(1, CVarType(5));
    EXPECT_EQ(p.Get_Property(1).GetType(), VT_I4);
    p.Get_Property(1) = CVarType(6.5);  // the reference reaches the stored value
    EXPECT_EQ(p.Get_Property(1).GetDouble(), 6.5);
}

TEST(Properties, EqualityNeedsSameIdsAndSameTypedValues) {
    CProperties a, b;
    EXPECT_TRUE(a == b);
    a.create_Property(1, CVarType(1));
    // The number is 1 in both bags, but signed against unsigned makes them unequal.
    b.create_Property(1, CVarType(1u));
    EXPECT_FALSE(a == b);
    b.Put_Property(1, CVarType(1));
    EXPECT_TRUE(a == b);

    CProperties c, d;
    c.create_Property(1, CVarType(0));
    c.create_Property(2, CVarType(0));
    d.create_Property(1, CVarType(0));
    // Counts and values match here, so only the ids 2 and 3 tell the bags apart.
    d.create_Property(3, CVarType(0));
    EXPECT_FALSE(c == d);
    EXPECT_FALSE(c == a);

    CProperties copy = c;
    copy.Put_Property(2, CVarType(9));
    EXPECT_EQ(c.Get_Property(2).GetLong(), 0);  // a deep copy
    copy = c;
    EXPECT_TRUE(copy == c);
}

}  // namespace
