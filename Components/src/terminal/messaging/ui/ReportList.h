#pragma once
// The report lists of the log panes and views: a list filling its parent's client area, with double
// buffering, tips and full-row selection, and its columns; the rows' pictures and the panes' icons.

#include <span>

#include <string>

#include "platform/gdi/Icons.h"
#include "platform/ui/Window.h"

struct NMLVGETINFOTIP;

struct SReportColumn {
    UINT title;  // a string resource; 0: `text`
    int format;  // LVCFMT_...
    int width;
    const char* text = nullptr;
};

// The window of a pane's content: a child over the pane's whole client area.
HWND CreatePaneContent(platform::ui::WindowImpl& content, HWND pane);

// The columns appended to a report list, their titles from the string table.
void AddReportColumns(HWND list, std::span<const SReportColumn> columns);
// `style`: the list's styles beyond child, visible and the clipping ones.
HWND CreateReportList(HWND parent, int id, DWORD style, std::span<const SReportColumn> columns);

// The bitmap resource cut into the rows' small images, made once for the process and never freed,
// as a shared resource image list is.
HIMAGELIST RowImages(UINT bitmap);
// An icon of image `index` of RowImages(bitmap), made once and never freed.
HICON RowImageIcon(UINT bitmap, int index);
// The icon resource at the small-icon size as the pane's small icon.
void SetPaneIcon(HWND pane, UINT icon);
// The text into a list's buffer of `size` bytes, cut to it.
void CopyListText(const std::string& text, char* buffer, int size);
// The tip into the list's buffer, cut to its size.
void CopyInfoTip(NMLVGETINFOTIP& tip, const std::string& text);
