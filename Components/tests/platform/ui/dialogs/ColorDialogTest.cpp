#include "platform/ui/dialogs/ColorDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QTimer>
#include <functional>

#include "platform/gdi/QtBridge.h"

namespace {

// Answers the next colour dialog once it is up.
void Answer(std::function<void(QColorDialog&)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*dialog);
        }
    });
    timer->start(10);
}

// The basic colours of the Windows colour dialog as published, row by row.
const int kPalette[48][3] = {
    {255, 128, 128}, {255, 255, 128}, {128, 255, 128}, {0, 255, 128},   {128, 255, 255}, {0, 128, 255},
    {255, 128, 192}, {255, 128, 255}, {255, 0, 0},     {255, 255, 0},   {128, 255, 0},   {0, 255, 64},
    {0, 255, 255},   {0, 128, 192},   {128, 128, 192}, {255, 0, 255},   {128, 64, 64},   {255, 128, 64},
    {0, 255, 0},     {0, 128, 128},   {0, 64, 128},    {128, 128, 255}, {128, 0, 64},    {255, 0, 128},
    {128, 0, 0},     {255, 128, 0},   {0, 128, 0},     {0, 128, 64},    {0, 0, 255},     {0, 0, 160},
    {128, 0, 128},   {128, 0, 255},   {64, 0, 0},      {128, 64, 0},    {0, 64, 0},      {0, 64, 64},
    {0, 0, 128},     {0, 0, 64},      {64, 0, 64},     {64, 0, 128},    {0, 0, 0},       {128, 128, 0},
    {128, 128, 64},  {128, 128, 128}, {64, 128, 128},  {192, 192, 192}, {64, 0, 64},     {255, 255, 255},
};

// The grid of basic colours: the first child of the dialog that paints a well of 8 x 6 cells.
QWidget* BasicGrid(QColorDialog& dialog) {
    for (QWidget* child : dialog.findChildren<QWidget*>())
        if (QString::fromLatin1(child->metaObject()->className()).contains(QLatin1String("Well")) &&
            child->width() > child->height())
            return child;
    return nullptr;
}

TEST(ColorDialog, GridShowsThePublishedBasicColours) {
    QImage grid;
    Answer([&](QColorDialog& d) {
        if (QWidget* w = BasicGrid(d)) grid = w->grab().toImage();
        d.reject();
    });
    CHOOSECOLOR choice{};
    choice.lStructSize = sizeof choice;
    EXPECT_FALSE(ChooseColor(&choice));
    ASSERT_FALSE(grid.isNull());
    const double cellW = grid.width() / 8.0, cellH = grid.height() / 6.0;
    for (int k = 0; k < 48; ++k) {
        const int row = k / 8, column = k % 8;
        const QColor shown(
            grid.pixel(static_cast<int>((column + 0.5) * cellW), static_cast<int>((row + 0.5) * cellH)));
        EXPECT_EQ(shown, QColor(kPalette[k][0], kPalette[k][1], kPalette[k][2])) << "colour " << k;
        EXPECT_EQ(platform::ui::kBasicColours[k], RGB(kPalette[k][0], kPalette[k][1], kPalette[k][2]));
    }
}

TEST(ColorDialog, HookSeesEveryOkAndCustomColoursComeBack) {
    static int oks = 0;
    static COLORREF offered = 0;
    oks = 0;
    COLORREF custom[16] = {};
    for (COLORREF& c : custom) c = RGB(255, 255, 255);
    custom[3] = RGB(1, 2, 3);
    CHOOSECOLOR choice{};
    choice.lStructSize = sizeof choice;
    choice.rgbResult = RGB(10, 20, 30);
    choice.lpCustColors = custom;
    choice.Flags = CC_RGBINIT | CC_ENABLEHOOK;
    choice.lpfnHook = [](HWND, UINT message, WPARAM, LPARAM lParam) -> UINT_PTR {
        if (message != RegisterWindowMessage(COLOROKSTRING)) return 0;
        offered = reinterpret_cast<CHOOSECOLOR*>(lParam)->rgbResult;
        return ++oks == 1;  // the first OK is refused
    };
    QColor initial;
    QColor third;
    Answer([&](QColorDialog& d) {
        initial = d.currentColor();
        third = QColorDialog::customColor(3);
        d.setCurrentColor(QColor(40, 50, 60));
        d.accept();
        EXPECT_TRUE(d.isVisible()) << "the hook kept it open";
        QColorDialog::setCustomColor(5, QColor(7, 8, 9));
        d.accept();
    });
    ASSERT_TRUE(ChooseColor(&choice));
    EXPECT_EQ(initial, QColor(10, 20, 30));
    EXPECT_EQ(third, QColor(1, 2, 3));
    EXPECT_EQ(oks, 2);
    EXPECT_EQ(offered, RGB(40, 50, 60));
    EXPECT_EQ(choice.rgbResult, RGB(40, 50, 60));
    EXPECT_EQ(custom[5], RGB(7, 8, 9));
}

}  // namespace
