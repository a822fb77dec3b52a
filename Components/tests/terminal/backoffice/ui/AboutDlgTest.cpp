/*
 * Opens the about dialog modally, ends it once with IDOK and once with IDCANCEL, and checks the
 * texts read while it was up against the result that comes back.
 */
#include "terminal/backoffice/ui/AboutDlg.h"

#include <gtest/gtest.h>

#include "common/UiDialog.h"
#include "platform/ui/controls/Button.h"
#include "terminal/dialogs/ui/DialogDriver.h"
#include "terminal/foundation/System.h"
#include "terminal/res/backoffice/Resource.h"

using testing_support::WindowText;

TEST(AboutDlg, ShowsTheProgramAndEndsWithTheButtonsId) {
    for (const int button : {IDOK, IDCANCEL}) {
        CAboutDlg about;
        std::string caption, name;
        // The window exists only inside the callback, so its texts are copied out before the
        // command that ends it.
        const INT_PTR result = dialogs_testing::RunModal(about, [&](HWND h) {
            caption = WindowText(h);
            name = WindowText(GetDlgItem(h, IDC_ABOUT_PROGRAM));
            SendMessage(h, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        EXPECT_EQ(result, button);
        EXPECT_EQ(caption, "О программе");
        EXPECT_EQ(name, "Tessamar v" + Win32::GetFileVersionString(nullptr));
    }
}
