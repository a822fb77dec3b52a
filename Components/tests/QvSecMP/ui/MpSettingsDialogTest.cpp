// The settings dialog driven offscreen: what it starts with, OK that writes and checks the settings,
// a failed check that says why and puts the key back, a revocation list that is not there, Cancel,
// the file and folder buttons, and the dialog and the passphrase prompt that QvSecMP.so shows itself.

#include "QvSecMP/ui/MpSettingsDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

#include "QvSecMP/Context.h"
#include "QvSecMP/ui/Resource.h"
#include "common/UiDialog.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/WindowObject.h"
#include "security/PacketProviders.h"
#include "terminal/protocol/security/SecInterface.h"

namespace {

using namespace packet_test;
using platform::ui::WidgetOf;

// Runs `act` once a modal window that `is` accepts shows.
void WhenModal(std::function<bool(QWidget*)> is, std::function<void(QWidget*)> act) {
    // A modal window blocks its caller, so the steps must be arranged before it opens and run from
    // its own event loop. The timer looks every 10 ms. It stops before `act`, because `act` may
    // start another modal loop in which it would fire again, and it is deleted later since its own
    // signal is still being handled. If no window matches, it goes on looking.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, is, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && is(modal)) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start(10);
}

// Message boxes are modal too, so they are ruled out and `act` gets the handle of the dialog
// itself.
void WhenDialog(std::function<void(HWND)> act) {
    WhenModal(
        [](QWidget* w) {
            return platform::ui::WindowFromWidget(w) != nullptr && !qobject_cast<QMessageBox*>(w);
        },
        [act](QWidget* w) { act(platform::ui::WindowFromWidget(w)); });
}

// A command that runs a modal loop of its own: from the dialog's loop, not inside the caller.
void ClickLater(HWND dialog, int id) {
    // Posting returns at once, and the dialog handles the command after the timer's callback has
    // ended. The parameters are those a real button sends: its id with BN_CLICKED, and its window
    // handle.
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

struct Box {
    std::string caption;
    std::string text;
};

// The next message box noted and closed; then, once the dialog is the modal window again, `then`.
void WhenMessageBox(HWND dialog, std::vector<Box>& boxes, std::function<void(HWND)> then) {
    // Takes `boxes` by reference, so the vector must outlive the dialog's loop, while the handle
    // and `then` are copied. Arrange this before the click that brings up the box.
    WhenModal([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
              [&boxes, dialog, then](QWidget* w) {
                  auto* box = qobject_cast<QMessageBox*>(w);
                  boxes.push_back({platform::gdi::FromQString(box->windowTitle()),
                                   platform::gdi::FromQString(box->text())});
                  box->buttons().front()->click();
                  // Closing the box lets the dialog's command handler run on, for example to put
                  // the settings back. Waiting until the dialog is modal again makes `then` see
                  // the state after that.
                  WhenModal([dialog](QWidget* m) { return m == WidgetOf(dialog); },
                            [dialog, then](QWidget*) { then(dialog); });
              });
}

std::string EditText(HWND dialog, int id) { return testing_support::WindowText(GetDlgItem(dialog, id)); }

// The result code is dropped on purpose, so that an incomplete record can be looked at too.
MpSettings Stored(const char* storeChoice) {
    MpSettings settings;
    ReadSettings(storeChoice, settings);
    return settings;
}

class MpSettingsDialog : public ::testing::Test {
protected:
    // The user's folder starts with one complete record, "USER:trader", which the tests open,
    // damage or compare against.
    MpSettingsDialog() {
        files = PutMpFiles(folders, "trader", Pki().trader, Pki().server, true);
        PutMpSettings(Location::CurrentUser, "trader", files);
    }
    // The whole file as text. Comparing it before and after catches a change to any value or key,
    // not just to the fields a test touched.
    std::string RegistryFile() const {
        return ReadAll(platform::crypto::SecurityFolder(Location::CurrentUser) + "registry.ini");
    }

    UserFolders folders;
    MpFiles files;
};

TEST_F(MpSettingsDialog, StartsWithTheSettingsOfItsStoreChoiceAndSaysTheChannelIsOnlySigned) {
    CMpSettingsDialog dialog("USER:trader", kTraderSerial);
    std::vector<std::string> seen;
    WhenDialog([&](HWND h) {
        // The texts are copied while the dialog is open, since its controls cannot be asked once
        // Show has returned.
        seen = {testing_support::WindowText(h),   EditText(h, IDC_KEY_DIR), EditText(h, IDC_CERT_FILE),
                EditText(h, IDC_CERT_DIR),        EditText(h, IDC_CA_FILE), EditText(h, IDC_CRL_FILE),
                EditText(h, IDC_SIGNED_ONLY_NOTE)};
        // Each scenario has to end by closing the dialog, or Show would not return.
        ClickLater(h, IDCANCEL);
    });
    EXPECT_EQ(dialog.Show(nullptr), IDCANCEL);
    EXPECT_EQ(seen, (std::vector<std::string>{"USER:trader, Serial 0A1B", files.keyDir, files.certFile,
                                              files.certDir, files.caFile, files.crlFile, kSignedOnlyNote}));
}

TEST_F(MpSettingsDialog, OkWritesTheFieldsChecksThemAndCloses) {
    // An empty record, so the dialog starts with blank fields and whatever is stored afterwards
    // came from them.
    PutMpSettings(Location::CurrentUser, "fresh", {});
    CMpSettingsDialog dialog("USER:fresh", kTraderSerial);
    std::vector<Box> boxes;
    WhenDialog([&](HWND h) {
        EXPECT_EQ(EditText(h, IDC_KEY_DIR), "");
        SetDlgItemText(h, IDC_KEY_DIR, files.keyDir.c_str());
        SetDlgItemText(h, IDC_CERT_FILE, files.certFile.c_str());
        SetDlgItemText(h, IDC_CERT_DIR, files.certDir.c_str());
        SetDlgItemText(h, IDC_CA_FILE, files.caFile.c_str());
        // WhenMessageBox would not do here: after a passed check the dialog closes, so it would
        // wait for a window that does not come back.
        WhenModal([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                  [&](QWidget* w) {
                      auto* box = qobject_cast<QMessageBox*>(w);
                      boxes.push_back({platform::gdi::FromQString(box->windowTitle()),
                                       platform::gdi::FromQString(box->text())});
                      box->buttons().front()->click();
                  });
        ClickLater(h, IDOK);
    });
    EXPECT_EQ(dialog.Show(nullptr), IDOK);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, kCheckPassedCaption);
    EXPECT_EQ(boxes[0].text, kCheckPassedText);
    // Read from the registry and not from the dialog, to show that OK stored the fields. The
    // revocation list was left blank and stays so.
    const MpSettings stored = Stored("USER:fresh");
    EXPECT_EQ(stored.keyDir, files.keyDir);
    EXPECT_EQ(stored.caFile, files.caFile);
    EXPECT_EQ(stored.crlFile, "");
}

TEST_F(MpSettingsDialog, AFailedCheckSaysWhyAndPutsTheSettingsBack) {
    const std::string before = RegistryFile();
    CMpSettingsDialog dialog("USER:trader", kTraderSerial);
    std::vector<Box> boxes;
    WhenDialog([&](HWND h) {
        SetDlgItemText(h, IDC_KEY_DIR, "");
        // The steps are nested in the order they happen: the first box closes, the field is
        // changed, the second box is awaited, OK is pressed again. Each wait is set up before the
        // click that needs it.
        WhenMessageBox(h, boxes, [&](HWND h) {
            // The old settings are back as soon as the first box is gone, while the dialog is
            // still open, so cancelling afterwards has nothing left to undo.
            EXPECT_EQ(RegistryFile(), before);
            // A key folder that gives no key fails the trial context.
            SetDlgItemText(h, IDC_KEY_DIR, files.certDir.c_str());
            WhenMessageBox(h, boxes, [](HWND h) { ClickLater(h, IDCANCEL); });
            ClickLater(h, IDOK);
        });
        ClickLater(h, IDOK);
    });
    // A failed check keeps the dialog open, so the result is that of the later Cancel.
    EXPECT_EQ(dialog.Show(nullptr), IDCANCEL);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, kCheckFailedCaption);
    // The first box reports a gap found in the record itself, the second a failure met on trying
    // to open a context with it. Their first lines differ accordingly.
    EXPECT_EQ(boxes[0].text, "Ошибка инициализции.\nНе задан путь секретного ключа.");
    EXPECT_EQ(boxes[1].text,
              "Ошибка библиотеки MessagePro-S.\nMessagePro: ошибка при чтении файла секретного ключа");
    EXPECT_EQ(RegistryFile(), before);
}

TEST_F(MpSettingsDialog, ARevocationListThatIsNotThereIsReportedAndNothingWritten) {
    const std::string before = RegistryFile();
    const std::string missing = folders.Path("none.crl");
    CMpSettingsDialog dialog("USER:trader", kTraderSerial);
    std::vector<Box> boxes;
    WhenDialog([&](HWND h) {
        // A second edit goes along with the bad path, to show that the fields are refused together
        // and not taken up to the first bad one.
        SetDlgItemText(h, IDC_KEY_DIR, "changed");
        SetDlgItemText(h, IDC_CRL_FILE, missing.c_str());
        WhenMessageBox(h, boxes, [](HWND h) { ClickLater(h, IDCANCEL); });
        ClickLater(h, IDOK);
    });
    EXPECT_EQ(dialog.Show(nullptr), IDCANCEL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, kCheckFailedCaption);
    EXPECT_EQ(boxes[0].text, "Файл списка отозванных сертификатов не найден:\n" + missing);
    EXPECT_EQ(RegistryFile(), before);
    // The missing list stops OK before the dialog's own record is filled, so the old key folder is
    // still there and "changed" appears nowhere.
    EXPECT_EQ(dialog.Settings().keyDir, files.keyDir) << "the fields were not taken";
}

TEST_F(MpSettingsDialog, AnEmptiedRevocationListIsStoredAndContextsOpenWithoutOne) {
    const std::string stale =
        folders.File("stale.crl", CrlPem(MakeGostCrl(Pki().ca, {}, -2 * 86400, -86400).get()));
    SetMpValue(Location::CurrentUser, MpKey("trader"), "CRLFile", stale);
    std::unique_ptr<MpContext> context;
    // The starting point: the stale list keeps the context from opening, with the same 12 that the
    // exports give. Without this check the success at the end would prove nothing about the
    // emptied field.
    ASSERT_EQ(OpenMpContext("USER:trader", kTraderSerial, context), 12u);
    CMpSettingsDialog dialog("USER:trader", kTraderSerial);
    std::vector<Box> boxes;
    WhenDialog([&](HWND h) {
        SetDlgItemText(h, IDC_CRL_FILE, "");
        WhenModal(
            [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
            [&](QWidget* w) {
                boxes.push_back({"", platform::gdi::FromQString(qobject_cast<QMessageBox*>(w)->text())});
                qobject_cast<QMessageBox*>(w)->buttons().front()->click();
            });
        ClickLater(h, IDOK);
    });
    EXPECT_EQ(dialog.Show(nullptr), IDOK);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kCheckPassedText);
    // An emptied field is written as an empty string, so it replaces the old path instead of
    // leaving it in force.
    EXPECT_EQ(Stored("USER:trader").crlFile, "");
    EXPECT_EQ(OpenMpContext("USER:trader", kTraderSerial, context), 0u);
    EXPECT_EQ(context->keys.VerifyFlags(), 768u);
}

TEST_F(MpSettingsDialog, CancelLeavesTheRegistryAsItWas) {
    const std::string before = RegistryFile();
    CMpSettingsDialog dialog("USER:trader", kTraderSerial);
    WhenDialog([&](HWND h) {
        SetDlgItemText(h, IDC_KEY_DIR, "elsewhere");
        // An empty CA file is one more edit that must not reach the registry. Cancel shows no
        // message box, so none is awaited.
        SetDlgItemText(h, IDC_CA_FILE, "");
        ClickLater(h, IDCANCEL);
    });
    EXPECT_EQ(dialog.Show(nullptr), IDCANCEL);
    EXPECT_EQ(RegistryFile(), before);
}

TEST_F(MpSettingsDialog, TheFileButtonsStartFromTheRecordAndTheFolderButtonsBrowse) {
    const std::string chosen = folders.File("chosen/user.pem", Pem(Pki().trader.cert.get()));
    CMpSettingsDialog dialog("USER:trader", kTraderSerial);
    std::string started, title;
    WhenDialog([&](HWND h) {
        // A name typed into the edit is no starting value until OK takes it into the record.
        SetDlgItemText(h, IDC_CERT_FILE, "typed.pem");
        WhenModal(
            [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
            [&, h](QWidget* w) {
                // Hides the fixture's `files` inside this callback. The comparison after Show uses
                // the fixture's.
                auto* files = qobject_cast<QFileDialog*>(w);
                // "fileNameEdit" is the name Qt gives the edit in its own file dialog. A native
                // dialog has no such child, and the search would give null.
                started = platform::gdi::FromQString(files->findChild<QLineEdit*>("fileNameEdit")->text());
                files->selectFile(platform::gdi::ToQString(chosen));
                // QFileDialog makes accept() protected, while it is public in QDialog, so the call
                // goes through the base class.
                static_cast<QDialog*>(files)->accept();
                // The second half may begin once the file dialog has closed and the settings
                // dialog is modal again. The handler for the folder dialog is then set up ahead of
                // the click that opens it.
                WhenModal([h](QWidget* m) { return m == WidgetOf(h); },
                          [&, h](QWidget*) {
                              WhenModal(
                                  [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                                  [&, h](QWidget* w) {
                                      auto* folder = qobject_cast<QFileDialog*>(w);
                                      title = platform::gdi::FromQString(folder->windowTitle());
                                      folder->selectFile(platform::gdi::ToQString(folders.Path("chosen")));
                                      static_cast<QDialog*>(folder)->accept();
                                      // The last wait ends the chain with Cancel, so neither
                                      // choice is stored.
                                      WhenModal([h](QWidget* m) { return m == WidgetOf(h); },
                                                [h](QWidget*) { ClickLater(h, IDCANCEL); });
                                  });
                              ClickLater(h, IDC_KEY_DIR_BROWSE);
                          });
            });
        ClickLater(h, IDC_CERT_FILE_BROWSE);
    });
    EXPECT_EQ(dialog.Show(nullptr), IDCANCEL);
    // The box starts with the file name alone, without its folder, and it comes from the record
    // although "typed.pem" stood in the edit.
    EXPECT_EQ(started, std::filesystem::path(files.certFile).filename().string());
    EXPECT_EQ(title, kKeyFolderTitle);
}

// QvSecMP.so, loaded over this program's Qt, shows its own windows.
struct Library {
    // The types come from the interface's declarations, so a changed signature there reaches these
    // pointers without an edit here.
    decltype(&::QvSecConfigure) configure;
    decltype(&::QvSecOpenContext) open;
    decltype(&::QvSecCloseContext) close;
    decltype(&::QvSecGetLastError) lastError;
};

const Library& Provider() {
    // The module is opened once, on first use, and is not closed here, so the four pointers stay
    // good until the program ends.
    static const Library library = [] {
        void* module = OpenLibrary(QVSECMP_PATH);
        return Library{Entry<decltype(&::QvSecConfigure)>(module, "QvSecConfigure"),
                       Entry<decltype(&::QvSecOpenContext)>(module, "QvSecOpenContext"),
                       Entry<decltype(&::QvSecCloseContext)>(module, "QvSecCloseContext"),
                       Entry<decltype(&::QvSecGetLastError)>(module, "QvSecGetLastError")};
    }();
    return library;
}

// Finds the button by its visible text, as no control ids are used for the library's windows. If
// no text matches, nothing is clicked and the window stays open.
void ClickButton(QWidget* window, const char* text) {
    for (auto* button : window->findChildren<QPushButton*>())
        if (button->text() == text) button->click();
}

TEST_F(MpSettingsDialog, TheLibraryShowsItsDialogAndAsksForALockedKeysPassphrase) {
    QString caption;
    // Both of the library's windows are recognized by having a line edit. The handler is set up
    // before configure, which does not return until the window closes.
    WhenModal([](QWidget* w) { return w->findChild<QLineEdit*>() != nullptr; },
              [&](QWidget* w) {
                  caption = w->windowTitle();
                  ClickButton(w, "Cancel");
              });
    EXPECT_FALSE(Provider().configure("USER:trader", kTraderSerial));
    EXPECT_EQ(platform::gdi::FromQString(caption), "USER:trader, Serial 0A1B");

    // The passphrase is not ASCII, so it opens the key only if the prompt hands on the same bytes
    // that the key was encrypted with.
    folders.File("locked/own.key", EncryptedKeyPem(Pki().trader.key.get(), "пароль"));
    SetMpValue(Location::CurrentUser, MpKey("trader"), "KeyDir", folders.Path("locked"));
    // The right answer, a wrong one and none. The cast gives all three the same type, which a
    // plain nullptr in the list would not.
    for (const char* answer : {"пароль", "wrong", static_cast<const char*>(nullptr)}) {
        QString shownFile;
        WhenModal([](QWidget* w) { return w->findChild<QLineEdit*>() != nullptr; },
                  [&, answer](QWidget* w) {
                      auto* edit = w->findChild<QLineEdit*>();
                      EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
                      // Looks at any widget with a "text" property, so it does not depend on which
                      // class shows the file's name.
                      for (auto* label : w->findChildren<QWidget*>()) {
                          const QVariant text = label->property("text");
                          if (text.isValid() && text.toString().endsWith("own.key"))
                              shownFile = text.toString();
                      }
                      // A null answer stands for a user who cancels the prompt.
                      if (!answer) {
                          ClickButton(w, "Cancel");
                          return;
                      }
                      testing_support::TypeText(edit, platform::gdi::ToQString(answer));
                      ClickButton(w, "OK");
                  });
        // The handler answers one prompt. A wrong passphrase must therefore end in a refusal and
        // not in a second question, which nobody would answer here.
        QVSEC_CONTEXT context = Provider().open("USER:trader", kTraderSerial);
        EXPECT_EQ(context != nullptr, answer && std::string(answer) == "пароль")
            << (answer ? answer : "cancelled");
        if (context) {
            Provider().close(context);
        } else {
            // Cancelling and a wrong passphrase give the same code, 107, so the caller cannot tell
            // them apart by it.
            EXPECT_EQ(Provider().lastError(), 107);
        }
        // Empty if no prompt appeared, so this also shows that each of the three openings asked.
        EXPECT_TRUE(shownFile.endsWith("locked/own.key")) << shownFile.toStdString();
    }
}

}  // namespace
