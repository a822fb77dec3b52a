// The browser control over Qt WebEngine. The page comes from memory as a data address; one profile
// for every browser keeps nothing on disk and refuses every request that is not that page, and each
// page accepts the one navigation WriteDocument starts; what no request carries (peer connections,
// connections opened ahead) the engine's start locks out. The program's scripts run in a world of
// their own beside the page's, so that nothing the page defines changes what they read.
#include "platform/viewers/WebBrowser.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <memory>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/viewers/BrowserEngine.h"

namespace platform::viewers {

// Declared here by hand because PdfView.h does not offer it. The definition is in PdfView.cpp, so
// name, namespace and signature must stay the same in both.
void RegisterPdfViewClass();

namespace {

using gdi::FromQString;
using gdi::ToQString;
using ui::WindowObject;

// The address scheme of a page from memory; anything else is outside.
constexpr char kPageScheme[] = "data";

class CRefuseOutside : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        // Both conditions must hold: a main frame asking for an http address is blocked, and so is
        // a data address asked for as anything but the main frame.
        const bool page = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame &&
                          info.requestUrl().scheme() == kPageScheme;
        if (!page) info.block(true);
    }
};

// Made at the first browser and shared from then on. The application owns it, and the QPointer
// turns null when it goes, so no dangling profile is handed out. PrepareEngine must have succeeded
// before the first call, because making the profile starts the engine with the flags set there.
QWebEngineProfile& LockedProfile() {
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        // No storage name: off the record, nothing of it on disk.
        profile = new QWebEngineProfile(QCoreApplication::instance());
        // Must follow the line that makes the profile: it puts the environment variable back to
        // its earlier value, and done sooner the engine would start without the proxy flags.
        EngineFlagsRead();
        profile->setHttpCacheType(QWebEngineProfile::NoCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        profile->setSpellCheckEnabled(false);
        // The profile does not take ownership of an interceptor, so the profile is passed as its
        // parent to have it freed along with it.
        profile->setUrlRequestInterceptor(new CRefuseOutside(profile));
        // A profile's settings are the defaults of each page made on it, so they are set here
        // once, before the first page exists.
        QWebEngineSettings* settings = profile->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
        settings->setAttribute(QWebEngineSettings::WebGLEnabled, false);
        settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
        settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
        settings->setAttribute(QWebEngineSettings::AllowWindowActivationFromJavaScript, false);
        settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
        settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
        settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    }
    return *profile;
}

// A page that stays on the document it was given: m_ownLoads counts the navigations still allowed,
// and links, scripts and frames find it at 0 or are refused for another reason.
class CLockedPage : public QWebEnginePage {
public:
    explicit CLockedPage(QObject* parent) : QWebEnginePage(&LockedProfile(), parent) {
        // Each permission request is answered with a denial at once, so no question reaches the
        // user and the page is not left waiting.
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl& origin, Feature feature) {
                    setFeaturePermission(origin, feature, PermissionDeniedByUser);
                });
    }
    // Set, not added to: whether the count was 0 or 1, it is 1 afterwards, so unused permissions
    // do not pile up.
    void ExpectOwnLoad() { m_ownLoads = 1; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool mainFrame) override {
        // The count is used up only by a main frame navigation to a data address. After
        // WriteDocument it is 1, the document's own navigation brings it to 0, and a link clicked
        // later is refused whatever its scheme. A frame's attempt is refused without spending the
        // count.
        if (!mainFrame || url.scheme() != kPageScheme || m_ownLoads == 0) return false;
        --m_ownLoads;
        return true;
    }
    // Null tells the engine that no window is made, so a popup or a link to a new window comes to
    // nothing.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    // An empty list counts as a cancelled file dialog: the page gets no file and no dialog shows.
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override { return {}; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}

private:
    int m_ownLoads = 0;
};

// The state of one browser window. Before the first WriteDocument, and after the page's process
// has failed, loading and complete are both false; during a load only loading is true, after it
// only complete.
struct SBrowserState : ui::ClassState {
    bool loading = false;
    bool complete = false;
    std::string title;
    // Kept here because QWebEngineView::print returns before the job is done and goes on using the
    // printer. EndPrint frees it. It stays null when printing to a PDF file.
    std::unique_ptr<QPrinter> printer;
    bool printing = false;
    // Set as the view starts to go: a script's answer that comes while it goes (its page answers
    // what is pending as it is deleted) finds nothing to call.
    std::shared_ptr<bool> gone = std::make_shared<bool>(false);
};

