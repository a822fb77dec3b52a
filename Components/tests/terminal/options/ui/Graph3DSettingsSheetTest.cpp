// The 3-D graph's look sheet and its page "Вид окна", offscreen with the real surface library: the
// preview shows the working copy, the gradient box follows the record, OK writes the page's fields and
// no others, and a new template takes the first free name.
#include "terminal/options/ui/Graph3DSettingsSheet.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls/Button.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/options/OptionGraph3DTemplate.h"
#include "terminal/options/Qv3DGraphDll.h"
#include "terminal/res/options/Resource.h"

namespace {

QImage PreviewPicture(HWND window) {
    platform::ui::WindowObject* object = platform::ui::FindWindow(window);
    return object ? object->Client()->grab().toImage() : QImage();
}

// Runs the sheet modally; `act` works on its page once it shows, then OK is pressed.
void WithSheet(CGraph3DSettingsSheet& sheet, const std::function<void(CGraph3DSettings& page)>& act) {
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        CGraph3DSettings& page = sheet.GetPage();
        if (!sheet.m_hWnd || !page.m_hWnd || !IsWindowVisible(page.m_hWnd)) return;
        timer.stop();
        act(page);
        ::SendMessage(sheet.m_hWnd, PSM_PRESSBUTTON, PSBTN_OK, 0);
    });
    timer.start(20);
    sheet.DoModal(nullptr);
}

void Click(CGraph3DSettings& page, int id) {
    ::SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                  reinterpret_cast<LPARAM>(GetDlgItem(page.m_hWnd, id)));
}

void PickColour(CGraph3DSettings& page, int id, COLORREF colour) {
    page.GetColorButton(id).SetColor(colour);
    Click(page, id);
}

// The preview's corner, where only the background shows.
QRgb Corner(HWND preview) {
    for (int i = 0; i < 50; ++i) QTest::qWait(10);
    return PreviewPicture(preview).pixel(3, 3);
}

