#pragma once
// The provider's contexts and transactions over key sets of its own (platform/gost/KeySet.h), each
// context with the set its settings load: opening one never changes another.

#include <memory>
#include <string>
#include <vector>

#include "QvSecMP/Settings.h"
#include "platform/gost/KeySet.h"

struct MpContext {
    MpSettings settings;
    DWORD lastCode = 0;
    std::string storeChoice;
    std::string identifier;  // the user's certificate serial number
    std::vector<BYTE> crl;   // the revocation list file's bytes
    platform::gost::KeySet keys;
};

struct MpTransaction {
    MpContext* context;  // not owned
    std::string peer;    // the peer's certificate serial number
    std::vector<BYTE> input;
    std::vector<BYTE> output;
    std::vector<BYTE> signature;
    // The output came out of a packet whose signature did not verify: it is never handed out.
    bool unverified = false;
};

// Asked for the passphrase of an encrypted secret key while a context opens; none by default.
void SetKeyPasswordPrompt(platform::gost::PasswordPrompt prompt);

// The settings of the store choice read and checked, the keys, certificates and revocation list
// loaded, and a signature of the user's made and verified: 0 and the context, or the first failure's
// code and no context. The code becomes the provider's last code.
DWORD OpenMpContext(const std::string& storeChoice, const std::string& identifier,
                    std::unique_ptr<MpContext>& context);

// "Encrypt": base64 text of the packet of the payload and its signature, as the output; the raw
// signature beside it.
DWORD SignPacket(MpTransaction& transaction, const void* payload, LONG length);
// "Decrypt": the packet's payload as the output once its signature is the peer's.
DWORD VerifyPacket(MpTransaction& transaction, const char* text, LONG length);

// A peer's certificate (DER or PEM) kept in the user's store of peers, under its SHA-1 thumbprint,
// and taken into the context's set; later contexts load it with that store.
DWORD InstallPeerCertificate(MpContext& context, const void* data, LONG length);

// The next update of the context's revocation list; all zero when there is none.
SYSTEMTIME CrlNextUpdate(const MpContext* context);
// The time in a text of fields that each end with a space: month abbreviation, day, "hh:mm:ss",
// year; a missing field leaves its members 0.
SYSTEMTIME ParseCrlTime(const std::string& text);
