// The frame's desks: the strip starts with "Основной", a new desk hides the old one's windows and
// their tabs, the commands step, rename and delete desks, and WM_USER+70 moves a window to a desk.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Tab.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/frame/Frame.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/res/mainframe/DeskResource.h"

namespace {

using namespace mainframe;

// An MDI child that registers with the frame as a child window of a desk.
class CDeskChild : public IChildWindowConfiguration, public platform::ui::WindowImpl {
public:
    // The window exists before the frame hears of it, as AddChildWindow needs its handle. Width is
    // right minus left, so the default position plus 200 gives a window 200 wide and 150 high.
    CDeskChild(HWND client, const char* title, int desk) : m_desk(desk) {
        Create(client, RECT{CW_USEDEFAULT, 0, CW_USEDEFAULT + 200, 150}, title,
               WS_CHILD | WS_VISIBLE | WS_CAPTION, WS_EX_MDICHILD);
    }
    bool GetConfiguration(CViewConfig&, DWORD) override { return false; }
    // Destroys nothing, so when a desk is deleted with its windows, it is not this call that
    // removes them.
    int Close() override { return 0; }
    int Hide() override { return 0; }
    int Show() override { return 0; }
    LRESULT SendFrameMessage(UINT, WPARAM, LPARAM) override { return 0; }
    HWND GetWindowHandle() const override { return m_hWnd; }
    // The desk to register for; -1 means the one that is current at that moment.
    int GetWorkspaceId() const override { return m_desk; }
    HMENU GetMenu() const override { return nullptr; }
    int GetViewType() const override { return 0; }
    bool SetDragData(const SDragDropData&) override { return false; }
    bool Drop(DWORD, const SDragDropData&, POINT, DWORD&) override { return false; }
    // Handles nothing itself and leaves all messages to the default treatment.
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) override { return FALSE; }

private:
    int m_desk;
};

