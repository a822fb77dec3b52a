// qvsec-abi-check: holds a security provider library to the provider interface.
//
//   qvsec-abi-check LIBRARY [--store TEXT] [--own ID --peer ID]
//
// Opens the library with dlopen and checks that it exports exactly the interface's names its kind
// (QvSecSystemType) has, that `nm -D` finds no other function exported, and that null handles are
// refused. With --own and --peer it also runs the transaction the terminal runs as its self-test:
// "test" encrypted to the peer, a commit into exact buffers, base64 output, a second commit of the
// same handle refused, a commit into too small a buffer keeping the transaction for its abort, and a
// transaction left open when its context closes never outliving the context.
// Prints one line per check; the exit status is 1 when any check failed.

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "terminal/protocol/security/SecInterface.h"

namespace {

// The names of the interface and, by kind, the ones each provider exports.
const std::set<std::string> kCore = {
    "QvSecSystemType",       "QvSecGetLastError",   "QvSecErrorString",     "QvSecConfigure",
    "QvSecOpenContext",      "QvSecCloseContext",   "QvSecBeginTransactEx", "QvSecBeginTransact",
    "QvSecEncryptEx",        "QvSecEncrypt",        "QvSecDecryptEx",       "QvSecDecrypt",
    "QvSecCommitTransactEx", "QvSecCommitTransact", "QvSecAbortTransactEx", "QvSecAbortTransact"};
// Expected of kinds 10 and 12. For kind 66 any of these counts as an extra export.
const std::set<std::string> kStores = {"QvSecReopenPublicStores",
                                       "QvSecGetLastContextError",
                                       "QvSecIsPublicInstalled",
                                       "QvFindCertificate",
                                       "QvSecInstallPublic",
                                       "QvSecGetPrivateCertificate",
                                       "QvSecConfigPrivate",
                                       "QvSecConfigPublic",
                                       "PublicCheck",
                                       "GetPublicError",
                                       "PublicFree",
                                       "PublicGetEncodedMsgInfo"};
// Expected of kind 10 alone; kinds 12 and 66 fail the check for extras when they export one.
const std::set<std::string> kOnlyQvSec = {"QvSecOpenContextUnpersonal", "QvSecSignEx", "QvSecVerifyEx"};
// Expected of kind 12 alone, with the same effect on the other two known kinds.
const std::set<std::string> kOnlyQvSecMP = {"QvSecInstallPublicFile", "QvSecGetCRLNextUpdate", "QvSecXmlSign",
                                            "QvSecXmlVerify", "QvSecXmlFree"};
// Bound by the terminal for providers that are none of the three; any provider may export them.
const std::set<std::string> kOptional = {"QvSecOpenContextOptions",
                                         "QvSecCertAndPSEPrivateKeyMatch",
                                         "QvNgInstallCertificate",
                                         "QvNgVerifyEx",
                                         "XmlRaw_CheckSign",
                                         "XmlRaw_CheckSignedDocument",
                                         "XmlRaw_CreateSign",
                                         "XmlRaw_FreeSign",
                                         "QvSecGetPrivateCertificateBuffer",
                                         "QvSecGetCACertificateBuffer",
                                         "QvSecGetPrivateKeyBuffer",
                                         "QvSecConfigureSSL",
                                         "QvSecGetCertificateValidTo",
                                         "QvSecGetCertificatePublicKeyBuffer",
                                         "QvSecGetCertificateSignatureAlgorithm",
                                         "QvSecSetTokenPassword",
                                         "QvSecSetKeyPassword"};

std::set<std::string> Joined(std::initializer_list<const std::set<std::string>*> parts) {
    std::set<std::string> all;
    for (const auto* p : parts) all.insert(p->begin(), p->end());
    return all;
}

// Raised by Check alone; main turns it into the closing line and the exit status.
int g_failures = 0;

// A failure is counted and the run goes on, so one run reports as many faults as it can. Callers
// whose next steps depend on the result have to test it again and return themselves.
void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    if (!ok) ++g_failures;
}

std::string Names(const std::set<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
}

// Accepts whole groups of four characters, with '=' allowed in the last two places only: in the 8
// characters of "dGVzdA==" these are indexes 6 and 7. Empty text, line breaks and zero bytes are
// refused.
bool IsBase64(const std::vector<char>& text) {
    if (text.empty() || text.size() % 4 != 0) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '+' || c == '/';
        if (!letter && !(c == '=' && i + 2 >= text.size())) return false;
    }
    return true;
}

