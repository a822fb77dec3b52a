#pragma once
// The live export of a book window into a range of a sheet, over DDE. The window queues copies of its
// snapshot on the GUI thread; a worker writes them oldest first, one conversation per snapshot, and a
// snapshot taken with its supersede flag drops what queued up behind it. Layout, with r0 and c0 the
// start row and column: the titles (when asked) in row r0, the rows below them (or from r0 without
// titles), each a block of cells from column c0.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/dde/Ddeml.h"
#include "terminal/export/ComExcelExport.h"
#include "terminal/orderbook/OrderBookExcelExport.h"
#include "terminal/orderbook/OrderBookViewBase.h"

class COrderBookExcelExport : public IOrderBookExcelExport {
public:
    // The owner's window is asked for when the export switches itself off (it may be gone by then).
    COrderBookExcelExport(IExcelExportHost& host, std::function<HWND()> owner);
    ~COrderBookExcelExport() override;
    COrderBookExcelExport(const COrderBookExcelExport&) = delete;
    COrderBookExcelExport& operator=(const COrderBookExcelExport&) = delete;

    bool IsExportOn() const override;
    void ShowSettings() override;
    void Start(SOrderBookExportData& snapshot) override { StartWorker(&snapshot); }
    void Stop() override { Stop(true); }
    void QueueBook() override;
    void ApplySettings(const SOrderBookExExportSettings& settings) override;
    SOrderBookExExportSettings GetSettings() const override;

    // Null keeps the current source; false when the worker could not be made (the export is then off).
    bool StartWorker(SOrderBookExportData* snapshot);
    // With wait, the worker ends within 3000 ms or is joined at the next start or at the end; without,
    // the export also switches off and the main window hears of it.
    void Stop(bool wait);
    bool IsRunning() const { return m_running; }
    std::size_t GetQueuedCount() const;
    // The oldest queued snapshot; with its supersede flag the rest of the queue goes with it.
    bool PopBook(SOrderBookExportData& book);
    // One whole conversation over the snapshot (the worker's step; tests call it themselves).
    void ExportBook(const SOrderBookExportData& book);

    // The format command of a whole column of that kind ("" for a kind that keeps its format).
    static std::string ColumnFormatCommand(int column, int kind, int decimals);
    static constexpr std::size_t kBlockBuffer = 10000;
    static constexpr std::size_t kMaxTitle = 99;
    static constexpr std::size_t kMaxCell = 255;

private:
    void ThreadProc();
    void ClearQueue();
    void WriteBook(DWORD instance, HCONV conversation, const SOrderBookExportData& book,
                   const SExcelExportSettings& settings);
    void Poke(DWORD instance, HCONV conversation, const std::string& item, const std::string& text);
    void Execute(DWORD instance, HCONV conversation, const std::string& command);
    // The cell's text as a block carries it, cut to `limit` characters (logged once a snapshot).
    std::string BlockCell(const CVarType& value, std::size_t limit, bool& cut);
    void JoinWorker();

    IExcelExportHost& m_host;
    std::function<HWND()> m_owner;
    mutable std::mutex m_lock;  // the queue, the source and the settings
    std::condition_variable m_wake;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_workerDone{true};
    SExcelExportSettings m_settings;
    SOrderBookExportData* m_source = nullptr;
    std::deque<SOrderBookExportData> m_queue;
};
