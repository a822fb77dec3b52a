/*
 * Drives a rich edit control by window messages and checks its text positions, formats and line
 * layout. Each test makes its own host window and control, changes the text or formats, then reads
 * the result back by message. The selection is shared state: appending text and reading a format
 * both move it, so a test has to select again before it sends a message that works on the
 * selection. Text goes in through the selection as well, by collapsing it at the end and replacing
 * it.
 */
#include "platform/ui/controls/RichEdit.h"

#include <gtest/gtest.h>

#include <QTextDocument>
#include <QTextEdit>
#include <string>

#include "Host.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/controls/Edit.h"

namespace {

using platform::ui::WidgetOf;

// The control is 300 by 200; the height bounds the EM_GETRECT check in the line count test.
HWND MakeRichEdit(testing_support::Host& host) {
    return CreateWindowEx(0, RICHEDIT_CLASS, "",
                          WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL, 0, 0, 300, 200,
                          host.m_hWnd, reinterpret_cast<HMENU>(7), nullptr, nullptr);
}

void Select(HWND edit, LONG start, LONG end) {
    CHARRANGE range{start, end};
    SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

// GTL_DEFAULT asks for characters with a paragraph break counted as one, so the result matches the
// positions that Select takes.
int Length(HWND edit) {
    GETTEXTLENGTHEX how{GTL_DEFAULT, 1200};
    return static_cast<int>(SendMessage(edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0));
}

// A range of -1 to -1 leaves an empty selection at the end of the text, so the replacement adds
// and overwrites nothing. FALSE keeps the insertion out of the undo history.
void Append(HWND edit, const char* text) {
    Select(edit, -1, -1);
    SendMessage(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}

// Selects the one character at the position, so the answer is never a mix of two formats. That
// character stays selected afterwards.
CHARFORMAT FormatAt(HWND edit, LONG position) {
    Select(edit, position, position + 1);
    CHARFORMAT format{};
    format.cbSize = sizeof format;
    SendMessage(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    return format;
}

// An empty selection is enough here, since paragraph formats belong to the whole paragraph around
// the caret.
PARAFORMAT2 ParagraphAt(HWND edit, LONG position) {
    Select(edit, position, position);
    PARAFORMAT2 format{};
    format.cbSize = sizeof format;
    SendMessage(edit, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
    return format;
}

// Positions count a paragraph break and a picture as one character each, as the program's entries
// need to find their starts again; the text reads with CR LF and a blank for a picture.
TEST(RichEdit, CountsBreaksAndPicturesAsOneCharacter) {
    testing_support::Host host;
    const HWND edit = MakeRichEdit(host);
    ASSERT_TRUE(edit);
    Append(edit, "Сбой\r\nсвязи\n");
    // Four letters, a break, five letters and a break make 4 + 1 + 5 + 1 = 11, whether the break
    // was written as CR LF or as LF.
    EXPECT_EQ(Length(edit), 11);
    HDC screen = GetDC(nullptr);
    HBITMAP picture = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    Select(edit, -1, -1);
    ASSERT_TRUE(platform::ui::RichEditInsertBitmap(edit, picture));
    EXPECT_FALSE(platform::ui::RichEditInsertBitmap(host.m_hWnd, picture)) << "no rich edit";
    // Deleted before the text is read again, so the checks that follow can't lean on the caller's
    // bitmap.
    DeleteObject(picture);
    EXPECT_EQ(Length(edit), 12) << "the picture is one character, the document keeps its own copy";
    Append(edit, "x");
    char text[64] = {};
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "Сбой\r\nсвязи\r\n x");
    EXPECT_FALSE(platform::ui::RichEditInsertBitmap(edit, nullptr));
}

TEST(RichEdit, FormatsTheSelectionAndItsParagraphs) {
    testing_support::Host host;
    const HWND edit = MakeRichEdit(host);
    Append(edit, " Заголовок\nтекст\n");
    // The blank is at 0, the nine letters at 1 to 9 and the break at 10, so 0 to 11 is just the
    // header paragraph. The body's letters start at 11.
    Select(edit, 0, 11);
    CHARFORMAT bold{};
    bold.cbSize = sizeof bold;
    // Only the fields named in the mask are applied. Naming the colour without CFE_AUTOCOLOR among
    // the effects makes black an explicit colour, which is why the flag reads back clear.
    bold.dwMask = CFM_BOLD | CFM_COLOR | CFM_SIZE;
    bold.dwEffects = CFE_BOLD;
    bold.crTextColor = RGB(0, 0, 0);
    // Heights are in twips, a twentieth of a point, so 200 is 10 points.
    bold.yHeight = 200;
    SendMessage(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&bold));

    const CHARFORMAT header = FormatAt(edit, 3);
    EXPECT_TRUE(header.dwEffects & CFE_BOLD);
    EXPECT_FALSE(header.dwEffects & CFE_AUTOCOLOR);
    EXPECT_EQ(header.yHeight, 200);

    // An offset indent adds to each chosen paragraph's own; alignment and spacing are set outright.
    struct Case {
        DWORD mask;
        LONG indent;
        LONG before;
        WORD alignment;
        LONG wantIndent;
        WORD wantAlignment;
        LONG wantBefore;
    };
    // The cases build on each other and must keep their order: 0 + 330 = 330, 330 + 330 = 660, 660
    // - 330 = 330, and 330 - 990 would be negative, so it stops at 0. Spacing is masked in the
    // first case alone and stays 90; the last case passes PFA_LEFT without its mask bit, so
    // PFA_RIGHT remains.
    const Case cases[] = {
        {PFM_OFFSETINDENT | PFM_SPACEBEFORE, 330, 90, PFA_LEFT, 330, PFA_LEFT, 90},
        {PFM_OFFSETINDENT, 330, 0, PFA_LEFT, 660, PFA_LEFT, 90},
        {PFM_OFFSETINDENT | PFM_ALIGNMENT, -330, 0, PFA_RIGHT, 330, PFA_RIGHT, 90},
        {PFM_OFFSETINDENT, -990, 0, PFA_LEFT, 0, PFA_RIGHT, 90},
    };
    for (const Case& c : cases) {
        // ParagraphAt moved the selection in the round before. Two letters inside the body are
        // enough to choose its whole paragraph.
        Select(edit, 12, 14);
        PARAFORMAT2 format{};
        format.cbSize = sizeof format;
        format.dwMask = c.mask;
        format.dxStartIndent = c.indent;
        format.dySpaceBefore = c.before;
        format.wAlignment = c.alignment;
        SendMessage(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
        const PARAFORMAT2 body = ParagraphAt(edit, 13);
        EXPECT_EQ(body.dxStartIndent, c.wantIndent) << c.indent;
        EXPECT_EQ(body.wAlignment, c.wantAlignment) << c.indent;
        EXPECT_EQ(body.dySpaceBefore, c.wantBefore) << c.indent;
    }
    const PARAFORMAT2 first = ParagraphAt(edit, 2);
    EXPECT_EQ(first.dxStartIndent, 0) << "the header's paragraph was not chosen";
    EXPECT_EQ(first.wAlignment, PFA_LEFT);
}

// The line count follows the layout at the edit's width: a long paragraph wraps into several.
TEST(RichEdit, CountsTheLinesAsLaidOut) {
    testing_support::Host host;
    const HWND edit = MakeRichEdit(host);
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 1);
    Append(edit, "one\ntwo\n");
    // The closing break opens a third, empty line, and the long text appended next goes into it.
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 3);
    Append(edit, std::string(400, 'w').insert(0, "long ").c_str());
    // Two short lines come first, so a count above 4 means that the long paragraph takes at least
    // three lines.
    EXPECT_GT(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 4);
    RECT area{};
    SendMessage(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    EXPECT_GT(area.bottom - area.top, 150);
    EXPECT_LE(area.bottom - area.top, 200);
}

}  // namespace
