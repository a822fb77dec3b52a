#pragma once
// Identifiers of the strategy editor: the wizard's steps 2 to 4 (step 1 is the indicator page of the
// chart dialogs), the order parameters dialog and the strategies list.

// "Шаг 2. Редактирование стратегии: Сигналы и фильтры.".
constexpr unsigned IDD_STRATEGY_SIGNALS = 616;
constexpr int IDC_SE_NAME = 1035;
constexpr int IDC_SE_SIGNALS_GRID = 33479;
constexpr int IDC_SE_SIGNALS_HINT = 1658;

// "Шаг 3. Редактирование стратегии: Условия событий.".
constexpr unsigned IDD_STRATEGY_TERMS = 594;
constexpr int IDC_SE_TERMS_GRID = 1855;

// "Шаг 4. Редактирование стратегии: Параметры торговли.".
constexpr unsigned IDD_STRATEGY_MARGIN = 595;
constexpr int IDC_SE_POPUP = 192;
constexpr int IDC_SE_LEGEND = 193;
constexpr int IDC_SE_ADVISOR = 190;
constexpr int IDC_SE_TRADING = 1428;
constexpr int IDC_SE_ORDER_PARAMETERS = 188;
constexpr int IDC_SE_WITH_POSITION = 198;
constexpr int IDC_SE_OTHER_INDICATOR = 200;
constexpr int IDC_SE_ANY_INDICATOR = 201;
constexpr int IDC_SE_MARGIN_CREDIT = 191;
constexpr int IDC_SE_OPPOSITE = 1205;

// "Параметры заявки".
constexpr unsigned IDD_STRATEGY_ORDER = 615;
constexpr int IDC_SO_MARKET = 1058;
constexpr int IDC_SO_LIMIT = 1060;
constexpr int IDC_SO_DEVIATION = 193;
constexpr int IDC_SO_SUBJECT = 194;
constexpr int IDC_SO_PERCENT = 195;
constexpr int IDC_SO_POINTS = 196;
constexpr int IDC_SO_SIZE = 197;
constexpr int IDC_SO_CLIENT = 10001;
constexpr int IDC_SO_ACCOUNT = 1003;

// "Список стратегий".
constexpr unsigned IDD_STRATEGY_LIST = 602;
constexpr int IDC_SL_LIST = 1859;
constexpr int IDC_SL_CREATE = 1856;
constexpr int IDC_SL_EDIT = 1857;
constexpr int IDC_SL_DELETE = 1858;

constexpr unsigned IDS_SE_VALUE = 40369;
constexpr unsigned IDS_SE_INDICATOR = 40394;
constexpr unsigned IDS_SE_EVENT = 40395;
constexpr unsigned IDS_SE_CONDITION = 40396;
constexpr unsigned IDS_SE_VOLUME = 40397;
constexpr unsigned IDS_SE_SIGNAL = 40398;
constexpr unsigned IDS_SE_FILTER = 40399;
constexpr unsigned IDS_SE_ENTER_LONG = 40400;
constexpr unsigned IDS_SE_ENTER_SHORT = 40401;
constexpr unsigned IDS_SE_EXIT_SHORT = 40402;
constexpr unsigned IDS_SE_EXIT_LONG = 40403;
constexpr unsigned IDS_SE_TERMS_TITLE = 40404;
constexpr unsigned IDS_SE_SIGNALS_TITLE = 40406;
constexpr unsigned IDS_SE_BAD_VALUE = 40011;
constexpr unsigned IDS_SE_INPUT_ERROR = 40012;
constexpr unsigned IDS_SE_ATTENTION = 40015;
constexpr unsigned IDS_SE_EDITING = 40068;
constexpr unsigned IDS_SE_NO_CONDITION = 40070;
constexpr unsigned IDS_SE_NO_CLIENT = 40071;
constexpr unsigned IDS_SE_NO_ACCOUNTS = 40072;
constexpr unsigned IDS_SE_CHOOSE_ACCOUNT = 40073;

// The manual's topic of the strategy editor.
constexpr int kStrategyEditorHelp = 10023;
