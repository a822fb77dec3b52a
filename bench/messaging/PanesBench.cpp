// The log panes scrolled page by page offscreen, each beside a peer showing the same texts: a
// QListView over a QStringListModel of the rows' texts, of the same size and scrolled the same way.
// - EventsScroll: the events pane over 100,000 events of the event log.
// - NewsScroll: the news view over 20,000 headlines of a news log.
// Items are rows painted. Counters: frame_p99_ms, the 99th percentile of a frame (a page scrolled and
// painted at once); fetch_us, the time per row painted; and for ours copy_lock_us, the longest hold
// of the log's lock by a page's CopyRange. The run ends with ours per second over the peer's.
// - ErrorAppend: 5,000 reports appended to the error window, beside a QTextEdit appending the same
//   texts; counters first_ms and last_ms, the time of the first and of the 5,000th append.
// - MessageLayout: a 100,000-character message of the talking system laid out as the log's cards
//   (cut into chunks, each measured and cut to a card, the rows measured), beside a QTextDocument
//   laying out the same text at the same width; counter layout_ms, the time of one layout.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextDocument>
#include <QTextEdit>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "common/RatioReporter.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/EventLog.h"
#include "terminal/messaging/NewsLog.h"
#include "terminal/messaging/ui/ErrorMessageDlg.h"
#include "terminal/messaging/ui/EventsPane.h"
#include "terminal/messaging/ui/NewsView.h"
#include "terminal/messaging/ui/SmartListBox.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEvents = 100000;
constexpr int kHeadlines = 20000;
constexpr int kWidth = 800;
constexpr int kHeight = 400;

// A shown popup standing in for the frame's docking pane.
class CPaneHost : public platform::ui::WindowImpl {
public:
    CPaneHost() {
        Create(nullptr, RECT{0, 0, kWidth, kHeight}, "pane", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    }
    ~CPaneHost() override {
        if (m_hWnd) DestroyWindow();
    }
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) override { return FALSE; }
};

// Frame times of one run and what they give the counters.
struct SFrames {
    std::vector<double> ms;
    long long rows = 0;

