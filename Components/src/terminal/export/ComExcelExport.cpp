/*
 * Mirrors a displayed table into spreadsheet cells through DDE. The Queue methods copy the cell
 * values under m_lock into jobs, so the worker thread writes from copies and does not touch the
 * table. The worker takes a job with PopJob, RunJob opens a conversation for it, and ExportAllData
 * or ExportChange sends the text through Poke. Start or Bind has to come before the Queue methods,
 * which drop their request while no representation is bound. A stop clears the queue and wakes the
 * worker; when DDE cannot be reached, the worker itself stops the export and switches it off.
 */
#include "terminal/export/ComExcelExport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>

#include "terminal/export/DdeHelpers.h"
#include "terminal/export/ExcelSell.h"
#include "terminal/foundation/Exception.h"
#include "terminal/tables/representations/TableRepresentationBase.h"

namespace {

constexpr char kNumberTitle[] = "№";
constexpr char kTooManyRowsCaption[] = "Ошибка!";
// The figure in this text is kMaxRows written out, so the two have to change together.
constexpr char kTooManyRows[] = "Нельзя экспортировать больше 100 000 строк";
constexpr int kRowsSpacingSeconds = 5;

// Accepts an optional minus, at least one digit and, after a point, at least one digit more:
// "-12.5" passes, while "-", "5.", ".5" and "1e5" do not.
bool IsPlainNumber(const std::string& text) {
    std::size_t at = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t digits = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    if (at == digits) return false;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fraction = ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        if (at == fraction) return false;
    }
    return at == text.size();
}

// Gives at least four upper-case hex digits, so 16394 becomes "0x400A".
std::string DdeErrorText(UINT code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", code);
    return text;
}

}  // namespace

// The first character decides whether the text is examined at all; the copy with commas turned
// into points is made only for a suspicious one. "-1,5" is read as "-1.5" and passes unguarded,
// while "-1,234,5" has two points, is no plain number and gets the guard.
bool CComExcelExport::IsFormulaLikeText(std::string_view text) {
    if (text.empty()) return false;
    const char first = text[0];
    if (first != '=' && first != '+' && first != '-' && first != '*' && first != '@' && first != '\t' &&
        first != '\r')
        return false;
    std::string read(text);
    std::replace(read.begin(), read.end(), ',', '.');
    // A negative number is one to the sheet as it is; "+7" would lose its sign, so it is guarded.
    return !IsPlainNumber(read);
}

std::string CComExcelExport::CellText(const CVarType& value, bool inBlock) {
    std::string text;
    AppendCellText(value, inBlock, text);
    return text;
}

void CComExcelExport::AppendCellText(const CVarType& value, bool inBlock, std::string& out) {
    AppendCellText(value.GetStringView(), inBlock, out);
}

