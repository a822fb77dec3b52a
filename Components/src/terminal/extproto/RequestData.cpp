/*
 * Fetches history for requests stored in the settings and writes each answer to a CSV file.
 * Requests wait in a queue and run one at a time: Request queues, StartNext picks, Send builds the
 * conditions and sends, OnHistoryRows gathers rows in memory, and OnHistoryEnd writes the file and
 * starts the next. The file name, table name, request number and rows are single members
 * describing the running request, which is why two must not overlap. Archive requests are also
 * started and owned here, outside that queue.
 */
#include "terminal/extproto/RequestData.h"

#include <string_view>

#include "platform/kernel/Error.h"
#include "platform/kernel/File.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"
#include "terminal/server/ServerModel.h"
#include "terminal/server/history/HistoryProvider.h"
#include "terminal/tables/Table.h"

namespace {

constexpr char kCaption[] = "Данные по запросу";

// Has to be called right after the failed system call, before another one replaces the last error.
// An unknown code is shown as its number.
std::string SystemErrorText() {
    const DWORD code = ::GetLastError();
    std::string text;
    if (!platform::LookUpErrorText(code, text)) text = "ошибка " + std::to_string(code);
    return text;
}

}  // namespace

CRequestData::CRequestData(CServerController& controller)
    : CSimpleHistoryConsumer(controller.GetHistoryProvider()), m_controller(controller) {}

CRequestData::~CRequestData() = default;

