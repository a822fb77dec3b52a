#pragma once
// The GUI thread's application object: makes the Qt application (unless there is one), routes Qt's
// input through the message filters and the window chains, shows message boxes, and runs the loop.
// From its making on, the process formats and reads numbers in the C format (LC_NUMERIC "C"); the
// rest of the user's locale stays.

#include <memory>

class QTranslator;

namespace platform::ui {

class Application {
public:
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The message loop, until PostQuitMessage; its exit code.
    int Run();

    // Qt's own texts (its dialogs' buttons and captions, an edit's menu) in that language ("ru"), from
    // Qt's translations; false when they are not installed, and Qt's texts stay English.
    bool UseQtLanguage(const char* language);

private:
    bool m_ownsQt = false;
    std::unique_ptr<QTranslator> m_qtTexts;
};

}  // namespace platform::ui
