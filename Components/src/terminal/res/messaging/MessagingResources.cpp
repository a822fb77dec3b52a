// The notices' texts in the program's first language, and the notice of new messages.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/messaging/Resource.h"

namespace res::messaging {
namespace {

const platform::ui::StringEntry kStrings[] = {
    {IDS_SOUND_FILE_FAILED,
     "Ошибка воспроизведения звукового файла.\nВозможно, файл отсутствует или имеет неправильный формат.\n "
     "Включён PC Speaker. Воспроизведение звука на событие отключено."},
    {IDS_WITHDRAWAL_REQUEST, "Запрос на вывод средств "},
    {IDS_WITHDRAWAL_REQUEST_TEXT, "От \"%s\" со счета \"%s\" по распоряжению № %s"},
    {IDS_MARGIN_CALL, "Маржинальное требование"},
    {IDS_TALKING_SYSTEM, "Переговорная система"},
    {IDS_TALK_NO_ADDRESSEE, "В списке не выбрано ни одного получателя"},
    {IDS_TALK_EVERYBODY, "Всем"},
    {IDS_TALK_NO_CLIENT, "Не выбран клиент для отправки"},
    {IDS_TALK_FILE_RECEIVED, "Загрузка файла %s завершена. Размер %s."},
    {IDS_MARGIN_CALL_BELOW_START,
     "Уведомляем Вас о том, что стоимость портфеля %s опустилась ниже начальной маржи %s и задолженность "
     "составляет %f. Рекомендуем довнести денежные средства в размере/ценные бумаги, либо закрыть позиции "
     "для того, чтобы увеличить долю собственных средств в портфеле. При уменьшение стоимости портфеля ниже "
     "минимальной маржи %s мы будем вынуждены совершить сделки, направленные на уменьшение объема Ваших "
     "обязательств."},
    {IDS_MARGIN_CALL_BELOW_LEVEL,
     "Добрый день. Уведомляем Вас о том, что уровень текущей фактической маржи опустился ниже допустимого "
     "значения в %s %% и составляет %s %%. Рекомендуем Вам до %s довнести денежные средства%s либо закрыть "
     "позиции для того, чтобы увеличить долю собственных средств в портфеле до %.2f %%. При падении уровня "
     "текущей маржи ниже %.2f %% мы будем вынуждены совершить сделки, направленные на уменьшение объема "
     "Ваших обязательств."},
    {IDS_MARGIN_CALL_RESERVED,
     "Внимание! Сумма зарезервированных денежных средств на рынке %s по клиенту %s, счет: %s-%s по "
     "состоянию на %s %s превышает текущий лимит на %f. Необходимо внести денежные средства в сумме %f, или "
     "сократить позиции."},
    {IDS_TRANSFER_REQUEST, "Запрос на перевод средств"},
    {IDS_ALERTS_LISTED, "Загружено %d из %d марж. требований.\n%s"},
    {IDS_NEW_MESSAGES, "В переговорной системе %d новых сообщений."},
    {IDS_NEWS_TITLE, "Новости"},
    {IDS_NEWS_TIME, "Время"},
    {IDS_NEWS_HEADLINE, "Заголовок"},
    {IDS_NEWS_FONT, "Настройка шрифта..."},
    {IDS_NEWS_MOVE_TO_DESK, "Перенести на рабочий стол"},
    {IDS_FILES_NAME, "Название"},
    {IDS_FILES_SIZE, "Размер"},
    {IDS_FILES_STATUS, "Статус"},
    {IDS_FILES_FROM, "От"},
    {IDS_FILES_DATE, "Дата"},
    {IDS_EVENTS_MESSAGE, "Сообщение"},
    {IDS_INFO_CLIENT, "Клиент"},
    {IDS_INFO_CERTIFICATE, "Сертификат"},
    {IDS_INFO_PREVIOUS_SESSION, "Пред.сессия"},
    {IDS_INFO_SERVER, "Сервер"},
    {IDS_INFO_ADDRESS, "Адрес"},
    {IDS_INFO_PORT, "Порт"},
    {IDS_INFO_CONNECTION, "Соединение"},
};

const platform::ui::MenuTemplate kFilesMenu{IDR_FILES_MENU,
                                            {{"files",
                                              0,
                                              {{"Сохранить", 33087},
                                               {"Удалить", 33085},
                                               {"Подписать", 33395},
                                               {"Просмотр", 33428},
                                               {"Просмотреть и подписать", 33429}}}}};

// A popup with a caption and a modal frame, and no system menu.
const platform::ui::DialogTemplate kNewMessageDialog{
    IDD_NEW_MESSAGE,
    "Сообщение переговорной системы",
    213,
    126,
    "Tahoma",
    8,
    DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION,
    {
        {"Static", IDC_NEW_MESSAGE_COUNT, "В переговорной системе 5 новых сообщений.", 7, 7, 199, 22,
         SS_CENTER},
        {"Button", IDC_NEW_MESSAGE_GROUP, "", 7, 31, 199, 55, BS_GROUPBOX},
        {"Button", IDC_NEW_MESSAGE_NEXT, "Оповестить при следующем сообщении.", 16, 39, 155, 10,
         BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {"Button", IDC_NEW_MESSAGE_SWITCH_OFF, "Отключить оповещение на", 16, 55, 106, 10,
         BS_AUTORADIOBUTTON},
        {"Edit", IDC_NEW_MESSAGE_MINUTES, "", 126, 53, 21, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
        {"Static", IDC_NEW_MESSAGE_MINUTES_LABEL, "минут.", 153, 55, 24, 8, SS_LEFT},
        {"Button", IDC_NEW_MESSAGE_STOP, "Прекратить оповещение.", 16, 70, 103, 10, BS_AUTORADIOBUTTON},
        {"Button", IDC_NEW_MESSAGE_OPEN, "Открыть переговорную систему", 16, 90, 132, 10,
         BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
        {"Button", IDOK, "OK", 77, 105, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
    }};

// The controls' classes and styles by their Windows names and numbers: tabs (TCS_CLOSEBUTTON), a
// tree with buttons, lines and tips, a report list of owner data that keeps its selection shown.
constexpr const char* kTabClass = "SysTabControl32";
constexpr const char* kTreeClass = "SysTreeView32";
constexpr const char* kListClass = "SysListView32";
constexpr DWORD kTabClose = 0x8;
constexpr DWORD kContactTreeStyle = 0x1 | 0x2 | 0x4 | 0x800;
constexpr DWORD kFileListStyle = 0x1 | 0x8 | 0x1000;

// The talking system's left pane: the contact tree and, under the second tab, the files; the tabs
// over both, the switch to on-line contacts below.
const platform::ui::DialogTemplate kTalkingContactsDialog{
    IDD_TALK_CONTACTS,
    "",
    120,
    200,
    "Tahoma",
    8,
    DS_SETFONT | WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
    {
        {kTabClass, IDC_TALK_CONTACT_TABS, "", 0, 0, 120, 14, WS_CLIPSIBLINGS},
        {kTreeClass, IDC_TALK_CONTACT_TREE, "", 0, 15, 120, 162, kContactTreeStyle | WS_BORDER | WS_TABSTOP},
        {kListClass, IDC_TALK_FILES, "", 0, 15, 120, 162, kFileListStyle | WS_BORDER | WS_TABSTOP},
        {"Button", IDC_TALK_ONLINE_ONLY, "  Показывать только             находящихся на связи", 3, 179, 114,
         20, BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP},
    }};

// The talking system's log: one list of messages over the whole pane.
const platform::ui::DialogTemplate kTalkingLogDialog{
    IDD_TALK_LOG,
    "",
    367,
    102,
    "Tahoma",
    8,
    DS_SETFONT | WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
    {
        {"ListBox", IDC_TALK_LOG, "", 0, 0, 367, 102,
         LBS_NOTIFY | LBS_OWNERDRAWVARIABLE | LBS_NOINTEGRALHEIGHT | WS_VSCROLL},
    }};

// The talking system's console: the next message over the conversations' tabs and the two buttons.
const platform::ui::DialogTemplate kTalkingConsoleDialog{
    IDD_TALK_CONSOLE,
    "",
    367,
    70,
    "Tahoma",
    8,
    DS_SETFONT | WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
    {
        {"Edit", IDC_TALK_EDIT, "", 0, 0, 367, 50,
         ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {kTabClass, IDC_TALK_CONVERSATIONS, "", 0, 53, 200, 16, WS_CLIPSIBLINGS | kTabClose},
        {"Button", IDC_TALK_SEND, "Отправить  сообщение", 203, 53, 90, 16, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_TALK_SEND_FILE, "Отправить файл", 296, 53, 71, 16, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// A child of the news window: the text over the whole of it.
const platform::ui::DialogTemplate kNewsDialog{
    IDD_NEWS,
    "",
    226,
    122,
    "Courier New",
    8,
    DS_SETFONT | WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
    {
        {"Edit", IDC_NEWS_TEXT, "", 1, 0, 225, 122, ES_MULTILINE | ES_READONLY | WS_VSCROLL | ES_AUTOVSCROLL},
    }};

// A child of the information pane: one list of properties over the whole of it.
const platform::ui::DialogTemplate kInfoPropsDialog{
    IDD_INFO_PROPS,
    "",
    124,
    29,
    "Tahoma",
    8,
    DS_SETFONT | WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
    {
        {"ListBox", IDC_INFO_PROPS_LIST, "", 0, 0, 124, 29, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP},
    }};

// Made hidden: it is shown once it holds the first message.
const platform::ui::DialogTemplate kErrorMessageDialog{
    IDD_ERROR_MESSAGE,
    "Сообщение",
    256,
    102,
    "Tahoma",
    8,
    DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        // The rich edit class, by the name the window layer registers it under.
        {"RichEdit20A", IDC_ERROR_MESSAGE_TEXT, "", 7, 9, 242, 67,
         ES_MULTILINE | ES_READONLY | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {"Button", IDOK, "OK", 188, 79, 50, 16, BS_DEFPUSHBUTTON | WS_TABSTOP},
    }};

const platform::ui::DialogTemplate kAlertMessageDialog{
    IDD_ALERT_MESSAGE,
    "Внимание!",
    276,
    193,
    "Tahoma",
    8,
    DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {"ListBox", IDC_ALERT_LIST, "", 42, 7, 227, 76,
         LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP},
        {"Static", IDC_ALERT_CAPTION, "", 42, 87, 227, 19, SS_LEFT},
        {"Static", IDC_ALERT_TEXT, "", 42, 105, 227, 66, SS_LEFT},
        {"Static", IDC_ALERT_ICON, "", 7, 7, 20, 20, SS_ICON},
        {"Button", IDOK, "OK", 165, 174, 50, 16, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 219, 174, 50, 16, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// No resize handling: the box keeps its size whatever the frame's.
const platform::ui::DialogTemplate kPictureViewerDialog{
    IDD_PICTURE_VIEWER,
    "",
    275,
    221,
    "MS Shell Dlg",
    8,
    DS_SETFONT | WS_CHILD | WS_VISIBLE,
    {
        {"Static", IDC_PICTURE_BOX, "", 0, 0, 273, 219, SS_LEFT | WS_CLIPSIBLINGS | WS_CLIPCHILDREN},
        {"Button", IDCANCEL, "Закрыть", 223, 207, 50, 14, BS_PUSHBUTTON | WS_DISABLED},
    }};

const platform::ui::DialogTemplate kMarketPortraitsDialog{
    IDD_MARKET_PORTRAITS,
    "Портреты рынка",
    354,
    233,
    "MS Shell Dlg",
    8,
    DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        // LVS_REPORT | LVS_SHOWSELALWAYS
        {"SysListView32", IDC_MARKET_PORTRAITS_LIST, "", 2, 7, 350, 207,
         0x0001 | 0x0008 | WS_BORDER | WS_TABSTOP},
        {"Button", IDOK, "Открыть выбранные портреты", 2, 215, 120, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Закрыть", 302, 215, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// Buttons, lines, lines at the root, the selection always shown.
constexpr DWORD kTickerTree = 0x1 | 0x2 | 0x4 | 0x20 | WS_BORDER | WS_TABSTOP;

const platform::ui::DialogTemplate kChooseTickersDialog{
    IDD_CHOOSE_TICKERS,
    "Выбрать инструменты",
    316,
    196,
    "MS Shell Dlg",
    8,
    DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {"Static", IDC_CHOOSE_TICKERS_AVAILABLE_LABEL, "Доступные инструменты", 7, 7, 130, 8, SS_LEFT},
        {"SysTreeView32", IDC_CHOOSE_TICKERS_AVAILABLE, "", 7, 18, 130, 150, kTickerTree | WS_GROUP},
        {"Button", IDC_CHOOSE_TICKERS_ADD, ">>>", 143, 70, 30, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_CHOOSE_TICKERS_REMOVE, "<<<", 143, 90, 30, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Static", IDC_CHOOSE_TICKERS_CHOSEN_LABEL, "Выбранные инструменты", 179, 7, 130, 8, SS_LEFT},
        {"SysTreeView32", IDC_CHOOSE_TICKERS_CHOSEN, "", 179, 18, 130, 150, kTickerTree},
        {"Button", IDOK, "OK", 205, 175, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 259, 175, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

}  // namespace

void Register() {
    platform::ui::RegisterDialogTemplate(kChooseTickersDialog);
    platform::ui::RegisterDialogTemplate(kErrorMessageDialog);
    platform::ui::RegisterDialogTemplate(kAlertMessageDialog);
    platform::ui::RegisterDialogTemplate(kNewMessageDialog);
    platform::ui::RegisterDialogTemplate(kInfoPropsDialog);
    platform::ui::RegisterDialogTemplate(kNewsDialog);
    platform::ui::RegisterDialogTemplate(kTalkingContactsDialog);
    platform::ui::RegisterDialogTemplate(kTalkingLogDialog);
    platform::ui::RegisterDialogTemplate(kTalkingConsoleDialog);
    platform::ui::RegisterDialogTemplate(kPictureViewerDialog);
    platform::ui::RegisterDialogTemplate(kMarketPortraitsDialog);
    platform::ui::RegisterStringTable(kStrings);
    platform::ui::RegisterMenuTemplate(kFilesMenu);
}

}  // namespace res::messaging
