// The export's life, its binding to the library and the stub program, the quote server's events, the
// worker and the file of last-sent times.
#include "terminal/export/ExportTechAnalysis.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/kernel/File.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/Mutex.h"
#include "platform/kernel/LoopbackPeer.h"
#include "platform/kernel/Process.h"
#include "terminal/app/CallbackQueue.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/foundation/Thread.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"
#include "terminal/server/history/HistoryProvider.h"

namespace {

// The export whose server runs: the library's callback finds it here (one server per process).
std::atomic<CExportTechAnalysis*> g_running{nullptr};

int DdiCallbackProc(const char* text, int code) {
    if (CExportTechAnalysis* exporter = g_running.load()) return exporter->OnDdiEvent(text, code);
    return 0;
}

class CPosted : public CustomCallback {
public:
    CPosted(std::weak_ptr<char> alive, std::function<void()> work)
        : m_alive(std::move(alive)), m_work(std::move(work)) {}
    void Run() override {
        if (!m_alive.expired()) m_work();
        delete this;
    }

private:
    std::weak_ptr<char> m_alive;
    std::function<void()> m_work;
};

}  // namespace

// ---- the queue ----

bool CSymbolHistoryQueue::PopHistory(SExportTAQuote& quote) {
    if (m_history.empty()) return false;
    quote = m_history.front();
    m_history.pop_front();
    return true;
}

bool CSymbolHistoryQueue::PopLive(SExportTAQuote& quote) {
    if (m_live.empty()) return false;
    quote = m_live.front();
    m_live.pop_front();
    return true;
}

void CSymbolHistoryQueue::SortHistory() {
    std::stable_sort(m_history.begin(), m_history.end(),
                     [](const SExportTAQuote& a, const SExportTAQuote& b) { return a.time < b.time; });
}

CSymbolHistoryQueue::EState CSymbolHistoryQueue::GetState() {
    if (m_state == kHistoryAnswered && m_history.empty()) m_state = kStreaming;
    return m_state;
}

// ---- the worker ----

class CExportTechAnalysis::CWorker : public Win32::CThread {
public:
    explicit CWorker(CExportTechAnalysis& exporter) : m_exporter(exporter) {}
    ~CWorker() override { JoinInDestructor(); }
    std::string GetName() const override { return "CExportTechAnalysis"; }
    int Run() override { return m_exporter.ExportThread(); }

private:
    CExportTechAnalysis& m_exporter;
};

SExportTAPaths SExportTAPaths::ProgramDefaults() {
    return {GetProgramFolder() + "QvDdi.so", GetVorovaStubPath(), GetLastTimeFilePath()};
}

CExportTechAnalysis::CExportTechAnalysis(CServerController& controller, SExportTAPaths paths)
    : CHistoryConsumer(controller.GetHistoryProvider()),
      QvController::CDataConsumer(&controller),
      m_controller(controller),
      m_paths(std::move(paths)) {}

CExportTechAnalysis::~CExportTechAnalysis() {
    Stop();
    m_alive.reset();
}

const CSettings* CExportTechAnalysis::Settings() const { return m_controller.GetHost().GetSettings(); }

SExportTASymbol CExportTechAnalysis::FindSymbol(const std::string& symbol) const {
    const CSettings* settings = Settings();
    return settings ? settings->GetExportTASymbol(symbol) : SExportTASymbol{};
}

bool CExportTechAnalysis::BidAskOn() const {
    const CSettings* settings = Settings();
    return settings && settings->m_exportTA.BidAsk > 0;
}

void CExportTechAnalysis::Post(std::function<void()> work) {
    CCustomCallbackQueue::Instance().Post(new CPosted(m_alive, std::move(work)));
}

void CExportTechAnalysis::Log(const std::string& text) {
    m_controller.GetHost().AddEvent(kEventInfo, text, "");
}

std::vector<std::string> CExportTechAnalysis::CatalogTables(int type) const {
    std::vector<QvMeta::CCatalogObject*> objects;
    const_cast<CServerController&>(m_controller)
        .GetCatalog()
        .GetObjectsOfKind(QvMeta::kTable, type, nullptr, objects, true);
    std::vector<std::string> names;
    for (const QvMeta::CCatalogObject* object : objects) names.push_back(object->GetName());
    return names;
}

void CExportTechAnalysis::Subscribe() {
    for (const int type : {2, 1})
        for (const std::string& name : CatalogTables(type)) AddTable(name.c_str());
}

// ---- start and stop ----

void CExportTechAnalysis::Start() {
    const CSettings* settings = Settings();
    if (settings && !settings->m_exportTA.symbols.empty()) StartExport();
}

