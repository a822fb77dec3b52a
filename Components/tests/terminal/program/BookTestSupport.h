#pragma once
// What the run tests of the extended order book share: finding an open book and painting a window.

#include <string>

#include "platform/ui/core/WindowObject.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/orderbook/ui/OrderBookViewEx.h"

namespace book_test {

// The frame's extended book of that code (any book for an empty code); null when none is open.
inline COrderBookViewEx* FindBook(mainframe::CMainFrame& frame, const std::string& code = {}) {
    for (IChildWindowConfiguration* child : frame.GetChildWindows()) {
        const auto* childFrame = dynamic_cast<mainframe::CChildFrame*>(child);
        auto* book = childFrame ? dynamic_cast<COrderBookViewEx*>(childFrame->GetView()) : nullptr;
        if (book && (code.empty() || book->GetCode() == code)) return book;
    }
    return nullptr;
}

// Offscreen windows paint only when asked: a grab paints the window as the screen would.
inline void Paint(HWND window) {
    if (platform::ui::WindowObject* object = platform::ui::FindWindow(window)) object->Client()->grab();
}

}  // namespace book_test
