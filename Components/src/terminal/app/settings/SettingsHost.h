#pragma once
// What the settings ask of the program around them. The application controller implements the host;
// the parts that own a section of the settings file (the connector layer, the market maker) register
// a section. The settings own neither.

#include <map>
#include <optional>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"
#include "terminal/app/settings/SettingsRecords.h"

namespace Win32 {
class CConfigNode;
}

namespace ConnectorsSettings {
class ConnectorSettings_QV;
}

// The margin (GO) library client, as the settings start and stop it and the option desk asks it.
class IMarginLibraryClient {
public:
    virtual ~IMarginLibraryClient() = default;
    // Makes the library's object; not created when the library is missing.
    virtual void Create() = 0;
    virtual bool IsCreated() const = 0;
    virtual bool ClearAll() = 0;
    virtual bool Close() = 0;
    virtual bool Open(const std::string& login, const std::string& password) = 0;
    virtual bool AddPart(const std::string& clientCode, const std::string& firmCode) = 0;
    virtual bool IsOpened() const = 0;
    virtual std::string GetLastError() const = 0;
    virtual bool ClearPositions() = 0;
    virtual bool AddPosition(const std::string& clientCode, const std::string& code, int quantity,
                             bool isFutures) = 0;
    virtual double GetTotalMargin() = 0;
    // The margin of the account's positions in `instrument`; none when the library cannot say.
    virtual std::optional<double> GetMargin(const std::string& account, const std::string& instrument) = 0;
};

// A section of the settings file that another part reads and writes ("Connectors").
class ISettingsSection {
public:
    virtual ~ISettingsSection() = default;
    // The element, or null when the file has none.
    virtual void Load(const Win32::CConfigNode* element) = 0;
    // Fills the element, created empty in its place; the flag the section reports (for "Connectors":
    // whether a connector's settings changed).
    virtual bool Save(Win32::CConfigNode& element) = 0;
};

// Every operation has a default, so a host overrides only what it has. Called on the GUI thread.
class ISettingsHost {
public:
    virtual ~ISettingsHost() = default;

    // An error to log and show (the controller's ShowError). By default a message box.
    virtual void ShowError(const std::string& caption, const std::string& text);
    // A message box without owner whose texts are resource strings; the button pressed. By default
    // the box of the kernel layer.
    virtual int MessageBoxById(UINT style, UINT textId, UINT captionId);
    // An entry of the event log with an empty caption. By default nothing.
    virtual void AddEvent(int kind, const std::string& text);

    // Server controller `index`, switched on or off at a save.
    virtual void StartServer(size_t index) { (void)index; }
    virtual void StopServer(size_t index) { (void)index; }

    // The QV connector's record in the connector registry, whose login, password and address replace
    // those of the second server as it is read; null when there is none.
    virtual const ConnectorsSettings::ConnectorSettings_QV* FindQvConnectorSettings() { return nullptr; }

    // The trade defaults as they are set: the market (as the dictionary "markets" shows it) of the
    // first server made current, and the client of that full name (nothing for an unknown one).
    virtual void SelectDefaultMarket(const std::string& marketText) { (void)marketText; }
    virtual void SelectDefaultClient(const std::string& fullName) { (void)fullName; }

    // The first server's option calculator takes the new items (when it has a calculator).
    virtual void SetUnderlyingItems(const std::map<std::string, SOptionsCalcItem>& items, bool recalculate) {
        (void)items;
        (void)recalculate;
    }
    // The first server's data-on-demand manager subscribes and releases what changed.
    virtual void ApplyDataOnDemandRequests(const SDataOnDemandSettings& before,
                                           const SDataOnDemandSettings& after) {
        (void)before;
        (void)after;
    }
    // The controller's margin library client; null when there is none.
    virtual IMarginLibraryClient* GetMarginLibraryClient() { return nullptr; }

    // The system's default GUI font (DEFAULT_GUI_FONT); false when there is no window layer to ask.
    virtual bool GetDefaultGuiFont(LOGFONT& font);
};

// The window layer's default GUI font, for hosts that have no font of their own: the window layer
// hands it over once it exists (app/ui). Null: none.
using DefaultGuiFontFunction = bool (*)(LOGFONT& font);
void SetDefaultGuiFontFunction(DefaultGuiFontFunction function);
