#pragma once
// The first server's bridge to the trust-management library tavrimel.so: it loads the library from
// the program folder by its full path, starts it for the logged-in client, hands it the tables it
// asks for (their description with every row, then each new, changed and deleted row), sends its
// protocol texts to the server in the user's envelope, and opens its forms for the group operations
// the order windows start. The library may call back from its own threads: those calls are carried
// out on the GUI thread. Everything else is GUI thread only.

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "platform/kernel/Types.h"
#include "tavrimel/Tavrimel.h"
#include "terminal/app/TrustGroupOperation.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/server/ServerServices.h"

class CServerController;

class CTrustManagerDll : public QvController::CDataConsumer, public IServerService {
public:
    // Tries, 5 s apart, before the pending group operations are given up.
    static constexpr int kPendingTries = 21;
    static constexpr int kPendingRetryMs = 5000;

    // Loads and binds the library (`library` empty: the program folder's "tavrimel.so"); a library
    // that cannot be loaded or lacks a required entry point throws, and there is no bridge.
    explicit CTrustManagerDll(CServerController& server, std::string library = {});
    ~CTrustManagerDll() override;
    CTrustManagerDll(const CTrustManagerDll&) = delete;
    CTrustManagerDll& operator=(const CTrustManagerDll&) = delete;

    // The bridge the library's callbacks reach; null when none exists.
    static CTrustManagerDll* Current();

    // Throws Win32::CException ("Already opened") while a library is held and
    // Win32::CWin32Exception when it cannot be loaded.
    void OpenLibrary(const std::string& path);
    // Null for a missing entry point that is not required; a missing required one throws.
    void* GetSymbol(const char* name, bool mustExist);
    bool IsLoaded() const { return m_module != nullptr; }
    void CloseLibrary();

    // Loads and binds the library again when it is not loaded (errors reach the caller), then
    // initEx's answer: non-zero when the library started.
    int BindEntryPoints(LONG clientId, const std::string& login, const std::string& login2,
                        const std::string& host);
    bool IsInited() const;
    // Every table subscription and description goes, the library is released and unloaded.
    int Release();

    // The form of the kind (0 order, 1 stop-loss, 2 take-profit); a form the library lacks is told as
    // not supported and gives 0; an unknown kind is written to the event log and gives 0.
    int Activate(int kind, const STrustGroupOperation& operation);
    // Kept, in order, until the library runs.
    void SetPendingOperation(int kind, std::unique_ptr<STrustGroupOperation> operation);
    // Runs every pending operation: how many there were.
    int RunPendingOperations();
    void DropPendingOperations();
    size_t GetPendingCount() const { return m_pending.size(); }

    void SubscribeTable(const std::string& name);

    // ---- the library's callbacks ----
    // The table's description with every row, then the end marker; 0 when the catalog has no such
    // table (the end marker alone).
    int OnRequestTable(const char* name, int family);
    // FS + text + FS to the server in the user's envelope; 1 when it went.
    int OnSendText(const char* text);

    // ---- the consumer ----
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    void OnRowDeleted(QvDb2::CTable& table, const QvDb2::CRow& row) override;
    void OnTableLoaded(QvDb2::CTable&) override {}
    void OnDataLoadComplete() override {}
    void OnDisconnected() override;

private:
    int RequestTableHere(const std::string& name, int family);
    int OpenForm(TrustActivateFormFn form, const char* unsupported, const STrustGroupOperation& operation);
    void Bind();

    CServerController& m_server;
    std::string m_library;
    std::thread::id m_guiThread;
    // Set while the library is being released: a library thread waiting for its table gives up, so
    // that the library can end its threads.
    std::atomic<bool> m_releasing{false};
    HMODULE m_module = nullptr;
    TrustInitExFn m_initEx = nullptr;
    TrustCallFn m_release = nullptr;
    TrustCallFn m_reloadData = nullptr;
    TrustCallFn m_isInited = nullptr;
    TrustPushHistoryRecordFn m_push = nullptr;
    TrustActivateFormFn m_orderForm = nullptr;
    TrustActivateFormFn m_stopLossForm = nullptr;
    TrustActivateFormFn m_takeProfitForm = nullptr;
    std::deque<std::pair<int, std::unique_ptr<STrustGroupOperation>>> m_pending;
};

ServerServiceFactory MakeTrustManagerFactory(std::string library = {});
