#pragma once
// The GUI thread's application object: makes the Qt application (unless there is one), routes Qt's
// input through the message filters and the window chains, shows message boxes, and runs the loop.
// From its making on, the process formats and reads numbers in the C format (LC_NUMERIC "C"); the
// rest of the user's locale stays.

namespace platform::ui {

class Application {
public:
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The message loop, until PostQuitMessage; its exit code.
    int Run();

private:
    bool m_ownsQt = false;
};

}  // namespace platform::ui
