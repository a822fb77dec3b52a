#pragma once
// The rule-based strategies of a server connection, by name (byte-wise order), with their files: the
// server controller's strategy slot. It loads every strategy file when the controller starts its
// services and writes them back when it is deleted; the editor adds, renames and deletes strategies
// through it; the chart windows find strategies here and attach, pause, resume and recalculate them.
// GUI thread only.
//
// A save writes each strategy's file; the file of a strategy's former name goes only once the file of
// its new name is written. A rename onto a name another strategy holds is refused, so neither
// strategy nor file is lost. A strategy loaded from a file that says it trades asks the user before
// it first trades on a chart: a file copied into the folder must not send orders unasked.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "terminal/server/ServerServices.h"
#include "terminal/strategies/Strategy.h"
#include "terminal/strategies/StrategyStorage.h"
#include "terminal/strategies/StrategyTrade.h"

class CServerController;
class IStrategyMarket;

class CStrategyController : public IServerService {
public:
    using Strategies = CStrategyStorage::Strategies;
    // Asked before a loaded trading strategy first trades: true lets it trade.
    using TradingQuestion = std::function<bool(const CStrategy& strategy)>;

    // The folder ends with its separator. Without reports, the program's event log and error window;
    // without a question, the program's message box.
    CStrategyController(std::string folder, CIndicatorLibrary* library = nullptr,
                        SStrategyStorageReports reports = {}, TradingQuestion question = {});
    ~CStrategyController() override;
    CStrategyController(const CStrategyController&) = delete;
    CStrategyController& operator=(const CStrategyController&) = delete;

    void Start() override { LoadStrategies(); }
    void Save() override { SaveStrategies(); }
    void OnConnectionLost() override { CloseBoxes(); }

    virtual void DeleteAll();
    // False, and the strategy not taken, when its name is filed already or cannot be a file name.
    virtual bool AddStrategy(std::unique_ptr<CStrategy> strategy);
    // The strategy filed under the old name, given its new name and content, is filed under it. False,
    // and nothing changed, when no strategy is filed under the old name, or another under the new one.
    virtual bool RenameStrategy(const std::string& oldName, CStrategy& strategy);
    virtual void DeleteStrategy(const std::string& name);
    virtual void RecalculateAll(StrategySource window);
    virtual bool IsSecurityUsed(const std::string& securityCode) const;
    virtual void DisableAllPopups();

    void LoadStrategies();
    // False when a file could not be written; the others are written still.
    bool SaveStrategies();
    CStrategy* FindStrategy(const std::string& name) const;
    void NotifyStrategy(StrategySource window, const std::string& name, bool attach);
    void PauseStrategy(const std::string& name, StrategySource window);
    void ResumeStrategy(const std::string& name, StrategySource window);
    void GetStrategyNames(std::vector<std::string>& names) const;
    // The connection of the server dropped: every open box closes unsent.
    void CloseBoxes();

    // Where the strategies' orders go (null: nowhere); the controller's own market of its server
    // unless set.
    void SetMarket(IStrategyMarket* market);
    void SetOwnMarket(std::unique_ptr<IStrategyMarket> market) {
        m_ownMarket = std::move(market);
        SetMarket(m_ownMarket.get());
    }
    IStrategyMarket* GetMarket() const { return m_market; }
    CStrategyStorage& GetStorage() { return m_storage; }
    const Strategies& GetStrategies() const { return m_strategies; }

private:
    bool AskTrading(CStrategy& strategy);

    CStrategyStorage m_storage;
    Strategies m_strategies;
    // Loaded strategies that trade and were not yet allowed to.
    std::set<const CStrategy*> m_unasked;
    TradingQuestion m_question;
    std::unique_ptr<IStrategyMarket> m_ownMarket;
    IStrategyMarket* m_market = nullptr;
};

// Every server controller's slot gets the strategies of the program's strategies folder, trading
// through that server.
ServerServiceFactory MakeStrategyControllerFactory();
