// Dictionaries by index and name: entries replaced by key, the reverse look-up, the fallback and
// unknown names, and a source dictionary under its table's rows.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/Dictionaries.h"
#include "terminal/tables/Table.h"

namespace {

using QvController::CDictionaryCtrl;

std::map<std::string, std::string> Entries(const CDictionaryCtrl& control, int index) {
    // Collects the entries under CVarType keys first and then turns both sides into text, so a
    // numeric key 1 is compared as "1" and the order of entries does not matter.
    std::map<CVarType, CVarType> list;
    control.FillList(index, list);
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : list) out[k.GetString()] = v.GetString();
    return out;
}

TEST(Dictionaries, EntriesAreReplacedByKeyAndTheReverseNamesTheKeySetLast) {
    CDictionaryCtrl control(nullptr);
    // The first dictionary added gets index 1, because 0 belongs to the fallback that the empty
    // name finds.
    const int d = control.AddDictionary("markets", nullptr, 0, 1, -1, CVarType());
    EXPECT_EQ(d, 1);
    EXPECT_EQ(control.AddDictionary("markets", "T", 0, 1, -1, CVarType()), d) << "no second dictionary";
    control.SetEntry(d, CVarType("TQBR"), CVarType("Main"));
    control.SetEntry(d, CVarType("EQNE"), CVarType("Main"));
    // Both keys hold "Main", but the reverse side keeps one key for a value, the one set later.
    EXPECT_EQ(std::string(control.FindKey(d, CVarType("Main")).GetString()), "EQNE");
    // A present key keeps its place and changes only its value, many times without growing.
    for (int i = 0; i < 100; ++i) control.SetEntry(d, CVarType("TQBR"), CVarType(i % 2 ? "Other" : "Main"));
    // The loop ends with i = 99, which is odd, so TQBR is left at "Other". A hundred sets have not
    // added an entry.
    EXPECT_EQ(control.GetEntryCount(d), 2u);
    EXPECT_EQ(Entries(control, d), (std::map<std::string, std::string>{{"EQNE", "Main"}, {"TQBR", "Other"}}));
    // EQNE still holds "Main", yet the reverse look-up is empty: TQBR took that entry over at an
    // even turn and removed it when it moved on to "Other".
    EXPECT_TRUE(control.FindKey(d, CVarType("Main")).IsEmpty()) << "TQBR took Main's reverse entry away last";
    // Removing a key takes its value's reverse entry, whichever key that names.
    control.SetEntry(d, CVarType("EQNE"), CVarType("Other"));
    // EQNE was set to "Other" last, so the reverse entry names EQNE. Removing TQBR, which has the
    // same value, erases it all the same, while EQNE's forward entry stays.
    control.RemoveEntry(d, CVarType("TQBR"));
    EXPECT_TRUE(control.FindKey(d, CVarType("Other")).IsEmpty());
    EXPECT_EQ(std::string(control.Translate(d, CVarType("EQNE")).GetString()), "Other");
    // Removing a key that is not there is no error.
    control.RemoveEntry(d, CVarType("NONE"));
    EXPECT_TRUE(control.Translate(d, CVarType("TQBR")).IsEmpty());
    control.ClearDictionary(d);
    EXPECT_EQ(control.GetEntryCount(d), 0u);
    EXPECT_TRUE(control.FindKey(d, CVarType("Other")).IsEmpty());
}

TEST(Dictionaries, KeysMatchByValueOrderSoWidthsAgreeAndNumbersAreNotTexts) {
    CDictionaryCtrl control(nullptr);
    const int d = control.AddDictionary("clients_list", nullptr, 0, 1, -1, CVarType());
    // The key is stored as an int. The same number as a long long or an unsigned finds it, but the
    // text "7" does not.
    control.SetEntry(d, CVarType(7), CVarType("Seven"));
    EXPECT_EQ(std::string(control.Translate(d, CVarType(7LL)).GetString()), "Seven");
    EXPECT_EQ(std::string(control.Translate(d, CVarType(7u)).GetString()), "Seven");
    EXPECT_TRUE(control.Translate(d, CVarType("7")).IsEmpty());
}

