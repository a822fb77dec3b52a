#pragma once
// "Сохранение конфигурации" (dialog 626): the robot's settings saved under a name, a saved
// configuration loaded into the robot (which starts again with it when it works), and configurations
// deleted. Every save and delete writes the settings file. Results: IDOK after a save, 3 after a
// load, IDCANCEL after "Закрыть". GUI thread only.

#include <string>

#include "platform/ui/dialogs/Dialog.h"

class MarketMakerRobot;
struct SMMSettings;

class CMarketMakerSaveDlg : public platform::ui::Dialog {
public:
    static constexpr INT_PTR kLoaded = 3;

    explicit CMarketMakerSaveDlg(MarketMakerRobot& robot);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    void FillList();
    void OnSave();
    void OnLoad();
    void OnDelete();
    // The name typed, or empty after the refusal was shown.
    std::string TypedName();
    // The configuration of the typed name, or null after the refusal was shown.
    SMMSettings* TypedConfiguration(std::string& name);
    int Box(UINT type, const std::string& text, const std::string& caption);

    MarketMakerRobot& m_robot;
    HWND m_list = nullptr;
    HWND m_name = nullptr;
};