bool CExportTechAnalysis::StartExport() {
    if (m_running) return true;
    m_tradesTables.clear();
    m_quotesTables.clear();
    m_library = ::LoadLibrary(m_paths.library.c_str());
    const auto exported =
        m_library ? reinterpret_cast<QvDdiFunction>(::GetProcAddress(m_library, "QvDdi")) : nullptr;
    // A library without its export is as good as none.
    if (!exported) {
        m_controller.SetTAExportStatus(kExportTALibraryMissing);
        Stop();
        return false;
    }
    LoadLastSentTimes();
    m_functions = {};
    if (exported(&m_functions) != kDdiOk || !m_functions.start) return false;
    g_running = this;
    m_server = m_functions.start(&DdiCallbackProc);
    if (!m_server) {
        g_running = nullptr;
        return false;
    }
    // The analysis program connects to whatever holds the port: another user's program that took it
    // first would get its requests and the login it sends.
    uid_t holder = 0;
    if (platform::FindLoopbackListenerUid(DdiServerPort(), holder) && !platform::IsTrustedLoopbackUser(holder))
        m_controller.GetHost().AddEvent(kEventWarning,
                                        "Порт " + std::to_string(DdiServerPort()) +
                                            " сервера котировок занят программой пользователя " +
                                            platform::DescribeUser(holder) +
                                            ": программа ТА подключится к ней, а не к терминалу",
                                        "");
    m_stubMutex = ::CreateMutex(nullptr, FALSE, kStubMutex);
    STARTUPINFO startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string commandLine = platform::QuoteCommandLineArgument(m_paths.stub);
    if (!::CreateProcess(m_paths.stub.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         nullptr, &startup, &process)) {
        m_controller.SetTAExportStatus(kExportTAStubMissing);
        Stop();
        return false;
    }
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    m_wake = std::make_unique<Win32::CAutoResetEvent>(false);
    m_running = true;
    m_worker = std::make_unique<CWorker>(*this);
    try {
        m_worker->Start();
    } catch (const Win32::CException&) {
        Stop();
        return false;
    }
    Subscribe();
    m_controller.SetTAExportStatus(kExportTARunning);
    return true;
}

void CExportTechAnalysis::Stop() {
    m_running = false;
    m_tradesTables.clear();
    m_quotesTables.clear();
    for (const int type : {2, 1})
        for (const std::string& name : CatalogTables(type)) RemoveTable(name.c_str());
    if (m_server) {
        // Without the export's lock: the library's thread may be calling back under its own.
        m_functions.stop(m_server);
        m_server = nullptr;
    }
    if (m_wake) m_wake->Set();
    if (m_worker) {
        m_worker->Stop(INFINITE);
        m_worker.reset();
    }
    m_wake.reset();
    if (g_running.load() == this) g_running = nullptr;
    RemoveAllSymbolQueues();
    {
        Win32::CLock lock(m_lock);
        m_requested.clear();
    }
    m_clientConnected = false;
    if (m_stubMutex) {
        ::CloseHandle(m_stubMutex);
        m_stubMutex = nullptr;
    }
    if (m_library) {
        SaveLastSentTimes();
        // The library's server thread has ended with its stop; the callback it keeps is ours, which
        // unloading drops with it.
        ::FreeLibrary(m_library);
        m_library = nullptr;
    }
}

// ---- the quote server's events ----

int CExportTechAnalysis::OnDdiEvent(const char* text, int code) {
    if (!m_running) return 0;
    const std::string symbol = text ? text : "";
    switch (code) {
        case 1: {
            {
                Win32::CLock lock(m_lock);
                m_requested.insert(symbol);
            }
            m_clientConnected = true;
            Post([this, symbol] {
                Log("ТА запросил обновления по " + symbol);
                if (m_running && m_loadComplete) StartSymbol(symbol);
            });
            break;
        }
        case 0: {
            {
                Win32::CLock lock(m_lock);
                m_requested.erase(symbol);
            }
            Post([this, symbol] {
                Log("ТА прекратил обновления по " + symbol);
                RemoveSymbolQueue(symbol);
            });
            break;
        }
        case 2:
            m_clientConnected = true;
            Post([this, symbol] { Log("ТА подключился: " + symbol); });
            break;
        case 3: {
            {
                Win32::CLock lock(m_lock);
                m_requested.clear();
                m_clientConnected = false;
            }
            Post([this] {
                Log("ТА отключился");
                RemoveAllSymbolQueues();
            });
            break;
        }
        default:
            break;
    }
    return 0;
}

// ---- symbols ----

