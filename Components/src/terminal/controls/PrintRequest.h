#pragma once
// What a window asks the main window to print (WM_USER+61, the request in wParam, the action in
// lParam: 0 preview, 1 print, 2 preview again after a change). The sender makes it on the heap; the
// main window takes it over and deletes it.

#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "terminal/tables/values/VarType.h"

// A chart that prints itself into the page's rectangle, its fonts scaled by `fontScale` (printer
// pixels per screen pixel); false when there is nothing to print.
class IPrintableChart {
public:
    virtual ~IPrintableChart() = default;
    virtual bool PrintChart(HDC dc, const RECT& area, double fontScale) = 0;
};

struct SPrintRequest {
    static constexpr int kTable = 0;
    static constexpr int kChart = 1;

    int mode = kTable;  // any other mode prints nothing
    std::string title;
    // Row 0 is not printed (the sender's column widths), row 1 holds each column's value type (a
    // VARTYPE), row 2 the column titles, the rest the data.
    std::vector<std::vector<CVarType>> rows;
    IPrintableChart* chart = nullptr;  // mode kChart: not owned, lives while the sender's window does
    int extra = 0;
};

// The actions of WM_USER+61.
constexpr LPARAM kPrintActionPreview = 0;
constexpr LPARAM kPrintActionPrint = 1;
constexpr LPARAM kPrintActionPreviewAgain = 2;
