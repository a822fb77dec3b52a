// The trading connectors' dialogs and texts.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/connectors/Resource.h"

namespace res::connectors {
namespace {

using platform::ui::DialogTemplate;

constexpr DWORD kModal = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

const DialogTemplate kQvSettings{
    IDD_QV_CONNECTOR_SETTINGS,
    "Tessamar",
    243,
    103,
    "MS Shell Dlg",
    8,
    kModal,
    {
        {"Static", 2138, "Логин", 7, 9, 50, 8, SS_LEFT},
        {"Edit", IDC_QV_LOGIN, "", 62, 7, 60, 12, kEdit},
        {"Static", 2139, "Пароль", 7, 25, 50, 8, SS_LEFT},
        {"Edit", IDC_QV_PASSWORD, "", 62, 23, 60, 12, kEdit | ES_PASSWORD},
        {"Static", 2140, "Хост", 130, 9, 30, 8, SS_LEFT},
        {"Edit", IDC_QV_HOST, "", 162, 7, 74, 12, kEdit},
        {"Static", 2141, "Порт", 130, 25, 30, 8, SS_LEFT},
        {"Edit", IDC_QV_PORT, "", 162, 23, 74, 12, kEdit},
        {"Static", 2142, "Номер стратегии", 7, 43, 60, 8, SS_LEFT},
        {"Edit", IDC_QV_STRATEGY, "", 72, 41, 50, 12, kEdit},
        {"Button", IDC_QV_SEND_ALL_DEALS, "Отправлять все сделки", 130, 42, 106, 10, kCheck},
        {"Button", IDC_QV_LOAD_DEALS, "Подгружать последние сделки при подключении", 7, 60, 229, 10, kCheck},
        {"Button", IDOK, "OK", 132, 82, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 186, 82, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kGroup = BS_GROUPBOX;

// The three markets' blocks one under another; the edit and the list of a code share their place.
const DialogTemplate kQuikSettings{
    IDD_QUIK_CONNECTOR_SETTINGS,
    "Настройки коннектора QUIK",
    300,
    268,
    "MS Shell Dlg",
    8,
    kModal,
    {
        {"Static", 2150, "Путь к директории с терминалом QUIK", 7, 7, 200, 8, SS_LEFT},
        {"Edit", IDC_QUIK_DIR, "", 7, 18, 262, 12, kEdit},
        {"Button", IDC_QUIK_BROWSE, "...", 273, 17, 20, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", 2151, "Фондовый рынок", 7, 36, 286, 66, kGroup},
        {"Static", 2152, "Код клиента", 14, 50, 60, 8, SS_LEFT},
        {"Edit", IDC_QUIK_CODE, "", 76, 48, 70, 12, kEdit},
        {"ComboBox", IDC_QUIK_CODE_LIST, "", 76, 48, 70, 80, kDropList},
        {"Static", 2153, "Счет ММВБ", 154, 50, 50, 8, SS_LEFT},
        {"Edit", IDC_QUIK_ACCOUNT, "", 206, 48, 80, 12, kEdit},
        {"Button", IDC_QUIK_SEND_ALL, "Отправлять все сделки", 14, 66, 120, 10, kCheck},
        {"Static", 2154, "Номер стратегии", 154, 66, 60, 8, SS_LEFT},
        {"Edit", IDC_QUIK_STRATEGY, "", 216, 64, 70, 12, kEdit},
        {"Button", IDC_QUIK_LOAD_DEALS, "Подгружать последние сделки при подключении", 14, 84, 250, 10,
         kCheck},
        {"Button", 2155, "Срочный рынок", 7, 106, 286, 66, kGroup},
        {"Static", 2156, "Счет FORTS", 14, 120, 60, 8, SS_LEFT},
        {"Edit", IDC_QUIK_ACC_F, "", 76, 118, 70, 12, kEdit},
        {"ComboBox", IDC_QUIK_ACC_F_LIST, "", 76, 118, 70, 80, kDropList},
        {"Button", IDC_QUIK_SHORTNAME_F, "Отправлять полный код инструмента", 154, 120, 135, 10, kCheck},
        {"Button", IDC_QUIK_SEND_ALL_F, "Отправлять все сделки", 14, 136, 120, 10, kCheck},
        {"Static", 2157, "Номер стратегии", 154, 136, 60, 8, SS_LEFT},
        {"Edit", IDC_QUIK_STRATEGY_F, "", 216, 134, 70, 12, kEdit},
        {"Button", IDC_QUIK_LOAD_DEALS_F, "Подгружать последние сделки при подключении", 14, 154, 250, 10,
         kCheck},
        {"Button", 2158, "Санкт-Петербургская биржа", 7, 176, 286, 66, kGroup},
        {"Static", 2159, "Код клиента", 14, 190, 60, 8, SS_LEFT},
        {"Edit", IDC_QUIK_CODE_BEX, "", 76, 188, 70, 12, kEdit},
        {"ComboBox", IDC_QUIK_CODE_BEX_LIST, "", 76, 188, 70, 80, kDropList},
        {"Static", 2160, "Торговый счет", 154, 190, 50, 8, SS_LEFT},
        {"Edit", IDC_QUIK_ACC_BEX, "", 206, 188, 80, 12, kEdit},
        {"Button", IDC_QUIK_SEND_ALL_BEX, "Отправлять все сделки", 14, 206, 120, 10, kCheck},
        {"Static", 2161, "Номер стратегии", 154, 206, 60, 8, SS_LEFT},
        {"Edit", IDC_QUIK_STRATEGY_BEX, "", 216, 204, 70, 12, kEdit},
        {"Button", IDC_QUIK_LOAD_DEALS_BEX, "Подгружать последние сделки при подключении", 14, 224, 250, 10,
         kCheck},
        {"Button", IDC_QUIK_DEMO_CLASS, "Использовать игровой режим QUIK", 7, 250, 150, 10, kCheck},
        {"Button", IDOK, "Сохранить", 186, 247, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 243, 247, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// Each market's login, password, host and port (fixed), its strategy number and switches.
const DialogTemplate kBrevantSettings{
    IDD_BREVANT_CONNECTOR_SETTINGS,
    "Brevant",
    243,
    225,
    "MS Shell Dlg",
    8,
    kModal,
    {
        {"Button", IDC_BREVANT_STOCK_GROUP, "Фондовый рынок", 7, 4, 229, 88, kGroup},
        {"Static", 2138, "Логин", 14, 19, 44, 8, SS_LEFT},
        {"Edit", IDC_BREVANT_LOGIN, "", 60, 17, 60, 12, kEdit},
        {"Static", 2139, "Пароль", 14, 35, 44, 8, SS_LEFT},
        {"Edit", IDC_BREVANT_PASSWORD, "", 60, 33, 60, 12, kEdit | ES_PASSWORD},
        {"Static", 2140, "Хост", 128, 19, 28, 8, SS_LEFT},
        {"Edit", IDC_BREVANT_HOST, "", 158, 17, 70, 12, kEdit},
        {"Static", 2141, "Порт", 128, 35, 28, 8, SS_LEFT},
        {"Edit", IDC_BREVANT_PORT, "", 158, 33, 70, 12, kEdit | WS_DISABLED},
        {"Button", IDC_BREVANT_SEND_ALL, "Отправлять все сделки", 14, 53, 106, 10, kCheck},
        {"Static", 2142, "Номер стратегии", 128, 53, 60, 8, SS_LEFT},
        {"Edit", IDC_BREVANT_STRATEGY, "", 188, 51, 40, 12, kEdit},
        {"Button", IDC_BREVANT_LOAD_DEALS, "Подгружать последние сделки при подключении", 14, 71, 215, 10,
         kCheck},
        {"Button", IDC_BREVANT_FUTURES_GROUP, "Срочный рынок", 7, 98, 229, 88, kGroup},
        {"Static", 2143, "Логин", 14, 113, 44, 8, SS_LEFT},
        {"Edit", IDC_BREVANT_LOGIN_F, "", 60, 111, 60, 12, kEdit},
        {"Static", 2144, "Пароль", 14, 129, 44, 8, SS_LEFT},
        {"Edit", IDC_BREVANT_PASSWORD_F, "", 60, 127, 60, 12, kEdit | ES_PASSWORD},
        {"Static", 2145, "Хост", 128, 113, 28, 8, SS_LEFT},
        {"Edit", IDC_BREVANT_HOST_F, "", 158, 111, 70, 12, kEdit},
        {"Static", 2146, "Порт", 128, 129, 28, 8, SS_LEFT},
        {"Edit", IDC_BREVANT_PORT_F, "", 158, 127, 70, 12, kEdit | WS_DISABLED},
        {"Button", IDC_BREVANT_SEND_ALL_F, "Отправлять все сделки", 14, 147, 106, 10, kCheck},
        {"Static", 2147, "Номер стратегии", 128, 147, 60, 8, SS_LEFT},
        {"Edit", IDC_BREVANT_STRATEGY_F, "", 188, 145, 40, 12, kEdit},
        {"Button", IDC_BREVANT_LOAD_DEALS_F, "Подгружать последние сделки при подключении", 14, 165, 215, 10,
         kCheck},
        {"Edit", IDC_BREVANT_UNUSED, "", 14, 190, 40, 12, kEdit},
        {"Button", IDOK, "OK", 132, 205, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 186, 205, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// The stock market's block above the futures market's, each with its strategy number and switches.
const DialogTemplate kZeredISettings{
    IDD_ZEREDI_CONNECTOR_SETTINGS,
    "Настройки коннектора ZeredI",
    243,
    142,
    "MS Shell Dlg",
    8,
    kModal,
    {
        {"Button", IDC_ZEREDI_STOCK_GROUP, "Фондовый рынок", 7, 4, 229, 54, kGroup},
        {"Button", IDC_ZEREDI_SEND_ALL, "Отправлять все сделки", 14, 17, 100, 10, kCheck},
        {"Static", 2190, "Номер стратегии", 118, 18, 68, 8, SS_LEFT},
        {"Edit", IDC_ZEREDI_STRATEGY, "", 188, 15, 40, 12, kEdit},
        {"Button", IDC_ZEREDI_LOAD_DEALS, "Подгружать последние сделки при подключении", 14, 37, 215, 10,
         kCheck},
        {"Button", IDC_ZEREDI_FUTURES_GROUP, "Срочный рынок", 7, 62, 229, 54, kGroup},
        {"Button", IDC_ZEREDI_SEND_ALL_F, "Отправлять все сделки", 14, 75, 100, 10, kCheck},
        {"Static", 2191, "Номер стратегии", 118, 76, 68, 8, SS_LEFT},
        {"Edit", IDC_ZEREDI_STRATEGY_F, "", 188, 73, 40, 12, kEdit},
        {"Button", IDC_ZEREDI_LOAD_DEALS_F, "Подгружать последние сделки при подключении", 14, 95, 215, 10,
         kCheck},
        {"Button", IDOK, "OK", 132, 121, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 186, 121, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// The connection above the three markets' blocks, each an account list with its switches.
const DialogTemplate kTxmlSettings{
    IDD_TXML_CONNECTOR_SETTINGS,
    "Transaq TXML",
    300,
    272,
    "MS Shell Dlg",
    8,
    kModal,
    {
        {"Static", 2200, "Логин:", 7, 9, 40, 8, SS_LEFT},
        {"Edit", IDC_TXML_LOGIN, "", 50, 7, 90, 12, kEdit},
        {"Static", 2201, "Пароль:", 7, 25, 40, 8, SS_LEFT},
        {"Edit", IDC_TXML_PASSWORD, "", 50, 23, 90, 12, kEdit | ES_PASSWORD},
        {"Static", 2202, "Хост:", 150, 9, 30, 8, SS_LEFT},
        {"Edit", IDC_TXML_HOST, "", 183, 7, 110, 12, kEdit},
        {"Static", 2203, "Порт:", 150, 25, 30, 8, SS_LEFT},
        {"Edit", IDC_TXML_PORT, "", 183, 23, 50, 12, kEdit},
        {"Static", IDC_TXML_ACCOUNTS_LINK, "Запросить список счетов клиента", 7, 43, 150, 8,
         SS_LEFT | SS_NOTIFY},
        {"Button", IDC_TXML_CHANGE_PASSWORD, "Сменить пароль", 213, 40, 80, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_TXML_STOCK_GROUP, "Фондовый рынок", 7, 58, 286, 62, kGroup},
        {"Static", 2204, "Счет:", 14, 72, 40, 8, SS_LEFT},
        {"ComboBox", IDC_TXML_ACCOUNT, "", 56, 70, 110, 14, kDropList},
        {"Button", IDC_TXML_SEND_ALL, "Отправлять все сделки", 14, 88, 120, 10, kCheck},
        {"Static", IDC_TXML_STRATEGY_LABEL, "Номер стратегии", 154, 88, 60, 8, SS_LEFT},
        {"Edit", IDC_TXML_STRATEGY, "", 216, 86, 70, 12, kEdit},
        {"Button", IDC_TXML_LOAD_DEALS, "Подгружать последние сделки при подключении", 14, 104, 250, 10,
         kCheck},
        {"Button", IDC_TXML_FUTURES_GROUP, "Срочный рынок", 7, 124, 286, 62, kGroup},
        {"Static", 2205, "Счет:", 14, 138, 40, 8, SS_LEFT},
        {"ComboBox", IDC_TXML_ACCOUNT_F, "", 56, 136, 110, 14, kDropList},
        {"Button", IDC_TXML_SEND_ALL_F, "Отправлять все сделки", 14, 154, 120, 10, kCheck},
        {"Static", IDC_TXML_STRATEGY_F_LABEL, "Номер стратегии", 154, 154, 60, 8, SS_LEFT},
        {"Edit", IDC_TXML_STRATEGY_F, "", 216, 152, 70, 12, kEdit},
        {"Button", IDC_TXML_LOAD_DEALS_F, "Подгружать последние сделки при подключении", 14, 170, 250, 10,
         kCheck},
        {"Button", IDC_TXML_BEX_GROUP, "Санкт-Петербургская биржа", 7, 190, 286, 62, kGroup},
        {"Static", 2206, "Счет:", 14, 204, 40, 8, SS_LEFT},
        {"ComboBox", IDC_TXML_ACCOUNT_BEX, "", 56, 202, 110, 14, kDropList},
        {"Button", IDC_TXML_SEND_ALL_BEX, "Отправлять все сделки", 14, 220, 120, 10, kCheck},
        {"Static", IDC_TXML_STRATEGY_BEX_LABEL, "Номер стратегии", 154, 220, 60, 8, SS_LEFT},
        {"Edit", IDC_TXML_STRATEGY_BEX, "", 216, 218, 70, 12, kEdit},
        {"Button", IDC_TXML_LOAD_DEALS_BEX, "Подгружать последние сделки при подключении", 14, 236, 250, 10,
         kCheck},
        {"Button", IDOK, "Ок", 186, 255, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 243, 255, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

const DialogTemplate kTxmlPassword{
    IDD_TXML_PASSWORD,
    "Смена пароля для Transaq XML Connector",
    200,
    96,
    "MS Shell Dlg",
    8,
    kModal,
    {
        {"Static", 2210, "Введите старый пароль:", 7, 9, 90, 8, SS_LEFT},
        {"Edit", IDC_TXML_OLD_PASSWORD, "", 100, 7, 93, 12, kEdit | ES_PASSWORD},
        {"Static", 2211, "Введите новый пароль:", 7, 27, 90, 8, SS_LEFT},
        {"Edit", IDC_TXML_NEW_PASSWORD, "", 100, 25, 93, 12, kEdit | ES_PASSWORD},
        {"Static", 2212, "Повторите новый пароль:", 7, 45, 90, 8, SS_LEFT},
        {"Edit", IDC_TXML_REPEAT_PASSWORD, "", 100, 43, 93, 12, kEdit | ES_PASSWORD},
        {"Button", IDOK, "OK", 86, 75, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 143, 75, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

const DialogTemplate kOrderConfirm{
    IDD_ORDER_CONFIRM,
    "Подтверждение",
    220,
    190,
    "MS Shell Dlg",
    8,
    kModal,
    {
        {"Static", IDC_ORDER_CONFIRM_TEXT, "", 10, 8, 200, 150, SS_LEFT},
        {"Button", IDOK, "Да", 56, 168, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Нет", 114, 168, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

constexpr platform::ui::StringEntry kStrings[] = {
    {IDS_CONFIRM_USE_MARGIN, "Использовать маржинальный кредит"},
    {IDS_CONFIRM_YES, "Да"},
    {IDS_CONFIRM_CONDITION, "Условие исполнения"},
    {IDS_CONFIRM_NO_CROSS, "Запрет по разным"},
    {IDS_CONFIRM_HIDDEN, "Спрятано лотов"},
    {IDS_CONFIRM_VALID_UNTIL, "Действительно до"},
    {IDS_CONFIRM_CODE, "Код"},
    {IDS_TXML_WRONG_DATA, "От коннектора Transaq пришли не корректные данные. Проверьте версию transaq.dll."},
    {IDS_TXML_OLDER_LIBRARY, "Не удается подключить txmlconnector.dll. Необходима версия не ниже"},
    {IDS_CONFIRM_STRATEGY_ORDER, "Заявка по стратегии"},
    {IDS_CONFIRM_SEND_QUESTION, "Отправить заявку в торговую систему?"},
    {IDS_QV_LOAD_DEALS_TIP,
     "В данном режиме программа Tessamar в момент подключения к торговому терминалу будет отправлять в "
     "стратегию все сделки за последние 15 минут. Если сделка уже транслировалась ранее в стратегию, "
     "повторной отправки не будет."},
    {IDS_TXML_MISSING_LIBRARY,
     "Внимание! Не удается обнаружить библиотеку txmlconnector.dll. Перезапустите программу Tessamar. В "
     "случае повторного появления этого сообщения обратитесь в техническую поддержку."},
    {IDS_CONFIRM_WARNING, "Предупреждение о заявке"},
    {IDS_CONFIRM_LOT, "лот"},
    {IDS_CONFIRM_QUESTION, "Вы уверены, что хотите выставить заявку с параметрами:\n"},
    {IDS_CONFIRM_MARKET, "Рынок"},
    {IDS_CONFIRM_CLIENT, "Клиент"},
    {IDS_CONFIRM_ACCOUNT, "Счет"},
    {IDS_CONFIRM_QUANTITY, "Количество"},
    {IDS_PRICE_CAPTION, "Цена"},
    {IDS_CONFIRM_COUNTER, "Встречная"},
    {IDS_CONFIRM_AT_MARKET, "Рыночная"},
    {IDS_CONFIRM_COMMENT, "Комментарий"},
    {IDS_CONFIRM_TO_SYSTEM, "В торговую систему"},
    {IDS_CONFIRM_TO_TRADER, "Трейдеру"},
    {IDS_CONFIRM_QUEUE, "В очередь"},
    {IDS_CONFIRM_IMMEDIATE, "Немедленно или отклонить"},
    {IDS_CONFIRM_CANCEL_REST, "Снять"},
    {IDS_CONFIRM_DESTINATION, "Назначение"},
    {IDS_NO_ACCOUNT_ON_BOARD, "Отсутствует счет у клиента %d на рынке %s. Выставление заявки невозможно."},
    {IDS_CURSOR_QUANTITY, "Количество"},
    {IDS_CURSOR_USER, "Пользователь"},
    {IDS_CURSOR_ORDER_TYPE, "Тип заявки"},
    {IDS_CURSOR_MARGIN, "Маржинальный кредит"},
};

}  // namespace

void Register() {
    platform::ui::RegisterDialogTemplate(kQvSettings);
    platform::ui::RegisterDialogTemplate(kQuikSettings);
    platform::ui::RegisterDialogTemplate(kZeredISettings);
    platform::ui::RegisterDialogTemplate(kBrevantSettings);
    platform::ui::RegisterDialogTemplate(kTxmlSettings);
    platform::ui::RegisterDialogTemplate(kTxmlPassword);
    platform::ui::RegisterDialogTemplate(kOrderConfirm);
    platform::ui::RegisterStringTable(kStrings);
}

}  // namespace res::connectors
