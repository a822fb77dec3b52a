// The column chooser, the template saver and the table views' template manager, offscreen, over a
// template store of a fresh folder.
#include "terminal/tableview/ui/TemplateDialogs.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ModalDialogs.h"
#include "ViewTestServer.h"
#include "platform/ui/controls/Host.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/res/Resource.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/tableview/ui/ColumnsDlg.h"
#include "terminal/templates/TableViewTemplates.h"
#include "terminal/templates/TemplateTestSupport.h"

namespace {

using tableview_test::ListBoxTexts;
using tableview_test::RunModal;
using tableview_test::SendCommand;
using Names = std::vector<std::string>;
using Entries = std::vector<SColumnEntry>;

// QUOTES is type 2 and ORDERS type 11, and they share I_KEY and I_PRICE. I_LOT has a display name
// but belongs to neither table, which gives the chooser an entry that the catalog can name and a
// table lookup cannot find.
constexpr char kCatalog[] = R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="1" name="test">
 <markets><EQBR name="Основной режим"/></markets>
 <acronyms>
  <I_KEY fieldtype="22" name="Ключ"/>
  <I_NAME fieldtype="2" name="Наименование" visible="1"/>
  <I_PRICE fieldtype="11" name="Цена" visible="1"/>
  <I_LOT fieldtype="9" name="Лот"/>
  <I_QTY fieldtype="9" name="Количество"/>
 </acronyms>
 <tables>
  <QUOTES type="2" name="Котировки">
   <struct><I_KEY num="0"/><I_NAME num="1"/><I_PRICE num="2"/></struct><parents><EQBR/></parents>
  </QUOTES>
  <ORDERS type="11" name="Заявки">
   <struct><I_KEY num="0"/><I_QTY num="1"/><I_PRICE num="2"/></struct><parents><EQBR/></parents>
  </ORDERS>
 </tables>
</catalog>)";

// Adds a catalog to the test server, which the dialogs read for column and table names. It keeps a
// reference, so the catalog must outlive it.
class CCatalogServer : public tableview_test::CQuotesTestServer {
public:
    explicit CCatalogServer(const QvMeta::CCatalog& catalog) : m_catalog(catalog) {}
    const QvMeta::CCatalog* GetCatalog() override { return &m_catalog; }
    void ReleaseTable(const std::string&) override {}
    void LogError(const std::string& caption, const std::string& text) override {
        logged.push_back(caption + ": " + text);
    }
    Names logged;

private:
    const QvMeta::CCatalog& m_catalog;
};

// The buffer is zeroed first, so a missing or empty control gives "". Text longer than 255
// characters would be cut.
std::string DialogItemText(HWND dialog, int id) {
    char text[256] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// Reads the first column of each item, in display order, with up to 127 characters per item.
Names ListTexts(HWND list) {
    Names texts;
    const int count = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = {};
        // The values are positional: mask, item, subitem, state, state mask, text buffer and its
        // size, then image, parameter and indent.
        LVITEM item{LVIF_TEXT, i, 0, 0, 0, text, sizeof text, 0, 0, 0};
        SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
        texts.push_back(text);
    }
    return texts;
}

// LVM_GETNEXTITEM searches after the index it is given, so -1 starts at the top and passing the
// last hit continues from there. It returns -1 when no selected item is left, which ends the loop.
std::vector<int> SelectedItems(HWND list) {
    std::vector<int> rows;
    for (LRESULT i = SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED); i >= 0;
         i = SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))
        rows.push_back(static_cast<int>(i));
    return rows;
}

