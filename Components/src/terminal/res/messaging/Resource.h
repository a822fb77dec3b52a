#pragma once
// Identifiers of the notices' texts and windows: the sound player, the message log and its notice,
// the server's alerts.

#include "platform/kernel/Types.h"

// The sound player.
constexpr UINT IDS_SOUND_FILE_FAILED = 40215;
// The alerts of the server's requests.
constexpr UINT IDS_WITHDRAWAL_REQUEST = 40208;
constexpr UINT IDS_WITHDRAWAL_REQUEST_TEXT = 40209;
constexpr UINT IDS_MARGIN_CALL = 40211;
// The margin call's texts: the stock market's by limit type 201 and the others, the derivatives'.
constexpr UINT IDS_MARGIN_CALL_BELOW_START = 224;
constexpr UINT IDS_MARGIN_CALL_BELOW_LEVEL = 40210;
constexpr UINT IDS_MARGIN_CALL_RESERVED = 40220;
constexpr UINT IDS_TRANSFER_REQUEST = 40278;
// The message log's notice.
constexpr UINT IDS_NEW_MESSAGES = 40224;

// The notice of new messages.
constexpr UINT IDD_NEW_MESSAGE = 380;
constexpr int IDC_NEW_MESSAGE_COUNT = 1430;
constexpr int IDC_NEW_MESSAGE_GROUP = 2138;
constexpr int IDC_NEW_MESSAGE_NEXT = 1426;
constexpr int IDC_NEW_MESSAGE_SWITCH_OFF = 1432;
constexpr int IDC_NEW_MESSAGE_MINUTES = 1431;
constexpr int IDC_NEW_MESSAGE_MINUTES_LABEL = 2139;
constexpr int IDC_NEW_MESSAGE_STOP = 1429;
constexpr int IDC_NEW_MESSAGE_OPEN = 1367;

// The talking system's window title.
constexpr UINT IDS_TALKING_SYSTEM = 40352;

// The talking system's panes: the contacts with their files, the log and the console.
constexpr UINT IDD_TALK_CONTACTS = 378;
constexpr int IDC_TALK_ONLINE_ONLY = 1424;
constexpr int IDC_TALK_CONTACT_TREE = 1004;
constexpr int IDC_TALK_CONTACT_TABS = 1462;
constexpr int IDC_TALK_FILES = 1463;
constexpr UINT IDB_TALK_CONTACTS = 376;
constexpr UINT IDB_TALK_TABS = 128;
constexpr UINT IDS_TALK_CLIENTS_TAB = 40186;
constexpr UINT IDS_TALK_FILES_TAB = 40187;
constexpr UINT IDS_TALK_NO_ADDRESSEE = 40034;
constexpr UINT IDS_TALK_USER_ATTENTION = 40028;
constexpr UINT IDD_TALK_LOG = 377;
constexpr int IDC_TALK_LOG = 1233;
constexpr UINT IDD_TALK_CONSOLE = 379;
constexpr int IDC_TALK_CONVERSATIONS = 1418;
constexpr int IDC_TALK_EDIT = 1419;
constexpr int IDC_TALK_SEND = 1420;
constexpr int IDC_TALK_SEND_FILE = 1451;
constexpr UINT IDS_TALK_EVERYBODY = 40353;
constexpr UINT IDS_TALK_NO_CLIENT = 40037;
constexpr UINT IDS_TALK_ATTENTION = 40015;
constexpr UINT IDS_TALK_FILE_RECEIVED = 40566;

// The news view: its title (the server's news category has the same text) and its columns.
constexpr UINT IDS_NEWS_TITLE = 40444;
constexpr UINT IDS_NEWS_TIME = 40192;
constexpr UINT IDS_NEWS_HEADLINE = 40194;
constexpr UINT IDS_NEWS_FONT = 40443;
constexpr UINT IDS_NEWS_MOVE_TO_DESK = 40183;

// The files pane: its columns and the entry's menu.
constexpr UINT IDS_FILES_NAME = 40188;
constexpr UINT IDS_FILES_SIZE = 40189;
constexpr UINT IDS_FILES_STATUS = 40190;
constexpr UINT IDS_FILES_FROM = 40191;
constexpr UINT IDS_FILES_TIME = 40192;
constexpr UINT IDS_FILES_DATE = 40193;
constexpr UINT IDR_FILES_MENU = 332;