void CExportTechAnalysis::StartSymbol(const std::string& symbol) {
    const SExportTASymbol entry = FindSymbol(symbol);
    if (!entry.marketcode.empty() && !entry.secname.empty()) CreateSymbolQueue(symbol);
}

void CExportTechAnalysis::CreateSymbolQueue(const std::string& symbol) {
    {
        Win32::CLock lock(m_lock);
        if (m_queues.count(symbol)) return;
        m_queues.emplace(symbol, std::make_unique<CSymbolHistoryQueue>(symbol));
    }
    RequestSymbolHistory(symbol);
}

CSymbolHistoryQueue* CExportTechAnalysis::FindQueue(const std::string& symbol) {
    const auto found = m_queues.find(symbol);
    return found == m_queues.end() ? nullptr : found->second.get();
}

void CExportTechAnalysis::RemoveSymbolQueue(const std::string& symbol) {
    Win32::CLock lock(m_lock);
    CSymbolHistoryQueue* queue = FindQueue(symbol);
    // A request number of 0 would cancel every request of the export.
    if (queue && queue->GetState() == CSymbolHistoryQueue::kWaitingForHistory && queue->GetRequestId() > 0) {
        const std::int32_t number = queue->GetRequestId();
        lock.Unlock();
        CancelHistoryRequest(number);
        Win32::CLock again(m_lock);
        m_queues.erase(symbol);
    } else {
        m_queues.erase(symbol);
        lock.Unlock();
    }
    SaveLastSentTimes();
}

void CExportTechAnalysis::RemoveAllSymbolQueues() {
    for (;;) {
        std::string first;
        {
            Win32::CLock lock(m_lock);
            if (m_queues.empty()) return;
            first = m_queues.begin()->first;
        }
        RemoveSymbolQueue(first);
    }
}

std::set<std::string> CExportTechAnalysis::GetRequestedSymbols() {
    Win32::CLock lock(m_lock);
    return m_requested;
}

bool CExportTechAnalysis::DescribeQueue(const std::string& symbol, SQueueState& out) {
    Win32::CLock lock(m_lock);
    CSymbolHistoryQueue* queue = FindQueue(symbol);
    if (!queue) return false;
    out = {queue->GetState(), queue->GetRequestId(), queue->GetHistorySize(), queue->GetLiveSize()};
    return true;
}

// ---- the worker ----

void CExportTechAnalysis::BuildQuoteRecord(const std::string& symbol, const SExportTAQuote& quote,
                                           bool bidAsk, SDdiQuote& record) {
    std::memset(&record, 0, sizeof record);
    record.size = sizeof record;
    std::memcpy(record.symbol, symbol.data(), std::min<std::size_t>(symbol.size(), 15));
    SYSTEMTIME time{};
    if (TimeToSystemTimeUtc(quote.time, time)) {
        record.time.year = time.wYear;
        record.time.month = time.wMonth;
        record.time.day = time.wDay;
        record.time.hour = time.wHour;
        record.time.minute = time.wMinute;
        record.time.second = time.wSecond;
    }
    record.counts[0] = quote.volume;
    record.prices[0] = quote.last;
    record.prices[3] = quote.high;
    record.prices[4] = quote.low;
    if (bidAsk) {
        record.prices[1] = quote.bid;
        record.prices[2] = quote.ask;
        record.counts[3] = record.counts[4] = 1;
    }
}

bool CExportTechAnalysis::PickNextQuote(SDdiQuote& record, std::string& symbol, TimeValue& time) {
    const bool bidAsk = BidAskOn();
    Win32::CLock lock(m_lock);
    // Each pass visits every queue once, from the one after the symbol it served last.
    auto walk = [this](const std::string& after, auto&& take) -> CSymbolHistoryQueue* {
        if (m_queues.empty()) return nullptr;
        auto start = m_queues.upper_bound(after);
        if (start == m_queues.end()) start = m_queues.begin();
        auto it = start;
        do {
            if (take(*it->second)) return it->second.get();
            if (++it == m_queues.end()) it = m_queues.begin();
        } while (it != start);
        return nullptr;
    };
    SExportTAQuote quote;
    CSymbolHistoryQueue* queue = walk(m_lastLive, [&](CSymbolHistoryQueue& q) {
        return q.GetState() == CSymbolHistoryQueue::kStreaming && q.PopLive(quote);
    });
    if (queue) {
        m_lastLive = queue->GetSymbol();
    } else {
        queue = walk(m_lastHistory, [&](CSymbolHistoryQueue& q) {
            const int state = q.GetState();
            return state != CSymbolHistoryQueue::kStreaming &&
                   state != CSymbolHistoryQueue::kWaitingForHistory && q.PopHistory(quote);
        });
        if (queue) m_lastHistory = queue->GetSymbol();
    }
    if (!queue) {
        // Reset under the lock, where every producer signals: no wake-up is lost.
        if (m_wake) m_wake->Reset();
        return false;
    }
    symbol = queue->GetSymbol();
    time = quote.time;
    BuildQuoteRecord(symbol, quote, bidAsk, record);
    return true;
}