TEST(Graph3DSettingsSheet, ThePreviewShowsTheWorkingCopyAndOKWritesOnlyThePagesFields) {
    CQv3DGraphDll graphs({}, QV3DGRAPH_PATH);
    COption3DGraphTemplateData look;
    look.SetName("Мой");
    Qv3DGraph::SGraph3DSettings& record = look.GetLook();
    record.topcolor = 0x010203;
    record.legendcolor = 0x040506;
    record.ceilvalue = 7;
    const Qv3DGraph::SGraph3DSettings before = record;

    CGraph3DSettingsSheet sheet(kTemplateSheetOwn, "Настройки опционного 3D графика", look, nullptr, &graphs);
    bool shown = false;
    WithSheet(sheet, [&](CGraph3DSettings& page) {
        shown = true;
        const HWND dialog = page.m_hWnd;
        // Equal background and gradient: the box clear and its colour hidden; the name shown, not editable.
        EXPECT_EQ(::SendMessage(GetDlgItem(dialog, IDC_G3D_GRADIENT), BM_GETCHECK, 0, 0), BST_UNCHECKED);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_G3D_GRADIENT_COLOR)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_G3D_NAME)));
        char name[64] = {};
        GetDlgItemText(dialog, IDC_G3D_NAME, name, sizeof name);
        EXPECT_STREQ(name, "Мой");
        ASSERT_EQ(graphs.GetGraphCount(), 1u) << "the preview's graph";
        EXPECT_EQ(graphs.GetGraphName(page.GetPreview()).rfind("view", 0), 0u);
        EXPECT_EQ(Corner(page.GetPreview()), qRgb(255, 255, 255));

        // A colour picked shows on the preview at once; the live record waits for OK.
        PickColour(page, IDC_G3D_BACKGROUND, RGB(0, 0, 160));
        EXPECT_EQ(page.GetWorkingCopy().bgcolor, RGB(0, 0, 160));
        EXPECT_EQ(page.GetWorkingCopy().gradientcolor, RGB(0, 0, 160));
        EXPECT_EQ(record.bgcolor, 0xFFFFFFu);
        EXPECT_EQ(Corner(page.GetPreview()), qRgb(0, 0, 160));

        // The gradient switched on starts at the background's colour.
        ::SendMessage(GetDlgItem(dialog, IDC_G3D_GRADIENT), BM_SETCHECK, BST_CHECKED, 0);
        Click(page, IDC_G3D_GRADIENT);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_G3D_GRADIENT_COLOR)));
        EXPECT_EQ(page.GetColorButton(IDC_G3D_GRADIENT_COLOR).GetColor(), RGB(0, 0, 160));
        PickColour(page, IDC_G3D_GRADIENT_COLOR, RGB(200, 0, 0));
        EXPECT_EQ(page.GetWorkingCopy().gradientcolor, RGB(200, 0, 0));
        // Off again, then another background: OK writes a gradient equal to it.
        ::SendMessage(GetDlgItem(dialog, IDC_G3D_GRADIENT), BM_SETCHECK, BST_UNCHECKED, 0);
        Click(page, IDC_G3D_GRADIENT);
        PickColour(page, IDC_G3D_BACKGROUND, RGB(10, 20, 30));
        PickColour(page, IDC_G3D_GRID, RGB(1, 1, 1));
        PickColour(page, IDC_G3D_SECTIONS, RGB(2, 2, 2));

        // A cancelled font dialog keeps the font; a chosen one takes font and colour.
        page.SetFontChooser([](HWND, LOGFONT& font, COLORREF&) {
            font.lfHeight = -30;
            return false;
        });
        Click(page, IDC_G3D_FONT);
        EXPECT_EQ(page.GetWorkingCopy().font.lfHeight, -10);
        page.SetFontChooser([](HWND, LOGFONT& font, COLORREF& colour) {
            font.lfHeight = -14;
            colour = RGB(9, 9, 9);
            return true;
        });
        Click(page, IDC_G3D_FONT);
        EXPECT_EQ(page.GetWorkingCopy().font.lfHeight, -14);
    });
    ASSERT_TRUE(shown);
    EXPECT_EQ(sheet.GetResult(), 1);
    EXPECT_EQ(graphs.GetGraphCount(), 0u) << "the preview's graph goes with the page";
    EXPECT_EQ(record.bgcolor, RGB(10, 20, 30));
    EXPECT_EQ(record.gradientcolor, RGB(10, 20, 30));
    EXPECT_EQ(record.gridcolor, RGB(1, 1, 1));
    EXPECT_EQ(record.sectioncolor, RGB(2, 2, 2));
    EXPECT_EQ(record.font.lfHeight, -14);
    EXPECT_EQ(record.fontcolor, RGB(9, 9, 9));
    // What the page does not edit stays.
    EXPECT_EQ(record.topcolor, before.topcolor);
    EXPECT_EQ(record.bottomcolor, before.bottomcolor);
    EXPECT_EQ(record.legendcolor, before.legendcolor);
    EXPECT_EQ(record.legendselectcolor, before.legendselectcolor);
    EXPECT_EQ(record.sectionselectcolor, before.sectionselectcolor);
    EXPECT_EQ(record.legendboxcolor, before.legendboxcolor);
    EXPECT_EQ(record.ceilvalue, 7);
    EXPECT_EQ(look.GetName(), "Мой");
}

TEST(Graph3DSettingsSheet, ANewTemplateTakesTheFirstFreeNameAndTheLibraryMissingLeavesNoPreview) {
    CQv3DGraphDll graphs({}, "/nonexistent/Qv3DGraph.so");
    COption3DGraphTemplateData look;
    const std::vector<std::string> names{"Новый шаблон", "Новый шаблон 1"};
    CGraph3DSettingsSheet sheet(kTemplateSheetNew, "Новый шаблон", look, &names, &graphs);
    EXPECT_EQ(look.GetName(), "Новый шаблон 2");
    WithSheet(sheet, [&](CGraph3DSettings& page) {
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page.m_hWnd, IDC_G3D_NAME)));
        EXPECT_EQ(graphs.GetGraphCount(), 0u);
        SetDlgItemText(page.m_hWnd, IDC_G3D_NAME, "Светлый");
        PickColour(page, IDC_G3D_BACKGROUND, RGB(1, 2, 3));
    });
    EXPECT_EQ(sheet.GetResult(), 1);
    EXPECT_EQ(look.GetName(), "Светлый");
    EXPECT_EQ(look.GetLook().bgcolor, RGB(1, 2, 3));
}

}  // namespace
