// The browser control in the real engine, offscreen: values go into a page's fields and come back
// exact, the page's own scripts run, nothing of the page reaches the network (peer connections and
// connections opened ahead included) or opens a window, and the page prints into a PDF file; the
// engine starts as root, refuses to start without its helper program instead of ending the program,
// and a page whose process is killed is reported gone. And the PDF view: a document's pages, and a
// file that is none.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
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
#include "platform/viewers/BrowserEngine.h"
#include "platform/viewers/PdfView.h"
#include "platform/viewers/WebBrowser.h"

namespace {

using platform::viewers::SElementWrite;
using platform::viewers::SHtmlElement;
using testing_support::TestDialog;

// The dialog's command handler counts notifications from this id only, so a notification from the
// PDF view never touches the counters.
constexpr int kBrowser = 1156;
constexpr int kPdf = 1643;

// Runs the event loop on the calling thread until the condition holds, and gives false once the
// limit has passed. The condition is asked first, so one that already holds returns without
// pumping. It may pump events itself, as the tests do by calling Read inside it.
bool PumpUntil(const std::function<bool()>& done, int seconds = 60) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > seconds * 1000) return false;
        // The 20 ms bound brings control back to the condition and the time limit even while
        // events keep arriving.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A modeless dialog with one browser and one PDF view, counting the browser's notifications.
struct SHost {
    TestDialog dialog{0, {}};
    // A test that destroys the dialog itself must set this to null, which makes the destructor
    // leave it alone.
    HWND window = nullptr;
    HWND browser = nullptr;
    // The counters only grow within a host's life, so a wait for a new event compares with the
    // value taken before the action.
    int completed = 0;
    int printed = 0;
    int printFailed = 0;
    int pageFailed = 0;

