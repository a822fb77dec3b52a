#pragma once
// The server controller's strategy slot until the strategy controller takes it: the strategies of the
// strategies folder, loaded when the controller starts its services and written back when it is
// deleted.

#include <string>

#include "terminal/server/ServerServices.h"
#include "terminal/strategies/StrategyStorage.h"

class CStrategyStoreService : public IServerService {
public:
    // The folder ends with its separator. Reports go to the program's event log and error window.
    explicit CStrategyStoreService(std::string folder, CIndicatorLibrary* library = nullptr);

    void Start() override;
    void Save() override;

    CStrategyStorage& GetStorage() { return m_storage; }
    CStrategyStorage::Strategies& GetStrategies() { return m_strategies; }

private:
    CStrategyStorage m_storage;
    CStrategyStorage::Strategies m_strategies;
};

// Every server controller's slot gets a store of the program's strategies folder.
ServerServiceFactory MakeStrategyStoreFactory();
