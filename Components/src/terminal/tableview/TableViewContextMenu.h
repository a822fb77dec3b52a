#pragma once
// The table's own context menu of a view (commands 40000-40999): what the view hands its commands
// to. The menus per table kind come with the table menus.

#include "platform/kernel/Types.h"

class TableViewOptions;

class ITableViewContextMenu {
public:
    virtual ~ITableViewContextMenu() = default;
    // May throw the program's exceptions; the view logs them.
    virtual LRESULT ExecuteCommand(TableViewOptions& options, UINT notifyCode, UINT command, HWND list,
                                   LPARAM lParam) = 0;
};
