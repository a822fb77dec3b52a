#pragma once
// What the account and market model needs of the world around it. IModelOwner is the server
// controller that holds the model (one model per server connection); IModelServices is the
// application, which knows every server connection, the current one, and the windows the model
// asks to refresh. Both run on the GUI thread.

#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/app/model/AccountRecords.h"

namespace QvController {
class CBaseController;
}
namespace QvDb2 {
class CTable;
class CRow;
}  // namespace QvDb2

namespace QvModel {

class CModel;

class IModelOwner {
public:
    virtual ~IModelOwner();

    // The connection whose consumer registry, catalog, dictionaries and data source the model uses;
    // null for an owner without one.
    virtual QvController::CBaseController* GetModelController() = 0;
    // The index of the server connection: 0 the broker's server, 1 the second connection.
    virtual int GetControllerIndex() { return 0; }

    // The server table of that catalog type (1 quotes, 2 all trades, 4 instruments ...) that serves the
    // market; empty when there is none or the market is unknown.
    virtual std::string GetMarketTableName(const std::string& marketCode, int tableType) = 0;
    // The quote of the instrument from the market's quotes table; false when there is none.
    virtual bool GetQuoteByMarketCode(const std::string& marketCode, const std::string& secCode,
                                      SQuoteInfo& quote) = 0;

    // Dictionary texts: the value of a key and the key of a value, empty when the dictionary or the
    // entry is missing. By default those of the connection's dictionaries.
    virtual std::string GetDictionaryText(const std::string& dictionary, const std::string& key);
    virtual std::string GetDictionaryKey(const std::string& dictionary, const std::string& text);
    // The client's full name into "clients_list", the market's name into "markets".
    virtual void SetClientName(LONG clientId, const std::string& fullName);
    virtual void SetMarketName(const std::string& code, const std::string& name);

    // The client of the logged-in user: -1 and the empty record until it is known.
    virtual LONG GetCurrentClientId() { return -1; }
    virtual SClientInfo GetCurrentClient() { return {}; }
    // A CLIENTS row that changed the model, or came while the logged-in client is unknown: the owner
    // records its logged-in client when the login is the connection's own.
    virtual void OnClientRow(const SClientInfo& client, QvDb2::CTable& table, const QvDb2::CRow& row);
    // Every such row with the model's clients-loaded flag.
    virtual void NoteChangedClient(QvDb2::CTable& table, const QvDb2::CRow& row, bool clientsLoaded);
    // The client name of the logged-in user, for the connection's logs.
    virtual void SetUserClientName(const std::string& clientName);
};

class IModelServices {
public:
    virtual ~IModelServices();

    // The model of a server connection; null when there is no such connection.
    virtual CModel* GetModel(int serverIndex) = 0;
    // The connection the user works with.
    virtual int GetCurrentServerIndex() = 0;
    // Logged in the event log; also shown to the user when asked.
    virtual void ShowError(const std::string& caption, const std::string& text, bool show) = 0;
    // The main window's markets view, after the markets of QVMARKETS arrived.
    virtual void RefreshMarketsView() {}
    // The clients pane's caption, after the clients were emptied.
    virtual void UpdateClientsCaption() {}
    // The user's choice of markets for that connection: its model keeps it, and the connection asks
    // for the chosen markets' quote and trade tables. Without a connection only the model holds it.
    virtual void SetChosenMarkets(int serverIndex, const std::vector<std::string>& codes, bool use);
};

// The application's services from its start to its end (the application controller sets them);
// null outside, when the model asks nobody.
IModelServices* GetModelServices();
void SetModelServices(IModelServices* services);

}  // namespace QvModel
