// The catalog file and the built-in catalog, the data source and the tables.

#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/kernel/File.h"
#include "platform/kernel/Resource.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/FileNames.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerHost.h"
#include "terminal/tables/Table.h"

namespace {

constexpr WORD kBuiltinCatalogResource = 504;
constexpr int kNewsTableType = 6;

}  // namespace

const char* CServerController::GetCatalogFilePath() {
    if (m_catalogFilePath.empty()) {
        m_catalogFilePath = m_userDataFolder;
        if (m_index == 0)
            m_catalogFilePath += "catalog.xml";
        else if (m_index == 1)
            m_catalogFilePath += "tm_catalog.xml";
    }
    return m_catalogFilePath.c_str();
}

void CServerController::LoadCatalog() {
    try {
        ReloadCatalog();
    } catch (const Win32::CException&) {
        // Start goes on with what the catalog holds: the built-in tables at least.
    }
}

void CServerController::ReloadCatalog() {
    m_ordersToPortfolio.clear();
    m_portfolioToOrders.clear();
    m_marketQuotes.clear();

    m_catalog.SetLanguage(m_host->GetLanguage());
    m_catalog.SetStrictNumbering(false);
    // A catalog file that does not load leaves the catalog empty, never the previous one. The
    // built-in tables are made of the server's acronyms, so they go in over a loaded file only:
    // without one (the first start, a second server never connected) they come with the server's
    // catalog instead of being refused at every start.
    m_catalog.Clear();
    std::optional<Win32::CException> failure;
    try {
        m_catalog.LoadFile(GetCatalogFilePath());
    } catch (const Win32::CException& e) {
        failure = e;
    }
    if (!failure) LoadCatalogResource(kBuiltinCatalogResource);
    if (m_dataSource) {
        CreateDictionaries();
        CreateTables(IsDiskStorage());
        CreateTransactions();
        // The model follows tables by their catalog type (orders, portfolios), which a catalog
        // received after the start names for the first time.
        m_model->SubscribeTables();
    }
    m_newsTableName.clear();
    std::vector<QvMeta::CCatalogObject*> news;
    m_catalog.GetObjectsOfKind(QvMeta::kTable, kNewsTableType, nullptr, news, true);
    if (!news.empty()) m_newsTableName = news.front()->GetName();
    if (failure) throw *failure;
    RebuildCatalogMaps();
    if (m_noMarketsParameter || !m_model->HasServerMarkets()) SetServerMarkets(nullptr);
}

bool CServerController::LoadCatalogResource(WORD id) {
    HRSRC resource = FindResource(nullptr, MAKEINTRESOURCE(id), "XML");
    if (!resource) return false;
    const DWORD size = SizeofResource(nullptr, resource);
    HGLOBAL data = size ? LoadResource(nullptr, resource) : nullptr;
    const void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes) return false;
    try {
        m_catalog.AddFromResource(static_cast<const char*>(bytes), size);
    } catch (const Win32::CException& e) {
        m_host->ShowError(e.GetWhere(), e.GetMessage(), kEventError, true, false);
        return false;
    }
    return true;
}

const std::string& CServerController::GetControllerDataFolder() {
    // Both levels on each request; a failure shows when a table file is made there.
    CreateDirectory((m_userDataFolder + "data").c_str(), nullptr);
    CreateDirectory(m_controllerDataFolder.c_str(), nullptr);
    return m_controllerDataFolder;
}

bool CServerController::IsDiskStorage() {
    const std::string* disk = GetServerParameter("DISK");
    return disk && std::atoi(disk->c_str()) != 0;
}

QvController::CBaseDataSrc* CServerController::CreateDataSource() {
    m_dataSource = std::make_unique<CServerDataSource>(*this);
    return m_dataSource.get();
}

void CServerController::CreateTables(bool disk) {
    m_tablesOnDisk = disk;
    m_dataSource->DeleteAllTables();
    const std::string folder = GetControllerDataFolder();
    std::vector<QvMeta::CCatalogObject*> tables;
    m_catalog.GetObjectsOfKind(QvMeta::kTable, tables);
    for (QvMeta::CCatalogObject* object : tables) {
        const std::string& name = object->GetName();
        bool onDisk = disk;
        // The name becomes the name of the table's database files: one that cannot be a file name
        // keeps the table in memory.
        if (onDisk && static_cast<const QvMeta::CTable*>(object)->IsDisk() &&
            (!IsValidFileName(name) || !QvDb2::IsValidTableFileName(name))) {
            onDisk = false;
            ReportFailure("CServerController::CreateTables",
                          "The table " + name + " is kept in memory: its name cannot be a file name");
        }
        m_dataSource->CreateTable(*object, nullptr, folder, onDisk);
    }
}
