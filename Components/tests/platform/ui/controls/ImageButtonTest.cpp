/*
 * Cuts a bitmap resource into an image list, puts an image button over a dialog's ordinary button
 * and checks the picture each state shows. The steps build on each other: the bitmap feeds the
 * list, the list feeds the button, and the button needs the dialog's control to subclass. The list
 * is destroyed only after the dialog that shows its images.
 */
#include "platform/ui/controls/ImageButton.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "common/UiDialog.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/QtBridge.h"
#include "platform/kernel/Resource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ToolTip.h"
#include "platform/ui/core/WindowObject.h"

namespace {

// Three 4-pixel images on magenta: red, green, blue squares of 2 x 2 in the middle.
constexpr char kStrip[] = R"(/* XPM */
static const char* strip[] = {
"12 4 4 1",
". c #FF00FF",
"r c #FF0000",
"g c #00FF00",
"b c #0000FF",
"............",
".rr..gg..bb.",
".rr..gg..bb.",
"............"};
)";

const platform::ui::DialogTemplate kButtonDialog{9500,
                                                 "Кнопки",
                                                 100,
                                                 60,
                                                 "MS Shell Dlg",
                                                 8,
                                                 WS_POPUP | WS_CAPTION,
                                                 {{"Button", 10, "Текст", 5, 5, 40, 20, BS_PUSHBUTTON}}};

TEST(ImageButton, ShowsTheImageOfItsStateCutFromABitmapResource) {
    // sizeof also counts the string's terminating zero, so one is taken off to register the text
    // alone.
    platform::RegisterResource(RT_BITMAP, 9501, kStrip, sizeof kStrip - 1);
    const HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(9501));
    ASSERT_TRUE(bitmap);
    EXPECT_FALSE(LoadBitmap(nullptr, MAKEINTRESOURCE(9502)));
    const HIMAGELIST images = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 3, 1);
    // The 12-pixel strip is split at the list's image width of 4 into three images, and the call
    // returns the index of the first, 0.
    EXPECT_EQ(ImageList_AddMasked(images, bitmap, RGB(255, 0, 255)), 0);
    DeleteObject(bitmap);
    ASSERT_EQ(ImageList_GetImageCount(images), 3);
    const HICON blue = ImageList_GetIcon(images, 2, 0);
    const QImage third = platform::gdi::IconImage(blue);
    // Pixel (0, 0) lies on the magenta border and (1, 1) is the first pixel of the coloured
    // square.
    EXPECT_EQ(qAlpha(third.pixel(0, 0)), 0) << "the mask colour is transparent";
    EXPECT_EQ(third.pixel(1, 1), qRgb(0, 0, 255));
    DestroyIcon(blue);

    platform::ui::RegisterDialogTemplate(kButtonDialog);
    testing_support::TestDialog dialog(9500, {});
    const HWND h = dialog.Create(nullptr);
    ASSERT_TRUE(h);
    ShowWindow(h, SW_SHOW);
    platform::ui::ImageButton button(BMPBTN_HOVER, images);
    // The order is normal, pushed, hover, disabled; -1 leaves the hover state without an image of
    // its own.
    button.SetImages(0, 1, -1, 2);
    ASSERT_TRUE(button.SubclassWindow(GetDlgItem(h, 10)));
    EXPECT_TRUE(button.SetToolTipText("Сохранить"));
    EXPECT_EQ(SendMessage(button.GetToolTip(), TTM_GETTOOLCOUNT, 0, 0), 1);

    struct SCase {
        bool pushed;
        bool enabled;
        int image;
        QRgb centre;
    };
    const SCase cases[] = {{false, true, 0, qRgb(255, 0, 0)},
                           {true, true, 1, qRgb(0, 255, 0)},
                           {false, false, 2, qRgb(0, 0, 255)}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.image);
        // Both states are set in every case, so that none is carried over from the case before.
        // BM_SETSTATE gives the pushed look without a click.
        SendMessage(button.m_hWnd, BM_SETSTATE, c.pushed, 0);
        EnableWindow(button.m_hWnd, c.enabled);
        EXPECT_EQ(button.GetShownImage(), c.image);
        QWidget* widget = platform::ui::WidgetOf(button.m_hWnd);
        const QImage shown = widget->grab().toImage();
        // A pushed button draws its image one pixel further right and down, so the point read
        // moves with it. In an even width w a centred 4-pixel image starts at w / 2 - 2 and its
        // coloured square at w / 2 - 1, the column read below.
        const int shift = c.pushed ? 1 : 0;
        EXPECT_EQ(shown.pixel(widget->width() / 2 + shift - 1, widget->height() / 2 + shift - 1), c.centre);
    }
    DestroyWindow(h);
    ImageList_Destroy(images);
}

}  // namespace
