// The MDI child frame offscreen, with a view that records what the frame asks of it and with none:
// its view's window over its client area, activation and the export-state post, the caption and its
// tab, messages handed on to the view, placements, closing through the view, the last message's
// unregistration and posted deletion, the main frame's relays to its children, and the dragged record.
#include "terminal/mainframe/ui/ChildFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QImage>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "common/UiSupport.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/frame/Frame.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/foundation/Exception.h"
#include "terminal/tableview/TableViewMessages.h"

namespace {

using namespace mainframe;
using SMessage = std::tuple<UINT, WPARAM, LPARAM>;

// What a view saw, kept apart from the view, which the frame deletes.
struct SViewJournal {
    HWND createdParent = nullptr;
    // The frame passes 0 for left and top, so -1 tells a rectangle that was never written from one
    // that was.
    RECT createdRect{-1, -1, -1, -1};
    DWORD createdStyle = 0;
    std::vector<bool> activations;
    // Kept in the order of arrival, so front() is the first message since the last clear and
    // back() the latest.
    std::vector<SMessage> windowMessages;  // to the view's window
    std::vector<SMessage> frameMessages;   // OnFrameMessage
    DWORD describedWith = 0;
    std::vector<std::string> dropChecks;
    std::string dropped;
    int dragLeaves = 0;
    bool deleted = false;

    // Compares the message number alone, for messages such as WM_DESTROY whose parameters do not
    // matter to the test.
    bool WindowGot(UINT message) const {
        for (const SMessage& m : windowMessages)
            if (std::get<0>(m) == message) return true;
        return false;
    }
};

// The view's window: it records its messages and, as a table view does, keeps WM_CLOSE to itself.
class CRecordingViewWindow : public platform::ui::WindowImpl {
public:
    explicit CRecordingViewWindow(SViewJournal& journal) : m_journal(journal) {}

protected:
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        m_journal.windowMessages.emplace_back(message, wParam, lParam);
        // FALSE passes a message on to the default handling. WM_CLOSE is swallowed, so the view's
        // window does not destroy itself on it, and a frame that still closes has done so on its
        // own account.
        if (message != WM_CLOSE) return FALSE;
        result = 0;
        return TRUE;
    }

private:
    SViewJournal& m_journal;
};

// Writes down what the frame asks of it and answers with fixed values that a test can recognise,
// such as 7 for a frame message. The journal is held by reference and must outlive the view, since
// the destructor still writes to it.
class CFakeView : public IChildFrameView {
public:
    CFakeView(SViewJournal& journal, int type, std::string title = "График SBER")
        : m_journal(journal), m_type(type), m_title(std::move(title)), m_window(journal) {}
    ~CFakeView() override { m_journal.deleted = true; }

    // Called after the message is recorded, while the frame is still handling it, so a test can
    // change the set of frames in the middle of a relay.
    std::function<void()> onFrameMessage;

    std::string GetTitle() override { return m_title; }
    // The view's answer is false, yet the frame's GetConfiguration is expected to return true:
    // having a view at all decides that, not this result.
    bool GetWindowDescription(CViewConfig& config, DWORD flags) override {
        m_journal.describedWith = flags;
        config.table = "QUOTES";
        return false;
    }
    LRESULT OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        m_journal.frameMessages.emplace_back(message, wParam, lParam);
        if (onFrameMessage) onFrameMessage();
        return 7;
    }
    HWND CreateViewWindow(HWND parent, const RECT& rect, DWORD style) override {
        m_journal.createdParent = parent;
        m_journal.createdRect = rect;
        m_journal.createdStyle = style;
        return m_window.Create(parent, rect, nullptr, style);
    }
    void Activate(bool active) override { m_journal.activations.push_back(active); }
    int GetViewType() const override { return m_type; }
    // Accepting table rows alone lets a test see both outcomes: the frame turns true into effect 1
    // and false into effect 0.
    bool CanDrop(const SDragDropData& data, POINT) override {
        m_journal.dropChecks.push_back(data.name);
        return data.kind == SDragDropData::kTableRow;
    }
    bool Drop(DWORD, const SDragDropData& data, POINT, DWORD& effect) override {
        m_journal.dropped = data.name;
        effect = 1;
        return true;
    }
    void DragLeave() override { ++m_journal.dragLeaves; }
    // Claims a single key, so that WM_FORWARDMSG can be seen to return 1 for K and 0 for L.
    bool PreTranslateMessage(MSG* message) override { return message->wParam == 'K'; }

private:
    SViewJournal& m_journal;
    int m_type;
    std::string m_title;
    CRecordingViewWindow m_window;
};

// A main frame stand-in that keeps what its child frames register, post and give up for deletion.
class CRecordingHost : public IChildFrameHost {
public:
    std::vector<IChildWindowConfiguration*> registered;
    std::vector<IChildWindowConfiguration*> unregistered;
    std::vector<SMessage> posted;
    std::vector<std::unique_ptr<CPostedObject>> forDeletion;

