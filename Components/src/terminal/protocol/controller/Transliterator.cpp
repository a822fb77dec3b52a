/*
 * Converts text byte by byte through a 256-slot table and remembers each result in both
 * directions. Transliterate fills the two maps on a miss; Restore only reads the reverse one, so
 * it knows just the texts converted earlier by the same object.
 */
#include "terminal/protocol/controller/Transliterator.h"

namespace QvController {

CTransliterator::CTransliterator() {
    // Lower case from 0xE0 and upper case from 0xC0, а to я; ё and Ё stand apart.
    static const char* const kAlphabet[32] = {"a", "b",  "v",  "g",   "d", "e", "j", "z", "i", "i", "k",
                                              "l", "m",  "n",  "o",   "p", "r", "s", "t", "u", "f", "h",
                                              "c", "ch", "sh", "sch", "",  "i", "",  "e", "u", "ya"};
    static const char* const kCapitals[32] = {"A", "B",  "V",  "G",   "D", "E", "J", "Z", "I", "I", "K",
                                              "L", "M",  "N",  "O",   "P", "R", "S", "T", "U", "F", "H",
                                              "C", "Ch", "Sh", "Sch", "",  "I", "",  "E", "U", "Ya"};
    // Index 0 fills 0xE0 and 0xC0, index 31 fills 0xFF and 0xDF with "ya" and "Ya".
    for (int i = 0; i < 32; ++i) {
        m_letters[0xE0 + i] = kAlphabet[i];
        m_letters[0xC0 + i] = kCapitals[i];
    }
    m_letters[0xB8] = "yo";
    m_letters[0xA8] = "Yo";
}

std::string CTransliterator::Transliterate(const std::string& text) {
    const auto cached = m_forward.find(text);
    if (cached != m_forward.end()) return cached->second;
    std::string latin;
    latin.reserve(text.size() + text.size() / 4);
    for (const char c : text) {
        // The cast matters where char is signed: 0xE0 would otherwise index at -32.
        const char* letter = m_letters[static_cast<unsigned char>(c)];
        if (letter)
            latin += letter;
        else
            latin += c;
    }
    // Two texts can share a Latin form, since и and й both give "i".
    m_forward.emplace(text, latin);
    m_reverse.emplace(latin, text);  // the first source of a Latin form stays
    return latin;
}

std::string CTransliterator::Restore(const std::string& text) const {
    const auto found = m_reverse.find(text);
    return found == m_reverse.end() ? text : found->second;
}

}  // namespace QvController