    void Report(benchmark::State& state) {
        if (ms.empty()) return;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        state.counters["frame_p99_ms"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
        double total = 0;
        for (double m : ms) total += m;
        state.counters["fetch_us"] = rows ? total * 1000.0 / static_cast<double>(rows) : 0.0;
        state.SetItemsProcessed(rows);
    }
};

// Pages down through the list, back to the top at its end; each page painted at once.
template <class Page>
void Scroll(benchmark::State& state, QWidget* viewport, int perPage, Page page) {
    SFrames frames;
    for (auto _ : state) {
        const auto start = Clock::now();
        page();
        viewport->repaint();
        frames.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        frames.rows += perPage;
    }
    frames.Report(state);
}

void ScrollOurs(benchmark::State& state, HWND list) {
    QWidget* viewport = platform::ui::FindWindow(list)->Client();
    const int perPage = static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
    const int count = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    SendMessage(list, WM_VSCROLL, SB_TOP, 0);
    Scroll(state, viewport, perPage, [&] {
        const bool last = SendMessage(list, LVM_GETTOPINDEX, 0, 0) + perPage >= count;
        SendMessage(list, WM_VSCROLL, last ? SB_TOP : SB_PAGEDOWN, 0);
    });
}

void ScrollPeer(benchmark::State& state, const QStringList& texts) {
    QStringListModel model(texts);
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.resize(kWidth, kHeight);
    view.show();
    QApplication::processEvents();
    QScrollBar* bar = view.verticalScrollBar();
    const int perPage = std::max(1, view.viewport()->height() / std::max(1, view.sizeHintForRow(0)));
    Scroll(state, view.viewport(), perPage, [&] {
        if (bar->value() >= bar->maximum())
            bar->setValue(0);
        else
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    });
}

// The longest hold of the log's lock by CopyRange of a page anywhere in the log.
template <class Log, class Record>
double LongestCopyHold(const Log& log, int count, int perPage) {
    std::vector<Record> page;
    double longest = 0;
    for (int first = 0; first < count; first += count / 100) {
        const auto start = Clock::now();
        log.CopyRange(page, static_cast<unsigned>(first), static_cast<unsigned>(first + perPage));
        longest = std::max(longest, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    return longest;
}

// ---- the events pane ----

CEventLogController& EventLog() {
    static CEventLogController* log = [] {
        auto* made = new CEventLogController(kEvents);
        for (int i = 0; i < kEvents; ++i)
            made->AddEvent(i % 9, "Событие номер " + std::to_string(i) + " журнала", "Проверка");
        return made;
    }();
    return *log;
}

void EventsScroll_Ours(benchmark::State& state) {
    CEventLogController& log = EventLog();
    CPaneHost pane;
    CEventsDockingWindow events(log, nullptr);
    events.Create(pane.m_hWnd);
    QApplication::processEvents();
    const HWND list = events.GetList();
    ScrollOurs(state, list);
    state.counters["copy_lock_us"] = LongestCopyHold<CEventLogController, SLogEvent>(
        log, kEvents, static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0)));
}

void EventsScroll_Peer(benchmark::State& state) {
    CEventLogController& log = EventLog();
    QStringList texts;
    std::vector<SLogEvent> all;
    log.CopyAll(all);
    for (size_t i = 0; i < all.size(); ++i)
        texts << platform::gdi::ToQString(std::to_string(i) + " " +
                                          CEventsDockingWindow::TimeText(all[i].time) + " " + all[i].caption +
                                          " " + all[i].text);
    ScrollPeer(state, texts);
}

// ---- the news view ----

Win32::CEventController<SLogNews>& NewsLog() {
    static auto* log = [] {
        auto* made = new Win32::CEventController<SLogNews>();
        for (int i = 0; i < kHeadlines; ++i) {
            SLogNews item;
            item.id = i + 1;
            item.msgnum = i + 1;
            item.msgimportant = i % 7 == 0;
            char time[32];
            std::snprintf(time, sizeof time, "%02d.12.2026 %02d:%02d:%02d", 1 + i % 28, i / 60 % 24, i % 60,
                          i % 59);
            item.datetime = time;
            // OEM texts, as the server sends them: plain Latin and digits read the same in both pages.
            item.msgtext = "Headline " + std::to_string(i) + " of the market news";
            made->Add(item);
        }
        return made;
    }();
    return *log;
}

void NewsScroll_Ours(benchmark::State& state) {
    Win32::CEventController<SLogNews>& log = NewsLog();
    CPaneHost frame;
    CNewsView view(log, nullptr);
    view.CreateViewWindow(frame.m_hWnd, RECT{0, 0, kWidth, kHeight}, 0);
    QApplication::processEvents();
    const HWND list = view.GetList();
    ScrollOurs(state, list);
    state.counters["copy_lock_us"] = LongestCopyHold<Win32::CEventController<SLogNews>, SLogNews>(
        log, kHeadlines, static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0)));
}

void NewsScroll_Peer(benchmark::State& state) {
    std::vector<SLogNews> all;
    NewsLog().CopyAll(all);
    QStringList texts;
    for (const SLogNews& item : all) texts << platform::gdi::ToQString(item.datetime + " " + item.msgtext);
    ScrollPeer(state, texts);
}

// ---- the error window ----

constexpr int kReports = 5000;

SLastError Report(int i) {
    SLastError report;
    report.kind = i % 11;
    report.caption = "Ошибка " + std::to_string(i);
    report.text = "Заявка отвергнута торговой системой: недостаточно средств";
    report.time = SYSTEMTIME{2026, 12, 0, 18, 10, 30, static_cast<WORD>(i % 60), 0};
    return report;
}