    void RegisterChildWindow(IChildWindowConfiguration* window) override { registered.push_back(window); }
    void UnregisterChildWindow(IChildWindowConfiguration* window) override { unregistered.push_back(window); }
    // Reports success but posts nothing, so the main window does not react and the test reads the
    // message from the vector.
    BOOL PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) override {
        posted.emplace_back(message, wParam, lParam);
        return TRUE;
    }
    // Takes ownership of the closed frame and keeps it until the host goes. That is why tests may
    // still call methods of a frame whose window is gone.
    void PostForDeletion(CPostedObject* object) override { forDeletion.emplace_back(object); }
};

// The MDI client's messages about tab texts: (child, text).
class CTabTextSpy : public platform::ui::WindowImpl {
public:
    std::vector<std::pair<HWND, std::string>> changes;

protected:
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) override {
        // The text is copied at once, because the pointer in lParam need not stay valid after the
        // message. FALSE then lets the MDI client handle the message as usual.
        if (message == TabTextChangeMessage())
            changes.emplace_back(reinterpret_cast<HWND>(wParam), reinterpret_cast<const char*>(lParam));
        return FALSE;
    }
};

// A frame that says when it is deleted.
class CWatchedFrame : public CChildFrame {
public:
    CWatchedFrame(bool& deleted, std::unique_ptr<IChildFrameView> view, IChildFrameHost* host)
        : CChildFrame(std::move(view), nullptr, -1, host), m_deleted(deleted) {}
    ~CWatchedFrame() override { m_deleted = true; }

private:
    // A reference to the test's own flag, since the frame cannot be asked once it is gone. The
    // flag has to outlive the frame.
    bool& m_deleted;
};

WINDOWPLACEMENT NormalPlacement() {
    WINDOWPLACEMENT placement{};
    // Win32 requires length to be set to the structure's size before a placement is used.
    placement.length = sizeof(placement);
    placement.showCmd = SW_SHOWNORMAL;
    placement.rcNormalPosition = {10, 20, 410, 320};
    return placement;
}

class ChildFrameTest : public testing::Test {
protected:
    void SetUp() override {
        main = std::make_unique<CMainFrame>(SFrameServices{});
        ASSERT_TRUE(main->Create(RECT{0, 0, 900, 600}));
        // A child counts as visible only if all its parents are, so the main frame is shown before
        // any test asks IsWindowVisible about a child.
        ShowWindow(main->m_hWnd, SW_SHOW);
        area = qobject_cast<QMdiArea*>(platform::ui::WidgetOf(main->GetMdiClient()));
        ASSERT_NE(area, nullptr);
        // The spy sits in front of the MDI client's own handling, so it has to be attached after
        // Create has made the client and before the first child is opened.
        ASSERT_TRUE(tabs.SubclassWindow(main->GetMdiClient()));
    }
    void TearDown() override {
        main.reset();
        // Objects given to deleteLater are deleted by an event loop, and none runs after the test.
        // Sending their events by hand deletes them while the fixture's journals and host still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A frame of the recording host (or another) over the view, made in the main frame's MDI client.
    HWND Open(std::unique_ptr<IChildFrameView> view, const WINDOWPLACEMENT* placement = nullptr,
              int workspace = -1, IChildFrameHost* frameHost = nullptr) {
        auto made = std::make_unique<CChildFrame>(std::move(view), placement, workspace,
                                                  frameHost ? frameHost : &host);
        // The pointer is taken before ownership moves on. With the recording host it stays valid
        // after the window closes, because that host keeps the frame; with the main frame as host
        // it ends when the frame is deleted.
        frame = made.get();
        return CChildFrame::Open(std::move(made), main->GetMdiClient());
    }

    QMdiSubWindow* SubWindow(HWND window) const {
        return qobject_cast<QMdiSubWindow*>(platform::ui::WidgetOf(window));
    }

    // Declared first: the frames' journals and host outlive the main frame, whose windows go with it.
    SViewJournal journal;
    SViewJournal other;
    CRecordingHost host;
    std::unique_ptr<CMainFrame> main;
    CTabTextSpy tabs;
    QMdiArea* area = nullptr;
    // The frame of the latest Open. A test with two frames copies it before opening the second.
    CChildFrame* frame = nullptr;
};

TEST_F(ChildFrameTest, HostsTheViewOverItsClientAreaAndRegisters) {
    const HWND window = Open(std::make_unique<CFakeView>(journal, kViewChart), nullptr, 4);
    ASSERT_TRUE(IsWindow(window));
    const HWND view = frame->GetClientWindow();
    ASSERT_TRUE(IsWindow(view));

    EXPECT_EQ(journal.createdParent, window);
    EXPECT_EQ(journal.createdStyle, CChildFrame::kViewStyle);
    EXPECT_EQ(journal.createdRect.left, 0);
    EXPECT_EQ(journal.createdRect.top, 0);
    EXPECT_TRUE(IsWindowVisible(view)) << "made without WS_VISIBLE, shown by the frame";
    EXPECT_EQ(platform::ui::WindowText(window), "График SBER");
    EXPECT_EQ(SubWindow(window)->windowTitle(), platform::gdi::ToQString("График SBER"));
    ASSERT_EQ(tabs.changes.size(), 1u);
    EXPECT_EQ(tabs.changes[0], std::make_pair(window, std::string("График SBER")));

    ASSERT_EQ(host.registered.size(), 1u);
    EXPECT_EQ(host.registered[0], frame);
    EXPECT_EQ(frame->GetWindowHandle(), window);
    EXPECT_EQ(frame->GetWorkspaceId(), 4);
    EXPECT_EQ(frame->GetViewType(), kViewChart);
    EXPECT_EQ(frame->GetMenu(), nullptr);
    // A nonzero answer tells Windows that the background needs no more erasing. A frame without a
    // view answers 0 instead.
    EXPECT_EQ(SendMessage(window, WM_ERASEBKGND, 0, 0), 1);

    // Resized, restored or maximised, the view covers the client area; minimised it is left.
    SendMessage(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 210));
    RECT rect{};
    GetClientRect(view, &rect);
    EXPECT_EQ(rect.right, 320);
    EXPECT_EQ(rect.bottom, 210);
    // 160 by 20 must be ignored: the view keeps its 320 instead of shrinking along with the
    // minimised frame.
    SendMessage(window, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(160, 20));
    GetClientRect(view, &rect);
    EXPECT_EQ(rect.right, 320);
}

