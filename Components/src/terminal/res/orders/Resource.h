/*
 * Ties the templates, menus and texts registered in OrderDialogs.cpp to the code that looks them
 * up by number. It also covers the market-maker order editor and the calculator menus. A control
 * number has to be unique only within its own dialog, and the two dialogs do reuse numbers for
 * different controls. String numbers have one space for all tables, so there a reuse means the
 * same text. Some controls have bare numbers in the templates and no name here, such as 1053 or
 * 1476: search the templates too before taking a new number.
 */
#pragma once
// Identifiers of the order ticket ("Новая заявка"): its template, controls and texts.

constexpr int IDD_ORDER_TICKET = 400;

// Frames and labels the layout measures.
constexpr int IDC_TICKET_USER_FRAME = 1499;
constexpr int IDC_TICKET_INSTRUMENT_FRAME = 1500;
constexpr int IDC_TICKET_PRICE_LABEL = 1084;
constexpr int IDC_TICKET_QUANTITY_LABEL = 1088;

// IDC_MM_ACCOUNT has the same number, as do the price (1005) and the quantity (1018) of the
// market-maker editor.
constexpr int IDC_TICKET_ACCOUNT = 1003;
constexpr int IDC_TICKET_BROKERREF = 1307;
// The template puts this list over the right part of instrument list 1053, so the two cannot both
// be shown at their first places.
constexpr int IDC_TICKET_ROUTE = 1054;
constexpr int IDC_TICKET_PRICE = 1005;
constexpr int IDC_TICKET_QUANTITY = 1018;
constexpr int IDC_TICKET_HIDDEN = 1019;
constexpr int IDC_TICKET_TOTAL = 1020;
// This is the sum in the quantity row; IDC_TICKET_VOLUME is the separate sum field of the REPO
// rows.
constexpr int IDC_TICKET_ORDER_SUM = 1010;
constexpr int IDC_TICKET_VOLUME = 1011;
constexpr int IDC_TICKET_PFTS_FROM = 1024;
constexpr int IDC_TICKET_PFTS_TO = 1025;
constexpr int IDC_TICKET_EQUAL = 1427;
constexpr int IDC_TICKET_RANGE = 1475;
constexpr int IDC_TICKET_BUY = 1021;
constexpr int IDC_TICKET_SELL = 1075;
constexpr int IDC_TICKET_MARKET_PRICE = 1203;
constexpr int IDC_TICKET_USE_MARGIN = 1008;
// The market-maker editor uses 1012 for IDC_MM_CODE, an edit field, so a handler common to both
// dialogs must know which one it serves.
constexpr int IDC_TICKET_IGNORE_LIMITS = 1012;
constexpr int IDC_TICKET_IN_SYSTEM = 1483;
constexpr int IDC_TICKET_TO_TRADER = 1484;
constexpr int IDC_TICKET_COMMENT = 1305;
constexpr int IDC_TICKET_REFERENCE = 1014;
// The number follows 10000 and 10001, the lists of markets and of clients, which the templates use
// as bare numbers.
constexpr int IDC_TICKET_REMAINDER = 10002;
constexpr int IDC_TICKET_TERM_DENY = 1498;
constexpr int IDC_TICKET_NON_EXCHANGE = 1066;
constexpr int IDC_TICKET_EXCHANGE = 1487;
constexpr int IDC_TICKET_DEPO = 1017;
constexpr int IDC_TICKET_DELIVERY_DAYS = 1009;
constexpr int IDC_TICKET_HEDGE = 1494;
constexpr int IDC_TICKET_HEDGE_DATE = 1128;
constexpr int IDC_TICKET_PARTNER = 1015;
constexpr int IDC_TICKET_SETTLE = 1016;
constexpr int IDC_TICKET_REFUND = 1143;
constexpr int IDC_TICKET_RATE = 1081;
constexpr int IDC_TICKET_TERM = 1145;
constexpr int IDC_TICKET_DISCOUNT_START = 1329;
constexpr int IDC_TICKET_DISCOUNT_LOWER = 1330;
constexpr int IDC_TICKET_DISCOUNT_UPPER = 1331;
constexpr int IDC_TICKET_BEX_TYPE = 2121;
constexpr int IDC_TICKET_INITIATOR = 2119;
constexpr int IDC_TICKET_COUNTERPARTY = 2120;
constexpr int IDC_TICKET_BEX_RATE = 1082;
constexpr int IDC_TICKET_MATCHREF = 1083;
constexpr int IDC_TICKET_BASE_RATE = 2064;
constexpr int IDC_TICKET_YIELD = 2066;
constexpr int IDC_TICKET_VALID_UNTIL = 1922;
constexpr int IDC_TICKET_VALID_DATE = 1519;
constexpr int IDC_TICKET_MORE = 1479;
constexpr int IDC_TICKET_CALCULATOR = 1403;
// The button has no caption in the template; the icons IDI_STICKY_ON and IDI_STICKY_OFF show its
// state, which a push button does not keep.
constexpr int IDC_TICKET_STICKY = 1472;
// The command that shows the FEV portfolio; no control of the template has it.
constexpr int IDC_TICKET_PORTFOLIO = 1206;
// The sticky quantity on and off (13 x 12), on its button here and in the order books' panels.
constexpr unsigned IDI_STICKY_ON = 408;
constexpr unsigned IDI_STICKY_OFF = 409;
constexpr int IDC_TICKET_PACK = 1767;
constexpr int IDC_TICKET_LAST_PRICE = 2136;
constexpr int IDC_TICKET_LAST_CAPTION = 2137;
// Despite the name this frame surrounds the quantity row. The frame with the caption "Инструмент"
// is IDC_TICKET_INSTRUMENT_FRAME.
constexpr int IDC_TICKET_INSTRUMENT_BOX = 1468;
constexpr int IDC_TICKET_AUCTION = 1065;
constexpr int IDC_TICKET_PLANNED_MARGIN = 1704;
// Its text "Расчёт:" is also that of IDC_TICKET_SETTLE_LABEL, so tell the two labels apart by
// number and not by text.
constexpr int IDC_TICKET_SUM_LABEL = 1085;
constexpr int IDC_TICKET_PARTNER_LABEL = 1137;
constexpr int IDC_TICKET_SETTLE_LABEL = 1144;
constexpr int IDC_TICKET_REFERENCE_LABEL = 1139;
constexpr int IDC_TICKET_REFUND_LABEL = 1140;
constexpr int IDC_TICKET_TERM_LABEL = 1141;

