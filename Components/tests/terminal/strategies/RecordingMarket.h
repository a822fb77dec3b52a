/*
 * Stands in for IStrategyMarket so that strategy code can run without a terminal. A test sets the
 * public fields, lets the strategy code call the interface, then reads sent, confirmations and
 * notes. Confirm stores the send callback instead of running it, and Yes runs it later as the
 * user's answer. A box counts as open while its callback is set; answering or closing clears the
 * callback but keeps the entry.
 */
#pragma once
// A market for the strategy tests: its positions, instruments and quotes set by the test, and every
// order it was handed or asked about recorded.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "terminal/strategies/StrategyTrade.h"

namespace strategies_test {

class CRecordingMarket : public IStrategyMarket {
public:
    struct SPosition {
        std::int32_t client;
        std::string security;
        long long value;
    };

    bool IsReady() const override { return ready; }
    bool IsOrderWarningOn() const override { return warning; }
    // An unknown login gives -1; the default table knows one login, with id 7.
    std::int32_t FindClient(const std::string& login) const override {
        const auto found = clients.find(login);
        return found == clients.end() ? -1 : found->second;
    }
    bool GetPositions(const std::string&, const std::string& security, std::int32_t clientId,
                      std::vector<long long>& values) const override {
        // Cleared first, so a caller never sees old values, even when false is returned. False
        // means there is no table; true with an empty list means the client holds nothing in this
        // security.
        values.clear();
        if (!portfolioTable) return false;
        for (const SPosition& p : positions)
            if (p.client == clientId && p.security == security) values.push_back(p.value);
        return true;
    }
    bool GetInstrument(const std::string&, const std::string&, long& lotSize, double& step,
                       std::string& name) const override {
        lotSize = lot;
        step = priceStep;
        name = "Сбербанк";
        return true;
    }
    double GetQuote(const std::string&, const std::string&, const std::string& field) const override {
        // Looked up by field alone, so every security shares the quotes. A field that was not set
        // reads as 0.0.
        const auto found = quotes.find(field);
        return found == quotes.end() ? 0.0 : found->second;
    }
    bool GetDerivativeLimits(const std::string&, const std::string&, double& l, double& h) const override {
        // Both limits are written even when the result is false.
        l = low;
        h = high;
        return limits;
    }
    bool HasActiveOrder(const std::string&, const std::string&, const std::string& reference) const override {
        // activeReference starts empty, so without the second test an order with no reference
        // would look active.
        return activeReference == reference && !reference.empty();
    }
    bool Send(const SStrategyOrder& order) override {
        // Recorded before the answer, so refused orders are in the list too.
        sent.push_back(order);
        return accept;
    }
    void Confirm(const void* owner, const std::string& text, std::function<bool()> send) override {
        confirmations.push_back({owner, text, std::move(send)});
    }
    bool HasOpenConfirmation(const void* owner) const override {
        for (const SConfirmation& c : confirmations)
            if (c.owner == owner && c.send) return true;
        return false;
    }
    void Notify(const void*, const std::string& name, const std::string& caption,
                const std::string& text) override {
        notes.push_back(name + "|" + caption + "|" + text);
    }
    void CloseBoxes(const void* owner) override {
        // The entry stays, so its text can still be checked after the box has closed.
        for (SConfirmation& c : confirmations)
            if (c.owner == owner) c.send = nullptr;
    }
    // "Да" in the newest box.
    bool Yes() {
        // The callback is moved out before it runs: it may open another box, and that push_back
        // could reallocate the vector under a running callback. Needs at least one entry; a box
        // already answered or closed gives false.
        auto send = std::move(confirmations.back().send);
        confirmations.back().send = nullptr;
        return send && send();
    }

    struct SConfirmation {
        const void* owner;
        std::string text;
        std::function<bool()> send;
    };

    bool ready = true;
    bool warning = false;
    bool accept = true;
    bool portfolioTable = true;
    bool limits = false;
    double low = 0, high = 0;
    long lot = 10;
    double priceStep = 0.01;
    std::string activeReference;
    std::map<std::string, std::int32_t> clients{{"IVANOV", 7}};
    std::vector<SPosition> positions;
    std::map<std::string, double> quotes;
    std::vector<SStrategyOrder> sent;
    std::vector<SConfirmation> confirmations;
    std::vector<std::string> notes;
};

}  // namespace strategies_test