// A maximised frame lays itself over the whole MDI client, and its view over its client area.
TEST_F(ChildFrameTest, MaximisedFrameCoversTheMdiClient) {
    const HWND window = Open(std::make_unique<CFakeView>(journal, kViewTable));
    SetWindowPos(window, nullptr, 0, 0, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    // Both the window and the message say 200 by 150, so the size expected below can only come
    // from the MDI client itself.
    SendMessage(window, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(200, 150));
    RECT clientArea{};
    GetClientRect(main->GetMdiClient(), &clientArea);
    RECT frameRect{};
    GetWindowRect(window, &frameRect);
    // A client rectangle starts at 0,0, so its right and bottom are already the width and height,
    // while the frame's screen rectangle needs the subtraction.
    EXPECT_EQ(frameRect.right - frameRect.left, clientArea.right);
    EXPECT_EQ(frameRect.bottom - frameRect.top, clientArea.bottom);
    RECT frameClient{};
    GetClientRect(window, &frameClient);
    RECT view{};
    GetClientRect(frame->GetClientWindow(), &view);
    EXPECT_EQ(view.right, frameClient.right);
    EXPECT_EQ(view.bottom, frameClient.bottom);
}

TEST_F(ChildFrameTest, FrameWithoutAViewIsAWorkingEmptyFrame) {
    const HWND window = Open(nullptr);
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(frame->GetClientWindow(), nullptr);
    EXPECT_EQ(host.registered.size(), 1u);
    EXPECT_EQ(frame->GetViewType(), kViewPicture);
    EXPECT_EQ(SendMessage(window, WM_ERASEBKGND, 0, 0), 0);
    // K is the key a fake view would claim, so the 0 below comes from there being no view to ask.
    MSG key{window, WM_KEYDOWN, 'K', 0, 0, {0, 0}};
    EXPECT_EQ(SendMessage(window, WM_FORWARDMSG, 0, reinterpret_cast<LPARAM>(&key)), 0);
    EXPECT_EQ(frame->SendFrameMessage(kRelayToChildrenMessage, 1, 2), 0);

    CViewConfig config;
    // A value other than 0 beforehand, so that the 0 below proves the frame resets the field even
    // when it returns false.
    config.atype = 3;
    EXPECT_FALSE(frame->GetConfiguration(config, 1)) << "left out of a saved desktop";
    EXPECT_EQ(config.atype, 0);
    // The size of WINDOWPLACEMENT: three 4-byte fields, two points of 8 bytes and a rectangle of
    // 16 make 44.
    EXPECT_EQ(config.placement.length, 44u);

    SDragDropData row;
    row.kind = SDragDropData::kTableRow;
    // Starts at 1, so that 0 afterwards shows that the frame wrote it. The frame takes the record,
    // but with no view to ask it offers no drop.
    DWORD effect = 1;
    EXPECT_TRUE(frame->SetDragData(row));
    frame->OnDragOver(0, POINT{1, 1}, effect);
    EXPECT_EQ(effect, 0u);
    effect = 1;
    EXPECT_FALSE(frame->Drop(0, row, POINT{1, 1}, effect));
    EXPECT_EQ(effect, 0u);
}

// Frames of views other than table views and order books tell the main frame when they become
// active (the export command does not apply to them); WM_USER+95 is handled as activation.
TEST_F(ChildFrameTest, ActivationReachesTheViewAndPostsTheExportStateForOtherViews) {
    struct SCase {
        int type;
        bool posts;
    };
    const SCase cases[] = {{kViewTable, false},
                           {kViewOrderBook, false},
                           {kViewChart, true},
                           {kViewNewsWindow, true},
                           {kViewMarketScanners, true}};
    // A made-up value that is no real window. It stands for some other frame and only has to
    // differ from the tested one.
    const HWND elsewhere = reinterpret_cast<HWND>(0x1234);
    for (const SCase& c : cases)
        for (UINT message : {WM_MDIACTIVATE, kActivateFrameMessage}) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << ", message " << message);
            SViewJournal seen;
            const HWND window = Open(std::make_unique<CFakeView>(seen, c.type));
            // Opening the frame may already have activated it and posted something, so the records
            // are emptied before the message under test.
            host.posted.clear();
            seen.windowMessages.clear();
            seen.activations.clear();

            // WM_MDIACTIVATE carries the frame losing the activation in wParam and the one gaining
            // it in lParam. With its own handle in lParam the frame becomes active; the second
            // send swaps the two and it becomes inactive.
            SendMessage(window, message, reinterpret_cast<WPARAM>(elsewhere),
                        reinterpret_cast<LPARAM>(window));
            EXPECT_EQ(seen.activations, std::vector<bool>{true});
            // Searched for rather than taken from the end, since activation may bring the view's
            // window other messages too.
            EXPECT_TRUE(std::find(seen.windowMessages.begin(), seen.windowMessages.end(),
                                  SMessage(message, reinterpret_cast<WPARAM>(elsewhere),
                                           reinterpret_cast<LPARAM>(window))) != seen.windowMessages.end())
                << "the view's window gets the same message";
            if (c.posts) {
                ASSERT_EQ(host.posted.size(), 1u);
                EXPECT_EQ(host.posted[0], SMessage(WM_TABLEVIEW_EXPORT_STATE, kExportStateOtherView,
                                                   reinterpret_cast<LPARAM>(window)));
            } else {
                EXPECT_TRUE(host.posted.empty());
            }

            host.posted.clear();
            SendMessage(window, message, reinterpret_cast<WPARAM>(window),
                        reinterpret_cast<LPARAM>(elsewhere));
            EXPECT_EQ(seen.activations, (std::vector<bool>{true, false}));
            EXPECT_TRUE(host.posted.empty()) << "losing the activation posts nothing";
            // The journal ends with this pass of the loop and the view writes to it, so the window
            // and its view have to go first.
            DestroyWindow(window);
        }
}

