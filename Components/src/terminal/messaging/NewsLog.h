#pragma once
// The news log of one server connection: the headlines of the news table, newest first, from its
// live rows and from the news-list answer. GUI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "terminal/app/EventController.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/server/ServerServices.h"

class CServerController;

class CNewsLogController : public Win32::CEventController<SLogNews>,
                           public QvController::CDataConsumer,
                           public IServerService,
                           public INewsLogService {
public:
    explicit CNewsLogController(CServerController& server);

    // The order of the list: the date and time read from the text ("dd.mm.yyyy hh:mm[:ss]", either
    // part alone, or "yyyy-mm-dd"), as yyyymmddhhmmss; -1 for a text that is neither.
    static std::int64_t TimeKey(const std::string& datetime);

    // ---- INewsLogService ----
    // Rows of one news number joined into one item (the headline's fields, its text first), then the
    // list replaced, newest first.
    void AddHistory(std::vector<SLogNews> items) override;

    // ---- the consumer ----
    // A headline is put in its place; a continuation joins its item; a part of a full text is not kept.
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    void OnRowDeleted(QvDb2::CTable&, const QvDb2::CRow&) override {}
    void OnTableCleared(QvDb2::CTable&) override { Clear(); }

private:
    // Later items first; an item goes behind those of its time already there.
    static void PutInPlace(std::vector<SLogNews>& items, const SLogNews& item);
    void Replace(const std::vector<SLogNews>& items);

    CServerController& m_server;
};

ServerServiceFactory MakeNewsLogFactory();
