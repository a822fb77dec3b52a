#pragma once
// The window messages a server controller posts or sends to the main window: one table, each message
// as its WM_USER form beside the number by which the rest of the terminal knows it. A pointer posted
// in wParam belongs to the main window once posted.

#include "platform/ui/Messages.h"

namespace server_messages {

// Connection state or current client changed (posted).
constexpr UINT kConnectionState = WM_USER + 34;
// The table-refresh command may have changed its state (posted).
constexpr UINT kRefreshCommandState = WM_USER + 38;
// An object to delete on the GUI thread; wParam holds it (posted).
constexpr UINT kDeleteObject = WM_USER + 50;
// The server parameters arrived (posted).
constexpr UINT kServerParameters = WM_USER + 53;
// Load progress: wParam 0 create, 1 position in lParam, 2 destroy (posted).
constexpr UINT kLoadProgress = WM_USER + 54;
// A server status was shown (posted).
constexpr UINT kServerStatusShown = WM_USER + 60;
// A print request (posted).
constexpr UINT kPrintRequest = WM_USER + 61;
// A news message; wParam the record (posted).
constexpr UINT kNewsMessage = WM_USER + 64;
// A news text; wParam a heap text, lParam the message id (posted).
constexpr UINT kNewsText = WM_USER + 65;
// After a catalog transfer: the command tables, then the table views (posted).
constexpr UINT kCatalogReceived = WM_USER + 77;
constexpr UINT kTableViewsNotify = WM_USER + 88;
// Stored tables loading: wParam 0 begin, 1 percentage done in lParam, 2 end (sent, not posted).
constexpr UINT kStoredTablesProgress = WM_USER + 409;
// A text to show; wParam a heap text (posted).
constexpr UINT kShowNotice = WM_USER + 500;
// What a connection received waits: the main window drains the server controllers (posted).
constexpr UINT kDrainQueue = WM_USER + 601;

static_assert(kConnectionState == 1058 && kRefreshCommandState == 1062 && kDeleteObject == 1074);
static_assert(kServerParameters == 1077 && kLoadProgress == 1078 && kServerStatusShown == 1084);
static_assert(kPrintRequest == 1085 && kNewsMessage == 1088 && kNewsText == 1089);
static_assert(kCatalogReceived == 1101 && kTableViewsNotify == 1112);
static_assert(kStoredTablesProgress == 1433 && kShowNotice == 1524);

}  // namespace server_messages
