#pragma once
// An operations archive request: the rows of one server table for a period, of the logged-in client
// and narrowed by the optional instrument, client, account, identifier and number texts, fetched
// through the history provider into a fresh local copy of the table, which a table view shows.

#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/server/history/HistoryConsumer.h"

class CServerController;
namespace QvMeta {
class CStructure;
}

struct SArchiveRequest {
    std::string serverTable;  // the table asked for
    std::string resultTable;  // the local copy the rows go into
    std::string dateFrom;     // "dd.mm.yyyy"
    std::string dateTo;       // empty: the one day of dateFrom
    std::string instrument;
    std::string client;  // a client id in decimal
    std::string account;
    std::string identifier;
    std::string number;
};

class CRequestArchive : public CSimpleHistoryConsumer {
public:
    // Sends the request at once. Throws Win32::CException when the catalog lacks the server table.
    CRequestArchive(CServerController& controller, SArchiveRequest request);

    const SArchiveRequest& GetRequest() const { return m_request; }
    bool IsAnswered() const { return m_answered; }

    void OnHistoryRows(const SHistoryRequest& request, const SHistoryRows& rows) override;
    void OnHistoryEnd(const SHistoryRequest& request) override;

    // The logged-in client: its id and status in the model, and the id the server gave the login.
    struct SLoggedInClient {
        LONG id = -1;
        LONG status = -2;
        LONG serverId = -1;
    };
    // The request's conditions on a table of that structure.
    static std::vector<SHistoryCondition> BuildConditions(const QvMeta::CStructure& structure,
                                                          const SArchiveRequest& request,
                                                          const SLoggedInClient& client);

private:
    CServerController& m_controller;
    SArchiveRequest m_request;
    bool m_answered = false;
};
