#include "terminal/export/OrderBookExportManager.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

#include "terminal/export/ComExcelExport.h"
#include "terminal/export/DdeHelpers.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"

namespace {

constexpr char kKvpStarted[] = "Экспорт стаканов в Excel запущен";
constexpr char kKvpStopped[] = "Экспорт стаканов в Excel остановлен";
constexpr char kKvpSaveError[] = "Ошибка сохранения настроек экспорта в эксель для стакана";
constexpr int kKvpLines = 8;
constexpr std::size_t kKvpMaxItems = 4096;

std::string Cut(std::string text) {
    if (text.size() > COrderBookExcelExportManager::kMaxCell)
        text.resize(COrderBookExcelExportManager::kMaxCell);
    return text;
}

}  // namespace

const char* const COrderBookExcelExportManager::kTitles[8] = {
    "Купля",   "Объем покупки", "Доходность покупки", "Время покупки",
    "Продажа", "Объем продажи", "Доходность продажи", "Время продажи",
};

COrderBookExcelExportManager::COrderBookExcelExportManager(COrderBookMonitor* monitor,
                                                           SKvpExportServices services, std::string path)
    : m_monitor(monitor), m_services(std::move(services)), m_path(std::move(path)) {}

COrderBookExcelExportManager::~COrderBookExcelExportManager() {
    m_running = false;
    m_wake.notify_all();
    JoinWorker();
    if (m_monitor) UnsubscribeAll();
}

void COrderBookExcelExportManager::LoadSettings() {
    SKvpExportSettings settings;
    // An absent or unreadable file leaves what was read before it failed, the rest at its defaults.
    try {
        const std::unique_ptr<Win32::CConfigNode> root = Win32::CConfigNode::Load(m_path.c_str());
        if (root) {
            settings.workbook = root->GetAttribute("Workbook", "");
            settings.sheet = root->GetAttribute("Sheet", "");
            settings.startColumn = static_cast<int>(root->GetAttributeUInt("StartColumn", 1));
            settings.startRow = static_cast<int>(root->GetAttributeUInt("StartRow", 1));
            settings.rowLineSpacing = static_cast<int>(root->GetAttributeUInt("RowLineSpacing", 1));
            settings.exportOn = static_cast<int>(root->GetAttributeUInt("ExportOn", 0));
            for (int i = 0; i < root->GetChildCount(); ++i) {
                const Win32::CConfigNode* market = root->GetChild(i);
                std::vector<std::string>& names = settings.markets[market->GetAttribute("code", "")];
                for (int j = 0; j < market->GetChildCount(); ++j)
                    names.emplace_back(market->GetChild(j)->GetAttribute("shorname", ""));
            }
        }
    } catch (const Win32::CException&) {
    } catch (const std::exception&) {
    }
    std::lock_guard lock(m_lock);
    m_settings = std::move(settings);
}

void COrderBookExcelExportManager::SaveSettings() {
    const SKvpExportSettings settings = GetSettings();
    try {
        std::unique_ptr<Win32::CConfigNode> root = Win32::CConfigNode::Create("KVPExport");
        root->SetAttribute("Workbook", settings.workbook.c_str());
        root->SetAttribute("Sheet", settings.sheet.c_str());
        root->SetAttributeUInt("StartColumn", static_cast<unsigned>(settings.startColumn));
        root->SetAttributeUInt("StartRow", static_cast<unsigned>(settings.startRow));
        root->SetAttributeUInt("RowLineSpacing", static_cast<unsigned>(settings.rowLineSpacing));
        root->SetAttributeUInt("ExportOn", static_cast<unsigned>(settings.exportOn));
        for (const auto& [code, names] : settings.markets) {
            Win32::CConfigNode* market = root->AddChild("market");
            market->SetAttribute("code", code.c_str());
            for (const std::string& name : names)
                market->AddChild("instrument")->SetAttribute("shorname", name.c_str());
        }
        root->Save(m_path.c_str());
    } catch (const Win32::CException& e) {
        if (m_services.showError) m_services.showError(kKvpSaveError, e.GetMessage());
    }
}

SKvpExportSettings COrderBookExcelExportManager::GetSettings() const {
    std::lock_guard lock(m_lock);
    return m_settings;
}

void COrderBookExcelExportManager::SetSettings(const SKvpExportSettings& settings) {
    std::lock_guard lock(m_lock);
    m_settings = settings;
}

std::size_t COrderBookExcelExportManager::GetQueuedCount() const {
    std::lock_guard lock(m_lock);
    return m_queue.size();
}

int COrderBookExcelExportManager::GetSubscriptionCount() const {
    int count = 0;
    for (const auto& [table, books] : m_subscriptions) count += static_cast<int>(books.size());
    return count;
}

