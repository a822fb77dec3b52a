/*
 * Tests the connection dialog from the server record it opens on to the settings file it writes.
 * The dialog is given just a server index and reaches the settings through the program controller,
 * so the fixture registers one before a dialog runs and clears it afterwards. The tests change the
 * first server's record, drive the dialog through RunModal, and then compare the record in memory,
 * the raw text of the file and a fresh load of it. The last test compares the dialog's picture
 * with its palette, pixel by pixel.
 */
#include "terminal/dialogs/ui/ConnectionDlg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <functional>

#include "DialogDriver.h"
#include "common/UiDialog.h"
#include "common/UiSupport.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/SettingsSupport.h"
#include "terminal/app/StubController.h"
#include "terminal/app/Strings.h"
#include "terminal/res/dialogs/Resource.h"

using dialogs_testing::Click;
using dialogs_testing::RunModal;
using platform::ui::WidgetOf;
using testing_support::WaitUntil;
using testing_support::WindowText;

namespace {

// Supplies the dialog with the fixture's settings and with the program's real strings, so the
// captions can be compared as a user sees them.
class CController : public app_testing::CStubController {
public:
    // Not owned; it points at the fixture's settings and is null until the fixture sets it.
    CSettings* settings = nullptr;
    CSettings* GetSettings() override { return settings; }
    std::string LoadResourceText(UINT id) const override { return app::LoadProgramString(id); }
};

class ConnectionDlgTest : public app_testing::SettingsTest {
protected:
    ConnectionDlgTest() {
        settings.Load();
        controller.settings = &settings;
        app::SetProgramController(&controller);
    }
    // The controller is a member of the fixture, so the program's pointer to it is cleared here,
    // before the member is destroyed.
    ~ConnectionDlgTest() override { app::SetProgramController(nullptr); }

    // A reference into the settings, so assignments through it change the very record the dialog
    // works on.
    SConnectionSettings& Connection() { return settings.m_servers[0].Connection; }

    CController controller;
};

}  // namespace

