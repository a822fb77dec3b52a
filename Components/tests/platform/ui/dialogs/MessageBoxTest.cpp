/*
 * Checks MessageBox through the QMessageBox it puts up: which buttons it offers, which id a click
 * returns, and how it displays its text. Each call blocks until the box closes, so a zero timer
 * set just before it inspects and clicks the box from inside, writing to locals that the code
 * after the call compares.
 */
#include "platform/ui/dialogs/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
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
        // Must be set before the call below, as it fires once the box runs its event loop. The
        // locals it captures are still alive then, because MessageBox has not returned.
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
        // One button for MB_OK with or without the error icon, three for MB_YESNOCANCEL, two for
        // the rest: MB_YESNO | MB_ICONQUESTION masks to MB_YESNO and so gives 2.
        EXPECT_EQ(buttons, c.type == MB_OK || c.type == (MB_OK | MB_ICONERROR) ? 1
                           : (c.type & MB_TYPEMASK) == MB_YESNOCANCEL          ? 3
                                                                               : 2);
    }
}

// A server's or a file's text is shown as written: no markup is read, no picture loaded, no link
// opened.
TEST(MessageBox, ShowsMarkupAsTheTextItIs) {
    const char* texts[] = {
        "<b>СЕРВЕР:</b> подтвердите вход",
        "<img src=\"file:///dev/zero\">",
        "<a href=\"http://example.invalid/\">Открыть</a>",
        "<html><body><h1>КУПИТЬ</h1></body></html>",
    };
    for (const char* text : texts) {
        QString shown;
        // Each starts at the value that fails, so a text label that is never found fails the test
        // instead of passing unseen.
        bool plain = false, opensLinks = true, linksReachable = true;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QLabel* label : box->findChildren<QLabel*>())
                if (label->text() == box->text()) {
                    shown = label->text();
                    plain = label->textFormat() == Qt::PlainText;
                    opensLinks = label->openExternalLinks();
                    linksReachable = label->textInteractionFlags() &
                                     (Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
                }
            box->buttons().front()->click();
        });
        MessageBox(nullptr, text, "Оповещение", MB_OK);
        EXPECT_EQ(shown, platform::gdi::ToQString(text)) << text;
        EXPECT_TRUE(plain) << text;
        EXPECT_FALSE(opensLinks) << text;
        EXPECT_FALSE(linksReachable) << text;
    }
}

}  // namespace
