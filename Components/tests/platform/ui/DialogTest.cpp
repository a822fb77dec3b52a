#include "platform/ui/dialogs/Dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/UiSupport.h"
#include "platform/gdi/QtBridge.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/res/Resource.h"

namespace {

using platform::ui::DialogTemplate;
using platform::ui::FindDialogTemplate;
using platform::ui::WidgetOf;

std::string Text(HWND h) {
    char buffer[512] = {};
    GetWindowText(h, buffer, sizeof buffer);
    return buffer;
}

// Typing as a keyboard layout with Cyrillic letters delivers it: key events that carry only text.
void Type(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// A dialog that records its commands and ends on the ids it is given.
class TestDialog : public platform::ui::Dialog {
public:
    explicit TestDialog(UINT id, std::vector<WORD> endOn = {IDOK, IDCANCEL})
        : Dialog(id), m_endOn(std::move(endOn)) {}

    struct Command {
        WORD id;
        WORD code;
        HWND control;
    };
    std::vector<Command> commands;
    std::function<void(TestDialog&)> onInit;
    std::function<void(TestDialog&, WORD, WORD)> onCommand;

protected:
    BOOL OnInitDialog(HWND, LPARAM) override {
        if (onInit) onInit(*this);
        return TRUE;
    }
    BOOL OnCommand(WORD id, WORD code, HWND control) override {
        commands.push_back({id, code, control});
        if (onCommand) onCommand(*this, id, code);
        for (WORD end : m_endOn)
            if (id == end) EndDialog(id);
        return TRUE;
    }

private:
    std::vector<WORD> m_endOn;
};

class CrashDialogTemplate : public testing::Test {
protected:
    void SetUp() override {
        res::RegisterAll();
        dialog = FindDialogTemplate(IDD_CRASH_REPORT);
        ASSERT_NE(dialog, nullptr);
    }
    const DialogTemplate* dialog = nullptr;
};

// The dialog font measured by Qt directly: the base units every position follows.
platform::ui::BaseUnits ExpectedUnits() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);  // 8 points at 96 dots per inch
    const QFontMetrics m(font);
    const int width =
        m.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(width / 26 + 1) / 2, m.height()};
}

