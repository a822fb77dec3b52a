#pragma once
// The user's settings: one object for the whole run, owned by the application controller, loaded
// once from "config.xml" in the configuration folder and written back whole by every Save. The GUI
// thread alone reads and writes the members; the settings pages copy whole records in and out and
// then call Save. Other threads read a snapshot (GetSnapshot) that each load and save publishes.
//
// The file, root "QvAdmin", in windows-1251, written through "{path}_tmp": Connectors, General,
// Trade, Plugins, PrintFont, ExportTA, RequestData, Warnings, Strategies, Alarms, Templates,
// OptionsCalc, GOLibrary, OperStrategies, MarketMaker (while a configuration exists), then Server0,
// Server1 ... (SettingsFile.cpp).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"
#include "terminal/app/settings/MarketMakerSettings.h"
#include "terminal/app/settings/ServerSettings.h"
#include "terminal/app/settings/SettingsHost.h"
#include "terminal/app/settings/SettingsRecords.h"
#include "terminal/app/settings/StoredPasswords.h"
#include "terminal/app/settings/StrategyTradeParams.h"
#include "terminal/app/settings/TemplateInfo.h"
#include "terminal/foundation/Sync.h"

namespace Win32 {
class CConfigNode;
}

// What the last Load found.
enum class ESettingsLoad {
    NotLoaded,
    Loaded,
    Missing,  // no settings file: the defaults stand
    Damaged,  // a file that could not be read: kept as "config.xml.bad", the defaults stand
};

// The values that threads other than the GUI thread read, as the last load or save left them.
// Passwords are not in it.
struct SSettingsSnapshot {
    UINT BeginPort = 9090;
    UINT EndPort = 9099;
    SExportTASettings ExportTA;
    std::vector<SServerSettings> Servers;
};

class CSettings {
public:
    static constexpr int kDefaultDynamicOrderDriftRuns = 5;
    CSettings();
    virtual ~CSettings();
    CSettings(const CSettings&) = delete;
    CSettings& operator=(const CSettings&) = delete;

    // Not owned; null gives a host that only shows errors in a message box.
    void SetHost(ISettingsHost* host);
    // The owner of "Connectors" (not owned). Without one, the element is kept as read and written
    // back as it was; its attributes "password" and "password_f" are then still stored only
    // protected.
    void SetConnectorsSection(ISettingsSection* section);

    // Reads the settings file. A missing or unreadable file is reported (an event for a missing one,
    // an error with a ".bad" copy for a damaged one), the defaults stand, nothing is written, and the
    // result is false. Passwords found in an older form are written back protected at once.
    bool Load();
    ESettingsLoad GetLoadState() const { return m_loadState; }
    // Writes the whole file, starts or stops the server controllers whose Active changed, and tells of
    // a journal switch that needs a reconnection. A failed write is shown (the previous file stays).
    void Save();

    // "Исходный" or "Default", by the language read.
    std::string GetDefaultTemplateName() const { return m_defaultTemplateName; }
    // The flag the "Connectors" section reported at the last successful save.
    bool GetConnectorsSaveFlag() const { return m_connectorsSaveFlag; }

    // A copy published by the GUI thread at each load and save; any thread.
    std::shared_ptr<const SSettingsSnapshot> GetSnapshot() const;

    // The market-maker robots' named configurations; Save makes a change durable. A record the file
    // holds that a robot cannot work with is left out and named in the event log.
    MarketMakerConfigurations& GetMarketMakerConfigurations() { return m_marketMakerConfigurations; }

    // Strategy trade parameters. The record of an unknown identifier is made (Init, with AutoSignal 3
    // while the "order" warning is on) and kept.
    SStrategyTradeParams& GetStrategyTradeSettings(UINT strategyId);
    std::map<UINT, SStrategyTradeParams>& GetStrategyTradeSettingsMap() { return m_operStrategies; }
    void ReadOperStrategies(const Win32::CConfigNode* element);
    void WriteOperStrategies(Win32::CConfigNode* element) const;

    // Warning switches by name ("order", "stoploss", "talking", ...): on while an entry exists with a
    // value other than 0. Off removes the entry. Neither saves.
    bool IsWarningOn(const std::string& name) const;
    void SetWarning(const std::string& name, bool on);
    void ReadWarnings(const Win32::CConfigNode* element);
    void WriteWarnings(Win32::CConfigNode* element) const;

    // Alarms by name; an unknown one is Value 0 with no sound. SetAlarm does not save.
    SAlarmSetting GetAlarm(const std::string& name) const;
    void SetAlarm(const std::string& name, int value, const std::string& wavePath);
    bool HasAlarms() const { return !m_alarms.empty(); }

    // The default template of a kind; null when the kind has none (kinds 1 to 9 always have one after
    // loading). SetDefaultTemplate does not save.
    CTemplateInfo* FindTemplateInfo(int kind);
    void SetDefaultTemplate(int kind, const std::string& name, int tableType);

