// Qt's own dialogs in the program's language, whatever the desktop's locale: the file dialog of
// «Открыть конфигурацию…» is captioned and labelled in Russian, opens away from the working folder and
// closes with Escape.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <string>

#include "platform/gdi/QtBridge.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

using namespace program_test;
using namespace std::chrono_literals;

// What the file dialog showed when it came up (CP1251), read before Escape closes it.
struct SFileDialogSeen {
    bool seen = false;
    std::string caption, cancel, lookIn, folder;
};

}  // namespace

TEST(QtTextsRun, TheOpenFileDialogReadsRussianAndOpensAwayFromTheWorkingFolder) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(DismissNotices(program));
        SFileDialogSeen seen;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || seen.seen) return;
            look.stop();
            seen.seen = true;
            seen.caption = platform::gdi::FromQString(dialog->windowTitle());
            if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
                if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel))
                    seen.cancel = platform::gdi::FromQString(cancel->text());
            if (auto* label = dialog->findChild<QLabel*>("lookInLabel"))
                seen.lookIn = platform::gdi::FromQString(label->text());
            seen.folder = platform::gdi::FromQString(dialog->directory().absolutePath());
            ui_input::Key(Qt::Key_Escape);
        });
        look.start(20);
        std::string why;
        ASSERT_TRUE(ChooseFromMenuBar(program, "Файл", {"Открыть конфигурацию…"}, &why)) << why;
        ASSERT_TRUE(program.PumpUntil([&] { return seen.seen && !QApplication::activeModalWidget(); }, 10s))
            << "the dialog came and Escape closed it";
        EXPECT_EQ(seen.caption, "Открыть");
        EXPECT_EQ(seen.cancel, "Отмена");
        EXPECT_EQ(seen.lookIn, "Перейти к:");
        EXPECT_NE(seen.folder, platform::gdi::FromQString(QDir::currentPath()));
    });
}
