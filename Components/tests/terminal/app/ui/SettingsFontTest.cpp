/*
 * Loads the settings twice from a file that names no print font, once with the window layer
 * connected and once without it, and compares the fonts the two objects end up with.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/Gdi.h"
#include "terminal/app/SettingsSupport.h"
#include "terminal/app/ui/WindowLayer.h"

// The settings take the print font from the window layer once it is connected.
TEST(SettingsFont, PrintFontWithoutHeightIsTheWindowLayersGuiFont) {
    app_testing::CUserHomes homes;
    platform::CreateDirectories(GetConfigFolder());
    testing_support::WriteAll(GetConfigFilePath(),
                              "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n<QvAdmin/>");
    LOGFONT gui{};
    GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
    ASSERT_NE(gui.lfHeight, 0);

    // Load has to run between the connect and the disconnect, since the font is taken while
    // loading.
    app::ui::ConnectWindowLayer();
    CSettings connected;
    connected.Load();
    app::ui::DisconnectWindowLayer();
    CSettings disconnected;
    disconnected.Load();

    EXPECT_EQ(std::memcmp(&connected.m_printFont, &gui, sizeof gui), 0);
    EXPECT_EQ(disconnected.m_printFont.lfHeight, 0);
}
