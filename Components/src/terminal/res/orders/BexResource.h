#pragma once
// Identifiers of the BEX board's order editor ("Новая адресная заявка"), its two order pages, the
// match reference dialog and the balance transfer request editor: templates, controls and texts.

// The order page, a child of the editor's tab control.
constexpr int IDD_BEX_PAGE = 766;
constexpr int IDC_BEX_MARKET = 10000;
constexpr int IDC_BEX_ISSUER = 1053;
constexpr int IDC_BEX_INSTRUMENT = 1932;
constexpr int IDC_BEX_SETTLE_CODE = 2202;
constexpr int IDC_BEX_PARTNER = 1015;
constexpr int IDC_BEX_PARTNER_LABEL = 1137;
constexpr int IDC_BEX_INITIATOR = 2197;
constexpr int IDC_BEX_INITIATOR_LABEL = 2210;
constexpr int IDC_BEX_TERM = 2203;
constexpr int IDC_BEX_LOTS = 2199;
constexpr int IDC_BEX_AMOUNT = 2198;
constexpr int IDC_BEX_AMOUNT_LABEL = 2214;
constexpr int IDC_BEX_PRICE = 1005;
constexpr int IDC_BEX_PRICE_LABEL = 1084;
constexpr int IDC_BEX_DISCOUNT = 1056;
constexpr int IDC_BEX_DISCOUNT_LABEL = 1151;
constexpr int IDC_BEX_RATE = 2205;
constexpr int IDC_BEX_VOLUME = 2194;
constexpr int IDC_BEX_SETTLE_PRICE = 2195;
constexpr int IDC_BEX_INSTRUMENT_FRAME = 2200;
constexpr int IDC_BEX_FIRST_LEG_FRAME = 2211;
constexpr int IDC_BEX_RECALC = 1398;

// The match reference dialog ("Снять").
constexpr int IDD_BEX_MATCHREF = 713;
constexpr int IDC_BEX_MATCHREF = 2135;

// The order editor.
constexpr int IDD_BEX_ORDER = 764;
constexpr int IDC_BEX_ACCOUNT = 1003;
constexpr int IDC_BEX_BROKERREF = 1307;
constexpr int IDC_BEX_TABS = 1418;
constexpr int IDC_BEX_EXTRA_FRAME = 2207;
constexpr int IDC_BEX_COMMENT_LABEL = 1400;
constexpr int IDC_BEX_COMMENT = 1305;
constexpr int IDC_BEX_MATCHREF_LABEL = 2209;
constexpr int IDC_BEX_ORDER_MATCHREF = 2135;
constexpr int IDC_BEX_IGNORE_LIMITS = 2208;
constexpr int IDC_BEX_MORE = 1479;

// The balance transfer request ("Ввод заявки на перевод").
constexpr int IDD_BEX_LIMIT_REQUEST = 698;
constexpr int IDC_LIMIT_REQUEST_ASSET = 2101;
constexpr int IDC_LIMIT_REQUEST_RAISE = 1066;
constexpr int IDC_LIMIT_REQUEST_LOWER = 1067;
constexpr int IDC_LIMIT_REQUEST_QUANTITY = 1065;
constexpr int IDC_LIMIT_REQUEST_FIRM = 2100;
constexpr int IDC_LIMIT_REQUEST_SETTLE_CODE = 1722;

// Messages of a page to the editor.
constexpr unsigned kBexMarketChangedMessage = 1106;
constexpr unsigned kBexNoInstrumentMessage = 1127;
constexpr unsigned kBexInstrumentMessage = 1128;

constexpr unsigned IDS_BEX_NEW_ADDRESSED = 245;
constexpr unsigned IDS_BEX_NEW_NON_ADDRESSED = 246;
constexpr unsigned IDS_BEX_AMOUNT = 267;
constexpr unsigned IDS_BEX_NOT_FOUND = 40995;
constexpr unsigned IDS_BEX_ATTENTION = 40996;
constexpr unsigned IDS_BEX_NO_INITIATOR = 40997;
constexpr unsigned IDS_BEX_NO_PARTNER = 40998;
constexpr unsigned IDS_BEX_SEND_FAILED = 40999;
constexpr unsigned IDS_BEX_CANCEL_FAILED = 41000;
constexpr unsigned IDS_BEX_CANCEL_UNANSWERED = 41001;
