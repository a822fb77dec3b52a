#pragma once
// The clients pane, its tree's look dialog, and the market scanners' alert window and property
// dialog: their templates, texts and menu.

#include "platform/kernel/Types.h"

namespace res::clients {

// The pane's dialog: the tree, the search box and the online-only toggle made beside it.
constexpr UINT IDD_CLIENTS_VIEW = 101;
constexpr int IDC_CLIENTS_TREE = 1004;
constexpr int IDC_CLIENTS_SEARCH = 1536;
constexpr int IDC_CLIENTS_ONLINE_ONLY = 2181;
// The tree's images: a client icon, offline and online; the toggle's two states.
constexpr UINT IDI_CLIENT_OFFLINE = 227;
constexpr UINT IDI_CLIENT_ONLINE = 226;
constexpr UINT IDI_ONLINE_ONLY_ON = 474;
constexpr UINT IDI_ONLINE_ONLY_OFF = 475;
constexpr UINT IDS_CLIENTS_CUE = 206;
constexpr UINT IDS_CLIENTS_SEARCH_TIP = 228;
constexpr UINT IDS_USERS_MENU = 40243;
// The menu whose "Пользователи" pop-up the pane shows on a client.
constexpr UINT IDR_USERS_MENU = 489;

// The tree's look.
constexpr UINT IDD_CLIENT_TREE_LOOK = 229;
constexpr int IDC_LOOK_COLOR = 1437;
constexpr int IDC_LOOK_ICONS = 1963;
constexpr int IDC_LOOK_FONT = 1447;

// A scanner's alert window.
constexpr UINT IDD_SCANNER_ALERT = 562;
constexpr int IDC_ALERT_TEXT = 1781;
constexpr int IDC_ALERT_NEXT = 1780;
constexpr int IDC_ALERT_MUTE = 1428;
constexpr int IDC_ALERT_MINUTES = 1431;
constexpr int IDC_ALERT_OPEN_VIEW = 1367;

// The scanner's property dialog.
constexpr UINT IDD_SCANNER_PROPERTY = 528;
constexpr int IDC_SCANNER_QUOTES = 1432;
constexpr int IDC_SCANNER_TRADES = 1428;
constexpr int IDC_SCANNER_MARKET = 1715;
constexpr int IDC_SCANNER_INSTRUMENT = 1714;
constexpr int IDC_SCANNER_FIELD = 1716;
constexpr int IDC_SCANNER_CHANGE = 1713;
constexpr int IDC_SCANNER_PERIOD = 1712;
constexpr UINT IDS_SCANNER_NO_CHANGE = 40628;
constexpr UINT IDS_SCANNER_NO_PERIOD = 40629;

// The scanners view's buttons and columns.
constexpr UINT IDS_SCANNERS_NEW = 40371;
constexpr UINT IDS_SCANNERS_CHANGE = 40372;
constexpr UINT IDS_SCANNERS_ENABLE = 40373;
constexpr UINT IDS_SCANNERS_TITLE = 40374;
constexpr UINT IDS_SCANNERS_DELETE = 40247;
constexpr UINT IDS_SCANNERS_MARKET = 40142;
constexpr UINT IDS_SCANNERS_INSTRUMENT = 40145;
constexpr UINT IDS_SCANNERS_FIELD = 40368;
constexpr UINT IDS_SCANNERS_VALUE = 40369;
constexpr UINT IDS_SCANNERS_PERIOD = 40370;

}  // namespace res::clients
