#pragma once
// Identifiers of the conditional orders' editors: the stop-loss, take-profit and alert editors, the
// conditional cancellation and the reason asked when another client's order is cancelled.

// "Новый стоп-лосс"
constexpr int IDD_STOPLOSS = 274;
// "Новый тейк-профит"
constexpr int IDD_TAKEPROFIT = 273;
// "Новый Алерт"
constexpr int IDD_STOPLOSS_ALERT = 284;
// "Снятие заявок"
constexpr int IDD_DEL_ORDERS = 283;
// "Причина снятия заявки"
constexpr int IDD_ASK_COMMENT = 309;

// The editors' icons (16 pixels).
constexpr unsigned IDI_STOPLOSS = 460;
constexpr unsigned IDI_TAKEPROFIT = 461;
constexpr unsigned IDI_STOPLOSS_ALERT = 462;

// Controls of the stop editors (1053, 10000 and 10001 are the editors' shared ones).
constexpr int IDC_STOP_ACCOUNT = 1003;
constexpr int IDC_STOP_PRICE = 1005;
constexpr int IDC_STOP_EXPIRES = 1007;
constexpr int IDC_STOP_USE_MARGIN = 1008;
constexpr int IDC_STOP_LOCK = 1011;
constexpr int IDC_STOP_CANCEL_WITH_POSITION = 1014;
constexpr int IDC_STOP_QUANTITY = 1018;
constexpr int IDC_STOP_DEFLECTION = 1019;
constexpr int IDC_STOP_BUY = 1021;
constexpr int IDC_STOP_SELL = 1075;
constexpr int IDC_STOP_PRICE_LABEL = 1084;
constexpr int IDC_STOP_QUANTITY_LABEL = 1095;
constexpr int IDC_STOP_EXPIRY = 1128;
constexpr int IDC_STOP_LEVEL_BOX = 1161;
constexpr int IDC_STOP_LEVEL = 1162;
constexpr int IDC_STOP_MARGIN_ALLOWED = 1165;
constexpr int IDC_STOP_MARGIN_SET = 1166;
constexpr int IDC_STOP_PRICE_LEVEL = 1167;
constexpr int IDC_STOP_ORDER_MARKET = 1169;
constexpr int IDC_STOP_ORDER_INSTRUMENT = 1170;
constexpr int IDC_STOP_CONDITION_BOX = 1240;
constexpr int IDC_STOP_ORDER_BOX = 1241;
constexpr int IDC_STOP_DIRECTION_BOX = 1242;
constexpr int IDC_STOP_KIND = 1319;
constexpr int IDC_STOP_OTHER_INSTRUMENT = 1824;
constexpr int IDC_STOP_INSTRUMENT_BOX = 1825;
constexpr int IDC_TAKEPROFIT_INSTRUMENT_BOX = 1826;
constexpr int IDC_STOP_MARKET_PRICE = 1827;

// The alert's own controls.
constexpr int IDC_ALERT_BOX = 1182;
constexpr int IDC_ALERT_MARKET_LABEL = 1234;
constexpr int IDC_ALERT_INSTRUMENT_LABEL = 1064;
constexpr int IDC_ALERT_ABOVE = 1028;
constexpr int IDC_ALERT_BELOW = 1029;

// The conditional cancellation's controls.
constexpr int IDC_DEL_PRICE = 1005;
constexpr int IDC_DEL_ONE_CLIENT = 1027;
constexpr int IDC_DEL_ALL_CLIENTS = 1028;
constexpr int IDC_DEL_ONE_INSTRUMENT = 1062;
constexpr int IDC_DEL_ALL_INSTRUMENTS = 1030;
constexpr int IDC_DEL_BUY = 1160;
constexpr int IDC_DEL_SELL = 1159;
constexpr int IDC_DEL_ALL_DIRECTIONS = 1031;
constexpr int IDC_DEL_ABOVE = 1061;
constexpr int IDC_DEL_EQUAL = 1063;
constexpr int IDC_DEL_BELOW = 1136;
constexpr int IDC_DEL_ANY_PRICE = 1157;
constexpr int IDC_DEL_BUY_LABEL = 1177;
constexpr int IDC_DEL_SELL_LABEL = 1178;
constexpr int IDC_DEL_ALL_LABEL = 1179;

// The reason's combo box.
constexpr int IDC_ASK_COMMENT = 1306;

// Texts beside the order ticket's (which gives 40000 to 40007, 40036, 40146 to 40153).
constexpr unsigned IDS_STOP_NO_LEVEL = 40010;
constexpr unsigned IDS_STOP_MARKET = 40142;
constexpr unsigned IDS_STOP_CLIENT = 40143;
constexpr unsigned IDS_STOP_ACCOUNT = 40144;
constexpr unsigned IDS_STOP_INSTRUMENT = 40145;
constexpr unsigned IDS_STOP_NAME = 40188;
constexpr unsigned IDS_STOP_MARKET_LEVEL = 40333;
constexpr unsigned IDS_STOP_LEVEL_ABOVE = 40334;
constexpr unsigned IDS_STOP_LEVEL_BELOW = 40335;
constexpr unsigned IDS_STOP_MARGIN_LEVEL = 40336;
constexpr unsigned IDS_STOP_NO_STOPLOSS_HERE = 40065;
constexpr unsigned IDS_STOP_NO_TAKEPROFIT_HERE = 40066;
constexpr unsigned IDS_STOP_ATTENTION = 40028;
constexpr unsigned IDS_STOP_ATTENTION_USER = 40309;
constexpr unsigned IDS_STOP_CONDITION = 40396;
constexpr unsigned IDS_STOP_PLACE_ORDER = 40391;
constexpr unsigned IDS_STOP_DIRECTION = 40288;
// Texts of our own numbers.
constexpr unsigned IDS_STOP_POSITION_NONE = 41601;
constexpr unsigned IDS_STOP_NO_ACTIVATION = 41602;
constexpr unsigned IDS_STOP_NO_DEFLECTION = 41603;
constexpr unsigned IDS_STOP_NO_LOT = 41604;
constexpr unsigned IDS_STOP_NO_CLIENTS = 41605;
constexpr unsigned IDS_STOP_NO_CLIENT_ACCOUNTS = 41606;
constexpr unsigned IDS_STOP_REMOVE_FAILED = 41607;
constexpr unsigned IDS_STOP_REMOVE_REFUSED = 41608;
// The captions of the editors of an existing row.
constexpr unsigned IDS_STOP_EDIT_STOPLOSS = 41609;
constexpr unsigned IDS_STOP_EDIT_TAKEPROFIT = 41610;
constexpr unsigned IDS_STOP_EDIT_ALERT = 41611;