TEST_F(ConnectionDlgTest, OpensOnTheServersRecordWithTheFocusWhereTheUserTypesNext) {
    // SavePasswd 5 is out of range and shows as unchecked, while 1 and 2 both show as checked.
    // LastHost 2 is past the two hosts and leaves the bare caption. The focus goes to the user
    // name when that is empty, otherwise to the password.
    const struct {
        const char* user;
        int savePasswd;
        int lastHost;
        const char* caption;
        int focus;
        UINT check;
    } cases[] = {
        {"Петров", 5, 1, "Сервер Резервный", IDC_CONNECTION_PASSWORD, BST_UNCHECKED},
        {"", 2, 0, "Сервер Основной", IDC_CONNECTION_USER, BST_CHECKED},
        {"Петров", 1, 2, "Сервер", IDC_CONNECTION_PASSWORD, BST_CHECKED},
    };
    for (const auto& c : cases) {
        Connection().hosts = {{"main", 2900, "Основной"}, {"spare", 2901, "Резервный"}};
        Connection().LastHost = c.lastHost;
        Connection().User = c.user;
        Connection().Passwd = "old";
        Connection().SavePasswd = c.savePasswd;
        CConnectionDlg dialog(0);
        const INT_PTR result = RunModal(dialog, [&](HWND h) {
            EXPECT_EQ(WindowText(h), c.caption);
            EXPECT_EQ(WindowText(GetDlgItem(h, IDC_CONNECTION_USER)), c.user);
            EXPECT_EQ(WindowText(GetDlgItem(h, IDC_CONNECTION_PASSWORD)), "old");
            EXPECT_EQ(IsDlgButtonChecked(h, IDC_CONNECTION_SAVE_PASSWORD), c.check) << c.caption;
            const HWND focus = GetDlgItem(h, c.focus);
            EXPECT_TRUE(WaitUntil([&] { return GetFocus() == focus; })) << c.caption;
            // Events run on a little longer, to catch a late message that would move the focus
            // away again.
            testing_support::Pump(20);
            EXPECT_EQ(GetFocus(), focus) << c.caption;
            Click(h, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
    }
}

TEST_F(ConnectionDlgTest, OkStoresTheAnswersAndSavesKeepingThePasswordOnlyWhenAsked) {
    for (const bool remember : {false, true}) {
        // Removed in each pass, so the file read below must come from this pass's OK.
        std::filesystem::remove(ConfigPath());
        // Emptied as well, since the second pass would otherwise open with the texts typed in the
        // first.
        Connection().User = "";
        Connection().Passwd = "";
        Connection().SavePasswd = 0;
        CConnectionDlg dialog(0);
        const INT_PTR result = RunModal(dialog, [&](HWND h) {
            testing_support::TypeText(WidgetOf(GetDlgItem(h, IDC_CONNECTION_USER)), QStringLiteral("Иванов"));
            testing_support::TypeText(WidgetOf(GetDlgItem(h, IDC_CONNECTION_PASSWORD)),
                                      QStringLiteral("Тайна-7"));
            // The box starts unchecked because SavePasswd is 0, so a single click turns it on.
            if (remember) Click(h, IDC_CONNECTION_SAVE_PASSWORD);
            Click(h, IDOK);
        });
        ASSERT_EQ(result, IDOK);
        EXPECT_EQ(Connection().User, "Иванов");
        EXPECT_EQ(Connection().Passwd, "Тайна-7");  // for the connection about to be made
        EXPECT_EQ(Connection().SavePasswd, remember ? 1 : 0);

        const std::string saved = ReadConfig();
        EXPECT_NE(saved.find("User=\"Иванов\""), std::string::npos);
        // Holds in both passes: even a remembered password must not stand in the file as typed,
        // although loading the file gives it back.
        EXPECT_EQ(saved.find("Тайна-7"), std::string::npos);
        // Read back from the file, because the record in memory keeps the password either way and
        // could not show what was saved.
        const auto again = Reloaded();
        EXPECT_EQ(again->m_servers[0].Connection.Passwd, remember ? "Тайна-7" : "");
    }
}

TEST_F(ConnectionDlgTest, OkSavesEvenWhenNothingChangedAndCancelTouchesNothing) {
    Connection().User = "Петров";
    Connection().SavePasswd = 1;
    Connection().Passwd = "kept";
    settings.m_servers[0].LostPasswordWarning = "lost";  // OK gives the password again
    settings.m_servers[0].LostPasswordText = "sealed";
    // The checks on the file below mean something only if it does not exist yet.
    ASSERT_FALSE(std::filesystem::exists(ConfigPath()));
    {
        CConnectionDlg dialog(0);
        EXPECT_EQ(RunModal(dialog,
                           [&](HWND h) {
                               // A text and the check box are both changed before Cancel, and
                               // neither may reach the record.
                               SetDlgItemText(h, IDC_CONNECTION_USER, "Другой");
                               Click(h, IDC_CONNECTION_SAVE_PASSWORD);
                               Click(h, IDCANCEL);
                           }),
                  IDCANCEL);
    }
    EXPECT_EQ(Connection().User, "Петров");
    EXPECT_EQ(Connection().SavePasswd, 1);
    EXPECT_EQ(settings.m_servers[0].LostPasswordWarning, "lost");
    EXPECT_FALSE(std::filesystem::exists(ConfigPath()));

    CConnectionDlg dialog(0);
    EXPECT_EQ(RunModal(dialog, [&](HWND h) { Click(h, IDOK); }), IDOK);
    EXPECT_TRUE(std::filesystem::exists(ConfigPath()));
    EXPECT_EQ(settings.m_servers[0].LostPasswordWarning, "");
    EXPECT_EQ(settings.m_servers[0].LostPasswordText, "");
    EXPECT_EQ(Reloaded()->m_servers[0].Connection.Passwd, "kept");

    // A server the settings do not have: nothing to ask for.
    CConnectionDlg missing(5);
    // Called without RunModal, because this dialog ends before it has a window to act on.
    EXPECT_EQ(missing.DoModal(nullptr), IDCANCEL);
}

TEST_F(ConnectionDlgTest, PictureComesFromTheProgramWhateverTheCurrentFolder) {
    const std::filesystem::path before = std::filesystem::current_path();
    testing_support::TempDir empty;
    std::filesystem::current_path(empty.path());
    CConnectionDlg dialog(0);
    RunModal(dialog, [&](HWND h) {
        QWidget* icon = WidgetOf(GetDlgItem(h, IDC_CONNECTION_ICON));
        ASSERT_NE(icon, nullptr);
        const QImage image = icon->grab().toImage();
        const res::dialogs::SPicture& picture = res::dialogs::ConnectionPicture();
        // Every pixel of the picture as its palette says, the transparent ones in the dialog's colour.
        int drawn = 0;
        // The bounds of the grabbed image keep the reads inside it. If it is smaller than the
        // picture, fewer pixels are counted and the total below does not match.
        for (int y = 0; y < picture.height && y < image.height(); ++y)
            for (int x = 0; x < picture.width && x < image.width(); ++x) {
                // The dialog's colour stands unless the palette has an entry for the pixel's
                // character, which is how a transparent pixel is expected.
                COLORREF expected = GetSysColor(COLOR_BTNFACE);
                for (int i = 0; i < picture.paletteSize; ++i)
                    if (picture.palette[i].key == picture.rows[y][x]) expected = picture.palette[i].color;
                const QColor pixel = image.pixelColor(x, y);
                if (RGB(pixel.red(), pixel.green(), pixel.blue()) == expected) ++drawn;
            }
        EXPECT_EQ(drawn, picture.width * picture.height);
        Click(h, IDCANCEL);
    });
    // The current folder belongs to the whole process, so it is put back for later tests, and
    // before the temporary folder goes out of scope.
    std::filesystem::current_path(before);
}