// The mask limits which bits change, so the selection and the check box can be set apart from each
// other. A row of -1 applies the state to all items, which is how a selection is cleared.
void SetItemState(HWND list, int row, UINT mask, UINT state) {
    LVITEM item{};
    item.stateMask = mask;
    item.state = state;
    SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Saves a picture of the dialog only if the environment variable names a folder. A normal run does
// nothing here, and no check depends on the file.
void Grab(HWND dialog, const char* file) {
    if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR"))
        platform::ui::WidgetOf(dialog)->window()->grab().save(QString(folder) + "/" + file);
}

// Each test gets a new temporary folder, a store over it and a server with the catalog above, so
// templates saved by one test are not seen by another.
class TemplateDialogsTest : public testing::Test {
protected:
    // The resources must be registered before a dialog can be created from them. The store is
    // installed through a global setter, as the dialogs and template classes are not handed one.
    TemplateDialogsTest() {
        res::RegisterAll();
        SetTemplateStore(&store);
        server.MakeTable("QUOTES");
    }
    // Runs before the members are destroyed, so the global pointer is cleared while the store
    // still exists.
    ~TemplateDialogsTest() override { SetTemplateStore(nullptr); }

    // C is the one unchecked entry, so a check box that failed to move with its entry would show
    // up.
    static Entries FiveEntries() {
        return {{true, "A"}, {true, "B"}, {false, "C"}, {true, "D"}, {true, "E"}};
    }
    // Joins the acronyms into one word, so an order can be compared as "ABDEC".
    static std::string Order(const Entries& entries) {
        std::string order;
        for (const SColumnEntry& e : entries) order += e.acronym;
        return order;
    }
    // The template object is given the addresses of the type, the entries and the numbering flag,
    // so these have to stay alive until SaveTemplate has returned.
    void StoreColumns(const std::string& name, int type) {
        Entries entries{{true, "I_PRICE"}};
        bool numbering = false;
        CTableViewTemplateColumns columns(&type, &entries, &numbering);
        ASSERT_TRUE(columns.SaveTemplate(kTemplateTableColumns, name));
    }

    // The order of declaration matters: the store is built from the folder and the template host,
    // and the server from that host's catalog, so each must come after what it uses and is
    // destroyed before it.
    testing_support::TempDir dir;
    templates_test::CRecordingHost templateHost{kCatalog};
    CTemplateStore store{dir.folder(), "Исходный", templateHost};
    CCatalogServer server{templateHost.catalog};
    testing_support::Host host{600, 500};
};

// Each press moves every selected entry by one place, or none of them at an edge; the selection
// follows.
TEST_F(TemplateDialogsTest, TheChooserMovesSelectedSetsTogetherOrNotAtAll) {
    // The -1 is the entry selected at the start, here none, so both move buttons begin disabled.
    CColumnsDlg chooser(FiveEntries(), false, nullptr, -1, "", CColumnsDlg::kModeEdit);
    const HWND dialog = chooser.Create(host.m_hWnd);
    ASSERT_NE(dialog, nullptr);
    // Empty hooks stand in for starting and killing the timer, so the repeat cannot add moves of
    // its own between the steps.
    chooser.SetTimerHooks([](UINT) {}, [] {});
    const HWND list = GetDlgItem(dialog, IDC_COLUMNS_LIST);
    EXPECT_FALSE(Enabled(dialog, IDC_COLUMNS_UP)) << "nothing selected at first";
    EXPECT_FALSE(Enabled(dialog, IDC_COLUMNS_DOWN));

    struct SStep {
        std::vector<int> select;
        bool up;
        const char* order;
        std::vector<int> selected;
    };
    // The steps build on one another. From ABCDE, moving D and E up gives ABDEC; then B and E, at
    // places 1 and 3, move down past D and C and give ADBCE. A blocked step leaves the order and
    // the selection alone.
    const SStep steps[] = {
        {{3, 4}, true, "ABDEC", {2, 3}},   // 3 and 4 take places 2 and 3
        {{0, 2}, true, "ABDEC", {0, 2}},   // the top one among them: nothing moves
        {{1, 3}, false, "ADBCE", {2, 4}},  // both one down
        {{2, 4}, false, "ADBCE", {2, 4}},  // the bottom one among them: nothing moves
    };
    for (const SStep& step : steps) {
        // The selection left by the previous step is cleared first, or its rows would move along
        // with the new ones.
        SetItemState(list, -1, LVIS_SELECTED, 0);
        for (const int row : step.select) SetItemState(list, row, LVIS_SELECTED, LVIS_SELECTED);
        step.up ? chooser.MoveUp() : chooser.MoveDown();
        // A move also starts the repeat of a held button; stopping it makes the next step begin as
        // a fresh press.
        chooser.StopRepeat();
        EXPECT_EQ(Order(chooser.GetColumnSet()), step.order);
        EXPECT_EQ(SelectedItems(list), step.selected);
    }
    // After the last step the order is ADBCE, so C is at index 3.
    EXPECT_EQ(chooser.GetColumnSet()[3].visible, false) << "C keeps its unchecked box through the moves";
    Grab(dialog, "columns.png");
    DestroyWindow(dialog);
}

// A held button moves at once, then at 400 ms, then every 100 ms, every 50 ms from the eighth move;
// released, the next tick kills the timer and moves nothing.
TEST_F(TemplateDialogsTest, AHeldMoveButtonRepeatsFasterAndStopsWhenReleased) {
    Entries entries;
    // Twelve entries, a to l, leave room for eight moves down from index 0 without reaching the
    // bottom edge, where moves would stop.
    for (char c = 'a'; c <= 'l'; ++c) entries.push_back({true, std::string(1, c)});
    CColumnsDlg chooser(entries, false, nullptr, 0, "", CColumnsDlg::kModeEdit);
    const HWND dialog = chooser.Create(host.m_hWnd);
    std::vector<std::string> timer;
    // The hooks note each start with its period and each kill as words, so that the whole history
    // of the timer can be compared at once.
    chooser.SetTimerHooks([&](UINT period) { timer.push_back(std::to_string(period)); },
                          [&] { timer.push_back("kill"); });
    // Sending WM_TIMER directly stands for one elapsed period, so the test does not wait for real
    // time.
    const auto tick = [&] { SendMessage(dialog, WM_TIMER, CColumnsDlg::kRepeatTimer, 0); };

    SendMessage(GetDlgItem(dialog, IDC_COLUMNS_DOWN), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(timer, (std::vector<std::string>{"400"}));
    for (int i = 0; i < 7; ++i) tick();
    // The press is move 1. The first tick makes move 2 and changes 400 to 100; the next five keep
    // that period and so record nothing; the seventh makes move 8 and changes 100 to 50.
    EXPECT_EQ(timer, (std::vector<std::string>{"400", "kill", "100", "kill", "50"}));
    EXPECT_EQ(chooser.GetColumnSet()[8].acronym, "a") << "eight moves down";
    SendMessage(GetDlgItem(dialog, IDC_COLUMNS_DOWN), WM_LBUTTONUP, 0, 0);
    tick();
    EXPECT_EQ(timer.back(), "kill");
    // The tick after the release must not move the entry, so a is still at index 8.
    EXPECT_EQ(chooser.GetColumnSet()[8].acronym, "a");
    DestroyWindow(dialog);
}

// Names come from the catalog, or from the table's column when the chooser names a table; an entry
// whose table lookup fails keeps a placeholder item, so the boxes read back to the right entries.
TEST_F(TemplateDialogsTest, AnEntryThatCannotBeNamedKeepsAPlaceholderAndTheChecksStayAligned) {
    // I_LOT is known to the catalog but is not a column of QUOTES, and MY_FORMULA is known to
    // neither, so the list holds both an entry that depends on where names are looked up and one
    // that fails in both places.
    const Entries entries{{true, "I_PRICE"}, {true, "I_LOT"}, {true, "I_NAME"}, {false, "MY_FORMULA"}};
    // The table name is empty, so names come from the catalog. MY_FORMULA has none there and is
    // listed by its acronym.
    CColumnsDlg named(entries, false, &server, -1, "", CColumnsDlg::kModeEdit);
    HWND dialog = named.Create(host.m_hWnd);
    EXPECT_EQ(ListTexts(GetDlgItem(dialog, IDC_COLUMNS_LIST)),
              (Names{"Цена", "Лот", "Наименование", "MY_FORMULA"}));
    DestroyWindow(dialog);

    // With a table named, I_LOT finds no column and still keeps its item. Row i of the list
    // therefore stays entry i, which reading the boxes back relies on.
    CColumnsDlg chooser(entries, true, &server, 0, "QUOTES", CColumnsDlg::kModeEdit);
    Entries result;
    const INT_PTR answer = RunModal(chooser, [&](HWND d) {
        const HWND list = GetDlgItem(d, IDC_COLUMNS_LIST);
        result.clear();
        EXPECT_EQ(ListTexts(list), (Names{"I_PRICE", "I_LOT", "I_NAME", "MY_FORMULA"}));
        // State image 1 is an empty box and 2 a checked one. This unchecks row 2, so I_NAME alone
        // changes in the result; if I_LOT had been skipped, row 2 would have been MY_FORMULA.
        SetItemState(list, 2, LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));
        SendCommand(d, IDOK);
    });
    EXPECT_EQ(answer, IDOK);
    const Entries expected{{true, "I_PRICE"}, {true, "I_LOT"}, {false, "I_NAME"}, {false, "MY_FORMULA"}};
    EXPECT_EQ(chooser.GetColumnSet(), expected);
    // The numbering flag was given as true and comes back unchanged, as nothing in the dialog
    // touched it.
    EXPECT_TRUE(chooser.GetRowNumbering());

    CColumnsDlg cancelled(entries, false, &server, 0, "QUOTES", CColumnsDlg::kModeEdit);
    EXPECT_EQ(RunModal(cancelled, [](HWND d) { SendCommand(d, IDCANCEL); }), IDCANCEL);
}

// A check box of a selected item sets every selected item alike.
TEST_F(TemplateDialogsTest, ACheckOfASelectedItemSetsEverySelectedOne) {
    CColumnsDlg chooser(FiveEntries(), false, nullptr, -1, "", CColumnsDlg::kModeEdit);
    const HWND dialog = chooser.Create(host.m_hWnd);
    const HWND list = GetDlgItem(dialog, IDC_COLUMNS_LIST);
    for (const int row : {0, 1, 3}) SetItemState(list, row, LVIS_SELECTED, LVIS_SELECTED);
    // One box is cleared on a row inside the selection, and the rows 0, 1 and 3 all follow it.
    SetItemState(list, 1, LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));
    for (const int row : {0, 1, 3})
        EXPECT_EQ(SendMessage(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK),
                  static_cast<LRESULT>(INDEXTOSTATEIMAGEMASK(1)));
    // Row 4 was checked and is not selected, so it has to stay checked. Row 2 would prove nothing,
    // as C is unchecked from the start.
    EXPECT_EQ(SendMessage(list, LVM_GETITEMSTATE, 4, LVIS_STATEIMAGEMASK),
              static_cast<LRESULT>(INDEXTOSTATEIMAGEMASK(2)));
    DestroyWindow(dialog);
}

