#pragma once
// "Звук": for nine events, how often the alarm sounds (never, once, all the time) and which wave file
// (none: the PC speaker), over a working copy of the settings' alarms that every apply writes back
// whole. Leaving "all the time" stops the event's repeating sound at once.

#include <map>
#include <string>

#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/app/settings/SettingsRecords.h"

class CSettingsSheet;

class CSettingsAlarmPage : public platform::ui::PropertyPage {
public:
    CSettingsAlarmPage(CSettingsSheet& sheet, bool compact);

    const std::map<std::string, SAlarmSetting>& GetEvents() const { return m_events; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    LRESULT OnApply() override;

private:
    CSettingsSheet& m_sheet;
    std::map<std::string, SAlarmSetting> m_events;
};

// "Выбрать звуковой сигнал": the PC speaker or a wave file for one event; "Сохранить" changes the
// entry, "Отменить" leaves it.
class CSoundSettingsDlg : public platform::ui::Dialog {
public:
    CSoundSettingsDlg(std::string eventText, SAlarmSetting& entry);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    std::string m_eventText;
    SAlarmSetting& m_entry;
};
