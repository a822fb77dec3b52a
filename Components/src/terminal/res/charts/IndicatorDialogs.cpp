// The indicator dialogs' templates and texts.
#include "platform/kernel/MessageBox.h"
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

const DialogTemplate kStrategyIndicators{
    IDD_STRATEGY_INDICATORS,
    "Шаг 1. Редактирование стратегии: Индикаторы.",
    384,
    209,
    "MS Shell Dlg",
    8,
    kPage,
    {
        {"Static", 2143, "Стратегия:", 7, 9, 50, 8, kLabel},
        {"Edit", IDC_SIS_NAME, "", 60, 7, 317, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {"Button", 2142, "Технические индикаторы", 7, 24, 370, 178, BS_GROUPBOX},
        {"Static", 2141, "Выберите технические индикаторы, входящие в стратегию, с параметрами.", 14, 36, 356,
         8, kLabel},
        {"Static", 2138, "Индикаторы:", 14, 48, 150, 8, kLabel},
        {"SysTreeView32", IDC_SIS_CATALOGUE, "", 14, 58, 160, 120, kTree},
        {"Button", IDC_SIS_ADD, ">", 180, 90, 24, 14, kPush},
        {"Button", IDC_SIS_REMOVE, "<", 180, 110, 24, 14, kPush},
        {"Static", 2139, "Выбранные индикаторы:", 210, 48, 160, 8, kLabel},
        {"SysTreeView32", IDC_SIS_SELECTED, "", 210, 58, 160, 120, kTree},
        {"Button", IDC_SIS_GROUPS, "Группировать по типам", 14, 184, 150, 10, kCheck},
        {"Button", IDC_SIS_PARAMETERS, "Параметры...", 310, 182, 60, 14, kPush},
    }};

const platform::ui::StringEntry kIndicatorStrings[] = {
    {IDS_MM_BAD_NUMBERS, "Некоторые числовые параметры имеют неверные значения."},
    {IDS_MM_NO_FUNCTION, "Ошибка. Выберите функцию для применения к графику."},
    {IDS_MM_NO_SERIES, "Ошибка. Выберите график для применения к нему осцилятора."},
    {IDS_MM_STYLE_LINE, "линия"},
    {IDS_MM_STYLE_POINTS, "точки"},
    {IDS_MM_STYLE_HISTOGRAM, "гистограмма"},
    {IDS_MM_INPUT_PRICE, "Строить по"},
    {IDS_SIS_TITLE, "Шаг 1. Редактирование стратегии: Индикаторы."},
    {IDS_SIS_SHEET_CAPTION, "Параметры индикатора"},
    {IDS_SIS_DUPLICATE, "Данный индикатор уже содержится в списке"},
    {IDS_SIS_ATTENTION, "Внимание"},
    {IDS_SIS_NO_NAME, "Необходимо ввести название стратегии для редактирования её параметров."},
    {IDS_SIS_EDITING, "Редактирование стратегий"},
    {IDS_SIS_NO_INDICATORS, "Выберите один или несколько индикаторов, входящих в стратегию."},
};

}  // namespace indicator_templates

void RegisterIndicatorDialogs() {
    using namespace indicator_templates;
    for (const DialogTemplate* dialog :
         {&kPicker, &kParameters, &kColor, &kDisplacement, &kStrategyIndicators})
        platform::ui::RegisterDialogTemplate(*dialog);
    platform::ui::RegisterStringTable(kIndicatorStrings);
}

}  // namespace res::charts
