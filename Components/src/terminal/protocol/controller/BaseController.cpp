/*
 * Sets up and takes down what one server connection consists of, and answers questions about
 * folders, names and dictionaries. Start loads the catalog first, because the dictionaries, tables
 * and transactions are built from it. Stop ends the connection first, because its thread posts
 * into this object and uses the security context. Table events from the data source are passed on
 * to the registered consumers. Security parties are copied to the log whenever a context opens or
 * closes, if there is a log.
 */
#include "terminal/protocol/controller/BaseController.h"

#include <cstdlib>

#include "terminal/foundation/Exception.h"
#include "terminal/foundation/System.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/protocol/controller/BaseSecurity.h"
#include "terminal/protocol/controller/CommMessage.h"
#include "terminal/protocol/controller/SecurityLog.h"
#include "terminal/protocol/controller/Transliterator.h"
#include "terminal/tables/values/FieldType.h"

namespace QvController {

CBaseController::CBaseController()
    : m_dictionaries(this), m_transliterator(std::make_unique<CTransliterator>()) {}

// Virtual calls no longer reach a subclass here, so a subclass with its own Stop work must have
// done it before this runs.
CBaseController::~CBaseController() {
    m_transliterator.reset();
    // This class's own steps: the subclass is gone already.
    CBaseController::Stop();
}

// ---- folders, version, log ----

const std::string& CBaseController::GetProgramFolder() {
    if (m_programFolder.empty()) {
        // Trailing separators are cut so that callers can append "/Seclog" and the like. The size
        // test keeps a bare "/" from becoming empty. The result is cached for later calls.
        std::string folder = Win32::GetModuleDirectory(nullptr);
        while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
        m_programFolder = folder;
    }
    return m_programFolder;
}

const std::string& CBaseController::GetProgramVersion() {
    if (m_programVersion.empty()) m_programVersion = Win32::GetFileVersionString(nullptr);
    return m_programVersion;
}

const std::string& CBaseController::GetDataFolder() {
    return m_dataFolder.empty() ? GetProgramFolder() : m_dataFolder;
}

std::string CBaseController::GetSecurityLogFolder() {
    // "/Seclog" is added just to the default: program folder "/app" gives "/app/Seclog", while a
    // folder that was set is used as it is.
    return m_securityLogFolder.empty() ? GetProgramFolder() + "/Seclog" : m_securityLogFolder;
}

bool CBaseController::CreateSecurityLog(const char* name) {
    // The old log is dropped before the new one is made, so it is gone even when the new one
    // fails. A null name simply closes the log.
    m_securityLog.reset();
    if (!name) return true;
    try {
        m_securityLog = std::make_unique<CSecurityLog>(name, GetSecurityLogFolder());
    } catch (...) {
        m_securityLog.reset();
        return false;
    }
    return true;
}

void CBaseController::SetSecurityLogParties(const std::string& local, const std::string& remote, LONG kind) {
    if (m_securityLog) m_securityLog->SetParties(local, remote, kind);
}

void CBaseController::LogSentMessage(const std::string& envelope, const std::string* plain,
                                     const std::vector<BYTE>* signature) {
    if (m_securityLog) m_securityLog->WriteOutgoing(envelope, plain, signature);
}

void CBaseController::AddTableCopy(const std::string& baseName, const std::string& newName, bool disk) {
    m_catalog.AddTableCopy(baseName, newName, disk);
}

void CBaseController::RemoveTableCopy(const std::string& name) { m_catalog.RemoveTableCopy(name); }

// ---- the data source's events ----

void CBaseController::OnSourceOpened() {}
void CBaseController::OnSourceClosed() {}
void CBaseController::OnTableAdded(QvDb2::CTable&) {}
void CBaseController::OnTableOpened(QvDb2::CTable&) {}
void CBaseController::OnTableCleared(QvDb2::CTable& table) { NotifyTableCleared(table); }

void CBaseController::OnRowAdded(QvDb2::CTable& table, const QvDb2::CRow& row) {
    // An added row has no earlier state, so it stands in for both rows; the false tells DoUpdate
    // that this is no change.
    DoUpdate(table, row, row, false);
}

void CBaseController::OnRowChanged(QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                   const QvDb2::CRow& oldRow) {
    DoUpdate(table, newRow, oldRow, true);
}

bool CBaseController::TakesOldRow(const QvDb2::CTable& table) const { return ConsumersTakeOldRow(table); }

void CBaseController::OnRowDeleted(QvDb2::CTable& table, const QvDb2::CRow& row) {
    NotifyRowDeleted(table, row);
}

// ---- life ----

void CBaseController::Start() {
    m_loadComplete = false;
    try {
        // The order matters: CreateTables and CreateTransactions use the data source without a
        // null test, and CreateTables deletes all tables first, so transactions created before it
        // would be lost.
        LoadCatalog();
        CreateDataSource();
        CreateConnection();
        CreateDictionaries();
        CreateTables(false);
        CreateTransactions();
    } catch (const Win32::CException&) {
        // The program's own exceptions pass unchanged; anything else is wrapped, so callers need
        // to handle one type. What was already built stays until Stop.
        throw;
    } catch (...) {
        throw Win32::CException("CBaseController::Start", "unknown exception in CBaseController::Start()");
    }
}

// Can be called again or after a partial Start, since each step accepts that its object is absent.
// The qualified calls bypass overrides, as the destructor needs.
void CBaseController::Stop() {
    if (m_connection) {
        m_connection->shutDown();
        m_connection.reset();
    }
    m_dataSource.reset();
    // Cleared after the connection has ended, because an item posted during the shutdown is still
    // queued.
    CBaseController::ClearQueue();
    CBaseController::CloseSecurity();
}

CBaseDataSrc* CBaseController::CreateDataSource() {
    m_dataSource = std::make_unique<CBaseDataSrc>(*this);
    return m_dataSource.get();
}

CBaseConnection* CBaseController::CreateConnection() {
    // The assignment below constructs the new connection before it destroys the old one, so the
    // old one is shut down first. The returned pointer stays owned by the controller.
    if (m_connection) m_connection->shutDown();
    m_connection = std::make_unique<CBaseConnection>(*this);
    return m_connection.get();
}

int CBaseController::GetColumnIndex(const QvMeta::CStructure& structure, int fieldNumber) {
    return structure.GetFieldIndex(fieldNumber);
}

// A static dictionary gets its entries here from the catalog; the others are registered with a
// source table and its key and value columns. One whose table or columns are missing is left out,
// and lookups in it then return an empty value.
void CBaseController::CreateDictionaries() {
    m_dictionaries.Reset();
    std::vector<QvMeta::CCatalogObject*> dictionaries;
    m_catalog.GetObjectsOfKind(QvMeta::kDictionary, dictionaries);
    for (const QvMeta::CCatalogObject* object : dictionaries) {
        const auto& dictionary = static_cast<const QvMeta::CDictionary&>(*object);
        if (dictionary.IsStatic()) {
            // No source table and no filter: key column 0, value column 1, filter column -1.
            const int index =
                m_dictionaries.AddDictionary(dictionary.GetName(), nullptr, 0, 1, -1, CVarType());
            const bool numeric = dictionary.GetType() == 1;
            for (int i = 0; i < dictionary.GetEntryCount(); ++i) {
                const std::string& id = dictionary.GetEntryId(i);
                // The key must have the type that lookups use: for a numeric dictionary "007"
                // becomes the number 7, and a text without leading digits becomes 0.
                const CVarType key = numeric ? CVarType(std::atoi(id.c_str())) : CVarType(id.c_str());
                m_dictionaries.SetEntry(index, key, CVarType(dictionary.GetEntryName(i).c_str()));
            }
            continue;
        }
        const auto* source =
            static_cast<const QvMeta::CTable*>(m_catalog.FindObject(dictionary.GetSource(), QvMeta::kTable));
        if (!source) continue;
        const QvMeta::CStructure& structure = source->GetStructure();
        // Goes from field name to field number to column through the virtual GetColumnIndex, so a
        // subclass with another column layout is respected. An unknown name gives -1.
        auto column = [&](const std::string& fieldName) {
            const QvMeta::CField* field = structure.FindField(fieldName);
            return field ? GetColumnIndex(structure, field->GetNum()) : -1;
        };
        const int keyColumn = column(dictionary.GetKey());
        const int valueColumn = column(dictionary.GetValue());
        if (keyColumn < 0 || valueColumn < 0) continue;
        int filterColumn = -1;
        CVarType filterValue;
        if (dictionary.HasFilter()) {
            filterColumn = column(dictionary.GetFilterBy());
            // Without its filter column the dictionary would take in rows meant to be excluded, so
            // it is left out altogether.
            if (filterColumn < 0) continue;
            filterValue = CVarType(dictionary.GetFilterValue().c_str());
            // A text the field's type does not take stays a text, which no row then equals.
            filterValue.ChangeType(
                QvDb2::FieldTypeToVarType(structure.GetField(filterColumn)->GetFieldType()));
        }
        m_dictionaries.AddDictionary(dictionary.GetName(), source->GetName().c_str(), keyColumn, valueColumn,
                                     filterColumn, filterValue);
    }
}

void CBaseController::CreateTables(bool disk) {
    // Makes a repeated call start from an empty data source rather than add each table a second
    // time.
    m_dataSource->DeleteAllTables();
    const std::string folder = GetDataFolder();
    for (QvMeta::CTable* table : m_catalog.GetRankedTables())
        m_dataSource->CreateTable(*table, nullptr, folder, disk);
}

// Transactions get tables like the catalog's tables do, but with an empty folder and disk off.
void CBaseController::CreateTransactions() {
    std::vector<QvMeta::CCatalogObject*> transactions;
    m_catalog.GetObjectsOfKind(QvMeta::kTransaction, transactions);
    for (const QvMeta::CCatalogObject* transaction : transactions)
        m_dataSource->CreateTable(*transaction, nullptr, std::string(), false);
}

// Shuts the connection down but keeps the object, so its traffic counters can still be read; Stop
// is what destroys it.
bool CBaseController::Disconnect() {
    if (!m_connection) return false;
    return m_connection->shutDown();
}

bool CBaseController::IsConnected() { return m_connection && m_connection->IsRunning(); }

void CBaseController::GetTrafficCounters(QvComm2::STrafficCounters& counters) {
    // Without a connection the caller's counters stay as they were, so they should be initialised
    // beforehand.
    if (m_connection) m_connection->GetTraffic(counters);
}

bool CBaseController::UsesSsl() const {
    return m_connection && m_connection->GetSecuritySettings().useSSL != 0;
}

// ---- security ----

bool CBaseController::EncryptDecrypt(const std::string& input, std::string& output, bool encrypt,
                                     std::vector<BYTE>* signature) {
    // Needs an open context: m_security is used without a test, so callers ask HasSecurity first,
    // as SendEnvelope does. Failures come as exceptions, not as a false result. The output is
    // copied by length and may contain zero bytes.
    std::vector<BYTE> bytes;
    if (encrypt)
        m_security->Encrypt(input.data(), static_cast<LONG>(input.size()), bytes, signature);
    else
        m_security->Decrypt(input.data(), static_cast<LONG>(input.size()), bytes, signature);
    output.assign(bytes.begin(), bytes.end());
    return true;
}

void CBaseController::OpenSecurity(const char* library, const char* storeSpec, const char* privateName,
                                   const char* publicName) {
    // The old context is closed before the new one is built. If the constructor throws, m_security
    // stays null and no context is open.
    if (m_security) CloseSecurity();
    auto security = std::make_unique<CBaseSecurity>(library, storeSpec, privateName, publicName);
    m_security = std::move(security);
    SetSecurityLogParties(m_security->m_privateName, m_security->m_publicName, m_security->m_systemType);
}

void CBaseController::CloseSecurity() {
    m_security.reset();
    // The log itself stays open; just its parties are blanked.
    SetSecurityLogParties(std::string(), std::string(), 0);
}

// ---- dictionaries and names ----

CVarType CBaseController::TranslateByDictionary(const std::string& dictionary, const CVarType& key) {
    const int index = m_dictionaries.FindDictionaryIndex(dictionary);
    // A negative index means that no such dictionary is registered; it must not reach Translate.
    return index < 0 ? CVarType() : m_dictionaries.Translate(index, key);
}

CVarType CBaseController::FindDictionaryKey(const std::string& dictionary, const CVarType& value) {
    const int index = m_dictionaries.FindDictionaryIndex(dictionary);
    return index < 0 ? CVarType() : m_dictionaries.FindKey(index, value);
}

std::string CBaseController::Transliterate(const std::string& text, bool force) {
    return m_englishNames || force ? m_transliterator->Transliterate(text) : text;
}

// There is no force here: a name that was forced into Latin while English names are off comes back
// unchanged.
std::string CBaseController::RestoreName(const std::string& text) {
    return m_englishNames ? m_transliterator->Restore(text) : text;
}

// Replaces one phrase and stops. Longer patterns stand before their own beginnings: "Фьючерсный
// контракт на Евро" matches the second and becomes "Futures on Евро". If the third came first, the
// result would be "Futures on на Евро".
std::string CBaseController::TranslateFullName(const std::string& text) const {
    static const struct {
        const char* pattern;
        const char* english;
    } kPhrases[] = {
        {"Фьючерсный контракт на курс безналичного доллара", "Futures on"},
        {"Фьючерсный контракт на", "Futures on"},
        {"Фьючерсный контракт", "Futures on"},
        {"Доллар США", "US Dollar"},
        {"Евро", "Euro"},
        {"Календарный спред", "Calendar spread "},
    };
    for (const auto& phrase : kPhrases) {
        const std::size_t at = text.find(phrase.pattern);
        if (at == std::string::npos) continue;
        std::string result = text;
        // Both the position and the pattern length count bytes, so the replacement fits for
        // multi-byte letters too.
        result.replace(at, std::char_traits<char>::length(phrase.pattern), phrase.english);
        return result;
    }
    return text;
}

// Rounds down, so 100 appears just when everything is loaded: 199 of 200 gives 99, and 3 of 7
// gives 42. More loaded than subscribed also gives 100. The first test also prevents a division by
// zero.
int CBaseController::LoadPercent(int subscribed, int loaded) {
    if (subscribed <= 0 || loaded <= 0) return 0;
    if (loaded >= subscribed) return 100;
    // Widened before multiplying: 30,000,000 times 100 no longer fits a 32-bit int.
    return static_cast<int>(static_cast<long long>(loaded) * 100 / subscribed);
}

}  // namespace QvController
