#pragma once
// The settings sheet "Настройки": the connection, sound, general and confirmations pages, then those
// that other parts of the program add through page makers (trade, option model, margin library,
// connectors), in one page set for all: the normal (tall) set, or the compact one on screens of
// little height. The pages copy their sections of the settings when first shown and write them back
// when applied; OK and Apply then write the settings file, after the pages have applied.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dialogs/PropertySheet.h"

class CSettings;

struct SSettingsSheetServices {
    CSettings* settings = nullptr;
    // Writes the settings file as the program writes it; null: CSettings::Save.
    std::function<void()> save;
    // Stops the repeating sound of a sound kind at once.
    std::function<void(int kind)> stopRepeatingSound;
    // The main frame's menus of a mode, the user's mode of bars and panes, the portfolio timer and the
    // updater's settings (each may be null).
    std::function<void(int mode)> buildMenus;
    std::function<void(bool)> applyAdminView;
    std::function<void()> restartPortfolioTimer;
    std::function<void()> showUpdaterSettings;
    // The manual at a topic.
    std::function<void(int topic)> openManual;
    // The screen's dots per inch (LOGPIXELSY) and height in pixels; null: the screen's own.
    std::function<std::pair<int, int>()> screen;
    // Pages of other parts, after the four of the sheet; a maker gives null when its page is not for
    // this run. `compact` names the page set.
    std::vector<std::function<std::unique_ptr<platform::ui::PropertyPage>(bool compact)>> pageMakers;
};

class CSettingsServersPage;
class CSettingsAlarmPage;
class CSettingsGeneralPage;
class CSettingsWarningPage;

class CSettingsSheet : public platform::ui::PropertySheet {
public:
    static constexpr int kHelpTopic = 10001;

    explicit CSettingsSheet(SSettingsSheetServices services);
    ~CSettingsSheet() override;

    // The compact set when the screen is not higher than 750 pixels at 96 dots per inch (in proportion
    // at other densities).
    static bool UsesCompactPages(int logPixelsY, int screenHeight);
    bool IsCompact() const { return m_compact; }

    const SSettingsSheetServices& GetServices() const { return m_services; }
    CSettings& GetSettings() const { return *m_services.settings; }
    void SaveSettings() const;

protected:
    void OnOK() override;
    bool OnApplyNow() override;
    void OnHelp() override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    SSettingsSheetServices m_services;
    bool m_compact = false;
    std::vector<std::unique_ptr<platform::ui::PropertyPage>> m_pages;  // in the order of the tabs
};