    SHost() {
        // The template below names both window classes, so they are registered before the dialog
        // is created.
        platform::viewers::RegisterViewerClasses();
        // The handler keeps this object's address, so a host must stay where it was constructed.
        // It is set before the window exists, which lets notifications sent during creation count
        // too.
        dialog.onCommand = [this](TestDialog&, WORD id, WORD code) {
            if (id != kBrowser) return;
            // Each comparison adds 0 or 1, so one notification raises at most one counter, and
            // codes not named here change nothing.
            completed += code == WBN_DOCUMENTCOMPLETE;
            printed += code == WBN_PRINTED;
            printFailed += code == WBN_PRINTFAILED;
            pageFailed += code == WBN_PAGEFAILED;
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
    // The window goes in the destructor's body, while the dialog object and the counters its
    // handler writes to are still alive.
    ~SHost() {
        if (window) DestroyWindow(window);
    }

    bool Load(const std::string& html) {
        // Taken before the write, so a completion that arrives during the call is not missed. On a
        // second load the count is already 1 and the wait ends at 2; an earlier page's completion
        // cannot satisfy it. A refused write returns false at once without waiting.
        const int before = completed;
        return platform::viewers::WriteDocument(browser, html, "Отчет") &&
               PumpUntil([&] { return completed > before; });
    }
    // Turns the callback's answer into a return value by pumping events until the callback has
    // run. The tests expect one entry per id in the order asked, with `found` false for an id the
    // page lacks.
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
    // Returns after the callback, so a Read that follows sees the written values.
    void Write(const std::vector<SElementWrite>& writes) {
        bool done = false;
        EXPECT_TRUE(platform::viewers::WriteElements(browser, writes, [&] { done = true; }));
        EXPECT_TRUE(PumpUntil([&] { return done; }));
    }
};

// A listener on the loopback that counts what reaches it: the connections made to it (TCP) or the
// datagrams sent to it (UDP).
class CCountingListener {
public:
    explicit CCountingListener(int type = SOCK_STREAM) : m_type(type) {
        m_socket = ::socket(AF_INET, type, 0);
        // The port stays 0 in the zeroed address, so the system picks a free one at bind;
        // getsockname then tells which. Tests running side by side therefore do not compete for a
        // fixed port.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // A datagram socket receives as soon as it is bound; only the stream socket needs to
        // listen.
        if (type == SOCK_STREAM) ::listen(m_socket, 16);
        socklen_t length = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // Started last, once the socket is bound and the port known, as the thread uses the socket
        // straight away.
        m_thread = std::thread([this] {
            for (;;) {
                if (m_type == SOCK_DGRAM) {
                    char datagram[2048];
                    const ssize_t got = ::recv(m_socket, datagram, sizeof datagram, 0);
                    // An empty datagram gives 0 and still counts, so only a negative result is an
                    // error. A shutdown can also wake the call with 0, and then the stop flag ends
                    // the loop before anything is counted.
                    if (got < 0 || m_stop) break;
                    ++m_connections;
                    continue;
                }
                const int client = ::accept(m_socket, nullptr, nullptr);
                if (client < 0 || m_stop) break;
                // The connection alone is counted and then closed unread; what the page would have
                // sent over it does not matter.
                ++m_connections;
                ::close(client);
            }
        });
    }
    ~CCountingListener() {
        // The flag is set before the shutdown, so the thread finds it when the blocked call wakes.
        // The join must come before the members go: destroying a thread that is still joinable
        // ends the program.
        m_stop = true;
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        m_thread.join();
    }
    int Port() const { return m_port; }
    // Connections accepted, or datagrams received.
    int Connections() const { return m_connections; }

private:
    int m_type;
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    // Raised on the listener's thread and read on the test's.
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

// Lets the engine's sockets have their time, pumping events.
void WaitAWhile(std::chrono::seconds time) {
    // The steady clock is not moved by changes of the system time. The wait has to be shorter than
    // PumpUntil's default of 60 seconds, which would otherwise cut it short.
    const auto until = std::chrono::steady_clock::now() + time;
    PumpUntil([&] { return std::chrono::steady_clock::now() > until; });
}

TEST(WebBrowser, ValuesGoIntoTheFieldsAndComeBackExact) {
    SHost host;
    ASSERT_TRUE(
        host.Load("<html><head><meta charset=\"utf-8\"></head><body>"
                  "<input type=\"text\" id=\"I_NAME\"><textarea name=\"I_NOTE\"></textarea>"
                  "<input type=\"radio\" id=\"I_KIND\"><select id=\"I_BOARD\"><option value=\"EQBR\">"
                  "Акции</option><option value=\"PSFU\">Срочный</option></select></body></html>"));
    // Quotes, an entity, a closing script tag and letters outside ASCII: a value pasted unescaped
    // into a script or into markup would end early, run the alert or come back altered.
    const std::string tricky = "Иванов <b>&amp; \"сын\"</script><script>alert(1)</script> ё№";
    // I_NOTE exists only as a name, not as an id, and I_ABSENT not at all. The write must still
    // complete and set the others.
    host.Write({{"I_NAME", SElementWrite::EKind::Value, tricky},
                {"I_NOTE", SElementWrite::EKind::Value, "строка\nвторая"},
                {"I_KIND", SElementWrite::EKind::Checked, "", true},
                {"I_BOARD", SElementWrite::EKind::SelectedIndex, "", false, 1},
                {"I_ABSENT", SElementWrite::EKind::Value, "x"}});
    const std::vector<SHtmlElement> read = host.Read({"I_NAME", "I_NOTE", "I_KIND", "I_BOARD", "I_ABSENT"});
    // The absent element keeps its place in the answer, so the indexes below match the ids asked
    // for.
    ASSERT_EQ(read.size(), 5u);
    EXPECT_TRUE(read[0].IsTextInput());
    EXPECT_EQ(read[0].value, tricky);
    EXPECT_TRUE(read[1].IsTextArea()) << "found by its name";
    EXPECT_EQ(read[1].value, "строка\nвторая");
    EXPECT_TRUE(read[2].IsRadio());
    EXPECT_TRUE(read[2].checked);
    EXPECT_TRUE(read[3].IsSelect());
    // The index counts from 0, so 1 is the second option, whose value is \"PSFU\".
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
    // The page has replaced JSON.stringify and getElementsByTagName with versions that give
    // nothing. A reader that relied on the page's own functions would get an empty list here and
    // fail the size check.
    const std::vector<SHtmlElement> read = host.Read({"A", "B"});
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].value, "из сценария");
    EXPECT_EQ(read[1].value, "b");
}

TEST(WebBrowser, NothingOfThePageReachesTheNetworkOrOpensAWindowOrNavigates) {
    // Declared before the host, so it is destroyed after it and is still listening while the page
    // is taken down.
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
    // The page fills R once, 500 ms after its script ran. window.open is answered at once and the
    // fetch is rejected later, so a blocked page gives \"nowindow,fetch\". A fetch that succeeded
    // would never add its word and the wait would run out.
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<SHtmlElement> read = host.Read({"R"});
        return read.size() == 1 && read[0].value.find("fetch") != std::string::npos;
    }));
    // Whatever was asked for has had its time to arrive.
    WaitAWhile(std::chrono::seconds(2));
    EXPECT_EQ(listener.Connections(), 0);
    const std::vector<SHtmlElement> read = host.Read({"R", "F"});
    ASSERT_EQ(read.size(), 2u);
    EXPECT_NE(read[0].value.find("nowindow"), std::string::npos) << read[0].value;
    EXPECT_TRUE(read[1].found) << "the form's submit left the page where it was";
    // The one completion is that of Load itself; the form's target or any other page loaded in its
    // place would have raised the count.
    EXPECT_EQ(host.completed, 1) << "no other page loaded";
}

