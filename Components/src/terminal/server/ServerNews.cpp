// The news: the list asked for once the first server's load is over, its answer's records collected
// and handed to the news log at the end of the answer; a news item's full text asked for by its
// number, its parts joined in order at the end of its answer and posted to the main window.

#include <string>
#include <vector>

#include "platform/text/Text.h"

#include "terminal/protocol/catalog/Table.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"
#include "terminal/server/ServerMessages.h"
#include "terminal/tables/Table.h"

namespace {

// A news record's part kind: the parts of a full text.
constexpr int kFullTextPart = 2;

}  // namespace

// The catalog's field number of a column of the news table; `fallback` when the catalog lacks it.
std::string CServerController::NewsFieldNumber(const char* acronym, int fallback) const {
    const QvMeta::CTable* catalogTable = FindCatalogTableByName(m_newsTableName.c_str());
    const int field = catalogTable ? GetFieldIndex(m_newsTableName, acronym) : -1;
    const QvMeta::CStructure* structure = catalogTable ? &catalogTable->GetStructure() : nullptr;
    if (!structure || field < 0 || field >= structure->GetFieldCount()) return std::to_string(fallback);
    return std::to_string(structure->GetField(field)->GetNum());
}

LONG CServerController::RequestNewsList() {
    if (m_newsTableName.empty()) return -1;
    const LONG number = NextRequestNumber();
    m_newsListRequest = number;
    m_collectedNews.clear();
    m_collectedNewsIndex.clear();
    CRequestText text(64);
    // Every part kind but the full texts.
    text.Fs("120").Gs(m_newsTableName).Us(std::to_string(number)).Gs(nullptr);
    text.Rs(NewsFieldNumber("I_CREATE_OR_OPEN", 3)).Us("!" + std::to_string(kFullTextPart)).Fs(nullptr);
    SendText(text.GetText(), false);
    return number;
}

LONG CServerController::RequestNewsText(HWND window, const SLogNews& item) {
    if (m_newsTableName.empty()) return -1;
    const LONG number = NextRequestNumber();
    m_newsTextRequests[number] = {window, item, {}};
    CRequestText text(64);
    text.Fs("120").Gs(m_newsTableName).Us(std::to_string(number)).Gs(nullptr);
    text.Rs(NewsFieldNumber("I_MESSAGE", 1)).Us("=" + std::to_string(item.msgnum));
    text.Rs(NewsFieldNumber("I_CREATE_OR_OPEN", 3)).Us("=" + std::to_string(kFullTextPart)).Fs(nullptr);
    SendText(text.GetText(), false);
    return number;
}

bool CServerController::OnNewsTextAnswer(QvComm2::CMessage& message) {
    const auto found = m_newsTextRequests.find(message.GetIntField(2));
    // The rest of a text nobody waits for any more.
    if (found == m_newsTextRequests.end()) return true;
    SNewsTextRequest& request = found->second;
    if (message.GetSize() == 4) {
        std::string joined;
        for (const auto& [part, text] : request.parts) joined += text;
        const LONG id = request.item.id;
        m_newsTextRequests.erase(found);
        m_host->PostToMainWindow(
            server_messages::kNewsText,
            reinterpret_cast<WPARAM>(new std::string(platform::text::Cp866ToCp1251(joined))),
            static_cast<LPARAM>(id));
        return true;
    }
    // Every part is kept, the last one too, which no GS closes; a part number sent again replaces it.
    for (const SLogNews& part : ReadNewsRecords(message)) request.parts[part.id] = part.msgtext;
    return true;
}

bool CServerController::OnNewsAnswer(QvComm2::CMessage& message) {
    if (m_newsListRequest < 0 || message.GetIntField(2) != m_newsListRequest)
        return OnNewsTextAnswer(message);
    if (message.GetSize() == 4) {
        m_newsListRequest = -1;
        std::vector<SLogNews> items = std::move(m_collectedNews);
        m_collectedNews.clear();
        m_collectedNewsIndex.clear();
        if (auto* log = FindService<INewsLogService>(EServerService::NewsLog))
            log->AddHistory(std::move(items));
        return true;
    }
    // A record with an id already collected replaces that one.
    for (SLogNews& item : ReadNewsRecords(message)) {
        if (item.id == -1) continue;
        const auto [at, added] = m_collectedNewsIndex.emplace(item.id, m_collectedNews.size());
        if (added)
            m_collectedNews.push_back(std::move(item));
        else
            m_collectedNews[at->second] = std::move(item);
    }
    return true;
}

// The list and the texts asked for end with the connection: their answers never come.
void CServerController::DropPendingNews() {
    m_newsListRequest = -1;
    m_collectedNews.clear();
    m_collectedNewsIndex.clear();
    m_newsTextRequests.clear();
}

// The records of a news answer from field 3 on, each opened by a GS; none without the table.
std::vector<SLogNews> CServerController::ReadNewsRecords(QvComm2::CMessage& message) const {
    std::vector<SLogNews> records;
    const QvMeta::CTable* catalogTable = FindCatalogTableByName(m_newsTableName.c_str());
    QvDb2::CTable* table = m_dataSource ? m_dataSource->GetTable(m_newsTableName.c_str()) : nullptr;
    if (!catalogTable || !table) return records;
    const int idColumn = table->GetColumnIndex("I_RID", 0);
    const int numberColumn = table->GetColumnIndex("I_MESSAGE", -1);
    const int timeColumn = table->GetColumnIndex("I_TIME", table->GetColumnIndex("I_DATETIME", -1));
    const int flagColumn = table->GetColumnIndex("I_CREATE_OR_OPEN", -1);
    const int textColumn = table->GetColumnIndex("I_TEXT", -1);
    const int importanceColumn = table->GetColumnIndex("I_IMPORTANCE", -1);
    int column = -1;
    for (int i = 3; i < message.GetFieldCount(); ++i) {
        const char separator = message.GetByte(i);
        if (separator == QvComm2::GS) {
            records.emplace_back();
        } else if (separator == QvComm2::RS) {
            column = catalogTable->GetStructure().GetFieldIndex(message.GetIntField(i));
        } else if (separator == QvComm2::US && column >= 0 && !records.empty()) {
            SLogNews& item = records.back();
            const std::string value(message.GetFieldText(i),
                                    static_cast<std::size_t>(message.GetFieldLength(i)));
            if (column == idColumn) item.id = message.GetIntField(i);
            if (column == numberColumn) item.msgnum = message.GetIntField(i);
            if (column == timeColumn) item.datetime = value;
            if (column == flagColumn) item.msgflag = message.GetIntField(i);
            if (column == textColumn) item.msgtext = value;
            if (column == importanceColumn) item.msgimportant = message.GetIntField(i);
            column = -1;
        }
    }
    return records;
}