namespace {

// A sign, digits and at most one decimal point: what a reader takes for a number, not a formula.
bool IsSignedNumber(const std::string& text) {
    // Reads the first character unchecked, so the text must not be empty; CsvCell tests that
    // first. "-12,5" is a number; "-1+2" and a lone "-" are not.
    std::size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digits = true;
        else if ((text[i] == '.' || text[i] == ',') && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

}  // namespace

// The apostrophe is added before the quoting, so it ends up inside the quotes: the text =a;"b"
// becomes '=a;"b" and then "'=a;""b""". Doubling the inner quotes keeps a reader from ending the
// cell early.
std::string CRequestData::CsvCell(const std::string& text, bool isText) {
    std::string value = text;
    // A spreadsheet runs a cell that starts so as a formula: a text of the server gets "'" before it,
    // which shows it as the text it is. Numbers, whatever their sign, stay numbers.
    if (isText && !value.empty() && std::string_view("=+-@\t\r").find(value[0]) != std::string_view::npos &&
        !IsSignedNumber(value))
        value.insert(0, 1, '\'');
    // Only the separator, quotes and line breaks force quoting; other cells go out bare.
    if (value.find_first_of(";\"\r\n") == std::string::npos) return value;
    std::string cell = "\"";
    for (const char c : value) {
        if (c == '"') cell += '"';
        cell += c;
    }
    return cell + "\"";
}

bool CRequestData::BuildConditions(const QvMeta::CStructure& structure, const SRequestDataItem& request,
                                   const std::string& instrumentCode,
                                   std::vector<SHistoryCondition>& conditions) {
    const QvMeta::CField* date = structure.FindField("I_DATE");
    const QvMeta::CField* name = structure.FindField("I_NAME");
    // Without both columns the history cannot be narrowed to the instrument and period, so the
    // request is refused and conditions keeps its old contents.
    if (!date || !name) return false;
    conditions.clear();
    // An empty date leaves that side of the period open; with both empty only the instrument
    // condition remains.
    if (!request.datefrom.empty())
        conditions.push_back({date->GetNum(), "]", CVarType(request.datefrom.c_str())});
    if (!request.dateto.empty())
        conditions.push_back({date->GetNum(), "[", CVarType(request.dateto.c_str())});
    conditions.push_back({name->GetNum(), "=", CVarType(instrumentCode.c_str())});
    return true;
}

void CRequestData::Tell(int kind, const std::string& text, bool show) {
    m_controller.GetHost().ShowError(kCaption, text, kind, true, show);
}

// The list holds pointers, so the returned reference stays good when more archives are added. If
// the constructor throws, nothing is added.
CRequestArchive& CRequestData::StartArchive(SArchiveRequest request) {
    m_archives.push_back(std::make_unique<CRequestArchive>(m_controller, std::move(request)));
    return *m_archives.back();
}

// Requests run in the order they came. Two for the same path both run, and the later answer
// replaces the earlier file.
void CRequestData::Request(const std::string& path, int key) {
    m_waiting.push_back({path, key});
    if (!IsRunning()) StartNext();
}

void CRequestData::StartNext() {
    // A loop, because a Send that fails leaves nothing running and no OnHistoryEnd will come to
    // move the queue on. The failed request is already out of the queue and is not tried again.
    while (!IsRunning() && !m_waiting.empty()) {
        // Copied, since pop_front destroys the element.
        const SWaiting next = m_waiting.front();
        m_waiting.pop_front();
        Send(next);
    }
}

bool CRequestData::Send(const SWaiting& waiting) {
    m_rows.clear();
    m_file = waiting.path;
    const CSettings* settings = m_controller.GetHost().GetSettings();
    const auto stored = settings ? settings->m_requestData.find(waiting.key)
                                 : std::map<int, SRequestDataItem>::const_iterator();
    // The settings pointer is tested first: without settings, stored is a default iterator that
    // must not be compared.
    if (!settings || stored == settings->m_requestData.end()) {
        Tell(kEventWarning, "Запрос " + std::to_string(waiting.key) + " не найден", false);
        return false;
    }
    // A copy, so what follows does not depend on the entry staying in the settings.
    const SRequestDataItem request = stored->second;
    IServerModel& model = m_controller.GetModel();
    const std::string table =
        m_controller.GetTableNameForMarket(model.GetMarket(request.marketcode), request.tabtype);
    QvDb2::CDataSource* source = m_controller.GetDataSource();
    const auto* meta = table.empty() ? nullptr
                                     : dynamic_cast<const QvMeta::CTable*>(
                                           m_controller.GetCatalog().FindObject(table, QvMeta::kTable));
    std::vector<SHistoryCondition> conditions;
    // The order of the tests matters: meta is known to be set by the time BuildConditions gets its
    // structure. The table must exist both locally and in the catalog, as the headings come from
    // the first and the condition columns from the second.
    if (!source || table.empty() || !source->GetTable(table.c_str()) || !meta ||
        !BuildConditions(meta->GetStructure(), request,
                         model.GetInstrumentBySecCode(request.marketcode, request.seccode).name,
                         conditions)) {
        Tell(kEventWarning,
             "Рынок " + request.marketcode + " не даёт истории " +
                 (request.tabtype == 1 ? std::string("котировок") : std::string("сделок")) +
                 " по дате и инструменту",
             false);
        return false;
    }
    SHistoryRequest history;
    history.table = table;
    history.conditions = std::move(conditions);
    m_table = table;
    // Zero stands for no request, here and in the two history handlers.
    m_number = RequestHistory(history, -1);
    return m_number != 0;
}

void CRequestData::OnHistoryRows(const SHistoryRequest& request, const SHistoryRows& rows) {
    // Rows of another request, or ones arriving while none runs, must not get into this file.
    if (m_number == 0 || request.number != m_number || rows.type != kHistoryRows) return;
    for (int i = 0; i < rows.count; ++i) {
        const SHistoryRow& answered = rows.At<SHistoryRow>(i);
        std::vector<CVarType>& row = m_rows.emplace_back();
        row.reserve(answered.values.size() + 1);
        // The key takes the first column in place of values[0]: key 7 with values x, a, b gives 7,
        // a, b.
        row.emplace_back(static_cast<long long>(answered.key));
        for (std::size_t v = 1; v < answered.values.size(); ++v) row.push_back(answered.values[v]);
    }
}

void CRequestData::OnHistoryEnd(const SHistoryRequest& request) {
    if (m_number == 0 || request.number != m_number) return;
    // The provider ends every request when the connection goes; the load flag is cleared first.
    WriteFile(!m_controller.IsDataLoadComplete());
    // The file is written before this point because StartNext, through Send, replaces the file and
    // table names it uses. Rows and number are cleared first so that the finished request no
    // longer counts as the current one.
    m_rows.clear();
    m_number = 0;
    StartNext();
}

void CRequestData::WriteFile(bool cutOff) {
    std::string text;
    // An answer without rows still creates the file, but empty, without even the heading line.
    if (!m_rows.empty()) {
        const QvDb2::CDataSource* source = m_controller.GetDataSource();
        const QvDb2::CTable* table = source ? source->GetTable(m_table.c_str()) : nullptr;
        // The first row sets the width of the heading. A column the local table does not know gets
        // an empty heading with its separator kept, so later headings stay above their data.
        const std::size_t columns = m_rows.front().size();
        for (std::size_t i = 0; i < columns; ++i) {
            if (i) text += ';';
            if (table && static_cast<int>(i) < table->GetColumnCount())
                text += CsvCell(
                    table->GetColumn(static_cast<unsigned>(i)).GetProperty(QvDb2::COLUMN_DISPL).GetString());
        }
        text += "\r\n";
        for (const std::vector<CVarType>& row : m_rows) {
            for (std::size_t i = 0; i < row.size(); ++i) {
                if (i) text += ';';
                // Only values of text type are guarded against being read as formulas; numbers and
                // dates go out in their plain text form.
                text += CsvCell(row[i].GetString(), row[i].GetType() == VT_BSTR);
            }
            text += "\r\n";
        }
    }
    // An existing file is emptied, and nobody else can open it until it is closed.
    const HANDLE file = ::CreateFile(m_file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        Tell(kEventError, "Не удалось создать файл " + m_file + ": " + SystemErrorText(), true);
        return;
    }
    DWORD written = 0;
    // A write of fewer bytes than asked counts as a failure. The leading :: is required, as this
    // class has a WriteFile of its own.
    const bool wrote =
        text.empty() || (::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                         written == text.size());
    // Taken before CloseHandle, which could replace the last error.
    const std::string failure = wrote ? std::string() : SystemErrorText();
    const bool closed = ::CloseHandle(file) != 0;
    // A failed close counts as well, since the data may not have reached the disk. The partial
    // file is deleted, which has to wait for the close because the file was opened without
    // sharing.
    if (!wrote || !closed) {
        ::DeleteFile(m_file.c_str());
        // After a failed close alone there is no reason text, and the message ends with the file
        // name.
        Tell(kEventError, "Не удалось записать файл " + m_file + (failure.empty() ? "" : ": " + failure),
             true);
        return;
    }
    const std::string count = std::to_string(m_rows.size());
    // An answer cut off by a lost connection keeps its file, and the warning says it is
    // incomplete. The count is of data rows, without the heading.
    if (cutOff)
        Tell(kEventWarning,
             "Связь с сервером прервалась до конца ответа: в файл " + m_file +
                 " записаны только пришедшие строки (" + count + ")",
             true);
    else
        Tell(kEventInfo, "В файл " + m_file + " записаны строки ответа (" + count + ")", false);
}
