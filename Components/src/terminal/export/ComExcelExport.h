#pragma once
// The live export of a table view into a sheet of a workbook open in the spreadsheet, over DDE. The
// view's events queue jobs on the GUI thread, each a snapshot of the values to write; a worker thread
// takes them in order and writes them in a conversation of its own per job. Sheet layout, with r0 and
// c0 the start row and column: titles in row r0, view row i in row r0 + 1 + i; the row number (when
// the view shows one) in column c0 and the view's columns after it.

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/dde/Ddeml.h"
#include "terminal/tables/values/Row.h"
#include "terminal/tables/values/VarType.h"
#include "terminal/tableview/TableViewExcelExport.h"
#include "terminal/tableview/TableViewOptions.h"

struct SExcelExportSettings {
    int exportOn = 0;
    std::string workbook;
    std::string sheet;
    int startRow = 1;
    int startColumn = 1;
    int columnTitles = 0;
};

struct SExcelExportJob {
    enum class EKind { Full, Row, Rows };
    EKind kind = EKind::Full;
    int row = -1;   // the display index of a Row job
    int pause = 0;  // ms the worker rests after a throttled Full job
    std::vector<std::vector<CVarType>> rows;
};

// What the exporter needs of the program: its reports, the settings dialog and the main window.
class IExcelExportHost {
public:
    virtual ~IExcelExportHost() = default;
    // An event-log entry of the error kind with an empty caption.
    virtual void LogError(const std::string& text) = 0;
    // Logged and shown.
    virtual void ShowError(const std::string& caption, const std::string& text) = 0;
    // Dialog 343 over the settings; true after OK.
    virtual bool EditSettings(SExcelExportSettings& settings) = 0;
    // The export switched itself off: the main window unticks its command for the view.
    virtual void ExportSwitchedOff(HWND view) = 0;
};

// The settings dialog over a copy of `settings`, taken and put back under `lock` so that a worker
// writing meanwhile reads a whole set; unchanged after Cancel.
void EditExportSettings(IExcelExportHost& host, std::mutex& lock, SExcelExportSettings& settings);

class CComExcelExport : public ITableViewExcelExport {
public:
    using Representation = std::unique_ptr<QvDb2::CTableRepresentationBase>;
    static constexpr unsigned kMaxRows = 100000;
    static constexpr std::size_t kBlockBuffer = 10000;
    static constexpr std::size_t kBlockClose = 7500;

    explicit CComExcelExport(IExcelExportHost& host);
    ~CComExcelExport() override;
    CComExcelExport(const CComExcelExport&) = delete;
    CComExcelExport& operator=(const CComExcelExport&) = delete;

    void ApplySettings(const STableViewExcelExport& settings) override;
    STableViewExcelExport GetSettings() const override;
    bool IsExportOn() const override;
    int* GetExportOnFlag() { return &m_settings.exportOn; }
    void Start(Representation* representation) override;
    void Stop() override { Stop(true); }
    void QueueFullExport(bool throttle) override;
    void QueueRowExport(int displayIndex) override;
    // Rows a view builds itself, newest first when reversed; spaced by 5 seconds at least.
    void QueueRowsExport(std::vector<std::vector<CVarType>> rows, bool reversed);
    void ShowSettings() override;
    void SetNumberColumn(bool on) override;
    void SetViewWindow(HWND view) override { m_view = view; }

    // False when the worker could not be made.
    bool StartWorker(Representation* representation);
    // The representation the queue operations read, without a worker.
    void Bind(Representation* representation);
    // The workers alive (at most one).
    int GetWorkerCount() const { return m_workers; }
    // With wait, the worker ends within 3000 ms or is joined at the next start; without, the export
    // also switches off and the main window hears of it.
    void Stop(bool wait);
    bool IsRunning() const { return m_running; }
    std::size_t GetQueuedJobCount() const;
    void SetClock(std::function<std::time_t()> clock) { m_clock = std::move(clock); }

    // The cell text rule: a text that starts with = + - * @, a TAB or a CR, and is not a plain
    // number (commas read as points), would be taken for a formula or a signed entry.
    static bool IsFormulaLikeText(std::string_view text);
    static bool NeedsLeadingSpace(const std::string& text) { return IsFormulaLikeText(text); }
    // The text that goes into a cell for the value: guarded by one leading space when it is
    // formula-like; in a block TAB, CR and LF become blanks first, so no value shifts a cell.
    static std::string CellText(const CVarType& value, bool inBlock);
    // The same text appended to `out`.
    static void AppendCellText(const CVarType& value, bool inBlock, std::string& out);
    static void AppendCellText(std::string_view text, bool inBlock, std::string& out);
    // "R%dC%d" or "R%dC%d:R%dC%d".
    static std::string CellName(int row, int column);
    static std::string RangeName(int firstRow, int firstColumn, int lastRow, int lastColumn);

private:
    struct SSnapshot {
        std::vector<int> columnMap;
        std::vector<QvDb2::CColumn> columns;
        bool numberColumn = false;
    };
    QvDb2::CTableRepresentationBase* CurrentRepresentation() const;
    void RefreshColumns(QvDb2::CTableRepresentationBase& representation);
    std::vector<CVarType> SnapshotRow(QvDb2::CTableRepresentationBase& representation, unsigned row) const;
    std::unique_ptr<SExcelExportJob> PopJob();
    void ThreadProc();
    // The worker's pause between jobs, cut short by a stop.
    void Pause(int milliseconds);
    // One conversation per job; false when there is none (the export is then switched off).
    void RunJob(const SExcelExportJob& job);
    void ExportAllData(DWORD instance, HCONV conversation, const SExcelExportJob& job,
                       const SExcelExportSettings& settings, const SSnapshot& snapshot);
    void ExportChange(DWORD instance, HCONV conversation, const SExcelExportJob& job,
                      const SExcelExportSettings& settings, const SSnapshot& snapshot);
    // The poke, logged with its item and code when the sheet did not take it in time.
    bool Poke(DWORD instance, HCONV conversation, const std::string& item, const std::string& text);
    void JoinWorker();

    IExcelExportHost& m_host;
    HWND m_view = nullptr;
    mutable std::mutex m_lock;  // the queue, the snapshot, the last queue time and the settings
    std::condition_variable m_wake;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_workerDone{true};
    std::atomic<int> m_workers{0};
    SExcelExportSettings m_settings;
    Representation* m_representation = nullptr;
    SSnapshot m_snapshot;
    std::deque<std::unique_ptr<SExcelExportJob>> m_queue;
    std::time_t m_lastQueueTime = 0;
    std::function<std::time_t()> m_clock = [] { return std::time(nullptr); };
};
