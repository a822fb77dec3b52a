#include "terminal/export/OrderBookExcelExport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>

#include "terminal/export/DdeHelpers.h"
#include "terminal/export/ExcelSell.h"
#include "terminal/foundation/Exception.h"

namespace {

constexpr int kBookRestMs = 30;

}  // namespace

COrderBookExcelExport::COrderBookExcelExport(IExcelExportHost& host, std::function<HWND()> owner)
    : m_host(host), m_owner(std::move(owner)) {}

COrderBookExcelExport::~COrderBookExcelExport() {
    m_running = false;
    m_wake.notify_all();
    JoinWorker();
}

bool COrderBookExcelExport::IsExportOn() const {
    std::lock_guard lock(m_lock);
    return m_settings.exportOn == 1;
}

void COrderBookExcelExport::ApplySettings(const SOrderBookExExportSettings& settings) {
    std::lock_guard lock(m_lock);
    m_settings.exportOn = static_cast<int>(settings.exportOn);
    m_settings.workbook = settings.workbook;
    m_settings.sheet = settings.sheet;
    // A window saved before it had settings holds zeros: the sheet starts at its first cell.
    m_settings.startRow = settings.rowNum ? static_cast<int>(settings.rowNum) : 1;
    m_settings.startColumn = settings.columnNum ? static_cast<int>(settings.columnNum) : 1;
    m_settings.columnTitles = static_cast<int>(settings.title);
}

SOrderBookExExportSettings COrderBookExcelExport::GetSettings() const {
    std::lock_guard lock(m_lock);
    SOrderBookExExportSettings settings;
    settings.exportOn = static_cast<unsigned>(m_settings.exportOn);
    settings.workbook = m_settings.workbook;
    settings.sheet = m_settings.sheet;
    settings.rowNum = static_cast<unsigned>(m_settings.startRow);
    settings.columnNum = static_cast<unsigned>(m_settings.startColumn);
    settings.title = static_cast<unsigned>(m_settings.columnTitles);
    return settings;
}

void COrderBookExcelExport::ShowSettings() { EditExportSettings(m_host, m_lock, m_settings); }

