/*
 * Drives the crash reporter dialog with simulated clicks and keys and checks what it shows, sends
 * and returns. RunModal queues an action that runs inside the dialog's own modal loop, so the
 * action has to end the dialog or the call does not come back. RecordingDlg notes when the report
 * is composed and when a restart is asked for, and the fixture diverts message boxes into g_boxes,
 * so a test can compare order and wording after the dialog has closed. The sending test hands the
 * reporter a test SMTP server and reads back the parts of the mail it received.
 */
#include "terminal/foundation/ui/CrashReporterDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "common/CrashFiles.h"
#include "common/SmtpServer.h"
#include "common/TempDir.h"
#include "common/UiSupport.h"
#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Time.h"
#include "platform/text/Text.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/foundation/System.h"
#include "terminal/res/foundation/Resource.h"

namespace fs = std::filesystem;
using platform::ui::WidgetOf;
using testing_support::WriteAll;

namespace {

constexpr char kLog[] = "seh.20250202.090909.999.log";
constexpr char kDump[] = "seh.20250202.090909.999.mdmp";

std::string Text(HWND h) {
    // The reported length leaves out the terminating zero, hence the extra byte; a control without
    // text still gets a buffer of one.
    std::vector<char> buffer(static_cast<size_t>(GetWindowTextLength(h)) + 1);
    GetWindowText(h, buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

// Expected and actual texts both go through this, so a comparison does not depend on whether the
// lines end in CR LF or in LF alone.
std::string WithoutCr(std::string text) {
    std::erase(text, '\r');
    return text;
}

// No position is given, so Qt clicks the centre of the widget. The dialog gets it as mouse input
// to the control, not as a command sent directly to its window.
void Click(HWND dialog, int id) { QTest::mouseClick(WidgetOf(GetDlgItem(dialog, id)), Qt::LeftButton); }

// The dialog with its restart recorded instead of made; the report's connection section, asked for
// while the report is composed for sending, records what the user saw at that moment.
class RecordingDlg : public CCrashReporterDlg {
public:
    using CCrashReporterDlg::CCrashReporterDlg;

    std::vector<std::string> events;
    // Both flags start at the opposite of what the tests expect during sending, so a report that
    // was never composed cannot pass for one composed with the buttons off and the wait cursor on.
    bool buttonsEnabledWhileSending = true;
    bool waitCursorWhileSending = false;

    // Takes its readings before calling the base, whose text it returns unchanged, so the report
    // stays the real one. The flag is true if either button is enabled. Without an override cursor
    // Qt gives a null pointer, so that is tested before the shape.
    std::string GetConnectionInfo() override {
        events.push_back("report");
        buttonsEnabledWhileSending =
            IsWindowEnabled(GetDlgItem(IDOK)) || IsWindowEnabled(GetDlgItem(IDCANCEL));
        const QCursor* cursor = QGuiApplication::overrideCursor();
        waitCursorWhileSending = cursor && cursor->shape() == Qt::WaitCursor;
        return CCrashReporterDlg::GetConnectionInfo();
    }

protected:
    BOOL Restart() override {
        events.push_back("restart");
        return TRUE;
    }
};

// Runs the dialog modally with `act` on its window once it shows; the code it ended with.
INT_PTR RunModal(CCrashReporterDlg& dialog, const std::function<void(HWND)>& act) {
    // A timer of zero fires once an event loop runs, and here that is the loop of DoModal. The
    // window handle is read only then, when the window exists. Capturing by reference is sound
    // because the dialog and the action both outlive the DoModal call.
    QTimer::singleShot(0, [&] { act(dialog.m_hWnd); });
    return dialog.DoModal(nullptr);
}

// The message boxes shown, answered at once.
struct SBox {
    HWND owner;
    std::string text, caption;
    UINT type;
    bool operator==(const SBox&) const = default;
    // Used by the test framework when a comparison fails: caption and text are converted from code
    // page 1251 so that they can be read in UTF-8 output.
    friend std::ostream& operator<<(std::ostream& out, const SBox& box) {
        return out << box.owner << " [" << platform::text::Cp1251ToUtf8(box.caption) << "] "
                   << platform::text::Cp1251ToUtf8(box.text) << " " << std::hex << box.type;
    }
};
// The handler is a plain function with no argument for state, so the record has to be a global.
// The fixture empties it before each test.
std::vector<SBox> g_boxes;

int RecordBox(HWND owner, const char* text, const char* caption, UINT type) {
    g_boxes.push_back({owner, text, caption, type});
    // Answers without showing a window, so no test stops at a box waiting for a user.
    return IDOK;
}

class CrashReporterDlgTest : public testing_support::CrashFilesTest {
protected:
    void SetUp() override {
        CrashFilesTest::SetUp();
        g_boxes.clear();
        m_previousBox = platform::SetMessageBoxHandler(&RecordBox);
    }
    // Undoes SetUp in reverse order: the box handler, installed last, is put back before the base
    // fixture cleans up.
    void TearDown() override {
        platform::SetMessageBoxHandler(m_previousBox);
        CrashFilesTest::TearDown();
    }
    platform::MessageBoxHandler m_previousBox = nullptr;

    static void WriteCrashFiles() {
        WriteAll(Beside(kLog), "SEH c0000005\n");
        // The length is given because the bytes contain a zero: built from the literal alone, the
        // string would stop after "MDMP", at 4 bytes instead of 7.
        WriteAll(Beside(kDump), std::string("MDMP\0\1\2", 7));
    }
};

}  // namespace

TEST_F(CrashReporterDlgTest, ExceptionInfoNamesTheTypeAndOnlyTheFieldsGiven) {
    // The type follows from an upper-case "SEH" in the place of the exception: "Win32::CThread
    // SEH" counts as a system exception, while "CSehCatcher seh" is an application one.
    const struct {
        const char* where;
        const char* text;
        const char* info;
        bool system;
    } cases[] = {
        {"SEH", "Access violation",
         "Exception type: System Exception(SEH)\r\nWhere: SEH\r\nText: Access violation\r\n", true},
        {"Win32::CThread SEH", "", "Exception type: System Exception(SEH)\r\nWhere: Win32::CThread SEH\r\n",
         true},
        {"CConfigNode::Load", "Нет файла",
         "Exception type: Application Exception\r\nWhere: CConfigNode::Load\r\nText: Нет файла\r\n", false},
        {"CSehCatcher seh", "", "Exception type: Application Exception\r\nWhere: CSehCatcher seh\r\n", false},
        {"", "", "Exception type: Application Exception\r\n", false},
    };
    for (const auto& c : cases) {
        const CCrashReporterDlg dialog(c.where, c.text);
        EXPECT_EQ(dialog.GetExceptionInfo(), c.info) << c.where;
        EXPECT_EQ(dialog.IsSystemException(), c.system) << c.where;
    }
    const CCrashReporterDlg unknown;
    EXPECT_EQ(unknown.GetExceptionInfo(), "");
    EXPECT_FALSE(unknown.IsSystemException());
}

TEST_F(CrashReporterDlgTest, OpensWithBoldHeadingCheckedBoxCentredAndTheBoxGovernsTheComment) {
    RecordingDlg dialog("SEH", "");
    const INT_PTR result = RunModal(dialog, [](HWND h) {
        LOGFONT heading{}, comment{};
        // The control answers WM_GETFONT with a font handle, and GetObject copies its description
        // into the LOGFONT. Heading and comment are then compared by field: same face, same
        // height, different weight.
        GetObject(reinterpret_cast<HGDIOBJ>(SendMessage(GetDlgItem(h, IDC_CRASH_HEADING), WM_GETFONT, 0, 0)),
                  sizeof heading, &heading);
        GetObject(reinterpret_cast<HGDIOBJ>(SendMessage(GetDlgItem(h, IDC_CRASH_COMMENT), WM_GETFONT, 0, 0)),
                  sizeof comment, &comment);
        EXPECT_EQ(heading.lfWeight, FW_BOLD);
        EXPECT_EQ(comment.lfWeight, FW_NORMAL);
        EXPECT_EQ(heading.lfHeight, comment.lfHeight);
        EXPECT_STREQ(heading.lfFaceName, comment.lfFaceName);
        EXPECT_TRUE(WidgetOf(GetDlgItem(h, IDC_CRASH_HEADING))->font().bold());
        EXPECT_FALSE(WidgetOf(GetDlgItem(h, IDC_CRASH_APOLOGY))->font().bold());

        const QRect frame = WidgetOf(h)->frameGeometry();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The gaps on both sides may differ by one pixel, since an odd remainder cannot be halved.
        // A frame 301 wide on a screen 800 wide can start at 249; its right edge is then 549, and
        // the gaps are 249 and 799 - 549 = 250.
        EXPECT_LE(std::abs((frame.left() - screen.left()) - (screen.right() - frame.right())), 1)
            << frame.left() << " " << frame.right() << " " << screen.left() << " " << screen.right();
        EXPECT_LE(std::abs((frame.top() - screen.top()) - (screen.bottom() - frame.bottom())), 1)
            << frame.top() << " " << frame.bottom() << " " << screen.top() << " " << screen.bottom();

        const UINT states[] = {BST_CHECKED, BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED};
        for (size_t i = 0; i < std::size(states); ++i) {
            // The first pass looks at the state the dialog opens in, and each later pass clicks
            // once before looking. Three clicks leave the box unchecked, which is why cancelling
            // below must compose no report.
            if (i > 0) Click(h, IDC_CRASH_SEND_REPORT);
            const UINT expected = states[i];
            EXPECT_EQ(IsDlgButtonChecked(h, IDC_CRASH_SEND_REPORT), expected);
            const bool on = expected == BST_CHECKED;
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(h, IDC_CRASH_DETAILS)) != FALSE, on);
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(h, IDC_CRASH_COMMENT)) != FALSE, on);
            EXPECT_EQ(IsWindowVisible(GetDlgItem(h, IDC_CRASH_NOTICE)) != FALSE, on);
        }
        // The buttons stay usable whatever the box says.
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDOK)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDCANCEL)));
        Click(h, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(dialog.events.empty()) << "the box was left unchecked";
}

