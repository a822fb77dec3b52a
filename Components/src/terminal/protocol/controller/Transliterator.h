#pragma once

#include <map>
#include <string>

namespace QvController {

// Latin forms of the server's Cyrillic names (code page 1251) for the English interface, and the way
// back. Every converted text stays in both maps for the transliterator's life, so a name seen again
// costs one look-up. GUI thread only.
class CTransliterator {
public:
    CTransliterator();

    std::string Transliterate(const std::string& text);
    // The text a Latin form was first made from; a text no conversion produced comes back as it is.
    std::string Restore(const std::string& text) const;

private:
    std::map<std::string, std::string> m_forward;
    std::map<std::string, std::string> m_reverse;
    // By byte: the Latin text of each of the 66 Russian letters; null for every other byte.
    const char* m_letters[256] = {};
};

}  // namespace QvController