    // Option calculator values: replaced whole and handed to the first server's calculator; true.
    bool SetOptionsCalcItems(const std::map<std::string, SOptionsCalcItem>& items, bool recalculate);
    // Sets "dialogshow" and saves; true.
    bool SetOptionsCalcDialogShow(bool show);
    // How many times a day a position-targeted dynamic order may run again for a drift of its Greek
    // ("dynamic_drift_runs" of OptionsCalc; 5 when absent or below 1).
    int GetDynamicOrderDriftRuns() const { return m_dynamicOrderDriftRuns; }
    // Takes the margin library account (empty codes become "1" and "Fm1"), saves, and restarts the
    // library client with it; true.
    bool SetGoLibrarySettings(const SGoLibrarySettings& settings);
    // Takes the trade defaults and makes the default market and client current where asked; does not
    // save; true.
    bool SetTradeSettings(const STradeSettings& settings);
    // Takes the data-on-demand choice and, with `apply`, first lets the first server subscribe and
    // release what changed; does not save (the program configuration stores it); true.
    bool SetDataOnDemandSettings(const SDataOnDemandSettings& settings, bool apply);
    // A dialog's data-on-demand choice: the first server sends what changed, and the choice is taken
    // only when those requests went out; false, the old choice kept, otherwise.
    bool ApplyDataOnDemandSettings(const SDataOnDemandSettings& settings);

    // The technical-analysis export's entry of a symbol; one with empty texts when the map has none.
    SExportTASymbol GetExportTASymbol(const std::string& symbol) const;
    // Takes the export's switches, pauses, folder and symbol map and publishes them to the snapshot;
    // does not save (the caller writes the file as the program does); true.
    bool SetExportTA(const SExportTASettings& settings);

    // The provider library of a security type in the program folder: 1 "qvsecure.so", 2 "QvSec.so",
    // 3 "QvSecMP.so", 4 "qvsecow.so"; an empty text for any other type.
    static std::string GetSecurityLibraryPathForType(int type);
    // The same for the security type of server `index` (empty for an index outside the list).
    std::string GetSecurityLibraryPath(size_t index) const;

    // Direct access, as the settings pages use it; Save makes a change durable.
    SGeneralSettings m_general;
    STradeSettings m_trade;
    UINT m_beginPort = 9090;  // the port range of the local plug-in service
    UINT m_endPort = 9099;
    // The tables the plug-in service may write into, by name, separated by commas.
    std::string m_pluginWritableTables = "MESSAGES";
    // The users (names or numbers, separated by commas) whose programs may answer on the loopback
    // ports the terminal talks to, besides the terminal's own user: <Loopback TrustedUsers="..."/>.
    std::string m_loopbackTrustedUsers;
    // Index 0 the broker's server, 1 the second connection (the QV connector's); at least two after
    // loading.
    std::vector<SServerSettings> m_servers;
    LOGFONT m_printFont{};
    SExportTASettings m_exportTA;
    std::map<int, SRequestDataItem> m_requestData;  // saved data requests by ordinal
    bool m_strategyJournal = false;
    SGoLibrarySettings m_goLibrary;
    // The password the client card gives a new or reset client; the file keeps it protected.
    std::string m_clientInitialPassword = "ZVQ";
    bool m_optionsCalcDialogShow = true;
    int m_dynamicOrderDriftRuns = kDefaultDynamicOrderDriftRuns;
    std::map<std::string, SOptionsCalcItem> m_optionsCalcItems;  // by underlying
    SDataOnDemandSettings m_dataOnDemand;
    // Set by table views after they changed their template selection; not stored.
    bool m_templateChanged = false;

private:
    class CKeptSection;

    ISettingsHost& Host() const;
    void ReadTree(const Win32::CConfigNode& root);
    void ReadGeneral(const Win32::CConfigNode* general);
    void ReadTrade(const Win32::CConfigNode* trade);
    void ReadServers(const Win32::CConfigNode& root);
    void ReadTemplates(const Win32::CConfigNode* templates);
    void ReadOptionsCalc(const Win32::CConfigNode* optionsCalc);
    void ReadGoLibrary(const Win32::CConfigNode* goLibrary);
    void FinishLoad();
    void AddDefaultTemplates();
    void ReportLoadFailure(const std::string& path, const std::string& message);
    // A password the key does not open reads empty; the warning logged for it also goes to `lost`.
    std::string ReadPassword(const Win32::CConfigNode& element, const char* attribute, EOldPasswordForm form,
                             const char* where, std::string* lost = nullptr);
    void WritePassword(Win32::CConfigNode& element, const char* attribute, const std::string& password,
                       const char* where);
    void WriteServer(Win32::CConfigNode& element, SServerSettings& server);
    void WriteTemplates(Win32::CConfigNode& templates) const;
    void PublishSnapshot();

    ISettingsHost* m_host = nullptr;
    ISettingsSection* m_connectorsSection = nullptr;
    std::unique_ptr<CKeptSection> m_keptConnectors;
    MarketMakerConfigurations m_marketMakerConfigurations;
    ESettingsLoad m_loadState = ESettingsLoad::NotLoaded;
    // Set while a load meets passwords in an older form, and while a save could not protect one.
    bool m_oldPasswordsRead = false;
    bool m_protectionFailed = false;

    std::map<std::string, int> m_warnings;
    std::map<std::string, SAlarmSetting> m_alarms;
    std::string m_defaultTemplateName;
    std::map<int, CTemplateInfo> m_templates;
    std::map<UINT, SStrategyTradeParams> m_operStrategies;
    // The Active values as at the last load or save, one per server.
    std::vector<int> m_activeSnapshot;
    bool m_connectorsSaveFlag = false;

    mutable Win32::CCriticalSection m_snapshotLock;
    std::shared_ptr<const SSettingsSnapshot> m_snapshot;
};
