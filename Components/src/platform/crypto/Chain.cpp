/*
 * Runs OpenSSL's chain verification and folds the errors it meets into one word of trust bits.
 * GetChainStatus loads anchors, untrusted certificates and revocation lists into a store context,
 * attaches an SCollected to it and installs Collect as the verify callback. While X509_verify_cert
 * walks the chain, Collect hands a reported error to TrustBitsOf and ORs the bits into that
 * SCollected. Record and callback must both be in place before the verification starts, and the
 * status is read from the record once it has ended.
 */
#include "platform/crypto/Chain.h"

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include "platform/crypto/Errors.h"

namespace platform::crypto {
namespace {

// Lives on the stack of GetChainStatus, and the context holds only a plain pointer to it. It
// therefore has to outlast the X509_verify_cert call.
struct SCollected {
    RevocationCheck revocation;
    DWORD status = 0;
};

// The ex-data slot under which a context carries its SCollected. The static local reserves it once
// per process, at first use, so that setter and callback agree on the number.
int CollectedIndex() {
    static const int index = X509_STORE_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// Takes every error and goes on, so that the status holds all that is wrong with the chain.
int Collect(int ok, X509_STORE_CTX* context) {
    // OpenSSL also calls back for steps that passed, with ok set; those add no bits.
    if (ok) return 1;
    auto* collected = static_cast<SCollected*>(X509_STORE_CTX_get_ex_data(context, CollectedIndex()));
    if (collected)
        collected->status |= TrustBitsOf(X509_STORE_CTX_get_error(context),
                                         X509_STORE_CTX_get_error_depth(context), collected->revocation);
    // Returning 1 overrides the error, so X509_verify_cert can report success for a bad chain. The
    // collected status, not that return value, is what tells whether the chain holds.
    return 1;
}

// Frees an OpenSSL object at the end of the scope, which lets GetChainStatus return early at any
// point. The free function is a member because the stacks need other functions than the store and
// the context.
template <typename T, typename Free>
struct SOwned {
    T* p;
    Free free;
    ~SOwned() {
        if (p) free(p);
    }
};

}  // namespace

DWORD TrustBitsOf(int verifyError, int depth, RevocationCheck revocation) {
    // Both bits together, 0x40 | 0x1000000 = 0x1000040.
    constexpr DWORD kUnknown = CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION;
    switch (verifyError) {
        case X509_V_OK:
            return 0;
        case X509_V_ERR_CERT_NOT_YET_VALID:
        case X509_V_ERR_CERT_HAS_EXPIRED:
        case X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD:
        case X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD:
            return CERT_TRUST_IS_NOT_TIME_VALID;
        case X509_V_ERR_CERT_REVOKED:
            return CERT_TRUST_IS_REVOKED;
        case X509_V_ERR_CERT_SIGNATURE_FAILURE:
        case X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE:
        case X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY:
            return CERT_TRUST_IS_NOT_SIGNATURE_VALID;
        case X509_V_ERR_INVALID_PURPOSE:
        case X509_V_ERR_KEYUSAGE_NO_CERTSIGN:
        case X509_V_ERR_KEYUSAGE_NO_DIGITAL_SIGNATURE:
            return CERT_TRUST_IS_NOT_VALID_FOR_USAGE;
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_CERT_UNTRUSTED:
        case X509_V_ERR_CERT_REJECTED:
            return CERT_TRUST_IS_UNTRUSTED_ROOT;
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        case X509_V_ERR_CERT_CHAIN_TOO_LONG:
            return CERT_TRUST_IS_PARTIAL_CHAIN;
        case X509_V_ERR_UNABLE_TO_GET_CRL:
            // No list for this issuer: an error only where the rule asks for one.
            if (revocation == RevocationCheck::WholeChain ||
                (revocation == RevocationCheck::EndCertificate && depth == 0))
                return kUnknown;
            // Under EndCertificate a missing list gives 0x1000040 at depth 0, the certificate
            // itself, but 0 at depth 1, its issuer. Under WhereListed it gives 0 at both.
            return 0;
        case X509_V_ERR_CRL_NOT_YET_VALID:
        case X509_V_ERR_CRL_HAS_EXPIRED:
        case X509_V_ERR_CRL_SIGNATURE_FAILURE:
        case X509_V_ERR_UNABLE_TO_DECRYPT_CRL_SIGNATURE:
        case X509_V_ERR_UNABLE_TO_GET_CRL_ISSUER:
        case X509_V_ERR_ERROR_IN_CRL_LAST_UPDATE_FIELD:
        case X509_V_ERR_ERROR_IN_CRL_NEXT_UPDATE_FIELD:
        case X509_V_ERR_KEYUSAGE_NO_CRL_SIGN:
        case X509_V_ERR_DIFFERENT_CRL_SCOPE:
        case X509_V_ERR_CRL_PATH_VALIDATION_ERROR:
            return kUnknown;
        case X509_V_ERR_INVALID_CA:
        case X509_V_ERR_PATH_LENGTH_EXCEEDED:
        case X509_V_ERR_INVALID_NON_CA:
            return CERT_TRUST_INVALID_BASIC_CONSTRAINTS;
        case X509_V_ERR_INVALID_EXTENSION:
        case X509_V_ERR_UNHANDLED_CRITICAL_EXTENSION:
        case X509_V_ERR_UNHANDLED_CRITICAL_CRL_EXTENSION:
            return CERT_TRUST_INVALID_EXTENSION;
        case X509_V_ERR_INVALID_POLICY_EXTENSION:
        case X509_V_ERR_NO_EXPLICIT_POLICY:
            return CERT_TRUST_INVALID_POLICY_CONSTRAINTS;
        case X509_V_ERR_PERMITTED_VIOLATION:
            return CERT_TRUST_HAS_NOT_PERMITTED_NAME_CONSTRAINT;
        case X509_V_ERR_EXCLUDED_VIOLATION:
            return CERT_TRUST_HAS_EXCLUDED_NAME_CONSTRAINT;
        case X509_V_ERR_SUBTREE_MINMAX:
        case X509_V_ERR_UNSUPPORTED_CONSTRAINT_TYPE:
        case X509_V_ERR_UNSUPPORTED_CONSTRAINT_SYNTAX:
        case X509_V_ERR_UNSUPPORTED_NAME_SYNTAX:
            return CERT_TRUST_HAS_NOT_SUPPORTED_NAME_CONSTRAINT;
        default:
            // Whatever else keeps the chain from being proven counts as a chain that is not complete.
            return CERT_TRUST_IS_PARTIAL_CHAIN;
    }
}

bool GetChainStatus(const Certificate& certificate, const ChainParams& params, DWORD& status) {
    status = 0;
    if (!certificate) return Fail(CRYPT_E_NOT_FOUND);
    SOwned<X509_STORE, void (*)(X509_STORE*)> store{X509_STORE_new(), X509_STORE_free};
    // The two stacks only borrow the certificates and lists of params: they are pushed without
    // taking a reference, and the free functions release the stack but not its elements.
    SOwned<STACK_OF(X509), void (*)(STACK_OF(X509)*)> untrusted{sk_X509_new_null(),
                                                                [](STACK_OF(X509) * s) { sk_X509_free(s); }};
    SOwned<STACK_OF(X509_CRL), void (*)(STACK_OF(X509_CRL)*)> crls{
        sk_X509_CRL_new_null(), [](STACK_OF(X509_CRL) * s) { sk_X509_CRL_free(s); }};
    SOwned<X509_STORE_CTX, void (*)(X509_STORE_CTX*)> context{X509_STORE_CTX_new(), X509_STORE_CTX_free};
    if (!store.p || !untrusted.p || !crls.p || !context.p) return Fail(CERT_E_CHAINING);
    // The store takes its own reference to an anchor, unlike the stacks below.
    for (const Certificate& anchor : params.anchors) X509_STORE_add_cert(store.p, anchor.Get());
    for (const Certificate& c : params.untrusted) sk_X509_push(untrusted.p, c.Get());
    for (const Crl& crl : params.crls) sk_X509_CRL_push(crls.p, crl.Get());
    // The same anchor given twice is no error.
    ERR_clear_error();
    if (!X509_STORE_CTX_init(context.p, store.p, certificate.Get(), untrusted.p))
        return Fail(CERT_E_CHAINING);
    // With no lists given and the WhereListed rule, a CRL check could only yield errors that
    // TrustBitsOf maps to 0, so it is left off. The other two rules need it even with no lists,
    // since that is how a missing list gets noticed.
    if (!params.crls.empty() || params.revocation != RevocationCheck::WhereListed) {
        // The context borrows this stack. As locals are destroyed in reverse order, context goes
        // before crls, untrusted and store, and must stay declared after them.
        X509_STORE_CTX_set0_crls(context.p, crls.p);
        X509_STORE_CTX_set_flags(context.p, X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL);
    }
    SCollected collected{params.revocation};
    X509_STORE_CTX_set_ex_data(context.p, CollectedIndex(), &collected);
    X509_STORE_CTX_set_verify_cb(context.p, Collect);
    const int verified = X509_verify_cert(context.p);
    // A negative result means the verification could not be carried out, which is different from a
    // chain found to be bad. The function then returns false, and status stays at the 0 set on
    // entry.
    if (verified < 0) return Fail(CERT_E_CHAINING);
    status = collected.status;
    // A failure that reached no callback (none should) still fails the chain.
    if (verified == 0 && status == 0) status = CERT_TRUST_IS_PARTIAL_CHAIN;
    ERR_clear_error();
    return true;
}

}  // namespace platform::crypto
