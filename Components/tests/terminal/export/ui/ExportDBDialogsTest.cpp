// The order import's dialog (307) and the connection dialog (297) offscreen, over an SQLite file the
// sqlite3 tool made: the tables of the chosen database, the two check boxes that exclude each other,
// the server that allows only the one-time import, and the connection string the fields make.
#include "terminal/export/ui/ExportDBDialogs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QTest>
#include <QTimer>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/res/export/Resource.h"

namespace {

// Drives the order import dialog and the connection dialog through their window messages, and for
// one test through real Qt mouse and key events. Each test queues a script on a timer, enters
// DoModal, and checks the values the script saved together with what the dialog returns
// afterwards. The import dialog gets its connection from a callback, so the connection dialog is
// tested apart from it. The SQLite files are made by the command line tool beforehand, which makes
// the table lists and the connection check run against real databases.
std::string Item(HWND dialog, int id) {
    char text[512] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// The list text is copied without a length, so an entry has to fit the 512 bytes. With no entry at
// the index the zeroed buffer stays as it is and the result is an empty string.
std::string ComboItem(HWND dialog, int id, int index) {
    char text[512] = {};
    SendDlgItemMessage(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

// Sends only the notification a click would cause. It does not change a check mark, so callers set
// the mark with CheckDlgButton first.
void Click(HWND dialog, int id) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

TEST(ImportOrderDlg, TheChosenDatabaseListsItsTablesAndTheBoxesExcludeEachOther) {
    testing_support::TempDir folder;
    const std::string database = folder.file("orders.db");
    // Two tables, so that choosing "orders" at index 1 differs from the first entry. The table
    // "gone" of the settings is in neither place.
    testing_support::Shell("sqlite3 '" + database + "' 'create table aaa(x); create table orders(record_id)'");
    CImportOrderDlg dialog;
    SImportOrdersSettings settings;
    settings.TableName = "gone";
    settings.Interval = 5;
    dialog.SetSettings(settings);
    // Stands in for the connection dialog: it fills in the string and returns true, as if the user
    // had confirmed.
    dialog.SetChooseConnection([&](HWND, std::string& connection) {
        connection = "DRIVER=SQLite3;Database=" + database;
        return true;
    });
    std::string before, first, second, masked;
    // Both start as the opposite of what is expected, so a script that never ran would fail the
    // test.
    bool enableAfterOnce = true, onceAfterEnable = true;
    QTimer::singleShot(100, [&] {
        const HWND window = dialog.m_hWnd;
        before = ComboItem(window, IDC_IMPORT_TABLE, 0);
        Click(window, IDC_DB_CHOOSE);
        first = ComboItem(window, IDC_IMPORT_TABLE, 0);
        second = ComboItem(window, IDC_IMPORT_TABLE, 1);
        masked = Item(window, IDC_DB_CONNECTION);
        // Setting the selection by message does not raise CBN_SELCHANGE, so the notification is
        // sent separately below for the dialog to learn of it.
        SendDlgItemMessage(window, IDC_IMPORT_TABLE, CB_SETCURSEL, 1, 0);
        SendMessage(window, WM_COMMAND, MAKEWPARAM(IDC_IMPORT_TABLE, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(GetDlgItem(window, IDC_IMPORT_TABLE)));
        // The boxes are ticked in turn: enable, once, enable again. Each tick must clear the other
        // box, and the last one leaves the periodic import on, which is why Active is true and
        // IsImportOnce false after OK.
        CheckDlgButton(window, IDC_IMPORT_ENABLE, BST_CHECKED);
        Click(window, IDC_IMPORT_ENABLE);
        CheckDlgButton(window, IDC_IMPORT_ONCE, BST_CHECKED);
        Click(window, IDC_IMPORT_ONCE);
        enableAfterOnce = IsDlgButtonChecked(window, IDC_IMPORT_ENABLE) == BST_CHECKED;
        CheckDlgButton(window, IDC_IMPORT_ENABLE, BST_CHECKED);
        Click(window, IDC_IMPORT_ENABLE);
        onceAfterEnable = IsDlgButtonChecked(window, IDC_IMPORT_ONCE) == BST_CHECKED;
        SetDlgItemText(window, IDC_IMPORT_INTERVAL, "0");
        SendMessage(window, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_EQ(before, "") << "no database, no tables";
    EXPECT_EQ(first, "aaa");
    EXPECT_EQ(second, "orders");
    EXPECT_EQ(masked, "DRIVER=SQLite3;Database=" + database);
    EXPECT_FALSE(enableAfterOnce);
    EXPECT_FALSE(onceAfterEnable);
    EXPECT_EQ(dialog.GetSettings().TableName, "orders");
    EXPECT_TRUE(dialog.GetSettings().Active);
    EXPECT_EQ(dialog.GetSettings().Interval, 1) << "0 s is raised to 1 s";
    EXPECT_FALSE(dialog.IsImportOnce());
}

TEST(ImportOrderDlg, AServerThatAllowsOnlyOneImportLeavesThePeriodicOneOff) {
    CImportOrderDlg dialog;
    SImportOrdersSettings settings;
    // The periodic import is on going in and the script touches no box, so the change to the
    // one-time import comes from the server's restriction alone.
    settings.Active = true;
    dialog.SetSettings(settings);
    dialog.SetImportOnceOnly(true);
    bool enabled = true;
    QTimer::singleShot(100, [&] {
        enabled = IsWindowEnabled(GetDlgItem(dialog.m_hWnd, IDC_IMPORT_ENABLE)) != FALSE;
        SendMessage(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(dialog.GetSettings().Active);
    EXPECT_TRUE(dialog.IsImportOnce());
}

// A value with a special character is wrapped in braces and a closing brace inside it is doubled:
// p;w}d becomes {p;w}}d}. Without that, the ";DRIVER=evil" in the database name would read as a
// second key. Plain values such as "db" stay bare.
TEST(DbConnectionDlg, FieldsMakeAConnectionStringWhoseValuesCannotAddKeys) {
    CDbConnectionDlg dialog("DRIVER=PostgreSQL Unicode;Server=db;Port=5432;Database=q;UID=u;PWD=old");
    std::string shownHost, shownPassword;
    QTimer::singleShot(100, [&] {
        const HWND window = dialog.m_hWnd;
        shownHost = Item(window, IDC_DB_HOST);
        shownPassword = Item(window, IDC_DB_PASSWORD);
        SetDlgItemText(window, IDC_DB_PASSWORD, "p;w}d");
        SetDlgItemText(window, IDC_DB_DATABASE, "quotes;DRIVER=evil");
        SendMessage(window, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
    EXPECT_EQ(shownHost, "db");
    EXPECT_EQ(shownPassword, "old");
    EXPECT_EQ(dialog.GetConnectionString(),
              "DRIVER=PostgreSQL Unicode;Database={quotes;DRIVER=evil};Server=db;Port=5432;UID=u;PWD={p;w}}d}");
    // Parsing has to undo the quoting exactly, so the same values come back without braces and the
    // driver is still the first one.
    const SDbConnectionFields back = ParseConnectionString(dialog.GetConnectionString());
    EXPECT_EQ(back.database, "quotes;DRIVER=evil");
    EXPECT_EQ(back.password, "p;w}d");
    EXPECT_EQ(back.driver, "PostgreSQL Unicode");
    // An empty password must survive protecting and restoring without the key being lost.
    EXPECT_EQ(RestoreConnectionString(ProtectConnectionString("DRIVER=x;PWD=")), "DRIVER=x;PWD=");
}

// The user's hand in the dialog: the database field emptied and typed into, a button clicked.
void TypeInto(HWND dialog, int id, const std::string& text) {
    QWidget* field = platform::ui::WidgetOf(GetDlgItem(dialog, id));
    QTest::mouseClick(field, Qt::LeftButton);
    // Select all and delete come first, otherwise the second path would be added to the refused
    // one still in the field.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, QString::fromStdString(text));
}
// Unlike Click, this goes to the Qt widget itself, so the button's own mouse handling is part of
// what is tested.
void Press(HWND dialog, int id) {
    QWidget* button = platform::ui::WidgetOf(GetDlgItem(dialog, id));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

std::vector<std::string> g_boxes;
// Returns IDOK at once. A real message box would wait for a user and hold up the script.
int RecordBox(HWND, const char* text, const char* caption, UINT) {
    g_boxes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

// The SQLite driver takes a path as it is up to the next ";", and braces not at all: a path with
// "=", braces or a blank connects to its own file, and one with ";" (which would open another file)
// is refused where it is typed.
TEST(DbConnectionDlg, AnSqlitePathGoesAsTypedAndOneTheDriverCannotTakeIsRefused) {
    testing_support::TempDir folder;
    const std::string odd = folder.file("a=b {c} d.db");
    const std::string semicolon = folder.file("x;y.db");
    // Both files really exist, so the refusal of the second cannot be put down to a missing file.
    for (const std::string& file : {odd, semicolon})
        testing_support::Shell("sqlite3 '" + file + "' 'create table mine(x)'");
    const platform::MessageBoxHandler before = platform::SetMessageBoxHandler(RecordBox);
    g_boxes.clear();
    CDbConnectionDlg dialog("");
    bool openAfterRefusal = false;
    QTimer::singleShot(100, [&] {
        const HWND window = dialog.m_hWnd;
        TypeInto(window, IDC_DB_DATABASE, semicolon);
        Press(window, IDOK);
        // Read between the two attempts: a refused OK must leave the dialog open for the path to
        // be corrected.
        openAfterRefusal = IsWindow(window) && IsWindowVisible(window);
        TypeInto(window, IDC_DB_DATABASE, odd);
        Press(window, IDC_DB_TEST);
        Press(window, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
    platform::SetMessageBoxHandler(before);
    EXPECT_TRUE(openAfterRefusal);
    // One box for the refused path and one for the connection test. The final OK on the accepted
    // path adds none.
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[0],
              "Ошибка: Драйвер SQLite не принимает путь к файлу, который содержит \";\" или начинается с "
              "\"{\". Переименуйте файл или папку.");
    EXPECT_EQ(g_boxes[1], "Подключение к базе данных: Подключение установлено");
    EXPECT_EQ(dialog.GetConnectionString(), "DRIVER=SQLite3;Database=" + odd);
    EXPECT_EQ(ParseConnectionString(dialog.GetConnectionString()).database, odd);
    // Opens the database by the finished string. Finding the table "mine" proves that the path
    // with "=", braces and a blank led to the right file.
    QvAdmin::CDbConnection db(dialog.GetConnectionString(), "test", "");
    const auto tables = db.GetTables();
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].second, "mine");
    // Cut at the semicolon, "x;y.db" would be "x", and SQLite creates a missing file when it opens
    // one for writing, so such a file would give the mistake away.
    EXPECT_FALSE(std::filesystem::exists(folder.file("x"))) << "no file made from the cut path";
}

}  // namespace
