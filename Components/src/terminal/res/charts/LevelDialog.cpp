// The price level dialog's template and text.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/res/Areas.h"
#include "terminal/res/charts/LevelResource.h"

namespace res::charts {
namespace {

using platform::ui::DialogTemplate;

const DialogTemplate kSetCommandLevel{
    IDD_SET_COMMAND_LEVEL,
    "Задать уровень",
    120,
    47,
    "MS Shell Dlg",
    8,
    DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION,
    {
        {"Edit", IDC_COMMAND_LEVEL, "", 6, 7, 107, 12, ES_RIGHT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {"Button", IDOK, "OK", 6, 27, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 63, 27, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

const platform::ui::StringEntry kLevelStrings[] = {
    {IDS_LEVEL_NOT_POSITIVE, "Уровень должен быть числом больше нуля"},
};

}  // namespace

void RegisterLevelDialog() {
    platform::ui::RegisterDialogTemplate(kSetCommandLevel);
    platform::ui::RegisterStringTable(kLevelStrings);
}

}  // namespace res::charts
