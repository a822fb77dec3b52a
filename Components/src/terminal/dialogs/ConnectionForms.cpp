#include "terminal/dialogs/ConnectionForms.h"

std::string BuildConnectionCaption(const std::string& serverText, const SConnectionSettings& connection) {
    const SHostAddress* host = connection.GetLastHost();
    return host ? serverText + " " + host->Desc : serverText;
}

int NormalizeSavePasswd(int savePasswd) { return savePasswd >= 0 && savePasswd <= 2 ? savePasswd : 0; }

bool IsValidPortText(std::string_view text) {
    if (text.empty() || text.size() > 5) return false;
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

bool IsGivenAddressText(std::string_view text) {
    return text.find_first_not_of(" \t") != std::string_view::npos;
}
