#include "terminal/app/settings/StoredPasswords.h"

#include <vector>

#include "platform/crypto/DataProtection.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/foundation/Base64.h"

std::string GetProtectionKeyPath() { return GetConfigFolder() + "protection.key"; }

std::optional<std::string> ProtectPassword(const std::string& password, std::string* error) {
    if (password.empty()) return std::string();
    std::vector<BYTE> sealed;
    if (!platform::crypto::ProtectData(GetProtectionKeyPath(), password, sealed, error)) return std::nullopt;
    std::vector<BYTE> text;
    Win32::Base64Encode(sealed.data(), sealed.size(), text);
    return std::string(text.begin(), text.end());
}

SStoredPassword ReadStoredPassword(const std::string& text, EOldPasswordForm oldForm) {
    if (text.empty()) return {};
    std::vector<BYTE> bytes;
    if (Win32::Base64Decode(text.data(), text.size(), bytes) != 0) {
        std::string password;
        switch (
            platform::crypto::UnprotectData(GetProtectionKeyPath(), bytes.data(), bytes.size(), password)) {
            case platform::crypto::UnprotectResult::Ok:
                return {password, EStoredPasswordState::Protected};
            case platform::crypto::UnprotectResult::Failed:
                return {"", EStoredPasswordState::Lost};
            case platform::crypto::UnprotectResult::NotSealed:
                break;
        }
    }
    if (oldForm == EOldPasswordForm::Clear) return {text, EStoredPasswordState::Old};
    std::string password(bytes.begin(), bytes.end());
    for (char& c : password) c = static_cast<char>(~static_cast<unsigned char>(c));
    return {password, EStoredPasswordState::Old};
}
