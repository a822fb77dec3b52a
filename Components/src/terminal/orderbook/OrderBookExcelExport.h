#pragma once
// The live spreadsheet export of a book window, as the window drives it: the exporter keeps its
// workbook settings and a worker of its own; the window hands it snapshots of its rows.

#include <string>

struct SOrderBookExportData;

// The export's settings as a book window saves and restores them.
struct SOrderBookExExportSettings {
    unsigned exportOn = 0;
    std::string workbook;
    std::string sheet;
    unsigned rowNum = 0;
    unsigned columnNum = 0;
    unsigned title = 0;
};

class IOrderBookExcelExport {
public:
    virtual ~IOrderBookExcelExport() = default;

    virtual bool IsExportOn() const = 0;
    // The settings dialog, which may switch the export on or off.
    virtual void ShowSettings() = 0;
    // Starts the worker over the window's snapshot, which stays the window's.
    virtual void Start(SOrderBookExportData& snapshot) = 0;
    // Stops the worker and waits for it.
    virtual void Stop() = 0;
    // The worker writes the snapshot as it is now (it copies it under its lock).
    virtual void QueueBook() = 0;
    // The exporter's own record: the export switches itself off when the sheet cannot be reached, so
    // the window saves what this gives.
    virtual void ApplySettings(const SOrderBookExExportSettings& settings) = 0;
    virtual SOrderBookExExportSettings GetSettings() const = 0;
};