void COrderBookExcelExportManager::JoinWorker() {
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

bool COrderBookExcelExportManager::Start() {
    if (m_running) return true;
    {
        std::lock_guard lock(m_lock);
        if (m_settings.exportOn != 1 || m_settings.markets.empty()) return false;
    }
    // A worker still in a slow transaction after the last stop's wait ends first.
    JoinWorker();
    if (!StartExportWorker(m_thread, m_running, m_workerDone, [this] { ThreadProc(); })) {
        Stop();
        return false;
    }
    if (m_services.log) m_services.log(kKvpStarted, false);
    SubscribeAll();
    return true;
}

void COrderBookExcelExportManager::Stop() {
    const bool wasRunning = m_running.exchange(false) || !m_subscriptions.empty();
    {
        std::lock_guard lock(m_lock);
        m_queue.clear();
        m_positions.clear();
        m_widths.clear();
    }
    m_wake.notify_all();
    // The worker may be inside a transaction that wants the lock: it is waited for without it.
    JoinFinishedWorker(m_thread, m_workerDone);
    UnsubscribeAll();
    if (wasRunning && m_services.log) m_services.log(kKvpStopped, false);
}

bool COrderBookExcelExportManager::SubscribeAll() {
    bool subscribed = false;
    const SKvpExportSettings settings = GetSettings();
    int block = 0;
    for (const auto& [market, names] : settings.markets) {
        const std::string table = m_services.bookTable ? m_services.bookTable(market) : std::string();
        std::string board, marketName;
        if (table.empty() || !m_services.market || !m_services.market(market, board, marketName)) continue;
        for (const std::string& name : names) {
            {
                // Blocks follow the list, whether a book is found or not yet.
                std::lock_guard lock(m_lock);
                m_positions.emplace(std::make_pair(board, name), block++);
            }
            if (!m_monitor) continue;
            COrderBookSubscription* book = m_monitor->Subscribe(SOrderBookKey{table, board, name}, this);
            if (!book) continue;
            m_subscriptions[table][name] = SBook{board, marketName, book};
            subscribed = true;
        }
    }
    return subscribed;
}

void COrderBookExcelExportManager::UnsubscribeAll() {
    if (m_monitor)
        for (auto& [table, books] : m_subscriptions)
            for (auto& [name, book] : books) m_monitor->Unsubscribe(book.subscription, this);
    m_subscriptions.clear();
}

void COrderBookExcelExportManager::FillItemColumns(const std::vector<SOrderBookRow>& rows, int decimals,
                                                   const std::string& today, SKvpExportJob& job) {
    std::vector<const SOrderBookRow*> order;
    order.reserve(rows.size());
    for (const SOrderBookRow& row : rows) order.push_back(&row);
    FillItemColumns(order, decimals, today, job);
}

void COrderBookExcelExportManager::FillItemColumns(const std::vector<const SOrderBookRow*>& rows,
                                                   int decimals, const std::string& today,
                                                   SKvpExportJob& job) {
    job.longestCell = 0;
    for (SKvpExportJob::SLine& line : job.lines) {
        line.text.clear();
        line.cells = 0;
    }
    const auto add = [&job](std::size_t k, const auto& value) {
        SKvpExportJob::SLine& line = job.lines[k];
        if (line.cells++) line.text += '\t';
        const std::size_t start = line.text.size();
        CComExcelExport::AppendCellText(value, true, line.text);
        job.longestCell = std::max(job.longestCell, line.text.size() - start);
    };
    char text[64];
    for (const SOrderBookRow* row : rows) {
        const std::size_t first = row->side == 0 ? 0 : 4;
        // The fixed form printf gives, without its formatting machinery; a price too long for the
        // buffer is cut as printf cuts it.
        std::to_chars_result end =
            std::to_chars(text, text + sizeof text - 1, row->price, std::chars_format::fixed, decimals);
        if (end.ec != std::errc()) {
            std::snprintf(text, sizeof text, "%.*f", decimals, row->price);
            end.ptr = text + std::strlen(text);
        }
        add(first, std::string_view(text, static_cast<std::size_t>(end.ptr - text)));
        end = std::to_chars(text, text + sizeof text, row->volume);
        add(first + 1, std::string_view(text, static_cast<std::size_t>(end.ptr - text)));
        if (row->hasYield)
            add(first + 2, CVarType(row->yield));
        else
            add(first + 2, std::string_view());
        add(first + 3, std::string_view(today == row->date ? row->time : row->date));
    }
}

void COrderBookExcelExportManager::OnOrderBookChanged(COrderBookSubscription* book) {
    if (!book || !m_monitor || !m_running) return;
    // A queued book is read when the worker comes to it: its levels are copied once a block, however
    // often it changes meanwhile.
    {
        std::lock_guard lock(m_lock);
        if (std::any_of(m_queue.begin(), m_queue.end(),
                        [book](const SQueued& entry) { return entry.book == book; }))
            return;
    }
    // Only this thread queues, so the book is still not queued once the model has answered.
    const SOrderBookKey& key = book->GetKey();
    const int decimals = m_services.decimals ? m_services.decimals(key.board, key.code) : 6;
    {
        std::lock_guard lock(m_lock);
        // The export stopped meanwhile: its emptied queue takes nothing more.
        if (!m_running) return;
        m_queue.push_back(SQueued{book, decimals});
    }
    // Wakes the worker only if it waits: one that writes comes to the book by itself.
    m_wake.notify_one();
}

bool COrderBookExcelExportManager::TakeJob(SKvpExportJob& job) {
    // Without a monitor nothing is ever queued.
    if (!m_monitor) return false;
    int decimals = 6;
    {
        // The monitor's lock before the manager's, as a notice takes them: a book taken from the
        // queue cannot go (a stop empties the queue before it unsubscribes) until its levels are read.
        COrderBookMonitorLock books(*m_monitor);
        COrderBookSubscription* book = nullptr;
        {
            std::lock_guard lock(m_lock);
            if (m_queue.empty()) return false;
            book = m_queue.front().book;
            decimals = m_queue.front().decimals;
            m_queue.pop_front();
        }
        book->GetRows(m_rows);
        job.board = book->GetKey().board;
        job.code = book->GetKey().code;
    }
    // The levels are large: their order is sorted, not they.
    std::vector<const SOrderBookRow*> order;
    order.reserve(m_rows.size());
    for (const SOrderBookRow& row : m_rows) order.push_back(&row);
    std::stable_sort(order.begin(), order.end(), [](const SOrderBookRow* a, const SOrderBookRow* b) {
        return OrderBookRowBefore(*a, *b);
    });
    // A book whose quotes all went gets its block emptied.
    FillItemColumns(order, decimals, m_services.today ? m_services.today() : std::string(), job);
    return true;
}

void COrderBookExcelExportManager::ThreadProc() {
    SLink link;
    SKvpExportJob job;  // its lines keep their buffers from block to block
    while (m_running) {
        if (TakeJob(job)) {
            WriteJob(job, link);
            continue;
        }
        // Nothing waits: the conversation ends until the next change.
        Disconnect(link);
        std::unique_lock lock(m_lock);
        m_wake.wait_for(lock, std::chrono::milliseconds(kExportIdleWaitMs),
                        [this] { return !m_running || !m_queue.empty(); });
    }
    Disconnect(link);
    m_workerDone = true;
}

void COrderBookExcelExportManager::MarkStopped() {
    m_running = false;
    {
        // The sheet cannot be reached: the user switches the export on again.
        std::lock_guard lock(m_lock);
        m_settings.exportOn = 0;
        m_queue.clear();
    }
    m_wake.notify_all();
    if (m_services.stopped) m_services.stopped();
}

bool COrderBookExcelExportManager::Poke(SLink& link, const SItem& item, const std::string& text) {
    const auto name = [&item] {
        return item[0] == 0 ? CComExcelExport::CellName(item[1], item[2])
                            : CComExcelExport::RangeName(item[1], item[2], item[3], item[4]);
    };
    // A block's items come again with every change of its book: their names are made once a
    // conversation, and a conversation that sees many widths does not keep them all.
    auto found = link.items.find(item);
    if (found == link.items.end()) {
        if (link.items.size() >= kKvpMaxItems) FreeItems(link);
        const HSZ handle = DdeCreateStringHandleA(link.instance, name().c_str(), CP_WINANSI);
        if (handle) found = link.items.emplace(item, handle).first;
    }
    const UINT error = DdePoke(link.instance, link.conversation,
                               found == link.items.end() ? nullptr : found->second, text.c_str());
    if (error != DMLERR_NO_ERROR && m_services.log)
        m_services.log("Ошибка записи в Excel: " + name() + ", " + GetDdeErrorName(error), true);
    return error == DMLERR_NO_ERROR;
}

void COrderBookExcelExportManager::FreeItems(SLink& link) {
    for (const auto& [item, handle] : link.items) DdeFreeStringHandle(link.instance, handle);
    link.items.clear();
}

bool COrderBookExcelExportManager::Connect(SLink& link, const std::string& topic) {
    if (link.conversation && link.topic == topic) return true;
    Disconnect(link);
    if (DdeInitializeA(&link.instance, DdeClientCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
        link.instance = 0;
        if (m_services.log) m_services.log(kExcelInitError, true);
        MarkStopped();
        return false;
    }
    if (topic.size() <= kMaxExcelTopic) link.conversation = DdeConnectExcel(link.instance, topic);
    if (!link.conversation) {
        if (m_services.log) m_services.log(kExcelConnectError, true);
        Disconnect(link);
        MarkStopped();
        return false;
    }
    link.topic = topic;
    return true;
}

void COrderBookExcelExportManager::Disconnect(SLink& link) {
    FreeItems(link);
    if (link.conversation) DdeDisconnect(link.conversation);
    if (link.instance) DdeUninitialize(link.instance);
    link = SLink();
}

void COrderBookExcelExportManager::WriteJob(const SKvpExportJob& job, SLink& link) {
    SKvpExportSettings settings;
    int block = -1;
    std::size_t width = 0;
    {
        std::lock_guard lock(m_lock);
        settings.exportOn = m_settings.exportOn;
        settings.workbook = m_settings.workbook;
        settings.sheet = m_settings.sheet;
        settings.startRow = m_settings.startRow;
        settings.startColumn = m_settings.startColumn;
        settings.rowLineSpacing = m_settings.rowLineSpacing;
        const auto position = m_positions.find({job.board, job.code});
        if (position != m_positions.end()) {
            block = position->second;
            for (const SKvpExportJob::SLine& line : job.lines) width = std::max(width, line.cells);
            // A book that shrank clears the cells its longer lines left.
            std::size_t& last = m_widths[block];
            std::swap(last, width);
            width = std::max(width, last);
        }
    }
    if (block < 0) return;
    if (!Connect(link, "[" + settings.workbook + "]" + settings.sheet)) return;
    bool written = false;
    try {
        written = WriteBlock(link, job, block, width, settings);
    } catch (const Win32::CException& e) {
        if (m_services.log) {
            m_services.log(kExcelWin32Error, true);
            m_services.log(std::string(e.GetWhere()) + ": " + e.GetMessage(), true);
        }
    } catch (const std::exception&) {
        if (m_services.log) m_services.log(kExcelOtherError, true);
    }
    // After a failure the next block connects anew, and stops the export if the sheet went.
    if (!written) Disconnect(link);
}

bool COrderBookExcelExportManager::WriteBlock(SLink& link, const SKvpExportJob& job, int block,
                                              std::size_t width, const SKvpExportSettings& settings) {
    const int c = settings.startColumn;
    const int b = settings.startRow + (settings.rowLineSpacing + kKvpLines) * block;
    bool written = Poke(link, {0, b, c}, Cut(job.board));
    const std::string command =
        "[Select(\"" + CComExcelExport::CellName(b, c + 1) + "\")][FORMAT.NUMBER(\"@\")]";
    if (const UINT error = DdeExecuteCommand(link.instance, link.conversation, command.c_str());
        error != DMLERR_NO_ERROR) {
        written = false;
        if (m_services.log)
            m_services.log("Ошибка команды Excel " + command + ", " + GetDdeErrorName(error), true);
    }
    written &= Poke(link, {0, b, c + 1}, Cut(job.code));
    for (int k = 0; k < kKvpLines; ++k) written &= Poke(link, {0, b + k, c + 2}, kTitles[k]);
    if (width == 0) return written;
    // Lines of `width` cells (the shorter padded with empty ones), in chunks under the buffer.
    const std::size_t limit = std::min(kMaxCell, (kBlockBuffer - width) / width);
    const long threshold = static_cast<long>(kBlockBuffer) - 256L * static_cast<long>(width);
    std::string chunk;
    int first = b;
    int lines = 0;
    for (int k = 0; k < kKvpLines; ++k) {
        if (lines) chunk += '\n';
        const SKvpExportJob::SLine& line = job.lines[static_cast<std::size_t>(k)];
        if (job.longestCell <= limit) {
            chunk += line.text;
        } else {
            // Cell texts hold no TAB (a block's texts have them blanked), so the line splits back.
            std::string_view rest = line.text;
            for (std::size_t j = 0; j < line.cells; ++j) {
                const std::size_t end = std::min(rest.find('\t'), rest.size());
                if (j) chunk += '\t';
                chunk += rest.substr(0, std::min(end, limit));
                rest.remove_prefix(std::min(end + 1, rest.size()));
            }
        }
        // The shorter lines padded with empty cells.
        for (std::size_t j = line.cells; j < width; ++j)
            if (j) chunk += '\t';
        ++lines;
        if (static_cast<long>(chunk.size()) < threshold && k + 1 < kKvpLines) continue;
        written &=
            Poke(link, {1, first, c + 3, first + lines - 1, c + 3 + static_cast<int>(width) - 1}, chunk);
        first += lines;
        lines = 0;
        chunk.clear();
    }
    return written;
}