// The panes' small icons and the rows' pictures: the event kinds 0 to 8 side by side, and the news
// items (0 an ordinary one, 1 an important one).
constexpr UINT IDI_FILES_PANE = 347;
constexpr UINT IDI_EVENTS_PANE = 205;
constexpr UINT IDI_INFO_PANE = 206;
constexpr UINT IDB_EVENT_KINDS = 207;
constexpr UINT IDB_NEWS_ITEMS = 389;
constexpr int kRowImageSize = 16;

// The events pane's columns.
constexpr UINT IDS_EVENTS_TIME = 40192;
constexpr UINT IDS_EVENTS_MESSAGE = 40196;

// The news window's dialog: its text in one read-only edit.
constexpr UINT IDD_NEWS = 353;
constexpr int IDC_NEWS_TEXT = 1369;

// The information pane's view: one property list over the whole dialog.
constexpr UINT IDD_INFO_PROPS = 102;
constexpr UINT IDS_INFO_CLIENT = 40143;
constexpr UINT IDS_INFO_NAME = 40188;
constexpr UINT IDS_INFO_CERTIFICATE = 40197;
constexpr UINT IDS_INFO_PREVIOUS_SESSION = 40198;
constexpr UINT IDS_INFO_SERVER = 40199;
constexpr UINT IDS_INFO_ADDRESS = 40200;
constexpr UINT IDS_INFO_PORT = 40201;
constexpr UINT IDS_INFO_STATUS = 40190;
constexpr UINT IDS_INFO_CONNECTION = 40202;
constexpr int IDC_INFO_PROPS_LIST = 1000;

// The error window: the reported messages in one read-only rich edit over an OK button (IDOK), and
// the pictures of the event kinds (0, 1, 5 and 6 their own, every other kind one for all).
constexpr UINT IDD_ERROR_MESSAGE = 104;
constexpr int IDC_ERROR_MESSAGE_TEXT = 1913;
constexpr UINT IDB_ERROR_KIND_ERROR = 777;
constexpr UINT IDB_ERROR_KIND_ALERT = 778;
constexpr UINT IDB_ERROR_KIND_DATABASE = 779;
constexpr UINT IDB_ERROR_KIND_INFO = 780;
constexpr UINT IDB_ERROR_KIND_OTHER = 775;

// The alert window "Внимание!": the pending alerts over the chosen one's caption and text; OK
// (IDOK) opens its table view, Отмена (IDCANCEL) closes.
constexpr UINT IDD_ALERT_MESSAGE = 270;
constexpr UINT IDI_ALERT_MESSAGE = 270;
constexpr int IDC_ALERT_LIST = 1000;
constexpr int IDC_ALERT_CAPTION = 1123;
constexpr int IDC_ALERT_TEXT = 1124;
constexpr int IDC_ALERT_ICON = 2138;
// "Загружено %d из %d марж. требований.\n%s": the caption while not every alert is listed.
constexpr UINT IDS_ALERTS_LISTED = 40279;

// The picture viewer: a child dialog over the picture box.
constexpr UINT IDD_PICTURE_VIEWER = 656;
constexpr int IDC_PICTURE_BOX = 1958;
// The market portraits' patterns to open.
constexpr UINT IDD_MARKET_PORTRAITS = 657;
constexpr int IDC_MARKET_PORTRAITS_LIST = 1959;

// The ticker tape's instruments: the available ones on the left, the chosen ones on the right.
constexpr UINT IDD_CHOOSE_TICKERS = 596;
// The chooser trees' pictures: 16-pixel images, 1 a market, 11 an instrument.
constexpr UINT IDB_TICKER_TREES = 590;
constexpr int IDC_CHOOSE_TICKERS_AVAILABLE_LABEL = 2138;
constexpr int IDC_CHOOSE_TICKERS_CHOSEN_LABEL = 2139;
constexpr int IDC_CHOOSE_TICKERS_AVAILABLE = 1450;
constexpr int IDC_CHOOSE_TICKERS_CHOSEN = 1634;
constexpr int IDC_CHOOSE_TICKERS_ADD = 1216;
constexpr int IDC_CHOOSE_TICKERS_REMOVE = 1217;
