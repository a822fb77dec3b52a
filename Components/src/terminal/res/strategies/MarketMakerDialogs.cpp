// The market-maker robot's templates and texts.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ScrollBar.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/strategies/MarketMakerResource.h"

namespace res::strategies {
// Apart from the strategy editor's templates, which share the area's unity build.
namespace market_maker {
namespace {

using platform::ui::DialogTemplate;

constexpr DWORD kModal = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kLabel = SS_LEFT;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// A combo box is as tall as its line; its list drops as long as its items.
constexpr DWORD kList = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kShown = ES_AUTOHSCROLL | ES_READONLY | WS_BORDER;
constexpr DWORD kPicker = DTS_TIMEFORMAT | DTS_UPDOWN | WS_TABSTOP;

const DialogTemplate kMarketMaker{
    IDD_MARKET_MAKER,
    "",
    298,
    276,
    "MS Shell Dlg",
    8,
    DS_SETFONT | WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
    {
        {"Button", -1, "Пользователь и счет рынка назначения", 4, 2, 290, 30, BS_GROUPBOX},
        {"ComboBox", IDC_MMR_CLIENT, "", 10, 14, 90, 12, kList},
        {"ComboBox", IDC_MMR_ACCOUNT, "", 106, 14, 182, 12, kList},

        {"Button", -1, "Источник", 4, 34, 145, 120, BS_GROUPBOX},
        {"ComboBox", IDC_MMR_SRC_MARKET, "", 10, 46, 133, 12, kList},
        {"ComboBox", IDC_MMR_SRC_INSTRUMENT, "", 10, 62, 133, 12, kList},
        {"Static", -1, "Порог цены", 10, 80, 58, 8, kLabel},
        {"Edit", IDC_MMR_THRESHOLD, "", 70, 78, 73, 12, kEdit},
        {"Static", -1, "Множитель", 10, 96, 58, 8, kLabel},
        {"Edit", IDC_MMR_MULTIPLIER, "", 70, 94, 32, 12, kEdit},
        {"Button", IDC_MMR_COMPUTE, "Вычислить", 104, 94, 39, 12, kPush},
        {"Static", -1, "Период работы (локал. время)", 10, 112, 133, 8, kLabel},
        {"SysDateTimePick32", IDC_MMR_TIME_FROM, "", 10, 122, 60, 12, kPicker},
        {"Static", -1, "-", 74, 124, 6, 8, kLabel},
        {"SysDateTimePick32", IDC_MMR_TIME_TO, "", 83, 122, 60, 12, kPicker},
        {"Static", -1, "Текущие цены", 10, 140, 48, 8, kLabel},
        {"Edit", IDC_MMR_SRC_BID, "", 60, 138, 40, 12, kShown},
        {"Edit", IDC_MMR_SRC_ASK, "", 103, 138, 40, 12, kShown},

        {"Button", -1, "Назначение", 153, 34, 141, 120, BS_GROUPBOX},
        {"ComboBox", IDC_MMR_DEST_MARKET, "", 159, 46, 129, 12, kList},
        {"ComboBox", IDC_MMR_DEST_INSTRUMENT, "", 159, 62, 129, 12, kList},
        {"Static", -1, "Держать спред", 159, 80, 56, 8, kLabel},
        {"Edit", IDC_MMR_SPREAD, "", 218, 78, 70, 12, kEdit},
        {"Static", IDC_MMR_BUY_LABEL, "Покупка", 208, 92, 34, 8, kLabel},
        {"Static", IDC_MMR_SELL_LABEL, "Продажа", 252, 92, 36, 8, kLabel},
        {"Static", -1, "Отклонение%", 159, 104, 48, 8, kLabel},
        {"Edit", IDC_MMR_BUY_SHARE, "", 208, 102, 34, 12, kEdit},
        {"Static", -1, "X", 245, 104, 6, 8, kLabel},
        {"Edit", IDC_MMR_SELL_SHARE, "", 252, 102, 36, 12, kEdit},
        {"ScrollBar", IDC_MMR_SHARE_BAR, "", 159, 120, 129, 10, SBS_HORZ | WS_TABSTOP},
        {"Static", -1, "Рассчет. цена", 159, 140, 48, 8, kLabel},
        {"Edit", IDC_MMR_BID, "", 208, 138, 38, 12, kShown},
        {"Edit", IDC_MMR_ASK, "", 250, 138, 38, 12, kShown},

        {"Static", -1, "Объем заявки в лотах", 84, 160, 84, 8, kLabel},
        {"Static", -1, "Макс. позиция в портфеле", 178, 160, 110, 8, kLabel},
        {"Button", IDC_MMR_DO_BID, "Покупка", 10, 172, 66, 10, kCheck},
        {"Edit", IDC_MMR_BID_SIZE, "", 84, 171, 70, 12, kEdit},
        {"Edit", IDC_MMR_BUY_CAP, "", 178, 171, 70, 12, kEdit},
        {"Button", IDC_MMR_DO_ASK, "Продажа", 10, 188, 66, 10, kCheck},
        {"Edit", IDC_MMR_ASK_SIZE, "", 84, 187, 70, 12, kEdit},
        {"Edit", IDC_MMR_SELL_CAP, "", 178, 187, 70, 12, kEdit},

        {"Static", -1, "Позиция в портфеле:", 10, 210, 72, 8, kLabel},
        {"Edit", IDC_MMR_POSITION, "", 84, 208, 50, 12, kShown},
        {"Static", -1, "Всего заявок", 142, 210, 46, 8, kLabel},
        {"Edit", IDC_MMR_TOTAL, "", 190, 208, 58, 12, kShown},
        {"Static", IDC_MMR_BUY_TOTAL_LABEL, "Покупка", 10, 226, 36, 8, kLabel},
        {"Edit", IDC_MMR_BUY_TOTAL, "", 48, 224, 50, 12, kShown},
        {"Static", IDC_MMR_SELL_TOTAL_LABEL, "Продажа", 106, 226, 36, 8, kLabel},
        {"Edit", IDC_MMR_SELL_TOTAL, "", 144, 224, 50, 12, kShown},
        {"Button", IDC_MMR_ORDERS, "Заявки", 200, 224, 40, 12, kPush},
        {"Button", IDC_MMR_PORTFOLIO, "Портфель", 244, 224, 44, 12, kPush},
        {"msctls_updown32", IDC_MMR_SPIN_1, "", 136, 208, 8, 12, 0},
        {"msctls_updown32", IDC_MMR_SPIN_2, "", 250, 208, 8, 12, 0},

        {"Button", IDC_MMR_CANCEL_ALL, "Снять все", 10, 242, 52, 14, kPush},
        {"Button", IDC_MMR_CANCEL_ASK, "Снять Ask", 66, 242, 52, 14, kPush},
        {"Button", IDC_MMR_CANCEL_BID, "Снять Bid", 122, 242, 52, 14, kPush},
        {"Button", IDC_MMR_CONFIGURATIONS, "Конфигурации...", 10, 258, 74, 14, kPush},
        {"Button", IDC_MMR_JOURNAL, "Журнал работы", 88, 258, 74, 14, kPush},
        {"Button", IDC_MMR_START, "Старт", 230, 246, 58, 24, kPush},
    }};

const DialogTemplate kConfigurations{
    IDD_MMR_CONFIGURATIONS,
    "Сохранение конфигурации",
    198,
    202,
    "MS Shell Dlg",
    8,
    kModal,
    {
        {"Button", 2138, "Сохраненные конфигурации:", 7, 4, 184, 134, BS_GROUPBOX},
        {"ListBox", IDC_MMS_LIST, "", 14, 16, 170, 98,
         LBS_SORT | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
        {"Button", IDC_MMS_REFRESH, "Обновить", 134, 118, 50, 14, kPush},
        {"Static", 2139, "Название конфигурации:", 7, 144, 184, 8, kLabel},
        {"Edit", IDC_MMS_NAME, "", 7, 154, 184, 12, kEdit},
        {"Button", IDOK, "Сохранить", 7, 180, 43, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_MMS_LOAD, "Загрузить", 54, 180, 43, 14, kPush},
        {"Button", IDC_MMS_DELETE, "Удалить", 101, 180, 43, 14, kPush},
        {"Button", IDCANCEL, "Закрыть", 148, 180, 43, 14, kPush},
    }};

const DialogTemplate kJournal{
    IDD_MMR_JOURNAL,
    "Журнал",
    434,
    255,
    "MS Shell Dlg",
    8,
    kModal,
    {
        {"Static", 2138, "Журнал робота:", 7, 7, 120, 8, kLabel},
        {"RichEdit20A", IDC_MMJ_TEXT, "", 7, 18, 420, 208,
         ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {"ComboBox", IDC_MMJ_HIDDEN, "", 300, 4, 60, 40, CBS_DROPDOWNLIST},
        {"Button", IDC_MMJ_CLEAR, "Очистить", 7, 234, 50, 14, kPush},
        {"Button", IDOK, "Закрыть", 377, 234, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
    }};

const platform::ui::StringEntry kStrings[] = {
    {IDS_MMR_TITLE, "Робот маркет-мейкера"},
};

}  // namespace
}  // namespace market_maker

void RegisterMarketMaker() {
    for (const platform::ui::DialogTemplate* t :
         {&market_maker::kMarketMaker, &market_maker::kConfigurations, &market_maker::kJournal})
        platform::ui::RegisterDialogTemplate(*t);
    platform::ui::RegisterStringTable(market_maker::kStrings);
}

}  // namespace res::strategies