void COrderBookExcelExport::JoinWorker() {
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

bool COrderBookExcelExport::StartWorker(SOrderBookExportData* snapshot) {
    // A worker still writing after the last stop's wait ends before the new one starts.
    JoinWorker();
    if (m_thread.joinable()) return false;
    if (snapshot) {
        std::lock_guard lock(m_lock);
        m_source = snapshot;
    }
    if (StartExportWorker(m_thread, m_running, m_workerDone, [this] { ThreadProc(); })) return true;
    Stop(false);
    return false;
}

void COrderBookExcelExport::Stop(bool wait) {
    m_running = false;
    ClearQueue();
    m_wake.notify_all();
    if (wait) {
        JoinFinishedWorker(m_thread, m_workerDone);
        return;
    }
    m_host.ExportSwitchedOff(m_owner ? m_owner() : nullptr);
    std::lock_guard lock(m_lock);
    m_settings.exportOn = 0;
}

void COrderBookExcelExport::QueueBook() {
    {
        std::lock_guard lock(m_lock);
        if (!m_source || m_settings.exportOn != 1) return;
        m_queue.push_back(*m_source);
    }
    m_wake.notify_all();
}

std::size_t COrderBookExcelExport::GetQueuedCount() const {
    std::lock_guard lock(m_lock);
    return m_queue.size();
}

bool COrderBookExcelExport::PopBook(SOrderBookExportData& book) {
    std::lock_guard lock(m_lock);
    if (m_queue.empty()) return false;
    book = std::move(m_queue.front());
    m_queue.pop_front();
    if (book.supersede == 1) m_queue.clear();
    return true;
}

void COrderBookExcelExport::ClearQueue() {
    std::lock_guard lock(m_lock);
    m_queue.clear();
}

void COrderBookExcelExport::ThreadProc() {
    while (m_running) {
        while (m_running) {
            SOrderBookExportData book;
            if (!PopBook(book)) break;
            ExportBook(book);
            std::this_thread::sleep_for(std::chrono::milliseconds(kBookRestMs));
        }
        std::unique_lock lock(m_lock);
        m_wake.wait_for(lock, std::chrono::milliseconds(kExportIdleWaitMs),
                        [this] { return !m_running || !m_queue.empty(); });
    }
    m_workerDone = true;
}

std::string COrderBookExcelExport::ColumnFormatCommand(int column, int kind, int decimals) {
    std::string format;
    switch (kind) {
        case SOrderBookExportColumn::kGeneral:
            format = "#";
            break;
        case SOrderBookExportColumn::kPrice:
            format = "#0," + std::string(decimals > 0 ? static_cast<std::size_t>(decimals) : 2, '#');
            break;
        case SOrderBookExportColumn::kDateTime:
            format = "@";
            break;
        default:
            return std::string();
    }
    char range[40];
    std::snprintf(range, sizeof range, "C%d:C%d", column, column);
    return std::string("[Select(\"") + range + "\")][FORMAT.NUMBER(\"" + format + "\")]";
}

void COrderBookExcelExport::ExportBook(const SOrderBookExportData& book) {
    // The settings may change in the dialog while the worker writes: it writes with a copy.
    SExcelExportSettings settings;
    {
        std::lock_guard lock(m_lock);
        settings = m_settings;
    }
    if (settings.exportOn != 1) return;
    DWORD instance = 0;
    if (DdeInitializeA(&instance, DdeClientCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
        m_host.LogError(kExcelInitError);
        Stop(false);
        return;
    }
    const std::string topicName = "[" + settings.workbook + "]" + settings.sheet;
    HCONV conversation = nullptr;
    if (topicName.size() <= kMaxExcelTopic) conversation = DdeConnectExcel(instance, topicName);
    if (!conversation) {
        m_host.LogError(kExcelConnectError);
        DdeUninitialize(instance);
        Stop(false);
        return;
    }
    try {
        WriteBook(instance, conversation, book, settings);
    } catch (const Win32::CException& e) {
        m_host.LogError(kExcelWin32Error);
        m_host.LogError(std::string(e.GetWhere()) + ": " + e.GetMessage());
    } catch (const std::exception&) {
        m_host.LogError(kExcelOtherError);
    }
    DdeDisconnect(conversation);
    DdeUninitialize(instance);
}

void COrderBookExcelExport::Poke(DWORD instance, HCONV conversation, const std::string& item,
                                 const std::string& text) {
    if (const UINT error = DdePoke(instance, conversation, item.c_str(), text.c_str());
        error != DMLERR_NO_ERROR)
        m_host.LogError("Ошибка записи в Excel: " + item + ", " + GetDdeErrorName(error));
}

void COrderBookExcelExport::Execute(DWORD instance, HCONV conversation, const std::string& command) {
    if (const UINT error = DdeExecuteCommand(instance, conversation, command.c_str());
        error != DMLERR_NO_ERROR)
        m_host.LogError("Ошибка команды Excel " + command + ", " + GetDdeErrorName(error));
}

std::string COrderBookExcelExport::BlockCell(const CVarType& value, std::size_t limit, bool& cut) {
    std::string text = CComExcelExport::CellText(value, true);
    if (text.size() > limit) {
        text.resize(limit);
        cut = true;
    }
    return text;
}

void COrderBookExcelExport::WriteBook(DWORD instance, HCONV conversation, const SOrderBookExportData& book,
                                      const SExcelExportSettings& settings) {
    CExcelSell cursor(settings.startRow, settings.startColumn);
    CExcelSell base(settings.startRow, settings.startColumn);
    const bool titles = settings.columnTitles == 1;
    if (book.full == 1) {
        for (std::size_t j = 0; j < book.columns.size(); ++j) {
            const std::string command = ColumnFormatCommand(cursor.GetColumn() + static_cast<int>(j),
                                                            book.columns[j].format, book.priceDecimals);
            if (!command.empty()) Execute(instance, conversation, command);
        }
        Execute(instance, conversation, "[Select(\"R1C1\")]");
        if (titles) {
            for (const SOrderBookExportColumn& column : book.columns) {
                bool cut = false;
                const std::string title = BlockCell(CVarType(column.header.c_str()), kMaxTitle, cut);
                Poke(instance, conversation, CComExcelExport::CellName(cursor.GetRow(), cursor.GetColumn()),
                     title);
                cursor.NextColumn(0);
            }
            base.NextRow(0);
            cursor = base;
        }
    } else if (titles) {
        cursor.NextRow(0);
    }
    if (book.rows.empty()) return;
    const std::size_t n = book.rows.front().size();
    if (n == 0) return;
    // Every cell is cut so that one row always fits the block buffer with its separators.
    const std::size_t limit = std::min(kMaxCell, (kBlockBuffer - n) / n);
    const long threshold = static_cast<long>(kBlockBuffer) - 256L * static_cast<long>(n);
    bool cut = false;
    std::string block;
    int rowsInBlock = 0;
    for (std::size_t r = 0; r < book.rows.size(); ++r) {
        if (rowsInBlock) block += '\n';
        const std::vector<CVarType>& row = book.rows[r];
        for (std::size_t k = 0; k < n; ++k) {
            if (k) block += '\t';
            if (k < row.size()) block += BlockCell(row[k], limit, cut);
        }
        ++rowsInBlock;
        if (static_cast<long>(block.size()) < threshold && r + 1 < book.rows.size()) continue;
        const int first = cursor.GetRow();
        Poke(instance, conversation,
             CComExcelExport::RangeName(first, cursor.GetColumn(), first + rowsInBlock - 1,
                                        cursor.GetColumn() + static_cast<int>(n) - 1),
             block);
        cursor.NextRow(rowsInBlock);
        block.clear();
        rowsInBlock = 0;
    }
    if (cut) {
        char text[96];
        std::snprintf(text, sizeof text, "Экспорт в Excel: тексты ячеек обрезаны до %zu символов", limit);
        m_host.LogError(text);
    }
}