TEST_F(CrashReporterDlgTest, EveryWayOutSendsOnlyWhenCheckedAndOnlyRestartRestarts) {
    using Events = std::vector<std::string>;
    const std::function<void(HWND)> restart = [](HWND h) { Click(h, IDOK); };
    const std::function<void(HWND)> exit = [](HWND h) { Click(h, IDCANCEL); };
    // The key goes to the comment field and not to the dialog window, so it has to find its way
    // from the field to the dialog in order to end it.
    const std::function<void(HWND)> escape = [](HWND h) {
        QTest::keyClick(WidgetOf(GetDlgItem(h, IDC_CRASH_COMMENT)), Qt::Key_Escape);
    };
    const std::function<void(HWND)> closeBox = [](HWND h) { WidgetOf(h)->close(); };
    // The rows hold references to the four actions above, which therefore must outlive the table.
    // The events are compared in order, so a checked restart must compose its report before it
    // restarts.
    const struct {
        const char* what;
        bool checked;
        const std::function<void(HWND)>& act;
        INT_PTR result;
        Events events;
    } cases[] = {
        {"restart, checked", true, restart, IDOK, {"report", "restart"}},
        {"restart, unchecked", false, restart, IDOK, {"restart"}},
        {"exit, checked", true, exit, IDCANCEL, {"report"}},
        {"exit, unchecked", false, exit, IDCANCEL, {}},
        {"Escape, checked", true, escape, IDCANCEL, {"report"}},
        {"Escape, unchecked", false, escape, IDCANCEL, {}},
        {"close box, checked", true, closeBox, IDCANCEL, {"report"}},
        {"close box, unchecked", false, closeBox, IDCANCEL, {}},
    };
    // No mail server is configured: nothing can go out, the user who asked for the report is told so
    // over the dialog, and the dialog goes on as chosen.
    for (const auto& c : cases) {
        RecordingDlg dialog("SEH", "c0000005");
        // Kept while the dialog is open, to be compared later with the owner recorded for the
        // message box.
        HWND shown = nullptr;
        // The fixture clears the record once per test, but each row here opens a dialog of its
        // own.
        g_boxes.clear();
        const INT_PTR result = RunModal(dialog, [&](HWND h) {
            shown = h;
            // The box opens checked, so a single click gives the unchecked rows their state.
            if (!c.checked) Click(h, IDC_CRASH_SEND_REPORT);
            c.act(h);
        });
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(dialog.events, c.events) << c.what;
        // Stays empty for the unchecked rows, so the same comparison also shows that those bring
        // up no box.
        std::vector<SBox> told;
        if (c.checked)
            told.push_back(
                {shown,
                 "Сообщение об ошибке не отправлено: не заданы настройки почты для отчётов об ошибках.",
                 "Dalvyn Crash Reporter", MB_OK | MB_ICONWARNING});
        EXPECT_EQ(g_boxes, told) << c.what;
        // In unchecked rows no report is composed, so the flags keep their initial values and say
        // nothing.
        if (c.checked) {
            EXPECT_FALSE(dialog.buttonsEnabledWhileSending) << c.what;
            EXPECT_TRUE(dialog.waitCursorWhileSending) << c.what;
        }
        // Qt stacks override cursors, so a null pointer here means that each wait cursor set has
        // also been restored.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << c.what;
        EXPECT_FALSE(IsWindow(dialog.m_hWnd)) << c.what;
    }
}

