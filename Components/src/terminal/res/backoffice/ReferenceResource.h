#pragma once
// Identifiers of the templates of the reference-table editors: discount plans and the like.

// "Дисконты по диапазонам"
constexpr int IDD_DISCOUNT_PLAN = 690;
constexpr int IDC_PLAN_LIST = 1016;
constexpr int IDC_PLAN_DISCOUNT_BUY = 2068;
constexpr int IDC_PLAN_DISCOUNT_SELL = 2069;
constexpr int IDC_PLAN_MIN_BUY = 2131;
constexpr int IDC_PLAN_MIN_SELL = 2132;
constexpr int IDC_PLAN_VALUE_FROM = 2029;
constexpr int IDC_PLAN_VALUE_TO = 2031;

// The simple lists: one or two fields each (1305 and 1035 as the name lists have them).
constexpr int IDD_ACCEPT_PARTNERS_LISTS = 319;
constexpr int IDD_CHANGE_PORTF_REASONS = 328;
constexpr int IDD_COMMON_LIMITS_LIST = 234;
constexpr int IDD_COMMON_PARAMETERS = 239;
constexpr int IDC_COMMON_PARAMETER = 1056;
constexpr int IDC_COMMON_VALUE = 1055;
constexpr int IDD_CURRENCY_RATE_TO_RUR = 257;
constexpr int IDC_CURRENCY_CODE = 1080;
constexpr int IDC_CURRENCY_RATE = 1081;

// "Системные параметры"
constexpr int IDD_SYSTEM_PARAMETERS = 606;
constexpr int IDC_PARAMETER_VALUE = 1682;

// "Запрос отчета по операциям" (10001 the client selector)
constexpr int IDD_REPORTS = 331;
constexpr int IDC_REPORT_NAME = 10002;
constexpr int IDC_REPORT_FROM = 1078;
constexpr int IDC_REPORT_TO = 1079;

// "Внебиржевые рынки"
constexpr int IDD_QVMARKETS = 259;
constexpr int IDC_QVMARKET_CODE = 1011;
constexpr int IDC_QVMARKET_NAME = 1012;
constexpr int IDC_QVMARKET_CURRENCY = 1006;

// "Неторговые интервалы"
constexpr int IDD_NON_TRADING_TIME = 256;
constexpr int IDC_NTT_FROM = 1078;
constexpr int IDC_NTT_TO = 1079;
// The market line of the editors of one market's rows.
constexpr int IDC_ROW_MARKET = 1090;

// "Торговый календарь"
constexpr int IDD_TRADING_CALENDAR = 693;
constexpr int IDC_CALENDAR_DATE = 1519;
constexpr int IDC_CALENDAR_STATUS = 2060;
constexpr int IDC_CALENDAR_COMMENT = 2061;

// The client line beside the market line of the editors of one client's rows.
constexpr int IDC_ROW_CLIENT = 1091;

// "Риски клиентов"
constexpr int IDD_RISK_CONTROL_PARAM = 753;
constexpr int IDC_RISK_DYNAMIC = 2212;
constexpr int IDC_RISK_CRITICAL = 2213;
constexpr int IDC_RISK_PARAM_MIN = 1515;
constexpr int IDC_RISK_PARAM_MAX = 2186;
constexpr int IDC_RISK_STEP = 2187;
constexpr int IDC_RISK_START_DRAWDOWN = 2188;
constexpr int IDC_RISK_START_DEPOSIT = 2189;
constexpr int IDC_RISK_MAX_DRAWDOWN = 2191;

// "Проверка лимита"
constexpr int IDD_RISK_PARAMS_BEX = 714;
constexpr int IDC_RISK_BEX_ON = 2168;
constexpr int IDC_RISK_BEX_OFF = 2169;
constexpr int IDC_RISK_BEX_FIRM = 2100;
constexpr int IDC_RISK_BEX_SETTLE_CODE = 1722;

// "Индивидуальная комиссия"
constexpr int IDD_COMMISSIONS = 255;
constexpr int IDC_COMMISSION_FROM = 1076;
constexpr int IDC_COMMISSION_TO = 1012;
constexpr int IDC_COMMISSION_TYPE = 1015;
constexpr int IDC_COMMISSION_SIZE = 1065;
constexpr int IDC_COMMISSION_MINIMUM = 1066;
constexpr int IDC_COMMISSION_MINIMUM_LABEL = 1151;

