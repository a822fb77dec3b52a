#pragma once
// What the terminal's event sinks hand the GUI thread: one callback per event that matters, carrying
// copies of what it reported and the generation of the router whose sink posted it. Run finds the
// active router, and when it is that Brevant router hands it the contents; otherwise it does nothing
// (a lost slot is still told to the strategies, without a text). Run ends by deleting the callback.

#include <cstdint>
#include <string>

#include "terminal/app/CallbackQueue.h"
#include "terminal/connectors/BrevantConnector.h"
#include "terminal/connectors/OrderDescription.h"

class CBrevantCallback : public CustomCallback {
public:
    explicit CBrevantCallback(unsigned generation) : m_generation(generation) {}
    void Run() override;

protected:
    // With the router that posted it.
    virtual void RunFor(CRouter_Brevant& router) = 0;
    // Without it.
    virtual void RunWithoutRouter() {}

private:
    unsigned m_generation;
};

class CBrevantCallback_Synchronyzed : public CBrevantCallback {
public:
    CBrevantCallback_Synchronyzed(unsigned generation, std::int32_t slotNumber)
        : CBrevantCallback(generation), m_slotNumber(slotNumber) {}

protected:
    void RunFor(CRouter_Brevant& router) override;

private:
    std::int32_t m_slotNumber;
};

class CBrevantCallback_Disconnected : public CBrevantCallback {
public:
    CBrevantCallback_Disconnected(unsigned generation, std::int32_t slotNumber, std::string reason)
        : CBrevantCallback(generation), m_slotNumber(slotNumber), m_reason(std::move(reason)) {}

protected:
    void RunFor(CRouter_Brevant& router) override;
    void RunWithoutRouter() override;

private:
    std::int32_t m_slotNumber;
    std::string m_reason;
};

class CBrevantCallback_Сonnected : public CBrevantCallback {
public:
    CBrevantCallback_Сonnected(unsigned generation, std::string text)
        : CBrevantCallback(generation), m_text(std::move(text)) {}

protected:
    void RunFor(CRouter_Brevant& router) override;

private:
    std::string m_text;
};

class CBrevantCallback_Error : public CBrevantCallback {
public:
    // `slotNumber` -1 when the sink knows none.
    CBrevantCallback_Error(unsigned generation, std::int32_t slotNumber, std::string text)
        : CBrevantCallback(generation), m_slotNumber(slotNumber), m_text(std::move(text)) {}

protected:
    void RunFor(CRouter_Brevant& router) override;

private:
    std::int32_t m_slotNumber;
    std::string m_text;
};

class CBrevantCallback_Trade_AddRow : public CBrevantCallback {
public:
    CBrevantCallback_Trade_AddRow(unsigned generation, const SExtDeal& deal, std::string rowText)
        : CBrevantCallback(generation), m_deal(deal), m_rowText(std::move(rowText)) {}

protected:
    void RunFor(CRouter_Brevant& router) override { router.OnTradeRow(m_deal, m_rowText); }

private:
    SExtDeal m_deal;
    std::string m_rowText;
};

class CBrevantCallback_Order_UpdateRow : public CBrevantCallback {
public:
    CBrevantCallback_Order_UpdateRow(unsigned generation, const SExtOrder& order, bool added,
                                     std::string rowText)
        : CBrevantCallback(generation), m_order(order), m_added(added), m_rowText(std::move(rowText)) {}

protected:
    void RunFor(CRouter_Brevant& router) override;

private:
    SExtOrder m_order;
    std::uint8_t m_added;
    std::string m_rowText;
};

class CBrevantCallback_TrdAcc_AddRow : public CBrevantCallback {
public:
    CBrevantCallback_TrdAcc_AddRow(unsigned generation, const SBrevantAccount& account, std::string rowText)
        : CBrevantCallback(generation), m_account(account), m_rowText(std::move(rowText)) {}

protected:
    void RunFor(CRouter_Brevant& router) override { router.OnTradingAccountRow(m_account, m_rowText); }

private:
    SBrevantAccount m_account;
    std::string m_rowText;
};

class CBrevantCallback_Holding_UpdateRow : public CBrevantCallback {
public:
    CBrevantCallback_Holding_UpdateRow(unsigned generation, const SExtPosition& position, std::string rowText,
                                       std::int32_t derivatives)
        : CBrevantCallback(generation),
          m_position(position),
          m_rowText(std::move(rowText)),
          m_derivatives(derivatives) {}

protected:
    void RunFor(CRouter_Brevant& router) override {
        router.position_update(m_position, m_derivatives != 0, m_rowText);
    }

private:
    SExtPosition m_position;
    std::string m_rowText;
    std::int32_t m_derivatives;
};
