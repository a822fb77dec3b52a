/*
 * Connects the scanners to server tables, to their file and to the timer. A tick enters through
 * OnTimer, which runs EvaluateAll, and that calls back into Read for each enabled scanner with a
 * valid period. The store remembers a failed load so that a later Save leaves the file alone.
 */
#include "terminal/clients/ScannerServices.h"

#include <filesystem>
#include <system_error>

#include "terminal/app/ProgramFolders.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

namespace clients {

std::optional<double> CServerScannerValues::Read(const CMarketScanner& scanner) {
    CServerController* server = m_server ? m_server() : nullptr;
    QvDb2::CDataSource* source = server ? server->GetDataSource() : nullptr;
    // No server, table or row is a passing state: the empty result makes Evaluate restart its
    // history and try again next tick. The exception for a bad column below disables the scanner
    // instead.
    if (!source) return std::nullopt;
    const std::string name = server->GetMarketTableName(scanner.m_MarketCode, scanner.m_TableType) + "*";
    QvDb2::CTable* table = source->GetTable(name.c_str());
    if (!table) return std::nullopt;
    const std::int32_t key =
        table->FindIndexedKey(scanner.m_Instrument.c_str(), scanner.m_MarketCode.c_str());
    if (key < 0) return std::nullopt;
    const QvDb2::CRow row = table->GetRow(CVarType(static_cast<ULONG>(key)));
    // The sign is tested before the cast, as a negative index would turn into a huge unsigned
    // number.
    if (scanner.m_Field < 0 || static_cast<unsigned>(scanner.m_Field) >= row.GetFieldCount())
        throw Win32::CException(
            "CServerScannerValues::Read",
            ("нет поля " + std::to_string(scanner.m_Field) + " в таблице " + name).c_str());
    return row.GetField(static_cast<unsigned>(scanner.m_Field)).GetDouble();
}

CMarketScannersStore::CMarketScannersStore(CMarketScanners& scanners, Report report, std::string path)
    : m_scanners(scanners), m_report(std::move(report)), m_path(std::move(path)) {}

std::string CMarketScannersStore::Path() const { return m_path.empty() ? GetScannersFilePath() : m_path; }

void CMarketScannersStore::Load() {
    const std::string path = Path();
    std::error_code error;
    // The error_code overload returns false on an error instead of throwing. An absent file is not
    // a failed load, so Save may create it.
    if (!std::filesystem::exists(path, error)) return;
    try {
        std::unique_ptr<Win32::CConfigNode> root = Win32::CConfigNode::Load(path.c_str());
        if (root) m_scanners.LoadConfig(*root);
    } catch (const Win32::CException& e) {
        m_loadFailed = true;
        // Drops the scanners appended before the exception, so a half-read list is not evaluated.
        m_scanners.RemoveAll();
        if (m_report)
            m_report("Error while loading market scanners", std::string(e.GetMessage()) + " (" + path + ")");
    }
}

void CMarketScannersStore::Save() {
    if (m_loadFailed) return;
    try {
        m_scanners.SaveConfig()->Save(Path().c_str());
    } catch (const Win32::CException& e) {
        if (m_report) m_report("Error while saving market scanners", e.GetMessage());
    }
}

void CMarketScannerTimer::OnTimer() {
    // A message box inside a tick runs the loop: the ticks it lets through are dropped.
    if (m_inTick) return;
    m_inTick = true;
    // The destructor clears the flag even when EvaluateAll throws; otherwise every later tick
    // would be dropped.
    struct SClear {
        bool& flag;
        ~SClear() { flag = false; }
    } clear{m_inTick};
    m_scanners.EvaluateAll(m_values, m_clock ? m_clock() : std::time(nullptr), m_report);
}

}  // namespace clients
