#pragma once
// The web browser control (kWebBrowserClass) of our dialogs: it shows a page the program hands it
// from memory and nothing else. Every request the page makes (images, scripts, frames, forms,
// fetches, sockets) is refused, peer connections and connections opened ahead reach nothing, it
// cannot navigate away or open windows, and it has no plugins, no clipboard and no storage; its own
// inline scripts run. The parent learns by WM_COMMAND with the control's id and one of the codes
// below. Texts are code page 1251. The engine starts with the first control (BrowserEngine.h); where
// it cannot, the control shows why and the calls below answer false.

#include <functional>
#include <string>
#include <vector>

#include "platform/print/Printer.h"
#include "platform/ui/Window.h"
#include "platform/viewers/HtmlElements.h"

inline constexpr const char* kWebBrowserClass = "QvWebBrowser";

// The page written by WriteDocument has loaded (also when it failed to: its elements are then none).
constexpr WORD WBN_DOCUMENTCOMPLETE = 1;
// PrintDocument's job has ended: printed, or not.
constexpr WORD WBN_PRINTED = 2;
constexpr WORD WBN_PRINTFAILED = 3;
// The page's process has ended before its time (it crashed or was killed): the page is gone.
constexpr WORD WBN_PAGEFAILED = 4;

namespace platform::viewers {

// The browser and the PDF view join the window classes; any number of calls.
void RegisterViewerClasses();

// Replaces the page by `html` (read as code page 1251) with that title; false for a window that is
// not a browser.
bool WriteDocument(HWND browser, const std::string& html, const std::string& title);
// Whether the page last written has loaded.
bool IsDocumentComplete(HWND browser);

// The elements of those ids, in that order, given to `done` on the GUI thread once the page answers;
// `done` is not called when the browser goes first. False for a window that is not a browser.
bool ReadElements(HWND browser, const std::vector<std::string>& ids,
                  std::function<void(std::vector<SHtmlElement>)> done);
// The changes, in order; an element that is not there is passed over. `done` (may be null) as above.
bool WriteElements(HWND browser, const std::vector<SElementWrite>& writes, std::function<void()> done = {});

// Prints the page on the device (kPdfPrinter: into `outputFile`, a PDF file); the parent gets
// WBN_PRINTED or WBN_PRINTFAILED. False, with nothing started, for a window that is not a browser
// or while another job of it runs.
bool PrintDocument(HWND browser, const std::string& device, const DEVMODE& mode,
                   const std::string& outputFile);

}  // namespace platform::viewers
