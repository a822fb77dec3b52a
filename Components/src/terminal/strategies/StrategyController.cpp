/*
 * Owns the strategies in a map keyed by name and forwards calls to them by that name. Loading adds
 * what the storage creates from its files, and a strategy set to trade is held back and noted in
 * m_unasked until the question is answered with yes on attaching. That set keeps bare addresses,
 * so each path that destroys a strategy takes its address out first. The map's key and the
 * strategy's own name have to agree, which is what renaming restores after an edit.
 */
#include "terminal/strategies/StrategyController.h"

#include "terminal/foundation/Exception.h"
#include "platform/kernel/MessageBox.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/foundation/FileNames.h"
#include "terminal/strategies/StrategyMarket.h"
#include "terminal/strategies/StrategyServices.h"

namespace {

// The message service is looked up when a report is made, not when the callbacks are built, so it
// may be installed later; without it a report is dropped.
SStrategyStorageReports ProgramReports() {
    SStrategyStorageReports reports;
    reports.logError = [](const std::string& text) {
        if (app::IMessages* messages = StrategyServices().messages) messages->AddEvent(kEventError, text);
    };
    reports.showError = [](const std::string& caption, const std::string& text) {
        if (app::IMessages* messages = StrategyServices().messages)
            messages->ShowError(caption, text, kEventError, 0, true, true);
    };
    return reports;
}

bool AskProgram(const CStrategy& strategy) {
    app::IMessages* messages = StrategyServices().messages;
    // With nobody to ask, the answer is no and the strategy stays held back.
    if (!messages) return false;
    const std::string text = "Стратегия \"" + strategy.GetName() +
                             "\" загружена из файла и будет выставлять заявки.\nРазрешить ей торговать?";
    return messages->MessageBoxText(nullptr, text, "Работа стратегии", MB_ICONQUESTION | MB_YESNO) == IDYES;
}

}  // namespace

CStrategyController::CStrategyController(std::string folder, CIndicatorLibrary* library,
                                         SStrategyStorageReports reports, TradingQuestion question)
    : m_storage(std::move(folder), library,
                reports.logError || reports.showError ? reports : ProgramReports()),
      m_question(question ? std::move(question) : TradingQuestion(AskProgram)) {}

// Left to member destruction, the strategies would outlive m_ownMarket, which is declared after
// them, while still holding a pointer to it.
CStrategyController::~CStrategyController() { DeleteAll(); }

void CStrategyController::SetMarket(IStrategyMarket* market) {
    m_market = market;
    for (auto& [name, strategy] : m_strategies) strategy->SetMarket(market);
}

void CStrategyController::DeleteAll() {
    for (auto at = m_strategies.begin(); at != m_strategies.end();) {
        try {
            // Left in the set, the address could later belong to a new strategy, which would then
            // count as unasked.
            m_unasked.erase(at->second.get());
            at->second.reset();
        } catch (const Win32::CException& e) {
            if (app::IMessages* messages = StrategyServices().messages)
                messages->ShowError(e.GetWhere(), e.GetMessage(), kEventError, 0, false, true);
            return;
        } catch (...) {
            return;
        }
        at = m_strategies.erase(at);
    }
}

void CStrategyController::LoadStrategies() {
    m_storage.LoadFiles();
    Strategies loaded;
    m_storage.CreateStrategies(loaded);
    for (auto& [name, strategy] : loaded) {
        // A strategy already held wins over the file's copy, so loading again does not replace one
        // that is running on a chart.
        if (m_strategies.count(name)) continue;
        strategy->SetMarket(m_market);
        if (strategy->GetSettings().isStrategyTrading) {
            strategy->SetTradingAllowed(false);
            m_unasked.insert(strategy.get());
        }
        m_strategies.emplace(name, std::move(strategy));
    }
}

// Every tree first: a strategy moving out of another's file is written with its latest content.
bool CStrategyController::SaveStrategies() {
    m_storage.StoreAll(m_strategies);
    return m_storage.SaveFiles();
}

// A strategy added here is not entered in m_unasked: the trading question concerns only those that
// LoadStrategies read from files.
bool CStrategyController::AddStrategy(std::unique_ptr<CStrategy> strategy) {
    if (!strategy || m_strategies.count(strategy->GetName()) || !IsValidFileName(strategy->GetName()))
        return false;
    strategy->SetMarket(m_market);
    const std::string name = strategy->GetName();
    m_strategies.emplace(name, std::move(strategy));
    return true;
}

