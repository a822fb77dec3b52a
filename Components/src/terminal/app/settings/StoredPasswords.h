#pragma once
// Passwords in the terminal's own files: Base64 text of the password sealed with the user's data
// protection, under the key file of the configuration folder. Files of older programs hold them in
// other forms, which are read but never written: the login password as Base64 of its bytes each
// inverted, the other passwords in clear. Every store that keeps a password goes through these.

#include <optional>
#include <string>

// The user's key: "protection.key" in the configuration folder, made owner-only on first use.
std::string GetProtectionKeyPath();

// The stored text of a password; an empty password stays empty. Null when the protection cannot be
// had (the reason in `error`): the caller then stores nothing rather than the password in clear.
std::optional<std::string> ProtectPassword(const std::string& password, std::string* error = nullptr);

enum class EOldPasswordForm {
    InvertedBase64,  // the server login password of older files
    Clear,           // the proxy, margin library and connector passwords of older files
};

enum class EStoredPasswordState {
    Protected,  // read from the protected form
    Old,        // read from an older form: store it again, protected
    Lost,       // a protected form that this user's key does not open: the password is gone
};

struct SStoredPassword {
    std::string password;  // empty when lost
    EStoredPasswordState state = EStoredPasswordState::Protected;
};

// The password a stored text holds.
SStoredPassword ReadStoredPassword(const std::string& text, EOldPasswordForm oldForm);
