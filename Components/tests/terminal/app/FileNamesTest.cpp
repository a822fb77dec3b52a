/*
 * CheckFileName sorts a bare file name into one fault or none, and MakeFilePath joins folder and
 * name only when there is no fault, else it throws an error that carries the caller's name.
 */
#include "terminal/app/FileNames.h"

#include <gtest/gtest.h>

#include <string>

#include "common/Thrown.h"

TEST(FileNames, HostileNamesAreRefusedWithTheirFault) {
    using F = EFileNameFault;
    struct Case {
        std::string name;
        F fault;
    };
    // The limit is 200 bytes as the OS stores the name: 100 Cyrillic letters make 200 and pass,
    // 101 make 202 and do not. The length 9 in the "view" case keeps the zero byte inside the
    // string.
    const Case cases[] = {
        {"", F::Empty},
        {".", F::DotName},
        {"..", F::DotName},
        {"../config.xml", F::Separator},
        {"..\\..\\config.xml", F::Separator},
        {"/etc/passwd", F::Separator},
        {"templates/view", F::Separator},
        {std::string("view\0.xml", 9), F::ControlByte},
        {"line\nbreak", F::ControlByte},
        {"tab\there", F::ControlByte},
        {"del\x7F", F::ControlByte},
        {"c1\x98", F::ControlByte},
        {std::string(201, 'a'), F::TooLong},
        // Cyrillic letters take two bytes each where the OS keeps the name.
        {std::string(101, '\xC0'), F::TooLong},
        {std::string(200, 'a'), F::None},
        {std::string(100, '\xC0'), F::None},
        {"Шаблон заявок.xml", F::None},
        {"..hidden", F::None},
        {"a..b", F::None},
        {".config", F::None},
        {"-restart", F::None},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckFileName(c.name), c.fault) << testing::PrintToString(c.name);
}

TEST(FileNames, PathIsMadeOnlyFromAValidName) {
    EXPECT_EQ(MakeFilePath("/home/u/templates/", "view.xml", "CTemplates::Save"),
              "/home/u/templates/view.xml");
    // The line break in the refused name is shown as "?", so the message stays on one line.
    EXPECT_EQ(testing_support::ThrownText([] { MakeFilePath("/t/", "../x\n", "CTemplates::Save"); }),
              "CTemplates::Save | Invalid file name \"../x?\"");
}