// Works only on the part it appends, from `start` on, so a caller can build a whole line of cells
// in one string without the earlier cells being cleaned or guarded again.
void CComExcelExport::AppendCellText(std::string_view text, bool inBlock, std::string& out) {
    const std::size_t start = out.size();
    out += text;
    if (inBlock)
        std::replace_if(
            out.begin() + static_cast<std::ptrdiff_t>(start), out.end(),
            [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    // The check comes after the blanks are put in, so a leading TAB in a block is already a space
    // and gets no second one. In a block "=1", TAB, "2" becomes " =1 2".
    if (IsFormulaLikeText(std::string_view(out).substr(start))) out.insert(start, 1, ' ');
}

// Row and column are numbers counted from 1, so row 3, column 2 is "R3C2". The buffer holds two
// full-length ints with their letters.
std::string CComExcelExport::CellName(int row, int column) {
    char name[32];
    std::snprintf(name, sizeof name, "R%dC%d", row, column);
    return name;
}

std::string CComExcelExport::RangeName(int firstRow, int firstColumn, int lastRow, int lastColumn) {
    return CellName(firstRow, firstColumn) + ":" + CellName(lastRow, lastColumn);
}

CComExcelExport::CComExcelExport(IExcelExportHost& host) : m_host(host) {}

CComExcelExport::~CComExcelExport() {
    {
        // The flag changes under the lock, so the worker cannot test it, miss the change and then
        // sleep through the notification.
        std::lock_guard lock(m_lock);
        m_running = false;
    }
    m_wake.notify_all();
    // Unlike Stop(true), this join has no time limit: the worker uses the members of this object
    // and must end before they are destroyed.
    JoinWorker();
}

void CComExcelExport::ApplySettings(const STableViewExcelExport& settings) {
    std::lock_guard lock(m_lock);
    m_settings.exportOn = settings.exportOn;
    m_settings.workbook = settings.workbook;
    m_settings.sheet = settings.sheet;
    m_settings.startRow = settings.rowNum;
    m_settings.startColumn = settings.columnNum;
    m_settings.columnTitles = settings.title;
}

STableViewExcelExport CComExcelExport::GetSettings() const {
    std::lock_guard lock(m_lock);
    STableViewExcelExport settings;
    settings.exportOn = m_settings.exportOn;
    settings.workbook = m_settings.workbook;
    settings.sheet = m_settings.sheet;
    settings.rowNum = m_settings.startRow;
    settings.columnNum = m_settings.startColumn;
    settings.title = m_settings.columnTitles;
    return settings;
}

bool CComExcelExport::IsExportOn() const {
    std::lock_guard lock(m_lock);
    return m_settings.exportOn == 1;
}

void EditExportSettings(IExcelExportHost& host, std::mutex& lock, SExcelExportSettings& settings) {
    SExcelExportSettings edited;
    {
        std::lock_guard hold(lock);
        edited = settings;
    }
    // The lock is free while the dialog is open. Held here, it would block the worker in PopJob or
    // RunJob, and any queue call, until the user closed the dialog.
    if (!host.EditSettings(edited)) return;
    std::lock_guard hold(lock);
    settings = edited;
}

void CComExcelExport::ShowSettings() { EditExportSettings(m_host, m_lock, m_settings); }

void CComExcelExport::SetNumberColumn(bool on) {
    std::lock_guard lock(m_lock);
    m_snapshot.numberColumn = on;
}

void CComExcelExport::Start(Representation* representation) { StartWorker(representation); }

void CComExcelExport::JoinWorker() {
    // Stop can run on the worker thread itself, and a thread that joins itself would never finish,
    // hence the comparison of ids.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

bool CComExcelExport::StartWorker(Representation* representation) {
    // A worker still writing after the last stop's wait ends before the new one starts.
    JoinWorker();
    // Still joinable after JoinWorker means that the caller is the worker itself, which cannot
    // replace its own thread.
    if (m_thread.joinable()) return false;
    Bind(representation);
    // Counted before the thread exists, because ThreadProc takes the count down at its end and may
    // get there at once. When no thread is made, the count is taken back here.
    ++m_workers;
    if (StartExportWorker(m_thread, m_running, m_workerDone, [this] { ThreadProc(); })) return true;
    --m_workers;
    Stop(false);
    return false;
}

// Keeps the address of the owning pointer, not of the table, so a representation the view puts
// there later is found by the next queue call. Clearing the last queue time lets the first export
// through without spacing.
void CComExcelExport::Bind(Representation* representation) {
    std::lock_guard lock(m_lock);
    m_lastQueueTime = 0;
    m_representation = representation;
}

void CComExcelExport::Stop(bool wait) {
    {
        // Under the lock, so that a worker about to pause or wait sees it.
        std::lock_guard lock(m_lock);
        m_running = false;
        m_queue.clear();
    }
    m_wake.notify_all();
    if (wait) {
        // Called on the worker, Stop must not wait: m_workerDone is set only once ThreadProc ends,
        // so the wait would run to its limit.
        if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
            std::unique_lock lock(m_lock);
            const bool done = m_wake.wait_for(lock, std::chrono::milliseconds(kExportStopWaitMs),
                                              [this] { return m_workerDone.load(); });
            lock.unlock();
            // The worker has nothing left but to return, so this join is short. After a timeout
            // the thread stays joinable and JoinWorker collects it later.
            if (done) m_thread.join();
        }
    } else {
        {
            std::lock_guard lock(m_lock);
            m_settings.exportOn = 0;
        }
        // The host is called without the lock, so it may come back into this object. On a failed
        // connection this call arrives on the worker thread.
        m_host.ExportSwitchedOff(m_view);
    }
    std::lock_guard lock(m_lock);
    m_lastQueueTime = 0;
}

std::size_t CComExcelExport::GetQueuedJobCount() const {
    std::lock_guard lock(m_lock);
    return m_queue.size();
}

// Null both before Bind and while the bound owner is empty; the queue calls then return without a
// job.
QvDb2::CTableRepresentationBase* CComExcelExport::CurrentRepresentation() const {
    return m_representation ? m_representation->get() : nullptr;
}

// Expects m_lock to be held. columnMap[k] is the base column behind displayed column k; titles and
// translation look up by it, while the values of a row are read by k.
void CComExcelExport::RefreshColumns(QvDb2::CTableRepresentationBase& representation) {
    m_snapshot.columnMap.clear();
    const int count = representation.GetDisplayedColumnCount();
    for (int k = 0; k < count; ++k)
        m_snapshot.columnMap.push_back(representation.GetBaseColumnIndex(static_cast<unsigned>(k)));
    m_snapshot.columns = representation.GetBaseColumn();
}

// Expects m_lock to be held. The result has one value per entry of columnMap, plus the row number
// in front when that is shown, even if the row cannot be read: a missing value would shift the
// cells to its right.
std::vector<CVarType> CComExcelExport::SnapshotRow(QvDb2::CTableRepresentationBase& representation,
                                                   unsigned row) const {
    std::vector<CVarType> values;
    values.reserve(m_snapshot.columnMap.size() + 1);
    // Counted from 1 for the reader, so the row with index 0 shows 1.
    if (m_snapshot.numberColumn) values.emplace_back(static_cast<std::uint32_t>(row + 1));
    const QvDb2::CRow* fields = nullptr;
    try {
        fields = &representation.GetRow(row);
    } catch (const Win32::CException&) {
    }
    for (std::size_t k = 0; k < m_snapshot.columnMap.size(); ++k) {
        // A value that cannot be read or translated goes out empty.
        CVarType value;
        try {
            if (fields && k < fields->GetFieldCount()) {
                value = fields->GetField(static_cast<unsigned>(k));
                const int base = m_snapshot.columnMap[k];
                // The raw value is already stored at this point, so it stays when the translation
                // returns false, throws or gives an empty text.
                if (base >= 0 && representation.IsTranslatedColumn(base)) {
                    CVarType translated = value;
                    if (representation.TranslateValue(base, translated) &&
                        !std::string(translated.GetString()).empty())
                        value = translated;
                }
            }
        } catch (const Win32::CException&) {
        }
        values.push_back(std::move(value));
    }
    return values;
}

void CComExcelExport::QueueFullExport(bool throttle) {
    std::unique_lock lock(m_lock);
    QvDb2::CTableRepresentationBase* representation = CurrentRepresentation();
    if (!representation) return;
    const unsigned rows = representation->GetCachedRowCount();
    if (rows > kMaxRows) {
        // The message is shown without the lock, or the worker would stand still as long as it is
        // open.
        lock.unlock();
        m_host.ShowError(kTooManyRowsCaption, kTooManyRows);
        return;
    }
    int pause = 0;
    if (throttle) {
        // The minimum spacing in seconds grows with the size of the table: 1000 rows of 30 columns
        // are 30,000 cells and give 20, 45,000 cells reach the cap of 30. Below 1500 cells it is
        // 0, and no call is dropped.
        const auto cells = static_cast<std::uint32_t>(
            rows * static_cast<unsigned>(representation->GetDisplayedColumnCount()));
        pause = static_cast<int>(std::min(30.0, static_cast<double>(cells) / 1500.0));
        const std::time_t now = m_clock();
        if (m_lastQueueTime != 0 && now - m_lastQueueTime < pause) return;
        m_lastQueueTime = now;
    }
    if (m_settings.exportOn != 1) return;
    // Has to come before SnapshotRow, which goes through the column map refreshed here.
    RefreshColumns(*representation);
    auto job = std::make_unique<SExcelExportJob>();
    job->kind = SExcelExportJob::EKind::Full;
    job->pause = pause;
    job->rows.reserve(rows);
    for (unsigned j = 0; j < rows; ++j) job->rows.push_back(SnapshotRow(*representation, j));
    // A Full job makes every queued job useless.
    m_queue.clear();
    m_queue.push_back(std::move(job));
    lock.unlock();
    m_wake.notify_all();
}

// Takes the column map as the last Full or Rows job left it, so a row is written in the columns of
// the table already on the sheet. Row jobs are not spaced in time and pile up in order until a
// Full job clears them.
void CComExcelExport::QueueRowExport(int displayIndex) {
    std::unique_lock lock(m_lock);
    QvDb2::CTableRepresentationBase* representation = CurrentRepresentation();
    if (!representation || m_settings.exportOn != 1 || displayIndex < 0 ||
        static_cast<unsigned>(displayIndex) >= representation->GetCachedRowCount())
        return;
    auto job = std::make_unique<SExcelExportJob>();
    job->kind = SExcelExportJob::EKind::Row;
    job->row = displayIndex;
    job->rows.push_back(SnapshotRow(*representation, static_cast<unsigned>(displayIndex)));
    m_queue.push_back(std::move(job));
    lock.unlock();
    m_wake.notify_all();
}

void CComExcelExport::QueueRowsExport(std::vector<std::vector<CVarType>> rows, bool reversed) {
    std::unique_lock lock(m_lock);
    const std::time_t now = m_clock();
    // The time is shared with the throttled full export, so either kind holds back the next one.
    if (m_lastQueueTime != 0 && now - m_lastQueueTime < kRowsSpacingSeconds) return;
    m_lastQueueTime = now;
    QvDb2::CTableRepresentationBase* representation = CurrentRepresentation();
    if (!representation || m_settings.exportOn != 1) return;
    RefreshColumns(*representation);
    auto job = std::make_unique<SExcelExportJob>();
    job->kind = SExcelExportJob::EKind::Rows;
    if (reversed) std::reverse(rows.begin(), rows.end());
    job->rows = std::move(rows);
    m_queue.push_back(std::move(job));
    lock.unlock();
    m_wake.notify_all();
}

std::unique_ptr<SExcelExportJob> CComExcelExport::PopJob() {
    std::lock_guard lock(m_lock);
    if (m_queue.empty()) return nullptr;
    std::unique_ptr<SExcelExportJob> job = std::move(m_queue.front());
    m_queue.pop_front();
    return job;
}

void CComExcelExport::ThreadProc() {
    while (m_running) {
        // The inner loop empties the queue, with a short rest after each job; the outer one sleeps
        // until there is a new job or a stop.
        while (m_running) {
            std::unique_ptr<SExcelExportJob> job = PopJob();
            if (!job) break;
            RunJob(*job);
            if (job->kind == SExcelExportJob::EKind::Full && job->pause) Pause(job->pause);
            Pause(20);
        }
        std::unique_lock lock(m_lock);
        // The predicate is tested under the lock before sleeping, so a job queued just after
        // PopJob found nothing is not left lying until the timeout.
        m_wake.wait_for(lock, std::chrono::milliseconds(kExportIdleWaitMs),
                        [this] { return !m_running || !m_queue.empty(); });
    }
    --m_workers;
    std::lock_guard lock(m_lock);
    // Set under the lock as the last step, because Stop(true) waits on m_lock for this flag and
    // joins once it sees it.
    m_workerDone = true;
    m_wake.notify_all();
}

void CComExcelExport::Pause(int milliseconds) {
    std::unique_lock lock(m_lock);
    m_wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !m_running; });
}