TEST_F(CrashDialogTemplate, ControlsSitAtTheirConvertedPositionsWithTheTemplatesTexts) {
    TestDialog impl(IDD_CRASH_REPORT);
    const HWND h = impl.Create(nullptr);
    ASSERT_TRUE(h);
    const platform::ui::BaseUnits units = ExpectedUnits();
    EXPECT_GE(units.cx, 5);
    EXPECT_LE(units.cx, 9);

    EXPECT_EQ(Text(h), "Dalvyn Crash Reporter");
    RECT client{};
    GetClientRect(h, &client);
    EXPECT_EQ(client.right, MulDiv(316, units.cx, 4));
    EXPECT_EQ(client.bottom, MulDiv(199, units.cy, 8));

    for (const platform::ui::DialogItem& item : dialog->items) {
        const HWND control = GetDlgItem(h, item.id);
        ASSERT_TRUE(control) << item.id;
        RECT r{};
        GetWindowRect(control, &r);
        POINT corner{r.left, r.top};
        ScreenToClient(h, &corner);
        EXPECT_EQ(corner.x, MulDiv(item.x, units.cx, 4)) << item.id;
        EXPECT_EQ(corner.y, MulDiv(item.y, units.cy, 8)) << item.id;
        EXPECT_EQ(r.right - r.left, MulDiv(item.x + item.cx, units.cx, 4) - MulDiv(item.x, units.cx, 4))
            << item.id;
        EXPECT_EQ(r.bottom - r.top, MulDiv(item.y + item.cy, units.cy, 8) - MulDiv(item.y, units.cy, 8))
            << item.id;
        EXPECT_EQ(Text(control), item.text) << item.id;
    }
    EXPECT_EQ(Text(GetDlgItem(h, IDOK)), "Перезапустить");
    EXPECT_EQ(SendMessage(h, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    DestroyWindow(h);
}

TEST_F(CrashDialogTemplate, ClicksAndTypingReachTheDialogAsNotifications) {
    TestDialog impl(IDD_CRASH_REPORT, {});
    // The check box governs the comment, the details button and the notice, as the dialog's
    // handler will do it.
    impl.onCommand = [](TestDialog& d, WORD id, WORD code) {
        if (id != IDC_CRASH_SEND_REPORT || code != BN_CLICKED) return;
        const BOOL on = IsDlgButtonChecked(d.m_hWnd, IDC_CRASH_SEND_REPORT) == BST_CHECKED;
        EnableWindow(d.GetDlgItem(IDC_CRASH_DETAILS), on);
        EnableWindow(d.GetDlgItem(IDC_CRASH_COMMENT), on);
        ShowWindow(d.GetDlgItem(IDC_CRASH_NOTICE), on ? SW_SHOW : SW_HIDE);
    };
    impl.onInit = [](TestDialog& d) { CheckDlgButton(d.m_hWnd, IDC_CRASH_SEND_REPORT, BST_CHECKED); };
    const HWND h = impl.Create(nullptr);
    ASSERT_TRUE(h);
    ShowWindow(h, SW_SHOW);
    EXPECT_TRUE(impl.commands.empty()) << "setting the check from code notifies nobody";

    const HWND check = GetDlgItem(h, IDC_CRASH_SEND_REPORT);
    for (UINT expected : {BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED}) {
        QTest::mouseClick(WidgetOf(check), Qt::LeftButton);
        ASSERT_FALSE(impl.commands.empty());
        EXPECT_EQ(impl.commands.back().id, IDC_CRASH_SEND_REPORT);
        EXPECT_EQ(impl.commands.back().code, BN_CLICKED);
        EXPECT_EQ(impl.commands.back().control, check);
        EXPECT_EQ(IsDlgButtonChecked(h, IDC_CRASH_SEND_REPORT), expected);
        const bool on = expected == BST_CHECKED;
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(h, IDC_CRASH_COMMENT)) != FALSE, on);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(h, IDC_CRASH_DETAILS)) != FALSE, on);
        EXPECT_EQ(IsWindowVisible(GetDlgItem(h, IDC_CRASH_NOTICE)) != FALSE, on);
    }
    QTest::mouseClick(WidgetOf(check), Qt::LeftButton);

    impl.commands.clear();
    const HWND comment = GetDlgItem(h, IDC_CRASH_COMMENT);
    Type(WidgetOf(comment), QStringLiteral("Сбой"));
    size_t changes = 0;
    for (const auto& c : impl.commands) changes += c.id == IDC_CRASH_COMMENT && c.code == EN_CHANGE;
    EXPECT_EQ(changes, 4u);
    EXPECT_EQ(Text(comment), "Сбой");
    // The comment takes Enter as a new line (CR LF in its text) instead of ending the dialog.
    QTest::keyClick(WidgetOf(comment), Qt::Key_Return);
    QTest::keyClicks(WidgetOf(comment), QStringLiteral("x"));
    EXPECT_EQ(Text(comment), "Сбой\r\nx");

    QTest::mouseClick(WidgetOf(GetDlgItem(h, IDC_CRASH_DETAILS)), Qt::LeftButton);
    EXPECT_EQ(impl.commands.back().id, IDC_CRASH_DETAILS);
    EXPECT_EQ(impl.commands.back().code, BN_CLICKED);
    DestroyWindow(h);
}

