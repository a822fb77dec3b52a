#pragma once
// The QUIK connector: its router sends the terminal's orders and cancels as transactions of the QUIK
// terminal's transaction library "trans2quik.dll" (loaded by name, its entry points bound by their
// decorated names), through the one order gate; the library's connection events, transaction
// replies, order states and trades arrive on a thread of the library's own and are handed to the GUI
// thread, where they become messages and rows of LOCAL_EXT_ORDERS and LOCAL_EXT_DEALS.
//
// At most one QUIK router lives at a time. The transaction table (ids of the strategies'
// transactions) outlives routers and is kept in "quikorders.dat" between connections.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "terminal/app/ConnectorSettings.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/Router.h"

namespace Win32 {
class CLogFile;
}

struct SQuikTransaction {
    std::string key;        // "<strategy>_<short name>_<client>"
    std::string reference;  // the order's source, "Str<strategy>"
    std::int64_t client = 0;
};

// GUI thread only.
std::map<std::uint32_t, SQuikTransaction>& QuikTransactions();

// One history line's fields: blanks inside a key or reference are kept as "\x20".
std::string QuikHistoryLine(std::uint32_t id, const SQuikTransaction& entry);
bool ReadQuikHistoryLine(const std::string& line, std::uint32_t& id, SQuikTransaction& entry);

// "CLASSCODE=..." of the board; empty for the derivatives boards QUIK has no class for.
std::string QuikClassCodePair(const std::string& board, bool demoClass);

// What an order's transaction text is made of.
struct SQuikOrderFields {
    std::string board, secCode;
    bool buy = true, market = true;
    std::string price;  // as the gate wrote it
    std::int64_t quantity = 0;
    std::uint32_t transId = 0;
    std::string account, clientCode;
    bool demoClass = false;
};
// The NEW_ORDER text; false with the refusal when it cannot be made (no class code, a code that
// would break the text).
bool MakeQuikOrderText(const SQuikOrderFields& fields, std::string& text, std::string& refusal);
bool MakeQuikCancelText(const std::string& board, bool demoClass, std::uint32_t transId,
                        std::int64_t orderNumber, std::string& text, std::string& refusal);

// A report of the library as posted to the GUI thread.
struct SQuikOrderReport {
    int mode = 0;
    std::uint32_t transId = 0;
    double number = 0;
    std::string classCode, secCode;
    double price = 0;
    int balance = 0;
    double value = 0;
    int isSell = 0, status = 0;
    int time = 0, date = 0, quantity = 0;
    std::string account, clientCode;
};

struct SQuikTradeReport {
    int mode = 0;
    double number = 0, order = 0;
    std::string classCode, secCode;
    double price = 0;
    int quantity = 0;
    double value = 0;
    int isSell = 0;
    int time = 0, date = 0, yield = 0;
    std::string account, clientCode;
};

class CRouter_Quik : public CRouter {
public:
    struct SEntries;

    // Binds the library (throws ConnectorsManager::wrongQuikFunc when it cannot be loaded or lacks
    // an entry point), registers the callbacks and connects to the terminal in the "Quik" folder.
    explicit CRouter_Quik(const std::string& library = "trans2quik.dll");
    ~CRouter_Quik() override;

    void drop_connection() override;
    void detach() override;
    // 0 the library is not connected to the terminal, 1 the terminal is not connected to its
    // server, 2 both are.
    int get_status() override;
    bool order_prepare(COrder* order) override;
    bool order_send(COrder* order) override;
    bool order_cancel(COrder* order) override;
    // The QUIK terminal's version from its "info.exe"; empty when it has none.
    std::string get_login() override { return m_version; }
    void load_history(const std::string& fileName) override;

    // ---- on the GUI thread, from the library's reports ----
    void connection_status_callback(int event, int extended, const std::string& text);
    void transaction_reply_callback(int result, int extended, int replyCode, std::uint32_t transId,
                                    double number, const std::string& text);
    void order_status_callback(const SQuikOrderReport& report);
    void trade_status_callback(const SQuikTradeReport& report);

    // A positive 32-bit id the transaction table does not hold.
    static std::uint32_t NewTransId();
    static std::string ReadQuikVersion(const std::string& folder);

    void Log(const char* prefix, const std::string& text);
    const SEntries& Entries() const { return *m_entries; }
    // The gate's last step: the order's (or cancel's) transaction to the library, with the price as
    // the gate wrote it; false with why (empty: told already).
    bool Deliver(const SOrderDescription& d, bool cancel, const std::string& price, std::string& failure);

private:
    void Subscribe();
    bool IsOwnAccount(const std::string& classCode, const std::string& account, const std::string& client);

    std::unique_ptr<SEntries> m_entries;
    std::recursive_mutex m_sendLock;
    std::string m_version;
    bool m_connectFailed = false;
    void* m_module = nullptr;
    std::unique_ptr<Win32::CLogFile> m_log;
};

// The "Quik" element of "Connectors".
class CQuikConnectorSettings : public ConnectorsSettings::ConnectorSettings_Quik {
public:
    // A settings file without the element leaves the folder the one it loads by default.
    CQuikConnectorSettings() { dir = "./"; }
    void Load(const Win32::CConfigNode& node) override;
    // Changed when the stored folder differs; without a stored one, when the folder is not the default.
    bool Save(Win32::CConfigNode& node) override;
};

// What the settings dialog offers per market (0 stock client codes, 1 derivatives accounts, 2 BEX
// client codes): free text, or a choice among the texts.
struct SQuikDialogChoices {
    bool freeText[3] = {false, false, false};
    std::vector<std::string> texts[3];
};
// From the USERS rows of server 0 for a connected user of type 1; free text everywhere otherwise.
SQuikDialogChoices GetQuikDialogChoices();

class Quik_connector_info : public ConnectorsManager::ConnectorInfo {
public:
    // `showDialog` runs the connector's settings dialog (the window layer's part); null: none.
    explicit Quik_connector_info(std::function<void()> showDialog = {})
        : ConnectorInfo("Quik", "Quik"), m_showDialog(std::move(showDialog)) {}
    void ShowSettingsDialog() override {
        if (m_showDialog) m_showDialog();
    }
    // The library can be loaded.
    bool IsAvailable() override;
    std::unique_ptr<CRouter> CreateRouter() override { return std::make_unique<CRouter_Quik>(); }

private:
    std::function<void()> m_showDialog;
};
