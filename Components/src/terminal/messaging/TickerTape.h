#pragma once
// The first server's bridge to the ticker-tape library qvtickertape.so: it loads the library from the
// program folder by its full path, keeps the tickers (market code to security codes), pushes their
// last price and day's change from the quotes tables while the tape is shown, subscribes and
// releases those tables as the tape shows and hides, keeps the tape's look and tickers in
// "qvtickertape.xml", and answers the library's callbacks. Without the library every operation that
// needs it does nothing. GUI thread only.

#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/kernel/Types.h"
#include "qvtickertape/QvTickerTape.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/server/ServerServices.h"

class CServerController;
struct SDragDropData;

namespace QvDb2 {
class CTable;
class CRow;
}  // namespace QvDb2

class CQvTickerTapeManager : public QvController::CDataConsumer, public IServerService {
public:
    using Tickers = std::map<std::string, std::set<std::string>>;
    // The commands the tape's events post to the main window: 33478 with these codes tells it the
    // tape is shown or hidden, 33480 asks for the chooser.
    static constexpr UINT kTickerTapeCommand = 33478;
    static constexpr UINT kChooseTickersCommand = 33480;
    static constexpr WORD kTapeHidden = 1034;
    static constexpr WORD kTapeShown = 1035;

    // `library` empty: the program folder's "qvtickertape.so"; `settingsFile` empty: GetQvTickerTapeFilePath.
    // `minimized`: whether the main window is minimised (null: never).
    explicit CQvTickerTapeManager(CServerController& server, std::string library = {},
                                  std::string settingsFile = {}, std::function<bool()> minimized = {});
    ~CQvTickerTapeManager() override;
    CQvTickerTapeManager(const CQvTickerTapeManager&) = delete;
    CQvTickerTapeManager& operator=(const CQvTickerTapeManager&) = delete;

    // The manager whose callbacks the library calls; null when none exists.
    static CQvTickerTapeManager* Current();

    // ---- IServerService ----
    // The settings, then the library.
    void Start() override;
    void Save() override { SaveSettings(); }

    // ---- the library ----
    // Binds the library when not loaded and starts it with the callbacks and the settings. A library
    // that lacks an entry point throws Win32::CWin32Exception; the entry points stay null.
    void Init();
    void BindEntryPoints();
    // Null without a module; a missing name clears every entry point and throws.
    void* GetSymbol(const char* name);
    void Release();
    bool IsLoaded() const { return m_module != nullptr; }
    bool IsInited() const;
    bool IsTickerShown() const;
    bool IsMinimizeShow() const;
    bool IsTopMost() const;
    void ShowTop(bool top);

    // ---- the tape ----
    void ShowTicker();
    void HideTicker();
    // Brings a hidden tape up.
    void AddTicker(const std::string& market, const std::string& code);
    // The row's instrument: by I_SECCODE, I_NAME (securities and quotes tables) or I_SHORTNAME.
    void AddTickerFromRow(const QvDb2::CTable& table, const QvDb2::CRow& row);
    void AddInstrument(const QvDb2::CTable& table, const QvDb2::CRow& row) { AddTickerFromRow(table, row); }
    // The library is not told.
    void RemoveTicker(const std::string& market, const std::string& code);
    const Tickers& GetChosenTickers() const { return m_tickers; }
    // The library drops the removed tickers in one call, then each added one is pushed.
    void SetChosenTickers(const Tickers& tickers);
    // Every code into the new language's form (0 Russian: restored; otherwise transliterated).
    void ConvertSecCodes(int language);
    std::string GetTableOfMarket(const std::string& market) const;

    // ---- settings ----
    // A missing or broken file leaves the defaults; an attribute the file lacks keeps its default.
    void LoadSettings();
    // A failure is shown and logged.
    void SaveSettings();
    const SQvTickerTapeSettings& GetSettings() const { return m_settings; }

    // ---- the library's callbacks ----
    int OnDropRow(const SDragDropData* data, bool checkOnly);
    int OnRemoveTicker(const char* market, const char* code);
    int OnTapeEvent(int event);

    // ---- the consumer ----
    // New and changed rows of the tickers' quotes tables are pushed.
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    void OnDataLoadComplete() override;
    void OnDisconnected() override;

    // (last - previous close) / previous close x 100; 0 without a previous close.
    static double ChangePercent(double last, double previousClose);

private:
    void PushTicker(const std::string& market, const std::string& code, double last, double previousClose);
    void PushWithQuote(const std::string& market, const std::string& code);
    void ClearEntryPoints();
    // The code column of a table: I_SECCODE; else, for a securities or quotes table, I_NAME; else
    // I_SHORTNAME; -1 when none.
    int CodeColumn(const QvDb2::CTable& table, const CServerController& server) const;
    void PostToMainWindow(UINT command, WORD code);

    CServerController& m_server;
    std::string m_library;
    std::string m_settingsFile;
    std::function<bool()> m_minimized;
    HMODULE m_module = nullptr;
    QvTickerTapeInitFn m_init = nullptr;
    QvTickerTapeUpdateTickerInfoFn m_update = nullptr;
    QvTickerTapeFlagFn m_showWindow = nullptr;
    QvTickerTapeCallFn m_release = nullptr;
    QvTickerTapeCallFn m_isInited = nullptr;
    QvTickerTapeCallFn m_isWindowShow = nullptr;
    QvTickerTapeSettingsFn m_getSettings = nullptr;
    QvTickerTapeSettingsFn m_setSettings = nullptr;
    QvTickerTapeDeleteTickerInfoFn m_deleteTickers = nullptr;
    QvTickerTapeFlagFn m_showTop = nullptr;
    Tickers m_tickers;
    SQvTickerTapeSettings m_settings;
    bool m_pendingShow = false;
};

ServerServiceFactory MakeTickerTapeFactory(std::function<bool()> minimized, std::string library = {},
                                           std::string settingsFile = {});
