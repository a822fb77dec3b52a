/*
 * Checks that UpdateLineControls enables the width and line type controls according to the style
 * of each of three lines. A template built in memory becomes a modal dialog whose edits are
 * subclassed during initialisation; a queued callback then applies several style sets to that live
 * window and closes it.
 */
#include "terminal/charts/ui/LineStyleControls.h"

#include <gtest/gtest.h>

#include "ChartDialogSupport.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/controls/ui/EditEx.h"

using namespace chartdlg_test;

namespace {

// The three columns of the line page, as the page lays them out.
platform::ui::DialogTemplate LinePage() {
    platform::ui::DialogTemplate page{1, "Настройки", 240, 90, "Tahoma", 8, WS_POPUP | WS_CAPTION, {}};
    for (short i = 0; i < 3; ++i) {
        const SLineControlIds& ids = kIndicatorLineControls[i];
        // Columns start at 7, 85 and 163, each 70 wide, so the last ends at 233, inside the
        // 240-unit page.
        const short x = static_cast<short>(7 + 78 * i);
        page.items.push_back({"Button", ids.color, "", x, 7, 70, 14, 0});
        page.items.push_back({"ComboBox", ids.style, "", x, 25, 70, 60, CBS_DROPDOWNLIST});
        page.items.push_back({"Edit", ids.width, "1", x, 43, 70, 12, WS_BORDER});
        page.items.push_back({"ComboBox", ids.lineType, "", x, 61, 70, 60, CBS_DROPDOWNLIST});
    }
    return page;
}

class CLinePage : public platform::ui::Dialog {
public:
    CLinePage() : Dialog(0) {}
    CEditEx widths[3];

protected:
    BOOL OnInitDialog(HWND, LPARAM) override {
        for (int i = 0; i < 3; ++i) {
            // The edit windows exist only once the dialog is created, so they are attached here
            // and not in the constructor.
            widths[i].SubclassWindow(GetDlgItem(kIndicatorLineControls[i].width));
            widths[i].ModifyEditStyle(0, 1 | 2 | 4);
        }
        return TRUE;
    }
};

TEST(LineStyleControls, EnablesWidthAndLineTypeOnlyForADrawnLine) {
    const platform::ui::DialogTemplate page = LinePage();
    CLinePage dialog;
    // Queued before DoModalIndirect because that call blocks; the callback runs from the modal
    // loop, when m_hWnd is set.
    QTimer::singleShot(0, [&] {
        const HWND h = dialog.m_hWnd;
        CEditEx* const edits[3] = {&dialog.widths[0], &dialog.widths[1], &dialog.widths[2]};
        // The closing all-zero set follows {2, 1, 1}, so all three columns must come back enabled
        // after being disabled.
        struct SCase {
            int styles[3];
        } cases[] = {{{0, 0, 0}}, {{1, 0, 2}}, {{0, 2, 0}}, {{2, 1, 1}}, {{0, 0, 0}}};
        for (const SCase& c : cases) {
            UpdateLineControls(h, c.styles, edits);
            for (int line = 0; line < 3; ++line) {
                const SLineControlIds& ids = kIndicatorLineControls[line];
                // Style 0 is the drawn line: {1, 0, 2} leaves only the middle column's width, spin
                // and line type enabled.
                const bool drawn = c.styles[line] == 0;
                EXPECT_EQ(IsWindowEnabled(GetDlgItem(h, ids.width)) != FALSE, drawn) << line;
                EXPECT_EQ(IsWindowEnabled(GetDlgItem(h, ids.lineType)) != FALSE, drawn) << line;
                EXPECT_EQ(IsWindowEnabled(dialog.widths[line].GetSpin()) != FALSE, drawn) << line;
                EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, ids.color)));
                EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, ids.style)));
            }
        }
        // Ends the modal loop; without it DoModalIndirect would not return and the test would
        // hang.
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModalIndirect(page, nullptr);
}

}  // namespace
