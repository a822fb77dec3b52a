/*
 * Loads a template whole and edits it in memory by plain text search; the HTML is not parsed.
 * ShowMarketSectionsInHtml fills the escaped fields, then the script lists, and last switches the
 * market sections. ScriptStringList does its own escaping because lists are inserted raw.
 */
#include "terminal/foundation/FormTemplate.h"

#include <cstdio>

#include "platform/kernel/File.h"
#include "terminal/foundation/FileHandle.h"

namespace {

// These must match the template byte for byte: ReplaceFirst leaves the text as it is when it finds
// nothing, and no error is reported.
const char* const kStockSection = "span id=\"MICEX\"";
const char* const kStockSectionHidden = "span id=\"MICEX\" style=\"display: none;\"";
const char* const kDerivativesSectionHidden = "span id=\"FORTS\" style=\"display: none;\"";
const char* const kDerivativesSection = "span id=\"FORTS\"";

void ReplaceFirst(std::string& text, const std::string& what, const std::string& with) {
    const std::size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
}

}  // namespace

bool ReplaceTemplateField(std::string& text, const std::string& name, const std::string& value) {
    const std::string placeholder = "#" + name + "#";
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
    return true;
}

// One pass over the input, so the "&" that begins an entity just written is not escaped in its
// turn.
std::string EscapeHtmlText(const std::string& value) {
    std::string escaped;
    escaped.reserve(value.size());
    for (const char c : value) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

bool ReadTemplateFile(const std::string& path, std::string& text) {
    CFileHandle file;
    if (!file.Open(path.c_str(), GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ)) return false;
    DWORD high = 0;
    const DWORD size = file.GetSize(&high);
    // A file of 4 GB or more is refused, as the buffer and the read take their size from a single
    // DWORD.
    if (size == INVALID_FILE_SIZE || high != 0) return false;
    std::string bytes(size, '\0');
    if (size != 0 && !file.ReadExact(bytes.data(), size)) return false;
    // `text` changes only here, so after a failure the caller still has its old contents.
    text = std::move(bytes);
    return true;
}

std::string ScriptStringList(const std::vector<std::string>& items) {
    std::string list;
    for (const std::string& item : items) {
        if (!list.empty()) list += ", ";
        list += '"';
        for (const char c : item) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || c == '"' || c == '\\' || c == '\'' || c == '<' || c == '>' || c == '&') {
                // Four characters and the terminating zero: a double quote becomes \x22.
                // JavaScript reads exactly two digits after \x, so a digit that follows in the
                // item stays separate.
                char escape[5];
                std::snprintf(escape, sizeof escape, "\\x%02X", byte);
                list += escape;
            } else {
                list += c;
            }
        }
        list += '"';
    }
    return list;
}

bool ShowMarketSectionsInHtml(const std::string& path, std::string& text,
                              const std::map<std::string, std::string>& fields, bool derivatives,
                              const std::map<std::string, std::string>& scriptLists) {
    if (!ReadTemplateFile(path, text)) return false;
    for (const auto& [name, value] : fields) ReplaceTemplateField(text, name, EscapeHtmlText(value));
    for (const auto& [name, list] : scriptLists) ReplaceTemplateField(text, name, list);
    // The replacements expect a template with the stock section shown and the derivatives section
    // hidden, so the stock form needs no edit.
    if (derivatives) {
        ReplaceFirst(text, kStockSection, kStockSectionHidden);
        ReplaceFirst(text, kDerivativesSectionHidden, kDerivativesSection);
    }
    return true;
}