// "Сквозные лимиты" (1053 the instrument combo of the dialog base)
constexpr int IDD_COMMON_LIMITS = 237;
constexpr int IDC_LIMIT_LIST = 1374;
constexpr int IDC_LIMIT_RUBLES = 1061;
constexpr int IDC_LIMIT_INSTRUMENT = 1062;
constexpr int IDC_LIMIT_TOTAL = 1054;
constexpr int IDC_LIMIT_PER_ORDER = 1055;
// "Неверное значение поля "Лимит по заявке"" under the caption "Ошибка".
constexpr unsigned IDS_BAD_ORDER_LIMIT = 40123;
constexpr unsigned IDS_REFERENCE_ERROR = 40001;

// "Добавление банковской ставки"
constexpr int IDD_INTEREST_RATE = 269;
constexpr int IDC_RATE_LIST = 1154;
constexpr int IDC_RATE_ASSET = 1015;
constexpr int IDC_RATE_TYPE = 1016;
constexpr int IDC_RATE_LOAN_FROM = 1083;
constexpr int IDC_RATE_LOAN_TO = 1084;
constexpr int IDC_RATE_PERCENT = 1081;
constexpr int IDC_RATE_FREE = 1082;

// "Отклонение цены" (1053 the instrument combo of the dialog base)
constexpr int IDD_MARKETPRICE_DELTA = 291;
constexpr int IDC_DELTA_DEFLECTION = 1074;

// "Разрешенные контрагенты" (10000 the market selector)
constexpr int IDD_ACCEPT_PARTNERS = 320;
constexpr int IDC_PARTNER_LIST = 1075;
constexpr int IDC_PARTNER_FIRM = 1326;
constexpr int IDC_PARTNER_CODE = 1327;

// "Инструменты в маржинальных списках" and "Индивидуальный марж.список" (1053 the instrument combo
// of the dialog base)
constexpr int IDD_MARGIN_LIST_CONTENT = 245;
constexpr int IDD_MARGIN_WHITE_LIST = 246;
constexpr int IDC_MARGIN_LIST = 1015;
constexpr int IDC_MARGIN_MAXSIZE = 1284;
constexpr int IDC_MARGIN_BUY = 1007;
constexpr int IDC_MARGIN_SELL = 1008;

// "Плечи"
constexpr int IDD_MARGIN_VALUES_CONTENT = 327;
constexpr int IDC_MARGIN_VALUES_LIST = 1357;
constexpr int IDC_MARGIN_DAYS_FROM = 1358;
constexpr int IDC_MARGIN_DAYS_TO = 1359;
constexpr int IDC_MARGIN_VALUE = 1360;

// "Текущая маржа"
constexpr int IDD_MAIN_MARGIN = 262;
constexpr int IDC_MAIN_MARGIN_VALUE = 1055;
constexpr int IDC_MAIN_MARGIN_LIMIT = 1054;
constexpr int IDC_MAIN_MARGIN_DISCOUNT = 1056;
constexpr int IDC_MAIN_MARGIN_LIMIT_PSFU = 1057;
constexpr unsigned IDI_MAIN_MARGIN = 466;

// "Коэффициенты ликвидности" (1053 the instrument combo of the dialog base)
constexpr int IDD_LIQUIDITY = 241;
constexpr int IDC_LIQUIDITY_LIST = 1028;
constexpr int IDC_LIQUIDITY_VALUE = 1057;
constexpr int IDC_LIQUIDITY_PRIORITY = 1013;
constexpr int IDC_LIQUIDITY_DATE_TO = 1519;
constexpr int IDC_LIQUIDITY_TYPE = 2037;
constexpr int IDC_LIQUIDITY_PLAN_LIST = 1016;

// "Списки коэффициентов ликвидности" (1035 the list's name)
constexpr int IDD_LIQUIDITY_LISTS = 290;
constexpr int IDC_LIQUIDITY_COPY_ALL = 1205;

// "Рекомендации"
constexpr int IDD_RECOMMENDS = 321;
constexpr int IDC_RECOMMEND_FIRM = 1022;
constexpr int IDC_RECOMMEND_AUTHOR = 1204;
constexpr int IDC_RECOMMEND_INSTRUMENT = 1011;
constexpr int IDC_RECOMMEND_PRICE = 1005;
constexpr int IDC_RECOMMEND_KIND = 1336;
constexpr int IDC_RECOMMEND_NOTICE = 1337;
constexpr int IDC_RECOMMEND_COMMENT = 1014;

// "Коридоры цен" (1090 the market line)
constexpr int IDD_PRICE_LIMIT = 240;
constexpr int IDC_PRICE_DEFLECTION = 1074;
constexpr int IDC_PRICE_MARGIN_SALES = 1012;
constexpr int IDC_PRICE_MARKET_ORDERS = 1013;

// The futures board's commission at expiry
constexpr int IDD_EXPIRE_TARIFFS = 355;
constexpr int IDC_EXPIRE_LIST = 1373;
constexpr int IDC_EXPIRE_MARKET = 1374;
constexpr int IDC_EXPIRE_EMITENT = 1375;
constexpr int IDC_EXPIRE_COMMISSION = 1376;

