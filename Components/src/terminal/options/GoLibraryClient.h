#pragma once
// The terminal's only door to the margin (GO) library: it loads the library once by full path, opens
// it with the user's login, loads it with the client's parts, positions and futures prices and reads
// the computed margins back. One per program, used on the GUI thread only.

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "terminal/app/settings/SettingsHost.h"
#include "terminal/app/settings/SettingsRecords.h"
#include "terminal/options/OptionGraphRecords.h"

namespace fo2ls {
struct IObject;
}

// A position of the list operations, as the option graph fills it.
struct SGoPositionEntry {
    bool isFutures = false;
    int quantity = 0;
    std::string code;
    std::string emitent;
    // The futures' own code for a futures, the option's root for an option.
    std::string baseContract;
    float second = 0;  // the futures item's second value (margin per contract)
    float first = 0;   // its first value (price)
};

class CGoLibraryClient : public IMarginLibraryClient {
public:
    // The library's full path; its configuration file go.ini is the one beside it.
    explicit CGoLibraryClient(std::string libraryPath);
    ~CGoLibraryClient() override;
    CGoLibraryClient(const CGoLibraryClient&) = delete;
    CGoLibraryClient& operator=(const CGoLibraryClient&) = delete;

    // Loads the library (once) and makes its main object; a library that cannot be loaded or made
    // leaves the client not created.
    void Create() override;
    void ReleaseServer();
    bool IsCreated() const override { return m_created; }
    bool IsOpened() const override { return m_opened; }

    bool Open(const std::string& login, const std::string& password) override;
    // Always false, as the library's callers expect.
    bool Close() override;
    bool AddPart(const std::string& clientCode, const std::string& firmCode) override;
    bool AddPosition(const std::string& clientCode, const std::string& code, int quantity,
                     bool isFutures) override;
    bool AddPositions(const std::string& clientCode, const std::vector<SGoPositionEntry>& positions);
    bool ClearAll() override;
    bool ClearPositions() override;

    double GetTotalMargin() override;
    std::optional<double> GetMargin(const std::string& account, const std::string& instrument) override;
    // The total margin with every listed futures moved to `price`; throws Win32::CException when
    // there is no library object (callers check IsCreated and IsOpened first).
    float GetMarginAtPrice(float price, const std::vector<SGoPositionEntry>& positions);
    // The futures item's price and margin per contract; 0 and 0 for a futures the library lacks.
    void GetFuturesValues(const std::string& baseContract, float& first, float& second);
    void RestoreFuturesValues(const std::vector<SGoPositionEntry>& positions);

    std::string GetConfigPath();
    std::string GetLastError() const override { return m_lastError; }

private:
    class CRef;
    bool Ready() const;
    CRef Server() const;
    // Makes an object of one of the library's classes; null when the library refuses.
    CRef Make(const char* progId);
    bool Clear(std::initializer_list<const char*> kinds);
    void FillPosition(const CRef& server, const CRef& position, const std::string& clientCode,
                      const std::string& tag, const SGoPositionEntry& entry, const CRef* futures,
                      const CRef* options);
    // The client part's margins, all of them or only those of `instrument`.
    std::optional<double> SumMargins(const std::string* instrument);
    // False when the library lists no such futures or refuses a value.
    bool SetFuturesItem(const CRef& server, const std::string& baseContract, float first, float second);
    void SelectEmitent(const CRef& server, const std::string& emitent);

    std::string m_libraryPath;
    std::string m_configPath;
    std::string m_lastError;
    bool m_created = false;
    bool m_opened = false;
    void* m_module = nullptr;
    void* m_createObject = nullptr;
    fo2ls::IObject* m_server = nullptr;
};

// The 2-D option graph's margin curve over the program's client. The library sums the margins of
// one client part, so the curve's part stands alone while it is drawn; afterwards the desk's own part
// (the settings' client and firm) is registered again, under which the desk asks its margins.
class CGoMarginCurveClient : public IOptionGraphMarginClient {
public:
    CGoMarginCurveClient(CGoLibraryClient& library, std::function<SGoLibrarySettings()> account)
        : m_library(library), m_account(std::move(account)) {}

    bool IsCreated() const override { return m_library.IsCreated(); }
    bool IsOpened() const override { return m_library.IsOpened(); }
    bool AddPart(const std::string& firm, const std::string& client) override;
    bool RemovePart(const std::string& firm, const std::string& client) override;
    bool GetFuturesValues(const std::string& baseContract, float& second, float& first) override;
    bool AddPositions(const std::string& client, const std::vector<SMarginPosition>& positions) override;
    double GetMarginAtPrice(const std::string& client, double price,
                            const std::vector<SMarginPosition>& positions) override;
    void RestoreFuturesValues(const std::vector<SMarginPosition>& positions) override;

private:
    CGoLibraryClient& m_library;
    std::function<SGoLibrarySettings()> m_account;
};
