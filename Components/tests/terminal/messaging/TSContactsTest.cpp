// The talking system's contact book: who is shown, in which order, and how unread marks, on-line
// state and hidden contacts change it.
#include "terminal/messaging/TSContacts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The operator on line, Б and В on line, А off line, as a reload leaves them.
CTSContactBook Book() {
    // Id 0 is the operator. The dirty flag is cleared last, so that a case sees only what its own
    // change raises.
    CTSContactBook book;
    book.AddContact(0, "Брокер");
    book.AddContact(3, "Волков");
    book.AddContact(4, "Белов");
    book.AddContact(5, "Антонов");
    for (int id : {0, 3, 4}) book.SetOnline(id);
    book.SetDirty(false);
    return book;
}

// One change to a fresh book, with the ids expected in display order and the dirty flag expected
// afterwards.
struct SShownCase {
    const char* name;
    std::function<void(CTSContactBook&)> change;
    std::vector<int> shown;
    bool dirty;
};

TEST(TSContacts, ShownContactsFollowUnreadMarksOnlineStateAndTheSwitch) {
    const SShownCase cases[] = {
        {"on-line ones: the operator first, then by name", [](CTSContactBook&) {}, {0, 4, 3}, false},
        {"the switch off shows the off-line one last",
         [](CTSContactBook& b) { b.SetOnlineOnly(false); }, {0, 4, 3, 5}, false},
        {"an off-line contact with unread messages is shown, first",
         [](CTSContactBook& b) { b.AddUnread(5, 100); }, {5, 0, 4, 3}, true},
        {"a contact that wrote and is on line stays first once read",
         [](CTSContactBook& b) {
             // Reading the message removes the mark but not the fact that the contact wrote, so 3
             // still comes before the operator.
             b.AddUnread(3, 100);
             b.RemoveUnread(3, 100);
         },
         {3, 0, 4}, true},
        {"a second mark of the same message changes nothing",
         [](CTSContactBook& b) {
             // Clearing the flag between the two marks shows that the repeated one does not raise
             // it again.
             b.AddUnread(4, 100);
             b.SetDirty(false);
             b.AddUnread(4, 100);
         },
         {4, 0, 3}, false},
        {"removing one of two unread ids keeps the mark",
         [](CTSContactBook& b) {
             b.AddUnread(5, 100);
             b.AddUnread(5, 101);
             b.SetDirty(false);
             // Id 101 is still unread, so contact 5 stays on the list although off line, and the
             // flag stays down.
             b.RemoveUnread(5, 100);
         },
         {5, 0, 4, 3}, false},
        {"marks of an unknown contact are ignored", [](CTSContactBook& b) { b.AddUnread(42, 1); }, {0, 4, 3},
         false},
        {"an on-line client CLIENTS_LIST lacks gets a record of its own id, with no name",
         [](CTSContactBook& b) { b.SetOnline(9); }, {0, 9, 4, 3}, true},
        {"going off line drops a contact", [](CTSContactBook& b) { b.SetOffline(4); }, {0, 3}, true},
        {"every contact off line leaves none", [](CTSContactBook& b) { b.SetAllOffline(); }, {}, true},
        {"a hidden contact is off line", [](CTSContactBook& b) { b.HideContact(3); }, {0, 4}, true},
    };
    for (const SShownCase& c : cases) {
        // Each case gets its own book, so no change carries over to the next.
        CTSContactBook book = Book();
        c.change(book);
        EXPECT_EQ(book.CollectShownContacts(), c.shown) << c.name;
        EXPECT_EQ(book.IsDirty(), c.dirty) << c.name;
    }
}

TEST(TSContacts, RecordsOutliveReloadsAndStopBlinkingKeepsTheUnreadIds) {
    CTSContactBook book = Book();
    book.AddUnread(3, 100);
    EXPECT_TRUE(book.HideContact(4));
    EXPECT_FALSE(book.HideContact(77));
    // Stands for the start of a reload: the contacts are then added again, and the existing
    // records must win over the new data, as the kept name and hidden mark show.
    book.ClearSets();
    book.AddContact(3, "Другое имя");
    book.AddContact(4, "Белов");
    EXPECT_EQ(book.Find(3)->name, "Волков") << "the first name stays";
    EXPECT_TRUE(book.Find(4)->hidden) << "hidden until the book goes";
    EXPECT_TRUE(book.Find(3)->unread);

    book.StopBlinking(3);
    EXPECT_TRUE(book.GetUnreadContacts().empty());
    // Contact 3 leaves the list of unread contacts, but message 100 stays recorded as unread.
    EXPECT_EQ(book.Find(3)->unreadIds, std::set<int>{100});

    book.ClearUnread();
    EXPECT_FALSE(book.Find(3)->unread);
    EXPECT_TRUE(book.Find(3)->wrote) << "wrote stays";

    std::string name;
    // Starts at a value neither lookup gives, so both 1 and 0 are seen to be written.
    int flag = -1;
    // Mass mailing is answered although it was never added to the book, and its flag of 1 sets it
    // apart from an ordinary contact such as 5. An id without a record, such as 6, gives false.
    EXPECT_TRUE(book.GetContactInfo(CTSContactBook::kMassMailing, name, flag));
    EXPECT_EQ(name, "Массовая рассылка");
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(book.GetContactInfo(5, name, flag));
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(book.GetContactInfo(6, name, flag));
}

}  // namespace
