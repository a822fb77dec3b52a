// The program's resource texts as the user reads them: a quotation mark is one character, not the
// escape of a source language (a backslash before it, or a doubled one).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Resource.h"
#include "terminal/res/Resource.h"

namespace {

using platform::ui::MenuTemplateItem;

bool CarriesAnEscape(const std::string& text) {
    return text.find("\\\"") != std::string::npos || text.find("\"\"") != std::string::npos;
}

void CollectMenuTexts(const std::vector<MenuTemplateItem>& items, std::vector<std::string>& texts) {
    for (const MenuTemplateItem& item : items) {
        if (item.text) texts.push_back(item.text);
        CollectMenuTexts(item.items, texts);
    }
}

TEST(ResourceTexts, NoTextShowsTheEscapesOfAQuotationMark) {
    res::RegisterAll();
    std::vector<std::string> escaped;
    for (UINT id = 0; id <= 0xFFFF; ++id) {
        std::vector<std::string> texts;
        if (const char* text = platform::ui::FindString(id)) texts.push_back(text);
        if (const platform::ui::DialogTemplate* dialog = platform::ui::FindDialogTemplate(id)) {
            if (dialog->caption) texts.push_back(dialog->caption);
            for (const platform::ui::DialogItem& item : dialog->items)
                if (item.text) texts.push_back(item.text);
        }
        if (const platform::ui::MenuTemplate* menu = platform::ui::FindMenuTemplate(id))
            CollectMenuTexts(menu->items, texts);
        for (const std::string& text : texts)
            if (CarriesAnEscape(text)) escaped.push_back(std::to_string(id) + ": " + text);
    }
    EXPECT_TRUE(escaped.empty()) << testing::PrintToString(escaped);
}

}  // namespace
