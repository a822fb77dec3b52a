#include "platform/ui/DragDrop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls/Host.h"
#include "platform/ui/core/WindowObject.h"

namespace {

using testing_support::Host;

constexpr char kFormat[] = "{drag-test}";

// A target that keeps what it heard and takes drops with a value of its own.
class CTarget : public platform::ui::IDropTarget {
public:
    DWORD DragEnter(const void* record, DWORD, POINT point) override {
        heard.push_back(std::string("enter ") + (record ? *static_cast<const std::string*>(record) : "?"));
        last = point;
        return record ? accept : DROPEFFECT_NONE;
    }
    DWORD DragOver(DWORD, POINT point) override {
        heard.push_back("over");
        last = point;
        return accept;
    }
    void DragLeave() override { heard.push_back("leave"); }
    bool Drop(const void* record, DWORD, POINT point, DWORD& effect) override {
        heard.push_back("drop " + *static_cast<const std::string*>(record));
        last = point;
        effect = 0x40100;
        return true;
    }
    DWORD accept = DROPEFFECT_COPY;
    std::vector<std::string> heard;
    POINT last{};
};

// The screen point of a window's client point.
QPoint Screen(const Host& window, int x, int y) {
    return platform::ui::FindWindow(window.m_hWnd)->Client()->mapToGlobal(QPoint(x, y));
}

// The mouse as the system reports it to the window that holds it.
void Post(const Host& over, QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons) {
    QWidget* widget = platform::ui::FindWindow(over.m_hWnd)->Client();
    QMouseEvent event(type, widget->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Runs a drag from `source` of the text while `play` posts the user's moves once the loop runs.
DWORD Drag(const Host& source, const std::string& record, const std::function<void()>& play) {
    QTimer::singleShot(0, play);
    return platform::ui::DoDragDrop(source.m_hWnd, kFormat, &record, DROPEFFECT_COPY | DROPEFFECT_MOVE);
}

TEST(DragDrop, TheRecordReachesTheTargetUnderTheMouseWhichGivesBackItsOwnEffect) {
    Host source(200, 200), target(200, 200);
    SetWindowPos(target.m_hWnd, nullptr, 400, 100, 200, 200, SWP_NOZORDER);
    CTarget heard;
    ASSERT_TRUE(platform::ui::RegisterDragDrop(target.m_hWnd, kFormat, &heard));
    const QPoint inside = Screen(target, 50, 60);
    const DWORD effect = Drag(source, "row 7", [&] {
        Post(source, QEvent::MouseMove, Screen(source, 20, 20), Qt::LeftButton);
        Post(source, QEvent::MouseMove, inside, Qt::LeftButton);
        Post(source, QEvent::MouseMove, inside + QPoint(3, 0), Qt::LeftButton);
        Post(source, QEvent::MouseButtonRelease, inside + QPoint(3, 0), Qt::NoButton);
    });
    EXPECT_EQ(effect, 0x40100u);
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"enter row 7", "over", "over", "drop row 7"}));
    EXPECT_EQ(heard.last.x, inside.x() + 3);
    EXPECT_EQ(heard.last.y, inside.y());
    platform::ui::RevokeDragDrop(target.m_hWnd);
}

TEST(DragDrop, NothingDropsWhereNoTargetTakesItOrWhenEscEndsTheLoop) {
    Host source(200, 200), target(200, 200), other(200, 200);
    SetWindowPos(target.m_hWnd, nullptr, 400, 100, 200, 200, SWP_NOZORDER);
    SetWindowPos(other.m_hWnd, nullptr, 700, 100, 200, 200, SWP_NOZORDER);
    CTarget heard;
    ASSERT_TRUE(platform::ui::RegisterDragDrop(target.m_hWnd, kFormat, &heard));

    // Released over a window without a target: the one it crossed heard it leave.
    EXPECT_EQ(Drag(source, "a",
                   [&] {
                       Post(source, QEvent::MouseMove, Screen(target, 10, 10), Qt::LeftButton);
                       Post(source, QEvent::MouseMove, Screen(other, 10, 10), Qt::LeftButton);
                       Post(source, QEvent::MouseButtonRelease, Screen(other, 10, 10), Qt::NoButton);
                   }),
              DROPEFFECT_NONE);
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"enter a", "leave"}));

    // A target that refuses is not asked to drop: it hears the drag leave.
    heard.heard.clear();
    heard.accept = DROPEFFECT_NONE;
    EXPECT_EQ(Drag(source, "b",
                   [&] {
                       Post(source, QEvent::MouseMove, Screen(target, 10, 10), Qt::LeftButton);
                       Post(source, QEvent::MouseButtonRelease, Screen(target, 10, 10), Qt::NoButton);
                   }),
              DROPEFFECT_NONE);
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"enter b", "over", "leave"}));

    // Esc over an accepting target: it hears the drag leave.
    heard.heard.clear();
    heard.accept = DROPEFFECT_COPY;
    EXPECT_EQ(Drag(source, "c",
                   [&] {
                       Post(source, QEvent::MouseMove, Screen(target, 10, 10), Qt::LeftButton);
                       QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                       QApplication::sendEvent(platform::ui::FindWindow(source.m_hWnd)->Client(), &escape);
                   }),
              DROPEFFECT_NONE);
    EXPECT_EQ(heard.heard, (std::vector<std::string>{"enter c", "leave"}));

    // No record, no loop.
    EXPECT_EQ(platform::ui::DoDragDrop(source.m_hWnd, kFormat, nullptr, DROPEFFECT_COPY), DROPEFFECT_NONE);
    platform::ui::RevokeDragDrop(target.m_hWnd);
}

}  // namespace