TEST_F(CrashReporterDlgTest, SentReportCarriesTheCommentAndTheCrashFilesOfSystemExceptionsOnly) {
    testing_support::TempDir dir;
    testing_support::SmtpServer server(dir);
    CCrashReporter::SetMailSettings(server.Settings());
    WriteCrashFiles();
    // Builds an action that types the comment and then cancels. The box is left checked, so
    // leaving through Cancel still sends the report.
    const auto comment = [](const char* text) {
        return [text](HWND h) {
            SetWindowText(GetDlgItem(h, IDC_CRASH_COMMENT), text);
            Click(h, IDCANCEL);
        };
    };

    {
        RecordingDlg dialog("CConfigNode::Load", "Нет файла");
        EXPECT_EQ(RunModal(dialog, comment("Открыл настройки")), IDCANCEL);
        ASSERT_EQ(server.Received(), 1);
        ASSERT_EQ(server.Split(1), 1) << "an application exception goes without files";
        const std::string body = WithoutCr(server.Part(0, ".bin"));
        EXPECT_NE(body.find(WithoutCr("\r\nException info:\r\nException type: Application Exception\r\n"
                                      "Where: CConfigNode::Load\r\nText: Нет файла\r\n")),
                  std::string::npos)
            << body;
        EXPECT_EQ(body.find("Files in attachment"), std::string::npos);
        EXPECT_NE(body.find(WithoutCr("\r\nUser comment:\r\nОткрыл настройки")), std::string::npos) << body;
        // The files lay ready but were not attached, so they have to stay for a report that does
        // carry them.
        EXPECT_TRUE(fs::exists(Beside(kLog)));
    }
    {
        RecordingDlg dialog("SEH", "c0000005");
        EXPECT_EQ(RunModal(dialog, comment("Нажал «Купить»")), IDCANCEL);
        ASSERT_EQ(server.Received(), 2);
        // Three parts: the text of the report, then the log, then the dump, read below as parts 0,
        // 1 and 2.
        ASSERT_EQ(server.Split(2), 3);
        const std::string body = WithoutCr(server.Part(0, ".bin"));
        EXPECT_NE(body.find("Exception type: System Exception(SEH)\nWhere: SEH\nText: c0000005\n"),
                  std::string::npos)
            << body;
        EXPECT_NE(body.find(std::string("System Exception Handler(SEH) file ") + kLog), std::string::npos);
        EXPECT_NE(body.find("\nUser comment:\nНажал «Купить»"), std::string::npos) << body;
        EXPECT_EQ(server.Part(1, ".bin"), "SEH c0000005\n");
        EXPECT_EQ(server.Part(2, ".bin"), std::string("MDMP\0\1\2", 7));
        // Once the mail has been accepted, the files it carried are removed, so a later report
        // does not send them again.
        EXPECT_FALSE(fs::exists(Beside(kLog)));
        EXPECT_FALSE(fs::exists(Beside(kDump)));
    }

    // A server that cannot be reached: the dialog still ends as chosen and the files wait.
    WriteCrashFiles();
    auto closed = server.Settings();
    // The same settings with the port after the server's own, where that server does not listen.
    // The sum is computed as an int, hence the cast back.
    closed.port = static_cast<WORD>(server.port + 1);
    CCrashReporter::SetMailSettings(closed);
    RecordingDlg dialog("SEH", "c0000005");
    EXPECT_EQ(RunModal(dialog, [](HWND h) { Click(h, IDOK); }), IDOK);
    // The failed sending does not hold up the restart, which still follows the composing of the
    // report.
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"report", "restart"}));
    EXPECT_EQ(server.Received(), 2);
    EXPECT_TRUE(g_boxes.empty()) << "only missing settings are told; a failed send ends as chosen";
    EXPECT_TRUE(fs::exists(Beside(kLog)));
    EXPECT_TRUE(fs::exists(Beside(kDump)));
}