// "Запрещенные контрагенты" as the allowed ones; "Индивидуальный запр.список" (1053 the instrument
// combo of the dialog base); "Контрагенты" (1035 the firm's name)
constexpr int IDD_REJECT_PARTNERS = 318;
constexpr int IDD_REJECT_BLACK_LIST = 232;
constexpr int IDD_PARTNERS = 260;
constexpr int IDC_PARTNER_NOTICE = 1082;

// "Дисконты": its sections from the top (the market line and the list; the discounts of an
// ordinary board; the currency board's pair and limits; the buttons)
constexpr int IDD_DISCOUNT = 684;
constexpr int IDC_DISCOUNT_LIST = 1028;
constexpr int IDC_DISCOUNT_BUY = 2068;
constexpr int IDC_DISCOUNT_SELL = 2069;
constexpr int IDC_DISCOUNT_MIN_BUY = 2131;
constexpr int IDC_DISCOUNT_MIN_SELL = 2132;
constexpr int IDC_DISCOUNT_PLAN_LIST = 1016;
constexpr int IDC_DISCOUNT_TYPE = 1015;
constexpr int IDC_DISCOUNT_DATE_TO = 1519;
constexpr int IDC_DISCOUNT_USE_CCP = 2070;
constexpr int IDC_DISCOUNT_CURRENCY = 1054;
constexpr int IDC_DISCOUNT_CURRENCY_CODE = 1075;
constexpr int IDC_DISCOUNT_LIMIT_SUM = 2072;
constexpr int IDC_DISCOUNT_LIMIT_DEPO = 2074;
constexpr int IDC_DISCOUNT_INSTRUMENT_LABEL = 1618;

// "Инструменты" of the exchange's instrument tables
constexpr int IDD_SECURITIES = 261;
constexpr int IDC_SECURITY_NAME = 1011;
constexpr int IDC_SECURITY_SHORTNAME = 1012;
constexpr int IDC_SECURITY_LOTSIZE = 1013;
constexpr int IDC_SECURITY_MINSTEP = 1019;
constexpr int IDC_SECURITY_MINSTEP_LABEL = 1237;
constexpr int IDC_SECURITY_VALUE_BY = 1015;
constexpr int IDC_SECURITY_PRICE = 1005;
constexpr int IDC_SECURITY_PRICE_LABEL = 1084;
constexpr int IDC_SECURITY_BY_MARKET = 1016;
constexpr int IDC_SECURITY_BY_MARKET_LABEL = 1085;
constexpr int IDC_SECURITY_BY_INSTRUMENT = 1024;
constexpr int IDC_SECURITY_BY_INSTRUMENT_LABEL = 1087;
constexpr int IDC_SECURITY_QUOTEBASIS = 1017;
constexpr int IDC_SECURITY_PDATE = 1352;
constexpr int IDC_SECURITY_FACEVALUE = 1014;
constexpr int IDC_SECURITY_DOHPRO = 1018;

// "Инструменты" of the forex instruments (SECURITIES_FEV)
constexpr int IDD_SECURITIES_FEV = 285;
constexpr int IDC_FEV_NAME = 1011;
constexpr int IDC_FEV_SHORTNAME = 1012;
constexpr int IDC_FEV_FULLNAME = 1014;
constexpr int IDC_FEV_LOTSIZE = 1013;
constexpr int IDC_FEV_MINSTEP = 1015;
constexpr int IDC_FEV_CROSSCURRENCY = 1173;
constexpr int IDC_FEV_CURRENCY = 1006;
constexpr int IDC_FEV_DELTA = 1074;
constexpr int IDC_FEV_STATUS = 1174;
constexpr int IDC_FEV_LONGSWAP = 1016;
constexpr int IDC_FEV_SHORTSWAP = 1017;

// "Инструменты в запрещенных списках" (10000 the market selector)
constexpr int IDD_REJECT_LIST_CONTENT = 369;
constexpr int IDC_REJECT_LIST = 1075;
constexpr int IDC_REJECT_MARKET_INSTRUMENTS = 2220;
constexpr int IDC_REJECT_LIST_INSTRUMENTS = 2221;
constexpr int IDC_REJECT_ADD_ALL = 1215;
constexpr int IDC_REJECT_ADD = 1216;
constexpr int IDC_REJECT_REMOVE = 1217;
constexpr int IDC_REJECT_REMOVE_ALL = 1218;

