// Latin forms of Cyrillic names and the way back.

#include <gtest/gtest.h>

#include "terminal/protocol/controller/Transliterator.h"

namespace {

TEST(Transliterator, WritesEveryLetterInLatinAndRestoresTheFirstSource) {
    QvController::CTransliterator t;
    const struct {
        const char* text;
        const char* latin;
    } cases[] = {
        {"", ""},
        {"SBER-2025", "SBER-2025"},
        {"абвгдеёжзийклмнопрстуфхцчшщъыьэюя", "abvgdeyojziiklmnoprstufhcchshschieuya"},
        {"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", "ABVGDEYoJZIIKLMNOPRSTUFHCChShSchIEUYa"},
        {"Объём", "Obyom"},
        {"Сбербанк ао", "Sberbank ao"},
    };
    for (const auto& c : cases) EXPECT_EQ(t.Transliterate(c.text), c.latin) << c.latin;
    EXPECT_EQ(t.Restore("Obyom"), "Объём");
    EXPECT_EQ(t.Restore("SBER-2025"), "SBER-2025");
    EXPECT_EQ(t.Restore("never made"), "never made");
    // е and э share "e": the text converted first is the one restored.
    EXPECT_EQ(t.Transliterate("эра"), "era");
    EXPECT_EQ(t.Transliterate("ера"), "era");
    EXPECT_EQ(t.Restore("era"), "эра");
}

}  // namespace
