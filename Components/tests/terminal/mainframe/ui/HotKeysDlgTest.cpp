// "Настройки клавиш" offscreen: the tree of groups and commands, the capture box, adding with the
// duplicate warning, deleting, the defaults, Cancel, and the groups of the reduced program.
#include "terminal/mainframe/ui/HotKeysDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/mainframe/ui/HotKeysManager.h"
#include "terminal/res/Resource.h"
#include "terminal/res/mainframe/MenuResource.h"

namespace {

using namespace mainframe;

std::string ItemText(HWND tree, HTREEITEM item) {
    char text[256] = {};
    TVITEM info{};
    info.mask = TVIF_TEXT | TVIF_HANDLE;
    info.hItem = item;
    info.pszText = text;
    info.cchTextMax = sizeof text;
    SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&info));
    return text;
}

// `how` picks the step: the root, the next sibling or the first child. A null result ends the
// walks built on this.
HTREEITEM Next(HWND tree, WPARAM how, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(
        SendMessage(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

class HotKeysDlgTest : public testing::Test {
protected:
    void SetUp() override {
        // The manager's text callback loads strings from the resources, so they are registered
        // before it is made.
        res::RegisterAll();
        // Texts as the resources give them: strings by their tables, menu items as "m<id>".
        manager = std::make_unique<CHotKeysManager>(
            [](bool menu, UINT id) {
                return menu ? "m" + std::to_string(id) : platform::ui::LoadStringText(id);
            },
            CHotKeys::SReports{}, [this] { return reduced; }, dir.file("hotkeys.xml"));
        // The tests count on the default combinations being in place after this, such as Ctrl + C
        // for copying.
        manager->LoadHotKeys();
    }
    void TearDown() override { Close(); }
    void Close() {
        // The window is destroyed while its object still exists; a dialog whose window is already
        // gone is just released.
        if (dialog && dialog->m_hWnd) dialog->DestroyWindow();
        dialog.reset();
    }
    void Open() {
        Close();
        dialog = std::make_unique<CTabEditHotKey>(*manager,
                                                  [this](const std::string& text, const std::string&, UINT) {
                                                      asked.push_back(text);
                                                      // The member is read when the question comes, so a
                                                      // test can change the answer while the dialog is
                                                      // open.
                                                      return answer;
                                                  });
        ASSERT_TRUE(dialog->Create(nullptr));
        // The handles belong to the dialog just made, so they are fetched again at each opening.
        tree = GetDlgItem(dialog->m_hWnd, IDC_HOTKEY_TREE);
        list = GetDlgItem(dialog->m_hWnd, IDC_HOTKEY_LIST);
        capture = GetDlgItem(dialog->m_hWnd, IDC_HOTKEY_CAPTURE);
    }
    std::vector<std::string> Groups() {
        std::vector<std::string> groups;
        for (HTREEITEM item = Next(tree, TVGN_ROOT, nullptr); item; item = Next(tree, TVGN_NEXT, item))
            groups.push_back(ItemText(tree, item));
        return groups;
    }
    // Selects the command of that text under the group of that caption.
    void Select(const std::string& group, const std::string& command) {
        for (HTREEITEM g = Next(tree, TVGN_ROOT, nullptr); g; g = Next(tree, TVGN_NEXT, g)) {
            if (ItemText(tree, g) != group) continue;
            // An empty command means the group's own item.
            if (command.empty()) {
                SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(g));
                return;
            }
            for (HTREEITEM c = Next(tree, TVGN_CHILD, g); c; c = Next(tree, TVGN_NEXT, c))
                if (ItemText(tree, c) == command) {
                    // The selection message makes the tree notify its parent, as a click would,
                    // and the list of combinations follows from that.
                    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(c));
                    return;
                }
        }
        // A fatal failure leaves this helper but not the test that called it, so the test's next
        // lines still run.
        FAIL() << group << "/" << command;
    }
    std::vector<std::string> Combinations() {
        std::vector<std::string> items;
        const auto count = SendMessage(list, LB_GETCOUNT, 0, 0);
        for (LRESULT k = 0; k < count; ++k) {
            char text[128] = {};
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(text));
            items.push_back(text);
        }
        return items;
    }
    void Keys(std::initializer_list<WPARAM> down) {
        // Keys are pressed and not released, so a modifier stays in force for the key after it:
        // 0x11 then K gives Ctrl + K.
        for (WPARAM key : down) SendMessage(capture, WM_KEYDOWN, key, 1);
    }
    // The dialog gets the notification a pressed button sends, and it has been handled when this
    // returns.
    void Click(int id) { SendMessage(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    testing_support::TempDir dir;
    bool reduced = false;
    int answer = IDYES;
    std::vector<std::string> asked;
    std::unique_ptr<CHotKeysManager> manager;
    std::unique_ptr<CTabEditHotKey> dialog;
    HWND tree = nullptr, list = nullptr, capture = nullptr;
};

TEST_F(HotKeysDlgTest, TheTreeShowsTheGroupsAndACommandItsCombinations) {
    Open();
    EXPECT_EQ(Groups(), (std::vector<std::string>{"Файл", "Пользователи", "Котировки и новости", "Торговля",
                                                  "Неторговые операции", "Инструменты", "Рабочий стол и окна",
                                                  "Стакан", "Графики", "Таблицы"}));
    Select("Таблицы", "Копировать");
    EXPECT_EQ(Combinations(), std::vector<std::string>{"Ctrl + C"});
    // A group shows nothing, and Add then does nothing.
    Select("Файл", "");
    EXPECT_TRUE(Combinations().empty());
    // The combination is complete, so the list stays empty for want of a selected command, not for
    // want of a key.
    Keys({0x11, 'K'});
    Click(IDC_HOTKEY_ADD);
    EXPECT_TRUE(Combinations().empty());
}

TEST_F(HotKeysDlgTest, TheCaptureBoxShowsTheModifiersInOrderAndTheKey) {
    Open();
    // 0x11 is Ctrl and 0x10 is Shift. The box ends in a plus sign while it waits for the main key,
    // and the F5 sent by a separate call completes the same combination.
    Keys({0x11, 0x10});
    EXPECT_EQ(platform::ui::WindowText(capture), "Ctrl + Shift + ");
    Keys({0x74});
    EXPECT_EQ(platform::ui::WindowText(capture), "Ctrl + Shift + F5");
    // Releasing before the key empties the box.
    SendMessage(capture, WM_KEYDOWN, 0x11, 1);
    // The finished Ctrl + Shift + F5 is not taken up again: the new Ctrl starts afresh, and its
    // release leaves nothing.
    SendMessage(capture, WM_KEYUP, 0x11, 1);
    EXPECT_EQ(platform::ui::WindowText(capture), "");
    // Escape, Tab, Delete and Backspace alone clear it; characters never reach the edit.
    for (WPARAM key : {0x1B, 0x09, 0x2E, 0x08}) {
        // A letter goes in first so that there is something to clear by Escape, Tab, Delete or
        // Backspace.
        Keys({'Q'});
        Keys({key});
        EXPECT_EQ(platform::ui::WindowText(capture), "") << key;
    }
    SendMessage(capture, WM_CHAR, 'x', 1);
    EXPECT_EQ(platform::ui::WindowText(capture), "");
}

TEST_F(HotKeysDlgTest, AddingWarnsOfATakenCombinationAndDeleteRemovesTheShownOne) {
    Open();
    Select("Файл", "m33055");  // "Новая конфигурация": Ctrl+N
    // Ctrl + T already belongs to command 33014. The add is refused although the callback answers
    // Yes, so the list still holds Ctrl + N alone.
    Keys({0x11, 'T'});
    Click(IDC_HOTKEY_ADD);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Данная комбинация клавиш уже назначена для  Котировки и новости  :  m33014 ");
    EXPECT_EQ(Combinations(), std::vector<std::string>{"Ctrl + N"});
    Keys({0x11, 'K'});
    Click(IDC_HOTKEY_ADD);
    EXPECT_EQ(Combinations(), (std::vector<std::string>{"Ctrl + N", "Ctrl + K"}));
    // The second item goes, not the entry at that position.
    SendMessage(list, LB_SETCURSEL, 1, 0);
    Click(IDC_HOTKEY_DELETE);
    EXPECT_EQ(Combinations(), std::vector<std::string>{"Ctrl + N"});
    // The last one leaves the command without a key, and the next add takes that entry again.
    SendMessage(list, LB_SETCURSEL, 0, 0);
    Click(IDC_HOTKEY_DELETE);
    EXPECT_TRUE(Combinations().empty());
    Keys({0x11, 'K'});
    Click(IDC_HOTKEY_ADD);
    EXPECT_EQ(Combinations(), std::vector<std::string>{"Ctrl + K"});
    const auto& file = dialog->GetWorkingCopy().at("ID_FILE");
    // Deleting the last combination keeps an entry without a key, and the add fills that one. A
    // second entry here would mean that the empty one was left behind.
    EXPECT_EQ(file.count("ID_CONFIG_NEW"), 1u);
    EXPECT_EQ(file.find("ID_CONFIG_NEW")->second, (SHotKey{1, 'K', 33055, 9}));
}

TEST_F(HotKeysDlgTest, OkGivesTheCopyBackAndCancelForgetsIt) {
    // The file's content is taken before the dialog opens, to show that Cancel writes nothing
    // different.
    const std::string before = testing_support::ReadAll(dir.file("hotkeys.xml"));
    Open();
    Select("Файл", "m33055");
    Keys({0x11, 'K'});
    Click(IDC_HOTKEY_ADD);
    Click(IDCANCEL);
    HotKeyAssignments now;
    manager->GetHotKeys(now);
    // The count is still one, so the cancelled Ctrl + K stayed in the dialog's own copy.
    EXPECT_EQ(now.at("ID_FILE").count("ID_CONFIG_NEW"), 1u);
    EXPECT_EQ(testing_support::ReadAll(dir.file("hotkeys.xml")), before);

    Open();
    Select("Файл", "m33055");
    Keys({0x11, 'K'});
    Click(IDC_HOTKEY_ADD);
    Click(IDOK);
    manager->GetHotKeys(now);
    // A command may have several entries under one name: the default Ctrl + N and the new Ctrl + K
    // make two.
    EXPECT_EQ(now.at("ID_FILE").count("ID_CONFIG_NEW"), 2u);
    // The file holds key codes in decimal, and K is 75.
    EXPECT_NE(testing_support::ReadAll(dir.file("hotkeys.xml")).find("key_value=\"75\""), std::string::npos);
}

TEST_F(HotKeysDlgTest, TheDefaultsAskBeforeDroppingChangesThenTakeEffectAndAreSaved) {
    HotKeyAssignments changed;
    manager->GetHotKeys(changed);
    // A key of 0 in the manager's own set differs from the default, which makes it visible whether
    // the defaults were really put back.
    changed["ID_FILE"].find("ID_FILE_PARAMS")->second.key = 0;
    manager->SetHotKeys(changed);
    Open();
    Select("Файл", "m33055");
    // This unsaved addition is the change the dialog would lose, and so the reason it asks.
    Keys({0x11, 'K'});
    Click(IDC_HOTKEY_ADD);
    answer = IDNO;
    Click(IDC_HOTKEY_DEFAULTS);
    EXPECT_EQ(asked.size(), 1u);
    HotKeyAssignments now;
    manager->GetHotKeys(now);
    // After No the manager still has the altered key.
    EXPECT_EQ(now.at("ID_FILE").find("ID_FILE_PARAMS")->second.key, 0);
    answer = IDYES;
    Click(IDC_HOTKEY_DEFAULTS);
    manager->GetHotKeys(now);
    // The defaults reach the manager without a click on OK: F9, code 0x78, is back, and the file
    // shows it as 120.
    EXPECT_EQ(now.at("ID_FILE").find("ID_FILE_PARAMS")->second.key, 0x78);
    // One entry means that the Ctrl + K added in the dialog went with the other changes.
    EXPECT_EQ(now.at("ID_FILE").count("ID_CONFIG_NEW"), 1u);
    EXPECT_NE(testing_support::ReadAll(dir.file("hotkeys.xml")).find("key_value=\"120\""), std::string::npos);
}

TEST_F(HotKeysDlgTest, TheReducedProgramShowsThreeGroups) {
    // The manager asks for this flag through a callback, so setting it after the keys were loaded
    // but before the dialog opens is enough.
    reduced = true;
    Open();
    EXPECT_EQ(Groups(), (std::vector<std::string>{"Файл", "Рабочий стол и окна", "Таблицы"}));
}

}  // namespace