TEST(Dictionaries, OnlyTheEmptyNameIsTheFallbackAndAnUnknownNameIsAnError) {
    CDictionaryCtrl control(nullptr);
    control.AddDictionary("markets", nullptr, 0, 1, -1, CVarType());
    EXPECT_EQ(control.FindDictionary(""), 0);
    EXPECT_EQ(control.FindDictionary("markets"), 1);
    EXPECT_EQ(control.FindDictionaryIndex("Markets"), -1) << "names are compared exactly";
    // FindDictionary throws for an unknown name, whereas FindDictionaryIndex answers -1. Callers
    // that only want to ask should use the second.
    try {
        control.FindDictionary("clients_list");
        ADD_FAILURE() << "no error";
    } catch (const Win32::CException& e) {
        EXPECT_STREQ(e.GetMessage(), "Unknown dictionary clients_list");
    }
    control.Reset();
    EXPECT_EQ(control.GetLastIndex(), 0);
    EXPECT_EQ(control.FindDictionaryIndex("markets"), -1);
}

// Rows of a CLIENTS table: key, name, active flag.
QvDb2::CRow Client(int key, const char* name, int active) {
    QvDb2::CRow row(3);
    row.SetField(0, CVarType(key));
    row.SetField(1, CVarType(name));
    row.SetField(2, CVarType(active));
    return row;
}

TEST(Dictionaries, ASourceFollowsInsertsChangesMovesAndDeletesOfItsTable) {
    QvController::CDataConsumerSupport support;
    CDictionaryCtrl control(&support);
    // Column 0 gives the key, column 1 the value, and a row counts only while column 2 equals 1.
    // Naming a table also makes the dictionary a consumer of `support`.
    const int d = control.AddDictionary("clients_list", "CLIENTS", 0, 1, 2, CVarType(1));
    QvDb2::CTable table(nullptr, "CLIENTS", "", -1, true, false);
    const auto entries = [&] { return Entries(control, d); };
    using Map = std::map<std::string, std::string>;

    // Client 2 is inactive, so only client 1 gets an entry.
    support.DoUpdate(table, Client(1, "Ivanov", 1), Client(1, "Ivanov", 1), false);
    support.DoUpdate(table, Client(2, "Petrov", 0), Client(2, "Petrov", 0), false);
    EXPECT_EQ(entries(), (Map{{"1", "Ivanov"}}));
    support.DoUpdate(table, Client(1, "Ivanova", 1), Client(1, "Ivanov", 1), true);
    // The old row failed the filter and the new one passes, so a change can add an entry that was
    // not there before.
    support.DoUpdate(table, Client(2, "Petrov", 1), Client(2, "Petrov", 0), true);
    EXPECT_EQ(entries(), (Map{{"1", "Ivanova"}, {"2", "Petrov"}}));
    // Moving away from the filter takes the entry the row set; a key that moves takes its old entry.
    support.DoUpdate(table, Client(1, "Ivanova", 0), Client(1, "Ivanova", 1), true);
    // The old row's key 2 differs from the new key 3, so entry 2 has to be removed before or with
    // the setting of 3. Client 1 went with the update above, which leaves one entry.
    support.DoUpdate(table, Client(3, "Petrov", 1), Client(2, "Petrov", 1), true);
    EXPECT_EQ(entries(), (Map{{"3", "Petrov"}}));
    // A delete removes the key's entry whether or not the row passed the filter.
    support.NotifyRowDeleted(table, Client(3, "Petrov", 0));
    EXPECT_EQ(entries(), Map{});
    support.DoUpdate(table, Client(4, "Sidorov", 1), Client(4, "Sidorov", 1), false);
    // Clearing the table must empty the dictionary without a delete for each row.
    support.NotifyTableCleared(table);
    EXPECT_EQ(entries(), Map{});
    support.NotifyDisconnected();
    control.Reset();
    EXPECT_EQ(support.GetConsumerCount(), 0u) << "the source left with its dictionary";
}

}  // namespace
