// The option graph's settings sheet offscreen: the name a new template gets and the checks of OK, the
// positions page over the modelled positions, the gradient box, what OK leaves in the caller's
// records, and the preview painted in the look being edited.
#include "terminal/options/ui/OptionGraphSettingsSheet.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/UiSheet.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Host.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/options/BlackScholes.h"
#include "terminal/options/graph/OptionGraphTestSupport.h"
#include "terminal/res/Resource.h"
#include "terminal/res/options/Resource.h"

namespace {

using namespace optgraph_test;

// Filled by RecordBox and cleared before a case. It sits at namespace scope because the handler is
// a plain function pointer and cannot reach the fixture.
std::vector<std::string> g_boxes;
// Answers IDOK at once, so a refusal raised by OK leaves its text in g_boxes and does not wait for
// a user in the middle of the test.
int RecordBox(HWND, const char* text, const char*, UINT) {
    g_boxes.emplace_back(text);
    return IDOK;
}

class OptionGraphSettingsSheetTest : public testing::Test {
protected:
    OptionGraphSettingsSheetTest() {
        // The fixture is constructed anew for each test, so the static keeps the resource
        // registration to one run per process. The comma expression just gives the call a value to
        // initialise it with.
        static const bool registered = (res::RegisterAll(), true);
        (void)registered;
        g_boxes.clear();
        // The handler is process-wide. The previous one is kept here and put back by the
        // destructor, or later tests would go on writing into g_boxes.
        m_previous = platform::SetMessageBoxHandler(&RecordBox);
        tables.Position(1, "Q", "20.3.2025", 30);
        // This option row belongs to position "Q" and stands between the two position rows. It
        // lets the positions page prove that it lists 2 rows out of 3.
        tables.Option(2, "Q", kOptionCall, 100, 5, 1, 99, "20.3.2025");
        tables.Position(5, "R", "20.3.2025", 20);
    }
    ~OptionGraphSettingsSheetTest() override { platform::SetMessageBoxHandler(m_previous); }

