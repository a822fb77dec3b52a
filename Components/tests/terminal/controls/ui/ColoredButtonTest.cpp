/*
 * Checks coloured buttons, a colour picker and a coloured label by grabbing their windows as
 * images and comparing pixels. The tests subclass controls of the shared dialog, change their
 * state or colours by messages or calls, and grab them again. Clicks are read from the commands
 * the dialog records. The picker's custom colours are static, shared between pickers, so its test
 * sets them before use.
 */
#include "terminal/controls/ui/ColoredButton.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <functional>

#include "ControlsDialog.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/dialogs/ColorDialog.h"
#include "terminal/controls/Colors.h"

namespace {

using platform::gdi::FromQColor;
using platform::gdi::ToQColor;
using testing_support::WaitUntil;

// QImage and COLORREF hold red and blue in opposite order, so the pixel goes through QColor before
// it is compared.
COLORREF At(const QImage& image, int x, int y) { return FromQColor(QColor(image.pixel(x, y))); }

// The box of the pixels that are not the background, and how many there are.
struct Ink {
    QRect box;
    int count = 0;
};
// The margin leaves out the outer pixels, where a border would count as ink. Without ink the box
// stays null and the count 0.
Ink InkOf(const QImage& image, COLORREF background, int margin) {
    Ink ink;
    for (int y = margin; y < image.height() - margin; ++y)
        for (int x = margin; x < image.width() - margin; ++x)
            if (At(image, x, y) != background) {
                ink.box |= QRect(x, y, 1, 1);
                ++ink.count;
            }
    return ink;
}

// The match is exact, so the blended pixels at the edges of smooth text do not count.
bool HasPixel(const QImage& image, COLORREF colour, int margin = 0) {
    for (int y = margin; y < image.height() - margin; ++y)
        for (int x = margin; x < image.width() - margin; ++x)
            if (At(image, x, y) == colour) return true;
    return false;
}

// Answers the next colour dialog once it is up.
void AnswerColourDialog(std::function<void(QColorDialog&)> answer) {
    WhenShown<QColorDialog>([] { return qobject_cast<QColorDialog*>(QApplication::activeModalWidget()); },
                            std::move(answer));
}

// The comparison adds 1 or 0, so other notifications and other controls leave the count alone.
size_t Clicks(const testing_support::TestDialog& dialog, int id) {
    size_t n = 0;
    for (const auto& c : dialog.commands) n += c.id == id && c.code == BN_CLICKED;
    return n;
}

// Counts the calls to the two hooks, which the base class makes when its state changes.
class CountingButton : public CColoredButton {
public:
    using CColoredButton::CColoredButton;
    int pushed = 0, released = 0;

protected:
    void OnPushed() override { ++pushed; }
    void OnReleased() override { ++released; }
};

using ColoredButtonTest = ControlsTest;

TEST_F(ColoredButtonTest, FillColourShowsOnlyWhilePushed) {
    const COLORREF colour = RGB(40, 120, 200);
    CountingButton button(colour);
    const HWND h = Item(kButton);
    // Subclassing alone puts the button in its pushed state: the fill shows, the caption is gone
    // and OnPushed() has run once, with no message sent.
    ASSERT_TRUE(button.SubclassWindow(h));
    EXPECT_EQ(testing_support::WindowText(h), "");
    QImage face = Grab(h);
    const int mx = face.width() / 2, my = face.height() / 2;
    EXPECT_EQ(At(face, mx, my), colour);
    EXPECT_EQ(At(face, 0, my), ScaleColor(colour, 1.3)) << "the light edge is a tint of the colour";
    EXPECT_EQ(At(face, face.width() - 1, my), ScaleColor(colour, 0.7));
    EXPECT_EQ(button.pushed, 1);

    button.SetColor(RGB(200, 0, 0));
    EXPECT_EQ(At(Grab(h), mx, my), RGB(200, 0, 0)) << "a new colour shows at once";

    SendMessage(h, BM_SETSTATE, FALSE, 0);
    face = Grab(h);
    EXPECT_EQ(At(face, mx, my), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(At(face, 0, my), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(button.released, 1);

    // The same caption is bolder while pushed.
    SetWindowText(h, "Купить");
    // Ink is measured against the background of the state at hand, the system face when released
    // and the red fill when pushed. A margin of 2 keeps the light and dark edges out of both
    // counts.
    const int normalInk = InkOf(Grab(h), GetSysColor(COLOR_BTNFACE), 2).count;
    SendMessage(h, BM_SETSTATE, TRUE, 0);
    const int boldInk = InkOf(Grab(h), RGB(200, 0, 0), 2).count;
    EXPECT_GT(boldInk, normalInk);
    // The dialog's window lasts until TearDown(), longer than this local object, so the two are
    // parted here.
    button.UnsubclassWindow();
}

TEST_F(ColoredButtonTest, PickerKeepsItsColourOnCancelAndStillTellsTheParent) {
    // White marks a slot as free, so this empties the sixteen slots whatever an earlier picker
    // left there.
    for (int k = 0; k < 16; ++k) CColorSelectControl::CustomColours()[k] = RGB(255, 255, 255);
    CColorSelectControl picker(RGB(255, 0, 0));
    const HWND h = Item(kButton);
    ASSERT_TRUE(picker.SubclassWindow(h));
    AnswerColourDialog([](QColorDialog& d) { d.reject(); });
    SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessage(h, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(picker.GetColor(), RGB(255, 0, 0));
    // The click is waited for, since it need not have arrived when the button messages return.
    ASSERT_TRUE(WaitUntil([&] { return Clicks(impl, kButton) == 1; }));
    EXPECT_EQ(impl.commands.back().control, h);
    // Red took no slot, unlike RGB(1, 2, 3) below.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(CColorSelectControl::CustomColours()[k], RGB(255, 255, 255)) << k;

    // A colour off the basic grid goes into the first free custom colour, once.
    picker.SetColor(RGB(1, 2, 3));
    AnswerColourDialog([](QColorDialog& d) {
        d.setCurrentColor(QColor(10, 20, 30));
        d.accept();
    });
    picker.SelectColor();
    // The slot gets the colour the picker had when the dialog opened, not the one chosen in it.
    EXPECT_EQ(CColorSelectControl::CustomColours()[0], RGB(1, 2, 3));
    EXPECT_EQ(picker.GetColor(), RGB(10, 20, 30));
    const QImage face = Grab(h);
    EXPECT_EQ(At(face, face.width() / 2, face.height() / 2), RGB(10, 20, 30)) << "it always shows its colour";
    picker.SetColor(RGB(1, 2, 3));
    AnswerColourDialog([](QColorDialog& d) { d.reject(); });
    picker.SelectColor();
    EXPECT_EQ(CColorSelectControl::CustomColours()[1], RGB(255, 255, 255)) << "found, not added again";
    picker.UnsubclassWindow();
}

TEST_F(ColoredButtonTest, OwnerDrawnButtonDrawsItsFacesAndAlignsItsText) {
    CColoredButtonCtrl centred, left, top;
    ASSERT_TRUE(centred.SubclassWindow(Item(kButton)));
    ASSERT_TRUE(left.SubclassWindow(Item(kLeftButton)));
    ASSERT_TRUE(top.SubclassWindow(Item(kTopButton)));
    // The colours are plain members, and setting them repaints nothing, so the window is
    // invalidated by hand.
    for (CColoredButtonCtrl* b : {&centred, &left, &top}) {
        b->m_normalColor = RGB(0, 180, 0);
        b->m_pressedColor = RGB(0, 90, 0);
        b->m_disabledColor = RGB(200, 200, 200);
        b->m_textColor = RGB(255, 255, 255);
        InvalidateRect(b->m_hWnd, nullptr, TRUE);
    }
    const QImage c = Grab(Item(kButton)), l = Grab(Item(kLeftButton)), t = Grab(Item(kTopButton));
    EXPECT_EQ(At(c, 5, c.height() / 2), RGB(0, 180, 0));
    const QRect inkC = InkOf(c, RGB(0, 180, 0), 4).box, inkL = InkOf(l, RGB(0, 180, 0), 4).box,
                inkT = InkOf(t, RGB(0, 180, 0), 4).box;
    EXPECT_NEAR(inkC.center().x(), c.width() / 2, 3) << "neither bit: centred";
    EXPECT_NEAR(inkC.center().y(), c.height() / 2, 3);
    // In the Windows headers BS_CENTER is BS_LEFT and BS_RIGHT together (0x300 = 0x100 | 0x200),
    // and BS_VCENTER is BS_TOP and BS_BOTTOM. A test for the left or top bit therefore succeeds on
    // them, and the caption goes to the left or the top. Text is centred when neither bit is set.
    EXPECT_LT(inkL.left(), l.width() / 4) << "BS_CENTER holds BS_LEFT";
    EXPECT_LT(inkT.top(), t.height() / 3) << "BS_VCENTER holds BS_TOP";

    SendMessage(Item(kButton), BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(At(Grab(Item(kButton)), 5, c.height() / 2), RGB(0, 90, 0));
    SendMessage(Item(kButton), BM_SETSTATE, FALSE, 0);
    EnableWindow(Item(kButton), FALSE);
    const QImage off = Grab(Item(kButton));
    EXPECT_EQ(At(off, 5, off.height() / 2), RGB(200, 200, 200));
    // The white set as text colour must be gone, with the system's grey in its place.
    EXPECT_FALSE(HasPixel(off, RGB(255, 255, 255), 4)) << "disabled text is grey";
    EXPECT_TRUE(HasPixel(off, GetSysColor(COLOR_GRAYTEXT), 4));
    EnableWindow(Item(kButton), TRUE);

    Focus(Item(kButton));
    SendMessage(Item(kButton), WM_CHAR, VK_RETURN, 1);
    EXPECT_EQ(Clicks(impl, kButton), 1u) << "Enter clicks the focused button";
    Focus(Item(kEdit));
    SendMessage(Item(kButton), WM_CHAR, VK_RETURN, 1);
    // The recorded commands add up over the test, so a count still at 1 means that the second
    // Enter made no click.
    EXPECT_EQ(Clicks(impl, kButton), 1u) << "without the focus a character is swallowed";
}

TEST_F(ColoredButtonTest, LabelTakesItsOwnColoursEnabledAndDisabled) {
    CColoredStaticCtrl label;
    const HWND h = Item(kLabel);
    ASSERT_TRUE(label.SubclassWindow(h));
    EnableWindow(h, FALSE);
    QImage image = Grab(h);
    EXPECT_TRUE(HasPixel(image, GetSysColor(COLOR_GRAYTEXT))) << "grey text until disabled colours are set";
    label.SetDisabledColors(RGB(200, 0, 0), RGB(0, 0, 255));
    image = Grab(h);
    // The corner pixel lies outside the caption, so it shows the background.
    EXPECT_EQ(At(image, 0, 0), RGB(0, 0, 255));
    EXPECT_TRUE(HasPixel(image, RGB(200, 0, 0)));
    EnableWindow(h, TRUE);
    // The enabled and disabled colours are separate pairs, and the state of the window decides
    // which is used.
    label.SetTextColors(RGB(0, 0, 200), RGB(255, 255, 0));
    image = Grab(h);
    EXPECT_EQ(At(image, 0, 0), RGB(255, 255, 0));
    EXPECT_TRUE(HasPixel(image, RGB(0, 0, 200)));
    label.UnsubclassWindow();
}

}  // namespace
