#pragma once
// The option desk window over a desk the server's answers fill: a main frame offscreen whose
// "Менеджер опционов" builds the desk of the chosen issuer, and what the tests read of its panes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "common/UiSupport.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/mainframe/ui/SplitChildFrame.h"
#include "terminal/options/DeskBench.h"
#include "terminal/server/ServerTableViewServer.h"
#include "terminal/tableview/ui/OptionCalculatorView.h"

namespace desk_test {

// More options of WRIPH7 than a pane shows: `count` calls and as many puts, strikes 60000 up by 500.
inline std::vector<std::string> ManyOptions(int count) {
    std::vector<std::string> rows;
    for (int i = 0; i < count; ++i) {
        const std::string strike = std::to_string(60000 + 500 * i);
        for (const char kind : {'y', 'z'}) {
            const std::string code = "WRX" + strike + (kind == 'y' ? "C" : "P");
            rows.push_back(options_test::OptionRow(1000 + 2 * i + (kind == 'z'), code.c_str(), "WRIPH7",
                                                   "МануВо", strike.c_str(), kind, "1500", "25"));
        }
    }
    return rows;
}

struct SDeskWindow : options_test::SDeskBench {
    // `options`: more calls and puts of WRIPH7 than the bench's.
    explicit SDeskWindow(int options = 0) {
        Load([&] {
            if (options > 0) Answer("QUOTES_PSOP", ManyOptions(options));
        });
        mainframe::SFrameServices services;
        services.tableViewServer = [this](int) -> ITableViewServer* { return &viewServer; };
        services.optionDesk = [this]() -> IOptionDesk* { return engine; };
        services.chooseOptionIssuer = [this](std::string& chosen, std::vector<std::string>& instruments) {
            chosen = issuer;
            instruments = {"WRIPH7"};
            return !issuer.empty();
        };
        main = std::make_unique<mainframe::CMainFrame>(std::move(services));
        EXPECT_TRUE(main->Create(RECT{0, 0, 1200, 900}));
        ShowWindow(main->m_hWnd, SW_SHOW);
    }
    ~SDeskWindow() {
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The desk's frame, maximised as a user works with it; null when none opened.
    mainframe::CSplitChildFrame* Open() {
        main->OnOptionManager();
        mainframe::CSplitChildFrame* frame = Frame();
        if (frame) {
            ShowWindow(frame->m_hWnd, SW_MAXIMIZE);
            testing_support::Pump(50);
        }
        return frame;
    }
    mainframe::CSplitChildFrame* Frame() const {
        for (IChildWindowConfiguration* child : main->GetChildWindows())
            if (auto* frame = dynamic_cast<mainframe::CSplitChildFrame*>(child)) return frame;
        return nullptr;
    }
    CTableView_OptionCalculator* Pane(int kind) const {
        mainframe::CSplitChildFrame* frame = Frame();
        if (!frame) return nullptr;
        for (CTableView_OptionCalculator* view : frame->CollectPaneViews())
            if (view->GetViewKind() == kind) return view;
        return nullptr;
    }
    // The rows the pane's list shows once it has painted.
    static int Rows(CTableView_OptionCalculator& view) {
        platform::ui::FindWindow(view.GetList())->Client()->grab();
        return static_cast<int>(SendMessage(view.GetList(), LVM_GETITEMCOUNT, 0, 0));
    }
    static std::string CellText(HWND list, int row, int column) {
        char text[260] = {};
        LVITEM item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    static std::string HeaderText(HWND list, int column) {
        const HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
        char text[260] = {};
        HDITEM item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessage(header, HDM_GETITEM, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    // A click of the left button on a cell of a pane's list.
    static void Click(HWND list, int row, int column) {
        RECT r{LVIR_LABEL, column, 0, 0};
        SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        QTest::mouseClick(platform::ui::FindWindow(list)->Client(), Qt::LeftButton, {},
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }

    std::string issuer = "МануВо";
    CServerTableViewServer viewServer{*bench.controller};
    std::unique_ptr<mainframe::CMainFrame> main;
};

}  // namespace desk_test