TEST_F(CrashReporterDlgTest, DetailsShowTheSectionsWithoutHeadingsInThePreview) {
    WriteCrashFiles();
    testing_support::CrashInfoProvider provider;
    SetCrashInfoProvider(&provider);
    const std::string files = std::string("System Exception Handler(SEH) file ") + kLog +
                              "\nMemory dump file(minidump) " + kDump + "\n";
    const struct {
        const char* where;
        bool listsFiles;
    } cases[] = {{"SEH", true}, {"CConfigNode::Load", false}};
    for (const auto& c : cases) {
        RecordingDlg dialog(c.where, "");
        std::string shown;
        bool focusOnOk = false;
        bool previewEnded = false;
        const INT_PTR result = RunModal(dialog, [&](HWND h) {
            // Clicking Details runs the preview's modal loop and returns only when the preview has
            // closed. What is done in the preview must therefore be queued before the click, so
            // that it runs inside that inner loop.
            QTimer::singleShot(0, [&, h] {
                const HWND preview = platform::ui::WindowFromWidget(QApplication::activeModalWidget());
                // Had no preview opened, the active modal widget would be the dialog itself, hence
                // the comparison with h.
                ASSERT_TRUE(preview && preview != h);
                EXPECT_EQ(Text(preview), "Содержание сообщения");
                shown = Text(GetDlgItem(preview, IDC_MESSAGE_BODY_TEXT));
                // The window is activated by the loop, and its focus comes with the activation.
                focusOnOk = testing_support::WaitUntil(
                    [&] { return GetFocus() == GetDlgItem(preview, IDC_MESSAGE_BODY_OK); });
                QTest::keyClick(WidgetOf(GetDlgItem(preview, IDC_MESSAGE_BODY_TEXT)), Qt::Key_Escape);
                EXPECT_TRUE(IsWindowVisible(preview)) << "Escape does not close the preview";
                Click(preview, IDC_MESSAGE_BODY_OK);
            });
            Click(h, IDC_CRASH_DETAILS);
            // The click has returned, so the preview is gone; the dialog must be visible and the
            // active modal window again. This is read before EndDialog takes the dialog down as
            // well.
            previewEnded = IsWindowVisible(h) && QApplication::activeModalWidget() == WidgetOf(h);
            ::EndDialog(h, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(focusOnOk) << c.where;
        EXPECT_TRUE(previewEnded) << c.where;

        shown = WithoutCr(shown);
        // The sent report carries headings such as "Exception info:", and the preview must show
        // none of them.
        EXPECT_EQ(shown.find("info:"), std::string::npos) << shown;
        EXPECT_EQ(shown.rfind(Win32::GetOSName(), 0), 0u) << shown;
        // Each search starts where the last piece was found, so the pieces must appear in this
        // order. A missing piece leaves the position as it was, and the rest are still checked.
        size_t at = 0;
        std::vector<std::string> order = {"percent of memory in use ",
                                          "Current system time: ", "Application start time: "};
        if (c.listsFiles) order.push_back(files);
        order.push_back(std::string("Exception type: ") +
                        (c.listsFiles ? "System Exception(SEH)" : "Application Exception") +
                        "\nWhere: " + c.where + "\n");
        order.push_back("Host: trade.example\nUser: Иванов\n");
        for (const std::string& piece : order) {
            const size_t found = shown.find(piece, at);
            EXPECT_NE(found, std::string::npos) << piece << "\n" << shown;
            if (found != std::string::npos) at = found;
        }
        if (!c.listsFiles) {
            EXPECT_EQ(shown.find("seh."), std::string::npos) << shown;
        }
        EXPECT_TRUE(shown.ends_with("User: Иванов\n")) << shown;

        // The start is the provider's tick count, an hour before the fixture ran: later by the time the
        // dialog took to open, seconds on a loaded machine.
        std::tm now{}, start{};
        const size_t n = shown.find("Current system time: "), s = shown.find("Application start time: ");
        ASSERT_NE(n, std::string::npos);
        ASSERT_NE(s, std::string::npos);
        // 21 is the length of "Current system time: " and, below, 24 that of "Application start
        // time: ", so the scan begins at the day. All six numbers must be read.
        ASSERT_EQ(std::sscanf(shown.c_str() + n + 21, "%d.%d.%d %d:%d:%d", &now.tm_mday, &now.tm_mon,
                              &now.tm_year, &now.tm_hour, &now.tm_min, &now.tm_sec),
                  6);
        ASSERT_EQ(std::sscanf(shown.c_str() + s + 24, "%d.%d.%d %d:%d:%d", &start.tm_mday, &start.tm_mon,
                              &start.tm_year, &start.tm_hour, &start.tm_min, &start.tm_sec),
                  6);
        for (std::tm* t : {&now, &start}) {
            // The text counts months from 1 and gives the year in two digits, while tm counts
            // months from 0 and years from 1900: month 2 becomes 1 and year 25 becomes 125.
            t->tm_mon -= 1;
            t->tm_year += 100;
        }
        // timegm applies no time zone, and an offset common to both times cancels out in the
        // difference. 10:00:05 and 09:00:00 give 3605 seconds, within the 60 allowed.
        EXPECT_NEAR(std::difftime(timegm(&now), timegm(&start)), 3600, 60);
    }
}
