/*
 * Runs the margin library's account page inside a modal settings sheet and checks what reaches the
 * settings, the library and the config file. Run blocks in DoModal, and a timer queued beforehand
 * lets the test's function work on the page from inside the sheet's message loop. The fixture
 * shares one recording library with the host, so after Run a test compares the whole sequence of
 * calls, and an empty one means nothing was handed over.
 */
#include "terminal/options/ui/GoLibraryPage.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/app/SettingsSupport.h"
#include "terminal/controls/ui/PageControls.h"
#include "terminal/mainframe/settings/ui/SettingsSheet.h"
#include "terminal/res/Resource.h"
#include "terminal/res/options/Resource.h"

namespace {

using namespace settings_ui;

// Page indexes count from 0, and the sheet's own pages take 0 to 3, so the one added by Run is 4.
constexpr int kGoLibraryPage = 4;

// Records what the settings make of the library when they are handed an account.
class CRecordingLibrary : public IMarginLibraryClient {
public:
    // Calls stand in the order they were made, arguments included, so tests check order as well as
    // presence.
    std::vector<std::string> calls;
    bool opened = false;

    void Create() override {}
    bool IsCreated() const override { return true; }
    bool ClearAll() override { return Record("ClearAll"); }
    // Close is recorded but answers false, unlike the other recorded calls. The restart test
    // expects Open after it, so a caller must not stop at that answer.
    bool Close() override {
        opened = false;
        Record("Close");
        return false;
    }
    bool Open(const std::string& login, const std::string&) override {
        // The password stays out of the record, as it stays out of every log.
        opened = true;
        return Record("Open " + login);
    }
    bool AddPart(const std::string& client, const std::string& firm) override {
        return Record("AddPart " + client + " " + firm);
    }
    bool IsOpened() const override { return opened; }
    std::string GetLastError() const override { return {}; }
    // The position and margin calls below are not recorded and answer with failure, zero or no
    // value, so a test cannot tell from the record whether they were made.
    bool ClearPositions() override { return false; }
    bool AddPosition(const std::string&, const std::string&, int, bool) override { return false; }
    double GetTotalMargin() override { return 0; }
    std::optional<double> GetMargin(const std::string&, const std::string&) override { return std::nullopt; }

private:
    // The constant true lets a recorded call return this directly as its success.
    bool Record(const std::string& call) {
        calls.push_back(call);
        return true;
    }
};

class GoLibraryPageTest : public app_testing::SettingsTest {
protected:
    GoLibraryPageTest() {
        static const bool registered = (res::RegisterAll(), true);
        (void)registered;
        settings.m_servers.resize(2);
        // The two empty codes are completed at once to Fm1 and 1, so the page opens on a finished
        // account and an untouched OK finds no difference.
        settings.m_goLibrary = {true, "demo", "s3cret-word", "", ""};
        settings.m_goLibrary.FillEmptyCodes();
        host.marginLibrary = &library;
    }

    // The function passed in must close the sheet, or DoModal does not return. The compact flag
    // only changes 1024 to 600 in the screen's answer; the page learns its layout from the flag
    // given to its maker.
    void Run(const std::function<void(HWND, CSettingsSheet&)>& act, bool compact = false) {
        SSettingsSheetServices services;
        services.settings = &settings;
        services.screen = [compact] { return std::pair<int, int>{96, compact ? 600 : 1024}; };
        services.pageMakers.push_back(
            [this](bool small) { return std::make_unique<CSettingsGOLibrary>(settings, small); });
        CSettingsSheet sheet(std::move(services));
        // The timer has to be set before DoModal, which blocks. Capturing by reference works
        // because the sheet and the function outlive the modal loop.
        QTimer::singleShot(0, [&] {
            sheet.SetActivePage(kGoLibraryPage);
            act(sheet.GetPage(kGoLibraryPage)->m_hWnd, sheet);
        });
        sheet.DoModal(nullptr);
    }
    static void Ok(CSettingsSheet& sheet) { SendMessage(GetDlgItem(sheet.m_hWnd, IDOK), BM_CLICK, 0, 0); }
    // The page is told of the change explicitly, with the same EN_CHANGE an edit control sends
    // when a user types.
    static void Type(HWND page, int id, const char* text) {
        SetDlgItemText(page, id, text);
        SendMessage(page, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE),
                    reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
    }
    static bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)); }

    CRecordingLibrary library;
};