// The channels that are no address the page asks for: peer connections gathering through STUN and
// TURN servers (also from a frame of the page's own), WebTransport, and the hints that open
// connections ahead. A listener of each kind on the loopback sees nothing of them.
TEST(WebBrowser, NoPeerConnectionOrConnectionAheadOfThePageReachesTheNetwork) {
    // TCP and UDP ports are separate, so each kind needs a listener of its own; STUN and TURN are
    // tried over both.
    CCountingListener tcp;
    CCountingListener udp(SOCK_DGRAM);
    SHost host;
    const std::string tcpAt = "127.0.0.1:" + std::to_string(tcp.Port());
    const std::string udpAt = "127.0.0.1:" + std::to_string(udp.Port());
    const std::string servers =
        "[{urls: 'stun:" + udpAt + "'}, {urls: 'stun:" + tcpAt + "?transport=tcp'}, {urls: ['turn:" + udpAt +
        "?transport=udp', 'turn:" + tcpAt + "?transport=tcp'], username: 'u', credential: 'p'}]";
    // The second gather takes its constructor from a fresh iframe, which has a global object of
    // its own, so a block placed only on the main page's constructor would be passed by. Each
    // attempt has its own try, so one that throws does not keep the later ones from running.
    ASSERT_TRUE(host.Load(
        "<html><head><link rel=\"preconnect\" href=\"http://" + tcpAt +
        "\"><link rel=\"dns-prefetch\" href=\"http://" + tcpAt + "\"><link rel=\"prefetch\" href=\"http://" +
        tcpAt +
        "/next\"></head><body><input type=\"text\" id=\"R\" value=\"\">"
        "<a id=\"L\" href=\"http://" +
        tcpAt + "/link\" ping=\"http://" + tcpAt +
        "/ping\">link</a>"
        "<script>var r = [];"
        "function gather(Peer) {"
        "  var peer = new Peer({iceServers: " +
        servers +
        ", iceTransportPolicy: 'all'});"
        "  peer.createDataChannel('d');"
        "  peer.onicecandidate = function(e) { if (e.candidate) r.push('candidate'); };"
        "  peer.createOffer().then(function(o) { return peer.setLocalDescription(o); })"
        "      .then(function() { r.push('offer'); }, function() { r.push('nooffer'); });"
        "}"
        "try { gather(RTCPeerConnection); } catch (e) { r.push('nopeer'); }"
        "try { var f = document.createElement('iframe'); document.body.appendChild(f);"
        "      gather(f.contentWindow.RTCPeerConnection || f.contentWindow.webkitRTCPeerConnection); }"
        "catch (e) { r.push('noframepeer'); }"
        "try { new WebTransport('https://" +
        udpAt +
        "/'); } catch (e) { r.push('notransport'); }"
        "try { new EventSource('http://" +
        tcpAt +
        "/events'); } catch (e) {}"
        "try { navigator.sendBeacon('http://" +
        tcpAt +
        "/beacon', 'b'); } catch (e) {}"
        "setTimeout(function() { r.push('waited'); document.getElementById('R').value = r.join(','); },"
        "           3000);"
        "</script></body></html>"));
    // Kept outside the wait so that the failure messages below can tell what the page managed to
    // do. No particular outcome is required of it, only that nothing arrived.
    std::string tried;
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<SHtmlElement> read = host.Read({"R"});
        tried = read.empty() ? std::string() : read[0].value;
        return tried.find("waited") != std::string::npos;
    }));
    // The page has already waited 3 seconds before writing \"waited\"; this adds time for retries
    // and late connections before the counts are read.
    WaitAWhile(std::chrono::seconds(3));
    EXPECT_EQ(udp.Connections(), 0) << "datagrams reached the listener; the page did " << tried;
    EXPECT_EQ(tcp.Connections(), 0) << "connections reached the listener; the page did " << tried;
}

