// The settings sheet's pages, each in the normal set (219 dialog units wide, the groups stacked) and
// the compact set (the lower groups moved into a second column), the extension ports dialog, and their
// texts.
#include <algorithm>
#include <deque>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/settings/Resource.h"

namespace res::settings {
namespace {

using platform::ui::DialogItem;
using platform::ui::DialogTemplate;

// Builds the dialog templates of the settings pages and hands them, with their texts, to the
// platform's registries. Pages with regular rows are generated from small tables, the others are
// written out item by item, and each compact page is computed from its normal one by moving the
// items below a split line. The split values in Register therefore depend on the coordinates used
// above, and the two must change together. The normal templates are filled during this unit's
// static initialisation, so Register must not run from another unit's static initialiser.
constexpr DWORD kPageStyle = DS_SETFONT | WS_CHILD | WS_CAPTION;
// ES_AUTOHSCROLL lets a text grow longer than its box. Password and number fields add their own
// flag to this base.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// The user can pick from the list but not type. CBS_SORT is left out on purpose of the base: lists
// that need alphabetical order add it, the others keep the order in which they are filled.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// For captions that need two lines; the items using it are 18 units high instead of 10.
constexpr DWORD kCheckWrapped = BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;

// The frame gets id -1, so code cannot address it by a number of its own. A frame that needs one
// is written out in full, as IDC_TRADE_CONNECTOR_GROUP is.
DialogItem Group(const char* text, short x, short y, short cx, short cy) {
    return {"Button", -1, text, x, y, cx, cy, BS_GROUPBOX};
}
// The height is fixed at 8 units, one line of text. A caption that wraps needs a full item, such
// as the 16 unit high IDC_TRADE_CONNECTOR_LABEL.
DialogItem Label(int id, const char* text, short x, short y, short cx) {
    return {"Static", id, text, x, y, cx, 8, SS_LEFT};
}

// The three frames span 5 to 123, 127 to 219 and 223 to 352. The compact page splits at 223, so
// every security item must start at 223 or lower, and everything of the server and proxy groups
// above it.
const DialogTemplate kServers{
    IDD_SETTINGS_SERVERS,
    "Соединение",
    219,
    355,
    "Tahoma",
    8,
    kPageStyle,
    {
        Group("Сервер", 5, 5, 209, 118),
        Label(IDC_SRV_ADDRESS_LABEL, "Адрес", 12, 20, 30),
        {"ComboBox", IDC_SRV_ADDRESSES, "", 45, 18, 110, 14, kDropList | CBS_SORT},
        {"Button", IDC_SRV_ADD, "+", 158, 17, 16, 14, kPush},
        {"Button", IDC_SRV_EDIT, "Изм", 175, 17, 18, 14, kPush},
        {"Button", IDC_SRV_DELETE, "-", 194, 17, 16, 14, kPush},
        {"Button", IDC_SRV_AUTO_CONNECT,
         " Установить соединение при запуске и      восстановить при обрыве через...", 12, 36, 150, 18,
         kCheckWrapped},
        {"Edit", IDC_SRV_PERIOD, "", 165, 39, 25, 12, kEdit},
        Label(-1, "сек.", 193, 41, 18),
        {"Button", IDC_SRV_GO_THROUGH, "Перебирать адреса из списка", 12, 58, 150, 10, kCheck},
        Label(IDC_SRV_USER_LABEL, "Имя", 12, 76, 40),
        {"Edit", IDC_SRV_USER, "", 60, 74, 145, 12, kEdit},
        Label(IDC_SRV_PASSWORD_LABEL, "Пароль", 12, 93, 40),
        {"Edit", IDC_SRV_PASSWORD, "", 60, 91, 145, 12, kEdit | ES_PASSWORD},
        {"Button", IDC_SRV_SAVE_PASSWORD, "Запомнить пароль", 60, 108, 100, 10, kCheck},
        // Hidden by the page: one trading system and its switch.
        {"Static", IDC_SRV_SYSTEM_LABEL, "Торговая система", 12, 110, 40, 8, SS_LEFT},
        {"ComboBox", IDC_SRV_SYSTEM, "", 60, 108, 100, 14, kDropList},
        {"Button", IDC_SRV_ACTIVE, "Активна", 165, 108, 40, 10, kCheck},
        Group("Прокси", 5, 127, 209, 92),
        Label(IDC_PROXY_TYPE_LABEL, "Тип", 12, 142, 40),
        {"ComboBox", IDC_PROXY_TYPE, "", 60, 140, 145, 14, kDropList},
        Label(IDC_PROXY_ADDRESS_LABEL, "Адрес", 12, 159, 40),
        {"Edit", IDC_PROXY_ADDRESS, "", 60, 157, 90, 12, kEdit},
        Label(IDC_PROXY_PORT_LABEL, "Порт", 155, 159, 20),
        {"Edit", IDC_PROXY_PORT, "", 177, 157, 28, 12, kEdit},
        {"Button", IDC_PROXY_AUTH, "Использовать аутентификацию", 60, 174, 140, 10, kCheck},
        Label(IDC_PROXY_USER_LABEL, "Имя", 12, 190, 40),
        {"Edit", IDC_PROXY_USER, "", 60, 188, 145, 12, kEdit},
        Label(IDC_PROXY_PASSWORD_LABEL, "Пароль", 12, 205, 40),
        {"Edit", IDC_PROXY_PASSWORD, "", 60, 203, 145, 12, kEdit | ES_PASSWORD},
        Group("Безопасность", 5, 223, 209, 129),
        Label(IDC_SEC_TYPE_LABEL, "Криптосистема", 12, 238, 50),
        {"ComboBox", IDC_SEC_TYPE, "", 65, 236, 140, 14, kDropList},
        Label(IDC_SEC_BASE_LABEL, "", 12, 252, 190),
        {"Edit", IDC_SEC_BASE, "", 12, 261, 175, 12, kEdit},
        {"Button", IDC_SEC_BROWSE_BASE, "...", 190, 261, 15, 12, kPush},
        Label(IDC_SEC_PRIVATE_LABEL, "", 12, 277, 190),
        {"Edit", IDC_SEC_PRIVATE, "", 12, 286, 175, 12, kEdit},
        {"Button", IDC_SEC_CHOOSE_PRIVATE, "...", 190, 286, 15, 12, kPush},
        Label(IDC_SEC_PUBLIC_LABEL, "", 12, 302, 190),
        {"Edit", IDC_SEC_PUBLIC, "", 12, 311, 175, 12, kEdit},
        {"Button", IDC_SEC_CHOOSE_PUBLIC, "...", 190, 311, 15, 12, kPush},
        {"Button", IDC_SEC_CONFIGURE, "Настроить", 12, 330, 60, 14, kPush},
        {"Button", IDC_SEC_USE_SSL, "Использовать SSL", 80, 332, 100, 10, kCheck},
    }};

// The events of the sound page: label, mode list, "..." button.
struct SAlarmRow {
    const char* label;
    int combo;
    int button;
};
// The ids follow no constant step (combos skip from 1217 to 1220, buttons from 1405 to 1643), so
// they are listed and not computed. Some recur on other pages: 1216 is also IDC_SRV_ADD, which
// works because each page is a dialog of its own.
constexpr SAlarmRow kAlarmRows[] = {
    {"Поступление сообщения", 1212, 1398},   {"Запрос на вывод средств", 1213, 1399},
    {"Маржинальное требование", 1214, 1400}, {"Запрос на перевод средств", 1215, 1402},
    {"Исполнение заявки", 1216, 1404},       {"Добавление заявки трейдеру", 1217, 1405},
    {"Срабатывание стоп-лосса", 1220, 1643}, {"Срабатывание тейк-профита", 1221, 1644},
    {"Срабатывание алерта", 1222, 1645},
};

// Turns each table row into three items on one line. A new event needs only a table row, as long
// as the page height of 355 still holds it.
std::vector<DialogItem> AlarmItems() {
    std::vector<DialogItem> items{
        {"Static", IDC_ALARM_HEADING, "Звуковое сопровождение событий:", 7, 7, 200, 8, SS_LEFT}};
    // Rows start at 24 and advance by 19, so the nine rows begin at 24, 43 and so on to 176. The
    // compact split repeats both numbers as 24 + 5 * 19.
    short y = 24;
    for (const SAlarmRow& row : kAlarmRows) {
        // Two units lower than the combo box, to line up with the text inside it. As the label is
        // never above its row's y, a split at that y moves the whole row together.
        items.push_back(Label(-1, row.label, 12, static_cast<short>(y + 2), 100));
        items.push_back({"ComboBox", row.combo, "", 115, y, 70, 14, kDropList});
        items.push_back({"Button", row.button, "...", 190, y, 16, 13, kPush});
        y = static_cast<short>(y + 19);
    }
    return items;
}

// Calls AlarmItems during static initialisation; kAlarmRows is constexpr, so it is ready by then.
const DialogTemplate kAlarm{IDD_SETTINGS_ALARM, "Звук", 219, 355, "Tahoma", 8, kPageStyle, AlarmItems()};

// One check box of a page made of check boxes; the general and the warning pages share it and
// differ in row height and step.
struct SCheckRow {
    int id;
    const char* text;
};
// Nine rows fill the frame: the last starts at 17 + 8 * 19 = 169 and ends at 187, while the frame
// ends at 195. A tenth would run from 188 to 206, into the group at 199, so adding one means
// moving everything below it and the compact split.
constexpr SCheckRow kGeneralChecks[] = {
    {IDC_GEN_CONFIG_AUTO_OPEN, "Открывать последнюю конфигурацию при старте программы"},
    {IDC_GEN_CONFIG_AUTO_SAVE, "Сохранять текущую конфигурацию при выходе из программы"},
    {IDC_GEN_NEWS_SINGLE, "Открывать новости в одном окне"},
    {IDC_GEN_ERROR_NOT_SHOW, "Не отображать диагностику сервера"},
    {IDC_GEN_ADMIN_VIEW, "Включить функции администрирования"},
    {IDC_GEN_FLIP_TO_TRAY, "Сворачивать в трей"},
    {IDC_GEN_DISABLE_TRADE_MENU, "Выключить функции расширенного торгового меню"},
    {IDC_GEN_STRATEGY_MENU, "Показывать меню стратегий и управления"},
    {IDC_GEN_DISABLE_PREVIEW, "Не открывать окно предварительного просмотра при приходе документа"},
};

// withDumps decides whether the page offers the sending of crash reports. Without it the check box
// is absent, not hidden, so a lookup of IDC_GEN_SEND_DUMPS finds no control on that page.
std::vector<DialogItem> GeneralItems(bool withDumps) {
    std::vector<DialogItem> items{Group("Основные", 5, 5, 209, 190)};
    short y = 17;
    for (const SCheckRow& row : kGeneralChecks) {
        items.push_back({"Button", row.id, row.text, 12, y, 198, 18, kCheckWrapped});
        y = static_cast<short>(y + 19);
    }
    // The title mentions reports only when their check box follows. The frame keeps its height in
    // both cases, so the groups below need no second set of coordinates.
    items.push_back(Group(withDumps ? "Журналы и отчеты" : "Журналы событий", 5, 199, 209, 44));
    items.push_back({"Button", IDC_GEN_JOURNAL, "Писать журналы событий", 12, 211, 190, 10, kCheck});
    if (withDumps)
        items.push_back({"Button", IDC_GEN_SEND_DUMPS, "Отправлять отчеты о нештатных ситуациях", 12, 226,
                         190, 10, kCheck});
    items.push_back(Group("Графики", 5, 247, 209, 44));
    items.push_back({"Button", IDC_GEN_CACHING, "Включить кэширование графиков", 12, 259, 190, 10, kCheck});
    items.push_back({"Button", IDC_GEN_HIDE_SCROLLBAR, "Скрывать полосу прокрутки при неактивном окне", 12,
                     274, 198, 10, kCheck});
    items.push_back(Group("Автообновление", 5, 295, 209, 28));
    items.push_back({"Button", IDC_GEN_UPDATER_SETTINGS, "Настройки...", 150, 305, 58, 14, kPush});
    items.push_back(Label(-1, "Дополнительные модули терминала", 12, 333, 130));
    items.push_back({"Button", IDC_GEN_PLUGINS_SETTINGS, "Настройки...", 150, 330, 58, 14, kPush});
    return items;
}

// The normal page has the reports check box; Register builds the compact one from a list without
// it.
const DialogTemplate kGeneral{IDD_SETTINGS_GENERAL, "Общие",           219, 355, "Tahoma", 8,
                              kPageStyle,           GeneralItems(true)};

// The ids are written as numbers because they have no names in the header. 1203 is also
// IDC_TRADE_CONNECTOR_ON, on another page.
constexpr SCheckRow kWarningChecks[] = {
    {1203, "Выставление заявки"},
    {1204, "Выставление стоплосса/алерта"},
    {1206, "Выставление тейкпрофита"},
    {1207, "Снятие заявки"},
    {1208, "Снятие стоплосса/алерта"},
    {1209, "Снятие тейкпрофита"},
    {1210, "Оповещения переговорной системы"},
    {1669, "Cрабатывание стоплоссов/алертов/тейкпрофитов"},
    {1670, "Работа с групповыми заявками"},
};

std::vector<DialogItem> WarningItems() {
    std::vector<DialogItem> items{
        {"Static", -1, "Выводить предупреждение при следующих событиях:", 7, 7, 205, 8, SS_LEFT}};
    // Single line check boxes take a step of 16, so the nine rows begin at 24, 40 and so on to
    // 152. The compact split uses the same start and step.
    short y = 24;
    for (const SCheckRow& row : kWarningChecks) {
        items.push_back({"Button", row.id, row.text, 12, y, 198, 10, kCheck});
        y = static_cast<short>(y + 16);
    }
    return items;
}

const DialogTemplate kWarning{IDD_SETTINGS_WARNING, "Предупреждения", 219, 355, "Tahoma", 8,
                              kPageStyle,           WarningItems()};

// The compact page splits at 82, the top of the order window group: only the group of defaults,
// which ends at 77, stays in the first column.
const DialogTemplate kTrade{
    IDD_SETTINGS_TRADE,
    "Торговля",
    219,
    355,
    "Tahoma",
    8,
    kPageStyle,
    {
        Group("Параметры по умолчанию", 5, 5, 209, 72),
        {"Button", IDC_TRADE_USE_MARKET, "Рынок:", 12, 20, 52, 10, kCheck},
        {"ComboBox", IDC_TRADE_MARKET, "", 70, 18, 138, 14, kDropList | CBS_SORT},
        {"Button", IDC_TRADE_USE_CLIENT, "Клиент:", 12, 38, 52, 10, kCheck},
        {"ComboBox", IDC_TRADE_CLIENT, "", 70, 36, 138, 14, kDropList | CBS_SORT},
        {"Button", IDC_TRADE_USE_ACCOUNT, "Счет:", 12, 56, 52, 10, kCheck},
        {"ComboBox", IDC_TRADE_ACCOUNT, "", 70, 54, 138, 14, kDropList | CBS_SORT},
        Group("Окно заявки", 5, 82, 209, 130),
        Label(-1, "Порядок движения курсора:", 12, 94, 130),
        {"ListBox", IDC_TRADE_CURSOR_ORDER, "", 12, 106, 130, 100,
         LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
        {"Button", IDC_TRADE_UP, "Вверх", 150, 106, 56, 14, kPush},
        {"Button", IDC_TRADE_DOWN, "Вниз", 150, 124, 56, 14, kPush},
        {"Button", IDC_TRADE_BUY_ON_TOP, "Купля сверху", 146, 160, 66, 10, BS_AUTORADIOBUTTON | WS_TABSTOP},
        {"Button", IDC_TRADE_SELL_ON_TOP, "Продажа сверху", 146, 176, 66, 10, BS_AUTORADIOBUTTON},
        Group("Портфель", 5, 216, 209, 30),
        {"Button", IDC_TRADE_USE_PORTFOLIO, "Оценивать портфель по рынку каждые:", 12, 229, 150, 10, kCheck},
        {"Edit", IDC_TRADE_PERIOD, "", 164, 227, 25, 12, kEdit},
        Label(-1, "сек.", 192, 229, 18),
        {"Button", IDC_TRADE_CONNECTOR_GROUP, "", 5, 252, 209, 70, BS_GROUPBOX},
        {"Static", IDC_TRADE_CONNECTOR_LABEL,
         "Настройка адаптера для исполнения заявок через внешние системы", 12, 260, 195, 16, SS_LEFT},
        {"Button", IDC_TRADE_CONNECTOR_ON, "Подключить внешний коннектор", 12, 280, 190, 10, kCheck},
        {"ComboBox", IDC_TRADE_CONNECTOR, "", 12, 298, 130, 14, kDropList},
        {"Button", IDC_TRADE_CONNECTOR_SETTINGS, "Настроить", 150, 297, 56, 14, kPush},
    }};

// A popup dialog of its own, not a page of the sheet, so it has no compact form. ES_NUMBER keeps
// letters from being typed but checks neither the size of the numbers nor that the first is below
// the last.
const DialogTemplate kPlugins{IDD_SETTINGS_PLUGINS,
                              "Настройки расширений",
                              200,
                              62,
                              "Tahoma",
                              8,
                              DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                              {
                                  Label(1192, "Диапазон портов для работы расширений Dalvyn:", 7, 8, 186),
                                  {"Edit", IDC_PLUGINS_FIRST, "", 7, 20, 50, 12, kEdit | ES_NUMBER},
                                  Label(-1, "-", 62, 22, 6),
                                  {"Edit", IDC_PLUGINS_LAST, "", 72, 20, 50, 12, kEdit | ES_NUMBER},
                                  {"Button", IDOK, "OK", 89, 41, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
                                  {"Button", IDCANCEL, "Отмена", 143, 41, 50, 14, kPush},
                              }};

// Also a popup without a compact form. IDOK and IDCANCEL keep their standard numbers under other
// captions, so Enter and Esc work as in any dialog.
const DialogTemplate kSoundSettings{
    IDD_SOUND_SETTINGS,
    "Выбрать звуковой сигнал",
    220,
    90,
    "Tahoma",
    8,
    DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        Label(2138, "Событие", 7, 8, 35),
        Label(IDC_SOUND_EVENT, "", 45, 8, 168),
        {"Button", IDC_SOUND_SPEAKER, "Использовать PC Speaker", 7, 24, 150, 10,
         BS_AUTORADIOBUTTON | WS_TABSTOP},
        {"Button", IDC_SOUND_FROM_FILE, "Выбрать файл", 7, 38, 150, 10, BS_AUTORADIOBUTTON},
        {"Edit", IDC_SOUND_FILE, "", 7, 52, 186, 12, kEdit},
        {"Button", IDC_SOUND_BROWSE, "...", 196, 52, 17, 12, kPush},
        {"Button", IDOK, "Сохранить", 109, 70, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отменить", 163, 70, 50, 14, kPush},
    }};

// The compact page: what lies at or below `split` moves into a second column beside the rest, so the
// page is about twice as wide and much lower.
DialogTemplate Compact(const DialogTemplate& normal, UINT id, short split) {
    // Works on a copy, since the normal template is registered too. Control ids, captions and
    // styles stay the same, so code can address the items of either set by the same numbers.
    DialogTemplate compact = normal;
    compact.id = id;
    short bottom = 0;
    for (DialogItem& item : compact.items) {
        // Only the top edge decides, so an item that starts above the split stays in the first
        // column even if it reaches below it.
        if (item.y >= split) {
            // A shift by the full page width keeps the margins: x 12 becomes 12 + 219 = 231.
            item.x = static_cast<short>(item.x + normal.cx);
            // An item exactly at the split lands at 5, the top margin of the first group. On the
            // server page, 223 becomes 5 and 261 becomes 43.
            item.y = static_cast<short>(item.y - split + 5);
        }
        // Runs after the move, so it measures final positions. At most 14 units of an item's
        // height count, so tall frames and lists enter with their top part only.
        bottom = std::max(bottom, static_cast<short>(item.y + std::min<short>(item.cy, 14)));
    }
    compact.cx = static_cast<short>(normal.cx * 2);
    // On the server page the lowest item is the proxy password at 203 + 12 = 215, which gives a
    // height of 222 instead of 355.
    compact.cy = static_cast<short>(bottom + 7);
    return compact;
}

// The rows with bare numbers name the sound events, in the same order as kAlarmRows.
// IDS_SETTINGS_ERROR has no row here, as its number belongs to the formula area's text.
constexpr platform::ui::StringEntry kStrings[] = {
    {IDS_SETTINGS_SHEET, "Настройки"},
    {IDS_SETTINGS_ATTENTION, "Внимание"},
    {IDS_TRADE_PERIOD_TOO_SHORT, "Минимальное значение интервала между пересчетами портфеля - 10 секунд."},
    {IDS_TRADE_RECONNECT, "Изменения коннекторов вступят в силу только после переподключения!"},
    {IDS_ALARM_MODE_NONE, "Нет"},
    {40276, "поступление сообщения"},
    {40277, "запрос на вывод средств"},
    {40211, "Маржинальное требование"},
    {40278, "Запрос на перевод средств"},
    {40279, "исполнение заявки"},
    {40280, "добавление заявки трейдеру"},
    {40283, "срабатывание стоп-лосса"},
    {40284, "срабатывание тейк-профита"},
    {40285, "срабатывание алерта"},
    {IDS_ALARM_MODE_ONCE, "Один раз"},
    {IDS_ALARM_MODE_ALWAYS, "Все время"},
    {IDS_SERVERS_NONE_ACTIVE, "Хотя бы одна торговая система должна быть активна."},
    {IDS_SERVERS_DUPLICATE, "Запись с таким же адресом и портом сервера уже существует"},
    {IDS_SERVERS_BAD_KEY, "Неверный формат ключа"},
    {IDS_SERVERS_SECURITY, "Безопасность"},
    {IDS_SERVERS_SECURITY_INIT, "Ошибка инициализации безопасности."},
};

}  // namespace

void Register() {
    // Built once, on the first call, and kept until the program ends, like the normal templates.
    // Each split is the y of the first item to move: for the sound page 24 + 5 * 19 = 119, which
    // leaves five rows on the left and moves four.
    static const std::deque<DialogTemplate> compact{
        Compact(kServers, IDD_SETTINGS_SERVERS_COMPACT, 223),
        Compact(kAlarm, IDD_SETTINGS_ALARM_COMPACT, 24 + 5 * 19),
        Compact(
            [] {
                DialogTemplate general = kGeneral;
                // Replaces the copied list before the split, so the compact page never contains
                // the reports check box.
                general.items = GeneralItems(false);
                return general;
            }(),
            IDD_SETTINGS_GENERAL_COMPACT, 199),
        Compact(kWarning, IDD_SETTINGS_WARNING_COMPACT, 24 + 5 * 16),
        Compact(kTrade, IDD_SETTINGS_TRADE_COMPACT, 82),
    };
    // A list of pointers, because a braced list of templates would copy each one with all its
    // items.
    for (const DialogTemplate* page :
         {&kServers, &kAlarm, &kGeneral, &kWarning, &kTrade, &kPlugins, &kSoundSettings})
        platform::ui::RegisterDialogTemplate(*page);
    for (const DialogTemplate& page : compact) platform::ui::RegisterDialogTemplate(page);
    platform::ui::RegisterStringTable(kStrings);
}

}  // namespace res::settings