// Times each append; the first and the last go to the counters.
template <class Append>
void AppendReports(benchmark::State& state, Append&& append) {
    double first = 0;
    double last = 0;
    for (auto _ : state) {
        for (int i = 0; i < kReports; ++i) {
            const auto start = Clock::now();
            append(i);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (i == 0) first = ms;
            last = ms;
        }
    }
    state.counters["first_ms"] = first;
    state.counters["last_ms"] = last;
    state.SetItemsProcessed(state.iterations() * kReports);
}

void ErrorAppend_Ours(benchmark::State& state) {
    CPaneHost owner;
    AppendReports(state, [&](int i) { ShowErrorWindow(Report(i), owner.m_hWnd); });
    if (CErrorMessageDlg* window = CErrorMessageDlg::Current()) window->DestroyWindow();
    QApplication::processEvents();
}

void ErrorAppend_Peer(benchmark::State& state) {
    QTextEdit edit;
    edit.setReadOnly(true);
    edit.resize(400, 500);
    edit.show();
    AppendReports(state, [&](int i) {
        const SLastError report = Report(i);
        edit.append(
            platform::gdi::ToQString(" " + report.caption + "\n" + report.text + "\n18.12.2026 10:30:00"));
    });
}

// ---- the talking system's message cards ----

constexpr size_t kMessageCharacters = 100000;
constexpr int kLogWidth = 400;
constexpr int kLogHeight = 600;

std::string LongMessageBody() {
    std::string text;
    for (int word = 0; text.size() < kMessageCharacters; ++word) {
        text += "сообщение брокера ";
        if (word % 23 == 22) text += "\n";
    }
    text.resize(kMessageCharacters);
    return text;
}

STSMessage LongMessage() {
    STSMessage message;
    STSMessagePart part;
    part.id = 1;
    part.messageNumber = 1;
    part.code2 = 5;
    part.time = "12:00:00";
    part.blockCount = 1;
    part.blockNumber = 1;
    part.text = LongMessageBody();
    message.MergePart(part, [](int) { return std::string("Оператор"); });
    return message;
}

// The log's list box in a popup that hands its owner drawing on, as the log dialog does.
class CLogHost : public platform::ui::WindowImpl {
public:
    CLogHost() {
        Create(nullptr, RECT{0, 0, kLogWidth, kLogHeight}, "log", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
        const HWND box = CreateWindowEx(
            0, "ListBox", "",
            WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_OWNERDRAWVARIABLE | LBS_NOINTEGRALHEIGHT, 0, 0,
            kLogWidth, kLogHeight, m_hWnd, reinterpret_cast<HMENU>(30), nullptr, nullptr);
        list.SubclassWindow(box);
        list.InitMetrics();
    }
    ~CLogHost() override {
        if (m_hWnd) DestroyWindow();
    }
    CSmartListBox list;

    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        return list.ForwardOwnerDraw(message, wParam, lParam, result);
    }
};

template <class Layout>
void TimeLayouts(benchmark::State& state, Layout&& layout) {
    double longest = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        layout();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    state.counters["layout_ms"] = longest;
    state.SetItemsProcessed(state.iterations());
}

void MessageLayout_Ours(benchmark::State& state) {
    const STSMessage message = LongMessage();
    CLogHost host;
    QApplication::processEvents();
    TimeLayouts(state, [&] {
        host.list.Clear();
        host.list.AddMessage(message);
    });
    state.counters["cards"] = static_cast<double>(host.list.GetViews().size());
}

void MessageLayout_Peer(benchmark::State& state) {
    const QString text = platform::gdi::ToQString(LongMessageBody());
    TimeLayouts(state, [&] {
        QTextDocument document;
        document.setPlainText(text);
        document.setTextWidth(kLogWidth);
        benchmark::DoNotOptimize(document.size());
    });
}

BENCHMARK(ErrorAppend_Ours)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ErrorAppend_Peer)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(MessageLayout_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(MessageLayout_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(EventsScroll_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(EventsScroll_Peer)->Unit(benchmark::kMillisecond);
BENCHMARK(NewsScroll_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(NewsScroll_Peer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    return bench_ratio::Main(argc, argv);
}