// The main frame activates a child through its frame-message operation: posted to the MDI client.
TEST_F(ChildFrameTest, FrameMessageActivatesTheFrameInTheMdiClient) {
    const HWND first = Open(std::make_unique<CFakeView>(journal, kViewChart, "Первое"));
    CChildFrame* firstFrame = frame;
    const HWND second = Open(std::make_unique<CFakeView>(other, kViewTable, "Второе"));
    // Opening the second frame must have taken effect first; otherwise a late activation could
    // land in the records cleared below.
    ASSERT_TRUE(testing_support::WaitUntil([&] { return main->GetActiveChild() == second; }));
    journal.activations.clear();
    host.posted.clear();

    // The request is only posted, so 0 comes back before anything has changed and the activation
    // has to be waited for.
    EXPECT_EQ(firstFrame->SendFrameMessage(WM_MDIACTIVATE, 0, 0), 0);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return main->GetActiveChild() == first; }));
    EXPECT_EQ(journal.activations, std::vector<bool>{true});
    EXPECT_EQ(other.activations.back(), false);
    EXPECT_EQ(host.posted.size(), 1u) << "the chart frame became active";

    // Any other frame message is the view's.
    EXPECT_EQ(firstFrame->SendFrameMessage(kRelayToChildrenMessage, 5, 6), 7);
    EXPECT_EQ(journal.frameMessages, std::vector<SMessage>{SMessage(kRelayToChildrenMessage, 5, 6)});
}

TEST_F(ChildFrameTest, CaptionMessageSetsTheCaptionAndTellsTheTabsEveryTime) {
    const HWND window = Open(std::make_unique<CFakeView>(journal, kViewOrderBook));
    // Opening the frame has told the tabs its first caption already; without this the count of 2
    // below would be off by one.
    tabs.changes.clear();
    const char caption[] = "Стакан GAZP";
    EXPECT_EQ(SendMessage(window, kSetFrameCaptionMessage, reinterpret_cast<WPARAM>(caption), 0), 0);
    EXPECT_EQ(platform::ui::WindowText(window), caption);
    EXPECT_EQ(SubWindow(window)->windowTitle(), platform::gdi::ToQString(caption));
    SendMessage(window, kSetFrameCaptionMessage, reinterpret_cast<WPARAM>(caption), 0);
    ASSERT_EQ(tabs.changes.size(), 2u) << "the same text again is told again";
    EXPECT_EQ(tabs.changes[1], std::make_pair(window, std::string(caption)));
    // A null text pointer leaves the caption as it was.
    SendMessage(window, kSetFrameCaptionMessage, 0, 0);
    EXPECT_EQ(platform::ui::WindowText(window), caption) << "no text, no change";
}

