#pragma once
// The report lists of the log panes and views: a list filling its parent's client area, with double
// buffering, tips and full-row selection, and its columns.

#include <span>

#include "platform/ui/Window.h"

struct SReportColumn {
    UINT title;  // a string resource; 0: `text`
    int format;  // LVCFMT_...
    int width;
    const char* text = nullptr;
};

// The window of a pane's content: a child over the pane's whole client area.
HWND CreatePaneContent(platform::ui::WindowImpl& content, HWND pane);

// `style`: the list's styles beyond child, visible and the clipping ones.
HWND CreateReportList(HWND parent, int id, DWORD style, std::span<const SReportColumn> columns);
