#pragma once
// How the program composes its application controller: the parts that live in areas above this one
// (the server controllers, the main frame, the stores of the views, scanners and order packs, the
// trading connectors) come through IControllerParts, which the program supplies and tests replace.

#include <memory>
#include <string>
#include <vector>

#include "terminal/app/MainFrame.h"
#include "terminal/app/ServerControllers.h"

namespace ConnectorsSettings {
class ConnectorSettings_QV;
}  // namespace ConnectorsSettings

class IMarginLibraryClient;
class CIndicatorLibrary;

namespace app {

// The program's indicator library, made by the parts: the charting engine is an area above this one.
using IndicatorLibraryPtr = std::unique_ptr<CIndicatorLibrary, void (*)(CIndicatorLibrary*)>;

// A store, or another object that Init starts and Exit finishes. Init loads every store on its own,
// in order; a store whose Load threw is reported and never saved, so that its empty state does not
// replace the user's file; a failing Save is reported and the next store is saved.
class IProgramStore {
public:
    virtual ~IProgramStore() = default;
    virtual std::string GetName() const = 0;
    virtual void Load() = 0;
    virtual void Save() {}
};

// The trading connectors' manager as the controller uses it; it owns the connectors' descriptions and
// settings records.
class IConnectorServices {
public:
    virtual ~IConnectorServices() = default;
    // The five connectors in the order own server (QV), TXML, Brevant, ZeredI, QUIK: each description
    // enters the manager's list when it reports itself available, each settings record the settings
    // map under its name.
    virtual void RegisterConnectors() = 0;
    // The QV connector's settings record, which names the second server's login and address.
    virtual const ConnectorsSettings::ConnectorSettings_QV* FindQvConnectorSettings() = 0;
    // Connectors enabled and "QV" the selected one.
    virtual bool IsQvConnectorActive() = 0;
    // The process-wide flag that allows the trading connectors.
    virtual bool& AllowConnectors() = 0;
    // The user type of a client: 2 for a manager, 1 for a client, 0 after an error.
    virtual int GetTMUserType(int clientId) = 0;
    // A line in the active connector's log; false when no router or no log exists.
    virtual bool WriteConnectorLog(const std::string& head, const std::string& body) = 0;
};

class IControllerParts {
public:
    virtual ~IControllerParts() = default;

    // Construction: the indicator library first (null: none), then the two server controllers, 0 then 1.
    virtual IndicatorLibraryPtr CreateIndicatorLibrary() { return IndicatorLibraryPtr(nullptr, nullptr); }
    virtual std::unique_ptr<IServerController> CreateServerController(int index) = 0;
    // The shared export (DDE/CSV) manager: acquired once the controller is built, released by its Exit
    // after the server controllers have stopped.
    virtual void AcquireSharedExportManager() {}
    virtual void ReleaseSharedExportManager() {}

    // Init: what the connectors need (null: no connectors), then the stores that follow the formula
    // file, in their order (view templates, option modelator points, order packs, market scanners,
    // chosen markets, and the other objects Init starts).
    virtual IConnectorServices* GetConnectorServices() { return nullptr; }
    virtual std::vector<std::unique_ptr<IProgramStore>> CreateStores() { return {}; }
    virtual IMarginLibraryClient* GetMarginLibraryClient() { return nullptr; }

    // Run: the language is chosen (the trade settings rebuild their named controls), then the frame.
    virtual void OnLanguageSet(int language) { (void)language; }
    virtual std::unique_ptr<IMainFrame> CreateMainFrame() = 0;

    // The market codes that the external systems manager lists, in its order; false without one.
    virtual bool GetExternalSystemsMarkets(std::vector<std::string>& markets) {
        (void)markets;
        return false;
    }
};

}  // namespace app
