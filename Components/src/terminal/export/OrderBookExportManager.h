#pragma once
// The export of the listed order books of a server connection into one sheet of a workbook, over
// DDE. The manager watches every listed book as a viewer of the connection's book monitor; a change
// queues the book once until it is written; the worker reads its levels under the monitor's lock,
// makes the block's lines of them and writes while books wait, in one conversation it keeps until
// the queue runs empty. Every book has a block of eight rows, in list order: board in column c,
// code in c + 1, the titles in c + 2 and the values from c + 3; blocks are RowLineSpacing rows apart.
//
// The user's ExportOn is kept apart from the running state: a lost connection or the program's end
// stops the export and the next completed load starts it again; an unreachable sheet switches it off.

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dde/Ddeml.h"
#include "terminal/orderbook/OrderBookMonitor.h"
#include "terminal/orderbook/OrderBookRecords.h"
#include "terminal/server/ServerServices.h"
#include "terminal/tables/values/VarType.h"

struct SKvpExportSettings {
    int exportOn = 0;
    std::string workbook;
    std::string sheet;
    int startRow = 1;
    int startColumn = 1;
    int rowLineSpacing = 1;
    std::map<std::string, std::vector<std::string>> markets;  // market code -> short names, file order
    bool operator==(const SKvpExportSettings&) const = default;
};

// One book's block as the worker writes it: eight lines, price, volume, yield and time of the buy
// side, then of the sell side, each its cells' texts as a block takes them, joined by TAB.
struct SKvpExportJob {
    struct SLine {
        std::string text;
        std::size_t cells = 0;
    };
    std::string board;
    std::string code;
    std::array<SLine, 8> lines;
    std::size_t longestCell = 0;  // a wide block cuts its cells shorter than this
};

// What the manager takes of its connection and of the program.
struct SKvpExportServices {
    // The market's order-book table (catalog kind 3); empty when it has none.
    std::function<std::string(const std::string& market)> bookTable;
    // The market's board code and name; false for a market the model does not know.
    std::function<bool(const std::string& market, std::string& board, std::string& name)> market;
    // The decimals of the instrument's price step; 6 when the instrument is unknown.
    std::function<int(const std::string& board, const std::string& code)> decimals;
    // An event-log entry (error or attention), from any thread.
    std::function<void(const std::string& text, bool error)> log;
    // Saving failed: shown and logged (GUI thread).
    std::function<void(const std::string& caption, const std::string& text)> showError;
    // The export stopped itself: the main window hears of it (message 1432), from the worker.
    std::function<void()> stopped;
    // Today's local date, "dd.mm.yyyy" (the worker's thread).
    std::function<std::string()> today;
};

class COrderBookExcelExportManager : public IOrderBookViewer {
public:
    static constexpr std::size_t kBlockBuffer = 10000;
    static constexpr std::size_t kMaxCell = 255;

    COrderBookExcelExportManager(COrderBookMonitor* monitor, SKvpExportServices services, std::string path);
    ~COrderBookExcelExportManager() override;
    COrderBookExcelExportManager(const COrderBookExcelExportManager&) = delete;
    COrderBookExcelExportManager& operator=(const COrderBookExcelExportManager&) = delete;

    void LoadSettings();
    void SaveSettings();
    SKvpExportSettings GetSettings() const;
    void SetSettings(const SKvpExportSettings& settings);
    const std::string& GetPath() const { return m_path; }

    // True when the export runs afterwards (it needs ExportOn and a listed book).
    bool Start();
    // Stops the worker and drops the subscriptions; ExportOn stays.
    void Stop();
    bool IsRunning() const { return m_running; }
    std::size_t GetQueuedCount() const;
    int GetSubscriptionCount() const;

    void OnOrderBookChanged(COrderBookSubscription* book) override;

    // The job's eight lines from the sorted levels (buy side first).
    static void FillItemColumns(const std::vector<SOrderBookRow>& rows, int decimals,
                                const std::string& today, SKvpExportJob& job);
    bool SubscribeAll();
    void UnsubscribeAll();
    static const char* const kTitles[8];

private:
    // A changed book not written since, with its instrument's decimals, which the model gives on the
    // notice's thread.
    struct SQueued {
        COrderBookSubscription* book = nullptr;
        int decimals = 6;
    };
    struct SBook {
        std::string board;
        std::string marketName;
        COrderBookSubscription* subscription = nullptr;
    };
    // The worker's conversation with the sheet's topic.
    // A cell (0, row, column) or a range (1, first row and column, last row and column).
    using SItem = std::array<int, 5>;
    struct SLink {
        DWORD instance = 0;
        HCONV conversation = nullptr;
        std::string topic;
        std::map<SItem, HSZ> items;  // the name handles of the items poked in the conversation
    };
    static void FillItemColumns(const std::vector<const SOrderBookRow*>& rows, int decimals,
                                const std::string& today, SKvpExportJob& job);
    // The oldest queued book's job (the worker's step).
    bool TakeJob(SKvpExportJob& job);
    void ThreadProc();
    void MarkStopped();
    void JoinWorker();
    // False when the sheet cannot be reached (the export has then stopped itself).
    bool Connect(SLink& link, const std::string& topic);
    static void Disconnect(SLink& link);
    static void FreeItems(SLink& link);
    void WriteJob(const SKvpExportJob& job, SLink& link);
    // False when a transaction failed.
    bool WriteBlock(SLink& link, const SKvpExportJob& job, int block, std::size_t width,
                    const SKvpExportSettings& settings);
    bool Poke(SLink& link, const SItem& item, const std::string& text);

    COrderBookMonitor* m_monitor;
    SKvpExportServices m_services;
    std::string m_path;
    mutable std::mutex m_lock;  // the settings, the queue, the blocks and their widths
    std::condition_variable m_wake;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_workerDone{true};
    SKvpExportSettings m_settings;
    std::map<std::string, std::map<std::string, SBook>> m_subscriptions;  // table -> short name -> book
    std::map<std::pair<std::string, std::string>, int> m_positions;       // (board, code) -> block
    std::map<int, std::size_t> m_widths;  // the widest line last written to a block
    std::deque<SQueued> m_queue;
    std::vector<SOrderBookRow> m_rows;  // the worker's: the levels of the book it takes
};

// The manager as its connection's service: made at the connection's start with its settings read,
// started at every completed load, stopped when the connection goes, saved at the connection's stop.
class CKvpExportService : public IServerService {
public:
    explicit CKvpExportService(std::unique_ptr<COrderBookExcelExportManager> manager)
        : m_manager(std::move(manager)) {}
    void Start() override { m_manager->LoadSettings(); }
    void Stop() override { m_manager->Stop(); }
    void Save() override { m_manager->SaveSettings(); }
    void OnLoadEnded() override { m_manager->Start(); }
    void OnConnectionLost() override { m_manager->Stop(); }
    COrderBookExcelExportManager& GetManager() { return *m_manager; }

private:
    std::unique_ptr<COrderBookExcelExportManager> m_manager;
};