// The new template's name must not be taken; the default name, typed exactly, is.
TEST_F(TemplateDialogsTest, ANewColumnTemplateRefusesATakenName) {
    StoreColumns("Мои", 2);
    Names errors;
    struct SCase {
        const char* name;
        bool refused;
    } cases[] = {{"Исходный", true}, {"Мои", true}, {"мои", false}};
    // The comparison is by exact letters: with a template of the same word stored under a capital,
    // the lower-case spelling is still free. The default name is refused although no file was
    // stored for it.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        CColumnsDlg chooser(FiveEntries(), false, &server, -1, "", CColumnsDlg::kModeNewTemplate);
        // Errors go to this list in place of a message box, which would wait for a user.
        chooser.SetErrorReport([&](const std::string& caption, const std::string& text) {
            errors.push_back(caption + ": " + text);
        });
        const INT_PTR result = RunModal(chooser, [&](HWND d) {
            // In this mode the dialog shows the field for the template's name and hides the
            // control for saving the columns to a template.
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, IDC_COLUMNS_TEMPLATE_NAME)));
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, IDC_COLUMNS_TO_TEMPLATE)));
            // A refused name leaves the dialog open after OK, so the script has to cancel it or
            // RunModal would not return. That is why a refusal is expected to end as IDCANCEL.
            SetDlgItemText(d, IDC_COLUMNS_TEMPLATE_NAME, c.name);
            SendCommand(d, IDOK);
            if (!errors.empty()) SendCommand(d, IDCANCEL);  // it stayed open
        });
        EXPECT_EQ(result, c.refused ? IDCANCEL : IDOK);
        if (!c.refused) {
            EXPECT_EQ(chooser.GetTemplateName(), c.name);
        }
        EXPECT_EQ(errors, c.refused ? Names{"Ошибка менеджера шаблонов: Шаблон с таким именем уже существует"}
                                    : Names{});
    }
}

