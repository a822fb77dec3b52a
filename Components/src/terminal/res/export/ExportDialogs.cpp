// The live exports' settings dialogs.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/export/Resource.h"

namespace res::exports {
namespace {

using platform::ui::DialogTemplate;

constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kEditStyle = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

const DialogTemplate kExcelExportSettingsDialog{
    IDD_EXCEL_EXPORT_SETTINGS,
    "Параметры экспорта в Excel",
    200,
    120,
    "Tahoma",
    8,
    kDialogStyle,
    {
        {"Button", IDC_EXPORT_ON, "Включить экспорт", 7, 7, 186, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Static", IDC_EXPORT_WORKBOOK_LABEL, "Книга:", 7, 25, 40, 8, SS_LEFT},
        {"Edit", IDC_EXPORT_WORKBOOK, "", 50, 23, 121, 12, kEditStyle},
        {"Button", IDC_EXPORT_BROWSE, "...", 175, 23, 18, 12, BS_PUSHBUTTON | WS_TABSTOP},
        {"Static", IDC_EXPORT_SHEET_LABEL, "Лист:", 7, 42, 40, 8, SS_LEFT},
        {"Edit", IDC_EXPORT_SHEET, "", 50, 40, 143, 12, kEditStyle},
        {"Static", IDC_EXPORT_ROW_LABEL, "Строка:", 7, 59, 40, 8, SS_LEFT},
        {"Edit", IDC_EXPORT_ROW, "", 50, 57, 40, 12, kEditStyle},
        {"Static", IDC_EXPORT_COLUMN_LABEL, "Столбец:", 100, 59, 40, 8, SS_LEFT},
        {"Edit", IDC_EXPORT_COLUMN, "", 143, 57, 50, 12, kEditStyle},
        {"Button", IDC_EXPORT_TITLES, "Экспортировать названия столбцов", 7, 76, 186, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Button", IDOK, "OK", 89, 99, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 143, 99, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

constexpr DWORD kTreeStyle = 0x1 | 0x2 | 0x4 | 0x20 | WS_BORDER | WS_TABSTOP;

const DialogTemplate kKvpExportSettingsDialog{
    IDD_KVP_EXPORT_SETTINGS,
    "Экспорт КВП в Excel",
    330,
    236,
    "Tahoma",
    8,
    kDialogStyle,
    {
        {"Button", IDC_KVP_GROUP, "Параметры экспорта", 7, 7, 316, 62, BS_GROUPBOX},
        {"Button", IDC_KVP_EXPORT_ON, "Включить экспорт", 14, 18, 150, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Static", IDC_EXPORT_WORKBOOK_LABEL, "Книга:", 14, 34, 30, 8, SS_LEFT},
        {"Edit", IDC_EXPORT_WORKBOOK, "", 46, 32, 110, 12, kEditStyle},
        {"Button", IDC_EXPORT_BROWSE, "...", 158, 32, 16, 12, BS_PUSHBUTTON | WS_TABSTOP},
        {"Static", IDC_EXPORT_SHEET_LABEL, "Лист:", 182, 34, 30, 8, SS_LEFT},
        {"Edit", IDC_EXPORT_SHEET, "", 214, 32, 102, 12, kEditStyle},
        {"Static", IDC_EXPORT_ROW_LABEL, "Строка:", 14, 52, 30, 8, SS_LEFT},
        {"Edit", IDC_EXPORT_ROW, "", 46, 50, 40, 12, kEditStyle},
        {"Static", IDC_EXPORT_COLUMN_LABEL, "Столбец:", 96, 52, 34, 8, SS_LEFT},
        {"Edit", IDC_EXPORT_COLUMN, "", 132, 50, 40, 12, kEditStyle},
        {"Static", IDC_KVP_SPACING_LABEL, "Отступ:", 182, 52, 30, 8, SS_LEFT},
        {"Edit", IDC_KVP_SPACING, "", 214, 50, 40, 12, kEditStyle},
        {"Static", IDC_KVP_AVAILABLE_LABEL, "Доступные инструменты", 7, 76, 140, 8, SS_LEFT},
        {"SysTreeView32", IDC_KVP_AVAILABLE, "", 7, 86, 140, 122, kTreeStyle | WS_GROUP},
        {"Button", IDC_KVP_ADD, ">>", 153, 120, 24, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_KVP_REMOVE, "<<", 153, 140, 24, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Static", IDC_KVP_EXPORTED_LABEL, "Экспортируемые инструменты", 183, 76, 140, 8, SS_LEFT},
        {"SysTreeView32", IDC_KVP_EXPORTED, "", 183, 86, 140, 122, kTreeStyle},
        {"Button", IDOK, "OK", 219, 215, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 273, 215, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

}  // namespace

void Register() {
    platform::ui::RegisterDialogTemplate(kExcelExportSettingsDialog);
    platform::ui::RegisterDialogTemplate(kKvpExportSettingsDialog);
}

}  // namespace res::exports