TEST_F(ChildFrameTest, HandsMessagesAndCommandsOnToTheView) {
    const HWND window = Open(std::make_unique<CFakeView>(journal, kViewChart));
    const HWND view = frame->GetClientWindow();
    journal.windowMessages.clear();
    for (UINT message : {kPrintRequestMessage, kAddChartZoneMessage}) {
        EXPECT_EQ(SendMessage(window, message, 5, 6), 0);
        EXPECT_EQ(journal.windowMessages.back(), SMessage(message, 5, 6));
    }
    // With lParam 0 a command comes from a menu or an accelerator and not from a control, so it is
    // passed on to the view.
    SendMessage(window, WM_COMMAND, 33048, 0);
    EXPECT_EQ(journal.windowMessages.back(), SMessage(WM_COMMAND, 33048, 0));
    const size_t count = journal.windowMessages.size();
    // For a control's command lParam holds the sender's handle. Here that is the view itself, and
    // handing the command back would send it in a circle.
    SendMessage(window, WM_COMMAND, 1, reinterpret_cast<LPARAM>(view));
    EXPECT_EQ(journal.windowMessages.size(), count) << "the view's own command is not sent back to it";

    MSG key{window, WM_KEYDOWN, 'K', 0, 0, {0, 0}};
    EXPECT_EQ(SendMessage(window, WM_FORWARDMSG, 0, reinterpret_cast<LPARAM>(&key)), 1);
    key.wParam = 'L';
    EXPECT_EQ(SendMessage(window, WM_FORWARDMSG, 0, reinterpret_cast<LPARAM>(&key)), 0);
}

// The view hears of the close first and keeps WM_CLOSE to itself; the frame closes all the same,
// unregisters, deletes the view and gives itself up for deletion, keeping its old handle.
TEST_F(ChildFrameTest, ClosingAsksTheViewFirstThenTheLastMessageUnregistersAndPostsTheFrame) {
    const HWND window = Open(std::make_unique<CFakeView>(journal, kViewChart));
    CChildFrame* closed = frame;
    journal.windowMessages.clear();
    // SendMessage returns only after the close is complete, so everything below can be checked
    // without waiting.
    SendMessage(window, WM_CLOSE, 0, 0);

    EXPECT_FALSE(IsWindow(window));
    ASSERT_FALSE(journal.windowMessages.empty());
    EXPECT_EQ(journal.windowMessages.front(), SMessage(WM_CLOSE, 0, 0));
    EXPECT_TRUE(journal.WindowGot(WM_DESTROY));
    EXPECT_TRUE(journal.deleted);
    EXPECT_EQ(host.unregistered, std::vector<IChildWindowConfiguration*>{closed});
    ASSERT_EQ(host.forDeletion.size(), 1u);
    // The frame has several base classes, so the address of its CPostedObject part may differ from
    // that of the frame. The cast makes the two pointers comparable.
    EXPECT_EQ(host.forDeletion[0].get(), static_cast<CPostedObject*>(closed));
    EXPECT_EQ(closed->GetWindowHandle(), window);
    // The view has gone with the window, so the frame reports the same type as one made without a
    // view.
    EXPECT_EQ(closed->GetViewType(), kViewPicture);

    // Through the configuration interface: WM_MDIDESTROY to the client.
    const HWND second = Open(std::make_unique<CFakeView>(other, kViewTable));
    // The window is already gone when Close returns, so nothing has to be waited for here.
    frame->Close();
    EXPECT_FALSE(IsWindow(second));
    EXPECT_TRUE(other.deleted);
    EXPECT_EQ(host.forDeletion.size(), 2u);
}

TEST_F(ChildFrameTest, HideShowAndConfiguration) {
    const HWND window = Open(std::make_unique<CFakeView>(journal, kViewTable));
    frame->Hide();
    EXPECT_FALSE(IsWindowVisible(window));
    frame->Show();
    EXPECT_TRUE(IsWindowVisible(window));

    CViewConfig config;
    config.atype = 3;
    EXPECT_TRUE(frame->GetConfiguration(config, 5));
    EXPECT_EQ(config.atype, 0);
    EXPECT_EQ(config.placement.length, 44u);
    EXPECT_NE(config.placement.showCmd, static_cast<UINT>(SW_HIDE));
    // The flags given to GetConfiguration reach the view unchanged.
    EXPECT_EQ(journal.describedWith, 5u);
    EXPECT_EQ(config.table, "QUOTES") << "the view fills the rest";
}

// Made hidden, the restored show commands that would show the frame lose their bits 1 and 4.
TEST_F(ChildFrameTest, PlacementAtCreationKeepsAHiddenFrameFromShowing) {
    struct SCase {
        bool visible;
        UINT saved;
        UINT applied;
    };
    // In numbers, a hidden frame turns 1 into 0, 3 into 2 and 9 into 8: each still says how to
    // place the frame but no longer brings it up as a normal or maximised window. For a visible
    // frame the command stays as saved.
    const SCase cases[] = {
        {false, SW_SHOWNORMAL, SW_HIDE},
        {false, SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED},
        {false, SW_RESTORE, SW_SHOWNA},
        {true, SW_SHOWNORMAL, SW_SHOWNORMAL},
        {true, SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "visible " << c.visible << ", saved " << c.saved);
        WINDOWPLACEMENT placement = NormalPlacement();
        placement.showCmd = c.saved;
        const WINDOWPLACEMENT applied = CChildFrame::PlacementForCreation(placement, c.visible);
        EXPECT_EQ(applied.showCmd, c.applied);
        // Only the show command is altered; the saved rectangle passes through.
        EXPECT_EQ(applied.rcNormalPosition.right, 410);
    }
}