void CComExcelExport::RunJob(const SExcelExportJob& job) {
    SExcelExportSettings settings;
    SSnapshot snapshot;
    {
        // Works on copies from here on. The DDE calls can be slow, and holding the lock through
        // them would block the queue calls of the view.
        std::lock_guard lock(m_lock);
        settings = m_settings;
        snapshot = m_snapshot;
    }
    // A job taken after the export went off is dropped without a conversation.
    if (settings.exportOn != 1) return;
    DWORD instance = 0;
    if (DdeInitializeA(&instance, DdeClientCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
        // Nothing more can be written after this, so Stop(false) drops the queue and clears
        // m_running, which ends the loop in ThreadProc when this returns.
        m_host.LogError(kExcelInitError);
        Stop(false);
        return;
    }
    // The topic has the form "[Book1.xls]Sheet1", built from the workbook and sheet settings.
    const HCONV conversation = DdeConnectExcel(instance, "[" + settings.workbook + "]" + settings.sheet);
    if (!conversation) {
        m_host.LogError(kExcelConnectError);
        DdeUninitialize(instance);
        Stop(false);
        return;
    }
    const bool full = job.kind != SExcelExportJob::EKind::Row;
    const char* step = full ? "exportAllData" : "exportChange";
    try {
        if (full)
            ExportAllData(instance, conversation, job, settings, snapshot);
        else
            ExportChange(instance, conversation, job, settings, snapshot);
    } catch (const Win32::CException& e) {
        m_host.ShowError(std::string("Неизвестная ошибка экспорта в Excel. ") + step + ". Исключение Win32",
                         std::string(e.GetMessage()) + " " + e.GetWhere());
    } catch (const std::exception&) {
        m_host.LogError(std::string("Неизвестная ошибка экспорта в Excel. ") + step + ". Исключение ...");
    }
    // Reached after an exception too, since both handlers fall through to here. The conversation
    // belongs to the instance and is closed before it.
    DdeDisconnect(conversation);
    DdeUninitialize(instance);
}

// False makes the callers give up the rest of the job. The export stays on, and the next job opens
// a new conversation.
bool CComExcelExport::Poke(DWORD instance, HCONV conversation, const std::string& item,
                           const std::string& text) {
    const UINT error = DdePoke(instance, conversation, item.c_str(), text.c_str());
    if (error == DMLERR_NO_ERROR) return true;
    m_host.LogError("Ошибка записи в Excel: " + item + ", код " + DdeErrorText(error));
    return false;
}

void CComExcelExport::ExportAllData(DWORD instance, HCONV conversation, const SExcelExportJob& job,
                                    const SExcelExportSettings& settings, const SSnapshot& snapshot) {
    CExcelSell cell(settings.startRow, settings.startColumn);
    if (snapshot.numberColumn && settings.columnTitles == 1) {
        if (!Poke(instance, conversation, CellName(cell.GetRow(), cell.GetColumn()), kNumberTitle)) return;
        cell.NextColumn(0);
    }
    for (int base : snapshot.columnMap) {
        if (settings.columnTitles == 1) {
            const std::string title = base >= 0 && static_cast<std::size_t>(base) < snapshot.columns.size()
                                          ? snapshot.columns[static_cast<std::size_t>(base)]
                                                .GetProperty(QvDb2::COLUMN_DISPL)
                                                .GetString()
                                          : std::string();
            if (!Poke(instance, conversation, CellName(cell.GetRow(), cell.GetColumn()), title)) return;
        }
        // Moves on even when titles are off. The data below takes its columns from the settings
        // and not from this cell.
        cell.NextColumn(0);
    }
    // A refusal of this command is only logged, and the data is still sent.
    if (const UINT error = DdeExecuteCommand(instance, conversation, "[Select(\"R1C1\")]");
        error != DMLERR_NO_ERROR)
        m_host.LogError("Ошибка команды Excel [Select(\"R1C1\")], код " + DdeErrorText(error));
    if (job.rows.empty()) return;
    // The first row fixes the width for the whole job: shorter rows are filled up with empty
    // cells, longer ones lose their tail.
    const int width = static_cast<int>(job.rows.front().size());
    if (width == 0) return;
    // A row that alone passes the buffer has each cell cut to its share of the buffer.
    const std::size_t share =
        (kBlockBuffer - static_cast<std::size_t>(width)) / static_cast<std::size_t>(width);
    std::string block;
    int blockRow = settings.startRow + 1;
    int rowsInBlock = 0;
    // Sends the collected rows as one rectangle. With blockRow 2, three rows, start column 1 and
    // width 4 the range is R2C1:R4C4, and the next block starts at row 5.
    const auto flush = [&]() {
        if (rowsInBlock == 0) return true;
        const std::string range = RangeName(blockRow, settings.startColumn, blockRow + rowsInBlock - 1,
                                            settings.startColumn + width - 1);
        const bool ok = Poke(instance, conversation, range, block);
        blockRow += rowsInBlock;
        rowsInBlock = 0;
        block.clear();
        return ok;
    };
    // One line and the ends of its cells, kept from row to row: a row makes no texts of its own.
    std::string line;
    // ends[k] is the position just past cell k in the line, so cell k + 1 begins one further,
    // after the TAB.
    std::vector<std::size_t> ends(static_cast<std::size_t>(width));
    for (std::size_t r = 0; r < job.rows.size(); ++r) {
        const auto& row = job.rows[r];
        line.clear();
        for (std::size_t k = 0; k < ends.size(); ++k) {
            if (k) line += '\t';
            if (k < row.size()) AppendCellText(row[k], true, line);
            ends[k] = line.size();
        }
        if (line.size() + 1 > kBlockBuffer) {
            // With 5 columns the share is (10000 - 5) / 5 = 1999, and five such cells with four
            // TABs and a line end make exactly 10000.
            std::string cut;
            for (std::size_t k = 0, begin = 0; k < ends.size(); begin = ends[k] + 1, ++k)
                cut += (k ? "\t" : "") + line.substr(begin, std::min(ends[k] - begin, share));
            line = std::move(cut);
        }
        // Sends what is collected before a line that would not fit: at 7000 bytes, a line of 4000
        // starts a new block.
        if (block.size() + line.size() + 1 > kBlockBuffer && !flush()) return;
        block += line;
        if (r + 1 < job.rows.size()) block += '\n';
        ++rowsInBlock;
        // Closing at kBlockClose leaves room, so the next line of ordinary length seldom meets the
        // limit above.
        if (block.size() >= kBlockClose && !flush()) return;
    }
    flush();
}

void CComExcelExport::ExportChange(DWORD instance, HCONV conversation, const SExcelExportJob& job,
                                   const SExcelExportSettings& settings, const SSnapshot& snapshot) {
    if (job.rows.empty()) return;
    const std::vector<CVarType>& values = job.rows.front();
    const std::size_t n = snapshot.columnMap.size();
    // One extra value is the row number. Any other count would put values under the wrong titles,
    // so the job is refused and RunJob reports the exception.
    if (values.size() != n && values.size() != n + 1)
        throw Win32::CException("CComExcelExport::exportChange", "Invalid nDef value");
    // The title row is counted even when titles are off: with start row 1, display index 0 goes to
    // row 2.
    const int row = settings.startRow + 1 + job.row;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!Poke(instance, conversation, CellName(row, settings.startColumn + static_cast<int>(i)),
                  CellText(values[i], false)))
            return;
}