// The saver proposes the first free "Новый шаблон N", asks before replacing, and makes the saved one
// the kind's default.
TEST_F(TemplateDialogsTest, TheSaverProposesAFreeNameAndAsksBeforeReplacing) {
    // The name without a number counts as taken too. With it and number 1 in the store, the first
    // free proposal is number 2.
    StoreColumns("Новый шаблон", 2);
    StoreColumns("Новый шаблон 1", 2);
    bool numbering = true;
    int type = 2;
    Entries entries{{true, "I_NAME"}};
    // The object works on these three locals through their addresses, so what it saves is their
    // content at the moment of saving.
    CTableViewTemplateColumns columns(&type, &entries, &numbering);
    CTemplateSaverDlg saver(kTemplateTableColumns, columns, 2);
    std::vector<std::string> asked;
    int answer = IDNO;
    // answer is captured by reference, so the script can change the reply from No to Yes while the
    // dialog is running.
    saver.SetMessageBox([&](const std::string& text, const std::string& caption, UINT) {
        asked.push_back(caption + ": " + text);
        return answer;
    });
    const INT_PTR result = RunModal(saver, [&](HWND d) {
        EXPECT_EQ(DialogItemText(d, IDC_TS_SAVER_NAME), "Новый шаблон 2");
        EXPECT_EQ(ListBoxTexts(d, IDC_TS_SAVER_LIST), (Names{"Новый шаблон", "Новый шаблон 1"}));
        Grab(d, "template-saver.png");
        // The script meets the obstacles in turn: an empty name, the reserved default name, then a
        // taken name that is first declined and then confirmed. The first three leave the dialog
        // open, and the last closes it with IDOK.
        SetDlgItemText(d, IDC_TS_SAVER_NAME, "");
        SendCommand(d, IDOK);
        SetDlgItemText(d, IDC_TS_SAVER_NAME, "Исходный");
        SendCommand(d, IDOK);
        SetDlgItemText(d, IDC_TS_SAVER_NAME, "Новый шаблон 1");
        SendCommand(d, IDOK);  // No: stays
        answer = IDYES;
        SendCommand(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // Two errors and the same question twice: declining does not remember the name, so the second
    // OK has to ask again.
    EXPECT_EQ(asked, (Names{"Ошибка: Необходимо ввести название шаблона.",
                            "Ошибка: Название шаблона \"Исходный\" недопустимо.",
                            "Внимание: Заменить шаблон \"Новый шаблон 1\"?",
                            "Внимание: Заменить шаблон \"Новый шаблон 1\"?"}));
    EXPECT_EQ(saver.GetName(), "Новый шаблон 1");
    CTableViewTemplateColumns stored;
    Entries read;
    // Starts as false, so a true afterwards must have been read from the saved template.
    bool readNumbering = false;
    int readType = 0;
    ASSERT_TRUE(stored.LoadColumns(read, readNumbering, readType, "Новый шаблон 1"));
    EXPECT_EQ(read.front().acronym, "I_NAME");
    EXPECT_TRUE(readNumbering);
    EXPECT_EQ(templateHost.GetDefaultTemplateName(kTemplateTableColumns, 2), "Новый шаблон 1");
    // The host's settings are saved once, by the confirmed OK; the refused attempts wrote nothing.
    EXPECT_EQ(templateHost.saved, 1);
}

// The default name heads the list and cannot be edited or deleted; a deletion waits for OK, so a
// cancel keeps the file; deleting the default one puts the built-in name back.
TEST_F(TemplateDialogsTest, TheManagerListsTheDefaultFirstAndDeletesOnlyAtOK) {
    // Only the first belongs to type 11, the type the manager is opened for, so the second must be
    // missing from its list.
    StoreColumns("Мои", 11);
    StoreColumns("Чужие", 2);
    // The path is held in code page 1251, while the filesystem calls here take UTF-8, so it is
    // converted before each check.
    const std::string file = store.GetFilePath(kTemplateTableColumns, "Мои");
    ASSERT_TRUE(std::filesystem::exists(platform::text::Cp1251ToUtf8(file)));
    templateHost.defaults = {{kTemplateTableColumns, 11, "Мои"}};

    // The cancelled pass comes first, because it must leave the file for the second pass to
    // delete.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        CTemplateManagerDlgTableView manager(11, kTemplateTableColumns, &server);
        const INT_PTR result = RunModal(manager, [&](HWND d) {
            char caption[256] = {};
            GetWindowText(d, caption, sizeof caption);
            EXPECT_EQ(std::string(caption), "Управление шаблонами столбцов для таблиц \"Заявки\"");
            EXPECT_EQ(ListBoxTexts(d, IDC_TM_LIST), (Names{"Исходный", "Мои"}));
            EXPECT_EQ(DialogItemText(d, IDC_TM_DEFAULT_NAME), "Мои");
            EXPECT_FALSE(Enabled(d, IDC_TM_CONFIGURE)) << "the default entry is selected";
            EXPECT_FALSE(Enabled(d, IDC_TM_DELETE));
            EXPECT_TRUE(Enabled(d, IDC_TM_SET_DEFAULT));
            Grab(d, "template-manager.png");
            // LB_SETCURSEL changes the selection without notifying the parent, so LBN_SELCHANGE is
            // sent by hand; the buttons are updated when the dialog receives it.
            SendDlgItemMessage(d, IDC_TM_LIST, LB_SETCURSEL, 1, 0);
            SendCommand(d, IDC_TM_LIST, LBN_SELCHANGE);
            EXPECT_TRUE(Enabled(d, IDC_TM_DELETE));
            // The deletion shows at once in the dialog's list and in its default name, but the
            // file and the store are left alone until OK.
            SendCommand(d, IDC_TM_DELETE);
            EXPECT_EQ(ListBoxTexts(d, IDC_TM_LIST), Names{"Исходный"});
            EXPECT_EQ(DialogItemText(d, IDC_TM_DEFAULT_NAME), "Исходный");
            SendCommand(d, confirm ? IDOK : IDCANCEL);
        });
        EXPECT_EQ(result, confirm ? IDOK : IDCANCEL);
        // The file on disk and the entry in the store's memory have to go together, so both are
        // checked.
        EXPECT_EQ(std::filesystem::exists(platform::text::Cp1251ToUtf8(file)), !confirm);
        EXPECT_EQ(store.Find(kTemplateTableColumns, "Мои") != nullptr, !confirm);
    }
    EXPECT_EQ(templateHost.GetDefaultTemplateName(kTemplateTableColumns, 11), "Исходный");
}

// "Создать новый…" collects the table type's fields for the chooser and stores what it returns;
// "Установить по умолчанию" takes effect at OK; "Применить ко всем окнам" hands out its own record.
TEST_F(TemplateDialogsTest, TheManagerCreatesAColumnTemplateSetsTheDefaultAndAppliesToAll) {
    CTemplateManagerDlgTableView manager(11, kTemplateTableColumns, &server);
    // These are the fields of ORDERS, the table of type 11, in alphabetical order and not in the
    // order of its structure, where I_QTY precedes I_PRICE.
    EXPECT_EQ(manager.CollectTableTypeColumns(), (Names{"I_KEY", "I_PRICE", "I_QTY"}));
    Entries offered;
    // The editor stands in for the column chooser: it keeps the fields it was offered, fills in
    // its own columns, flag and name, and returns true to accept them. Returning false would mean
    // a cancel.
    manager.SetEditors(
        [&](Entries& entries, bool& numbering, std::string& name, bool isNew) {
            EXPECT_TRUE(isNew);
            offered = entries;
            entries = {{true, "I_QTY"}, {false, "I_KEY"}};
            numbering = true;
            name = "Объёмы";
            return true;
        },
        nullptr);
    std::unique_ptr<STableViewTemplateApply> applied;
    int appliedKind = 0;
    // The record arrives by unique_ptr, so the receiver owns it. The test keeps it past the end of
    // the dialog to read it later.
    manager.SetApplyToAll([&](std::unique_ptr<STableViewTemplateApply> record, int kind) {
        applied = std::move(record);
        appliedKind = kind;
    });
    const INT_PTR result = RunModal(manager, [&](HWND d) {
        SendCommand(d, IDC_TM_NEW);
        EXPECT_EQ(ListBoxTexts(d, IDC_TM_LIST), (Names{"Исходный", "Объёмы"}));
        // The new template is selected at once, at index 1 behind the default entry, so the two
        // commands that follow act on it.
        EXPECT_EQ(SendDlgItemMessage(d, IDC_TM_LIST, LB_GETCURSEL, 0, 0), 1);
        SendCommand(d, IDC_TM_SET_DEFAULT);
        EXPECT_EQ(templateHost.saved, 0) << "nothing written before OK";
        SendCommand(d, IDC_TM_APPLY_TO_ALL);
        SendCommand(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // One entry for each of the three fields that CollectTableTypeColumns returned.
    EXPECT_EQ(offered.size(), 3u);
    EXPECT_EQ(manager.GetSelectedName(), "Объёмы");
    ASSERT_NE(store.Find(kTemplateTableColumns, "Объёмы"), nullptr);
    EXPECT_EQ(templateHost.GetDefaultTemplateName(kTemplateTableColumns, 11), "Объёмы");
    EXPECT_EQ(templateHost.saved, 1);
    ASSERT_NE(applied, nullptr);
    EXPECT_EQ(applied->name, "Объёмы");
    // The record names the table type, by which a view of another type can tell that it is not
    // meant for it.
    EXPECT_EQ(applied->tableType, 11);
    EXPECT_EQ(appliedKind, kTemplateTableColumns);
}

// A chart template as a chart window would bring it: its width, and an editor that sets it.
class CWidthTemplate : public CTemplateData {
public:
    // Writes the width as an attribute of a new tree, which the caller then owns.
    std::unique_ptr<Win32::CConfigNode> Save() const override {
        auto tree = Win32::CConfigNode::Create("graph_template");
        tree->SetAttributeInt("width", width);
        return tree;
    }
    // The present width is the fallback, so a tree without the attribute leaves the object as it
    // was.
    void Load(const Win32::CConfigNode& tree) override { width = tree.GetAttributeInt("width", width); }
    int width = 1;
};

// What one run of the editor was given: the mode, the names in the list and the object's name
// before the editor changed it.
struct SEditorCall {
    int mode;
    Names names;
    std::string name;
};

// Adds an editor for the chart kind that replays prepared answers instead of opening a window, and
// notes what it was called with. Other kinds have no editor here, which the last test relies on.
class TemplateManagerTest : public TemplateDialogsTest {
protected:
    TemplateManagerTest() {
        // The registration is global and the editor captures this, so it must not outlast the
        // fixture; the destructor puts an empty one in its place. The first function creates a
        // blank object, the second edits it.
        RegisterTemplateKindEditor(kTemplateGraph,
                                   {[] { return std::make_unique<CWidthTemplate>(); },
                                    [this](CTemplateData& data, int mode, const Names& names, HWND) {
                                        // Noted before the answer is applied, so the call shows
                                        // the object as the manager handed it over, even if the
                                        // run ends as a cancel.
                                        calls.push_back({mode, names, data.GetName()});
                                        if (answers.empty()) return false;
                                        auto& chart = dynamic_cast<CWidthTemplate&>(data);
                                        chart.width = answers.front().second;
                                        data.SetName(answers.front().first);
                                        // Each accepted run uses up one answer, so the next run
                                        // takes the following one and an empty list means cancel.
                                        answers.erase(answers.begin());
                                        return true;
                                    }});
    }
    ~TemplateManagerTest() override { RegisterTemplateKindEditor(kTemplateGraph, {}); }

    // Stores a template straight through the data object, without a manager, as the starting point
    // of a test.
    void StoreWidth(int kind, const std::string& name, int width) {
        CWidthTemplate chart;
        chart.width = width;
        ASSERT_TRUE(chart.SaveTemplate(kind, name));
    }
    // Gives 0 when no such template is stored. The widths in use are above 0, so 0 can be taken to
    // mean absent.
    int StoredWidth(int kind, const std::string& name) const {
        const Win32::CConfigNode* tree = store.Find(kind, name);
        return tree ? tree->GetAttributeInt("width", 0) : 0;
    }

    std::vector<SEditorCall> calls;
    // What the editor's next runs end with: the name and the width; none left: cancelled.
    std::vector<std::pair<std::string, int>> answers;
    std::vector<std::pair<std::string, int>> notified;  // (record's name or "-", kind)
    // Keeps the records handed out by a manager, so that they can be read after the dialog and the
    // stored template are gone.
    std::vector<std::unique_ptr<STemplateApply>> records;
};

// The editor opens new on the built-in look and named by the default, then on the selected object
// with the list's names; edits, renames and the default wait for OK, Cancel keeps the store as it was.
TEST_F(TemplateManagerTest, TheManagerEditsTheKindsObjectsAndSavesThemOnlyAtOK) {
    // Stays in the store through both passes, as renaming it in the dialog saves a new template
    // and keeps this one.
    StoreWidth(kTemplateGraph, "Дневной", 3);
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        calls.clear();
        // Two answers for three runs of the editor: the new template, then the rename, and the
        // third run finds none left and cancels. They are refilled for each pass.
        answers = {{"Недельный", 7}, {"Дневной 2", 4}};
        CTemplateManagerDlg manager(kTemplateGraph);
        // A notice without a record is noted as "-", which separates the plain notice after OK
        // from a request to apply a template.
        manager.SetNotify([&](std::unique_ptr<STemplateApply> record, int kind) {
            notified.emplace_back(record ? record->name : "-", kind);
        });
        const INT_PTR result = RunModal(manager, [&](HWND d) {
            EXPECT_EQ(ListBoxTexts(d, IDC_TM_LIST), (Names{"Исходный", "Дневной"}));
            EXPECT_EQ(DialogItemText(d, IDC_TM_DEFAULT_NAME), "Исходный");
            EXPECT_FALSE(Enabled(d, IDC_TM_CONFIGURE)) << "the default entry is selected";
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, IDC_TM_APPLY_TO_ALL)));
            SendCommand(d, IDC_TM_NEW);
            EXPECT_EQ(ListBoxTexts(d, IDC_TM_LIST), (Names{"Исходный", "Дневной", "Недельный"}));
            // Creating a template also makes it the dialog's default, in place of the built-in
            // name shown before.
            EXPECT_EQ(DialogItemText(d, IDC_TM_DEFAULT_NAME), "Недельный");
            SendDlgItemMessage(d, IDC_TM_LIST, LB_SETCURSEL, 1, 0);
            SendCommand(d, IDC_TM_LIST, LBN_SELCHANGE);
            SendCommand(d, IDC_TM_CONFIGURE);
            EXPECT_EQ(ListBoxTexts(d, IDC_TM_LIST), (Names{"Исходный", "Дневной 2", "Недельный"}));
            SendCommand(d, IDC_TM_CONFIGURE);  // cancelled by the editor: nothing changes
            EXPECT_EQ(ListBoxTexts(d, IDC_TM_LIST), (Names{"Исходный", "Дневной 2", "Недельный"}));
            SendCommand(d, confirm ? IDOK : IDCANCEL);
        });
        EXPECT_EQ(result, confirm ? IDOK : IDCANCEL);
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].mode, kTemplateEditNew);
        EXPECT_EQ(calls[0].name, "Исходный");
        EXPECT_EQ(calls[0].names, (Names{"Исходный", "Дневной"}));
        EXPECT_EQ(calls[1].mode, kTemplateEditExisting);
        EXPECT_EQ(calls[1].name, "Дневной");
        // The third run is given the new name, so the manager edits its own copy of the object,
        // with the earlier change in it, before anything has been saved.
        EXPECT_EQ(calls[2].name, "Дневной 2");
        // Width 7 comes from the first answer and 4 from the second. After Cancel both read as 0,
        // since neither name reached the store.
        EXPECT_EQ(StoredWidth(kTemplateGraph, "Недельный"), confirm ? 7 : 0);
        EXPECT_EQ(StoredWidth(kTemplateGraph, "Дневной 2"), confirm ? 4 : 0);
        EXPECT_EQ(StoredWidth(kTemplateGraph, "Дневной"), 3) << "a rename keeps the old file";
        EXPECT_EQ(templateHost.GetDefaultTemplateName(kTemplateGraph, 0), confirm ? "Недельный" : "Исходный");
        if (confirm) {
            EXPECT_EQ(manager.GetSelectedName(), "Дневной 2");
        }
    }
    // Two passes but a single notice: Cancel sends none, and OK sends one without a record.
    EXPECT_EQ(notified, (std::vector<std::pair<std::string, int>>{{"-", kTemplateGraph}}));
}

