/*
 * Keeps named copies of a robot's settings in the program's settings and brings them back. The
 * name box decides what is acted on: choosing in the list just copies the name there, and OnSave,
 * OnLoad and OnDelete read it through TypedName. A save or a load ends the dialog, while a delete
 * refills the list and leaves it open.
 */
#include "terminal/strategies/ui/MarketMakerSaveDlg.h"

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListBox.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/res/Resource.h"
#include "terminal/res/strategies/MarketMakerResource.h"
#include "terminal/strategies/MarketMakerRobot.h"
#include "terminal/strategies/MarketmakerFactory.h"
#include "terminal/strategies/ui/StrategyEditorSupport.h"

namespace {

// Without settings there is nothing to keep the configurations in.
MarketMakerConfigurations& Configurations(const MarketMakerRobot& robot) {
    // Static, because a reference to it is returned. It is shared by all callers and lives until
    // the program ends.
    static MarketMakerConfigurations none;
    CSettings* settings = robot.GetOwner().GetSettings();
    return settings ? settings->GetMarketMakerConfigurations() : none;
}

}  // namespace

CMarketMakerSaveDlg::CMarketMakerSaveDlg(MarketMakerRobot& robot)
    : Dialog(IDD_MMR_CONFIGURATIONS), m_robot(robot) {
    res::RegisterAll();
}

int CMarketMakerSaveDlg::Box(UINT type, const std::string& text, const std::string& caption) {
    return ShowEditorText(m_hWnd, type, text, caption);
}

BOOL CMarketMakerSaveDlg::OnInitDialog(HWND, LPARAM) {
    m_list = GetDlgItem(IDC_MMS_LIST);
    m_name = GetDlgItem(IDC_MMS_NAME);
    platform::ui::CenterWindow(m_hWnd, GetParent(m_hWnd));
    FillList();
    return TRUE;
}

void CMarketMakerSaveDlg::FillList() {
    SendMessage(m_list, LB_RESETCONTENT, 0, 0);
    for (const auto& [name, settings] : Configurations(m_robot))
        SendMessage(m_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // A robot without a configuration name, or one whose name is not listed, leaves the list
    // unselected and the name box as it was. The -1 makes the search start at the top.
    const std::string& own = m_robot.GetSettings().name;
    const LRESULT found = own.empty() ? LB_ERR
                                      : SendMessage(m_list, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                                    reinterpret_cast<LPARAM>(own.c_str()));
    if (found == LB_ERR) return;
    SendMessage(m_list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
    SetWindowText(m_name, own.c_str());
}

std::string CMarketMakerSaveDlg::TypedName() {
    const std::string name = platform::ui::WindowText(m_name);
    if (name.empty()) Box(MB_OK, "Вы не ввели название робота!", "Ошибка");
    return name;
}

// The pointer leads into the map itself, so it holds until that entry is erased. The name is
// handed back too, for OnDelete, which erases by it.
SMMSettings* CMarketMakerSaveDlg::TypedConfiguration(std::string& name) {
    name = TypedName();
    if (name.empty()) return nullptr;
    MarketMakerConfigurations& configurations = Configurations(m_robot);
    const auto found = configurations.find(name);
    if (found != configurations.end()) return &found->second;
    Box(MB_OK, "Робот с таким названием не существует!", "Ошибка");
    return nullptr;
}

void CMarketMakerSaveDlg::OnSave() {
    const std::string name = TypedName();
    if (name.empty()) return;
    MarketMakerConfigurations& configurations = Configurations(m_robot);
    if (configurations.count(name) &&
        Box(MB_ICONQUESTION | MB_YESNO, "Робот с таким названием уже существует! Перезаписать?",
            "Внимание") != IDYES)
        return;
    // The name is given to the robot before its settings are copied, so the stored copy carries
    // the name it is filed under. The settings are saved after the map has changed, or the file
    // would miss this configuration.
    m_robot.SetConfigurationName(name);
    configurations[name] = m_robot.GetSettings();
    m_robot.GetOwner().SaveSettings();
    FillList();
    EndDialog(IDOK);
}

void CMarketMakerSaveDlg::OnLoad() {
    std::string name;
    const SMMSettings* configuration = TypedConfiguration(name);
    if (!configuration) return;
    // A copy: applying may reach the configurations again.
    const SMMSettings loaded = *configuration;
    m_robot.ApplySettings(loaded);
    // A result of its own lets the caller tell a load from a save (IDOK) and from a plain close
    // (IDCANCEL).
    EndDialog(kLoaded);
}

void CMarketMakerSaveDlg::OnDelete() {
    std::string name;
    if (!TypedConfiguration(name)) return;
    if (Box(MB_ICONQUESTION | MB_YESNO, "Вы точно хотите удалить конфигурацию \"" + name + "\"?",
            "Внимание!") != IDYES)
        return;
    // Just the stored copy goes: the robot keeps the settings it has, even when they came from
    // this configuration.
    Configurations(m_robot).erase(name);
    m_robot.GetOwner().SaveSettings();
    FillList();
}

BOOL CMarketMakerSaveDlg::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_MMS_LIST) {
        if (code == LBN_SELCHANGE) {
            // The name is taken from the list after the selection has moved, so the buttons act on
            // the entry just chosen. Without a selection the typed name stays.
            const LRESULT at = SendMessage(m_list, LB_GETCURSEL, 0, 0);
            if (at != LB_ERR)
                SetWindowText(m_name, platform::ui::ListBoxItemText(m_list, static_cast<int>(at)).c_str());
        }
        return TRUE;
    }
    switch (id) {
        case IDC_MMS_REFRESH:
            FillList();
            return TRUE;
        case IDOK:
            OnSave();
            return TRUE;
        case IDC_MMS_LOAD:
            OnLoad();
            return TRUE;
        case IDC_MMS_DELETE:
            OnDelete();
            return TRUE;
        case IDCANCEL:
            EndDialog(IDCANCEL);
            return TRUE;
        default:
            return Dialog::OnCommand(id, code, control);
    }
}