TEST_F(GoLibraryPageTest, ShowsTheAccountMaskedAndOkWithoutAChangeHandsNothingOver) {
    for (bool compact : {false, true}) {
        Run(
            [&](HWND page, CSettingsSheet& sheet) {
                EXPECT_TRUE(IsChecked(page, IDC_GOLIBRARY_USE));
                EXPECT_EQ(ItemText(page, IDC_GOLIBRARY_LOGIN), "demo");
                EXPECT_EQ(ItemText(page, IDC_GOLIBRARY_FIRM), "Fm1");
                EXPECT_EQ(ItemText(page, IDC_GOLIBRARY_CLIENT), "1");
                // Masking is read from the control's style bit, not from its text.
                EXPECT_TRUE(GetWindowLong(GetDlgItem(page, IDC_GOLIBRARY_PASSWORD), GWL_STYLE) & ES_PASSWORD);
                EXPECT_TRUE(Enabled(page, IDC_GOLIBRARY_PASSWORD));
                EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_GOLIBRARY_FILE)));
                EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_GOLIBRARY_FILE_BROWSE)));
                Ok(sheet);
            },
            compact);
    }
    // One library serves both layouts, so a call made in either run fails here.
    EXPECT_TRUE(library.calls.empty());
}

TEST_F(GoLibraryPageTest, SwitchingOffDisablesTheEditsKeepsTheirTextsAndStoresThemUnused) {
    // The library starts open, so that switching off has something to close.
    library.opened = true;
    Run([&](HWND page, CSettingsSheet& sheet) {
        // BM_CLICK toggles the box and notifies the page; the fixture starts with it checked, so
        // one click switches off.
        SendMessage(GetDlgItem(page, IDC_GOLIBRARY_USE), BM_CLICK, 0, 0);
        for (int id : {IDC_GOLIBRARY_LOGIN, IDC_GOLIBRARY_PASSWORD, IDC_GOLIBRARY_FIRM, IDC_GOLIBRARY_CLIENT})
            EXPECT_FALSE(Enabled(page, id)) << id;
        EXPECT_EQ(ItemText(page, IDC_GOLIBRARY_LOGIN), "demo");
        Ok(sheet);
    });
    EXPECT_FALSE(settings.m_goLibrary.Using);
    EXPECT_EQ(settings.m_goLibrary.login, "demo");
    EXPECT_EQ(settings.m_goLibrary.password, "s3cret-word");
    // With the account unused the sequence ends at Close: no Open or AddPart follows.
    EXPECT_EQ(library.calls, (std::vector<std::string>{"ClearAll", "Close"}));
}

TEST_F(GoLibraryPageTest, AnEditedAccountRestartsTheLibraryWithEmptyCodesCompletedAndNoClearPassword) {
    Run([&](HWND page, CSettingsSheet& sheet) {
        Type(page, IDC_GOLIBRARY_LOGIN, "trader");
        Type(page, IDC_GOLIBRARY_PASSWORD, "n3w-secret");
        // Clearing the codes does not store empty ones: after OK they are Fm1 and 1 again, and
        // AddPart gets these completed values.
        Type(page, IDC_GOLIBRARY_FIRM, "");
        Type(page, IDC_GOLIBRARY_CLIENT, "");
        Ok(sheet);
    });
    EXPECT_TRUE(settings.m_goLibrary.Using);
    EXPECT_EQ(settings.m_goLibrary.login, "trader");
    EXPECT_EQ(settings.m_goLibrary.password, "n3w-secret");
    EXPECT_EQ(settings.m_goLibrary.firmcode, "Fm1");
    EXPECT_EQ(settings.m_goLibrary.clientcode, "1");
    // The old session is cleared and closed before the new login opens, and the part is added only
    // after Open.
    EXPECT_EQ(library.calls, (std::vector<std::string>{"ClearAll", "Close", "Open trader", "AddPart 1 Fm1"}));
    const std::string file = testing_support::ReadAll(ConfigPath());
    // Finding the login proves the file was written; without that, the missing password below
    // would prove nothing.
    EXPECT_NE(file.find("trader"), std::string::npos);
    EXPECT_EQ(file.find("n3w-secret"), std::string::npos);
    for (const auto& [kind, text] : host.events)
        EXPECT_EQ(text.find("n3w-secret"), std::string::npos) << text;
}

}  // namespace
