// The coloured edit's three states painted in their colours, as its parent reflects the colour
// messages to it; the news edit's font and colour and its menu over a read-only text.
#include "terminal/messaging/ui/ColoredEdit.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPlainTextEdit>
#include <QWidget>

#include <string>
#include <vector>

#include "common/UiSupport.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/frame/Menu.h"

namespace {

// The windows are made by the member initialisers, which run in the order of declaration: the
// parent has to come before the edit that is created in it.
struct SEditFixture {
    HWND parent = CreateWindowEx(0, kPlatformWindowClass, "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                 nullptr, nullptr);
    HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 10, 200, 100, parent,
                               reinterpret_cast<HMENU>(1369), nullptr, nullptr);
    SEditFixture() { ShowWindow(parent, SW_SHOW); }
    // The edit is a child window and is destroyed along with its parent.
    ~SEditFixture() { DestroyWindow(parent); }

    // The colour of the edit's text area away from its text.
    COLORREF Background() const {
        QWidget* widget = platform::ui::WidgetOf(edit);
        auto* text = qobject_cast<QPlainTextEdit*>(widget);
        // A QPlainTextEdit paints its text area on its viewport, so that is what is grabbed;
        // another kind of widget is grabbed whole. The sample lies 5 pixels in from the bottom
        // right corner, far from text that starts at the top left.
        QWidget* area = text ? text->viewport() : widget;
        const QImage image = area->grab().toImage();
        return platform::gdi::FromQColor(image.pixelColor(image.width() - 5, image.height() - 5));
    }
};

TEST(ColoredEdit, PaintsEachStateInItsOwnBackground) {
    SEditFixture f;
    CColoredEditCtrl colored;
    ASSERT_TRUE(colored.SubclassWindow(f.edit));
    // The three backgrounds differ from one another, so a state painted with another state's pair
    // is noticed.
    colored.SetNormalColors(RGB(0, 0, 0x80), RGB(0xFF, 0xF0, 0xC0));
    colored.SetReadOnlyColors(RGB(0x80, 0, 0), RGB(0xC0, 0xFF, 0xC0));
    colored.SetDisabledColors(RGB(0x40, 0x40, 0x40), RGB(0xC0, 0xC0, 0xFF));
    struct {
        const char* state;
        bool readOnly;
        bool enabled;
        COLORREF background;
    } cases[] = {{"editable", false, true, RGB(0xFF, 0xF0, 0xC0)},
                 {"read-only", true, true, RGB(0xC0, 0xFF, 0xC0)},
                 {"disabled", false, false, RGB(0xC0, 0xC0, 0xFF)}};
    // Each case sets both the read-only flag and the enabled flag, so none depends on what the
    // case before it left behind.
    for (const auto& c : cases) {
        SendMessage(f.edit, EM_SETREADONLY, c.readOnly, 0);
        EnableWindow(f.edit, c.enabled);
        // The first paint asks, the next one shows the answer.
        f.Background();
        EXPECT_EQ(f.Background(), c.background) << c.state;
    }
    // kSystemColor is a marker and not a colour to paint with: the getters answer with the current
    // system colours in its place.
    colored.SetNormalColors(CColoredEditCtrl::kSystemColor, CColoredEditCtrl::kSystemColor);
    EXPECT_EQ(colored.GetBackgroundColor(CColoredEditCtrl::kEditable), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(colored.GetTextColor(CColoredEditCtrl::kEditable), GetSysColor(COLOR_WINDOWTEXT));
    // `colored` is destroyed before the fixture, as the later local, while the edit window is
    // still alive. Letting go of the window here keeps its messages from reaching a dead object.
    colored.UnsubclassWindow();
}

// The entries of the menu with "-" before a greyed one.
std::vector<std::string> Entries(HMENU menu) {
    std::vector<std::string> entries;
    for (int k = 0; k < GetMenuItemCount(menu); ++k) {
        char text[80] = {};
        GetMenuString(menu, static_cast<UINT>(k), text, sizeof text, MF_BYPOSITION);
        // Separators have no text and are left out, so an index into the result is not a position
        // in the menu.
        if (!*text) continue;
        const bool grey = GetMenuState(menu, static_cast<UINT>(k), MF_BYPOSITION) & MF_GRAYED;
        entries.push_back((grey ? "-" : "") + std::string(text));
    }
    return entries;
}

TEST(NewsEdit, KeepsItsFontAndColourAndGreysWhatAReadOnlyTextCannotDo) {
    SEditFixture f;
    SendMessage(f.edit, EM_SETREADONLY, TRUE, 0);
    SetWindowText(f.edit, "Индекс вырос");
    std::vector<std::string> desks = {"Основной", "Второй"};
    SNewsEditServices services;
    // Fills in the desks by number and returns 1, the number of the current one, which is the
    // entry found checked in the submenu below.
    services.workspaces = [](std::map<int, std::string>& workspaces) {
        workspaces = {{0, "Основной"}, {1, "Второй"}};
        return 1;
    };
    CNewsEdit news(services);
    ASSERT_TRUE(news.SubclassWindow(f.edit));
    news.TakeCurrentFont();
    EXPECT_EQ(news.GetColor(), CNewsEdit::kNoColor);
    news.SetColor(RGB(0, 0x80, 0));
    // Zero is black, which SetColor ignores, so the green set just before stays.
    news.SetColor(0);
    EXPECT_EQ(news.GetColor(), RGB(0, 0x80, 0)) << "black is not a news colour";
    LOGFONT font{};
    font.lfHeight = -15;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "DejaVu Sans");
    news.SetFont(font);
    LOGFONT none{};
    news.SetFont(none);
    EXPECT_EQ(news.GetFont().lfHeight, -15) << "a font of height 0 changes nothing";

    // Start and end are equal, so nothing is selected. That is why copying is greyed in the first
    // menu, although a read-only text could be copied.
    SendMessage(f.edit, EM_SETSEL, 0, 0);
    HMENU menu = news.BuildMenu();
    EXPECT_EQ(Entries(menu),
              (std::vector<std::string>{"-Отменить\tCtrl+Z", "-Копировать\tCtrl+C", "-Вырезать\tCtrl+X",
                                        "-Удалить", "-Вставить\tCtrl+V", "Выделить всё\tCtrl+A",
                                        "Настройка шрифта...", "Печать", "Перенести на рабочий стол"}));
    // The desks hang under the last entry. Its position is taken from the menu's own count, which
    // includes the separators that Entries leaves out.
    const HMENU submenu = GetSubMenu(menu, GetMenuItemCount(menu) - 1);
    ASSERT_NE(submenu, nullptr);
    EXPECT_EQ(Entries(submenu), (std::vector<std::string>{"Основной", "Второй"}));
    EXPECT_TRUE(GetMenuState(submenu, 1, MF_BYPOSITION) & MF_CHECKED);
    // The caller destroys the menu it was given. The greying belongs to the moment of building, so
    // a new menu is built after the selection changes.
    DestroyMenu(menu);

    // The command goes to the edit itself, where the subclassing `news` object receives it as if
    // it had been picked from the menu.
    SendMessage(f.edit, WM_COMMAND, CNewsEdit::kSelectAllCommand, 0);
    menu = news.BuildMenu();
    const std::vector<std::string> all = Entries(menu);
    EXPECT_EQ(all[1], "Копировать\tCtrl+C") << "a selection can be copied";
    // The selection frees copying but not cutting, which would change a read-only text. The
    // indexes follow the first list above: 1 copy, 2 cut, 5 select all, 6 font.
    EXPECT_EQ(all[2], "-Вырезать\tCtrl+X");
    EXPECT_EQ(all[5], "-Выделить всё\tCtrl+A") << "the whole text is selected already";
    EXPECT_EQ(all[6], "Настройка шрифта...");
    DestroyMenu(menu);
    news.UnsubclassWindow();
}

}  // namespace
