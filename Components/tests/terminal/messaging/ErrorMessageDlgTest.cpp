// The error window: every shown report in one window below the ones before, each with its kind's
// picture, its caption in bold, its text and its time; an event already shown only gets the caret.
#include "terminal/messaging/ui/ErrorMessageDlg.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <cstdlib>
#include <string>

#include "common/UiSupport.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/RichEdit.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/res/messaging/Resource.h"

namespace {

struct SOwner {
    SOwner() { ShowWindow(window, SW_SHOW); }
    ~SOwner() {
        if (CErrorMessageDlg* open = CErrorMessageDlg::Current()) open->DestroyWindow();
        DestroyWindow(window);
    }
    HWND window = CreateWindowEx(0, kPlatformWindowClass, "main", WS_POPUP, 0, 0, 800, 700, nullptr, nullptr,
                                 nullptr, nullptr);
};

HWND Open() { return CErrorMessageDlg::Current() ? CErrorMessageDlg::Current()->m_hWnd : nullptr; }
HWND Edit() { return GetDlgItem(Open(), IDC_ERROR_MESSAGE_TEXT); }

std::string Text() {
    std::string text(static_cast<size_t>(GetWindowTextLength(Edit())) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowText(Edit(), text.data(), static_cast<int>(text.size()))));
    return text;
}

QTextDocument* Document() { return qobject_cast<QTextEdit*>(platform::ui::WidgetOf(Edit()))->document(); }

// The number of pictures in the document.
int Pictures() {
    int count = 0;
    for (QTextBlock block = Document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) count += it.fragment().charFormat().isImageFormat();
    return count;
}

SLastError Message(int index, int kind, const std::string& caption, const std::string& text) {
    SLastError message;
    message.eventIndex = index;
    message.kind = kind;
    message.caption = caption;
    message.text = text;
    message.time = SYSTEMTIME{2026, 3, 0, 7, 9, 5, 4, 0};
    return message;
}

std::string Stamp() { return "07.03.2026 09:05:04\r\n" + std::string(56, '_') + "\r\n"; }

TEST(ErrorWindow, EachKindHasItsPicture) {
    struct Case {
        int kind;
        UINT picture;
    };
    const Case cases[] = {
        {kEventError, IDB_ERROR_KIND_ERROR},           {kEventAlert, IDB_ERROR_KIND_ALERT},
        {kEventWarning, IDB_ERROR_KIND_OTHER},         {kEventNetError, IDB_ERROR_KIND_OTHER},
        {kEventSecError, IDB_ERROR_KIND_OTHER},        {kEventInfo, IDB_ERROR_KIND_INFO},
        {kEventDataBase, IDB_ERROR_KIND_DATABASE},     {kEventModel, IDB_ERROR_KIND_OTHER},
        {kEventDebug, IDB_ERROR_KIND_OTHER},           {kEventSystemMessage, IDB_ERROR_KIND_OTHER},
        {kEventConnectorMessage, IDB_ERROR_KIND_OTHER}};
    SOwner owner;
    for (const Case& c : cases) {
        EXPECT_EQ(CErrorMessageDlg::KindPicture(c.kind), c.picture) << c.kind;
        ShowErrorWindow(Message(-1, c.kind, "Вид " + std::to_string(c.kind), "текст"), owner.window);
    }
    ASSERT_TRUE(Open());
    EXPECT_EQ(Pictures(), 11) << "each kind's picture is a resource of the program";
}

