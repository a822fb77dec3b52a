// Dialog 352 offscreen: the proposed code, what OK refuses with the dialog left open, and what OK
// and Cancel return.
#include "terminal/extproto/ui/RenameDlg.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <string>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Button.h"
#include "terminal/res/extproto/Resource.h"

namespace {

// Global because the handler is a plain function with nowhere to keep state; the test that records
// boxes clears it first.
std::vector<std::string> g_boxes;
// Answers IDOK at once, so a refusal does not stop the run at a box nobody can close.
int RecordBox(HWND, const char* text, const char* caption, UINT) {
    g_boxes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

std::string CodeText(HWND dialog) {
    char text[64] = {};
    GetDlgItemText(dialog, IDC_RENAME_CODE, text, sizeof text);
    return text;
}

TEST(RenameDlg, OkKeepsTheDialogOpenUntilTheCodeIsGivenShortAndNew) {
    // The earlier handler is kept and put back after the dialog closes, so later tests do not
    // record into g_boxes.
    const platform::MessageBoxHandler before = platform::SetMessageBoxHandler(RecordBox);
    g_boxes.clear();
    CRenameDlg dialog("Щука-15", 0, {"SBER", "GAZP"});
    std::string proposed;
    std::vector<bool> open;
    // DoModal does not return until the dialog closes, so the steps are queued beforehand and run
    // inside its event loop, where the window already exists. The captured locals outlive the
    // call.
    QTimer::singleShot(100, [&] {
        const HWND window = dialog.m_hWnd;
        proposed = CodeText(window);
        for (const char* refused : {"", "ABCDEFGHIJKLMNOPQ", "SBER", "AB,CD"}) {
            SetDlgItemText(window, IDC_RENAME_CODE, refused);
            SendMessage(window, WM_COMMAND, IDOK, 0);
            open.push_back(IsWindow(window) && dialog.GetCode().empty());
        }
        // Differs from the used "SBER" by letter case alone and is accepted, so this OK closes the
        // dialog and lets DoModal return.
        SetDlgItemText(window, IDC_RENAME_CODE, "Sber");
        CheckDlgButton(window, IDC_RENAME_PIECES, BST_CHECKED);
        SendMessage(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
    platform::SetMessageBoxHandler(before);
    EXPECT_EQ(proposed, "SCHUKA-15");
    EXPECT_EQ(open, (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(g_boxes,
              (std::vector<std::string>{"Ошибка: Код инструмента не может быть пустым",
                                        "Ошибка: Код инструмента не может иметь размер более 16 символов",
                                        "Ошибка: Код инструмента должен быть уникальным",
                                        "Ошибка: Код инструмента не может содержать запятую"}));
    EXPECT_EQ(dialog.GetCode(), "Sber");
    EXPECT_EQ(dialog.GetPieces(), 1);
    EXPECT_TRUE(dialog.IsAccepted());
}

TEST(RenameDlg, CancelReturnsNoCodeAndTheFlagAsGiven) {
    // Given with the flag set, so the 1 read back after Cancel is the caller's value.
    CRenameDlg dialog("Сбербанк", 1, {});
    QTimer::singleShot(100, [&] { SendMessage(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(dialog.DoModal(nullptr), IDCANCEL);
    EXPECT_EQ(dialog.GetCode(), "");
    EXPECT_EQ(dialog.GetPieces(), 1);
    EXPECT_FALSE(dialog.IsAccepted());
}

}  // namespace
