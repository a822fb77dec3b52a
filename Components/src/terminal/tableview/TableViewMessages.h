#pragma once
// The window messages between table views and the main window (WM_USER = 1024). Each message has
// one payload type whoever receives it; a record posted with a message is freed by its receiver.

#include <string>

#include "platform/kernel/Types.h"

// From a view to the main window.
constexpr UINT WM_TABLEVIEW_PRINT_JOB = 1085;          // wParam an SPrintRequest, lParam its action
constexpr UINT WM_TABLEVIEW_EXPORT_STATE = 1087;       // wParam 0 off, 1 on, 2 destroyed; lParam the view
constexpr UINT WM_TABLEVIEW_MOVE_TO_WORKSPACE = 1094;  // wParam the frame, lParam the workspace
constexpr UINT WM_TABLEVIEW_ROW_ACTIVATION = 1527;     // lParam 1 when the delete-record command applies

// To a table view: apply the template of the STableViewTemplateApply in wParam (lParam its kind, 5 look
// or 6 columns) when the view shows a table of the record's type; the view frees the record.
// Order books, calculator views and split frames get templates by messages of their own.
constexpr UINT WM_TABLEVIEW_APPLY_TEMPLATE = 1100;
// To a table view: print it (wParam 0 preview, 1 print; lParam 2 a new preview after a change).
constexpr UINT WM_TABLEVIEW_PRINT = 1086;

struct STableViewTemplateApply {
    std::string name;
    int tableType = 0;
};
