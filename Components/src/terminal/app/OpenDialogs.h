#pragma once
// The dialogs the application controller keeps track of: the row editors (their dialog base
// implements IRowEditor) and the order confirmations, at most one open per order key.

#include <memory>
#include <string>

#include "platform/kernel/Types.h"

namespace QvDb2 {
class CRow;
}

namespace app {

class IRowEditor {
public:
    virtual ~IRowEditor() = default;
    // Destroys the window once and tells the main window.
    virtual void CloseDialog() = 0;
    // Out of the GUI thread's message filters, before the controller closes it at its end.
    virtual void RemoveMessageFilter() = 0;
    // The client and market selectors follow the current ones.
    virtual void SyncClientSelection() = 0;
    virtual void SyncMarketSelection() = 0;
    // The answer to a row request the editor queued: the row, or null when none came.
    virtual void OnRequestedRow(const std::string& table, DWORD keyLow, DWORD keyHigh,
                                const QvDb2::CRow* row) = 0;
};

// However it ends, the dialog tells the controller (CQvAdminController::OnOrderConfirmDialogClosed),
// which then drops its entry.
class IOrderConfirmDialog {
public:
    virtual ~IOrderConfirmDialog() = default;
    // The reference text of the order it confirms: the key of its entry.
    virtual std::string GetOrderReference() const = 0;
    // Shows it; what showing returned (modal: the button; modeless: whether it opened).
    virtual int Show() = 0;
    // Ends it as cancelled: a modal dialog with IDCANCEL, a modeless one with 2 and its window gone.
    virtual void CloseAsCancelled() = 0;
};

// What asks for a confirmation: it makes its dialog, or none.
class IOrderConfirmRequest {
public:
    virtual ~IOrderConfirmRequest() = default;
    virtual std::shared_ptr<IOrderConfirmDialog> CreateConfirmDialog() = 0;
};

}  // namespace app
