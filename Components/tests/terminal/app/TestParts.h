#pragma once
// The application controller among test parts: server controllers, a main frame and stores that
// write what is done to them into one journal, and window calls that are recorded instead of made.
// The user's folders are fresh for each fixture.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "UserHomes.h"
#include "common/TempDir.h"
#include "platform/kernel/File.h"
#include "platform/kernel/MessageBox.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/foundation/Exception.h"

namespace app_testing {

using Journal = std::vector<std::string>;

// Answers come from the public fields, which the test fills; a name that is not found gives false,
// -1 or an empty string. Journal entries begin with the server's name, as in "server0.Start".
class CTestServerController : public app::IServerController {
public:
    CTestServerController(int index, Journal& journal)
        : m_name("server" + std::to_string(index)), m_journal(journal) {}

    // The entry is written before the exception, so the journal also shows a start that failed.
    void Start() override {
        Note("Start");
        if (failStart) throw Win32::CException("CTestServerController::Start", "cannot start");
    }
    void Stop() override { Note("Stop"); }
    bool IsReady() const override { return ready; }
    bool GetStatusFlag() const override { return statusFlag; }
    // An unknown name leaves `value` as it was.
    bool GetServerParameter(const std::string& name, std::string& value) const override {
        const auto it = parameters.find(name);
        if (it == parameters.end()) return false;
        value = it->second;
        return true;
    }
    void SetTableCategory(const std::string& table, int category) override {
        categories.emplace_back(table, category);
    }
    void SetEnglishNames(bool english) override { Note(english ? "English" : "Russian"); }
    void ReloadTableCategoryNames() override {}
    int GetFieldIndex(const std::string& table, const char* acronym) override {
        const auto it = fields.find(table + "." + acronym);
        return it == fields.end() ? -1 : it->second;
    }
    // On false, `values` keeps what was found before the gap: with A and C known, asking for A, B,
    // C leaves one value. Only a true result makes `values` match `acronyms` one to one. An empty
    // list of acronyms gives true.
    bool GetQuoteFields(const std::string& market, const std::string& secCode,
                        const std::vector<std::string>& acronyms, std::vector<double>& values) override {
        values.clear();
        for (const std::string& acronym : acronyms) {
            const auto it = quotes.find(market + "." + secCode + "." + acronym);
            if (it == quotes.end()) return false;
            values.push_back(it->second);
        }
        return true;
    }
    std::string GetMarketCodeByText(const std::string& text) override {
        const auto it = marketTexts.find(text);
        return it == marketTexts.end() ? std::string() : it->second;
    }
    std::string GetCurrentMarketCode() override { return currentMarket; }
    // The request is noted even when the market is already current, but only a real change returns
    // true.
    bool SetCurrentMarket(const std::string& code) override {
        Note("SetCurrentMarket " + code);
        if (code == currentMarket) return false;
        currentMarket = code;
        return true;
    }
    app::SClientState GetCurrentClient() override { return client; }
    // Unlike the market, the same id again also returns true. Only the id changes; the other
    // fields of `client` stay as the test set them.
    bool SetCurrentClientId(int id) override {
        Note("SetCurrentClientId " + std::to_string(id));
        client.id = id;
        return true;
    }
    int FindClientByFullName(const std::string& fullName) override {
        const auto it = clientsByName.find(fullName);
        return it == clientsByName.end() ? -1 : it->second;
    }
    // The set holds the exceptions, so a market the test does not mention counts as chosen.
    bool IsMarketChosen(const std::string& code) override { return notChosen.count(code) == 0; }
    bool HasInstrumentBySecCode(const std::string& market, const std::string& secCode) override {
        return instruments.count(market + "." + secCode) > 0;
    }
    // Shares its map with HasInstrumentBySecCode, so an instrument entered with an empty name
    // exists but looks nameless here.
    std::string GetInstrumentName(const std::string& market, const std::string& secCode) override {
        const auto it = instruments.find(market + "." + secCode);
        return it == instruments.end() ? std::string() : it->second;
    }
    void RebuildDataOnDemandTableKinds() override { Note("RebuildDataOnDemandTableKinds"); }
    // Only the number of blocks after the change is noted; the earlier settings are ignored.
    bool ApplyDataOnDemandRequests(const SDataOnDemandSettings&,
                                   const SDataOnDemandSettings& after) override {
        Note("ApplyDataOnDemandRequests " + std::to_string(after.blocks.size()));
        return true;
    }
    void SetUnderlyingItems(const std::map<std::string, SOptionsCalcItem>&, bool) override {}