TEST(ErrorWindow, ListsEntriesWithBoldCaptionsAndTheirTime) {
    SOwner owner;
    EXPECT_FALSE(Open());
    ShowErrorWindow(Message(4, kEventError, "Сбой", "Нет связи"), nullptr);
    EXPECT_FALSE(Open()) << "nothing opens without the main window";

    ShowErrorWindow(Message(4, kEventError, "Сбой", "Нет связи"), owner.window);
    ASSERT_TRUE(Open());
    EXPECT_TRUE(IsWindowVisible(Open()));
    EXPECT_EQ(GetWindow(Open(), GW_OWNER), owner.window);
    EXPECT_TRUE(GetWindowLong(Open(), GWL_EXSTYLE) & WS_EX_LAYERED);
    const std::string first = "  Сбой\r\nНет связи\r\n" + Stamp();
    EXPECT_EQ(Text(), first) << "the picture reads as a blank before the caption's own";

    // An empty text is one empty line; a text ending with a line feed gets no second one; a server's
    // text is shown as it is, never as a format.
    ShowErrorWindow(Message(-1, kEventInfo, "Пусто", ""), owner.window);
    ShowErrorWindow(Message(-1, kEventInfo, "Заявка", "отвергнута %s %d\n"), owner.window);
    const HWND window = Open();
    EXPECT_EQ(Text(), first + "  Пусто\r\n\r\n" + Stamp() + "  Заявка\r\nотвергнута %s %d\r\n" + Stamp());

    // The caption's characters are bold at 10 points, the body's are not set apart.
    CHARRANGE caption{2, 6};
    SendMessage(Edit(), EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&caption));
    CHARFORMAT format{};
    format.cbSize = sizeof format;
    SendMessage(Edit(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    EXPECT_TRUE(format.dwEffects & CFE_BOLD);
    EXPECT_EQ(format.yHeight, 200);
    // The time stands right-aligned under the text, which is indented.
    const QTextBlock body = Document()->findBlock(8);
    const QTextBlock stamp = body.next();
    EXPECT_GT(body.blockFormat().leftMargin(), 0);
    EXPECT_TRUE(stamp.blockFormat().alignment() & Qt::AlignRight);
    EXPECT_EQ(stamp.blockFormat().leftMargin(), 0);

    // Closing drops the list: the next report opens a fresh window with only itself.
    SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(Open(), window) << "Escape does not close it";
    SendMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_FALSE(Open());
    ShowErrorWindow(Message(5, kEventError, "Снова", "одна"), owner.window);
    ASSERT_TRUE(Open());
    EXPECT_EQ(Text(), "  Снова\r\nодна\r\n" + Stamp());
    SendMessage(Open(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(Open());
}

// The same logged event shown again (the events pane's double click) adds nothing: the caret goes to
// its entry. Reports that were not logged are always added.
TEST(ErrorWindow, AShownEventIsNotAddedTwice) {
    SOwner owner;
    ShowErrorWindow(Message(7, kEventError, "Первая", "a"), owner.window);
    ShowErrorWindow(Message(8, kEventError, "Вторая", "b"), owner.window);
    const std::string two = Text();
    ShowErrorWindow(Message(7, kEventError, "Первая", "a"), owner.window);
    EXPECT_EQ(Text(), two);
    CHARRANGE caret{};
    SendMessage(Edit(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&caret));
    EXPECT_EQ(caret.cpMin, 1) << "at the first entry's header, after its picture";
    EXPECT_EQ(caret.cpMax, caret.cpMin);
    ShowErrorWindow(Message(-1, kEventError, "Без номера", "c"), owner.window);
    ShowErrorWindow(Message(-1, kEventError, "Без номера", "c"), owner.window);
    EXPECT_EQ(Pictures(), 4);
}

// The window grows with its entries until its text is about 500 pixels high, then turns 13 pixels
// wider once and scrolls; it never shrinks.
TEST(ErrorWindow, GrowsWithItsEntriesUpToItsMostHeight) {
    SOwner owner;
    ShowErrorWindow(Message(-1, kEventError, "Одна", "строка"), owner.window);
    RECT start{};
    GetWindowRect(Open(), &start);
    int height = start.bottom - start.top;
    int width = start.right - start.left;
    bool widened = false;
    for (int i = 0; i < 30; ++i) {
        ShowErrorWindow(Message(-1, kEventError, "Ещё " + std::to_string(i), "строка"), owner.window);
        RECT now{};
        GetWindowRect(Open(), &now);
        EXPECT_GE(now.bottom - now.top, height);
        const int nowWidth = now.right - now.left;
        if (nowWidth != width) {
            EXPECT_EQ(nowWidth, width + 13);
            EXPECT_FALSE(widened) << "wider once only";
            widened = true;
            width = nowWidth;
        }
        height = now.bottom - now.top;
    }
    EXPECT_TRUE(widened);
    RECT area{};
    SendMessage(Edit(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    EXPECT_LE(area.bottom - area.top, 520);
    EXPECT_GE(area.bottom - area.top, 480);
    RECT ok{};
    GetWindowRect(GetDlgItem(Open(), IDOK), &ok);
    RECT window{};
    GetWindowRect(Open(), &window);
    EXPECT_LT(ok.bottom, window.bottom);
    EXPECT_GT(ok.top, window.bottom - 60) << "OK moved down with the edit";
    if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR"))
        platform::ui::WidgetOf(Open())->grab().save(QString::fromLocal8Bit(folder) + "/error-window.png");
}

}  // namespace