// A frame restored with a placement goes back to it when minimised; one without stays minimised.
TEST_F(ChildFrameTest, MinimisedFrameReturnsToItsInitialPlacement) {
    const WINDOWPLACEMENT placement = NormalPlacement();
    const HWND restored = Open(std::make_unique<CFakeView>(journal, kViewTable), &placement);
    const HWND plain = Open(std::make_unique<CFakeView>(other, kViewTable));
    // The frame without a placement is minimised first to show that minimising works here, so the
    // other frame's refusal to stay minimised comes from its placement.
    ShowWindow(plain, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(plain));
    ShowWindow(restored, SW_MINIMIZE);
    EXPECT_FALSE(IsIconic(restored));
    EXPECT_TRUE(IsWindowVisible(restored));
}

TEST_F(ChildFrameTest, DraggedRecordIsCopiedCheckedByTheViewAndDiscardedWhenTheDragLeaves) {
    Open(std::make_unique<CFakeView>(journal, kViewTable));
    SDragDropData row;
    row.kind = SDragDropData::kTableRow;
    row.name = "QUOTES";
    EXPECT_TRUE(frame->SetDragData(row));
    row.name = "ORDERS";
    DWORD effect = 0;
    frame->OnDragOver(0, POINT{5, 5}, effect);
    EXPECT_EQ(effect, 1u);
    EXPECT_EQ(journal.dropChecks, std::vector<std::string>{"QUOTES"}) << "the frame keeps its own copy";

    SDragDropData item;
    // The view accepts table rows only, and effect still holds 1 from the check before, so the 0
    // below must have been written anew.
    item.kind = SDragDropData::kChartSeries;
    frame->SetDragData(item);
    frame->OnDragOver(0, POINT{5, 5}, effect);
    EXPECT_EQ(effect, 0u) << "the view refuses chart items";

    frame->OnDragLeave();
    EXPECT_EQ(journal.dragLeaves, 1);
    effect = 1;
    frame->OnDragOver(0, POINT{5, 5}, effect);
    EXPECT_EQ(effect, 0u);
    EXPECT_EQ(journal.dropChecks.size(), 2u) << "no record left to check";

    // Drop works after the drag has left because it uses the record passed to it, ORDERS, and not
    // the copy that SetDragData kept.
    EXPECT_TRUE(frame->Drop(0, row, POINT{5, 5}, effect));
    EXPECT_EQ(journal.dropped, "ORDERS");
    EXPECT_EQ(effect, 1u);
}

// ---- with the main frame as the host ----

TEST_F(ChildFrameTest, MainFrameRelaysFrameMessagesToEveryChild) {
    auto firstView = std::make_unique<CFakeView>(journal, kViewTable);
    // The frame takes over the view, so a plain pointer is kept for setting the hook later.
    CFakeView* first = firstView.get();
    Open(std::move(firstView), nullptr, -1, main.get());
    CChildFrame* firstFrame = frame;
    Open(std::make_unique<CFakeView>(other, kViewChart), nullptr, -1, main.get());
    CChildFrame* secondFrame = frame;
    ASSERT_EQ(main->GetChildWindows(), (std::vector<IChildWindowConfiguration*>{firstFrame, secondFrame}));

    PostMessage(main->m_hWnd, kRelayToDeskMessage, 11, 22);
    // Children are served in the order they registered, so once the second has its message the
    // first must have it too.
    ASSERT_TRUE(testing_support::WaitUntil([&] { return !other.frameMessages.empty(); }));
    EXPECT_EQ(journal.frameMessages, std::vector<SMessage>{SMessage(kRelayToChildrenMessage, 11, 22)});
    EXPECT_EQ(other.frameMessages, std::vector<SMessage>{SMessage(kRelayToChildrenMessage, 11, 22)});

    // A child that closes another while it handles the relay: the closed one is skipped.
    first->onFrameMessage = [&] { secondFrame->Close(); };
    SendMessage(main->m_hWnd, kRelayToChildrenMessage, 33, 44);
    EXPECT_EQ(journal.frameMessages.back(), SMessage(kRelayToChildrenMessage, 33, 44));
    EXPECT_EQ(other.frameMessages.size(), 1u);
    EXPECT_EQ(main->GetChildWindows(), std::vector<IChildWindowConfiguration*>{firstFrame});
}