// Null for an unknown handle, for a window of another class, and for a browser window that holds
// only the label put there when the engine could not start. In that last case `window` is filled
// all the same, so callers must test the returned view.
QWebEngineView* BrowserOf(HWND browser, WindowObject** window = nullptr) {
    WindowObject* w = ui::FindWindow(browser);
    if (!w || !w->cls || w->cls->name != kWebBrowserClass) return nullptr;
    if (window) *window = w;
    return qobject_cast<QWebEngineView*>(w->widget.data());
}

void Notify(HWND browser, WORD code) {
    if (WindowObject* w = ui::FindWindow(browser)) ui::NotifyParent(*w, code);
}

// Both ways of printing end here. The flag is cleared and the printer freed before the parent is
// told, so a handler of the notification can start the next print at once.
void EndPrint(HWND browser, bool printed) {
    WindowObject* w = ui::FindWindow(browser);
    if (!w) return;
    SBrowserState& state = ui::StateOf<SBrowserState>(*w);
    state.printing = false;
    state.printer.reset();
    Notify(browser, printed ? WBN_PRINTED : WBN_PRINTFAILED);
}

// The script's text of a value: a JSON literal, which JavaScript reads as written.
QString Literal(const QJsonValue& value) {
    // QJsonDocument writes only arrays and objects at the top level, so the value is wrapped in an
    // array and the two brackets are cut off again: the text a"b becomes ["a\"b"] and then "a\"b".
    // Quotes, backslashes and line breaks come out escaped, so a text cannot end its literal
    // early.
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact))
        .chopped(1)
        .mid(1);
}

QWidget* CreateBrowser(WindowObject& w, const ui::CreateParams& p) {
    // Where the engine cannot start the control only says why: it is no browser to the calls below.
    std::string fault;
    if (!PrepareEngine(fault)) return new QLabel(ToQString("Браузер не запущен: " + fault), p.parentWidget);
    auto* view = new QWebEngineView(p.parentWidget);
    // The page must be in place before the connections below, which are made to view->page().
    // WriteDocument also relies on it when it casts the page to CLockedPage.
    view->setPage(new CLockedPage(view));
    view->setContextMenuPolicy(Qt::NoContextMenu);
    view->setAcceptDrops(false);
    // The handlers keep the handle and look the window up each time, since a signal may come after
    // the window object has gone.
    const HWND h = w.handle;
    // The handler holds its own share of the flag, as the script callbacks do, so the flag
    // outlives the window's state.
    QObject::connect(view, &QObject::destroyed,
                     [gone = ui::StateOf<SBrowserState>(w).gone] { *gone = true; });
    QObject::connect(view, &QWebEngineView::loadFinished, [h](bool) {
        WindowObject* o = ui::FindWindow(h);
        if (!o) return;
        SBrowserState& state = ui::StateOf<SBrowserState>(*o);
        // Only a load begun by WriteDocument counts. A second report, or one that comes after the
        // page's process has failed, finds loading false and is dropped. The signal's success
        // value is ignored, so a load that ended badly completes too.
        if (!state.loading) return;
        state.loading = false;
        state.complete = true;
        auto* shown = qobject_cast<QWebEngineView*>(o->widget.data());
        // The title print headers show.
        if (shown && !state.title.empty())
            shown->page()->runJavaScript("document.title = " + Literal(ToQString(state.title)) + ";",
                                         QWebEngineScript::ApplicationWorld);
        // Sent last: by now IsDocumentComplete answers true and the title script is already on its
        // way, so the parent may read, write or print from its handler.
        Notify(h, WBN_DOCUMENTCOMPLETE);
    });
    QObject::connect(view->page(), &QWebEnginePage::renderProcessTerminated,
                     [h](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                         // An ordinary end of the page's process is no failure. After any other
                         // end the document no longer counts as complete, and the parent hears
                         // WBN_PAGEFAILED instead of waiting for a completion.
                         if (status == QWebEnginePage::NormalTerminationStatus) return;
                         if (WindowObject* o = ui::FindWindow(h)) {
                             SBrowserState& state = ui::StateOf<SBrowserState>(*o);
                             state.loading = state.complete = false;
                         }
                         Notify(h, WBN_PAGEFAILED);
                     });
    // printToPdf reports through the page and print through the view, so both signals are needed
    // for PrintDocument's two branches.
    QObject::connect(view->page(), &QWebEnginePage::pdfPrintingFinished,
                     [h](const QString&, bool ok) { EndPrint(h, ok); });
    QObject::connect(view, &QWebEngineView::printFinished, [h](bool ok) { EndPrint(h, ok); });
    return view;
}

