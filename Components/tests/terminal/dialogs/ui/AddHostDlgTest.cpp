/*
 * Runs the address dialog modally and follows its three texts from the dialog object's members
 * into the edits and, when OK accepts them, back again. What a user would do happens inside
 * RunModal's callback while the window is open; the final results are checked after it returns.
 * Message boxes go to a recorder that answers at once, so a refused OK leaves its text in a shared
 * list and the dialog stays open for the next try.
 */
#include "terminal/dialogs/ui/AddHostDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DialogDriver.h"
#include "common/UiDialog.h"
#include "common/UiSupport.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/res/dialogs/Resource.h"

using dialogs_testing::Click;
using dialogs_testing::RunModal;
using platform::ui::WidgetOf;
using testing_support::WindowText;

namespace {

// Global because RecordBox has no object to keep it in. The fixture's constructor empties it, so
// the counts in a test start from zero.
std::vector<std::string> g_boxes;

// Answers at once; a real box would wait for a user and stall the test.
int RecordBox(HWND, const char* text, const char*, UINT) {
    g_boxes.push_back(text);
    return IDOK;
}

class AddHostDlgTest : public testing::Test {
protected:
    // Setting a handler returns the one it replaces, which is kept so that the destructor can put
    // it back.
    AddHostDlgTest() : m_previous(platform::SetMessageBoxHandler(&RecordBox)) { g_boxes.clear(); }
    ~AddHostDlgTest() override { platform::SetMessageBoxHandler(m_previous); }

private:
    platform::MessageBoxHandler m_previous;
};

}  // namespace

TEST_F(AddHostDlgTest, ShowsTheCallersTextsWithTheServerPortForANewAddress) {
    const struct {
        const char* address;
        const char* port;
        const char* description;
        const char* shownPort;
    } cases[] = {{"", "", "", "2900"}, {"main.example.net", "3900", "Основной", "3900"}};
    for (const auto& c : cases) {
        CAddHostDlg dialog;
        dialog.m_address = c.address;
        dialog.m_port = c.port;
        dialog.m_description = c.description;
        const INT_PTR result = RunModal(dialog, [&](HWND h) {
            EXPECT_EQ(WindowText(h), "Сервер");
            EXPECT_EQ(WindowText(GetDlgItem(h, IDC_HOST_ADDRESS)), c.address);
            EXPECT_EQ(WindowText(GetDlgItem(h, IDC_HOST_PORT)), c.shownPort);
            EXPECT_EQ(WindowText(GetDlgItem(h, IDC_HOST_DESCRIPTION)), c.description);
            // Changed before Cancel, so that the check on m_address can tell whether the edit was
            // copied back.
            SetDlgItemText(h, IDC_HOST_ADDRESS, "changed");
            Click(h, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(dialog.m_address, c.address);  // Cancel takes nothing back
        EXPECT_EQ(dialog.m_description, c.description);
    }
}

TEST_F(AddHostDlgTest, OkTakesTheTextsBackOnlyWithAPortOfOneTo65535) {
    CAddHostDlg dialog;
    dialog.m_port = "3900";
    const INT_PTR result = RunModal(dialog, [&](HWND h) {
        SetDlgItemText(h, IDC_HOST_ADDRESS, "10.0.0.7");
        testing_support::TypeText(WidgetOf(GetDlgItem(h, IDC_HOST_DESCRIPTION)), QStringLiteral("Резерв"));
        // Typing into the port edit takes digits only; the texts below come as a caller could set them.
        for (const char* port : {"", "0", "65536", "99999", "12a", " 80"}) {
            SetDlgItemText(h, IDC_HOST_PORT, port);
            Click(h, IDOK);
            EXPECT_TRUE(IsWindowVisible(h)) << port;
            // Polled, because the focus may reach the edit only after more events have run.
            EXPECT_TRUE(testing_support::WaitUntil([&] {
                return GetFocus() == GetDlgItem(h, IDC_HOST_PORT);
            })) << port;
        }
        EXPECT_EQ(g_boxes.size(), 6u);
        // A refused port holds back the other texts too: the address was typed before the loop but
        // has not reached the member.
        EXPECT_EQ(dialog.m_address, "");
        // The last refused text, \" 80\", is still in the edit and would mix with the typing
        // below.
        SetDlgItemText(h, IDC_HOST_PORT, "");
        // The x is dropped while typing, which leaves 65535, the highest port allowed.
        testing_support::TypeText(WidgetOf(GetDlgItem(h, IDC_HOST_PORT)), QStringLiteral("6x5535"));
        Click(h, IDOK);
    });
    ASSERT_EQ(result, IDOK);
    ASSERT_FALSE(g_boxes.empty());
    EXPECT_EQ(g_boxes[0], "Порт должен быть числом от 1 до 65535.");
    EXPECT_EQ(dialog.m_address, "10.0.0.7");
    EXPECT_EQ(dialog.m_port, "65535");
    EXPECT_EQ(dialog.m_description, "Резерв");
}

// The settings file ends the address list at an empty address: one would drop all after it.
TEST_F(AddHostDlgTest, OkRefusesAnEmptyAddressAndSaysWhy) {
    CAddHostDlg dialog;
    dialog.m_port = "3900";
    const INT_PTR result = RunModal(dialog, [&](HWND h) {
        // Three blanks are refused just like no text at all.
        for (const char* address : {"", "   "}) {
            SetDlgItemText(h, IDC_HOST_ADDRESS, address);
            Click(h, IDOK);
            EXPECT_TRUE(IsWindowVisible(h)) << "[" << address << "]";
            EXPECT_TRUE(testing_support::WaitUntil([&] {
                return GetFocus() == GetDlgItem(h, IDC_HOST_ADDRESS);
            })) << "["
                << address << "]";
        }
        EXPECT_EQ(g_boxes, (std::vector<std::string>(2, "Укажите адрес сервера: имя или IP-адрес.")));
        SetDlgItemText(h, IDC_HOST_ADDRESS, "");
        testing_support::TypeText(WidgetOf(GetDlgItem(h, IDC_HOST_ADDRESS)),
                                  QStringLiteral("spare.example.net"));
        Click(h, IDOK);
    });
    ASSERT_EQ(result, IDOK);
    // Still the two boxes of the refused tries: the accepted OK added none.
    EXPECT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(dialog.m_address, "spare.example.net");
    EXPECT_EQ(dialog.m_port, "3900");
}