    bool failStart = false;
    bool ready = false;
    bool statusFlag = false;
    std::map<std::string, std::string> parameters;
    std::vector<std::pair<std::string, int>> categories;
    std::map<std::string, int> fields;     // "TABLE.ACRONYM"
    std::map<std::string, double> quotes;  // "MARKET.CODE.ACRONYM"
    std::map<std::string, std::string> marketTexts;
    std::map<std::string, int> clientsByName;
    std::set<std::string> notChosen;
    std::map<std::string, std::string> instruments;  // "MARKET.CODE" -> name
    std::string currentMarket;
    app::SClientState client;

private:
    void Note(const std::string& what) { m_journal.push_back(m_name + "." + what); }

    std::string m_name;
    // Refers to the journal in CTestParts, which must outlive the server.
    Journal& m_journal;
};

// The main window is a made-up handle: every call on it goes to the test window system.
inline HWND const kTestMainWindow = reinterpret_cast<HWND>(0x5100);

// The Open calls are listed in `opened` and return no window, so the code under test must cope
// with a null handle from them.
class CTestFrame : public app::IMainFrame {
public:
    explicit CTestFrame(Journal& journal) : m_journal(journal) {}
    // Shows where in the sequence the owner deletes the frame. The journal must still exist at
    // that moment.
    ~CTestFrame() override { m_journal.push_back("frame.deleted"); }

    // Both styles are noted in decimal, also when the creation is made to fail.
    HWND Create(DWORD style, DWORD exStyle) override {
        m_journal.push_back("frame.Create " + std::to_string(style) + " " + std::to_string(exStyle));
        return failCreate ? nullptr : kTestMainWindow;
    }
    int GetShowCommand() const override { return showCommand; }
    void OnWindowDestroyed() override { m_journal.push_back("frame.OnWindowDestroyed"); }
    void ReleaseUpdater() override { m_journal.push_back("frame.ReleaseUpdater"); }
    HWND OpenChart(const app::TableViewOptions& options, Win32::CConfigNode* node, bool first,
                   bool second) override {
        opened.push_back("chart " + Describe(options) + " " + (node ? node->GetName() : "-") + " " +
                         std::to_string(first) + std::to_string(second));
        return nullptr;
    }
    HWND OpenOrderBookEx(const app::TableViewOptions& options) override {
        opened.push_back("orderbook " + Describe(options));
        return nullptr;
    }
    HWND OpenDataRequestChart(const app::TableViewOptions& options, Win32::CConfigNode* node,
                              int request) override {
        opened.push_back("request " + Describe(options) + " " + (node ? node->GetName() : "-") + " " +
                         std::to_string(request));
        return nullptr;
    }
    // The node is not recorded, unlike for the charts.
    HWND OpenTableView(const app::TableViewOptions& options, Win32::CConfigNode*, bool visible) override {
        opened.push_back("table " + Describe(options) + " " + std::to_string(visible));
        return nullptr;
    }
    void RefreshMarketsView() override { m_journal.push_back("frame.RefreshMarketsView"); }
    void SelectMarket(const std::string& code) override { m_journal.push_back("frame.SelectMarket " + code); }
    void OnCurrentClientChanged() override { m_journal.push_back("frame.OnCurrentClientChanged"); }
    void AddChildWindow(IChildWindowConfiguration*) override {}
    void RemoveChildWindow(IChildWindowConfiguration*) override {}
    // One workspace with number 1, which is also the active one. Entries already in `windows` are
    // not removed.
    int GetWorkspaceWindows(std::map<int, std::string>& windows) override {
        windows[1] = "Рабочий стол 1";
        return 1;
    }
    int GetActiveWorkspace() override { return 1; }
    void OnMenuSelect(WPARAM wParam, LPARAM) override { menuSelects.push_back(wParam); }
    void ShowStatusText(const std::string& text) override { statusTexts.push_back(text); }

    // Empty parts keep their slashes: server 0 with only the table T gives "0/T//".
    static std::string Describe(const app::TableViewOptions& options) {
        return std::to_string(options.serverIndex) + "/" + options.table + "/" + options.market + "/" +
               options.instrument;
    }