LRESULT BrowserProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    return ui::DefaultWindowProc(w, message, wParam, lParam);
}

// Put at the head of both scripts, inside their function, so `all` and `find` stay local to it.
// The walk goes in document order and takes id or name alike: with an input named "a" ahead of a
// div whose id is "a", the input is found, where getElementById would give the div. Case matters
// in the comparison.
constexpr char kFindElement[] =
    "var all = document.getElementsByTagName('*');"
    "function find(id) {"
    "  for (var i = 0; i < all.length; ++i) {"
    "    var e = all[i];"
    "    if (e.id === id || e.getAttribute('name') === id) return e;"
    "  }"
    "  return null;"
    "}";

}  // namespace

void RegisterViewerClasses() {
    // The static's initializer runs once, so repeated calls do not register the classes again.
    static const bool registered = [] {
        ui::RegisterControlClass({kWebBrowserClass, &CreateBrowser, &BrowserProc});
        RegisterPdfViewClass();
        return true;
    }();
    (void)registered;
}

// True means only that the load has begun; its end is told by WBN_DOCUMENTCOMPLETE or
// WBN_PAGEFAILED. Writing again replaces the document and its title.
bool WriteDocument(HWND browser, const std::string& html, const std::string& title) {
    WindowObject* w = nullptr;
    QWebEngineView* view = BrowserOf(browser, &w);
    if (!view) return false;
    SBrowserState& state = ui::StateOf<SBrowserState>(*w);
    state.loading = true;
    state.complete = false;
    state.title = title;
    // Must come before setContent, or the page would refuse the navigation that setContent starts.
    // The flags above are set first for the same reason: loadFinished is ignored while loading is
    // false.
    static_cast<CLockedPage*>(view->page())->ExpectOwnLoad();
    // The bytes as they are: the type's character set is the one they are written in, whatever the
    // page's own markup says.
    view->setContent(QByteArray(html.data(), static_cast<qsizetype>(html.size())),
                     "text/html;charset=windows-1251");
    return true;
}

bool IsDocumentComplete(HWND browser) {
    WindowObject* w = nullptr;
    return BrowserOf(browser, &w) && ui::StateOf<SBrowserState>(*w).complete;
}

// Returns before the answer is there: `done` gets it later, with one element for each id in the
// order asked, those not found included. When false is returned `done` is not called.
bool ReadElements(HWND browser, const std::vector<std::string>& ids,
                  std::function<void(std::vector<SHtmlElement>)> done) {
    WindowObject* w = nullptr;
    QWebEngineView* view = BrowserOf(browser, &w);
    if (!view) return false;
    QJsonArray list;
    for (const std::string& id : ids) list.append(ToQString(id));
    const QString script =
        QString("(function(ids) {") + kFindElement +
        "  return JSON.stringify(ids.map(function(id) {"
        "    var e = find(id);"
        "    if (!e) return {found: false};"
        "    var value = e.value === undefined || e.value === null ? '' : String(e.value);"
        "    return {found: true, tag: String(e.tagName).toUpperCase(),"
        "            type: String(e.type || '').toUpperCase(), value: value, checked: !!e.checked,"
        "            selectedIndex: typeof e.selectedIndex === 'number' ? e.selectedIndex : -1};"
        "  }));"
        "})(" +
        Literal(list) + ")";
    // The callback takes copies of the ids and the flag and moves `done` in, because the caller's
    // arguments may be gone when the answer comes.
    view->page()->runJavaScript(
        script, QWebEngineScript::ApplicationWorld,
        [gone = ui::StateOf<SBrowserState>(*w).gone, ids, done = std::move(done)](const QVariant& answer) {
            if (*gone || !done) return;
            const QJsonArray read = QJsonDocument::fromJson(answer.toString().toUtf8()).array();
            std::vector<SHtmlElement> elements;
            // Runs over the ids, not the answer. If the script gave nothing, the array is empty,
            // at() yields an undefined value, and each element comes out not found with
            // selectedIndex -1.
            for (std::size_t i = 0; i < ids.size(); ++i) {
                SHtmlElement element;
                element.id = ids[i];
                const QJsonObject found = read.at(static_cast<qsizetype>(i)).toObject();
                element.found = found.value("found").toBool();
                element.tag = FromQString(found.value("tag").toString());
                element.type = FromQString(found.value("type").toString());
                element.value = FromQString(found.value("value").toString());
                element.checked = found.value("checked").toBool();
                element.selectedIndex = found.value("selectedIndex").toInt(-1);
                elements.push_back(std::move(element));
            }
            done(std::move(elements));
        });
    return true;
}

