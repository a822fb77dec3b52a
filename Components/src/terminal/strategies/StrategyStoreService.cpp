/*
 * Loads the folder's strategies into a map at start and puts them back through the storage on
 * save, with the storage's reports going to the admin controller.
 */
#include "terminal/strategies/StrategyStoreService.h"

#include "terminal/app/AdminController.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/ProgramFolders.h"

namespace {

// The controller is looked up at each report; while there is none, the report is dropped.
SStrategyStorageReports ProgramReports() {
    SStrategyStorageReports reports;
    reports.logError = [](const std::string& text) {
        if (CQvAdminController* admin = GetAdminController()) admin->AddEvent(kEventError, text);
    };
    reports.showError = [](const std::string& caption, const std::string& text) {
        if (CQvAdminController* admin = GetAdminController()) admin->ShowError(caption, text);
    };
    return reports;
}

}  // namespace

CStrategyStoreService::CStrategyStoreService(std::string folder, CIndicatorLibrary* library)
    : m_storage(std::move(folder), library, ProgramReports()) {}

void CStrategyStoreService::Start() {
    m_storage.LoadFiles();
    m_storage.CreateStrategies(m_strategies);
}

void CStrategyStoreService::Save() {
    // Only trees are written, so they must first take the strategies' current state. Failures
    // surface through showError.
    m_storage.StoreAll(m_strategies);
    m_storage.SaveFiles();
}

ServerServiceFactory MakeStrategyStoreFactory() {
    return [](CServerController&) -> std::unique_ptr<IServerService> {
        return std::make_unique<CStrategyStoreService>(GetStrategiesFolder());
    };
}
