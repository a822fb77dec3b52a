// The frame's sides of the news view and of the information pane's view: what they answer the child
// frame and the desktop, the list that follows the news log, the desk commands, what the news view's
// end tells the main window and the log; the pane's list over the whole view.
#include "terminal/messaging/ui/NewsView.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "common/UiSupport.h"
#include "platform/ui/Messages.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/app/ProgramController.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/messaging/ui/InfoPropsView.h"

namespace {

using Post = std::tuple<UINT, WPARAM, LPARAM>;

struct SNewsFixture {
    CNewsView::NewsLog log;
    std::vector<Post> posts;
    HWND parent = CreateWindowEx(0, kPlatformWindowClass, "", WS_POPUP, 0, 0, 700, 400, nullptr, nullptr,
                                 nullptr, nullptr);
    SNewsFixture() {
        ShowWindow(parent, SW_SHOW);
        // The log tells its window as the program's posts do.
        app::SetPostMessageFunction([](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> BOOL {
            return ::PostMessage(window, message, wParam, lParam);
        });
    }
    ~SNewsFixture() {
        app::SetPostMessageFunction(nullptr);
        DestroyWindow(parent);
    }
    std::function<void(UINT, WPARAM, LPARAM)> Poster() {
        return [this](UINT message, WPARAM wParam, LPARAM lParam) {
            posts.emplace_back(message, wParam, lParam);
        };
    }
    void Add(const char* text) {
        SLogNews item;
        item.msgtext = text;
        log.Add(item);
    }
};

std::string Caption(HWND window) {
    char text[128] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

TEST(NewsView, AnswersTheChildFrameAndTheDesktopAsANewsViewOfItsOwn) {
    SNewsFixture f;
    CNewsView view(f.log, f.Poster());
    EXPECT_EQ(view.GetTitle(), "Новости");
    EXPECT_EQ(view.GetViewType(), kViewNews);
    EXPECT_EQ(view.GetLinkMode(), kLinkNone);
    SDragDropData data;
    data.kind = SDragDropData::kTableRow;
    EXPECT_FALSE(view.CanDrop(data, POINT{1, 1}));
    DWORD effect = 1;
    EXPECT_FALSE(view.Drop(0, data, POINT{1, 1}, effect));
    EXPECT_EQ(effect, 0u);
    EXPECT_TRUE(view.HasFocus());
    EXPECT_TRUE(view.LoadState(nullptr));

    ASSERT_TRUE(view.CreateViewWindow(f.parent, RECT{0, 0, 700, 400}, 0));
    CViewConfig config;
    ASSERT_TRUE(view.GetWindowDescription(config, 0));
    EXPECT_EQ(config.atype, 13);
    EXPECT_EQ(config.columnSizes, (std::map<int, int>{{0, 140}, {1, 600}}));

    MINMAXINFO limits{};
    SendMessage(view.m_hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, 100);
    EXPECT_EQ(limits.ptMinTrackSize.y, 80);
    SendMessage(view.m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
    RECT outer{};
    GetWindowRect(view.GetList(), &outer);
    EXPECT_EQ(outer.right - outer.left, 300);
    EXPECT_EQ(outer.bottom - outer.top, 200);
}

TEST(NewsView, TheListAndTheCaptionFollowTheLogsCount) {
    SNewsFixture f;
    CNewsView view(f.log, f.Poster());
    ASSERT_TRUE(view.CreateViewWindow(f.parent, RECT{0, 0, 700, 400}, 0));
    testing_support::Pump(50);
    EXPECT_EQ(Caption(view.m_hWnd), "Новости") << "an empty log writes no caption";
    for (const char* text : {"один", "два", "три"}) f.Add(text);
    const auto rows = [&] { return SendMessage(view.GetList(), LVM_GETITEMCOUNT, 0, 0); };
    ASSERT_TRUE(testing_support::WaitUntil([&] { return rows() == 3; }));
    EXPECT_EQ(Caption(view.m_hWnd), "Заголовки новостей (3 записей)");
    f.log.Clear();
    ASSERT_TRUE(testing_support::WaitUntil([&] { return rows() == 0; }));
    EXPECT_EQ(Caption(view.m_hWnd), "Заголовки новостей (0 записей)");
}

TEST(NewsView, ADeskCommandAsksTheMainWindowToMoveTheFrameAndAnotherIsNotTheViews) {
    SNewsFixture f;
    CNewsView view(f.log, f.Poster());
    ASSERT_TRUE(view.CreateViewWindow(f.parent, RECT{0, 0, 700, 400}, 0));
    for (const WPARAM command : {41000u, 41003u, 41100u, 41101u, 40999u})
        SendMessage(view.m_hWnd, WM_COMMAND, command, 0);
    const auto frame = reinterpret_cast<WPARAM>(f.parent);
    EXPECT_EQ(f.posts, (std::vector<Post>{
                           {WM_USER + 70, frame, 0}, {WM_USER + 70, frame, 3}, {WM_USER + 70, frame, 100}}));
}

TEST(NewsView, ItsEndTellsTheMainWindowAndTheLogNoLongerTellsIt) {
    SNewsFixture f;
    HWND window = nullptr;
    {
        CNewsView view(f.log, f.Poster());
        window = view.CreateViewWindow(f.parent, RECT{0, 0, 700, 400}, 0);
        ASSERT_TRUE(window);
        EXPECT_EQ(f.log.GetNotifyWindow(), window);
    }
    EXPECT_EQ(f.posts, (std::vector<Post>{{WM_USER + 83, 0, 0}}));
    EXPECT_EQ(f.log.GetNotifyWindow(), nullptr);
    f.Add("после");
    testing_support::Pump(50);

    // A log that tells another window by now keeps telling it.
    CNewsView view(f.log, f.Poster());
    ASSERT_TRUE(view.CreateViewWindow(f.parent, RECT{0, 0, 700, 400}, 0));
    f.log.SetNotify(f.parent, WM_USER + 1);
    DestroyWindow(view.m_hWnd);
    EXPECT_EQ(f.log.GetNotifyWindow(), f.parent);
}

TEST(InfoPropsView, ItsPropertyListCoversThePaneAndTheForwardedKeysAreTheDialogs) {
    const HWND pane = CreateWindowEx(0, kPlatformWindowClass, "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                     nullptr, nullptr);
    ShowWindow(pane, SW_SHOW);
    {
        CInfoPropsView view;
        ASSERT_TRUE(view.Create(pane));
        const HWND list = GetDlgItem(view.m_hWnd, CInfoPropsView::kList);
        ASSERT_TRUE(list);
        EXPECT_EQ(view.GetList().m_hWnd, list);
        EXPECT_EQ(view.GetList().GetCount(), 10) << "three headings and seven values";
        EXPECT_EQ(view.GetList().AddItem(CreateReadOnlyProperty("Порт", "443")), 10);

        // The pane sizes its view; the list follows to the view's edges.
        RECT before{};
        GetClientRect(view.m_hWnd, &before);
        RECT listBefore{};
        GetWindowRect(list, &listBefore);
        MoveWindow(view.m_hWnd, 0, 0, before.right + 80, before.bottom + 60, TRUE);
        RECT listAfter{};
        GetWindowRect(list, &listAfter);
        EXPECT_EQ(listAfter.right - listAfter.left, listBefore.right - listBefore.left + 80);
        EXPECT_EQ(listAfter.bottom - listAfter.top, listBefore.bottom - listBefore.top + 60);

        MSG key{};
        key.hwnd = list;
        key.message = WM_KEYDOWN;
        key.wParam = VK_ESCAPE;
        EXPECT_TRUE(SendMessage(view.m_hWnd, WM_FORWARDMSG, 0, reinterpret_cast<LPARAM>(&key)));
        EXPECT_TRUE(IsWindow(view.m_hWnd)) << "Escape closes no pane";
        key.hwnd = pane;
        EXPECT_FALSE(SendMessage(view.m_hWnd, WM_FORWARDMSG, 0, reinterpret_cast<LPARAM>(&key)))
            << "a key of another window is not the dialog's";
    }
    DestroyWindow(pane);
}

}  // namespace
