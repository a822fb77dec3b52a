// The news list: asked for once the first server's load is over, its answer's records collected
// and handed to the news log at the end of the answer.

#include <string>
#include <vector>

#include "terminal/protocol/catalog/Table.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerController.h"

LONG CServerController::RequestNewsList() {
    if (m_newsTableName.empty()) return -1;
    const LONG number = NextRequestNumber();
    m_newsListRequest = number;
    m_collectedNews.clear();
    CRequestText text(64);
    // Every part kind but the full texts (2).
    text.Fs("120").Gs(m_newsTableName).Us(std::to_string(number)).Gs(nullptr).Rs("3").Us("!2").Fs(nullptr);
    SendText(text.GetText(), false);
    return number;
}

bool CServerController::OnNewsAnswer(QvComm2::CMessage& message) {
    if (m_newsListRequest < 0 || message.GetIntField(2) != m_newsListRequest) return false;
    if (message.GetSize() == 4) {
        m_newsListRequest = -1;
        std::vector<SLogNews> items = std::move(m_collectedNews);
        m_collectedNews.clear();
        if (auto* log = FindService<INewsLogService>(EServerService::NewsLog))
            log->AddHistory(std::move(items));
        return true;
    }
    const QvMeta::CTable* catalogTable = FindCatalogTableByName(m_newsTableName.c_str());
    QvDb2::CTable* table = m_dataSource ? m_dataSource->GetTable(m_newsTableName.c_str()) : nullptr;
    if (!catalogTable || !table) return true;
    const int idColumn = table->GetColumnIndex("I_RID", 0);
    const int numberColumn = table->GetColumnIndex("I_MESSAGE", -1);
    const int timeColumn = table->GetColumnIndex("I_TIME", table->GetColumnIndex("I_DATETIME", -1));
    const int flagColumn = table->GetColumnIndex("I_CREATE_OR_OPEN", -1);
    const int textColumn = table->GetColumnIndex("I_TEXT", -1);
    const int importanceColumn = table->GetColumnIndex("I_IMPORTANCE", -1);

    // A record with an id already collected replaces that one.
    const auto keep = [this](const SLogNews& item) {
        if (item.id == -1) return;
        for (SLogNews& collected : m_collectedNews)
            if (collected.id == item.id) {
                collected = item;
                return;
            }
        m_collectedNews.push_back(item);
    };
    SLogNews item;
    bool opened = false;
    int column = -1;
    for (int i = 3; i < message.GetFieldCount(); ++i) {
        const char separator = message.GetByte(i);
        if (separator == QvComm2::GS) {
            if (opened) keep(item);
            opened = true;
            item = SLogNews();
        } else if (separator == QvComm2::RS) {
            column = catalogTable->GetStructure().GetFieldIndex(message.GetIntField(i));
        } else if (separator == QvComm2::US && column >= 0) {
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
    keep(item);
    return true;
}
