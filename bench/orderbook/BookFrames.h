#pragma once
// What the two book benches share: a book of 50 levels a side in the running program whose volumes
// change 10^4 times a second through the server's order-book monitor, measured frame by frame (the
// changes of a sixtieth of a second, then the frame that shows them, then the paint of the levels
// alone), and the peer: a plain QTableView over an item model of the same levels, a dataChanged a
// change.

#include <benchmark/benchmark.h>

#include <QAbstractItemDelegate>
#include <QAbstractTableModel>
#include <QApplication>
#include <QTableView>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/core/WindowObject.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/orderbook/OrderBookFeed.h"
#include "terminal/orderbook/OrderBookRecords.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/program/ProgramTestSupport.h"

namespace book_frames {

using Clock = std::chrono::steady_clock;

constexpr int kLevelsASide = 50;
constexpr int kChangesPerFrame = 10000 / 60;
constexpr int kFrames = 600;

struct SFigures {
    double p50 = 0, p99 = 0, paint = 0, rebuildsPerFrame = 0;
};

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The frames' percentiles and the mean paint into the figures.
inline void Summarise(std::vector<double>& frames, double paint, SFigures& figures) {
    std::sort(frames.begin(), frames.end());
    figures.p50 = frames[frames.size() / 2];
    figures.p99 = frames[frames.size() * 99 / 100];
    figures.paint = paint / static_cast<double>(frames.size());
}

// The demo market with the book's depth, logged in and loaded; false when the load did not end.
inline bool WaitForLoad(program::CProgram& program, benchmark::State& state) {
    if (program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); },
                          std::chrono::seconds(60)))
        return true;
    state.SkipWithError("the load did not end");
    return false;
}

// Paints the book's window until its rows are the two sides' levels; false when they did not come.
template <class Rows>
bool WaitForLevels(program::CProgram& program, QWidget* window, Rows rows, benchmark::State& state) {
    if (program.PumpUntil(
            [&] {
                window->grab();
                return rows().size() == 2u * kLevelsASide;
            },
            std::chrono::seconds(30)))
        return true;
    state.SkipWithError("the levels did not come");
    return false;
}

// Ten own buys, one on each of the first ten levels, and the book counting them.
template <class Rows>
void PlaceOwnOrders(program::CProgram& program, QWidget* window, Rows rows) {
    const int client = program.GetBinding(0)->GetCurrentClient().id;
    for (int i = 0; i < 10; ++i)
        orderbook::PlaceOrder(client, "TQBR", "WRYI", true, rows()[static_cast<size_t>(i)].price, "%.0lf", 1,
                              false, "", -1, 0, true, nullptr);
    program.PumpUntil(
        [&] {
            window->grab();
            int own = 0;
            for (const SOrderBookRow& row : rows()) own += row.ownVolume > 0;
            return own == 10;
        },
        std::chrono::seconds(20));
}

// Per frame the changes of a sixtieth of a second (`change` with the running count), the grab of
// `frame`, then the grab of `painted` alone; the figures but the rebuilds.
template <class Change>
void MeasureFrames(benchmark::State& state, Change change, QWidget* frame, QWidget* painted,
                   SFigures& figures) {
    std::vector<double> frames;
    double paint = 0;
    int count = 0;
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < kChangesPerFrame; ++i) change(count++);
            frame->grab();
            frames.push_back(Ms(Clock::now() - start));
            const Clock::time_point drawn = Clock::now();
            painted->grab();
            paint += Ms(Clock::now() - drawn);
        }
    }
    Summarise(frames, paint, figures);
    state.SetItemsProcessed(static_cast<std::int64_t>(frames.size()));
}

// The frame's book of that kind; null when none is open.
template <class Book>
Book* FindBook(mainframe::CMainFrame& frame) {
    for (IChildWindowConfiguration* child : frame.GetChildWindows()) {
        const auto* childFrame = dynamic_cast<mainframe::CChildFrame*>(child);
        if (auto* book = childFrame ? dynamic_cast<Book*>(childFrame->GetView()) : nullptr) return book;
    }
    return nullptr;
}