// A kind whose window has brought no editor still lists, deletes and hands on its stored templates;
// the record is a copy that outlives the dialog. The option calculator's windows take none.
TEST_F(TemplateManagerTest, AKindWithoutItsEditorListsDeletesAndHandsOnACopy) {
    // The fixture registers an editor for another kind, so this one has none, while its templates
    // can still be stored.
    StoreWidth(kTemplateOptionGraph, "Улыбка", 5);
    StoreWidth(kTemplateOptionGraph, "Поверхность", 6);
    {
        CTemplateManagerDlg manager(kTemplateOptionGraph);
        manager.SetNotify([&](std::unique_ptr<STemplateApply> record, int kind) {
            notified.emplace_back(record ? record->name : "-", kind);
            if (record) records.push_back(std::move(record));
        });
        RunModal(manager, [&](HWND d) {
            EXPECT_EQ(ListBoxTexts(d, IDC_TM_LIST), (Names{"Исходный", "Поверхность", "Улыбка"}));
            // With no editor to run, this command and the configure command below leave the list
            // as it is and make no call.
            SendCommand(d, IDC_TM_NEW);
            SendDlgItemMessage(d, IDC_TM_LIST, LB_SETCURSEL, 2, 0);
            SendCommand(d, IDC_TM_LIST, LBN_SELCHANGE);
            SendCommand(d, IDC_TM_CONFIGURE);
            EXPECT_EQ(ListBoxTexts(d, IDC_TM_LIST), (Names{"Исходный", "Поверхность", "Улыбка"}));
            // The order matters: the copy is handed out and the default set while the template
            // still exists, and the deletion then has to undo that default without affecting the
            // copy.
            SendCommand(d, IDC_TM_APPLY_TO_ALL);
            SendCommand(d, IDC_TM_SET_DEFAULT);
            SendCommand(d, IDC_TM_DELETE);
            EXPECT_EQ(DialogItemText(d, IDC_TM_DEFAULT_NAME), "Исходный") << "the deleted default goes back";
            EXPECT_EQ(SendDlgItemMessage(d, IDC_TM_LIST, LB_GETCURSEL, 0, 0), 1)
                << "the last one is selected";
            SendCommand(d, IDOK);
        });
    }
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(records.size(), 1u);
    ASSERT_NE(records[0]->settings, nullptr);
    // By now the manager is destroyed and the template deleted from the store, yet the width of 5
    // can still be read, so the record owns its settings.
    EXPECT_EQ(records[0]->settings->GetAttributeInt("width", 0), 5);
    // The record comes first, sent as soon as the command was given; the notice without one
    // follows from OK.
    EXPECT_EQ(notified, (std::vector<std::pair<std::string, int>>{{"Улыбка", kTemplateOptionGraph},
                                                                  {"-", kTemplateOptionGraph}}));
    EXPECT_EQ(store.Find(kTemplateOptionGraph, "Улыбка"), nullptr);
    EXPECT_EQ(StoredWidth(kTemplateOptionGraph, "Поверхность"), 6) << "saved again as it was read";

    CTemplateManagerDlg calculator(kTemplateOptionCalc);
    RunModal(calculator, [&](HWND d) {
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, IDC_TM_APPLY_TO_ALL)));
        SendCommand(d, IDCANCEL);
    });
}

}  // namespace