// The main frame deletes a closed frame when it handles the frame's posted deletion, and the frames
// whose deletion its window never got go with the main frame.
TEST_F(ChildFrameTest, MainFrameDeletesClosedFramesOnceTheirDeletionArrives) {
    bool firstDeleted = false;
    bool secondDeleted = false;
    const HWND first =
        CChildFrame::Open(std::make_unique<CWatchedFrame>(
                              firstDeleted, std::make_unique<CFakeView>(journal, kViewTable), main.get()),
                          main->GetMdiClient());
    const HWND second =
        CChildFrame::Open(std::make_unique<CWatchedFrame>(
                              secondDeleted, std::make_unique<CFakeView>(other, kViewChart), main.get()),
                          main->GetMdiClient());
    ASSERT_TRUE(IsWindow(first));
    ASSERT_TRUE(IsWindow(second));
    EXPECT_EQ(main->GetChildWindows().size(), 2u);

    SendMessage(first, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(journal.deleted);
    EXPECT_FALSE(firstDeleted) << "not while its own window's messages run";
    EXPECT_EQ(main->GetChildWindows().size(), 1u);
    // Waiting runs the event loop, and only then does the posted deletion reach the main frame's
    // window.
    EXPECT_TRUE(testing_support::WaitUntil([&] { return firstDeleted; }));

    // The second frame is still open here. Its window closes along with the main frame, and no
    // event loop runs before the flags are checked, so its deletion cannot depend on a message
    // arriving.
    main.reset();
    EXPECT_TRUE(other.deleted);
    EXPECT_TRUE(secondDeleted);
}

// Made outside the main frame with no application controller, a frame has nobody to post its
// deletion to and goes at once.
TEST_F(ChildFrameTest, FrameOfTheApplicationHostWithoutAMainWindowGoesAtOnce) {
    bool deleted = false;
    const HWND window = CChildFrame::Open(
        std::make_unique<CWatchedFrame>(deleted, std::make_unique<CFakeView>(journal, kViewChart), nullptr),
        main->GetMdiClient());
    ASSERT_TRUE(IsWindow(window));
    // With nobody to take the deletion, the frame has deleted itself by the time DestroyWindow
    // returns, so a pointer to it must not be used after this line.
    DestroyWindow(window);
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(journal.deleted);
}

// A view whose window cannot be made leaves no frame: the frame is deleted and nothing registered.
TEST_F(ChildFrameTest, ViewWindowThatCannotBeMadeLeavesNoFrame) {
    class CFailingView : public CFakeView {
    public:
        using CFakeView::CFakeView;
        HWND CreateViewWindow(HWND, const RECT&, DWORD) override { return nullptr; }
    };
    // Failure by exception is a separate path from a null window: the exception has to come out of
    // Open, and the frame must still be deleted on the way.
    class CThrowingView : public CFakeView {
    public:
        using CFakeView::CFakeView;
        HWND CreateViewWindow(HWND, const RECT&, DWORD) override {
            throw Win32::CException("view", "no table");
        }
    };
    bool deleted = false;
    EXPECT_EQ(CChildFrame::Open(std::make_unique<CWatchedFrame>(
                                    deleted, std::make_unique<CFailingView>(journal, kViewTable), &host),
                                main->GetMdiClient()),
              nullptr);
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(journal.deleted);

    // The flag still holds true from the first case and would hide a frame that was not deleted.
    deleted = false;
    EXPECT_THROW(CChildFrame::Open(std::make_unique<CWatchedFrame>(
                                       deleted, std::make_unique<CThrowingView>(other, kViewTable), &host),
                                   main->GetMdiClient()),
                 Win32::CException);
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(host.registered.empty());
    EXPECT_TRUE(host.forDeletion.empty());
    // The widgets of the failed frames may still wait for deferred deletion, so that is carried
    // out before the MDI area is asked for its children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

}  // namespace

// ---- window linking ----

// A table view of quotes (a source) or a chart (a receiver) that keeps what it was told to show.
class CLinkView : public CFakeView {
public:
    CLinkView(SViewJournal& journal, int type, int linkMode) : CFakeView(journal, type), m_linkMode(linkMode) {}
    int GetLinkMode() const override { return m_linkMode; }
    LRESULT OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        // In both link messages wParam is a pointer to a selection: one asks the view to fill it,
        // the other hands over the choice to show. The code is copied at once, and the base class
        // still records the message and answers it.
        if (message == kLinkGetSelectionMessage) *reinterpret_cast<SLinkedSelection*>(wParam) = selected;
        if (message == kLinkApplySelectionMessage)
            shown.push_back(reinterpret_cast<const SLinkedSelection*>(wParam)->code);
        return CFakeView::OnFrameMessage(message, wParam, lParam);
    }

    // Set by the test in place of a user choosing a row; it is read only when the selection is
    // asked for.
    SLinkedSelection selected;
    std::vector<std::string> shown;

private:
    int m_linkMode;
};

// Replaces real time, so a test decides when a delay has passed. There is one entry per colour,
// and starting a colour again overwrites its pending call, so several quick changes end in one
// delivery.
class CManualLinkTimers : public ILinkDeliveryTimers {
public:
    void Start(int colour, unsigned, std::function<void()> fire) override { running[colour] = std::move(fire); }
    void Kill(int colour) override { running.erase(colour); }
    void Elapse() {
        // A copy is walked, because a fired function may start or kill timers and so change the
        // map in the middle of the loop.
        const auto due = running;
        for (const auto& [colour, fire] : due) fire();
    }
    std::map<int, std::function<void()>> running;
};