// "Закрепить трейдера/дов.лицо": the markets offered and chosen, and the assignment
constexpr int IDD_TRADERS = 235;
constexpr int IDC_TRADERS_OFFERED_LABEL = 1876;
constexpr int IDC_TRADERS_OFFERED = 1872;
constexpr int IDC_TRADERS_ADD = 1874;
constexpr int IDC_TRADERS_REMOVE = 1875;
constexpr int IDC_TRADERS_CHOSEN_LABEL = 1877;
constexpr int IDC_TRADERS_CHOSEN = 1873;
constexpr int IDC_TRADERS_BLOCK = 1192;
constexpr int IDC_TRADERS_IS_TRADER = 1031;
constexpr int IDC_TRADERS_TRADER = 1029;
constexpr int IDC_TRADERS_IS_TRUSTED = 1032;
constexpr int IDC_TRADERS_TRUSTED = 1030;
constexpr int IDC_TRADERS_HIDDEN = 1385;
constexpr int IDC_TRADERS_LOCKED = 1007;
// "У Вас нет прав для проведения данной операции"
constexpr unsigned IDS_NO_RIGHTS = 40347;

// "Параметры тарифных планов" (1090 the market line)
constexpr int IDD_TARIFFS = 243;
constexpr int IDC_TARIFF_PLAN = 1026;
constexpr int IDC_TARIFF_FROM = 1076;
constexpr int IDC_TARIFF_TO = 1012;
constexpr int IDC_TARIFF_TYPE = 1015;
constexpr int IDC_TARIFF_SIZE = 1065;
constexpr int IDC_TARIFF_MINIMUM = 1066;
constexpr int IDC_TARIFF_MINIMUM_LABEL = 1151;

// "Комиссия биржи" (10000 the market selector)
constexpr int IDD_EXCHANGE_COMMISSIONS = 650;
constexpr int IDC_XCOMMISSION_SIZE = 1065;
constexpr unsigned IDS_XCOMMISSION_EXISTS = 40060;
constexpr unsigned IDS_XCOMMISSION_EMPTY = 40061;
constexpr unsigned IDS_XCOMMISSION_ATTENTION = 40028;

// "Присвоение рынка/счета" (10000 the market selector, 10001 the client selector)
constexpr int IDD_USERS = 366;
constexpr int IDC_USERS_BROKER_CLIENT = 10002;
constexpr int IDC_USERS_ACCOUNT_LABEL = 1001;
constexpr int IDC_USERS_ACCOUNT = 1018;
constexpr int IDC_USERS_ACCOUNT_LIST = 1003;
constexpr int IDC_USERS_REFERENCE_LABEL = 1047;
constexpr int IDC_USERS_REFERENCE_FIRST = 1041;
constexpr int IDC_USERS_REFERENCE_SLASH = 1010;
constexpr int IDC_USERS_REFERENCE_SECOND = 1043;
constexpr int IDC_USERS_REFERENCE_LIST = 1307;
constexpr int IDC_USERS_SENDER_LABEL = 1048;
constexpr int IDC_USERS_SENDER = 1014;
constexpr int IDC_USERS_LIMIT_TYPE_LABEL = 1053;
constexpr int IDC_USERS_LIMIT_TYPE = 1046;
constexpr int IDC_USERS_SETTLE_TYPE_LABEL = 1054;
constexpr int IDC_USERS_SETTLE_TYPE = 1055;
constexpr int IDC_USERS_MARGIN_CALL_LABEL = 1056;
constexpr int IDC_USERS_MARGIN_CALL = 1015;
constexpr int IDC_USERS_MARGIN_CLOSE_LABEL = 1057;
constexpr int IDC_USERS_MARGIN_CLOSE = 1016;
constexpr int IDC_USERS_AUTO_CLOSE = 1813;
constexpr int IDC_USERS_PREVIEW = 1810;
constexpr int IDC_USERS_RIGHT_SECURITIES = 1007;
constexpr int IDC_USERS_RIGHT_MONEY = 1008;
constexpr int IDC_USERS_RIGHT_ORDERS = 1009;
constexpr int IDC_USERS_RIGHT_TRANSFERS = 1548;
constexpr int IDC_USERS_RIGHT_REMITTANCE = 1779;
constexpr int IDC_USERS_HAS_REJECT_LIST = 1204;
constexpr int IDC_USERS_REJECT_LIST = 1025;
constexpr int IDC_USERS_COPY = 1806;
constexpr int IDC_USERS_MARKETS = 1805;
constexpr int IDC_USERS_ADD = 1807;
constexpr int IDC_USERS_REMOVE = 1808;
constexpr int IDC_USERS_CHOSEN = 1002;
// "Торговый счет"
constexpr unsigned IDS_USERS_ACCOUNT = 40346;

namespace res::backoffice {
// Parts of Register.
void RegisterReferenceEditors();
void RegisterInstrumentEditors();
void RegisterAssignmentEditors();
}  // namespace res::backoffice