    bool failCreate = false;
    int showCommand = 10;
    std::vector<std::string> opened;
    std::vector<WPARAM> menuSelects;
    std::vector<std::string> statusTexts;

private:
    Journal& m_journal;
};

// Messages, boxes and opened documents are kept with their arguments; the other calls leave a line
// in the shared journal, mostly without the window they were made on.
class CTestWindows : public app::IWindowSystem {
public:
    explicit CTestWindows(Journal& journal) : m_journal(journal) {}

    struct SMessage {
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    // The fixed 77 lets a test see whether the result is passed on to the caller.
    LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        sent.push_back({window, message, wParam, lParam});
        return 77;
    }
    BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        posted.push_back({window, message, wParam, lParam});
        return TRUE;
    }
    // 0xC123 lies in the range Windows uses for registered messages, 0xC000 to 0xFFFF. Different
    // names get this same number, so only the journal tells them apart.
    UINT RegisterWindowMessage(const char* name) override {
        m_journal.push_back(std::string("RegisterWindowMessage ") + name);
        return 0xC123;
    }
    int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) override {
        // SBox holds the caption before the text, the reverse of the parameters.
        boxes.push_back({owner, caption, text, type});
        return IDOK;
    }
    void ShowWindow(HWND, int command) override {
        m_journal.push_back("ShowWindow " + std::to_string(command));
    }
    void BringToFront(HWND) override { m_journal.push_back("BringToFront"); }
    void DestroyWindow(HWND) override { m_journal.push_back("DestroyWindow"); }
    // Returns after one call of `duringLoop`, in which a test does what would happen while the
    // program runs. PostQuitMessage is only noted and its code dropped, so the result is
    // `loopResult` whatever was posted.
    int RunMessageLoop() override {
        m_journal.push_back("RunMessageLoop");
        if (duringLoop) duringLoop();
        return loopResult;
    }
    void PostQuitMessage(int) override { m_journal.push_back("PostQuitMessage"); }
    bool OpenDocument(const std::string& target) override {
        documents.push_back(target);
        return true;
    }
    // Only this pair of menu and command has a text; others give an empty string.
    std::string GetMenuItemText(UINT menuId, UINT command) override {
        return menuId == 489 && command == 32971 ? menuText : std::string();
    }

    struct SBox {
        HWND owner;
        std::string caption;
        std::string text;
        UINT type;
    };

    std::vector<SMessage> sent;
    std::vector<SMessage> posted;
    std::vector<SBox> boxes;
    std::vector<std::string> documents;
    std::function<void()> duringLoop;
    int loopResult = 5;
    std::string menuText;

private:
    Journal& m_journal;
};

// The name begins the journal entries, as in "points.Load", and the place named in the exceptions,
// as in "points::Load". A failing call is noted before it throws.
class CTestStore : public app::IProgramStore {
public:
    CTestStore(std::string name, Journal& journal) : m_name(std::move(name)), m_journal(journal) {}
    std::string GetName() const override { return m_name; }
    void Load() override {
        m_journal.push_back(m_name + ".Load");
        if (failLoad) throw Win32::CException((m_name + "::Load").c_str(), "damaged file");
    }
    void Save() override {
        m_journal.push_back(m_name + ".Save");
        if (failSave) throw Win32::CException((m_name + "::Save").c_str(), "disk full");
    }

    bool failLoad = false;
    bool failSave = false;

private:
    std::string m_name;
    Journal& m_journal;
};

class CTestConnectors : public app::IConnectorServices {
public:
    explicit CTestConnectors(Journal& journal) : m_journal(journal) {}
    void RegisterConnectors() override { m_journal.push_back("connectors.Register"); }
    const ConnectorsSettings::ConnectorSettings_QV* FindQvConnectorSettings() override { return nullptr; }
    bool IsQvConnectorActive() override { return qvActive; }
    // Returned by reference, so the caller can switch the permission and the test can read the
    // outcome in `allowed`.
    bool& AllowConnectors() override { return allowed; }
    int GetTMUserType(int) override { return userType; }
    // Head and body are joined with nothing between them.
    bool WriteConnectorLog(const std::string& head, const std::string& body) override {
        log.push_back(head + body);
        return true;
    }

    bool qvActive = false;
    bool allowed = false;
    int userType = 1;
    std::vector<std::string> log;

private:
    Journal& m_journal;
};

// The plain pointers in `servers`, `stores` and `frame` own nothing and are valid only while the
// receiver keeps the part alive.
class CTestParts : public app::IControllerParts {
public:
    // `journal` is declared before `connectors`, so it is made first and destroyed after it.
    CTestParts() : connectors(journal) {}

