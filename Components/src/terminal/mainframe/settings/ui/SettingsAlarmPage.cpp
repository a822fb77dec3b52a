/*
 * Shows and edits how the sound events alert the user, on a working copy of the alarms rather than
 * on the settings. Opening the page fills the copy and the mode lists, a choice in a list changes
 * the copy, and an event's button opens a modal dialog that edits the same entry by reference. The
 * settings change only when the page is applied.
 */
#include "terminal/mainframe/settings/ui/SettingsAlarmPage.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/mainframe/settings/SettingsPages.h"
#include "terminal/controls/ui/PageControls.h"
#include "terminal/mainframe/settings/ui/SettingsSheet.h"
#include "terminal/res/settings/Resource.h"

using namespace settings_ui;
using settings_pages::kSoundEvents;

namespace {

// The list position of "all the time" in the page's mode lists, which is also the stored value.
constexpr int kRepeating = 2;
constexpr std::size_t kPathLimit = 511;

}  // namespace

CSettingsAlarmPage::CSettingsAlarmPage(CSettingsSheet& sheet, bool compact)
    : PropertyPage(compact ? IDD_SETTINGS_ALARM_COMPACT : IDD_SETTINGS_ALARM), m_sheet(sheet) {}

BOOL CSettingsAlarmPage::OnInitDialog(HWND, LPARAM) {
    SetModified(false);
    // The names must be in the map before the next loop, which asks the settings only for names it
    // finds there.
    settings_pages::ResetEvents(m_events);
    for (auto& [name, entry] : m_events) entry = m_sheet.GetSettings().GetAlarm(name);
    // A mode's position here is its stored value: 0 none, 1 once, 2 always. An event with two
    // modes gets the first two texts, so 2 cannot be picked for it.
    const UINT modes[] = {IDS_ALARM_MODE_NONE, IDS_ALARM_MODE_ONCE, IDS_ALARM_MODE_ALWAYS};
    for (const auto& event : kSoundEvents) {
        for (int mode = 0; mode < event.modes; ++mode)
            ComboAdd(m_hWnd, event.combo, platform::ui::LoadStringText(modes[mode]));
        // A stored mode the list does not offer shows no selection and stays as it is.
        ComboSelect(m_hWnd, event.combo, m_events[event.name].Value);
    }
    return TRUE;
}

BOOL CSettingsAlarmPage::OnCommand(WORD id, WORD code, HWND) {
    const settings_pages::SSoundEvent* event = settings_pages::FindSoundEvent(id);
    if (!event) return FALSE;
    SAlarmSetting& entry = m_events[event->name];
    if (id == event->combo) {
        if (code != CBN_SELCHANGE) return TRUE;
        entry.Value = ComboSelection(m_hWnd, id);
        // The sound stops on selection, before any apply; the service is optional and is tested
        // first.
        if (entry.Value != kRepeating && m_sheet.GetServices().stopRepeatingSound)
            m_sheet.GetServices().stopRepeatingSound(event->kind);
        return TRUE;
    }
    if (code == BN_CLICKED) {
        // The dialog writes into the map's entry, so its OK reaches the settings with the next
        // apply.
        CSoundSettingsDlg dialog(platform::ui::LoadStringText(event->textId), entry);
        dialog.DoModal(GetActiveWindow());
    }
    return TRUE;
}

LRESULT CSettingsAlarmPage::OnApply() {
    for (const auto& [name, entry] : m_events)
        m_sheet.GetSettings().SetAlarm(name, entry.Value, entry.WavePath);
    return PSNRET_NOERROR;
}

CSoundSettingsDlg::CSoundSettingsDlg(std::string eventText, SAlarmSetting& entry)
    : Dialog(IDD_SOUND_SETTINGS), m_eventText(std::move(eventText)), m_entry(entry) {}

BOOL CSoundSettingsDlg::OnInitDialog(HWND, LPARAM) {
    SetItemText(m_hWnd, IDC_SOUND_EVENT, m_eventText);
    // An empty path is the stored form of the speaker choice.
    const bool file = !m_entry.WavePath.empty();
    CheckDlgButton(m_hWnd, file ? IDC_SOUND_FROM_FILE : IDC_SOUND_SPEAKER, BST_CHECKED);
    EnableItem(m_hWnd, IDC_SOUND_FILE, file);
    SetItemText(m_hWnd, IDC_SOUND_FILE, m_entry.WavePath);
    return TRUE;
}

BOOL CSoundSettingsDlg::OnCommand(WORD id, WORD code, HWND) {
    switch (id) {
        case IDOK:
            // The speaker choice drops the path even if the greyed edit still shows one. A longer
            // path is cut, not refused: of 600 characters the first 511 stay.
            if (IsChecked(m_hWnd, IDC_SOUND_SPEAKER))
                m_entry.WavePath.clear();
            else
                m_entry.WavePath = ItemText(m_hWnd, IDC_SOUND_FILE).substr(0, kPathLimit);
            EndDialog(IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(IDCANCEL);
            return TRUE;
        case IDC_SOUND_SPEAKER:
        case IDC_SOUND_FROM_FILE:
            EnableItem(m_hWnd, IDC_SOUND_FILE, IsChecked(m_hWnd, IDC_SOUND_FROM_FILE));
            return TRUE;
        case IDC_SOUND_BROWSE: {
            if (code != BN_CLICKED) return TRUE;
            // Setting the buttons from code sends no click, so the edit is enabled here too. This
            // precedes the file dialog, so cancelling that leaves the file choice on.
            CheckDlgButton(m_hWnd, IDC_SOUND_FROM_FILE, BST_CHECKED);
            CheckDlgButton(m_hWnd, IDC_SOUND_SPEAKER, BST_UNCHECKED);
            EnableItem(m_hWnd, IDC_SOUND_FILE, true);
            std::string chosen;
            if (ChooseOpenFile(GetActiveWindow(), {{"Windows WaveForm (*.wav)", "*.wav"}}, chosen,
                               "Выбор звукового файла"))
                SetItemText(m_hWnd, IDC_SOUND_FILE, chosen);
            return TRUE;
        }
        default:
            return FALSE;
    }
}