TEST_F(CrashDialogTemplate, ModalDialogReturnsTheCodeItEndedWith) {
    struct Case {
        const char* what;
        std::function<void(HWND)> act;
        INT_PTR expected;
    };
    const Case cases[] = {
        {"Escape",
         [](HWND h) { QTest::keyClick(WidgetOf(GetDlgItem(h, IDC_CRASH_SEND_REPORT)), Qt::Key_Escape); },
         IDCANCEL},
        {"Enter on the check box is the default button",
         [](HWND h) { QTest::keyClick(WidgetOf(GetDlgItem(h, IDC_CRASH_SEND_REPORT)), Qt::Key_Return); },
         IDOK},
        {"Enter on a push button is that button",
         [](HWND h) { QTest::keyClick(WidgetOf(GetDlgItem(h, IDCANCEL)), Qt::Key_Return); }, IDCANCEL},
        {"click", [](HWND h) { QTest::mouseClick(WidgetOf(GetDlgItem(h, IDOK)), Qt::LeftButton); }, IDOK},
        {"close box", [](HWND h) { WidgetOf(h)->close(); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        TestDialog impl(IDD_CRASH_REPORT);
        HWND seen = nullptr;
        bool visible = false;
        QTimer::singleShot(0, [&] {
            seen = impl.m_hWnd;
            visible = IsWindowVisible(seen);
            c.act(seen);
        });
        EXPECT_EQ(impl.DoModal(nullptr), c.expected) << c.what;
        EXPECT_TRUE(visible) << c.what;
        EXPECT_FALSE(IsWindow(seen)) << c.what;
    }
}

TEST_F(CrashDialogTemplate, PreviewDialogWithoutCloseBoxEndsOnlyByItsButton) {
    const DialogTemplate* preview = FindDialogTemplate(IDD_MESSAGE_BODY);
    ASSERT_NE(preview, nullptr);
    TestDialog impl(IDD_MESSAGE_BODY, {IDC_MESSAGE_BODY_OK});
    impl.onInit = [](TestDialog& d) {
        SetDlgItemText(d.m_hWnd, IDC_MESSAGE_BODY_TEXT, "строка 1\r\nстрока 2");
    };
    std::string text;
    bool hasCloseButton = true;
    QTimer::singleShot(0, [&] {
        const HWND h = impl.m_hWnd;
        hasCloseButton = WidgetOf(h)->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        text = Text(GetDlgItem(h, IDC_MESSAGE_BODY_TEXT));
        QTest::keyClick(WidgetOf(GetDlgItem(h, IDC_MESSAGE_BODY_OK)), Qt::Key_Escape);
        WidgetOf(h)->close();
        QTimer::singleShot(20, [h] {
            if (IsWindowVisible(h))
                QTest::mouseClick(WidgetOf(GetDlgItem(h, IDC_MESSAGE_BODY_OK)), Qt::LeftButton);
        });
    });
    EXPECT_EQ(impl.DoModal(nullptr), IDC_MESSAGE_BODY_OK);
    EXPECT_FALSE(hasCloseButton);
    EXPECT_EQ(text, "строка 1\r\nстрока 2");
    std::vector<WORD> ids;
    for (const auto& c : impl.commands)
        if (c.code == BN_CLICKED) ids.push_back(c.id);
    const std::vector<WORD> expected{IDCANCEL, IDCANCEL, IDC_MESSAGE_BODY_OK};
    EXPECT_EQ(ids, expected) << "Escape and the close box ask for IDCANCEL, which this dialog ignores";
}

TEST_F(CrashDialogTemplate, GrabsToPng) {
    TestDialog impl(IDD_CRASH_REPORT);
    const HWND h = impl.Create(nullptr);
    CheckDlgButton(h, IDC_CRASH_SEND_REPORT, BST_CHECKED);
    ShowWindow(h, SW_SHOW);
    const char* build = std::getenv("TESSAMAR_BINARY_DIR");
    const std::string path = std::string(build ? build : ".") + "/crash-report-dialog.png";
    ASSERT_TRUE(platform::ui::GrabWindowToPng(h, path.c_str()));
    const QImage image(QString::fromStdString(path));
    RECT client{};
    GetClientRect(h, &client);
    EXPECT_EQ(image.width(), client.right);
    DestroyWindow(h);
}

// Controls not in the crash dialogs, on a template of the test's own.
const DialogTemplate kControls{
    9001,
    "Controls",
    200,
    160,
    "MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {"Edit", 10, "", 5, 5, 80, 12, ES_NUMBER | WS_TABSTOP},
        {"Edit", 11, "", 5, 20, 80, 12, WS_TABSTOP},
        {"ComboBox", 12, "", 5, 35, 80, 60, CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP},
        {"ListBox", 13, "", 95, 5, 80, 60, LBS_NOTIFY | WS_TABSTOP},
        {"Button", 14, "Первая", 5, 100, 60, 10, BS_AUTORADIOBUTTON | WS_GROUP},
        {"Button", 15, "Вторая", 5, 112, 60, 10, BS_AUTORADIOBUTTON},
        {"Button", 16, "Другая группа", 5, 124, 60, 10, BS_AUTORADIOBUTTON | WS_GROUP},
        {"Button", 17, "Группа", 95, 90, 90, 40, BS_GROUPBOX},
    }};

class Controls : public testing::Test {
protected:
    void SetUp() override {
        platform::ui::RegisterDialogTemplate(kControls);
        h = impl.Create(nullptr);
        ASSERT_TRUE(h);
        ShowWindow(h, SW_SHOW);
    }
    void TearDown() override { DestroyWindow(h); }
    size_t Notified(WORD id, WORD code) const {
        size_t n = 0;
        for (const auto& c : impl.commands) n += c.id == id && c.code == code;
        return n;
    }
    TestDialog impl{9001, {}};
    HWND h = nullptr;
};

TEST_F(Controls, EditsKeepToTheirStyleAndLimit) {
    const HWND number = GetDlgItem(h, 10);
    QTest::keyClicks(WidgetOf(number), QStringLiteral("1a2b"));
    EXPECT_EQ(Text(number), "12");
    const HWND plain = GetDlgItem(h, 11);
    SendMessage(plain, EM_LIMITTEXT, 3, 0);
    QTest::keyClicks(WidgetOf(plain), QStringLiteral("abcdef"));
    EXPECT_EQ(Text(plain), "abc");
    EXPECT_EQ(Notified(11, EN_CHANGE), 3u);
    SetWindowText(plain, "xy");
    EXPECT_EQ(Notified(11, EN_CHANGE), 4u) << "WM_SETTEXT changes an edit too";
    SendMessage(plain, EM_SETSEL, 0, -1);
    SendMessage(plain, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("z"));
    EXPECT_EQ(Text(plain), "z");
}

TEST_F(Controls, ComboBoxSortsKeepsItemDataAndReportsTheUsersChoice) {
    const HWND combo = GetDlgItem(h, 12);
    for (const char* item : {"Юг", "Альфа", "бета"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    char text[32] = {};
    const char* expected[] = {"Альфа", "бета", "Юг"};
    for (int i = 0; i < 3; ++i) {
        SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, expected[i]);
    }
    EXPECT_EQ(SendMessage(combo, CB_SETITEMDATA, 2, 1234), 0);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 2, 0), 1234);
    EXPECT_EQ(
        SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("БЕТА")), 1);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(Notified(12, CBN_SELCHANGE), 0u) << "a selection by message notifies nobody";
    EXPECT_EQ(Text(combo), "Альфа");
    QTest::keyClick(WidgetOf(combo), Qt::Key_Down);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Notified(12, CBN_SELCHANGE), 1u);
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 7, reinterpret_cast<LPARAM>(text)), CB_ERR);
}