int CExportTechAnalysis::ExportThread() {
    void* const server = m_server;
    while (m_running) {
        int delay = 1, packet = 15;
        if (const CSettings* settings = Settings())
            if (const auto snapshot = settings->GetSnapshot()) {
                delay = snapshot->ExportTA.Delay;
                packet = snapshot->ExportTA.Packet;
            }
        bool drained = false;
        int handed = 0;
        do {
            if (!m_running) break;
            SDdiQuote record;
            std::string symbol;
            TimeValue time = 0;
            if (!PickNextQuote(record, symbol, time)) {
                drained = true;
                break;
            }
            if (m_functions.push(server, &record, 1) == kDdiOk) {
                SetLastSentTime(symbol, time);
            } else if (m_running) {
                PushFailed();
            }
        } while (++handed < packet);
        if (!m_running) break;
        if (drained)
            m_wake->Wait();
        else
            ::Sleep(static_cast<DWORD>(std::clamp(delay, 1, 99999)));
    }
    return 0;
}

void CExportTechAnalysis::PushFailed() {
    ++m_failedPushes;
    ++m_failedPushTotal;
    // One report for the failures that come before the GUI thread takes it.
    if (m_failureReportPending.exchange(true)) return;
    Post([this] {
        m_failureReportPending = false;
        const std::uint64_t failed = m_failedPushes.exchange(0);
        if (failed > 0)
            m_controller.GetHost().AddEvent(
                kEventWarning, "Программе ТА не переданы котировки: " + std::to_string(failed), "");
    });
}

// ---- last-sent times ----

TimeValue CExportTechAnalysis::GetLastSentTime(const std::string& symbol) {
    Win32::CLock lock(m_lock);
    const auto found = m_lastSent.find(symbol);
    return found == m_lastSent.end() ? 0 : found->second;
}

void CExportTechAnalysis::SetLastSentTime(const std::string& symbol, TimeValue time) {
    Win32::CLock lock(m_lock);
    m_lastSent[symbol] = time;
}

void CExportTechAnalysis::LoadLastSentTimes() {
    std::ifstream file(m_paths.lastTimes, std::ios::binary);
    if (!file) return;
    std::ostringstream all;
    all << file.rdbuf();
    const std::string text = all.str();
    Win32::CLock lock(m_lock);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
        if (line.empty()) continue;
        // The time follows the last comma: a code written by an older version may hold one.
        const std::size_t comma = line.rfind(',');
        if (comma == std::string::npos) return;
        const long long time = std::strtoll(line.c_str() + comma + 1, nullptr, 10);
        if (time == 0) return;
        m_lastSent[line.substr(0, comma)] = time;
    }
}

void CExportTechAnalysis::SaveLastSentTimes() {
    std::string text;
    {
        Win32::CLock lock(m_lock);
        for (const auto& [symbol, time] : m_lastSent)
            if (time != 0) text += symbol + "," + std::to_string(time) + "\n";
    }
    // Written aside and moved over the file, so that a failed write leaves the last one whole.
    const std::string aside = m_paths.lastTimes + "_tmp";
    {
        std::ofstream file(aside, std::ios::binary | std::ios::trunc);
        if (!file || !(file << text) || !file.flush()) {
            std::remove(aside.c_str());
            return;
        }
    }
    if (std::rename(aside.c_str(), m_paths.lastTimes.c_str()) != 0) std::remove(aside.c_str());
}

void CExportTechAnalysis::PruneLastSentTimes() {
    const CSettings* settings = Settings();
    if (!settings) return;
    Win32::CLock lock(m_lock);
    for (auto it = m_lastSent.begin(); it != m_lastSent.end();)
        it = settings->m_exportTA.symbols.count(it->first) ? std::next(it) : m_lastSent.erase(it);
}

void CExportTechAnalysis::ClearLastSentTimes() {
    {
        Win32::CLock lock(m_lock);
        m_lastSent.clear();
    }
    SaveLastSentTimes();
}

ServerServiceFactory MakeTechAnalysisExportFactory() {
    return [](CServerController& owner) -> std::unique_ptr<IServerService> {
        return std::make_unique<CExportTechAnalysis>(owner);
    };
}