// Texts.
constexpr unsigned IDS_ORDER_ERROR = 40001;  // "Ошибка"
constexpr unsigned IDS_ORDER_BAD_DIRECTION = 40132;  // "Недопустимая операция при исполнении заявки"
constexpr unsigned IDS_ORDER_NO_DATA = 40134;  // "Нет данных"
constexpr unsigned IDS_ORDER_QUANTITY_TIP = 40146;
constexpr unsigned IDS_ORDER_PRICE_TIP = 40147;
constexpr unsigned IDS_ORDER_MARKET_PRICE = 40148;
constexpr unsigned IDS_ORDER_COUNTER = 40149;
constexpr unsigned IDS_ORDER_ADDRESSED = 40150;
constexpr unsigned IDS_ORDER_BEX_MARKET = 40152;
constexpr unsigned IDS_ORDER_BEX_LIMIT = 40153;
constexpr unsigned IDS_ORDER_NO_ACCOUNT_MARKET = 40160;  // "У клиента нет счёта на данном рынке"
constexpr unsigned IDS_ORDER_BUY = 40261;
constexpr unsigned IDS_ORDER_SELL = 40262;
constexpr unsigned IDS_ORDER_QUEUE = 40323;
constexpr unsigned IDS_ORDER_FILL_OR_KILL = 40324;
constexpr unsigned IDS_ORDER_CANCEL_REST = 40325;
// The three captions that start here differ in length, and the price label is 40 units wide in the
// template: check the fit when changing them.
constexpr unsigned IDS_ORDER_PRICE_CAPTION = 40328;
constexpr unsigned IDS_ORDER_SUM_CAPTION = 40329;
constexpr unsigned IDS_ORDER_SWAP_PRICE_CAPTION = 40330;
constexpr unsigned IDS_ORDER_LESS = 40331;
constexpr unsigned IDS_ORDER_MORE = 40332;
constexpr unsigned IDS_ORDER_NO_ACCOUNT_USER = 40366;  // "У пользователя нет счета на данном рынке"
constexpr unsigned IDS_ORDER_SELL_BUY = 40623;
constexpr unsigned IDS_ORDER_BUY_SELL = 40624;
constexpr unsigned IDS_ORDER_BEX_AUCTION_LIMIT = 164;
constexpr unsigned IDS_ORDER_BEX_AUCTION_MARKET = 165;
constexpr unsigned IDS_ORDER_BEX_REPO = 167;
// This text and the next, with IDS_ORDER_FILLED_BEFORE_CANCEL, report the ways an edit can stop at
// the cancel: no answer, a refusal, or a fill that came first. Each says that no new order goes
// out.
constexpr unsigned IDS_ORDER_CANCEL_UNANSWERED = 40990;  // the edited order's cancel got no answer
constexpr unsigned IDS_ORDER_CANCEL_REFUSED = 40991;
constexpr unsigned IDS_ORDER_NOT_EDITABLE = 40992;
constexpr unsigned IDS_ORDER_CANCEL_NEEDS_REASON = 40993;
constexpr unsigned IDS_ORDER_EDIT_CAPTION = 40994;  // the order editor's caption, with the order's number
constexpr unsigned IDS_ORDER_FILLED_BEFORE_CANCEL = 40989;
constexpr unsigned IDS_PACK_ORDER_EDIT_CAPTION = 40988;  // the ticket's caption over a pack's order
constexpr unsigned IDS_ORDER_NEED_ACCOUNT = 40000;
constexpr unsigned IDS_ORDER_NO_INSTRUMENT = 40002;
constexpr unsigned IDS_ORDER_NO_ACCOUNT = 40003;
constexpr unsigned IDS_ORDER_NO_PRICE = 40004;
constexpr unsigned IDS_ORDER_NO_QUANTITY = 40007;
constexpr unsigned IDS_ORDER_CONFIRMATION = 40036;
constexpr unsigned IDS_ORDER_REPO_TWO_OF = 40133;
constexpr unsigned IDS_ORDER_NO_PARTNER = 40135;
constexpr unsigned IDS_ORDER_CANCEL_GROUP = 40136;
constexpr unsigned IDS_ORDER_CANCEL_BUNDLE = 40137;
constexpr unsigned IDS_ORDER_CANCEL_QUESTION = 40138;
constexpr unsigned IDS_ORDER_MOVE_GROUP = 40139;
// Here the rate is required along with a sum or a quantity; the next text requires the term as
// well.
constexpr unsigned IDS_ORDER_REPO_RATE_AND_ONE = 162;
constexpr unsigned IDS_ORDER_REPO_RATE_TERM_AND_ONE = 163;
constexpr unsigned IDS_ORDER_NO_BEX_RATE = 175;
constexpr unsigned IDS_ORDER_NO_QUOTE_DATA = 40127;
constexpr unsigned IDS_ORDER_NO_MARKET_PRICE = 40128;
constexpr unsigned IDS_ORDER_NO_MARKET_TYPE = 40129;
constexpr unsigned IDS_ORDER_NO_FIGURE_PARAMETERS = 40130;
constexpr unsigned IDS_ORDER_NO_SUM = 40131;
// This is the bare caption; the next text is the same caption with the amount formatted in.
constexpr unsigned IDS_ORDER_PLANNED_MARGIN = 40326;
constexpr unsigned IDS_ORDER_PLANNED_MARGIN_VALUE = 40327;