TEST_F(Controls, ListBoxReportsClicksButNotSelectionsByMessage) {
    const HWND list = GetDlgItem(h, 13);
    for (const char* item : {"один", "два", "три"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessage(list, LB_SETITEMDATA, 1, 99);
    SendMessage(list, LB_SETCURSEL, 2, 0);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Notified(13, LBN_SELCHANGE), 0u);
    RECT item{};
    ASSERT_EQ(SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item)), 1);
    QWidget* viewport = platform::ui::FindWindow(list)->Client();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(item.left + 3, item.top + 2));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, SendMessage(list, LB_GETCURSEL, 0, 0), 0), 99);
    EXPECT_EQ(Notified(13, LBN_SELCHANGE), 1u);
    const LRESULT hit = SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(item.left + 3, item.top + 2));
    EXPECT_EQ(hit, MAKELONG(1, 0));
    RECT client{};
    GetClientRect(list, &client);
    EXPECT_EQ(HIWORD(SendMessage(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(3, client.bottom - 2))), 1)
        << "below the last item is outside";
}

TEST_F(Controls, AutoRadioButtonsAreExclusiveWithinTheirGroup) {
    const struct {
        int click;
        UINT first, second, other;
    } steps[] = {{14, 1, 0, 0}, {15, 0, 1, 0}, {16, 0, 1, 1}, {14, 1, 0, 1}};
    for (const auto& s : steps) {
        QTest::mouseClick(WidgetOf(GetDlgItem(h, s.click)), Qt::LeftButton);
        EXPECT_EQ(IsDlgButtonChecked(h, 14), s.first) << s.click;
        EXPECT_EQ(IsDlgButtonChecked(h, 15), s.second) << s.click;
        EXPECT_EQ(IsDlgButtonChecked(h, 16), s.other) << s.click;
        EXPECT_EQ(impl.commands.back().id, s.click);
    }
    EXPECT_EQ(Text(GetDlgItem(h, 17)), "Группа");
}

