#include "platform/ui/Application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <clocale>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/dialogs/MessageBox.h"

namespace platform::ui {
namespace {

MessageBoxHandler g_previous = nullptr;

}  // namespace

Application::Application(int& argc, char** argv) {
    if (!QApplication::instance()) {
        new QApplication(argc, argv);
        m_ownsQt = true;
    }
    // Qt takes the whole of the user's locale when its application is made. Numbers on the wire, in
    // files and settings are written and read by the C library in the C format; the user's
    // separators are asked for explicitly where they are shown (GetLocaleInfoA).
    std::setlocale(LC_NUMERIC, "C");
    // The posting target lives on this thread from now on.
    PostMessage(nullptr, WM_NULL, 0, 0);
    g_previous = SetMessageBoxHandler(ShowMessageBox);
}

Application::~Application() {
    if (m_qtTexts) QCoreApplication::removeTranslator(m_qtTexts.get());
    SetMessageBoxHandler(g_previous);
    if (m_ownsQt) delete QApplication::instance();
}

int Application::Run() { return QApplication::exec(); }

bool Application::UseQtLanguage(const char* language) {
    auto texts = std::make_unique<QTranslator>();
    if (!texts->load(QStringLiteral("qt_") + QString::fromLatin1(language),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (m_qtTexts) QCoreApplication::removeTranslator(m_qtTexts.get());
    m_qtTexts = std::move(texts);
    return QCoreApplication::installTranslator(m_qtTexts.get());
}

}  // namespace platform::ui
