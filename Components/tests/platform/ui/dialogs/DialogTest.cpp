#include "platform/ui/dialogs/Dialog.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/UiDialog.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/res/Resource.h"
#include "terminal/res/foundation/Resource.h"

namespace {

using platform::ui::DialogTemplate;
using platform::ui::FindDialogTemplate;
using platform::ui::WidgetOf;
using testing_support::TestDialog;
using testing_support::TypeText;
using testing_support::WindowText;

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

    EXPECT_EQ(WindowText(h), "Dalvyn Crash Reporter");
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
        EXPECT_EQ(WindowText(control), item.text) << item.id;
    }
    EXPECT_EQ(WindowText(GetDlgItem(h, IDOK)), "Перезапустить");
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
    TypeText(WidgetOf(comment), QStringLiteral("Сбой"));
    size_t changes = 0;
    for (const auto& c : impl.commands) changes += c.id == IDC_CRASH_COMMENT && c.code == EN_CHANGE;
    EXPECT_EQ(changes, 4u);
    EXPECT_EQ(WindowText(comment), "Сбой");
    // The comment takes Enter as a new line (CR LF in its text) instead of ending the dialog.
    QTest::keyClick(WidgetOf(comment), Qt::Key_Return);
    QTest::keyClicks(WidgetOf(comment), QStringLiteral("x"));
    EXPECT_EQ(WindowText(comment), "Сбой\r\nx");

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

// A dialog that leaves Cancel to the default: the modal one ends with IDCANCEL however Cancel is
// asked for; the modeless one stays up.
TEST_F(CrashDialogTemplate, CancelLeftToTheDefaultEndsAModalDialogOnly) {
    struct Case {
        const char* what;
        std::function<void(HWND)> act;
    };
    const Case cases[] = {
        {"Escape",
         [](HWND h) { QTest::keyClick(WidgetOf(GetDlgItem(h, IDC_CRASH_SEND_REPORT)), Qt::Key_Escape); }},
        {"its Cancel button",
         [](HWND h) { QTest::mouseClick(WidgetOf(GetDlgItem(h, IDCANCEL)), Qt::LeftButton); }},
        {"close box", [](HWND h) { WidgetOf(h)->close(); }},
    };
    for (const Case& c : cases) {
        platform::ui::Dialog modal(IDD_CRASH_REPORT);
        QObject iteration;
        QTimer::singleShot(0, &iteration, [&] {
            c.act(modal.m_hWnd);
            // Still up after the act: the test ends it, and the result says the default did not.
            QTimer::singleShot(50, &iteration, [&] {
                if (modal.m_hWnd) modal.EndDialog(IDOK);
            });
        });
        EXPECT_EQ(modal.DoModal(nullptr), IDCANCEL) << c.what;

        platform::ui::Dialog modeless(IDD_CRASH_REPORT);
        const HWND h = modeless.Create(nullptr);
        ShowWindow(h, SW_SHOW);
        c.act(h);
        QApplication::processEvents();
        EXPECT_TRUE(IsWindowVisible(h)) << c.what;
        DestroyWindow(h);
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
        text = WindowText(GetDlgItem(h, IDC_MESSAGE_BODY_TEXT));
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

// A dialog with nothing in it, to be placed.
const DialogTemplate kEmpty{9003, "Empty", 200, 160, "MS Shell Dlg", 8, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                            {}};

TEST(Dialog, CentresOverItsOwner) {
    platform::ui::RegisterDialogTemplate(kEmpty);
    TestDialog owner(kEmpty.id), owned(kEmpty.id);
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
    DestroyWindow(big);
    EXPECT_FALSE(IsWindow(small)) << "owned windows go with their owner";
}

}  // namespace

namespace {

// A modal dialog that comes up over another and ends gives the activation back to the one under it,
// which the user goes on with: also when it came up before the one under it had become active.
TEST(Dialog, AModalDialogOverAnotherGivesItsActivationBackWhenItEnds) {
    platform::ui::RegisterDialogTemplate(kEmpty);
    const auto waitFor = [](HWND window) {
        QElapsedTimer waited;
        waited.start();
        while (GetActiveWindow() != window && waited.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return GetActiveWindow();
    };
    for (const bool settled : {true, false}) {
        TestDialog under(kEmpty.id), over(kEmpty.id);
        HWND underWindow = nullptr;
        HWND activeAfter = nullptr;
        under.onInit = [&](TestDialog&) {
            QTimer::singleShot(0, [&] {
                underWindow = under.m_hWnd;
                if (settled) waitFor(under.m_hWnd);
                over.onInit = [](TestDialog& self) {
                    QTimer::singleShot(0, [&self] { self.EndDialog(IDOK); });
                };
                over.DoModal(under.m_hWnd);
                activeAfter = waitFor(under.m_hWnd);
                under.EndDialog(IDCANCEL);
            });
        };
        EXPECT_EQ(under.DoModal(nullptr), IDCANCEL);
        EXPECT_NE(underWindow, nullptr) << settled;
        EXPECT_EQ(activeAfter, underWindow) << settled;
    }
}

}  // namespace
