#include "platform/ui/dialogs/DialogHiders.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "common/UiDialog.h"

namespace {

// Four bands of controls 30 dialog units apart; the last one holds the buttons.
inline const platform::ui::DialogTemplate kSections{
    9101,
    "Sections",
    200,
    130,
    "MS Shell Dlg",
    8,
    WS_POPUP | WS_CAPTION | WS_SYSMENU,
    {
        {"Static", 100, "Первая", 5, 5, 60, 10, 0},
        {"Edit", 101, "", 70, 5, 60, 12, WS_TABSTOP},
        {"Static", 200, "Вторая", 5, 35, 60, 10, 0},
        {"Edit", 201, "", 70, 35, 60, 12, WS_TABSTOP},
        {"Static", 300, "Третья", 5, 65, 60, 10, 0},
        {"Edit", 301, "", 70, 67, 60, 12, WS_TABSTOP},
        {"Static", 302, "скрыта", 140, 65, 40, 10, 0},
        {"Button", IDOK, "OK", 5, 95, 50, 14, WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 60, 95, 50, 14, WS_TABSTOP},
    }};

class SectionsDialog : public testing_support::TestDialog, public CDialogHiders<SectionsDialog> {
public:
    SectionsDialog() : TestDialog(9101, {}) {}
    void DefineGroups() {
        AddSection(100, 101);
        AddControl(100, true);
        AddControl(101, true);
        AddSection(200, 201);
        AddControl(200, true);
        AddControl(201, true);
        AddSection(300, 301);
        AddControl(300, true);
        AddControl(301, true);
        AddControl(302, false);
        AddSection(IDOK, IDCANCEL);
        AddControl(IDOK, true);
        AddControl(IDCANCEL, true);
    }
};

class DialogHiders : public testing::Test {
protected:
    void SetUp() override {
        platform::ui::RegisterDialogTemplate(kSections);
        h = dialog.Create(nullptr);
        ASSERT_TRUE(h);
        ShowWindow(h, SW_SHOW);
        dialog.Init();
        dialog.Relayout(false);
    }
    void TearDown() override { DestroyWindow(h); }
    int Top(int id) const {
        RECT r{};
        GetWindowRect(GetDlgItem(h, id), &r);
        POINT p{r.left, r.top};
        ScreenToClient(h, &p);
        return p.y;
    }
    int Height() const {
        RECT r{};
        GetWindowRect(h, &r);
        return r.bottom - r.top;
    }
    bool Shown(int id) const { return IsWindowVisible(GetDlgItem(h, id)); }
    SectionsDialog dialog;
    HWND h = nullptr;
};

TEST_F(DialogHiders, HidingASectionMovesTheOnesBelowUpAndShortensTheDialog) {
    const int height = Height();
    const int second = Top(200), third = Top(301), ok = Top(IDOK);
    const int band = second - Top(100);
    dialog.SetSectionHidden(1, true);
    EXPECT_FALSE(Shown(200));
    EXPECT_FALSE(Shown(201));
    EXPECT_EQ(Top(301), third - band);
    EXPECT_EQ(Top(IDOK), ok - band);
    EXPECT_EQ(Height(), height - band);

    dialog.SetSectionHidden(1, false);
    EXPECT_EQ(Top(200), second);
    EXPECT_EQ(Top(301), third);
    EXPECT_EQ(Top(IDOK), ok);
    EXPECT_EQ(Height(), height);
    EXPECT_TRUE(Shown(201));

    // A section set to the state it has is left alone, even where the dialog moved a control.
    MoveWindow(GetDlgItem(h, 201), 10, 200, 20, 10, TRUE);
    dialog.SetSectionHidden(1, false);
    EXPECT_EQ(Top(201), 200);
    dialog.Relayout(false);
    EXPECT_EQ(Top(201), second) << "the next relayout puts the control back";
}

TEST_F(DialogHiders, OnlyTheLastSectionLeftKeepsTheFrameTheMarginAndItsHeight) {
    RECT window{};
    GetWindowRect(h, &window);
    const int firstTop = Top(100);
    POINT first{0, firstTop};
    ClientToScreen(h, &first);
    POINT buttons{0, Top(IDOK)};
    ClientToScreen(h, &buttons);
    const int margin = first.y - window.top;
    // The last section reaches the dialog's bottom as Init measured it, before the relayout of SetUp
    // added the frame below it.
    const int lastBand = window.bottom - GetSystemMetrics(SM_CYFRAME) - buttons.y;
    for (size_t s = 0; s < 3; ++s) dialog.SetSectionHidden(s, true);
    EXPECT_EQ(Height(), GetSystemMetrics(SM_CYFRAME) + margin + lastBand);
    EXPECT_EQ(Top(IDOK), firstTop) << "the last section takes the place of the first";
    EXPECT_TRUE(Shown(IDOK));
}

TEST_F(DialogHiders, AControlDeclaredHiddenShowsOnlyWhenMarkedShown) {
    EXPECT_FALSE(Shown(302));
    dialog.SetSectionHidden(0, true);
    dialog.SetSectionHidden(0, false);
    EXPECT_FALSE(Shown(302)) << "a relayout keeps it hidden";
    dialog.SetSectionHidden(2, true);
    EXPECT_TRUE(dialog.SetControlVisible(GetDlgItem(h, 302), true));
    EXPECT_FALSE(Shown(302)) << "its section is hidden: only the flag is kept";
    dialog.SetSectionHidden(2, false);
    EXPECT_TRUE(Shown(302));
    EXPECT_FALSE(dialog.SetControlVisible(h, true)) << "no section holds the dialog itself";
}

}  // namespace
