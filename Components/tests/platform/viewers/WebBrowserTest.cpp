// The browser control in the real engine, offscreen: values go into a page's fields and come back
// exact, the page's own scripts run, nothing of the page reaches the network or opens a window, and
// the page prints into a PDF file. And the PDF view: a document's pages, and a file that is none.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/TempDir.h"
#include "common/UiDialog.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/viewers/PdfView.h"
#include "platform/viewers/WebBrowser.h"

namespace {

using platform::viewers::SElementWrite;
using platform::viewers::SHtmlElement;
using testing_support::TestDialog;

constexpr int kBrowser = 1156;
constexpr int kPdf = 1643;

bool PumpUntil(const std::function<bool()>& done, int seconds = 60) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > seconds * 1000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A modeless dialog with one browser and one PDF view, counting the browser's notifications.
struct SHost {
    TestDialog dialog{0, {}};
    HWND window = nullptr;
    HWND browser = nullptr;
    int completed = 0;
    int printed = 0;
    int printFailed = 0;

    SHost() {
        platform::viewers::RegisterViewerClasses();
        dialog.onCommand = [this](TestDialog&, WORD id, WORD code) {
            if (id != kBrowser) return;
            completed += code == WBN_DOCUMENTCOMPLETE;
            printed += code == WBN_PRINTED;
            printFailed += code == WBN_PRINTFAILED;
        };
        const platform::ui::DialogTemplate page{0,
                                                "Страница",
                                                300,
                                                200,
                                                "Tahoma",
                                                8,
                                                DS_SETFONT | WS_POPUP | WS_CAPTION | WS_THICKFRAME,
                                                {{kWebBrowserClass, kBrowser, "", 0, 0, 300, 150, WS_TABSTOP},
                                                 {kPdfViewClass, kPdf, "", 0, 150, 300, 50, 0}}};
        window = platform::ui::CreateDialogFromTemplate(page, nullptr, &dialog, 0);
        browser = GetDlgItem(window, kBrowser);
        ShowWindow(window, SW_SHOW);
    }
    ~SHost() {
        if (window) DestroyWindow(window);
    }

    bool Load(const std::string& html) {
        const int before = completed;
        return platform::viewers::WriteDocument(browser, html, "Отчет") &&
               PumpUntil([&] { return completed > before; });
    }
    std::vector<SHtmlElement> Read(const std::vector<std::string>& ids) {
        std::vector<SHtmlElement> elements;
        bool done = false;
        EXPECT_TRUE(platform::viewers::ReadElements(browser, ids, [&](std::vector<SHtmlElement> read) {
            elements = std::move(read);
            done = true;
        }));
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        return elements;
    }
    void Write(const std::vector<SElementWrite>& writes) {
        bool done = false;
        EXPECT_TRUE(platform::viewers::WriteElements(browser, writes, [&] { done = true; }));
        EXPECT_TRUE(PumpUntil([&] { return done; }));
    }
};

// A listener on the loopback that counts the connections made to it.
class CCountingListener {
public:
    CCountingListener() {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_socket, 16);
        socklen_t length = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            for (;;) {
                const int client = ::accept(m_socket, nullptr, nullptr);
                if (client < 0 || m_stop) break;
                ++m_connections;
                ::close(client);
            }
        });
    }
    ~CCountingListener() {
        m_stop = true;
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        m_thread.join();
    }
    int Port() const { return m_port; }
    int Connections() const { return m_connections; }

private:
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

TEST(WebBrowser, ValuesGoIntoTheFieldsAndComeBackExact) {
    SHost host;
    ASSERT_TRUE(
        host.Load("<html><head><meta charset=\"utf-8\"></head><body>"
                  "<input type=\"text\" id=\"I_NAME\"><textarea name=\"I_NOTE\"></textarea>"
                  "<input type=\"radio\" id=\"I_KIND\"><select id=\"I_BOARD\"><option value=\"EQBR\">"
                  "Акции</option><option value=\"PSFU\">Срочный</option></select></body></html>"));
    const std::string tricky = "Иванов <b>&amp; \"сын\"</script><script>alert(1)</script> ё№";
    host.Write({{"I_NAME", SElementWrite::EKind::Value, tricky},
                {"I_NOTE", SElementWrite::EKind::Value, "строка\nвторая"},
                {"I_KIND", SElementWrite::EKind::Checked, "", true},
                {"I_BOARD", SElementWrite::EKind::SelectedIndex, "", false, 1},
                {"I_ABSENT", SElementWrite::EKind::Value, "x"}});
    const std::vector<SHtmlElement> read = host.Read({"I_NAME", "I_NOTE", "I_KIND", "I_BOARD", "I_ABSENT"});
    ASSERT_EQ(read.size(), 5u);
    EXPECT_TRUE(read[0].IsTextInput());
    EXPECT_EQ(read[0].value, tricky);
    EXPECT_TRUE(read[1].IsTextArea()) << "found by its name";
    EXPECT_EQ(read[1].value, "строка\nвторая");
    EXPECT_TRUE(read[2].IsRadio());
    EXPECT_TRUE(read[2].checked);
    EXPECT_TRUE(read[3].IsSelect());
    EXPECT_EQ(read[3].selectedIndex, 1);
    EXPECT_EQ(read[3].value, "PSFU");
    EXPECT_FALSE(read[4].found);
}