class ChildFrameLinkTest : public ChildFrameTest {
protected:
    void SetUp() override {
        ChildFrameTest::SetUp();
        // Set before any child is opened, since the frames find the manager through this global
        // setting and not through a constructor argument.
        SetLinkedWindowsManager(&manager);
    }
    void TearDown() override {
        // The windows go first, because a closing frame leaves its group and needs the manager for
        // that. Only then is the manager withdrawn.
        ChildFrameTest::TearDown();
        SetLinkedWindowsManager(nullptr);
    }
    // Declared before the manager, which is built on it, so it is also destroyed after the
    // manager.
    CManualLinkTimers timers;
    CLinkedWindowsManager manager{timers};
};

TEST_F(ChildFrameLinkTest, AChartOfTheColourFollowsTheQuotesASecondAfterTheirRowChanged) {
    auto quotes = std::make_unique<CLinkView>(journal, kViewTable, kLinkSource);
    CLinkView* source = quotes.get();
    const HWND quotesFrame = Open(std::move(quotes));
    CChildFrame* quotesChild = frame;
    auto chart = std::make_unique<CLinkView>(other, kViewChart, kLinkNone);
    CLinkView* receiver = chart.get();
    const HWND chartFrame = Open(std::move(chart));
    CChildFrame* chartChild = frame;
    RECT button{};
    EXPECT_TRUE(GetMdiChildCaptionButtonRect(quotesFrame, &button)) << "a source shows its button";
    EXPECT_FALSE(GetMdiChildCaptionButtonRect(chartFrame, &button)) << "a receiver waits for linking";
    EXPECT_FALSE(chartChild->IsLinkButtonShown());

    // The quotes join colour 1, which starts linking as a whole. From then on the chart shows its
    // button too, although it has not joined a colour yet.
    SendMessage(quotesFrame, WM_USER + 407, 1, 0);
    EXPECT_TRUE(manager.IsLinkingActive());
    EXPECT_TRUE(chartChild->IsLinkButtonShown());
    SendMessage(chartFrame, WM_USER + 407, 1, 0);

    // Two row changes come before the delay has passed. GAZP is replaced before it is delivered,
    // so only SBER arrives after Elapse, and the source receives it as well as the chart.
    source->selected = {"TQBR", "GAZP"};
    SendMessage(quotesFrame, WM_USER + 405, 0, 0);
    source->selected = {"TQBR", "SBER"};
    SendMessage(quotesFrame, WM_USER + 405, 0, 0);
    EXPECT_TRUE(receiver->shown.size() == 1 && receiver->shown[0].empty())
        << "joining, the chart got the colour's empty choice at once, nothing since";
    timers.Elapse();
    EXPECT_EQ(receiver->shown.back(), "SBER");
    EXPECT_EQ(source->shown, std::vector<std::string>{"SBER"});

    // The button shows the colour on the tab: green inside its face.
    ASSERT_TRUE(GetMdiChildCaptionButtonRect(quotesFrame, &button));
    const QImage tabs = area->grab().toImage();
    // The button's rectangle is in screen coordinates, while the grabbed image starts at the
    // area's own corner, so the point is mapped first. The middle of the button is sampled to stay
    // clear of its border.
    const QPoint corner = area->mapFromGlobal(QPoint(button.left, button.top));
    EXPECT_EQ(tabs.pixelColor(corner + QPoint((button.right - button.left) / 2, (button.bottom - button.top) / 2)),
              QColor(0, 255, 0));
    // -1 is no colour used here, so 1 afterwards shows that the frame wrote its group through the
    // pointer in wParam.
    int group = -1;
    SendMessage(quotesChild->m_hWnd, WM_USER + 406, reinterpret_cast<WPARAM>(&group), 0);
    EXPECT_EQ(group, 1);

    // A frame that goes leaves its group.
    SendMessage(main->GetMdiClient(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(chartFrame), 0);
    // Only the quotes remain in colour 1 after the chart's frame has gone.
    EXPECT_EQ(manager.GetGroup(1).size(), 1u);
}

TEST(CaptionButton, TheTipGoesLeftOfTheMenuNearTheRightEdgeAndRightOfItWithRoom) {
    const struct {
        int entry;
        POINT cursor;
        POINT expected;
    } cases[] = {
        {1, {990, 100}, {990 - 2 * 30 - 170, 100 + 10}},  // 10 px to the edge
        {4, {975, 100}, {975 - 2 * 30 - 90, 100 + 10 + 3 * 20}},  // 25 px: still the left side
        {2, {900, 100}, {900 - 170, 100 + 10 + 20}},        // in between
        {3, {800, 100}, {800 + 6 * 30, 100 + 10 + 2 * 20}},  // 200 px of room
    };
    for (const auto& c : cases) {
        const POINT at = CCaptionButton::TipPosition(c.entry, c.cursor, 1000, 30, 20);
        EXPECT_EQ(at.x, c.expected.x) << c.entry;
        EXPECT_EQ(at.y, c.expected.y) << c.entry;
    }
}
