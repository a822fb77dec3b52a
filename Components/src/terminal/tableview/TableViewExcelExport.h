#pragma once
// The live spreadsheet export of a table view, as the view drives it: the exporter keeps the workbook
// settings and a worker thread of its own; the view only switches it, binds it to its representation
// and queues jobs. The view gets one from its server; a server without the export gives none.

namespace QvDb2 {
class CTableRepresentationBase;
}
struct STableViewExcelExport;

class ITableViewExcelExport {
public:
    virtual ~ITableViewExcelExport() = default;

    // The workbook, sheet, first row and column and title flag the view was saved with.
    virtual void ApplySettings(const STableViewExcelExport& settings) = 0;
    virtual bool IsExportOn() const = 0;
    // Starts the worker over the representation (which may be bound later).
    virtual void Start(QvDb2::CTableRepresentationBase* representation) = 0;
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
};
