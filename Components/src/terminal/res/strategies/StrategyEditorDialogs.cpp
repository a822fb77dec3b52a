// The strategy editor's templates and texts.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/strategies/StrategyEditorResource.h"

namespace res::strategies {
namespace {

using platform::ui::DialogTemplate;

constexpr DWORD kModal = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kPage = DS_SETFONT | WS_CHILD | WS_CAPTION;
constexpr DWORD kLabel = SS_LEFT;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
constexpr DWORD kName = ES_AUTOHSCROLL | WS_BORDER | WS_DISABLED;
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kGrid =
    0x0001 | 0x0004 | 0x0008 | WS_BORDER | WS_TABSTOP;  // LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS

const DialogTemplate kSignals{
    IDD_STRATEGY_SIGNALS,
    "Шаг 2. Редактирование стратегии: Сигналы и фильтры.",
    384,
    209,
    "MS Shell Dlg",
    8,
    kPage,
    {
        {"Static", -1, "Стратегия:", 7, 9, 50, 8, kLabel},
        {"Edit", IDC_SE_NAME, "", 60, 7, 317, 12, kName},
        {"Button", -1, "Параметры стратегии", 7, 24, 370, 178, BS_GROUPBOX},
        {"Static", -1, "Укажите событие, с которым связан индикатор", 14, 36, 356, 8, kLabel},
        {"SysListView32", IDC_SE_SIGNALS_GRID, "", 14, 48, 356, 118, kGrid},
        {"Static", IDC_SE_SIGNALS_HINT,
         "Сигнал позволяет отправить заявку при выполнении условия.  \nФильтры позволяют задать "
         "дополнительные "
         "условия.",
         14, 172, 356, 24, kLabel},
    }};

const DialogTemplate kTerms{
    IDD_STRATEGY_TERMS,
    "Шаг 3. Редактирование стратегии: Условия событий.",
    384,
    209,
    "MS Shell Dlg",
    8,
    kPage,
    {
        {"Static", -1, "Стратегия:", 7, 9, 50, 8, kLabel},
        {"Edit", IDC_SE_NAME, "", 60, 7, 317, 12, kName},
        {"Button", -1, "Условия срабатывания", 7, 24, 370, 178, BS_GROUPBOX},
        {"Static", -1,
         "Задайте условия сигналов и фильтров, использующихся в стратегии.  Для сигналов установите объем "
         "выставляемой заявки.",
         14, 36, 356, 18, kLabel},
        {"SysListView32", IDC_SE_TERMS_GRID, "", 14, 58, 356, 136, kGrid},
    }};

const DialogTemplate kMargin{
    IDD_STRATEGY_MARGIN,
    "Шаг 4. Редактирование стратегии: Параметры торговли.",
    384,
    209,
    "MS Shell Dlg",
    8,
    kPage,
    {
        {"Static", -1, "Стратегия:", 7, 9, 50, 8, kLabel},
        {"Edit", IDC_SE_NAME, "", 60, 7, 317, 12, kName},
        {"Button", -1, "Параметры торговли", 7, 24, 370, 178, BS_GROUPBOX},
        {"Static", -1,
         "Укажите режим использования стратегии: «советник» или «торговый робот». В режиме «торгового "
         "робота» "
         "задайте параметры заявки.",
         14, 36, 356, 18, kLabel},
        {"Button", IDC_SE_POPUP, "Выводить информацию о сигнале во всплывающем окне", 14, 58, 300, 10,
         kCheck},
        {"Button", IDC_SE_LEGEND, "Отображать в легенде графика название стратегии и имя клиента", 14, 72,
         300, 10, kCheck},
        {"Button", IDC_SE_ADVISOR, "Запретить торговлю и использовать как советник", 14, 90, 300, 10,
         kRadio | WS_GROUP},
        {"Button", IDC_SE_TRADING, "Разрешить торговлю стратегии:", 14, 104, 150, 10, kRadio},
        {"Button", IDC_SE_ORDER_PARAMETERS, "Параметры заявки...", 170, 102, 80, 14, kPush | WS_GROUP},
        {"Button", IDC_SE_WITH_POSITION, "Позволять отправлять заявки при имеющейся позиции", 26, 122, 300,
         10, kCheck},
        {"Button", IDC_SE_OTHER_INDICATOR, "Повторно отправлять заявку только другим индикатором", 38, 136,
         300, 10, kRadio | WS_GROUP},
        {"Button", IDC_SE_ANY_INDICATOR, "Позволять отправлять заявку при сигнале независимо от индикатора",
         38, 150, 300, 10, kRadio},
        {"Button", IDC_SE_MARGIN_CREDIT, "Использовать маржинальный кредит", 26, 166, 300, 10,
         kCheck | WS_GROUP},
        {"Button", IDC_SE_OPPOSITE, "Отправлять заявки в направлении противоположном сигналам", 26, 180, 300,
         10, kCheck},
    }};

const DialogTemplate kOrder{
    IDD_STRATEGY_ORDER,
    "Параметры заявки",
    230,
    150,
    "MS Shell Dlg",
    8,
    kModal,
    {
        {"Static", -1, "Тип заявки", 7, 9, 60, 8, kLabel},
        {"Button", IDC_SO_MARKET, "Рыночная", 70, 8, 150, 10, kRadio | WS_GROUP},
        {"Button", IDC_SO_LIMIT, "Лимитированная по рынку", 70, 22, 150, 10, kRadio},
        {"Button", IDC_SO_DEVIATION, "Отклонение цены от:", 7, 42, 90, 10, kCheck | WS_GROUP},
        {"ComboBox", IDC_SO_SUBJECT, "", 100, 40, 70, 60, kList},
        {"Button", IDC_SO_PERCENT, "Процентов", 20, 58, 70, 10, kRadio | WS_GROUP},
        {"Button", IDC_SO_POINTS, "Пунктов", 20, 72, 70, 10, kRadio},
        {"Edit", IDC_SO_SIZE, "", 100, 63, 70, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP},
        {"Static", -1, "Клиент:", 7, 92, 40, 8, kLabel},
        {"ComboBox", IDC_SO_CLIENT, "", 50, 90, 173, 80, kList},
        {"Static", -1, "Счет:", 7, 110, 40, 8, kLabel},
        {"ComboBox", IDC_SO_ACCOUNT, "", 50, 108, 173, 80, kList},
        {"Button", IDOK, "OK", 119, 129, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 173, 129, 50, 14, kPush},
    }};

const DialogTemplate kList602{
    IDD_STRATEGY_LIST,
    "Список стратегий",
    260,
    160,
    "MS Shell Dlg",
    8,
    kModal,
    {
        {"ListBox", IDC_SL_LIST, "", 7, 7, 160, 146,
         LBS_SORT | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
        {"Button", -1, "Действия", 174, 4, 79, 70, BS_GROUPBOX},
        {"Button", IDC_SL_CREATE, "Создать...", 181, 17, 65, 14, kPush},
        {"Button", IDC_SL_EDIT, "Редактировать...", 181, 35, 65, 14, kPush},
        {"Button", IDC_SL_DELETE, "Удалить", 181, 53, 65, 14, kPush},
        {"Button", IDOK, "Добавить", 181, 121, 65, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 181, 139, 65, 14, kPush},
    }};

const platform::ui::StringEntry kStrings[] = {
    {IDS_SE_VALUE, "Значение"},
    {IDS_SE_INDICATOR, "Индикатор"},
    {IDS_SE_EVENT, "Событие"},
    {IDS_SE_CONDITION, "Условие"},
    {IDS_SE_VOLUME, "Объем заявки"},
    {IDS_SE_SIGNAL, "Сигнал"},
    {IDS_SE_FILTER, "Фильтр"},
    {IDS_SE_ENTER_LONG, "Открыть\n Купить"},
    {IDS_SE_ENTER_SHORT, "Открыть\n Продать"},
    {IDS_SE_EXIT_SHORT, "Закрыть\n Короткую"},
    {IDS_SE_EXIT_LONG, "Закрыть\n Длинную"},
    {IDS_SE_TERMS_TITLE, "Шаг 3. Редактирование стратегии: Условия событий."},
    {IDS_SE_SIGNALS_TITLE, "Шаг 2. Редактирование стратегии: Сигналы и фильтры."},
    {IDS_SE_BAD_VALUE, "Неверно заполнено поле \"Значение\""},
    {IDS_SE_INPUT_ERROR, "Ошибка ввода"},
    {IDS_SE_ATTENTION, "Внимание"},
    {IDS_SE_EDITING, "Редактирование стратегий"},
    {IDS_SE_NO_CONDITION, "Выберите направление хотя бы для одного сигнала или фильтра."},
    {IDS_SE_NO_CLIENT,
     "Для исполнения торговых операций по стратегии выберите клиента, отредактировав стратегию."},
    {IDS_SE_NO_ACCOUNTS,
     "У выбранного пользователя отсутствует счет.\nРабота стратегии с торговыми операциями невозможна без "
     "выбора "
     "счета."},
    {IDS_SE_CHOOSE_ACCOUNT,
     "Выберите счет пользователя.\nРабота стратегии с торговыми операциями невозможна без выбора счета."},
};

}  // namespace

void Register() {
    for (const DialogTemplate* t : {&kSignals, &kTerms, &kMargin, &kOrder, &kList602})
        platform::ui::RegisterDialogTemplate(*t);
    platform::ui::RegisterStringTable(kStrings);
}

}  // namespace res::strategies
