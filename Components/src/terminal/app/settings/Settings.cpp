// The settings object and the accessors of its collections; the file is read and written in
// SettingsFile.cpp.
#include "terminal/app/settings/Settings.h"

#include <iterator>

#include "terminal/app/EventLog.h"
#include "terminal/app/ProgramController.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/Strings.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/protocol/security/SecLibrary.h"

// Holds the in-memory side of the settings object: lookups and changes in its collections, the
// readers and writers of the strategy and warning elements, and the setters that pass a new value
// on. Calls to the outside go through Host(), which falls back to a local static host while none
// is set, so callers need no null check. The setters differ in reach: some change a member, some
// also call Save, and the export's setter publishes without saving. PublishSnapshot makes a
// private copy of what other threads may read and swaps it in under the lock that GetSnapshot
// takes.
ISettingsHost& CSettings::Host() const {
    static ISettingsHost fallback;
    return m_host ? *m_host : fallback;
}

void CSettings::SetHost(ISettingsHost* host) { m_host = host; }

// The lock covers just the copying of the pointer. The caller then shares ownership of an object
// that is no longer changed, so a later publish cannot alter or free what it is reading.
std::shared_ptr<const SSettingsSnapshot> CSettings::GetSnapshot() const {
    Win32::CLock lock(m_snapshotLock);
    return m_snapshot;
}

// The copy is filled before the lock is taken, so a reader waits for a pointer swap and not for
// the copying of all servers. The login and proxy passwords are cleared in the copy; m_servers
// keeps its own for connecting and saving.
void CSettings::PublishSnapshot() {
    auto snapshot = std::make_shared<SSettingsSnapshot>();
    snapshot->BeginPort = m_beginPort;
    snapshot->EndPort = m_endPort;
    snapshot->ExportTA = m_exportTA;
    snapshot->Servers = m_servers;
    for (SServerSettings& server : snapshot->Servers) {
        server.Connection.Passwd.clear();
        server.Proxy.password.clear();
    }
    Win32::CLock lock(m_snapshotLock);
    m_snapshot = std::move(snapshot);
}

// The returned reference stays good while other strategies are added, since a std::map does not
// move its nodes. It does not outlive a load, because ReadTree clears the map.
SStrategyTradeParams& CSettings::GetStrategyTradeSettings(UINT strategyId) {
    auto it = m_operStrategies.find(strategyId);
    if (it == m_operStrategies.end()) {
        SStrategyTradeParams params;
        params.Init();
        // The "order" switch counts at the moment the record is made. Turning it on or off later
        // leaves existing records alone.
        if (IsWarningOn("order")) params.AutoSignal = 3;
        it = m_operStrategies.emplace(strategyId, params).first;
    }
    return it->second;
}

// Adds to the map without clearing it; ReadTree does that first. An absent or zero Id skips the
// child, and of two children with one Id the later replaces the earlier.
void CSettings::ReadOperStrategies(const Win32::CConfigNode* element) {
    if (!element) return;
    for (int i = 0; i < element->GetChildCount(); ++i) {
        const Win32::CConfigNode& child = *element->GetChild(i);
        const UINT id = child.GetAttributeUInt("Id", 0);
        if (id == 0) continue;
        SStrategyTradeParams params;
        params.Init();
        params.Read(child);
        m_operStrategies[id] = params;
    }
}

void CSettings::WriteOperStrategies(Win32::CConfigNode* element) const {
    if (!element) return;
    for (const auto& [id, params] : m_operStrategies) {
        Win32::CConfigNode* child = element->AddChild("Strategy");
        child->SetAttributeUInt("Id", id);
        params.Write(*child);
    }
}

bool CSettings::IsWarningOn(const std::string& name) const {
    const auto it = m_warnings.find(name);
    return it != m_warnings.end() && it->second != 0;
}

// Erasing, rather than storing 0, also keeps a switched-off warning out of the next written file.
void CSettings::SetWarning(const std::string& name, bool on) {
    if (on)
        m_warnings[name] = 1;
    else
        m_warnings.erase(name);
}

// An entry read with Value 0 stays in the map: IsWarningOn reports it off, and WriteWarnings
// writes it back as 0.
void CSettings::ReadWarnings(const Win32::CConfigNode* element) {
    if (!element) return;
    for (int i = 0; i < element->GetChildCount(); ++i) {
        const Win32::CConfigNode& child = *element->GetChild(i);
        m_warnings[child.GetName()] = child.GetAttributeInt("Value", 0);
    }
}

void CSettings::WriteWarnings(Win32::CConfigNode* element) const {
    if (!element) return;
    for (const auto& [name, value] : m_warnings)
        element->AddChild(name.c_str())->SetAttributeInt("Value", value);
}

