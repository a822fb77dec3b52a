/*
 * Proposes an export code for an instrument from its name and tells why a code typed or proposed
 * cannot be used. The two are independent: a proposal is not checked here and can itself be
 * refused, for its length or as a duplicate. Names and codes are handled byte by byte as CP1251,
 * one byte a letter.
 */
#include "terminal/extproto/InstrumentCode.h"

#include <algorithm>
#include <map>

#include "platform/text/Text.h"

namespace extproto {
namespace {

const std::map<char, std::string>& Transliteration() {
    // Built on the first call and shared by the later ones.
    static const std::map<char, std::string> table = [] {
        // The letters in alphabet order, lower then upper case, each with its Latin letters.
        const char* const lower[] = {"а", "б", "в", "г", "д", "е", "ё", "ж", "з", "и", "й",
                                     "к", "л", "м", "н", "о", "п", "р", "с", "т", "у", "ф",
                                     "х", "ц", "ч", "ш", "щ", "ъ", "ы", "ь", "э", "ю", "я"};
        const char* const upper[] = {"А", "Б", "В", "Г", "Д", "Е", "Ё", "Ж", "З", "И", "Й",
                                     "К", "Л", "М", "Н", "О", "П", "Р", "С", "Т", "У", "Ф",
                                     "Х", "Ц", "Ч", "Ш", "Щ", "Ъ", "Ы", "Ь", "Э", "Ю", "Я"};
        const char* const latin[] = {"a", "b", "v",  "g",  "d",   "e", "yo", "j", "z", "i", "i",
                                     "k", "l", "m",  "n",  "o",   "p", "r",  "s", "t", "u", "f",
                                     "h", "c", "ch", "sh", "sch", "",  "i",  "",  "e", "u", "ya"};
        std::map<char, std::string> letters;
        // The three arrays are parallel: a letter added to one needs its partner at the same index
        // in the others. Only the first byte of each Russian literal is the key, which requires
        // literals of one byte a letter.
        for (std::size_t i = 0; i < std::size(latin); ++i) {
            letters[lower[i][0]] = latin[i];
            std::string capital = latin[i];
            // The hard and soft signs have no Latin letters, so there is no first character to
            // raise.
            if (!capital.empty()) capital[0] = static_cast<char>(capital[0] - 'a' + 'A');
            letters[upper[i][0]] = capital;
        }
        return letters;
    }();
    return table;
}

}  // namespace

std::string ProposeInstrumentCode(const std::string& name) {
    std::string proposal;
    for (const char c : name) {
        // The length is tested before a letter is added: at 15 characters "щ" still adds "sch" and
        // makes 18. "Яхта" becomes "Yahta", then "YAHTA".
        if (proposal.size() >= kMaxInstrumentCode) break;
        const auto replacement = Transliteration().find(c);
        proposal += replacement == Transliteration().end() ? std::string(1, c) : replacement->second;
    }
    return platform::text::ToUpperCp1251(proposal);
}

std::string InstrumentCodeRefusal(const std::string& code, const std::vector<std::string>& used) {
    if (code.empty()) return "Код инструмента не может быть пустым";
    if (code.size() > kMaxInstrumentCode)
        return "Код инструмента не может иметь размер более " + std::to_string(kMaxInstrumentCode) +
               " символов";
    // The export keeps "code,time" lines of its codes, one a line.
    if (code.find(',') != std::string::npos) return "Код инструмента не может содержать запятую";
    // Without the cast, CP1251 letters above 0x7F would be negative where char is signed, and
    // would pass for control characters.
    if (std::any_of(code.begin(), code.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return "Код инструмента не может содержать управляющие символы";
    // A caller checking a code already in the list must leave that entry out of used, or it
    // clashes with itself.
    if (std::find(used.begin(), used.end(), code) != used.end())
        return "Код инструмента должен быть уникальным";
    return {};
}

}  // namespace extproto