TEST(WebBrowser, ThePagePrintsIntoAPdfFile) {
    SHost host;
    ASSERT_TRUE(host.Load("<html><body><p>Поручение на вывод средств</p></body></html>"));
    testing_support::TempDir folder;
    const std::string file = folder.file("form.pdf");
    DEVMODE mode{};
    ASSERT_TRUE(platform::viewers::PrintDocument(host.browser, kPdfPrinter, mode, file));
    // No events are pumped between the two calls, so the first job has not been reported finished
    // when the second is asked for.
    EXPECT_FALSE(platform::viewers::PrintDocument(host.browser, kPdfPrinter, mode, file))
        << "one job at a time";
    // Either outcome ends the wait, so a failed print shows at the next check instead of after the
    // full time limit.
    ASSERT_TRUE(PumpUntil([&] { return host.printed + host.printFailed > 0; }));
    EXPECT_EQ(host.printed, 1);
    const std::string text = folder.file("form.txt");
    // Needs the pdftotext tool. Finding the word in its output shows that the page went into the
    // file as text with usable character codes, not merely as a picture.
    ASSERT_EQ(std::system(("pdftotext -enc UTF-8 '" + file + "' '" + text + "'").c_str()), 0);
    EXPECT_NE(testing_support::ReadAll(text).find(
                  "\xD0\x9F\xD0\xBE\xD1\x80\xD1\x83\xD1\x87\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5"),
              std::string::npos)
        << "the form's text, \"Поручение\" in UTF-8";
}