TEST(Dialog, EnterInAnEditableComboBoxIsTheDefaultButton) {
    static const DialogTemplate kCombo{
        9002,
        "Combo",
        120,
        60,
        "MS Shell Dlg",
        8,
        WS_POPUP | WS_CAPTION,
        {{"ComboBox", 30, "", 5, 5, 80, 60, CBS_DROPDOWN | WS_TABSTOP},
         {"Button", IDOK, "OK", 60, 40, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP}}};
    platform::ui::RegisterDialogTemplate(kCombo);
    TestDialog impl(9002);
    QTimer::singleShot(0, [&] {
        QWidget* edit = platform::ui::FindWindow(impl.GetDlgItem(30))->keys;
        QTest::keyClicks(edit, QStringLiteral("abc"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(impl.DoModal(nullptr), IDOK);
    ASSERT_FALSE(impl.commands.empty());
    EXPECT_EQ(impl.commands.front().id, 30);
    EXPECT_EQ(impl.commands.front().code, CBN_EDITCHANGE);
}

TEST(Dialog, CentresOverItsOwnerAndShowsTheWaitCursor) {
    platform::ui::RegisterDialogTemplate(kControls);
    TestDialog owner(9001), owned(9001);
    const HWND big = owner.Create(nullptr);
    SetWindowPos(big, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(big, SW_SHOW);
    const HWND small = owned.Create(big);
    SetWindowPos(small, nullptr, 0, 0, 100, 60, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(platform::ui::CenterWindow(small));
    RECT a{}, b{};
    GetWindowRect(big, &a);
    GetWindowRect(small, &b);
    EXPECT_LE(std::abs((a.left + a.right) - (b.left + b.right)), 1);
    EXPECT_LE(std::abs((a.top + a.bottom) - (b.top + b.bottom)), 1);
    {
        platform::ui::WaitCursor wait;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    DestroyWindow(big);
    EXPECT_FALSE(IsWindow(small)) << "owned windows go with their owner";
}

TEST(MessageBox, ShowsTheButtonsOfItsTypeAndReturnsTheOneClicked) {
    struct Case {
        UINT type;
        const char* click;
        int expected;
    };
    const Case cases[] = {{MB_YESNO | MB_ICONQUESTION, "Нет", IDNO},
                          {MB_YESNOCANCEL, "Да", IDYES},
                          {MB_OKCANCEL, "Отмена", IDCANCEL},
                          {MB_OK | MB_ICONERROR, "OK", IDOK}};
    for (const Case& c : cases) {
        QString seenText;
        int buttons = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seenText = box->text();
            buttons = static_cast<int>(box->buttons().size());
            for (QAbstractButton* b : box->buttons())
                if (b->text() == platform::gdi::ToQString(c.click)) b->click();
        });
        EXPECT_EQ(MessageBox(nullptr, "Сохранить изменения?", "Терминал", c.type), c.expected) << c.click;
        EXPECT_EQ(seenText, QStringLiteral("Сохранить изменения?"));
        EXPECT_EQ(buttons, c.type == MB_OK || c.type == (MB_OK | MB_ICONERROR) ? 1
                           : (c.type & MB_TYPEMASK) == MB_YESNOCANCEL          ? 3
                                                                               : 2);
    }
}

TEST(StringTable, LoadStringCopiesAndCutsToTheBuffer) {
    static const platform::ui::StringEntry kStrings[] = {{101, "Соединение установлено"}, {102, ""}};
    platform::ui::RegisterStringTable(kStrings);
    char buffer[64] = {};
    EXPECT_EQ(LoadString(nullptr, 101, buffer, sizeof buffer), 22);
    EXPECT_STREQ(buffer, "Соединение установлено");
    EXPECT_EQ(LoadString(nullptr, 101, buffer, 5), 4);
    EXPECT_STREQ(buffer, "Соед");
    EXPECT_EQ(LoadString(nullptr, 999, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(platform::ui::LoadStringText(101), "Соединение установлено");
}

}  // namespace