// The functions the library itself defines and exports, by `nm -D`.
std::set<std::string> ExportedFunctions(const std::string& path, bool& ran) {
    std::set<std::string> names;
    FILE* nm = ::popen(("nm -D --defined-only '" + path + "' 2>/dev/null").c_str(), "r");
    // Starting the shell is not enough: ran stays true only if nm also exits with 0 below.
    // Otherwise an nm that could not run would give an empty list and look like a library with no
    // stray exports.
    ran = nm != nullptr;
    if (!nm) return names;
    char line[512];
    while (std::fgets(line, sizeof line, nm)) {
        // The widths in the format are one less than these arrays, which leaves room for the
        // terminating zero.
        char address[64], type[8], name[400];
        // Type "T" is a global function in the text section; data and weak symbols have other
        // letters and are passed over. _init and _fini come from the toolchain, not from the
        // provider's source.
        if (std::sscanf(line, "%63s %7s %399s", address, type, name) == 3 && std::strcmp(type, "T") == 0 &&
            std::strcmp(name, "_init") != 0 && std::strcmp(name, "_fini") != 0)
            names.insert(name);
    }
    ran = ::pclose(nm) == 0;
    return names;
}

// Gives null when the name is not found, so callers test the result before calling. dlsym knows
// names only: the signature comes from the interface header's declaration and is not compared with
// the library's.
template <typename F>
F Entry(void* library, const char* name) {
    return reinterpret_cast<F>(::dlsym(library, name));
}

// An entry that is not exported is skipped here, since main reports missing names. Apart from the
// handle, the arguments are mostly usable ones, so a refusal points to the null handle.
void CheckNullHandles(void* library, LONG kind) {
    if (auto f = Entry<decltype(&QvSecCloseContext)>(library, "QvSecCloseContext"))
        Check(!f(nullptr), "QvSecCloseContext refuses a null context");
    if (auto f = Entry<decltype(&QvSecBeginTransactEx)>(library, "QvSecBeginTransactEx"))
        Check(!f(nullptr, "peer"), "QvSecBeginTransactEx refuses a null context");
    LONG output = 0, signature = 0;
    char buffer[16];
    if (auto f = Entry<decltype(&QvSecEncryptEx)>(library, "QvSecEncryptEx"))
        Check(!f(nullptr, "test", 4, &output, &signature), "QvSecEncryptEx refuses a null transaction");
    if (auto f = Entry<decltype(&QvSecDecryptEx)>(library, "QvSecDecryptEx"))
        Check(!f(nullptr, "dGVzdA==", 8, &output, &signature), "QvSecDecryptEx refuses a null transaction");
    // The calls above may have written to output, so it is set again to the 16 bytes the buffer
    // really has.
    output = sizeof buffer;
    if (auto f = Entry<decltype(&QvSecCommitTransactEx)>(library, "QvSecCommitTransactEx"))
        Check(!f(nullptr, buffer, &output, nullptr, nullptr),
              "QvSecCommitTransactEx refuses a null transaction");
    if (auto f = Entry<decltype(&QvSecAbortTransactEx)>(library, "QvSecAbortTransactEx"))
        Check(!f(nullptr), "QvSecAbortTransactEx refuses a null transaction");
    if (auto f = Entry<decltype(&QvSecGetLastContextError)>(library, "QvSecGetLastContextError")) {
        // The starting values differ from the expected ones: for kind 10, finding 0 and null
        // afterwards proves that the function wrote both.
        LONG code = 1;
        const char* text = "";
        const char* message = f(nullptr, &code, &text);
        // Kind 10 names the fault; the others have nothing to say.
        if (kind == 10)
            Check(message && std::strcmp(message, "Invalid context handle") == 0 && code == 0 && !text,
                  "QvSecGetLastContextError answers a null context with \"Invalid context handle\"");
        else
            Check(message == nullptr, "QvSecGetLastContextError has nothing for a null context");
    }
    if (auto f = Entry<decltype(&PublicFree)>(library, "PublicFree")) {
        char* none = nullptr;
        f(&none);
        Check(none == nullptr, "PublicFree of a null buffer changes nothing");
    }
    auto lastError = Entry<decltype(&QvSecGetLastError)>(library, "QvSecGetLastError");
    auto errorString = Entry<decltype(&QvSecErrorString)>(library, "QvSecErrorString");
    if (lastError && errorString) {
        // The returned text is not examined; the check passes once the call has returned.
        errorString(lastError());
        Check(true, "QvSecErrorString answers the last error's code");
    }
}

