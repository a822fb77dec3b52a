// The indicator dialogs' templates and texts.
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/charts/IndicatorResource.h"

namespace res::charts {
// Named apart from the chart dialogs' file, which shares the build unit's names.
namespace indicator_templates {

using platform::ui::DialogTemplate;

constexpr DWORD kModal = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kPage = DS_SETFONT | WS_CHILD | WS_CAPTION;
constexpr DWORD kLabel = SS_LEFT;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kNumber = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kLineList = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_SORT | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kTree = 0x0001 | 0x0002 | 0x0004 | 0x0020 | WS_BORDER |
                        WS_TABSTOP;  // buttons, lines, root lines, selection shown

const DialogTemplate kPicker{IDD_GRAPH_MATH_MODEL,
                             "Добавление индикатора",
                             300,
                             200,
                             "Tahoma",
                             8,
                             kModal,
                             {
                                 {"Static", 2138, "Индикатор:", 7, 7, 150, 8, kLabel},
                                 {"SysTreeView32", IDC_GMM_TREE, "", 7, 18, 160, 156, kTree},
                                 {"Static", 2139, "Применить к", 174, 7, 119, 8, kLabel},
                                 {"ListBox", IDC_GMM_SERIES, "", 174, 18, 119, 112,
                                  LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
                                 {"Button", IDC_GMM_NEW_AREA, "В новой области", 174, 136, 119, 10, kCheck},
                                 {"Button", IDC_GMM_BY_GROUPS, "По группам", 174, 150, 119, 10, kCheck},
                                 {"Button", IDC_GMM_PARAMETERS, "Параметры", 7, 180, 60, 14, kPush},
                                 {"Button", IDOK, "OK", 187, 180, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
                                 {"Button", IDCANCEL, "Отмена", 243, 180, 50, 14, kPush},
                             }};

// The page builds its controls from the function's description.
const DialogTemplate kParameters{IDD_MATH_MODEL_PARAMETERS, "Параметры", 260, 200, "Tahoma", 8, kPage, {}};

const DialogTemplate kColor{IDD_MATH_MODEL_COLOR,
                            "Настройки",
                            260,
                            120,
                            "Tahoma",
                            8,
                            kPage,
                            {
                                {"Static", -1, "Цвет", 7, 28, 60, 8, kLabel},
                                {"Static", -1, "Стиль", 7, 48, 60, 8, kLabel},
                                {"Static", -1, "Толщина линии", 7, 68, 60, 8, kLabel},
                                {"Static", -1, "Тип линии", 7, 88, 60, 8, kLabel},
                                {"Static", IDC_MMC_HEADER1, "Линия 1", 75, 10, 55, 8, SS_CENTER},
                                {"Button", 1628, "", 75, 24, 55, 14, kPush},
                                {"ComboBox", 1634, "", 75, 46, 55, 60, kList},
                                {"Edit", 1629, "", 75, 66, 55, 12, kNumber},
                                {"ComboBox", 1630, "", 75, 86, 55, 60, kLineList},
                                {"Static", IDC_MMC_HEADER2, "Линия 2", 136, 10, 55, 8, SS_CENTER},
                                {"Button", 1546, "", 136, 24, 55, 14, kPush},
                                {"ComboBox", 1552, "", 136, 46, 55, 60, kList},
                                {"Edit", 1547, "", 136, 66, 55, 12, kNumber},
                                {"ComboBox", 1548, "", 136, 86, 55, 60, kLineList},
                                {"Static", IDC_MMC_HEADER3, "Линия 3", 197, 10, 55, 8, SS_CENTER},
                                {"Button", 1549, "", 197, 24, 55, 14, kPush},
                                {"ComboBox", 1553, "", 197, 46, 55, 60, kList},
                                {"Edit", 1550, "", 197, 66, 55, 12, kNumber},
                                {"ComboBox", 1551, "", 197, 86, 55, 60, kLineList},
                            }};

const DialogTemplate kDisplacement{IDD_MATH_MODEL_DISPLACEMENT,
                                   "Смещение",
                                   260,
                                   60,
                                   "Tahoma",
                                   8,
                                   kPage,
                                   {
                                       {"Static", -1, "Смещение OX", 7, 12, 70, 8, kLabel},
                                       {"Edit", IDC_MMD_OX, "", 80, 10, 70, 12, kNumber},
                                       {"Static", -1, "Смещение OY", 7, 32, 70, 8, kLabel},
                                       {"Edit", IDC_MMD_OY, "", 80, 30, 70, 12, kNumber},
                                   }};

const platform::ui::StringEntry kIndicatorStrings[] = {
    {IDS_MM_BAD_NUMBERS, "Некоторые числовые параметры имеют неверные значения."},
    {IDS_MM_NO_FUNCTION, "Ошибка. Выберите функцию для применения к графику."},
    {IDS_MM_NO_SERIES, "Ошибка. Выберите график для применения к нему осцилятора."},
    {IDS_MM_STYLE_LINE, "линия"},
    {IDS_MM_STYLE_POINTS, "точки"},
    {IDS_MM_STYLE_HISTOGRAM, "гистограмма"},
    {IDS_MM_INPUT_PRICE, "Строить по"},
};

}  // namespace indicator_templates

void RegisterIndicatorDialogs() {
    using namespace indicator_templates;
    for (const DialogTemplate* dialog : {&kPicker, &kParameters, &kColor, &kDisplacement})
        platform::ui::RegisterDialogTemplate(*dialog);
    platform::ui::RegisterStringTable(kIndicatorStrings);
}

}  // namespace res::charts
