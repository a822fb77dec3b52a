#include "terminal/protocol/catalog/CatalogObject.h"

#include <gtest/gtest.h>

#include "CatalogTestSupport.h"

using namespace QvMeta;
using catalog_test::FailureOf;

TEST(CatalogObject, IntegerAttributesReadAsAtoiWithTheirErrors) {
    const struct {
        const char* text;
        int minimum;
        int maximum;
        int value;            // when accepted
        const char* message;  // when refused
    } cases[] = {
        {"0", 0, 1, 0, nullptr},
        {"01", 0, 1, 1, nullptr},
        {"12abc", 0, 100, 12, nullptr},
        {" \t7", 0, 100, 7, nullptr},
        {"+5", 0, 100, 5, nullptr},
        {"-5", -10, 10, -5, nullptr},
        {"00", 0, 1, 0, "X: Invalid number in attribute"},
        {"-0", -1, 1, 0, "X: Invalid number in attribute"},
        {" 0", 0, 1, 0, "X: Invalid number in attribute"},
        {"abc", 0, 1, 0, "X: Invalid number in attribute"},
        {"", 0, 1, 0, "X: Invalid number in attribute"},
        {"2", 0, 1, 0, "X: Value out of range in attribute"},
        {"0", 1, 2000000000, 0, "X: Value out of range in attribute"},
        // Beyond 32 bits the reading stops at the limit, which is out of the attribute's range.
        {"99999999999999999999", 0, 2000000000, 0, "X: Value out of range in attribute"},
        {"-99999999999999999999", -2000000000, 0, 0, "X: Value out of range in attribute"},
        {"2000000000", 0, 2000000000, 2000000000, nullptr},
    };
    for (const auto& c : cases) {
        const std::string text = c.text;
        int value = -77;
        const auto failure = FailureOf([&] { LoadIntAttr(&text, value, true, "X", c.minimum, c.maximum); });
        if (c.message) {
            EXPECT_EQ(failure.where, "QvMeta::LoadIntAttr") << c.text;
            EXPECT_EQ(failure.message, c.message) << c.text;
            EXPECT_EQ(value, -77) << c.text;
        } else {
            EXPECT_EQ(failure.message, "(no error)") << c.text;
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(CatalogObject, AbsentAttributesAreLeftOrMissing) {
    int number = 3;
    std::string text = "kept";
    LoadIntAttr(nullptr, number, false, "X", 0, 1);
    LoadStringAttr(nullptr, text, false, "X");
    EXPECT_EQ(number, 3);
    EXPECT_EQ(text, "kept");
    const auto intFailure = FailureOf([&] { LoadIntAttr(nullptr, number, true, "X", 0, 1); });
    EXPECT_EQ(intFailure.where, "QvMeta::LoadIntAttr");
    EXPECT_EQ(intFailure.message, "X: Missing mandatory attribute");
    const auto textFailure = FailureOf([&] { LoadStringAttr(nullptr, text, true, "X"); });
    EXPECT_EQ(textFailure.where, "QvMeta::LoadStringAttr");
    EXPECT_EQ(textFailure.message, "X: Missing mandatory attribute");
    const std::string empty;
    LoadStringAttr(&empty, text, true, "X");
    EXPECT_EQ(text, "");
}

TEST(CatalogObject, NameListKeepsTheFirstInsertion) {
    CNameList list;
    for (const char* name : {"B", "A", "B", "C", "A"}) list.Add(name);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetAt(0), "B");
    EXPECT_EQ(list.GetAt(1), "A");
    EXPECT_EQ(list.GetAt(2), "C");
    EXPECT_TRUE(list.Contains("C"));
    EXPECT_FALSE(list.Contains("c"));
}

TEST(CatalogObject, DisplayNameFollowsTheLanguage) {
    const CAttributes both{{"fieldtype", "9"}, {"name", "Цена"}, {"name_en", "Price"}};
    const CAttributes russianOnly{{"fieldtype", "9"}, {"name", "Цена"}};
    const struct {
        int language;
        const CAttributes* attributes;
        const char* displayName;
    } cases[] = {
        {0, &both, "Цена"},
        {1, &both, "Price"},
        {1, &russianOnly, "I_PRICE"},
        {2, &both, "I_PRICE"},
    };
    for (const auto& c : cases) {
        CAcronym acronym("", "", 0);
        acronym.SetLanguage(c.language);
        acronym.LoadFromAttributes("I_PRICE", *c.attributes);
        EXPECT_EQ(acronym.GetName(), "I_PRICE");
        EXPECT_EQ(acronym.GetDisplayName(), c.displayName) << c.language;
    }
}

TEST(CatalogObject, AcronymReadsEveryAttribute) {
    CAcronym acronym("", "", 0);
    acronym.LoadFromAttributes("I_X", {{"fieldtype", "2"},
                                       {"viewtype", "-5"},
                                       {"calctype", "1"},
                                       {"visible", "1"},
                                       {"length", "30"},
                                       {"linked", "D"},
                                       {"viewwidth", "25"},
                                       {"title", "T"},
                                       {"sort", "1"},
                                       {"filter", "1"},
                                       {"type", "7"}});
    EXPECT_EQ(acronym.GetFieldType(), 2);
    EXPECT_EQ(acronym.GetViewType(), -5);
    EXPECT_EQ(acronym.GetCalcType(), 1);
    EXPECT_TRUE(acronym.IsVisible());
    EXPECT_EQ(acronym.GetLength(), 30);
    EXPECT_EQ(acronym.GetLinked(), "D");
    EXPECT_EQ(acronym.GetViewWidth(), 25);
    EXPECT_EQ(acronym.GetTitle(), "T");
    EXPECT_EQ(acronym.GetSort(), 1);
    EXPECT_EQ(acronym.GetFilter(), 1);
    EXPECT_EQ(acronym.GetType(), 7);

    const auto failure = FailureOf([] { CAcronym("", "", 0).LoadFromAttributes("I_Y", {{"visible", "1"}}); });
    EXPECT_EQ(failure.message, "I_Y: Missing mandatory attribute");
    const auto zeroType = FailureOf([] {
        CAcronym("", "", 0).LoadFromAttributes("I_Y", {{"fieldtype", "1"}, {"type", "0"}});
    });
    EXPECT_EQ(zeroType.message, "I_Y: Value out of range in attribute");
    const auto zeroLength = FailureOf([] {
        CAcronym("", "", 0).LoadFromAttributes("I_Y", {{"fieldtype", "2"}, {"length", "0"}});
    });
    EXPECT_EQ(zeroLength.message, "I_Y: Value out of range in attribute");
}

TEST(CatalogObject, DefaultViewWidthDependsOnTheType) {
    const struct {
        int fieldType;
        const char* length;
        const char* viewWidth;
        int width;
    } cases[] = {
        {2, "30", nullptr, 12},     {2, "8", nullptr, 8},      {2, nullptr, nullptr, 0},
        {16, nullptr, nullptr, 10}, {11, nullptr, nullptr, 0}, {11, nullptr, "25", 25},
        {2, "30", "25", 25},
    };
    for (const auto& c : cases) {
        CAttributes attributes{{"fieldtype", std::to_string(c.fieldType)}};
        if (c.length) attributes["length"] = c.length;
        if (c.viewWidth) attributes["viewwidth"] = c.viewWidth;
        CAcronym acronym("", "", 0);
        acronym.LoadFromAttributes("I_X", attributes);
        EXPECT_EQ(acronym.GetViewWidth(), c.width) << c.fieldType;
    }
}

TEST(CatalogObject, FieldLaysItsAttributesOverItsAcronym) {
    CAcronym acronym("", "", 0);
    acronym.LoadFromAttributes("I_CLIENT", {{"fieldtype", "9"},
                                            {"linked", "clients"},
                                            {"name", "Клиент"},
                                            {"visible", "1"},
                                            {"title", "Группа"}});
    acronym.GetParents().Add("BLOCK");

    CField plain(acronym, -1);
    plain.LoadFromAttributes("I_CLIENT", {{"num", "3"}});
    EXPECT_EQ(plain.GetName(), "I_CLIENT");
    EXPECT_EQ(plain.GetDisplayName(), "Клиент");
    EXPECT_EQ(plain.GetLinked(), "clients");
    EXPECT_EQ(plain.GetFieldType(), 9);
    EXPECT_EQ(plain.GetNum(), 3);
    EXPECT_EQ(plain.GetBase(), "");
    EXPECT_FALSE(plain.HasDefault());
    EXPECT_TRUE(plain.GetParents().Contains("BLOCK"));

    CField changed(acronym, -1);
    changed.LoadFromAttributes("I_CLIENT", {{"num", "0"},
                                            {"linked", ""},
                                            {"name", "Код"},
                                            {"visible", "0"},
                                            {"base", "client"},
                                            {"default", ""}});
    EXPECT_EQ(changed.GetLinked(), "");
    EXPECT_EQ(changed.GetDisplayName(), "Код");
    EXPECT_FALSE(changed.IsVisible());
    EXPECT_EQ(changed.GetTitle(), "Группа");
    EXPECT_EQ(changed.GetBase(), "client");
    EXPECT_TRUE(changed.HasDefault());
    EXPECT_EQ(changed.GetDefault(), "");

    const auto missingNum = FailureOf([&] { CField(acronym, -1).LoadFromAttributes("I_CLIENT", {}); });
    EXPECT_EQ(missingNum.where, "QvMeta::LoadIntAttr");
    EXPECT_EQ(missingNum.message, "I_CLIENT: Missing mandatory attribute");

    CField assigned(acronym, 5);
    assigned = changed;
    EXPECT_EQ(assigned.GetNum(), 0);
    EXPECT_EQ(assigned.GetBase(), "client");
    EXPECT_EQ(assigned.GetDisplayName(), "Код");
}

TEST(CatalogObject, DictionaryReadsItsSourceOrItsEntries) {
    CDictionary sourced("", "");
    sourced.LoadFromAttributes("clients", {{"source", "CLIENTS"},
                                           {"key", "I_ID"},
                                           {"value", "I_NAME"},
                                           {"filter_by", "I_KIND"},
                                           {"filter_value", "1"}});
    EXPECT_FALSE(sourced.IsStatic());
    EXPECT_TRUE(sourced.HasFilter());
    EXPECT_EQ(sourced.GetSource(), "CLIENTS");
    EXPECT_EQ(sourced.GetFilterValue(), "1");
    ASSERT_EQ(sourced.GetDependencies().GetCount(), 1);
    EXPECT_EQ(sourced.GetDependencies().GetAt(0), "CLIENTS");

    const CAttributes missing[] = {
        {{"source", "T"}, {"value", "V"}},
        {{"source", "T"}, {"key", "K"}},
        {{"source", "T"}, {"key", "K"}, {"value", "V"}, {"filter_by", "F"}},
    };
    for (const auto& attributes : missing) {
        const auto failure = FailureOf([&] { CDictionary("", "").LoadFromAttributes("D", attributes); });
        EXPECT_EQ(failure.where, "QvMeta::LoadStringAttr");
        EXPECT_EQ(failure.message, "D: Missing mandatory attribute");
    }

    CDictionary listed("", "");
    listed.LoadFromAttributes("kinds", {});
    EXPECT_TRUE(listed.IsStatic());
    EXPECT_EQ(listed.GetType(), 1);
}

TEST(CatalogObject, DictionaryEntriesAreCheckedByTheDictionaryType) {
    const struct {
        const char* type;  // null: the default type 1
        const char* id;
        const char* message;
    } cases[] = {
        {nullptr, "0", nullptr},
        {nullptr, "7", nullptr},
        {nullptr, "12abc", nullptr},
        {nullptr, "abc", "D: Invalid id value, must be integer"},
        {nullptr, "00", "D: Invalid id value, must be integer"},
        {nullptr, "", "D: Invalid id value, must be integer"},
        {"2", "abc", nullptr},
        {"2", "", nullptr},
    };
    for (const auto& c : cases) {
        CDictionary dictionary("", "");
        CAttributes attributes;
        if (c.type) attributes["type"] = c.type;
        dictionary.LoadFromAttributes("D", attributes);
        const auto failure = FailureOf([&] {
            dictionary.LoadEntryFromAttributes({{"id", c.id}, {"name", "x"}});
        });
        if (c.message) {
            EXPECT_EQ(failure.where, "QvMeta::CDictionary::LoadEntryFromAttributes") << c.id;
            EXPECT_EQ(failure.message, c.message) << c.id;
            EXPECT_EQ(dictionary.GetEntryCount(), 0);
        } else {
            EXPECT_EQ(failure.message, "(no error)") << c.id;
            ASSERT_EQ(dictionary.GetEntryCount(), 1);
            EXPECT_EQ(dictionary.GetEntryId(0), c.id);
        }
    }

    CDictionary dictionary("", "");
    dictionary.LoadFromAttributes("D", {});
    dictionary.LoadEntryFromAttributes({{"id", "5"}, {"name", "five"}});
    dictionary.LoadEntryFromAttributes({{"id", "05"}, {"name", "also five"}});
    const auto duplicate = FailureOf([&] {
        dictionary.LoadEntryFromAttributes({{"id", "5"}, {"name", "again"}});
    });
    EXPECT_EQ(duplicate.where, "QvMeta::CDictionary::LoadEntryFromAttributes");
    EXPECT_EQ(duplicate.message, "D: Duplicate entry in dictionary");
    const auto nameless = FailureOf([&] { dictionary.LoadEntryFromAttributes({{"id", "6"}}); });
    EXPECT_EQ(nameless.message, "D: Missing mandatory attribute");

    CDictionary english("", "");
    english.SetLanguage(1);
    english.LoadFromAttributes("E", {});
    english.LoadEntryFromAttributes({{"id", "1"}, {"name", "один"}, {"name_en", "one"}});
    EXPECT_EQ(english.GetEntryName(0), "one");
}

TEST(CatalogObject, MarketRankDefaultsTo1000) {
    CMarket plain("", "");
    plain.LoadFromAttributes("M", {});
    EXPECT_EQ(plain.GetRank(), 1000);
    CMarket ranked("", "");
    ranked.LoadFromAttributes("N", {{"rank", "0"}, {"markets_group", "G"}});
    EXPECT_EQ(ranked.GetRank(), 0);
    EXPECT_EQ(ranked.GetMarketsGroup(), "G");
}