class MainFrameDesksTest : public testing::Test {
protected:
    void SetUp() override {
        SFrameServices services;
        // Puts caption and text into one string, so a check covers both, and agrees to every
        // question.
        services.messageBox = [this](const std::string& text, const std::string& caption, UINT) {
            boxes.push_back(caption + ": " + text);
            return IDYES;
        };
        // The name is passed both ways: the frame's suggestion comes in and is noted, and the
        // answer goes out in its place. Returning true confirms it.
        services.askDeskName = [this](std::string& name) {
            asked.push_back(name);
            name = answer;
            return true;
        };
        frame = std::make_unique<CMainFrame>(std::move(services));
        ASSERT_TRUE(frame->Create(RECT{0, 0, 900, 600}));
        // A window counts as visible only if its parents are too, so without this the visibility
        // checks could not succeed.
        ShowWindow(frame->m_hWnd, SW_SHOW);
    }
    void TearDown() override {
        // The children go before the frame that contains their windows. Widgets that Qt has queued
        // for deletion are then removed at once, so they do not linger into the next test.
        children.clear();
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The reference stays good when more children are opened: the vector moves its pointers, not
    // the objects.
    CDeskChild& Open(const char* title, int desk = -1) {
        children.push_back(std::make_unique<CDeskChild>(frame->GetMdiClient(), title, desk));
        frame->AddChildWindow(children.back().get());
        return *children.back();
    }
    void Command(UINT id) { SendMessage(frame->m_hWnd, WM_COMMAND, id, 0); }
    std::vector<std::string> Strip() {
        std::vector<std::string> tabs;
        const HWND strip = frame->GetDeskStrip();
        for (int k = 0; k < SendMessage(strip, TCM_GETITEMCOUNT, 0, 0); ++k) {
            // The length is counted in bytes, and a Cyrillic letter takes two in UTF-8: "Основной"
            // needs 16 of the 80.
            char text[80] = {};
            TCITEM item;
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            SendMessage(strip, TCM_GETITEM, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(&item));
            tabs.push_back(text);
        }
        return tabs;
    }
    int StripSelection() { return static_cast<int>(SendMessage(frame->GetDeskStrip(), TCM_GETCURSEL, 0, 0)); }
    // Relies on the tabs standing in the order the windows were created in, so a window's index is
    // also its tab's. A window on a hidden desk keeps its tab, which is merely made invisible.
    bool HasTab(const CDeskChild& child) {
        auto* area = qobject_cast<QMdiArea*>(platform::ui::WidgetOf(frame->GetMdiClient()));
        // Looks among the direct children only, so that it finds the area's own tab bar and not
        // one inside a child window.
        auto* tabs = area ? area->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        const int index = area->subWindowList(QMdiArea::CreationOrder)
                              .indexOf(qobject_cast<QMdiSubWindow*>(platform::ui::WidgetOf(child.m_hWnd)));
        return tabs && index >= 0 && tabs->isTabVisible(index);
    }
    bool Shown(const CDeskChild& child) { return IsWindowVisible(child.m_hWnd) && HasTab(child); }

    std::vector<std::string> boxes;
    std::vector<std::string> asked;
    std::string answer = "Второй";
    std::vector<std::unique_ptr<CDeskChild>> children;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(MainFrameDesksTest, ANewDeskHidesTheOldOnesWindowsAndTheStripSwitchesBack) {
    EXPECT_EQ(Strip(), std::vector<std::string>{"Основной"});
    CDeskChild& a = Open("a");
    CDeskChild& b = Open("b");
    EXPECT_TRUE(Shown(a) && Shown(b));
    Command(ID_DESK_NEW);
    // The suggested name is recorded before the answer "Второй" replaces it.
    EXPECT_EQ(asked, std::vector<std::string>{"Новый стол"});
    EXPECT_EQ(Strip(), (std::vector<std::string>{"Основной", "Второй"}));
    EXPECT_EQ(StripSelection(), 1);
    EXPECT_FALSE(IsWindowVisible(a.m_hWnd) || HasTab(a) || IsWindowVisible(b.m_hWnd) || HasTab(b));
    CDeskChild& c = Open("c");
    CDeskChild& d = Open("d", 0);
    EXPECT_TRUE(Shown(c));
    EXPECT_FALSE(IsWindowVisible(d.m_hWnd)) << "registered for the first desk: hidden at once";
    EXPECT_FALSE(HasTab(d));

    // Activates a window whose desk is hidden; the step back must still show all of the first desk
    // and hide c.
    SendMessage(frame->GetMdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a.m_hWnd), 0);
    Command(ID_DESK_PREVIOUS);
    EXPECT_EQ(StripSelection(), 0);
    EXPECT_TRUE(Shown(a) && Shown(b) && Shown(d));
    EXPECT_FALSE(IsWindowVisible(c.m_hWnd));
    Command(ID_DESK_PREVIOUS);
    EXPECT_EQ(frame->GetDesks().GetCurrent(), 0) << "no desk before the first";
    // Sent twice on purpose: the first step reaches desk 1, and the second has nowhere to go and
    // must leave it there.
    Command(ID_DESK_NEXT);
    Command(ID_DESK_NEXT);
    EXPECT_EQ(frame->GetDesks().GetCurrent(), 1) << "no desk after the last";
    EXPECT_TRUE(Shown(c));
}

TEST_F(MainFrameDesksTest, RenamingDeletingAndMovingAWindowToADesk) {
    CDeskChild& a = Open("a");
    // With a single desk the command gives a warning and asks no question, so the IDYES of the
    // message box hook deletes nothing.
    Command(ID_DESK_DELETE);
    EXPECT_EQ(boxes, std::vector<std::string>{"Предупреждение: Нельзя удалить единственный рабочий стол!"});
    Command(ID_DESK_NEW);
    CDeskChild& b = Open("b");
    answer = "Третий";
    Command(ID_DESK_RENAME);
    EXPECT_EQ(asked.back(), "Второй") << "the current name to change";
    EXPECT_EQ(Strip(), (std::vector<std::string>{"Основной", "Третий"}));

    // WM_USER+70: a to the second desk, which shows with it.
    SendMessage(frame->m_hWnd, WM_USER + 70, reinterpret_cast<WPARAM>(a.m_hWnd), 1);
    // The moved window is added behind those already there, which puts a after b although it was
    // opened first. It also becomes the active one.
    EXPECT_EQ(frame->GetDesks().GetWindows(1), (std::vector<HWND>{b.m_hWnd, a.m_hWnd}));
    EXPECT_TRUE(Shown(a) && Shown(b));
    EXPECT_EQ(frame->GetActiveChild(), a.m_hWnd);

    // Kept aside because b's own m_hWnd cannot be relied on once its window is gone.
    const HWND bWindow = b.m_hWnd;
    Command(ID_DESK_DELETE);
    EXPECT_EQ(boxes.back(), "Подтверждение: Удалить рабочий стол \"Третий\"?");
    EXPECT_EQ(Strip(), std::vector<std::string>{"Основной"});
    EXPECT_FALSE(IsWindow(bWindow)) << "a desk goes with its windows";
    EXPECT_EQ(frame->GetDesks().GetCurrent(), 0);
}

// The strip's notices as a drag and the close buttons send them.
TEST_F(MainFrameDesksTest, TheStripsDragAndCloseNoticesMoveAndDeleteDesks) {
    // After these steps desk 0 holds a, desk 1 holds b, and desk 2, "Третий", is empty and
    // current.
    CDeskChild& a = Open("a");
    Command(ID_DESK_NEW);
    CDeskChild& b = Open("b");
    answer = "Третий";
    Command(ID_DESK_NEW);
    const HWND strip = frame->GetDeskStrip();
    // Sends the frame a notice as if it came from the strip. An item or target of -1 means that
    // the notice has none.
    const auto notify = [&](UINT code, int item, int to = -1) {
        NMTCITEMS notice{};
        notice.hdr = {strip, 0, code};
        notice.item = item;
        notice.to = to;
        return SendMessage(frame->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
    };
    // While a tab is dragged the strip's selection switches nothing.
    notify(TCN_BEGINITEMDRAG, 0);
    // Setting the selection by message sends no notice, so the one for the change is sent by hand
    // on the next line.
    SendMessage(strip, TCM_SETCURSEL, 1, 0);
    notify(TCN_SELCHANGE, -1);
    EXPECT_EQ(frame->GetDesks().GetCurrent(), 2);
    notify(TCN_CANCELITEMDRAG, 0);
    // The same notice that was ignored during the drag now counts, and the frame moves to desk 1,
    // where the selection has been standing.
    notify(TCN_SELCHANGE, -1);
    EXPECT_EQ(frame->GetDesks().GetCurrent(), 1);

    // The strip stands "Второй", "Третий", "Основной" after the drag: the desks follow.
    notify(TCN_BEGINITEMDRAG, 0);
    // Moves item 0 to place 2. The dragged desk takes its name and windows along and becomes the
    // current one, although desk 1 was current before.
    notify(TCN_ACCEPTITEMDRAG, 0, 2);
    EXPECT_EQ(frame->GetDesks().GetName(2), "Основной");
    EXPECT_EQ(frame->GetDesks().GetWindows(2), std::vector<HWND>{a.m_hWnd});
    EXPECT_EQ(frame->GetDesks().GetCurrent(), 2);
    EXPECT_TRUE(Shown(a));
    EXPECT_FALSE(IsWindowVisible(b.m_hWnd));

    // A tab's close button: that desk goes, after the question, with its windows.
    const HWND bWindow = b.m_hWnd;
    // The notice's item decides which desk goes, not the current one: "Второй" stands at 0 while
    // "Основной" is shown.
    notify(TCN_CLOSE, 0);
    EXPECT_EQ(boxes.back(), "Подтверждение: Удалить рабочий стол \"Второй\"?");
    EXPECT_FALSE(IsWindow(bWindow));
    EXPECT_EQ(frame->GetDesks().GetCount(), 2);
    // Two desks are left, so the first of these notices removes one and the second finds a single
    // desk and does nothing.
    notify(TCN_CLOSE, 0);
    notify(TCN_CLOSE, 0);
    EXPECT_EQ(frame->GetDesks().GetCount(), 1);
    // Unlike the delete command, which warns about the only desk, the close button must stay
    // silent, so the number of boxes may not grow.
    const size_t asked = boxes.size();
    notify(TCN_CLOSE, 0);
    EXPECT_EQ(boxes.size(), asked) << "the only desk's close button does nothing";
}

TEST_F(MainFrameDesksTest, DraggingAWindowTabReordersTheDeskAndTheFramesWindows) {
    CDeskChild& a = Open("a");
    CDeskChild& b = Open("b");
    CDeskChild& c = Open("c");
    auto* area = qobject_cast<QMdiArea*>(platform::ui::WidgetOf(frame->GetMdiClient()));
    auto* tabs = area->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(tabs, nullptr);
    // Takes the first tab to the end: a, b, c becomes b, c, a.
    tabs->moveTab(0, 2);
    // Several rounds, so that events posted while handling earlier ones are worked off as well
    // before the order is checked.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(frame->GetDesks().GetWindows(0), (std::vector<HWND>{b.m_hWnd, c.m_hWnd, a.m_hWnd}));
    // The frame's own list has to follow the tabs too, not just the desk's list of handles.
    const std::vector<IChildWindowConfiguration*> order = {&b, &c, &a};
    EXPECT_EQ(frame->GetChildWindows(), order);
}

}  // namespace
