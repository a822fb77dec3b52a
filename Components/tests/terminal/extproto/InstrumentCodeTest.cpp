// The export code of an instrument: proposed from its name, refused when empty, too long or used.
#include "terminal/extproto/InstrumentCode.h"

#include <gtest/gtest.h>

namespace {

TEST(InstrumentCode, TheProposalTransliteratesTheNameAndUpperCasesIt) {
    const struct {
        const char* name;
        const char* proposal;
    } cases[] = {
        {"Щука-15", "SCHUKA-15"},
        {"Подъём", "PODYOM"},
        {"Ёж и Ящерица", "YOJ I YASCHERICA"},
        {"Gazprom ао", "GAZPROM AO"},
        // The letters go in while the proposal is shorter than 16: the last one may carry it past.
        {"абвгдежзийклмнощ", "ABVGDEJZIIKLMNOSCH"},
        {"абвгдежзийклмнопрст", "ABVGDEJZIIKLMNOP"},
    };
    for (const auto& c : cases) EXPECT_EQ(extproto::ProposeInstrumentCode(c.name), c.proposal) << c.name;
}

TEST(InstrumentCode, ACodeMustBeGivenShortAndNotYetUsed) {
    const std::vector<std::string> used = {"SBER", "GAZP"};
    EXPECT_EQ(extproto::InstrumentCodeRefusal("", used), "Код инструмента не может быть пустым");
    EXPECT_EQ(extproto::InstrumentCodeRefusal("ABCDEFGHIJKLMNOPQ", used),
              "Код инструмента не может иметь размер более 16 символов");
    EXPECT_EQ(extproto::InstrumentCodeRefusal("SBER", used), "Код инструмента должен быть уникальным");
    EXPECT_EQ(extproto::InstrumentCodeRefusal("ABCDEFGHIJKLMNOP", used), "");
    // The export's file of last-sent times keeps a code and a time a line, split at a comma.
    EXPECT_EQ(extproto::InstrumentCodeRefusal("AB,CD", used), "Код инструмента не может содержать запятую");
    EXPECT_EQ(extproto::InstrumentCodeRefusal("AB\nCD", used),
              "Код инструмента не может содержать управляющие символы");
    // Letter case makes another code.
    EXPECT_EQ(extproto::InstrumentCodeRefusal("Sber", used), "");
}

}  // namespace
