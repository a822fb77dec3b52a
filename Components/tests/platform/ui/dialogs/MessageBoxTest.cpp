#include "platform/ui/dialogs/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/gdi/QtBridge.h"
#include "platform/kernel/MessageBox.h"

namespace {

TEST(MessageBox, ShowsTheButtonsOfItsTypeAndReturnsTheOneClicked) {
    struct Case {
        UINT type;
        const char* click;
        int expected;
    };
    const Case cases[] = {{MB_YESNO | MB_ICONQUESTION, "Нет", IDNO},
                          {MB_YESNOCANCEL, "Да", IDYES},
                          {MB_OKCANCEL, "Отмена", IDCANCEL},
                          {MB_OK | MB_ICONERROR, "OK", IDOK}};
    for (const Case& c : cases) {
        QString seenText;
        int buttons = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seenText = box->text();
            buttons = static_cast<int>(box->buttons().size());
            for (QAbstractButton* b : box->buttons())
                if (b->text() == platform::gdi::ToQString(c.click)) b->click();
        });
        EXPECT_EQ(MessageBox(nullptr, "Сохранить изменения?", "Терминал", c.type), c.expected) << c.click;
        EXPECT_EQ(seenText, QStringLiteral("Сохранить изменения?"));
        EXPECT_EQ(buttons, c.type == MB_OK || c.type == (MB_OK | MB_ICONERROR) ? 1
                           : (c.type & MB_TYPEMASK) == MB_YESNOCANCEL          ? 3
                                                                               : 2);
    }
}

}  // namespace
