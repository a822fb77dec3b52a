// The chart settings sheet's pages: the look, the series and the trade information.
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/charts/SettingsPageResource.h"

namespace res::charts {
namespace {

using platform::ui::DialogTemplate;

constexpr DWORD kPageCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

const DialogTemplate kTradeInfoPage{
    IDD_GRAPH_SETTINGS_TRADEINFO,
    "Торговая информация",
    300,
    210,
    "Tahoma",
    8,
    DS_SETFONT | WS_CHILD | WS_CAPTION,
    {
        {"Static", IDC_GSTI_NAME_LABEL, "Шаблон:", 7, 9, 40, 8, SS_LEFT},
        {"Edit", IDC_GSTI_NAME, "", 50, 7, 243, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {"Button", -1, "Линии", 7, 26, 286, 40, BS_GROUPBOX},
        {"Button", IDC_GSTI_FIRST_FLAG, "Линия закрытия предыдущего дня", 14, 38, 270, 10, kPageCheck},
        {"Button", IDC_GSTI_FIRST_FLAG + 1, "Линия средневзвешенной цены сделок", 14, 51, 270, 10,
         kPageCheck},
        {"Button", -1, "Приказы", 7, 70, 286, 66, BS_GROUPBOX},
        {"Button", IDC_GSTI_FIRST_FLAG + 2, "Отображение заявок", 14, 82, 270, 10, kPageCheck},
        {"Button", IDC_GSTI_FIRST_FLAG + 3, "Отображение тейкпрофитов (TP)", 14, 95, 270, 10, kPageCheck},
        {"Button", IDC_GSTI_FIRST_FLAG + 4, "Отображение стоп-лоссов (SL)", 14, 108, 270, 10, kPageCheck},
        {"Button", IDC_GSTI_FIRST_FLAG + 5, "Отображение алертов", 14, 121, 270, 10, kPageCheck},
        {"Button", -1, "Свои сделки", 7, 140, 286, 27, BS_GROUPBOX},
        {"Button", IDC_GSTI_FIRST_FLAG + 6, "Отображение своих сделок на графике", 14, 152, 270, 10,
         kPageCheck},
        {"Button", IDC_GSTI_FIRST_FLAG + 7, "Включить торговые операции", 14, 174, 270, 10, kPageCheck},
    }};

constexpr DWORD kPageColour = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kPageStyleList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

const DialogTemplate kWindowPage{
    IDD_GRAPH_SETTINGS_WINDOW,
    "Настройки окна",
    300,
    230,
    "Tahoma",
    8,
    DS_SETFONT | WS_CHILD | WS_CAPTION,
    {
        {"Static", IDC_GSW_NAME_LABEL, "Шаблон:", 7, 9, 40, 8, SS_LEFT},
        {"Edit", IDC_GSW_NAME, "", 50, 7, 243, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {"Button", IDC_GSW_PREVIEW_GROUP, "", 7, 22, 140, 100, BS_GROUPBOX},
        {"Static", IDC_GSW_PREVIEW, "Static", 12, 30, 130, 88, SS_LEFT},
        {"Button", IDC_GSW_HEADERS, "Показывать заголовки", 7, 128, 100, 10, BS_AUTO3STATE | WS_TABSTOP},
        {"Button", IDC_GSW_HEADER_FONT, "Шрифт", 107, 126, 40, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_GSW_LEGENDS, "Показывать легенды", 7, 146, 100, 10, BS_AUTO3STATE | WS_TABSTOP},
        {"Button", IDC_GSW_LEGEND_FONT, "Шрифт", 107, 144, 40, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", -1, "Надписи", 7, 164, 140, 30, BS_GROUPBOX},
        {"Button", IDC_GSW_TEXT_FONT, "Настроить шрифт...", 14, 175, 126, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", -1, "Фон", 153, 22, 140, 52, BS_GROUPBOX},
        {"Static", -1, "Цвет фона:", 160, 34, 80, 8, SS_LEFT},
        {"Button", IDC_GSW_BACKGROUND, "", 250, 32, 36, 12, kPageColour},
        {"Button", IDC_GSW_GRADIENT_ON, "Градиент", 160, 47, 80, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Button", IDC_GSW_GRADIENT, "", 250, 46, 36, 12, kPageColour},
        {"Static", -1, "Цвет окружения:", 160, 61, 80, 8, SS_LEFT},
        {"Button", IDC_GSW_SURROUND, "", 250, 59, 36, 12, kPageColour},
        {"Button", -1, "Сетка", 153, 76, 140, 40, BS_GROUPBOX},
        {"Static", -1, "Горизонтальная:", 160, 88, 56, 8, SS_LEFT},
        {"ComboBox", IDC_GSW_HGRID_STYLE, "", 216, 86, 32, 80, kPageStyleList},
        {"Button", IDC_GSW_HGRID, "", 250, 86, 36, 12, kPageColour},
        {"Static", -1, "Вертикальная:", 160, 102, 56, 8, SS_LEFT},
        {"ComboBox", IDC_GSW_VGRID_STYLE, "", 216, 100, 32, 80, kPageStyleList},
        {"Button", IDC_GSW_VGRID, "", 250, 100, 36, 12, kPageColour},
        {"Button", -1, "Оси и рамки", 153, 118, 140, 66, BS_GROUPBOX},
        {"Static", -1, "Горизонтальная ось:", 160, 130, 86, 8, SS_LEFT},
        {"Button", IDC_GSW_HAXIS, "", 250, 128, 36, 12, kPageColour},
        {"Static", -1, "Вертикальная ось:", 160, 144, 86, 8, SS_LEFT},
        {"Button", IDC_GSW_VAXIS, "", 250, 142, 36, 12, kPageColour},
        {"Static", -1, "Последние значения:", 160, 158, 86, 8, SS_LEFT},
        {"Button", IDC_GSW_LAST_ON_AXES, "На осях", 160, 169, 56, 10, BS_AUTORADIOBUTTON | WS_TABSTOP},
        {"Button", IDC_GSW_LAST_IN_HEADER, "В заголовке", 218, 169, 70, 10, BS_AUTORADIOBUTTON},
        {"Static", -1, "Цвет линий", 160, 192, 86, 8, SS_LEFT},
        {"Button", IDC_GSW_TOOLS, "", 250, 190, 36, 12, kPageColour},
    }};

constexpr DWORD kPageReportList =
    0x0001 | 0x0004 | 0x0008 | WS_BORDER | WS_TABSTOP;  // LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS

const DialogTemplate kGraphPage{
    IDD_GRAPH_SETTINGS_GRAPH,
    "Графики",
    300,
    230,
    "Tahoma",
    8,
    DS_SETFONT | WS_CHILD | WS_CAPTION,
    {
        {"Static", IDC_GSG_NAME_LABEL, "Шаблон:", 7, 9, 40, 8, SS_LEFT},
        {"Edit", IDC_GSG_NAME, "", 50, 7, 243, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {"Static", IDC_GSG_PREVIEW, "", 7, 24, 286, 72, SS_LEFT},
        {"SysListView32", IDC_GSG_GRID, "", 7, 100, 286, 82, kPageReportList},
        {"Button", IDC_GSG_DEPTH_GROUP, "Глубина данных", 7, 186, 220, 40, BS_GROUPBOX},
        {"Static", IDC_GSG_INTERVAL_LABEL, "Интервал", 14, 199, 70, 8, SS_LEFT},
        {"ComboBox", IDC_GSG_INTERVAL, "", 88, 197, 70, 14, kPageStyleList},
        {"ComboBox", IDC_GSG_PERIOD, "", 162, 197, 40, 14,
         CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP},
        {"Static", IDC_GSG_DEPTH_LABEL, "Глубина истории", 14, 212, 70, 8, SS_LEFT},
        {"Edit", IDC_GSG_DEPTH, "", 88, 210, 40, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {"Button", IDC_GSG_ALL_FIELDS, "Все поля", 233, 196, 60, 14,
         BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP},
    }};

}  // namespace

void RegisterSettingsPages() {
    platform::ui::RegisterDialogTemplate(kTradeInfoPage);
    platform::ui::RegisterDialogTemplate(kWindowPage);
    platform::ui::RegisterDialogTemplate(kGraphPage);
}

}  // namespace res::charts
