// The column filter pop-up of the table views.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "terminal/res/Areas.h"
#include "terminal/res/tableview/Resource.h"

namespace res::tableview {
namespace {

using platform::ui::DialogTemplate;

constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kListStyle = LBS_NOTIFY | LBS_EXTENDEDSEL | WS_BORDER | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;

const DialogTemplate kFilterExPopup{
    IDD_FILTER_EX_POPUP,
    "Фильтр",
    396,
    213,
    "Tahoma",
    8,
    kDialogStyle,
    {
        {"ListBox", IDC_FILTER_AVAILABLE, "", 7, 7, 165, 121, kListStyle | LBS_SORT},
        {"Button", IDC_FILTER_ADD_ALL, ">>", 180, 30, 36, 14, kButton},
        {"Button", IDC_FILTER_ADD_SELECTED, ">", 180, 50, 36, 14, kButton},
        {"Button", IDC_FILTER_REMOVE_SELECTED, "<", 180, 70, 36, 14, kButton},
        {"Button", IDC_FILTER_REMOVE_ALL, "<<", 180, 90, 36, 14, kButton},
        {"ListBox", IDC_FILTER_CHOSEN, "", 224, 7, 165, 121, kListStyle},
        {"Button", IDC_FILTER_CONDITIONS_GROUP, "Добавление условий", 7, 134, 209, 52, BS_GROUPBOX},
        {"ComboBox", IDC_FILTER_KIND, "", 14, 147, 90, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        {"Edit", IDC_FILTER_VALUE, "", 110, 147, 99, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {"Button", IDC_FILTER_ADD_CONDITION, "Добавить", 159, 166, 50, 14, kButton},
        {"Button", IDC_FILTER_LINK_GROUP, "Связь условий", 224, 134, 90, 52, BS_GROUPBOX},
        {"Button", IDC_FILTER_OR, "ИЛИ", 231, 148, 40, 10, BS_AUTORADIOBUTTON | WS_TABSTOP},
        {"Button", IDC_FILTER_AND, "И", 231, 164, 40, 10, BS_AUTORADIOBUTTON | WS_TABSTOP},
        {"Button", IDC_FILTER_RESET, "Сбросить фильтр", 320, 140, 69, 14, kButton},
        {"Button", IDC_FILTER_TODAY, "Сегодня", 224, 192, 50, 14, kButton},
        {"Button", IDOK, "OK", 285, 192, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 339, 192, 50, 14, kButton},
    }};

}  // namespace

void Register() { platform::ui::RegisterDialogTemplate(kFilterExPopup); }

}  // namespace res::tableview
