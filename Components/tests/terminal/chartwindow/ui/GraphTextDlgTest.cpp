/*
 * Drives the graph text dialog through its window: RunDialog hands each callback the live window
 * handle, the callback types and clicks, and the results are read from the dialog object once it
 * has closed. The cases cover refusal of an empty text, construction with and without a font
 * button, the length limit, and a font chooser's result reaching the returned style.
 */
#include "terminal/chartwindow/ui/GraphTextDlg.h"

#include <gtest/gtest.h>

#include "ChartDialogSupport.h"
#include "terminal/res/charts/DialogResource.h"

using namespace chartdlg_test;

namespace {

TEST(GraphTextDlg, RefusesAnEmptyTextAndTakesTheTypedOne) {
    QvGraph::SFontInfo given;
    given.styletext = "старый";
    given.textcolor = RGB(1, 2, 3);
    CGraphModelSettingsWindowText dialog(given);
    CBoxRecorder boxes;
    const INT_PTR result = RunDialog(dialog, [&](HWND window) {
        EXPECT_EQ(ItemText(window, IDC_GT_TEXT), "") << "the style's own text is not offered";
        EXPECT_TRUE(Visible(window, IDC_GT_FONT));
        Click(window, IDOK);
        // The refused OK must leave the dialog open, since the same window is filled in and
        // accepted below. The size check leaves the callback before Boxes()[0] could index an
        // empty list.
        ASSERT_EQ(CBoxRecorder::Boxes().size(), 1u);
        EXPECT_EQ(CBoxRecorder::Boxes()[0].text, "Введите текст.");
        EXPECT_EQ(CBoxRecorder::Boxes()[0].caption, "Ошибка.");
        SetDlgItemText(window, IDC_GT_TEXT, "Уровень");
        Click(window, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetText(), "Уровень");
    EXPECT_EQ(dialog.GetStyle().styletext, "Уровень");
    EXPECT_EQ(dialog.GetStyle().textcolor, RGB(1, 2, 3));
}

TEST(GraphTextDlg, TheTextFormsHaveNoFontButtonAndKeepTheDefaultStyle) {
    CGraphModelSettingsWindowText empty;
    CGraphModelSettingsWindowText named("Метка");
    for (CGraphModelSettingsWindowText* dialog : {&empty, &named}) {
        std::string shown;
        RunDialog(*dialog, [&](HWND window) {
            EXPECT_FALSE(Visible(window, IDC_GT_FONT));
            shown = ItemText(window, IDC_GT_TEXT);
            Click(window, IDC_GT_FONT);  // hidden: nothing happens
            Click(window, IDCANCEL);
        });
        EXPECT_EQ(shown, dialog == &named ? "Метка" : "");
        EXPECT_EQ(dialog->GetStyle().textcolor, QvGraph::SFontInfo().textcolor);
    }
}

TEST(GraphTextDlg, CutsALongTextTo259Characters) {
    CGraphModelSettingsWindowText dialog{QvGraph::SFontInfo()};
    RunDialog(dialog, [&](HWND window) {
        // 300 characters go in and 259 come out, both from GetText and in the style's own text, so
        // the two must be cut alike.
        SetDlgItemText(window, IDC_GT_TEXT, std::string(300, 'x').c_str());
        Click(window, IDOK);
    });
    EXPECT_EQ(dialog.GetText(), std::string(259, 'x'));
    EXPECT_EQ(dialog.GetStyle().styletext, std::string(259, 'x'));
}

TEST(GraphTextDlg, TheFontDialogsChoiceGetsTheCyrillicSet) {
    BYTE offered = 0;
    CGraphModelSettingsWindowText dialog(QvGraph::SFontInfo(), [&](HWND, LOGFONT& font, COLORREF& color) {
        offered = font.lfCharSet;
        // Replaces the offered 204 (Russian) with 0, so finding 204 in the finished font shows
        // that the dialog sets it after the chooser returns.
        font.lfCharSet = 0;
        font.lfHeight = -20;
        color = RGB(200, 0, 0);
        return true;
    });
    RunDialog(dialog, [&](HWND window) {
        SetDlgItemText(window, IDC_GT_TEXT, "T");
        Click(window, IDC_GT_FONT);
        Click(window, IDOK);
    });
    EXPECT_EQ(offered, 204);
    const QvGraph::SFontInfo style = dialog.GetStyle();
    LOGFONT chosen{};
    // GetObject returns the number of bytes it stored, so a match means the whole LOGFONT is
    // filled before its fields are read.
    ASSERT_EQ(GetObject(style.GetHFont(), sizeof chosen, &chosen), static_cast<int>(sizeof chosen));
    EXPECT_EQ(chosen.lfCharSet, 204);
    EXPECT_EQ(chosen.lfHeight, -20);
    EXPECT_EQ(style.textcolor, RGB(200, 0, 0));
}

}  // namespace