TEST(WebBrowser, ThePagesOwnScriptsRunAndItsDefinitionsDoNotChangeWhatIsRead) {
    SHost host;
    ASSERT_TRUE(
        host.Load("<html><body><input type=\"text\" id=\"A\"><input type=\"text\" id=\"B\" value=\"b\">"
                  "<script>document.getElementById('A').value = 'из сценария';"
                  "JSON.stringify = function() { return '[]'; };"
                  "document.getElementsByTagName = function() { return []; };</script></body></html>"));
    const std::vector<SHtmlElement> read = host.Read({"A", "B"});
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].value, "из сценария");
    EXPECT_EQ(read[1].value, "b");
}

TEST(WebBrowser, NothingOfThePageReachesTheNetworkOrOpensAWindowOrNavigates) {
    CCountingListener listener;
    SHost host;
    const std::string base = "http://127.0.0.1:" + std::to_string(listener.Port());
    ASSERT_TRUE(
        host.Load("<html><body><input type=\"text\" id=\"R\" value=\"\">"
                  "<img src=\"" +
                  base +
                  "/picture.png\">"
                  "<iframe src=\"" +
                  base +
                  "/frame\"></iframe>"
                  "<link rel=\"stylesheet\" href=\"" +
                  base +
                  "/style.css\">"
                  "<form id=\"F\" action=\"" +
                  base +
                  "/send\" method=\"post\"><input name=\"q\" value=\"1\"></form>"
                  "<script>var r = [];"
                  "fetch('" +
                  base +
                  "/fetch').catch(function() { r.push('fetch'); });"
                  "try { var w = window.open('" +
                  base +
                  "/window'); r.push(w ? 'window' : 'nowindow'); }"
                  " catch (e) { r.push('nowindow'); }"
                  "try { new WebSocket('ws://127.0.0.1:" +
                  std::to_string(listener.Port()) +
                  "/'); } catch (e) {}"
                  "document.getElementById('F').submit();"
                  "setTimeout(function() { document.getElementById('R').value = r.join(','); }, 500);"
                  "</script></body></html>"));
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<SHtmlElement> read = host.Read({"R"});
        return read.size() == 1 && read[0].value.find("fetch") != std::string::npos;
    }));
    // Whatever was asked for has had its time to arrive.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    PumpUntil([&] { return std::chrono::steady_clock::now() > until; });
    EXPECT_EQ(listener.Connections(), 0);
    const std::vector<SHtmlElement> read = host.Read({"R", "F"});
    ASSERT_EQ(read.size(), 2u);
    EXPECT_NE(read[0].value.find("nowindow"), std::string::npos) << read[0].value;
    EXPECT_TRUE(read[1].found) << "the form's submit left the page where it was";
    EXPECT_EQ(host.completed, 1) << "no other page loaded";
}

TEST(WebBrowser, ThePagePrintsIntoAPdfFile) {
    SHost host;
    ASSERT_TRUE(host.Load("<html><body><p>Поручение на вывод средств</p></body></html>"));
    testing_support::TempDir folder;
    const std::string file = folder.file("form.pdf");
    DEVMODE mode{};
    ASSERT_TRUE(platform::viewers::PrintDocument(host.browser, kPdfPrinter, mode, file));
    EXPECT_FALSE(platform::viewers::PrintDocument(host.browser, kPdfPrinter, mode, file))
        << "one job at a time";
    ASSERT_TRUE(PumpUntil([&] { return host.printed + host.printFailed > 0; }));
    EXPECT_EQ(host.printed, 1);
    const std::string text = folder.file("form.txt");
    ASSERT_EQ(std::system(("pdftotext -enc UTF-8 '" + file + "' '" + text + "'").c_str()), 0);
    EXPECT_NE(testing_support::ReadAll(text).find(
                  "\xD0\x9F\xD0\xBE\xD1\x80\xD1\x83\xD1\x87\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5"),
              std::string::npos)
        << "the form's text, \"Поручение\" in UTF-8";
}

TEST(PdfView, ShowsTheDocumentsPagesAndRefusesAFileThatIsNone) {
    SHost host;
    const HWND view = GetDlgItem(host.window, kPdf);
    testing_support::TempDir folder;
    // Two pages, printed by the browser itself.
    ASSERT_TRUE(
        host.Load("<html><body><p>один</p><p style=\"page-break-before: always\">два</p></body></html>"));
    const std::string pdf = folder.file("two.pdf");
    DEVMODE mode{};
    ASSERT_TRUE(platform::viewers::PrintDocument(host.browser, kPdfPrinter, mode, pdf));
    ASSERT_TRUE(PumpUntil([&] { return host.printed > 0; }));
    ASSERT_TRUE(platform::viewers::LoadPdf(view, pdf));
    FILE* info = ::popen(("pdfinfo '" + pdf + "' | sed -n 's/^Pages: *//p'").c_str(), "r");
    ASSERT_NE(info, nullptr);
    char pages[32] = {};
    ASSERT_NE(std::fgets(pages, sizeof pages, info), nullptr);
    ::pclose(info);
    EXPECT_EQ(platform::viewers::GetPdfPageCount(view), std::stoi(pages));
    EXPECT_EQ(platform::viewers::GetPdfPageCount(view), 2);

    const std::string fake = folder.file("x.pdf");
    testing_support::WriteAll(fake, "MZ not a document");
    EXPECT_FALSE(platform::viewers::LoadPdf(view, fake));
    EXPECT_EQ(platform::viewers::GetPdfPageCount(view), 0);
    EXPECT_FALSE(platform::viewers::LoadPdf(host.browser, pdf)) << "a browser is no PDF view";

    // The view goes with its dialog while it shows a document.
    ASSERT_TRUE(platform::viewers::LoadPdf(view, pdf));
    DestroyWindow(std::exchange(host.window, nullptr));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(IsWindow(view));
}

}  // namespace