// The engine starts once a process: each case runs in a process of its own, which ends with 0 when
// all held and says on its error output what did not.
void InFreshProcess(const std::function<bool()>& body) {
    // In this style the child runs the test binary anew and goes through the test up to this
    // point, so it does not inherit an engine or threads that earlier tests started.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool held = body();
            std::fflush(stderr);
            ::_exit(held ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Hands the condition back, so checks can be chained. The callers put this call before `&& held`:
// the other way round, the first failure would short-circuit and the later ones would go
// unreported.
bool Told(bool held, const std::string& what) {
    if (!held) std::fprintf(stderr, "not so: %s\n", what.c_str());
    return held;
}

// Chromium refuses to run as root inside its sandbox and ends the process; the engine starts without
// it as root only, saying so, after the program has saved what it must, and the flags it was given
// go to no program started later.
TEST(BrowserEngine, AsRootTheEngineStartsWithoutItsSandboxAndSaysSo) {
    if (::geteuid() != 0) GTEST_SKIP() << "not root";
    InFreshProcess([] {
        ::unsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--lang=ru", 1);
        int saved = 0;
        std::vector<std::string> notices;
        // Set before the host is made and the page loaded, so the hooks are in place whenever the
        // engine starts.
        platform::viewers::SetEngineHooks(
            {[&] { ++saved; }, [&](const std::string& text) { notices.push_back(text); }});
        SHost host;
        bool held = Told(host.Load("<html><body><input type=\"text\" id=\"A\" value=\"есть\"></body></html>"),
                         "the page loaded");
        const std::vector<SHtmlElement> read = host.Read({"A"});
        held = Told(read.size() == 1 && read[0].value == "есть", "the page's field read") && held;
        held = Told(saved == 1, "saved once before the start") && held;
        // Exactly one notice is expected, and it must name both the reason and the flag.
        held = Told(notices.size() == 1 && notices[0].find("root") != std::string::npos &&
                        notices[0].find("--no-sandbox") != std::string::npos,
                    "the event log told") &&
               held;
        // The comparison is exact, so a value left as \"--lang=ru --no-sandbox\" would fail.
        return Told(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") == "--lang=ru", "the flags given back") && held;
    });
}

// Without its helper program the engine would end the process; it is refused instead, and the
// control says why.
TEST(BrowserEngine, WithoutItsHelperProgramTheEngineIsRefusedAndTheProgramGoesOn) {
    InFreshProcess([] {
        ::setenv("QTWEBENGINEPROCESS_PATH", "/nonexistent/QtWebEngineProcess", 1);
        std::string fault;
        // Asked directly first, before any control exists; the write below then has to be refused
        // as well.
        bool held = Told(!platform::viewers::PrepareEngine(fault), "refused");
        held =
            Told(fault.find("QtWebEngineProcess") != std::string::npos, "the fault named: " + fault) && held;
        SHost host;
        // Called directly rather than through Load, since a refusal is the expected answer and no
        // completion follows it.
        held =
            Told(!platform::viewers::WriteDocument(host.browser, "<html></html>", "x"), "nothing written") &&
            held;
        const platform::ui::WindowObject* shown = platform::ui::FindWindow(host.browser);
        // The text is read as a Qt property by name, so the test need not know the widget's class.
        // A widget without that property gives an empty string and fails the check.
        return Told(shown && shown->widget &&
                        shown->widget->property("text").toString().contains("QtWebEngineProcess"),
                    "the control says why") &&
               held;
    });
}

// A page whose process dies is reported to the parent, and a page written again shows.
TEST(WebBrowser, APageWhoseProcessIsKilledIsReportedGone) {
    SHost host;
    ASSERT_TRUE(host.Load("<html><body><input type=\"text\" id=\"A\" value=\"1\"></body></html>"));
    auto* view = qobject_cast<QWebEngineView*>(platform::ui::FindWindow(host.browser)->widget.data());
    ASSERT_NE(view, nullptr);
    const qint64 renderer = view->page()->renderProcessPid();
    // Qt gives 0 when the page has no renderer process, and kill with 0 would signal the test's
    // own process group, so the test must stop here in that case.
    ASSERT_GT(renderer, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(renderer), SIGKILL), 0);
    ASSERT_TRUE(PumpUntil([&] { return host.pageFailed > 0; }));
    // The page was complete before the kill, so the control has to drop that state when the
    // process is gone.
    EXPECT_FALSE(platform::viewers::IsDocumentComplete(host.browser));
    // The new value differs from the first page's, so reading \"2\" proves that the fresh page is
    // shown.
    ASSERT_TRUE(host.Load("<html><body><input type=\"text\" id=\"A\" value=\"2\"></body></html>"));
    const std::vector<SHtmlElement> read = host.Read({"A"});
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].value, "2");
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
    // An independent count: pdfinfo prints a line such as \"Pages:   2\" and sed leaves only the
    // number. std::stoi stops at the line end that fgets keeps.
    FILE* info = ::popen(("pdfinfo '" + pdf + "' | sed -n 's/^Pages: *//p'").c_str(), "r");
    ASSERT_NE(info, nullptr);
    char pages[32] = {};
    ASSERT_NE(std::fgets(pages, sizeof pages, info), nullptr);
    ::pclose(info);
    EXPECT_EQ(platform::viewers::GetPdfPageCount(view), std::stoi(pages));
    // Checked against the number as well, so the forced page break is known to have produced a
    // second page.
    EXPECT_EQ(platform::viewers::GetPdfPageCount(view), 2);

    const std::string fake = folder.file("x.pdf");
    // The name ends in .pdf but the bytes are no PDF, so the refusal has to come from the content.
    testing_support::WriteAll(fake, "MZ not a document");
    EXPECT_FALSE(platform::viewers::LoadPdf(view, fake));
    // A failed load leaves the view empty; the two pages shown before do not stay.
    EXPECT_EQ(platform::viewers::GetPdfPageCount(view), 0);
    EXPECT_FALSE(platform::viewers::LoadPdf(host.browser, pdf)) << "a browser is no PDF view";

    // The view goes with its dialog while it shows a document.
    ASSERT_TRUE(platform::viewers::LoadPdf(view, pdf));
    // The handle is cleared as it is passed on, so the host's destructor does not destroy the
    // window a second time.
    DestroyWindow(std::exchange(host.window, nullptr));
    // Objects handed to deleteLater wait for a deferred-delete event. Sending those events now
    // completes the deletion inside the test, while the view still has its document.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(IsWindow(view));
}

}  // namespace
