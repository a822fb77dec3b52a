#pragma once
// The order windows' way of handing a group operation to the main window.

#include <memory>

#include "platform/ui/Window.h"
#include "terminal/app/TrustGroupOperation.h"

// Posts the operation to the main window, which owns it once the post succeeds; a failed post frees it.
inline bool PostTrustGroupOperation(HWND mainWindow, std::unique_ptr<STrustGroupOperation> operation,
                                    int kind) {
    if (!mainWindow || !operation ||
        !PostMessage(mainWindow, kTrustGroupOperationMessage, reinterpret_cast<WPARAM>(operation.get()), kind))
        return false;
    operation.release();
    return true;
}
