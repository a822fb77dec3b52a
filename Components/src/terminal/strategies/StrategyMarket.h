#pragma once
// The strategies' market on one server connection: positions, instruments and quotes from the
// server's tables and model, orders through the order gate (carrying the strategy's name as their
// reference) and the user's boxes through the box service the windows install.

#include <functional>
#include <string>

#include "terminal/strategies/StrategyTrade.h"

class CServerController;
namespace QvModel {
class CModel;
}

// The model's client that a strategy names: the one with exactly that login ("IVAN" is not
// "IVANOV"), or, among clients without a login, by full name; -1 for none or an empty login.
std::int32_t FindStrategyClient(const QvModel::CModel& model, const std::string& login);

// The order confirmation and signal boxes, as windows show them.
class IStrategyBoxes {
public:
    virtual ~IStrategyBoxes() = default;
    // A box of its own for each order; "Да" runs `send` once, "Нет" drops the order.
    virtual void Confirm(const void* owner, const std::string& text, std::function<bool()> send) = 0;
    virtual bool HasOpenConfirmation(const void* owner) const = 0;
    // A notification; its check boxes call `disable` with false (this strategy) or true (all).
    virtual void Notify(const void* owner, const std::string& caption, const std::string& text,
                        std::function<void(bool all)> disable) = 0;
    virtual void CloseBoxes(const void* owner) = 0;
};
// Null until the windows install theirs.
IStrategyBoxes* GetStrategyBoxes();
void SetStrategyBoxes(IStrategyBoxes* boxes);

class CServerStrategyMarket : public IStrategyMarket {
public:
    explicit CServerStrategyMarket(CServerController& server) : m_server(server) {}

    bool IsReady() const override;
    bool IsOrderWarningOn() const override;
    std::int32_t FindClient(const std::string& login) const override;
    bool GetPositions(const std::string& market, const std::string& security, std::int32_t clientId,
                      std::vector<long long>& values) const override;
    bool GetInstrument(const std::string& market, const std::string& security, long& lotSize, double& step,
                       std::string& name) const override;
    double GetQuote(const std::string& market, const std::string& security,
                    const std::string& field) const override;
    bool GetDerivativeLimits(const std::string& market, const std::string& security, double& low,
                             double& high) const override;
    bool HasActiveOrder(const std::string& market, const std::string& security,
                        const std::string& reference) const override;
    bool Send(const SStrategyOrder& order) override;
    void Confirm(const void* owner, const std::string& text, std::function<bool()> send) override;
    bool HasOpenConfirmation(const void* owner) const override;
    void Notify(const void* owner, const std::string& strategyName, const std::string& caption,
                const std::string& text) override;
    void CloseBoxes(const void* owner) override;

private:
    CServerController& m_server;
    // Without boxes, an order that asks goes to the gate, which asks its own question.
    bool m_gateAsks = false;
};
