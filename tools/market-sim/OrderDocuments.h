#pragma once
// The check of an order's signed document: a transaction the server lists as signed
// (--signed-orders) is taken only with its document, I_ORDER_TEXT (the document in base64) and
// I_ORDER_SIGN (a CMS signature of the document, DER as it is or in base64, the document inside or
// beside it); with --order-signer-ca the signature must verify against that authority.

#include <set>
#include <string>

#include "Tables.h"

namespace market_sim {

// Empty when the transaction may go; otherwise why it is refused.
std::string CheckOrderDocument(const std::string& transaction, const STableInfo& info, const SFields& fields,
                               const std::set<std::string>& signedOrders, const std::string& signerAuthority);

// Empty when the client's signature (a CMS signature, DER or base64, the document inside or beside
// it) verifies for the document's bytes against the authority; otherwise why the agreement is refused.
std::string CheckDocumentSignature(const std::string& document, const std::string& signature,
                                   const std::string& signerAuthority);

// The content of a client's signed message (a CMS signature with its content inside, in base64), as
// a client's security provider sends its requests. With an authorities file the signature must verify
// against it (its certificates also stand for the signer's, which such a message leaves out); without
// one the content is read as it is.
bool ReadSignedMessage(const std::string& text, const std::string& signerAuthority, std::string& content);

}  // namespace market_sim
