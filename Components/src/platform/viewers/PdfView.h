#pragma once
// The PDF view control (kPdfViewClass): the pages of one PDF file, read in the program's own process
// and shown one under another; nothing of the file runs.

#include <string>
#include <vector>

#include "platform/ui/Window.h"

inline constexpr const char* kPdfViewClass = "QvPdfView";

namespace platform::viewers {

// Shows the file; false, the view left empty, for a window that is not a PDF view or a file that is
// not a PDF document the view can read.
bool LoadPdf(HWND view, const std::string& path);
// Shows the document of these bytes, which the view keeps: what it draws never comes from a file that
// may change under it.
bool LoadPdf(HWND view, const std::vector<BYTE>& bytes);
// The pages of the document shown; 0 while none is.
int GetPdfPageCount(HWND view);

}  // namespace platform::viewers