    std::unique_ptr<app::IServerController> CreateServerController(int index) override {
        auto server = std::make_unique<CTestServerController>(index, journal);
        // The place in `servers` is the order of creation, not the `index` argument.
        servers.push_back(server.get());
        return server;
    }
    void AcquireSharedExportManager() override { journal.push_back("export.Acquire"); }
    void ReleaseSharedExportManager() override { journal.push_back("export.Release"); }
    app::IConnectorServices* GetConnectorServices() override {
        return withConnectors ? &connectors : nullptr;
    }
    std::vector<std::unique_ptr<app::IProgramStore>> CreateStores() override {
        std::vector<std::unique_ptr<app::IProgramStore>> list;
        for (const char* name : {"points", "packs", "scanners", "markets"}) {
            auto store = std::make_unique<CTestStore>(name, journal);
            // A second call would make the four names point to the new stores.
            stores[name] = store.get();
            list.push_back(std::move(store));
        }
        // The first moment at which the stores exist, and before the caller has them: a test can
        // set failLoad here in time for the first Load.
        if (storesMade) storesMade(*this);
        return list;
    }
    void OnLanguageSet(int language) override {
        journal.push_back("OnLanguageSet " + std::to_string(language));
    }
    std::unique_ptr<app::IMainFrame> CreateMainFrame() override {
        auto made = std::make_unique<CTestFrame>(journal);
        frame = made.get();
        // Copied once, so failFrame must be set before the frame is created.
        made->failCreate = failFrame;
        return made;
    }
    bool GetExternalSystemsMarkets(std::vector<std::string>& markets) override {
        // The list is filled in even when the answer is false.
        markets = externalMarkets;
        return withExternalSystems;
    }

    Journal journal;
    CTestConnectors connectors;
    bool withConnectors = true;
    std::vector<CTestServerController*> servers;
    std::map<std::string, CTestStore*> stores;
    std::function<void(CTestParts&)> storesMade;
    CTestFrame* frame = nullptr;
    bool failFrame = false;
    std::vector<std::string> externalMarkets;
    bool withExternalSystems = false;
};

// A controller published as the program's, in fresh user folders.
class ControllerTest : public testing::Test {
protected:
    // Only the folders are made here. The controller waits for MakeController, so a test can write
    // settings and prepare `parts` first.
    void SetUp() override {
        platform::CreateDirectories(GetConfigFolder());
        platform::CreateDirectories(GetLogFolder());
    }
    void MakeController() {
        controller = std::make_unique<CQvAdminController>(parts, windows);
        app::SetProgramController(controller.get());
    }
    void TearDown() override {
        // Withdrawn before the deletion, so the program's pointer does not outlive the controller.
        // Both steps also suit a test that made no controller.
        app::SetProgramController(nullptr);
        controller.reset();
    }
    // The heading declares windows-1251, so Cyrillic text in `body` must be in that encoding.
    static void WriteSettings(const std::string& body) {
        testing_support::WriteAll(GetConfigFilePath(),
                                  "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n" + body);
    }
    // The journal's entries that begin with one of the prefixes, in order.
    std::vector<std::string> Only(std::initializer_list<const char*> prefixes) const {
        std::vector<std::string> picked;
        for (const std::string& entry : parts.journal)
            for (const char* prefix : prefixes)
                if (entry.rfind(prefix, 0) == 0) {
                    picked.push_back(entry);
                    // An entry that matches two of the prefixes is listed once.
                    break;
                }
        return picked;
    }
    // Servers are counted in the order of creation; an index without a server makes at() throw.
    CTestServerController& Server(int index) { return *parts.servers.at(static_cast<size_t>(index)); }
    // Needs MakeController first, since the log belongs to the controller. Indices for which the
    // log gives no event are skipped.
    std::vector<SLogEvent> Events() {
        std::vector<SLogEvent> events;
        CEventLogController& log = controller->GetEventLog();
        for (int i = log.GetFirstIndex(); i < log.GetCount(); ++i) {
            SLogEvent event;
            if (log.GetEvent(i, event)) events.push_back(event);
        }
        return events;
    }

    // The order matters: `windows` refers to the journal in `parts`, the controller uses both, and
    // the user folders have to outlast them. Destruction runs from the bottom up.
    CUserHomes homes;
    CTestParts parts;
    CTestWindows windows{parts.journal};
    std::unique_ptr<CQvAdminController> controller;
};

}  // namespace app_testing
