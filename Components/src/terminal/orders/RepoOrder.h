#pragma once
// The order objects of the two REPO board families: an order parameter record becomes a row of the
// board's REPO transaction (type 1 on equity REPO boards, type 7 on negotiated REPO boards), which
// gets the signed order document when the server asks for one and goes to the server as an insert.
//
//   std::unique_ptr<QvOrder::IOrder> order = QvOrder::CreateRepoOrder(board, controller);
//   order->SetParams(&params); order->Validate(error); order->Send(true, nullptr);
//
// Each object sends at most once; a second Send is refused and logged. GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "terminal/orders/OrderParams.h"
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
};

class COrderBase : public IOrder {
public:
    explicit COrderBase(CServerController& controller) : m_controller(controller) {}

    bool SetParams(const SOrderParams* params) override;
    bool Validate(std::string& error) override;
    bool Send(bool sendNow, std::unique_ptr<QvDb2::CRow>* rowCopy) override;
    std::string GetTransactionName() override { return {}; }

    // A row of the transaction's table with the catalog's defaults and the common fields. Throws
    // Win32::CException when the server has no table of that name.
    QvDb2::CRow BuildRow(const QvDb2::CTable*& table);

protected:
    const SOrderEQRPParams* Extended() const { return dynamic_cast<const SOrderEQRPParams*>(m_params); }
    // The fields of the family, after the common ones.
    virtual void SetOwnFields(const QvDb2::CTable& table, QvDb2::CRow& row,
                              const SOrderEQRPParams& params) = 0;
    // How the family reports a failed send.
    virtual void ReportFailure(const std::string& text) = 0;
    std::string TransactionOfType(int type);

    const SOrderParams* m_params = nullptr;
    CServerController& m_controller;

private:
    bool m_sent = false;
};

class COrderEQRP : public COrderBase {
public:
    using COrderBase::COrderBase;
    std::string GetTransactionName() override { return TransactionOfType(1); }

protected:
    void SetOwnFields(const QvDb2::CTable& table, QvDb2::CRow& row, const SOrderEQRPParams& params) override;
    void ReportFailure(const std::string& text) override;
};

class COrderPSRP : public COrderBase {
public:
    using COrderBase::COrderBase;
    std::string GetTransactionName() override { return TransactionOfType(7); }

protected:
    void SetOwnFields(const QvDb2::CTable& table, QvDb2::CRow& row, const SOrderEQRPParams& params) override;
    void ReportFailure(const std::string& text) override;
};

// Null for a board that is neither an equity nor a negotiated REPO board.
std::unique_ptr<IOrder> CreateRepoOrder(const std::string& board, CServerController& controller);

// The signed order document of a transaction the server lists as signed: fills I_ORDER_TEXT and
// I_ORDER_SIGN of the row from the document template and the client's signature. False, with the
// reason in `error`, when the document cannot be made; the order then does not go.
using SignedDocumentAdder =
    std::function<bool(CServerController& controller, std::int64_t clientId, const std::string& transaction,
                       QvDb2::CRow& row, const std::string& templatePath, std::string& error)>;
// The program's signer; null (the default) refuses every order that must be signed.
void SetSignedDocumentAdder(SignedDocumentAdder adder);
// The adder set last; empty while none is.
const SignedDocumentAdder& GetSignedDocumentAdder();

}  // namespace QvOrder
