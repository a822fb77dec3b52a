#pragma once
// The order objects of the two REPO board families: an order parameter record becomes a row of the
// board's REPO transaction (type 1 on equity REPO boards, type 7 on negotiated REPO boards), which
// gets the signed order document when the server asks for one and goes to the server as an insert.
//
//   std::unique_ptr<QvOrder::IOrder> order = QvOrder::CreateRepoOrder(board, controller);
//   order->SetParams(&params); order->Validate(error); order->Send(true, nullptr);
//
// The row goes through the order gate (its numbers checked, signed, sent once). Each object sends at
// most once; a second Send is refused and logged. GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "terminal/orders/OrderParams.h"
#include "terminal/server/OrderGate.h"
#include "terminal/tables/Table.h"

class CServerController;

namespace QvOrder {

class IOrder {
public:
    virtual ~IOrder() = default;
    // False for a null record; the caller keeps the record alive until Send has returned.
    virtual bool SetParams(const SOrderParams* params) = 0;
    // True when the record is of the extended kind; else `error` says why.
    virtual bool Validate(std::string& error) = 0;
    // True when the message was built and, with `sendNow`, the server connection took it. Without
    // `sendNow` nothing is sent, and `rowCopy` (when given) receives the row before its order
    // document is added.
    virtual bool Send(bool sendNow, std::unique_ptr<QvDb2::CRow>* rowCopy) = 0;
    // The catalog transaction that places such an order on the record's board; empty when none.
    virtual std::string GetTransactionName() = 0;
    // The question asked, when the "order" warning is on, once the order is checked and before it
    // goes; none (the default): the order is not asked.
    virtual void SetQuestion(std::function<bool()> ask) = 0;
};

class COrderBase : public IOrder {
public:
    explicit COrderBase(CServerController& controller) : m_controller(controller) {}

    bool SetParams(const SOrderParams* params) override;
    bool Validate(std::string& error) override;
    bool Send(bool sendNow, std::unique_ptr<QvDb2::CRow>* rowCopy) override;
    std::string GetTransactionName() override { return {}; }
    void SetQuestion(std::function<bool()> ask) override { m_question = std::move(ask); }

    // A row of the transaction's table with the catalog's defaults and the common fields. Throws
    // Win32::CException when the server has no table of that name.
    QvDb2::CRow BuildRow(const QvDb2::CTable*& table);

protected:
    const SOrderEQRPParams* Extended() const { return dynamic_cast<const SOrderEQRPParams*>(m_params); }
    // The fields of the family, after the common ones; its numbers as the gate's figures.
    virtual void SetOwnFields(const QvDb2::CTable& table, QvDb2::CRow& row, const SOrderEQRPParams& params,
                              std::vector<SFigure>& figures) = 0;
    // The caption of the family's refusals.
    virtual std::string FailureCaption() const = 0;
    std::string TransactionOfType(int type);

    const SOrderParams* m_params = nullptr;
    CServerController& m_controller;

private:
    bool m_sent = false;
    std::function<bool()> m_question;
};

class COrderEQRP : public COrderBase {
public:
    using COrderBase::COrderBase;
    std::string GetTransactionName() override { return TransactionOfType(1); }

protected:
    void SetOwnFields(const QvDb2::CTable& table, QvDb2::CRow& row, const SOrderEQRPParams& params,
                      std::vector<SFigure>& figures) override;
    std::string FailureCaption() const override;
};

class COrderPSRP : public COrderBase {
public:
    using COrderBase::COrderBase;
    std::string GetTransactionName() override { return TransactionOfType(7); }

protected:
    void SetOwnFields(const QvDb2::CTable& table, QvDb2::CRow& row, const SOrderEQRPParams& params,
                      std::vector<SFigure>& figures) override;
    std::string FailureCaption() const override;
};

// Null for a board that is neither an equity nor a negotiated REPO board.
std::unique_ptr<IOrder> CreateRepoOrder(const std::string& board, CServerController& controller);

}  // namespace QvOrder
