/*
 * Tests ChooseFont by answering its QFontDialog from a polling timer, because the call returns
 * only after the dialog closes. One LOGFONT goes through the calls in order: accepted with
 * changes, then cancelled, then replaced by a null pointer, so the cancel check compares against
 * what the accepted call wrote.
 */
#include "platform/ui/dialogs/FontDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDialog>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Answers the next font dialog once it is up.
void AnswerFont(std::function<void(QFontDialog&)> act) {
    // Lives on the heap because it must outlive this function, which returns before the dialog
    // opens; it deletes itself after the first font dialog it meets.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*dialog);
        }
    });
    timer->start(10);
}

TEST(FontDialog, TheLogFontGoesInAndTheChosenFontComesOut) {
    LOGFONT font{};
    font.lfHeight = -13;
    font.lfWeight = 700;
    font.lfCharSet = 204;
    font.lfPitchAndFamily = 0x22;
    std::strcpy(font.lfFaceName, "DejaVu Sans");
    QFont shown;
    AnswerFont([&](QFontDialog& d) {
        shown = d.currentFont();
        QFont chosen = shown;
        chosen.setPointSize(15);
        chosen.setUnderline(true);
        d.setCurrentFont(chosen);
        d.accept();
    });
    CHOOSEFONT choice{sizeof choice, nullptr, nullptr,
                      &font,         0,       CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT,
                      RGB(1, 2, 3)};
    ASSERT_TRUE(ChooseFont(&choice));
    // The dialog offers point sizes: 13 pixels are about ten points.
    EXPECT_NEAR(shown.pointSizeF() * 96 / 72, 13, 1.5);
    EXPECT_TRUE(shown.bold());
    // 15 points at 96 dpi are 15 * 96 / 72 = 20 pixels, and the negative sign marks a character
    // height.
    EXPECT_EQ(font.lfHeight, -20) << "15 points";
    EXPECT_TRUE(font.lfUnderline) << "an effect";
    EXPECT_EQ(font.lfCharSet, 204) << "what Qt does not carry stays";
    EXPECT_EQ(font.lfPitchAndFamily, 0x22);
    EXPECT_EQ(choice.rgbColors, RGB(1, 2, 3));

    const LOGFONT before = font;
    AnswerFont([](QFontDialog& d) { d.reject(); });
    EXPECT_FALSE(ChooseFont(&choice));
    EXPECT_EQ(std::memcmp(&before, &font, sizeof font), 0) << "Cancel leaves the font";

    choice.lpLogFont = nullptr;
    EXPECT_FALSE(ChooseFont(&choice));
}

}  // namespace
