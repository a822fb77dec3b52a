// The scroll bar control: its range, page and position as SetScrollInfo keeps them, and the user's
// clicks and drags, which reach the parent as WM_HSCROLL and move the bar only where the parent says.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <utility>
#include <vector>

#include "platform/ui/controls/Host.h"
#include "platform/ui/controls/ScrollBar.h"
#include "platform/ui/core/WindowObject.h"

namespace {

using testing_support::Host;

// Pairs a scroll bar with a parent that records each WM_HSCROLL and, when told to, answers by
// setting the position. The handler captures this, so a fixture has to stay where it was built and
// must not be copied or moved.
struct SBarFixture {
    SBarFixture() {
        host.onMessage = [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
            if (message != WM_HSCROLL) return false;
            EXPECT_EQ(reinterpret_cast<HWND>(lParam), bar);
            // The position travels in 16 bits. The cast through short keeps a negative one
            // negative, but a position above 32767 would not survive; the tests stay at 500 and
            // below here.
            requests.emplace_back(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
            // The answer is given while the message is being handled, so the bar already has its
            // new position when the triggering Qt call returns.
            if (answer >= 0) {
                SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, answer, 0};
                SetScrollInfo(bar, SB_CTL, &info, TRUE);
            }
            result = 0;
            return true;
        };
        bar = CreateWindowEx(0, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_TOPALIGN, 0, 100, 300,
                             GetSystemMetrics(SM_CYVSCROLL), host.m_hWnd, reinterpret_cast<HMENU>(1), nullptr,
                             nullptr);
    }
    SCROLLINFO Info() const {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        EXPECT_TRUE(GetScrollInfo(bar, SB_CTL, &info));
        return info;
    }
    // Gives null if the control's widget is not a QScrollBar, which the first test checks before
    // it uses the pointer.
    QScrollBar* Widget() const { return qobject_cast<QScrollBar*>(platform::ui::WidgetOf(bar)); }

    Host host;
    HWND bar = nullptr;
    // Request code and position of each message, in order of arrival.
    std::vector<std::pair<WORD, int>> requests;
    // The position the parent sets on every request; a negative value means that it sets nothing.
    int answer = -1;
};

TEST(ScrollBarControl, KeepsItsPositionWithinTheLastPage) {
    SBarFixture f;
    ASSERT_NE(f.bar, nullptr);
    ASSERT_NE(f.Widget(), nullptr);
    EXPECT_EQ(f.Widget()->orientation(), Qt::Horizontal);
    // The highest position is the one whose page ends at the maximum: 1000 - 100 + 1 = 901. The
    // 950 asked for is cut to that, and the Qt widget gets 901 as its maximum rather than 1000.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 1000, 100, 950, 0};
    EXPECT_EQ(SetScrollInfo(f.bar, SB_CTL, &info, TRUE), 901) << "the last page starts at 901";
    SCROLLINFO read = f.Info();
    EXPECT_EQ(read.nMin, 0);
    EXPECT_EQ(read.nMax, 1000);
    EXPECT_EQ(read.nPage, 100u);
    EXPECT_EQ(read.nPos, 901);
    EXPECT_EQ(read.nTrackPos, 901);
    EXPECT_EQ(f.Widget()->maximum(), 901);
    EXPECT_EQ(f.Widget()->pageStep(), 100);
    EXPECT_EQ(f.Widget()->value(), 901);

    // SIF_POS alone leaves range and page as they were, so -5 is raised to the minimum of 0.
    info = {sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, -5, 0};
    EXPECT_EQ(SetScrollInfo(f.bar, SB_CTL, &info, TRUE), 0);
    info = {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    EXPECT_EQ(SetScrollInfo(f.bar, SB_CTL, &info, TRUE), 0) << "an empty range";
    EXPECT_EQ(f.Info().nMax, 0);
    EXPECT_EQ(SetScrollInfo(f.host.m_hWnd, SB_HORZ, &info, TRUE), 0) << "a window's own bar is not kept";
    EXPECT_FALSE(GetScrollInfo(f.bar, SB_HORZ, &info));
}

TEST(ScrollBarControl, ClicksAskTheParentWhichSetsThePosition) {
    SBarFixture f;
    // 300 lies more than a page away from both ends, so each action below would really move the
    // bar if the parent had no say.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 1000, 100, 300, 0};
    SetScrollInfo(f.bar, SB_CTL, &info, TRUE);
    const std::pair<QAbstractSlider::SliderAction, WORD> actions[] = {
        {QAbstractSlider::SliderSingleStepAdd, SB_LINERIGHT},
        {QAbstractSlider::SliderSingleStepSub, SB_LINELEFT},
        {QAbstractSlider::SliderPageStepAdd, SB_PAGERIGHT},
        {QAbstractSlider::SliderPageStepSub, SB_PAGELEFT},
        {QAbstractSlider::SliderToMinimum, SB_TOP},
        {QAbstractSlider::SliderToMaximum, SB_BOTTOM},
    };
    for (const auto& [action, request] : actions) {
        f.requests.clear();
        f.Widget()->triggerAction(action);
        ASSERT_EQ(f.requests.size(), 1u) << request;
        EXPECT_EQ(f.requests[0].first, request);
        EXPECT_EQ(f.Widget()->value(), 300) << "a parent that sets nothing keeps the bar where it was";
    }
    // A page step from 300 would lead to 400, so reading 420 shows that the parent's answer
    // decides and not Qt's own step.
    f.answer = 420;
    f.Widget()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(f.Widget()->value(), 420);
    EXPECT_EQ(f.Info().nPos, 420);
}

TEST(ScrollBarControl, TheDraggedThumbReportsItsTrackPosition) {
    SBarFixture f;
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 1000, 100, 300, 0};
    SetScrollInfo(f.bar, SB_CTL, &info, TRUE);
    // The slider has to be down first, because Qt reports a changed slider position as a user's
    // drag only while it is held.
    f.Widget()->setSliderDown(true);
    f.Widget()->setSliderPosition(500);
    // The parent still answers nothing here, so the track position runs ahead to 500 while the
    // kept position stays 300.
    ASSERT_EQ(f.requests, (std::vector<std::pair<WORD, int>>{{SB_THUMBTRACK, 500}}));
    EXPECT_EQ(f.Info().nTrackPos, 500);
    EXPECT_EQ(f.Info().nPos, 300);
    // The parent's redraw during the drag does not pull the thumb back.
    info = {sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 300, 0};
    SetScrollInfo(f.bar, SB_CTL, &info, TRUE);
    EXPECT_EQ(f.Widget()->sliderPosition(), 500);
    // Set before the release, so that the parent takes up the final thumb position. Letting go
    // sends two messages, the thumb's position and then the end of scrolling.
    f.answer = 500;
    f.requests.clear();
    f.Widget()->setSliderDown(false);
    EXPECT_EQ(f.requests, (std::vector<std::pair<WORD, int>>{{SB_THUMBPOSITION, 500}, {SB_ENDSCROLL, 500}}));
    EXPECT_EQ(f.Info().nPos, 500);
    EXPECT_EQ(f.Info().nTrackPos, 500);
    EXPECT_EQ(f.Widget()->value(), 500);
}

}  // namespace
