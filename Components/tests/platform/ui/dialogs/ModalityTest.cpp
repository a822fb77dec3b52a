#include "platform/ui/dialogs/Modality.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "common/UiSupport.h"
#include "platform/ui/core/WindowObject.h"

namespace {

std::vector<QWidget*> ModalWindows() {
    std::vector<QWidget*> modal;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isModal()) modal.push_back(widget);
    return modal;
}

// A click as the window system brings it: into the button's top-level window at the button, so that
// a window a modal one blocks does not take it.
void Click(QWidget* button) {
    QWidget* top = button->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, button->mapTo(top, button->rect().center()));
}

void ClickButton(QWidget* window, const char* text) {
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == QString::fromUtf8(text) && button->isVisible()) return Click(button);
}

// Turns asked for while the user's box is up wait for it, then come one at a time: a turn whose window
// stays up past its own return (a modeless one) keeps the next until it has ended.
TEST(Modality, TurnsWaitForTheUsersModalWindowAndComeOneAtATime) {
    std::vector<std::string> came;
    std::size_t most = 0;
    std::function<void()> modelessEnded;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        const std::vector<QWidget*> modal = ModalWindows();
        most = std::max(most, modal.size());
        if (modal.size() != 1) return;
        auto* box = qobject_cast<QMessageBox*>(modal.front());
        if (!box) return;
        const std::string text = box->text().toStdString();
        if (text == "user") {
            // The three turns are asked for under the user's own box; none shows over it.
            if (came.empty()) {
                platform::ui::ShowInTurn([&](std::function<void()> ended) {
                    came.push_back("first " + std::to_string(ModalWindows().size()));
                    MessageBox(nullptr, "first", "Turn", MB_OK);
                    ended();
                });
                platform::ui::ShowInTurn([&](std::function<void()> ended) {
                    came.push_back("modeless " + std::to_string(ModalWindows().size()));
                    modelessEnded = ended;
                });
                platform::ui::ShowInTurn([&](std::function<void()> ended) {
                    came.push_back("last " + std::to_string(ModalWindows().size()));
                    MessageBox(nullptr, "last", "Turn", MB_OK);
                    ended();
                });
                came.push_back("asked");
            }
            QTimer::singleShot(300, box, [box] { ClickButton(box, "OK"); });
            return;
        }
        ClickButton(box, "OK");
    });
    user.start(20);
    MessageBox(nullptr, "user", "User", MB_OK);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return came.size() == 3; }, 5000));
    EXPECT_EQ(came, (std::vector<std::string>{"asked", "first 0", "modeless 0"}));
    QApplication::processEvents();
    QTest::qWait(300);
    EXPECT_EQ(came.size(), 3u) << "the last waits for the modeless one";
    modelessEnded();
    EXPECT_TRUE(testing_support::WaitUntil([&] { return came.size() == 4; }, 5000));
    user.stop();
    EXPECT_EQ(came.back(), "last 0");
    EXPECT_EQ(most, 1u) << "never a modal window over another";
}

// What queued the turns ends: those waiting never show, and the one it left showing holds no later
// turn back, even when its end is told afterwards.
TEST(Modality, DroppedTurnsNeverShowAndHoldNoneBack) {
    std::vector<std::string> came;
    std::function<void()> shownEnded;
    platform::ui::ShowInTurn([&](std::function<void()> ended) {
        came.push_back("shown");
        shownEnded = ended;
    });
    platform::ui::ShowInTurn([&](std::function<void()>) { came.push_back("dropped"); });
    platform::ui::DropWaitingTurns();
    platform::ui::ShowInTurn([&](std::function<void()> ended) {
        came.push_back("after");
        ended();
    });
    shownEnded();
    QTest::qWait(300);
    EXPECT_EQ(came, (std::vector<std::string>{"shown", "after"}));
}

// A window kept usable takes a click while a modal box that came after it is up; another is blocked.
TEST(Modality, AWindowKeptUsableTakesAClickWhileAModalBoxIsUp) {
    QWidget other;
    auto* otherButton = new QPushButton("Закрыть", &other);
    int otherClicks = 0;
    QObject::connect(otherButton, &QPushButton::clicked, [&] { ++otherClicks; });
    other.resize(200, 80);
    other.show();
    // A window of the window layer, as the program keeps its error window usable.
    const HWND handle = CreateWindowEx(0, "STATIC", "kept", WS_POPUP | WS_VISIBLE, 300, 0, 200, 80, nullptr,
                                       nullptr, nullptr, nullptr);
    ASSERT_NE(handle, nullptr);
    QWidget* kept = platform::ui::WidgetOf(handle);
    ASSERT_NE(kept, nullptr);
    auto* keptButton = new QPushButton("OK", kept);
    keptButton->show();
    int keptClicks = 0;
    QObject::connect(keptButton, &QPushButton::clicked, [&] { ++keptClicks; });
    platform::ui::KeepUsableOverModalWindows(handle);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(kept));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // Once the box is up and its blocking told.
    QTimer::singleShot(200, [&] {
        Click(keptButton);
        Click(otherButton);
        if (QWidget* box = QApplication::activeModalWidget()) ClickButton(box, "OK");
    });
    MessageBox(nullptr, "box", "Box", MB_OK);
    EXPECT_EQ(keptClicks, 1) << "the kept window took the click";
    EXPECT_EQ(otherClicks, 0) << "the other one was blocked";
    // Once the box has gone, both take clicks again.
    Click(keptButton);
    Click(otherButton);
    EXPECT_EQ(keptClicks, 2);
    EXPECT_EQ(otherClicks, 1);
    DestroyWindow(handle);
}

}  // namespace
