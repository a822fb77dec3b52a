#pragma once
// The live spreadsheet export of a table view, as the view drives it: the exporter keeps the workbook
// settings and a worker thread of its own; the view only switches it, binds it to its representation
// and queues jobs. The view gets one from its server; a server without the export gives none.

#include <memory>

#include "platform/kernel/Types.h"

namespace QvDb2 {
class CTableRepresentationBase;
}
struct STableViewExcelExport;

class ITableViewExcelExport {
public:
    virtual ~ITableViewExcelExport() = default;

    // The workbook, sheet, first row and column and title flag the view was saved with.
    virtual void ApplySettings(const STableViewExcelExport& settings) = 0;
    // The settings as the dialog left them, for the view to save.
    virtual STableViewExcelExport GetSettings() const = 0;
    virtual bool IsExportOn() const = 0;
    // Starts the worker over the view's representation, read anew by every job so that a view which
    // replaces its representation is followed (it may also be bound later).
    virtual void Start(std::unique_ptr<QvDb2::CTableRepresentationBase>* representation) = 0;
    // Stops the worker and waits for it.
    virtual void Stop() = 0;
    // The whole view. A throttled job is dropped when the previous throttled one was less than
    // rows x columns / 1500 seconds ago (30 at most), so a view re-sorted on every tick does not
    // rewrite the sheet each time.
    virtual void QueueFullExport(bool throttle) = 0;
    // One displayed row.
    virtual void QueueRowExport(int displayIndex) = 0;
    // The settings dialog, which may switch the export on or off.
    virtual void ShowSettings() = 0;
    // Whether the view's row-number column is exported as the first column.
    virtual void SetNumberColumn(bool on) = 0;
    // The view's window, which the main window's message names when the export switches itself off.
    virtual void SetViewWindow(HWND view) { (void)view; }
};