// Expects the strategy to carry its new name already while the map still has it under the old key.
bool CStrategyController::RenameStrategy(const std::string& oldName, CStrategy& strategy) {
    const auto found = m_strategies.find(oldName);
    if (found == m_strategies.end() || found->second.get() != &strategy) return false;
    const std::string newName = strategy.GetName();
    if (newName == oldName) return true;
    if (m_strategies.count(newName)) {
        // Puts the old name back so that name and key agree again.
        strategy.SetName(oldName);
        return false;
    }
    // Only the key changes: the object keeps its address, so pointers to it, such as the one in
    // m_unasked, stay valid.
    std::unique_ptr<CStrategy> owned = std::move(found->second);
    m_strategies.erase(found);
    m_storage.Rename(oldName, newName);
    m_strategies.emplace(newName, std::move(owned));
    return true;
}

void CStrategyController::DeleteStrategy(const std::string& name) {
    const auto found = m_strategies.find(name);
    if (found == m_strategies.end()) return;
    // Detached while the strategy is still whole and filed; its file entry and the object itself
    // go afterwards.
    found->second->DetachAll();
    m_storage.Remove(name);
    m_unasked.erase(found->second.get());
    m_strategies.erase(found);
}

void CStrategyController::RecalculateAll(StrategySource window) {
    for (auto& [name, strategy] : m_strategies) {
        // The try block sits inside the loop so that one strategy's failure does not keep the
        // others from being recalculated.
        try {
            strategy->Recalculate(window);
        } catch (const Win32::CException& e) {
            if (app::IMessages* messages = StrategyServices().messages)
                messages->ShowError(e.GetWhere(), e.GetMessage(), kEventError, 0, false, true);
        } catch (const std::exception&) {
        }
    }
}

bool CStrategyController::IsSecurityUsed(const std::string& securityCode) const {
    for (const auto& [name, strategy] : m_strategies)
        for (const auto& [window, info] : strategy->GetBindings())
            if (info.securityCode == securityCode) return true;
    return false;
}

void CStrategyController::DisableAllPopups() {
    for (auto& [name, strategy] : m_strategies) strategy->DisablePopup();
}

CStrategy* CStrategyController::FindStrategy(const std::string& name) const {
    const auto found = m_strategies.find(name);
    return found == m_strategies.end() ? nullptr : found->second.get();
}

// Yes is remembered for the strategy as a whole, so further windows do not ask again. No leaves it
// in m_unasked, and the next attach repeats the question.
bool CStrategyController::AskTrading(CStrategy& strategy) {
    if (!m_unasked.count(&strategy)) return true;
    if (!m_question(strategy)) return false;
    m_unasked.erase(&strategy);
    strategy.SetTradingAllowed(true);
    return true;
}

void CStrategyController::NotifyStrategy(StrategySource window, const std::string& name, bool attach) {
    CStrategy* strategy = FindStrategy(name);
    if (!strategy) return;
    // Asked before attaching, so the run starts with the permission already settled. The answer is
    // not needed here: a refused strategy is attached all the same and only advises.
    if (attach && !strategy->IsAttached(window)) AskTrading(*strategy);
    strategy->SetAttached(window, attach);
}

void CStrategyController::PauseStrategy(const std::string& name, StrategySource window) {
    if (CStrategy* strategy = FindStrategy(name)) strategy->Pause(window);
}

void CStrategyController::ResumeStrategy(const std::string& name, StrategySource window) {
    if (CStrategy* strategy = FindStrategy(name)) strategy->Resume(window);
}

void CStrategyController::GetStrategyNames(std::vector<std::string>& names) const {
    names.clear();
    for (const auto& [name, strategy] : m_strategies) names.push_back(name);
}

void CStrategyController::CloseBoxes() {
    for (auto& [name, strategy] : m_strategies) strategy->CloseBoxes();
}

ServerServiceFactory MakeStrategyControllerFactory() {
    return [](CServerController& server) -> std::unique_ptr<IServerService> {
        auto controller = std::make_unique<CStrategyController>(GetStrategiesFolder());
        // The market is set before the server calls Start, so LoadStrategies can pass it to each
        // strategy it files.
        controller->SetOwnMarket(std::make_unique<CServerStrategyMarket>(server));
        return controller;
    };
}