SAlarmSetting CSettings::GetAlarm(const std::string& name) const {
    const auto it = m_alarms.find(name);
    return it == m_alarms.end() ? SAlarmSetting() : it->second;
}

void CSettings::SetAlarm(const std::string& name, int value, const std::string& wavePath) {
    m_alarms[name] = {value, wavePath};
}

CTemplateInfo* CSettings::FindTemplateInfo(int kind) {
    const auto it = m_templates.find(kind);
    return it == m_templates.end() ? nullptr : &it->second;
}

// For the table view kind a tableType of 0 names no table, and the call changes nothing.
void CSettings::SetDefaultTemplate(int kind, const std::string& name, int tableType) {
    if (kind == kTableViewTemplateKind && tableType == 0) return;
    // A kind seen for the first time gets a record with an empty selection, which the call below
    // then fills. An existing record is kept, so the choices for other table types survive.
    CTemplateInfo& info = m_templates.try_emplace(kind, m_defaultTemplateName, std::string()).first->second;
    if (kind == kTableViewTemplateKind)
        info.SetTableTemplate(name, tableType);
    else
        info.SetName(name);
}

// The member is public, so a caller may edit it in place and pass it back. The address check then
// skips the copy, and the host is still told.
bool CSettings::SetOptionsCalcItems(const std::map<std::string, SOptionsCalcItem>& items, bool recalculate) {
    if (&items != &m_optionsCalcItems) m_optionsCalcItems = items;
    Host().SetUnderlyingItems(m_optionsCalcItems, recalculate);
    return true;
}

bool CSettings::SetOptionsCalcDialogShow(bool show) {
    m_optionsCalcDialogShow = show;
    Save();
    return true;
}

// The codes are filled in before Save, so the file, the member and the client all get the same
// values. Without a client the account is still stored, and the result is true.
bool CSettings::SetGoLibrarySettings(const SGoLibrarySettings& settings) {
    if (&settings != &m_goLibrary) m_goLibrary = settings;
    m_goLibrary.FillEmptyCodes();
    Save();
    IMarginLibraryClient* client = Host().GetMarginLibraryClient();
    if (!client) return true;
    // The old session ends in either case, and the client is opened again only while Using is set.
    client->ClearAll();
    client->Close();
    if (m_goLibrary.Using) {
        // Both calls are made, whatever the first gives.
        const bool opened = client->Open(m_goLibrary.login, m_goLibrary.password);
        const bool added = client->AddPart(m_goLibrary.clientcode, m_goLibrary.firmcode);
        if (opened && added)
            Host().AddEvent(kEventInfo, app::LoadText(app::IDS_GO_LIBRARY_STARTED));
        else
            Host().AddEvent(kEventError, app::LoadText(app::IDS_GO_LIBRARY_FAILED) + client->GetLastError());
    } else if (client->IsOpened()) {
        // Reached only when the client still reports itself open after the Close above.
        client->Close();
    }
    return true;
}

SExportTASymbol CSettings::GetExportTASymbol(const std::string& symbol) const {
    const auto found = m_exportTA.symbols.find(symbol);
    return found == m_exportTA.symbols.end() ? SExportTASymbol{} : found->second;
}

bool CSettings::SetExportTA(const SExportTASettings& settings) {
    if (&settings != &m_exportTA) m_exportTA = settings;
    // The export's worker reads its pauses from the snapshot.
    PublishSnapshot();
    return true;
}

bool CSettings::SetTradeSettings(const STradeSettings& settings) {
    if (&settings != &m_trade) m_trade = settings;
    if (m_trade.UseDefaultMarket && !m_trade.DefaultMarket.empty())
        Host().SelectDefaultMarket(m_trade.DefaultMarket);
    if (m_trade.UseDefaultClient) Host().SelectDefaultClient(m_trade.DefaultClient);
    return true;
}

// The old choice is copied before the assignment overwrites it, because the host compares the two.
// A caller that passes m_dataOnDemand itself hands over equal values, so no change can be seen in
// them.
bool CSettings::SetDataOnDemandSettings(const SDataOnDemandSettings& settings, bool apply) {
    const SDataOnDemandSettings before = m_dataOnDemand;
    if (&settings != &m_dataOnDemand) m_dataOnDemand = settings;
    if (apply) Host().ApplyDataOnDemandRequests(before, m_dataOnDemand);
    return true;
}

// The provider binding's own rule, so that what is shown and what is loaded cannot differ.
std::string CSettings::GetSecurityLibraryPathForType(int type) { return QvSec::GetSecurityLibraryPath(type); }

std::string CSettings::GetSecurityLibraryPath(size_t index) const {
    return index < m_servers.size() ? GetSecurityLibraryPathForType(m_servers[index].Security.Type)
                                    : std::string();
}