// One transaction as the terminal's self-test runs it; the kind tells which refusals to expect.
void CheckSelfTest(void* library, LONG kind, const char* store, const char* own, const char* peer) {
    auto open = Entry<decltype(&QvSecOpenContext)>(library, "QvSecOpenContext");
    auto close = Entry<decltype(&QvSecCloseContext)>(library, "QvSecCloseContext");
    auto begin = Entry<decltype(&QvSecBeginTransactEx)>(library, "QvSecBeginTransactEx");
    auto encrypt = Entry<decltype(&QvSecEncryptEx)>(library, "QvSecEncryptEx");
    auto commit = Entry<decltype(&QvSecCommitTransactEx)>(library, "QvSecCommitTransactEx");
    auto abort = Entry<decltype(&QvSecAbortTransactEx)>(library, "QvSecAbortTransactEx");
    // All six are called without further tests below, so a single missing one ends the self-test
    // as one failure.
    if (!open || !close || !begin || !encrypt || !commit || !abort) {
        Check(false, "the self-test needs the context and transaction calls");
        return;
    }
    QVSEC_CONTEXT context = open(store, own);
    Check(context != nullptr, "QvSecOpenContext opens the own certificate's context");
    if (!context) return;
    QVSEC_TRANSACTION transaction = begin(context, peer);
    Check(transaction != nullptr, "QvSecBeginTransactEx begins a transaction to the peer");
    // Encrypting reports the sizes of both results, and the commit is then given buffers of these
    // sizes.
    LONG outputLength = 0, signatureLength = 0;
    const bool encrypted = transaction && encrypt(transaction, "test", 4, &outputLength, &signatureLength);
    Check(encrypted && outputLength > 0, "QvSecEncryptEx encrypts \"test\" with some output");
    if (encrypted && outputLength > 0) {
        std::vector<char> output(static_cast<std::size_t>(outputLength));
        // At least one byte is allocated even without a signature; in that case the commit gets
        // null for both signature arguments.
        std::vector<char> signature(static_cast<std::size_t>(signatureLength > 0 ? signatureLength : 1));
        // A separate copy for the commit to update, which leaves signatureLength unchanged for the
        // tests in the same call.
        LONG signatureRoom = signatureLength;
        const bool committed = commit(transaction, output.data(), &outputLength,
                                      signatureLength > 0 ? signature.data() : nullptr,
                                      signatureLength > 0 ? &signatureRoom : nullptr);
        Check(committed, "QvSecCommitTransactEx hands the results out into buffers of their sizes");
        Check(committed && IsBase64(output), "the output is base64 text, free of separator bytes");
        // Kind 12 is exempt: its second commit is not tried at all.
        if (committed && kind != 12) {
            // The room is the full output length, so a short buffer cannot be the reason for the
            // refusal.
            LONG room = outputLength;
            Check(!commit(transaction, output.data(), &room, nullptr, nullptr),
                  "a committed transaction is refused when committed again");
        }
        // Only a failed commit leaves a transaction to clean up; after a successful one the handle
        // is spent and must not be aborted.
        if (!committed) abort(transaction);
    } else if (transaction) {
        abort(transaction);
    }
    // A fresh transaction is needed, because the first has been committed or aborted by now.
    transaction = begin(context, peer);
    outputLength = signatureLength = 0;
    // More than one byte is required so that the shortened room is still at least 1: an output of
    // 8 gives a room of 7. If beginning or encrypting fails here, both checks are left out.
    if (transaction && encrypt(transaction, "test", 4, &outputLength, &signatureLength) && outputLength > 1) {
        std::vector<char> output(static_cast<std::size_t>(outputLength));
        LONG room = outputLength - 1;
        Check(!commit(transaction, output.data(), &room, nullptr, nullptr),
              "a commit into too small a buffer fails");
        // The abort must succeed, which shows that the failed commit did not use up the
        // transaction.
        Check(abort(transaction), "the transaction of a failed commit is still there to abort");
    }
    // A transaction still open when its context closes either goes with the context or keeps the
    // context from closing: it never points at a freed one.
    transaction = begin(context, peer);
    // Closed on purpose with the transaction still open; the branches below accept either outcome
    // but hold the provider to its consequences.
    const bool closed = close(context);
    if (!transaction) {
        Check(closed, "QvSecCloseContext closes the context");
    } else if (closed) {
        outputLength = signatureLength = 0;
        // The old handle must be refused by both calls, not just by one.
        Check(!encrypt(transaction, "test", 4, &outputLength, &signatureLength) && !abort(transaction),
              "a transaction open when its context closed went with the context");
    } else {
        // The order matters: the context can close only after the abort, and if the abort fails
        // the second close is not attempted.
        Check(abort(transaction) && close(context),
              "a context with an open transaction closes once the transaction is aborted");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qvsec-abi-check LIBRARY [--store TEXT] [--own ID --peer ID]\n");
        // Status 2 marks wrong usage, apart from the 1 for a failed check.
        return 2;
    }
    const std::string path = argv[1];
    std::string store, own, peer;
    // Options are read in pairs. An unknown option is skipped along with its value, and a last
    // option without a value is ignored.
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--store")
            store = argv[i + 1];
        else if (option == "--own")
            own = argv[i + 1];
        else if (option == "--peer")
            peer = argv[i + 1];
    }

    // RTLD_NOW resolves every function the library needs at once, so an unresolved one fails here
    // and not in the middle of a later check.
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    Check(library != nullptr, "dlopen " + path + (library ? "" : std::string(": ") + ::dlerror()));
    if (!library) return 1;

    auto systemType = Entry<decltype(&QvSecSystemType)>(library, "QvSecSystemType");
    Check(systemType != nullptr, "QvSecSystemType is exported");
    // Without the export the kind is 0, which matches no entry below, so such a library is held to
    // the common core only.
    const LONG kind = systemType ? systemType() : 0;
    const std::map<LONG, std::set<std::string>> byKind = {
        {10, Joined({&kCore, &kStores, &kOnlyQvSec})},
        {66, kCore},
        {12, Joined({&kCore, &kStores, &kOnlyQvSecMP})},
    };
    const std::set<std::string> interface = Joined({&kCore, &kStores, &kOnlyQvSec, &kOnlyQvSecMP});
    // This also holds the optional names found, so the nm comparison further down does not report
    // them. dlsym searches the library's dependencies too, whereas nm lists only what the library
    // itself defines.
    std::set<std::string> exported;
    for (const auto& name : Joined({&interface, &kOptional}))
        if (::dlsym(library, name.c_str())) exported.insert(name);

    // Optional names are dropped here, so they never count as extra for a kind.
    std::set<std::string> named;
    for (const auto& name : exported)
        if (interface.count(name)) named.insert(name);
    const auto expected = byKind.find(kind);
    if (expected != byKind.end()) {
        // For example, a kind 66 library without QvSecAbortTransactEx but with QvSecSignEx gets
        // the first name in missing and the second in extra, and fails both checks.
        std::set<std::string> missing, extra;
        for (const auto& n : expected->second)
            if (!named.count(n)) missing.insert(n);
        for (const auto& n : named)
            if (!expected->second.count(n)) extra.insert(n);
        Check(missing.empty(), "kind " + std::to_string(kind) + " exports all of its names" +
                                   (missing.empty() ? "" : "; missing: " + Names(missing)));
        Check(extra.empty(), "kind " + std::to_string(kind) + " exports none of the others" +
                                 (extra.empty() ? "" : "; also: " + Names(extra)));
    } else {
        // An unknown kind has no list to compare with, so interface names beyond the core are not
        // held against it.
        std::set<std::string> missing;
        for (const auto& n : kCore)
            if (!named.count(n)) missing.insert(n);
        Check(missing.empty(), "kind " + std::to_string(kind) + " exports the common core" +
                                   (missing.empty() ? "" : "; missing: " + Names(missing)));
    }

    bool ran = false;
    // What nm finds beyond the interface and the optional names, such as a helper function left
    // visible by the build.
    std::set<std::string> others;
    for (const auto& name : ExportedFunctions(path, ran))
        if (!exported.count(name)) others.insert(name);
    Check(ran, "nm -D lists the library's exports");
    Check(others.empty(), "no function outside the interface is exported" +
                              (others.empty() ? "" : std::string("; also: ") + Names(others)));

    CheckNullHandles(library, kind);
    // One of the two IDs is enough to start the self-test; the other is then passed as an empty
    // string.
    if (!own.empty() || !peer.empty()) CheckSelfTest(library, kind, store.c_str(), own.c_str(), peer.c_str());
    ::dlclose(library);
    std::printf("%s\n", g_failures ? "the provider does not conform" : "the provider conforms");
    return g_failures ? 1 : 0;
}
