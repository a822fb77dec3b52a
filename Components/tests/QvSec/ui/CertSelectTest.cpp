// The certificate selection dialogs driven offscreen: the own certificate's sheet and its pages, the
// server certificate's list, the warning when nothing is chosen, buffers that cut the texts, and the
// dialog shown by QvSec.so itself.

#include "QvSec/ui/CertSelect.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

#include "QvSec/ProviderSupport.h"
#include "QvSec/ui/Resource.h"
#include "common/UiDialog.h"
#include "common/UiSupport.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/core/WindowObject.h"

namespace {

using namespace qvsec_test;
using platform::ui::WidgetOf;

// Runs `act` once a modal window that `is` accepts shows.
void WhenModal(std::function<bool(QWidget*)> is, std::function<void(QWidget*)> act) {
    // The timer has no parent and outlives this call, so it frees itself once it has acted. Both
    // functions are captured by value because the parameters are gone by the time it fires. It
    // ticks only while an event loop runs, so the call must come before the dialog's blocking one.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, is, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && is(modal)) {
            // Stopped before `act` runs: `act` may open another modal loop, in which a running
            // timer would fire again and act twice. deleteLater is used because the timer is still
            // in the middle of its own signal.
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start(10);
}

// The dialog of this program's window layer that shows modally.
void WhenDialog(std::function<void(HWND)> act) {
    WhenModal(
        [](QWidget* w) {
            // Message boxes are left out so that a warning over the dialog is not taken for the
            // dialog itself.
            return platform::ui::WindowFromWidget(w) != nullptr && !qobject_cast<QMessageBox*>(w);
        },
        [act](QWidget* w) { act(platform::ui::WindowFromWidget(w)); });
}

// The click is handled before this returns. It therefore suits buttons that answer at once, not
// those that open a modal box.
void Click(HWND dialog, int id) { QTest::mouseClick(WidgetOf(GetDlgItem(dialog, id)), Qt::LeftButton); }

// A click whose answer runs a modal loop of its own: from the dialog's loop, not inside the caller.
void ClickLater(HWND dialog, int id) {
    // Posts the command a button sends when clicked, with its id in the low word and BN_CLICKED in
    // the high one, and returns without waiting for the answer.
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

QListWidget* ListOf(HWND dialog) {
    return qobject_cast<QListWidget*>(WidgetOf(GetDlgItem(dialog, IDC_CERT_LIST)));
}

std::vector<std::string> Rows(HWND dialog) {
    std::vector<std::string> rows;
    const HWND list = GetDlgItem(dialog, IDC_CERT_LIST);
    for (LRESULT i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
        // LB_GETTEXT is told no buffer size, so a row and its terminating zero have to fit into
        // these 512 bytes.
        char text[512] = {};
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        rows.push_back(text);
    }
    return rows;
}

std::string Note(HWND dialog) { return testing_support::WindowText(GetDlgItem(dialog, IDC_CERT_NOTE)); }

class CertSelect : public ::testing::Test {
protected:
    Environment env;
};

TEST_F(CertSelect, StartsOnTheMachinesInstalledPageWithTheRecordedCertificateChosen) {
    env.Put(Location::LocalMachine, "Root", "ca.cer", Certificates().ca);
    env.Put(Location::LocalMachine, "MY", "trader.cer", Certificates().trader, true);
    env.Record(Location::LocalMachine, "010AFF,TEST CA", kRoutineSign);
    char store[260] = "System";
    char own[260] = "010AFF,Test CA";
    CCertSelectSheet sheet(store, sizeof store, own, sizeof own);
    // Neither start value is a possible good result, and -2 also differs from the -1 that the list
    // gives for no selection. If the handler never ran, the checks below would fail.
    int checked = -1, selected = -2;
    std::vector<std::string> rows;
    std::string note;
    WhenDialog([&](HWND h) {
        for (int i = 0; i < kPageCount; ++i)
            if (IsDlgButtonChecked(h, IDC_CERT_PAGE_FIRST + i) == BST_CHECKED) checked = i;
        rows = Rows(h);
        selected = static_cast<int>(SendDlgItemMessage(h, IDC_CERT_LIST, LB_GETCURSEL, 0, 0));
        note = Note(h);
        // Comes last because OK closes the sheet, and the controls have to be read while it is
        // still up.
        Click(h, IDOK);
    });
    EXPECT_EQ(sheet.Show(nullptr), 1);
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(sheet.CurrentPage(), 1);
    // The issuer appears in upper case because this page lists the records, whose names are stored
    // so. The own identifier passed in as "Test CA" still finds its row, and the recorded form is
    // what comes back.
    EXPECT_EQ(rows, std::vector<std::string>{"Trader\tTEST CA\t010AFF"});
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(note, kSignedOnlyNote);
    EXPECT_STREQ(store, "System");
    EXPECT_STREQ(own, "010AFF,TEST CA");
    EXPECT_FALSE(sheet.Page(0).Filled()) << "pages fill when first shown";
}

TEST_F(CertSelect, AChoiceOnTheUsersStoresGivesTheDefaultsAndTheIdentifierCutToItsBuffer) {
    char store[4] = "x";
    char own[8] = "";
    CCertSelectSheet sheet(store, sizeof store, own, sizeof own);
    std::vector<std::string> rows;
    WhenDialog([&](HWND h) {
        // The page is chosen by hand and is filled when it shows, so the rows can only be read
        // after this click.
        Click(h, IDC_CERT_PAGE_FIRST + 2);
        rows = Rows(h);
        ListOf(h)->setCurrentRow(0);
        Click(h, IDOK);
    });
    EXPECT_EQ(sheet.Show(nullptr), 1);
    EXPECT_EQ(rows, std::vector<std::string>{"Trader\tTest CA\t010AFF"}) << "only certificates with a key";
    // The sheet is told the buffer sizes and cuts to them, zero included: 4 bytes hold "@Us" of
    // "@User", and 8 bytes hold "010AFF," of "010AFF,TEST CA".
    EXPECT_STREQ(store, "@Us");
    EXPECT_STREQ(own, "010AFF,");

    char full[260] = "@User";
    char id[260] = "";
    CCertSelectSheet again(full, sizeof full, id, sizeof id);
    WhenDialog([&](HWND h) {
        ListOf(h)->setCurrentRow(0);
        Click(h, IDOK);
    });
    EXPECT_EQ(again.Show(nullptr), 1);
    // No page was clicked this time: the "@User" passed in leads to the same page that gave it.
    EXPECT_EQ(again.CurrentPage(), 2);
    EXPECT_STREQ(full, "@User");
    EXPECT_STREQ(id, "010AFF,TEST CA");
}

TEST_F(CertSelect, OkWithNothingChosenWarnsAndKeepsTheSheetOpen) {
    char store[260] = "User";
    char own[260] = "";
    CCertSelectSheet sheet(store, sizeof store, own, sizeof own);
    std::string warning, caption;
    bool stillOpen = false;
    WhenDialog([&](HWND h) {
        // This waiter has to be set before OK is posted, since the warning then runs its own loop
        // until it is closed. `h` is copied because the outer handler has returned by the time the
        // inner ones run; the captured locals live until Show returns.
        WhenModal([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                  [&, h](QWidget* w) {
                      auto* box = qobject_cast<QMessageBox*>(w);
                      warning = platform::gdi::FromQString(box->text());
                      caption = platform::gdi::FromQString(box->windowTitle());
                      box->buttons().front()->click();
                      // Clicks reach the sheet once the box has gone.
                      WhenModal([h](QWidget* m) { return m == WidgetOf(h); },
                                [&, h](QWidget*) {
                                    stillOpen = IsWindowVisible(h);
                                    // Apply writes the choice and the sheet stays; Cancel then ends it
                                    // applied.
                                    Click(h, IDC_CERT_PAGE_FIRST + 2);
                                    ListOf(h)->setCurrentRow(0);
                                    Click(h, ID_APPLY_NOW);
                                    Click(h, IDCANCEL);
                                });
                  });
        // A direct click would stay inside this handler until the box closed. Posting lets the
        // handler return first, and the sheet's own loop then opens the warning.
        ClickLater(h, IDOK);
    });
    EXPECT_EQ(sheet.Show(nullptr), 1);
    EXPECT_EQ(warning, "Сертификат не выбран");
    EXPECT_EQ(caption, "Предупреждение");
    EXPECT_TRUE(stillOpen);
    EXPECT_STREQ(store, "@User");
    EXPECT_STREQ(own, "010AFF,TEST CA");
}

TEST_F(CertSelect, TheOwnIdentifierIsInUpperCaseEvenWhenTheUserCancels) {
    char store[260] = "@User";
    char own[260] = "010aff,test ca";
    // Cancel is the only thing the user does, so the change to upper case comes from ConfigPrivate
    // itself and not from a choice.
    WhenDialog([](HWND h) { Click(h, IDCANCEL); });
    EXPECT_EQ(ConfigPrivate(store, sizeof store, own, sizeof own), FALSE);
    EXPECT_STREQ(own, "010AFF,TEST CA");
    EXPECT_STREQ(store, "@User");
}

TEST_F(CertSelect, TheServersListIsTheUsersForAnyBeginningButSAndSortedByWhomItIsFor) {
    char store[260] = "@System";
    char peer[260] = "02,Test CA";
    std::vector<std::string> rows;
    int selected = -2;
    std::string note;
    WhenDialog([&](HWND h) {
        rows = Rows(h);
        selected = static_cast<int>(SendDlgItemMessage(h, IDC_CERT_LIST, LB_GETCURSEL, 0, 0));
        note = Note(h);
        ListOf(h)->setCurrentRow(2);
        Click(h, IDOK);
    });
    // The first character itself decides here, so "@System" begins with "@" and not with S and
    // gets the user's stores, although the provider reads the same text as the machine's.
    EXPECT_EQ(ConfigPublic(store, sizeof store, kTrader, peer, sizeof peer), TRUE);
    EXPECT_EQ(rows, (std::vector<std::string>{"Server\tTest CA\t02", "Test CA\tTest CA\t01",
                                              "Trader\tTest CA\t010AFF"}));
    // The peer passed in, 02, is the server's certificate, which sorts first, so row 0 is selected
    // before the handler picks row 2.
    EXPECT_EQ(selected, 0);
    // No record exists for the trader yet, so the defaults apply, and they sign without
    // encrypting.
    EXPECT_EQ(note, kSignedOnlyNote);
    EXPECT_STREQ(store, "@System");
    // The peer keeps the issuer's spelling from the certificate, unlike the own identifier, which
    // comes back in upper case.
    EXPECT_STREQ(peer, "010AFF,Test CA");

    // Cancel leaves both as they were; so does a record that encrypts, which shows no note.
    env.Record(Location::CurrentUser, kTrader, kRoutineSignAndEncrypt);
    char user[260] = "User";
    WhenDialog([&](HWND h) {
        note = Note(h);
        Click(h, IDCANCEL);
    });
    EXPECT_EQ(ConfigPublic(user, sizeof user, kTrader, peer, sizeof peer), FALSE);
    // `note` held the text of the first run, so an empty string here shows that it was read again
    // from the second dialog.
    EXPECT_EQ(note, "");
    EXPECT_STREQ(user, "User");
    EXPECT_STREQ(peer, "010AFF,Test CA");
}

TEST_F(CertSelect, OkInTheServersListWithNothingChosenStaysOpen) {
    char store[260] = "User";
    char peer[260] = "";
    bool warned = false;
    WhenDialog([&](HWND h) {
        WhenModal([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                  [&, h](QWidget* w) {
                      warned = true;
                      qobject_cast<QMessageBox*>(w)->buttons().front()->click();
                      // Waits until the list is the active modal window again and then cancels.
                      // Had OK closed the list, this would not run and the result would not be
                      // that of a cancel.
                      WhenModal([h](QWidget* m) { return m == WidgetOf(h); },
                                [h](QWidget*) { Click(h, IDCANCEL); });
                  });
        ClickLater(h, IDOK);
    });
    EXPECT_EQ(ConfigPublic(store, sizeof store, "", peer, sizeof peer), FALSE);
    EXPECT_TRUE(warned);
    EXPECT_STREQ(peer, "");
}

TEST_F(CertSelect, TheLibraryShowsItsOwnDialogOverTheProgramsQt) {
    char store[260] = "@User";
    char peer[260] = "";
    QStringList items;
    // The dialog comes from the library, so it is recognised by the list inside it and not through
    // this program's window layer. For the same reason OK is found by its caption and not by a
    // control id.
    WhenModal([](QWidget* w) { return w->findChild<QListWidget*>() != nullptr; },
              [&](QWidget* w) {
                  auto* list = w->findChild<QListWidget*>();
                  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
                  list->setCurrentRow(0);
                  for (auto* button : w->findChildren<QPushButton*>())
                      if (button->text() == "OK") button->click();
              });
    // No buffer sizes are passed in this call, unlike ConfigPublic, so both buffers have the 260
    // bytes used elsewhere.
    EXPECT_EQ(Provider().QvSecConfigPublic(store, kTrader, peer), TRUE);
    EXPECT_EQ(items.size(), 3);
    // Row 0 is the server's certificate, as the list is sorted by whom each certificate is for.
    EXPECT_STREQ(peer, "02,Test CA");
    EXPECT_STREQ(store, "@User");
}

}  // namespace