// The market-maker order editor.
constexpr int IDD_MM_ORDER = 332;
// In Win32 the number 3 is also IDABORT, next to IDOK (1) and IDCANCEL (2), so a handler must not
// take it for a closing button.
constexpr int IDC_MM_CANCEL_BY_CONDITION = 3;
constexpr int IDC_MM_ACCOUNT = 1003;
constexpr int IDC_MM_CODE = 1012;
constexpr int IDC_MM_LOT = 1013;
constexpr int IDC_MM_PRICE = 1005;
constexpr int IDC_MM_SPREAD = 1011;
// The ticket uses 1009 for the delivery days, 1014 for the reference and 1011 for the REPO sum, so
// these spread numbers mean something else there.
constexpr int IDC_MM_BUY_SPREAD = 1009;
constexpr int IDC_MM_SELL_SPREAD = 1014;
constexpr int IDC_MM_QUANTITY = 1018;
constexpr int IDC_MM_NOTES = 1023;
constexpr int IDC_MM_MARKET_LABEL = 1234, IDC_MM_CLIENT_LABEL = 1182, IDC_MM_ACCOUNT_LABEL = 1001,
              IDC_MM_CODE_LABEL = 1235, IDC_MM_LOT_LABEL = 1236, IDC_MM_INSTRUMENT_LABEL = 1064,
              IDC_MM_PRICE_LABEL = 1084, IDC_MM_QUANTITY_LABEL = 1095, IDC_MM_NOTES_LABEL = 1138;
constexpr unsigned IDS_MM_EXECUTE_TITLE = 40997;  // "Исполнить заявку"
constexpr unsigned IDS_MM_CONFIRM_EXECUTE = 40140;
constexpr unsigned IDS_MM_CONFIRM_PLACE = 40141;
constexpr unsigned IDS_MM_NO_CLIENTS = 40998;  // "Нет клиентов со счетами на данном рынке"
// The text takes the reason as %s. It exists because the two sides are sent one after the other,
// and the buy is not undone when the sell fails.
constexpr unsigned IDS_MM_BUY_FAILED = 40999;  // the buy went, the sell did not

// The "C" button's menus: the full one and the one of a limit-201 client.
constexpr unsigned IDR_ORDER_CALCULATOR = 357;
constexpr unsigned IDR_ORDER_CALCULATOR_201 = 61216;
// The three commands from here on are shared by both calculator menus.
constexpr unsigned ID_ORDER_QUANTITY_FOR_SUM = 33143;
constexpr unsigned ID_ORDER_QUANTITY_FOR_OWN_MONEY = 33144;
constexpr unsigned ID_ORDER_MAX_VOLUME = 33145;