    // Selects the page before asking for its handle, because the sheet answers with whichever page
    // is current. A call therefore also changes the page the user would see.
    static HWND Page(HWND sheet, int index) {
        SendMessage(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
        return reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    }
    static void Click(HWND page, int id) { SendDlgItemMessage(page, id, BM_CLICK, 0, 0); }
    static void Ok(HWND sheet) { SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0); }
    // A colour button as its colour dialog leaves it: the colour, then the click to the page.
    static void Pick(HWND page, int id, COLORREF colour) {
        // A window can carry several implementation objects in its chain, so the colour button is
        // found by its type. The colour is set before BN_CLICKED goes out, so a page that reads
        // the button on that command finds the new value.
        for (platform::ui::WindowImpl* impl : platform::ui::FindWindow(GetDlgItem(page, id))->chain)
            if (auto* button = dynamic_cast<CColorSelectControl*>(impl)) button->SetColor(colour);
        SendMessage(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
    }
    // Reads the control's own style bit. IsWindowVisible would also depend on the parents, which
    // says nothing about whether the page hid this control.
    static bool Shown(HWND page, int id) {
        return (GetWindowLong(GetDlgItem(page, id), GWL_STYLE) & WS_VISIBLE) != 0;
    }
    // A list view keeps its tick as a state image: 1 is the empty box and 2 the ticked one, so the
    // masked state is compared with image 2.
    static bool Checked(HWND list, int row) {
        const auto state = static_cast<UINT>(
            SendMessage(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
        return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
    }

    STables tables;
    COptionGraphTemplateData look;
    platform::MessageBoxHandler m_previous = nullptr;
};

TEST_F(OptionGraphSettingsSheetTest, ANewTemplateTakesTheFirstFreeNameAndOkChecksTheName) {
    const std::vector<std::string> names = {"Новый шаблон", "Новый шаблон 1", "Тёмный"};
    // Result 1 means that OK was accepted. Result 2 goes with a refused OK, which must also leave
    // one message box behind. An edited template may keep its own name, although that name is in
    // the list.
    struct {
        int mode;
        const char* own;
        const char* typed;  // null: as proposed
        int result;
        const char* name;
    } const cases[] = {
        {kTemplateSheetNew, "", nullptr, 1, "Новый шаблон 2"},
        {kTemplateSheetNew, "", "Тёмный", 2, ""},
        {kTemplateSheetEdit, "Тёмный", nullptr, 1, "Тёмный"},
        {kTemplateSheetEdit, "Тёмный", "Новый шаблон", 2, "Тёмный"},
        {kTemplateSheetEdit, "Тёмный", "", 2, "Тёмный"},
    };
    for (const auto& c : cases) {
        g_boxes.clear();
        // The look is shared by the cases and an accepted OK writes a name into it, so the case's
        // own name is set again before the sheet is built.
        look.SetName(c.own);
        COptionGraphSettingsSheet sheet(c.mode, "Шаблон", nullptr, nullptr, look, &names);
        std::string proposed;
        const int result = testing_support::RunSheet(sheet, [&](HWND window) {
            const HWND page = Page(window, 0);
            char text[64] = {};
            GetDlgItemText(page, IDC_OPTGRAPH_SET_NAME, text, sizeof text);
            proposed = text;
            // Null leaves the proposed name alone, while an empty string really clears the field.
            // The last case needs that difference to have an empty name refused.
            if (c.typed) SetDlgItemText(page, IDC_OPTGRAPH_SET_NAME, c.typed);
            Ok(window);
        });
        EXPECT_EQ(result, c.result) << c.mode << " " << (c.typed ? c.typed : "-");
        // With "Новый шаблон" and "Новый шаблон 1" both taken, the first free number is 2.
        if (c.mode == kTemplateSheetNew && !c.typed) {
            EXPECT_EQ(proposed, "Новый шаблон 2");
        }
        if (c.result == 1) {
            EXPECT_EQ(look.GetName(), c.name);
        }
        EXPECT_EQ(g_boxes.size(), c.result == 1 ? 0u : 1u);
    }
}

TEST_F(OptionGraphSettingsSheetTest, ThePositionsPageChecksTheChosenPositionAndOkWritesTheSelection) {
    look.SetName("Тёмный");
    struct {
        bool showBox, changeLook, untick;
        int result;
    } const cases[] = {{false, false, false, 1}, {true, true, false, 1}, {false, false, true, 2}};
    for (const auto& c : cases) {
        g_boxes.clear();
        look.SetName("Тёмный");
        SOptionGraphPositions positions;
        // "R" alone is chosen beforehand, so row 0 ("Q") must start unticked and row 1 ("R")
        // ticked.
        positions.names = {"R"};
        COptionGraphSettingsSheet sheet(kTemplateSheetOwn, "Настройки", &positions, &tables.source, look,
                                        nullptr);
        std::vector<std::string> rows;
        const int result = testing_support::RunSheet(sheet, [&](HWND window) {
            const HWND page = Page(window, 0);
            const HWND list = GetDlgItem(page, IDC_OPTGRAPH_SET_POSITIONS);
            // ASSERT_EQ leaves the lambda and not the test, which is why the lambda returns
            // nothing. On a failure the steps below, OK included, are skipped.
            ASSERT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 2) << "position rows only";
            EXPECT_FALSE(Checked(list, 0));
            EXPECT_TRUE(Checked(list, 1));
            EXPECT_FALSE(IsDlgButtonChecked(page, IDC_OPTGRAPH_SET_SHOWPOS));
            // Image 1 is the empty box. Row 1 is the sole ticked row, so clearing it leaves no
            // position chosen and OK has to refuse.
            if (c.untick) {
                LVITEM state{};
                state.stateMask = LVIS_STATEIMAGEMASK;
                state.state = INDEXTOSTATEIMAGEMASK(1);
                SendMessage(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
            }
            // CB_SETCURSEL sends no selection notice to the page, so the 2 expected later in
            // axisKind has to come from reading the combo box itself.
            SendDlgItemMessage(page, IDC_OPTGRAPH_SET_XAXIS, CB_SETCURSEL, 2, 0);
            if (c.showBox) Click(page, IDC_OPTGRAPH_SET_SHOWPOS);
            // With positions given, the look page is the second one, index 1. Page() switches to
            // it, so OK is pressed there and the choices made on page 0 must survive the switch.
            if (c.changeLook) Pick(Page(window, 1), IDC_OPTGRAPH_SET_BACKGROUND, RGB(1, 2, 3));
            Ok(window);
        });
        EXPECT_EQ(result, c.result);
        if (c.untick) {
            ASSERT_EQ(g_boxes.size(), 1u);
            EXPECT_EQ(g_boxes[0], "Хотя бы одна позиция должна быть добавлена");
            continue;
        }
        EXPECT_EQ(positions.names, std::vector<std::string>{"R"});
        EXPECT_EQ(positions.axisKind, 2);
        EXPECT_EQ(positions.showPositionsPanel, c.showBox);
        EXPECT_EQ(look.GetName(), c.changeLook ? "" : "Тёмный") << "a changed look is no named template";
        if (c.changeLook) {
            EXPECT_EQ(look.GetLook().backgroundTop, RGB(1, 2, 3));
        }
    }
}

TEST_F(OptionGraphSettingsSheetTest, TheGradientBoxShowsItsColourAndClearedFollowsTheBackground) {
    // Equal top and bottom colours mean no gradient, which is why the box is expected to start
    // unticked with its colour button hidden.
    look.GetLook().backgroundTop = look.GetLook().backgroundBottom = RGB(250, 250, 250);
    COptionGraphSettingsSheet sheet(kTemplateSheetOwn, "Вид", nullptr, nullptr, look, nullptr);
    const int result = testing_support::RunSheet(sheet, [&](HWND window) {
        const HWND page = Page(window, 0);
        EXPECT_FALSE(IsDlgButtonChecked(page, IDC_OPTGRAPH_SET_GRADIENT));
        EXPECT_FALSE(Shown(page, IDC_OPTGRAPH_SET_GRADIENT_COLOUR));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_OPTGRAPH_SET_NAME)))
            << "a window's look has no name";
        Click(page, IDC_OPTGRAPH_SET_GRADIENT);
        EXPECT_TRUE(Shown(page, IDC_OPTGRAPH_SET_GRADIENT_COLOUR));
        Pick(page, IDC_OPTGRAPH_SET_GRADIENT_COLOUR, RGB(0, 0, 200));
        // Clearing the box after a blue was picked must drop that blue. The background chosen
        // next, RGB(0, 90, 0), then has to reach both ends of the fill.
        Click(page, IDC_OPTGRAPH_SET_GRADIENT);
        EXPECT_FALSE(Shown(page, IDC_OPTGRAPH_SET_GRADIENT_COLOUR));
        Pick(page, IDC_OPTGRAPH_SET_BACKGROUND, RGB(0, 90, 0));
        Ok(window);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(look.GetLook().backgroundTop, RGB(0, 90, 0));
    EXPECT_EQ(look.GetLook().backgroundBottom, RGB(0, 90, 0)) << "no gradient";
}

TEST_F(OptionGraphSettingsSheetTest, ThePreviewIsPaintedInTheLookBeingEdited) {
    COptionGraphSettingsSheet sheet(kTemplateSheetOwn, "Вид", nullptr, nullptr, look, nullptr);
    const COLORREF before = look.GetLook().backgroundTop;
    // The lambda ends without pressing OK, so the sheet closes as cancelled and the caller's look
    // must still hold the colour saved in before.
    testing_support::RunSheet(sheet, [&](HWND window) {
        const HWND page = Page(window, 0);
        Pick(page, IDC_OPTGRAPH_SET_BACKGROUND, RGB(10, 120, 40));
        EXPECT_EQ(sheet.GetWindowPage().GetWorkingLook().backgroundTop, RGB(10, 120, 40));
        // Forces the pending repaint now, so that the grab below shows the picked colour and not
        // the earlier picture.
        UpdateWindow(page);
        const QImage image =
            testing_support::ClientOf(page)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (const char* dir = std::getenv("TESSAMAR_GRAB_DIR"))
            testing_support::ClientOf(page)->window()->grab().save(QString(dir) + "/optgraph-settings.png");
        // The preview's rectangle is used directly as pixel indexes into the page's grabbed client
        // area, so both must share the same origin.
        const RECT area = sheet.GetWindowPage().GetPreviewRect();
        // The chart's background is a (flat) gradient fill, a unit off here and there.
        const auto near = [](QRgb pixel) {
            return std::abs(qRed(pixel) - 10) <= 2 && std::abs(qGreen(pixel) - 120) <= 2 &&
                   std::abs(qBlue(pixel) - 40) <= 2;
        };
        int green = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (near(image.pixel(x, y))) ++green;
        // A quarter of the area is enough: a preview of 200 by 100 needs more than 5000 matching
        // pixels. The rest is left to whatever else the chart draws over its background.
        EXPECT_GT(green, (area.right - area.left) * (area.bottom - area.top) / 4);
    });
    EXPECT_EQ(look.GetLook().backgroundTop, before) << "Cancel writes nothing";
}

}  // namespace
