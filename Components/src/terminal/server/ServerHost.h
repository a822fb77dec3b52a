#pragma once
// What a server controller asks of the application that owns it: reports, the main window, texts in
// the interface language, the settings and the current client. The application controller supplies
// one for its controllers; without one the controller uses the program's own (CProgramServerHost).

#include <cstdint>
#include <string>

#include "platform/kernel/Types.h"

class CSettings;
class IMarginLibraryClient;
class CServerController;
namespace ConnectorsSettings {
class ConnectorSettings_QV;
}
namespace QvDb2 {
class CRow;
}

class IServerHost {
public:
    virtual ~IServerHost() = default;

    // The error service: into the event log when `log`, in a message box when `show`. `kind` is an
    // event kind of the event log.
    virtual void ShowError(const std::string& caption, const std::string& text, int kind, bool log,
                           bool show) = 0;
    // Any thread. Dropped while there is no main window.
    virtual void PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // GUI thread; 0 while there is no main window.
    virtual LRESULT SendToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Resource text in the current interface language; empty when there is none.
    virtual std::string LoadString(UINT id) = 0;
    // Null while there are none.
    virtual CSettings* GetSettings() = 0;
    // The program's margin library client; null when there is none.
    virtual IMarginLibraryClient* GetMarginLibraryClient() { return nullptr; }
    // 1 English, 0 Russian: the language of the catalog's display names.
    virtual int GetLanguage() = 0;
    virtual void SetCurrentClient(LONG clientId) = 0;

    // What the session asks beside; the defaults answer as a program without those parts.
    // An event-log entry: the error service, logged and not shown.
    virtual void AddEvent(int kind, const std::string& text, const std::string& caption) {
        ShowError(caption, text, kind, true, false);
    }
    // The other server controller (0 or 1), for the connections that depend on each other; null
    // when there is none.
    virtual CServerController* GetServerController(int index) {
        (void)index;
        return nullptr;
    }
    // The own-server trading connector "QV": whether it is the active one, and its settings record.
    virtual bool IsQvConnectorActive() { return false; }
    virtual const ConnectorsSettings::ConnectorSettings_QV* GetQvConnectorSettings() { return nullptr; }
    // The identifier text of the active trading connector; empty when none is active.
    virtual std::string GetActiveConnectorId() { return {}; }
    // The process-wide switch that allows the outside trading connectors, as the server's
    // EXT_CONNECTOR gives it.
    virtual void AllowExtConnectors(bool allowed) { (void)allowed; }
    // The initial load of that controller has ended.
    virtual void OnLoadEnded(int index) { (void)index; }
    // That controller starts connecting, and its connection went (lost or ended).
    virtual void OnConnecting(int index) { (void)index; }
    virtual void OnConnectionLost(int index) { (void)index; }
    // The application controller's risk-control mode, switched on by the server.
    virtual void SetRiskControl() {}
    // The main window's markets view after the model's markets changed.
    virtual void RefreshMarketsView() {}
    // The answer window of the application controller: the awaited row of an order (null: none came).
    virtual void NotifyAnswerWindow(const std::string& tableName, std::int64_t rowKey, const QvDb2::CRow* row,
                                    LONG value) {
        (void)tableName, (void)rowKey, (void)row, (void)value;
    }
    // The answer to the row an editor of that server sent: the row as it came back, or none with the
    // server's refusal.
    virtual void NotifyRowAnswer(int index, const std::string& tableName, std::int64_t rowKey,
                                 const QvDb2::CRow* row, const std::string& refusal) {
        (void)index, (void)tableName, (void)rowKey, (void)row, (void)refusal;
    }
    // Writes the settings, as the program writes them (a password change taken by the server).
    virtual void SaveSettings() {}
    // The main frame's flag that asks for the saved market once the markets are known again.
    virtual void RequestSavedMarket() {}
    // The application controller's second window, which also hears of a catalog transfer.
    virtual void PostToSecondWindow(UINT message, WPARAM wParam, LPARAM lParam) {
        (void)message, (void)wParam, (void)lParam;
    }
    // A message box that waits for the user (the catalog file could not be written).
    virtual void ShowMessageBox(const std::string& caption, const std::string& text) {
        ShowError(caption, text, 0, true, true);
    }
    // The main frame's notice box: a copy of the text posted to it, which the frame frees; false,
    // with the copy freed here, when it could not be posted.
    virtual bool PostNotice(const std::string& text) {
        (void)text;
        return false;
    }
    // The application's sound player (kind and key as GetAlarmSoundKind and the caller choose them).
    virtual void PlayAlarm(const std::string& alarmName, int kind, const std::string& key) {
        (void)alarmName, (void)kind, (void)key;
    }
    // Drops the player's repeating sound of that kind and key, which the user has seen.
    virtual void StopSound(int kind, const std::string& key) { (void)kind, (void)key; }
};

// The program's host: the application controller published in the program's shell, the window
// layer's posting, the program's own texts. Without a window layer that sends, a sent message is
// dropped; errors without an application controller go nowhere.
class CProgramServerHost : public IServerHost {
public:
    void ShowError(const std::string& caption, const std::string& text, int kind, bool log,
                   bool show) override;
    void PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT SendToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::string LoadString(UINT id) override;
    CSettings* GetSettings() override;
    int GetLanguage() override { return 0; }
    void SetCurrentClient(LONG) override {}
    bool PostNotice(const std::string& text) override;

    static CProgramServerHost& Instance();
};
