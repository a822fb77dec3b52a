// The look window, offscreen: its captions by table type, the preview painted in the look being
// edited, and OK with and without a template name.
#include "terminal/tableview/ui/TableSettingsWindow.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <cstdlib>

#include "common/UiSupport.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Host.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/res/tableview/Resource.h"

namespace {

using testing_support::ClientOf;

// Reads a control's caption into a zeroed 128-byte buffer, so a longer text comes back cut and a
// control without text gives an empty string.
std::string Text(HWND dialog, int id) {
    char text[128] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// Shown once the dialog is: the dialog itself is never shown here.
bool Shown(HWND dialog, int id) {
    // Reads the control's own style bit. IsWindowVisible would also ask the parents, and would say
    // no for every control of a dialog that is not shown.
    return (GetWindowLong(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

// Takes the COLORREF apart channel by channel, because its red sits in the lowest byte. The result
// can be compared directly with a pixel of a grabbed image.
QColor Colour(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

class TableSettingsWindowTest : public testing::Test {
protected:
    // Modeless, so that the test drives it; the modal run shows the same window.
    HWND Open(CTableSettingsWindow& window) {
        const HWND dialog = window.Create(host.m_hWnd);
        // The report is set once the window exists, so `errors` holds what later clicks raise. The
        // lambda keeps the fixture's address, and the window is a local of the test body, so it
        // goes first.
        window.SetErrorReport([this](const std::string& caption, const std::string& text) {
            errors.push_back(caption + ": " + text);
        });
        return dialog;
    }
    // SendMessage returns only after the click has been handled, so the tests can check the result
    // on the next line.
    void Click(HWND dialog, int id) { SendMessage(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
    // Paints the preview into an image, asks the list where the cell lies, and takes the pixel 3
    // in from the cell's left edge at half its height. That pixel is compared with background
    // colours.
    QColor PreviewCell(HWND dialog, int row, int column) {
        const HWND list = GetDlgItem(dialog, IDC_TS_PREVIEW);
        const QImage image = ClientOf(list)->grab().toImage();
        // The message takes its input in the rectangle itself: the wanted part in `left`, the
        // column in `top`. For column 0 LVIR_BOUNDS means the whole row, so the first cell is
        // asked for by its label.
        RECT cell{column == 0 ? LVIR_LABEL : LVIR_BOUNDS, column, 0, 0};
        SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
        // With the variable set, each call saves the dialog under the same file name, so the
        // picture of the last call remains.
        if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR"))
            ClientOf(dialog)->window()->grab().save(QString(folder) + "/table-settings.png");
        return image.pixelColor(cell.left + 3, (cell.top + cell.bottom) / 2);
    }

    testing_support::Host host{700, 600};
    std::vector<std::string> errors;
};

TEST_F(TableSettingsWindowTest, HighlightCaptionsFollowTheTableType) {
    struct Case {
        int tableType;
        const char* captions[4];
        bool alertEnabled;
    } cases[] = {
        {11, {"Исполнено", "Ожидание", "Отклонена/ошибка", "Частично исполнена"}, true},
        {1, {"Рост", "Падение", "Без изменений", "Не используется"}, false},
        {14, {"Отправлена", "Ожидание", "Отклонена/ошибка", "Внимание!"}, true},
        {7,
         {"Рост/Исполнена/Отправлено", "Падение/Активна", "Без изменений/Отклонена",
          "Внимание!/Частично исполнена"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tableType);
        STableViewSettings look;
        CTableSettingsWindow window(0, look, c.tableType, "");
        const HWND dialog = Open(window);
        ASSERT_NE(dialog, nullptr);
        // The order of these ids must match the order of `captions`: rise, fall, static, alert.
        const int ids[] = {IDC_TS_RISE_CHECK, IDC_TS_FALL_CHECK, IDC_TS_STATIC_CHECK, IDC_TS_ALERT_CHECK};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(dialog, ids[i]), c.captions[i]);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, IDC_TS_ALERT_CHECK)) != FALSE, c.alertEnabled);
        EXPECT_FALSE(Shown(dialog, IDC_TS_NAME)) << "no name outside template mode";
        const HWND list = GetDlgItem(dialog, IDC_TS_PREVIEW);
        std::string state(64, '\0');
        LVITEM item{};
        item.iSubItem = 1;
        item.pszText = state.data();
        item.cchTextMax = 64;
        SendMessage(list, LVM_GETITEMTEXT, 0, reinterpret_cast<LPARAM>(&item));
        // `state` stays 64 characters long whatever the list writes, so it is cut at its first NUL
        // before the comparison. The sample text in column 1 follows the table type as well.
        EXPECT_EQ(std::string(state.c_str()), c.tableType == 11   ? "Исполнена"
                                              : c.tableType == 14 ? "Отправлена"
                                                                  : "25");
        DestroyWindow(dialog);
    }
}

TEST_F(TableSettingsWindowTest, ThePreviewShowsTheLookAsItIsEdited) {
    STableViewSettings look;
    // The three colours differ from each other, so one sampled pixel tells which part of the look
    // painted the cell. Rise starts switched off, which is why cell (1, 1) first shows the row
    // colour.
    look.rows.row.color = RGB(250, 240, 200);
    look.rows.focus.color = RGB(0, 90, 0);
    look.highlights.rise.color = RGB(0, 200, 0);
    look.highlights.rise.use = false;
    CTableSettingsWindow window(0, look, 1, "");
    const HWND dialog = Open(window);
    EXPECT_EQ(PreviewCell(dialog, 2, 0), Colour(look.rows.row.color));
    EXPECT_EQ(PreviewCell(dialog, 0, 0), Colour(look.rows.focus.color))
        << "the first row stands for the focus";
    EXPECT_EQ(PreviewCell(dialog, 1, 1), Colour(look.rows.row.color));

    Click(dialog, IDC_TS_RISE_CHECK);
    EXPECT_TRUE(window.GetWorkingCopy().highlights.rise.use);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_TS_RISE_COLOR)));
    EXPECT_EQ(PreviewCell(dialog, 1, 1), Colour(RGB(0, 200, 0))) << "a rising price cell";
    EXPECT_EQ(PreviewCell(dialog, 1, 0), Colour(look.rows.row.color)) << "its name cell keeps the row's look";
    EXPECT_FALSE(look.highlights.rise.use) << "nothing reaches the record before OK";

    // Takes the place of the font dialog: it changes the font it is given and answers true, as if
    // the user had accepted.
    window.SetFontChooser([](HWND, LOGFONT& font) {
        font.lfHeight = -27;
        return true;
    });
    Click(dialog, IDC_TS_ROW_FONT);
    EXPECT_EQ(window.GetWorkingCopy().rows.row.font.lfHeight, -27);
    LOGFONT listFont{};
    GetObject(reinterpret_cast<HFONT>(SendMessage(GetDlgItem(dialog, IDC_TS_PREVIEW), WM_GETFONT, 0, 0)),
              sizeof listFont, &listFont);
    EXPECT_EQ(listFont.lfHeight, -27) << "the tallest font is the list's";

    Click(dialog, IDOK);
    EXPECT_TRUE(look.highlights.rise.use);
    EXPECT_TRUE(look.useHeader) << "OK always sets the header colours on";
    EXPECT_EQ(look.rows.row.font.lfHeight, -27);
    EXPECT_TRUE(errors.empty());
}

TEST_F(TableSettingsWindowTest, ATemplateNeedsANameThatIsNotBlank) {
    STableViewSettings look;
    // The first argument is 1 here and 0 in the other tests, and with 1 the name field is shown.
    // The name given is three spaces, which must count as empty.
    CTableSettingsWindow window(1, look, 11, "   ");
    const HWND dialog = Open(window);
    EXPECT_TRUE(Shown(dialog, IDC_TS_NAME));
    Click(dialog, IDOK);
    EXPECT_EQ(errors, std::vector<std::string>{"Ошибка создания шаблона: Имя шаблона не может быть пустым"});
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_FALSE(look.useHeader) << "a refused OK writes nothing";

    // The refused dialog is still open and takes a second try. The spaces around the name are
    // trimmed, and the error count stays at 1 because this OK succeeds.
    SetDlgItemText(dialog, IDC_TS_NAME, "  Заявки  ");
    Click(dialog, IDOK);
    EXPECT_EQ(window.GetTemplateName(), "Заявки");
    EXPECT_TRUE(look.useHeader);
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