// A book that `open` opened (its child frame) at 800x600 with both sides' levels, with its window and
// the list of its levels (`levels` of the book); empty, the state skipped, when it did not come.
template <class Book>
struct SOpenBook {
    Book* book = nullptr;
    QWidget* window = nullptr;
    QWidget* list = nullptr;
};

template <class Book, class Open, class Levels>
SOpenBook<Book> OpenBook(program::CProgram& program, benchmark::State& state, Open open, Levels levels) {
    SOpenBook<Book> opened;
    if (!WaitForLoad(program, state)) return opened;
    mainframe::CMainFrame& frame = *program.GetFrame();
    const HWND child = open(frame);
    Book* book = child ? FindBook<Book>(frame) : nullptr;
    QWidget* window = book ? platform::ui::WidgetOf(book->m_hWnd) : nullptr;
    QWidget* list = book ? platform::ui::WidgetOf(levels(*book)) : nullptr;
    if (!window || !list) {
        state.SkipWithError("no book");
        return opened;
    }
    SetWindowPos(child, nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOMOVE);
    if (!WaitForLevels(
            program, window, [&]() -> const std::vector<SOrderBookRow>& { return book->GetRows(); }, state))
        return opened;
    return {book, window, list};
}

// The frames of the book while the monitor changes the volumes of its levels.
inline void MeasureBook(program::CProgram& program, const std::vector<SOrderBookRow>& rows, QWidget* window,
                        QWidget* list, benchmark::State& state, SFigures& figures) {
    auto* monitor = program.GetBinding(0)->GetController().GetOrderBookMonitor();
    std::vector<std::int64_t> keys;
    for (const SOrderBookRow& row : rows) keys.push_back(row.quoteKey);
    const auto change = [&](int count) {
        auto quote = std::make_unique<SOrderBookQuote>();
        quote->key = keys[static_cast<size_t>(count * 37) % keys.size()];
        quote->volume = CVarType(1 + count % 500);
        monitor->UpdateRow("ORDERBOOK_TQ", "TQBR", "WRYI", std::move(quote), false);
    };
    MeasureFrames(state, change, window, list, figures);
}

// The same levels in an item model, a change a dataChanged of its row: volume, price, volume.
class CLevels : public QAbstractTableModel {
public:
    CLevels() : m_volumes(2 * kLevelsASide, 100) {}
    int rowCount(const QModelIndex& = {}) const override { return 2 * kLevelsASide; }
    int columnCount(const QModelIndex& = {}) const override { return 3; }
    QVariant data(const QModelIndex& index, int role) const override {
        const int row = index.row();
        const bool sell = row < kLevelsASide;
        if (role == Qt::DisplayRole) {
            if (index.column() == 1) return 3900 - row;
            if ((index.column() == 0) != sell) return m_volumes[static_cast<size_t>(row)];
            return {};
        }
        if (role == Qt::TextAlignmentRole) return Qt::AlignRight;
        return {};
    }
    void Change(int row, int volume) {
        m_volumes[static_cast<size_t>(row)] = volume;
        emit dataChanged(index(row, 0), index(row, 2));
    }

private:
    std::vector<int> m_volumes;
};

// The peer's frames, its cells painted by the delegate when one is given.
inline void MeasurePeer(QAbstractItemDelegate* delegate, benchmark::State& state, SFigures& figures) {
    CLevels levels;
    QTableView view;
    view.setModel(&levels);
    if (delegate) view.setItemDelegate(delegate);
    view.resize(800, 600);
    view.show();
    QApplication::processEvents();
    const auto change = [&](int count) { levels.Change((count * 37) % levels.rowCount(), 1 + count % 500); };
    MeasureFrames(state, change, &view, &view, figures);
}

}  // namespace book_frames
