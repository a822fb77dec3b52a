#pragma once
// The dialogs the application controller keeps track of: the row editors (their dialog base
// implements IRowEditor) and the order confirmations, at most one open per order key.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/kernel/Types.h"
#include "terminal/app/RowEditRequest.h"

namespace QvDb2 {
class CRow;
}

namespace app {

// A row editor: made on the heap by the factory, which gives it the request and creates its window;
// from then on it owns itself and goes when its window does. Its destructor tells the controller
// (CQvAdminController::OnRowEditorDestroyed).
class IRowEditor {
public:
    virtual ~IRowEditor() = default;
    // The editor class it is, as the factory's table names it.
    virtual const char* GetEditorClass() const = 0;
    virtual const SEditRowRequest& GetEditContext() const = 0;
    // Copies the request; an editor whose window is up shows the new row at once.
    virtual void SetEditContext(const SEditRowRequest& request) = 0;
    // The modeless window over the parent; null when it could not be made (the opener then deletes
    // the editor).
    virtual HWND Create(HWND parent) = 0;
    // Whether it did its work within its creation: a cancel that went, or that the user declined,
    // leaves no window behind, and yet nothing failed.
    virtual bool IsDoneInCreation() const { return false; }
    // Whether a cancel went within its creation.
    virtual bool IsSentInCreation() const { return false; }
    virtual HWND GetEditorWindow() const = 0;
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
    // The server's answer to the row the editor sent on that server: the row as it came back, or
    // none with the refusal's text.
    virtual void OnRowAnswer(int server, const std::string& table, std::int64_t key, const QvDb2::CRow* row,
                             const std::string& refusal) {
        (void)server, (void)table, (void)key, (void)row, (void)refusal;
    }
};

// Makes the editor of one class for a request (its kind, values or row may choose a variant); null
// when it cannot.
using RowEditorCreator = std::function<std::unique_ptr<IRowEditor>(const SEditRowRequest&)>;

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