// The writes are applied in their order, so of two to the same property of one element the later
// stays. An id that is not on the page is skipped without a report, and `done` runs all the same.
bool WriteElements(HWND browser, const std::vector<SElementWrite>& writes, std::function<void()> done) {
    WindowObject* w = nullptr;
    QWebEngineView* view = BrowserOf(browser, &w);
    if (!view) return false;
    QJsonArray list;
    for (const SElementWrite& write : writes) {
        QJsonObject entry{{"id", ToQString(write.id)}};
        // An entry carries only the key of its kind, and the script asks whether the key is there,
        // not whether its value is true. So {id: "x", checked: false} does clear a box, and an
        // empty text or index 0 is written too.
        switch (write.kind) {
            case SElementWrite::EKind::Value:
                entry["value"] = ToQString(write.value);
                break;
            case SElementWrite::EKind::Checked:
                entry["checked"] = write.checked;
                break;
            case SElementWrite::EKind::SelectedIndex:
                entry["selectedIndex"] = write.selectedIndex;
                break;
        }
        list.append(entry);
    }
    const QString script = QString("(function(writes) {") + kFindElement +
                           "  writes.forEach(function(w) {"
                           "    var e = find(w.id);"
                           "    if (!e) return;"
                           "    if ('value' in w) e.value = w.value;"
                           "    if ('checked' in w) e.checked = w.checked;"
                           "    if ('selectedIndex' in w) e.selectedIndex = w.selectedIndex;"
                           "  });"
                           "  return true;"
                           "})(" +
                           Literal(list) + ")";
    view->page()->runJavaScript(
        script, QWebEngineScript::ApplicationWorld,
        [gone = ui::StateOf<SBrowserState>(*w).gone, done = std::move(done)](const QVariant&) {
            if (!*gone && done) done();
        });
    return true;
}

// True means the job has begun; EndPrint later sends WBN_PRINTED or WBN_PRINTFAILED. On false
// nothing was started and no notification follows.
bool PrintDocument(HWND browser, const std::string& device, const DEVMODE& mode,
                   const std::string& outputFile) {
    WindowObject* w = nullptr;
    QWebEngineView* view = BrowserOf(browser, &w);
    if (!view) return false;
    SBrowserState& state = ui::StateOf<SBrowserState>(*w);
    // One job at a time: a second would replace the printer the first is still using.
    if (state.printing) return false;
    // A DEVMODE field counts only when its bit in dmFields is set. Without DM_PAPERSIZE, or with
    // any size but Letter, the page is A4; without DM_ORIENTATION it is upright.
    const bool letter = (mode.dmFields & DM_PAPERSIZE) && mode.dmPaperSize == DMPAPER_LETTER;
    const bool landscape = (mode.dmFields & DM_ORIENTATION) && mode.dmOrientation == DMORIENT_LANDSCAPE;
    const QPageLayout layout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4),
                             landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    if (device == kPdfPrinter) {
        // Refused before `printing` is set, as is an unknown printer below; otherwise no end
        // signal would come to clear the flag and later prints would be refused.
        if (outputFile.empty()) return false;
        state.printing = true;
        view->page()->printToPdf(ToQString(outputFile), layout);
        return true;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(ToQString(device));
    if (info.isNull()) return false;
    state.printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    state.printer->setPageLayout(layout);
    state.printing = true;
    // The view only borrows the printer, so state.printer must not be touched until printFinished
    // has come.
    view->print(state.printer.get());
    return true;
}

}  // namespace platform::viewers
