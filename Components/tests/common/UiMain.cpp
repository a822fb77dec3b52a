// The main of test programs that make windows: the window layer's application object.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QtGlobal>

#include "platform/ui/Application.h"

namespace {

// A destroyed top-level window is hidden and freed when the loop gets back; until then the screen
// still finds it under the pointer, and the next test's pointer moves go to it instead of its own.
class CWindowsGoBetweenTests : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Test discovery runs the program outside ctest's environment: windows stay offscreen there too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new CWindowsGoBetweenTests);
    return RUN_ALL_TESTS();
}
