/*
 * Runs a real property sheet with two recording pages and checks the order in which the pages are
 * called, both as a tabbed sheet and as a wizard. The pages write to one shared journal, so calls
 * across pages can be compared as a single sequence. Run starts the modal sheet and hands its
 * window to a callback, which drives it by messages, clicks, keys or direct calls and finally
 * closes it; Take reads and empties the journal between steps.
 */
#include "platform/ui/dialogs/PropertySheet.h"

#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "common/UiDialog.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/core/WindowObject.h"

namespace {

using platform::ui::PropertyPage;
using platform::ui::PropertySheet;
using platform::ui::WidgetOf;

// The page ids double as wizard answers: a page that returns 9400 from OnWizardBack names the
// first page as the target.
enum : int { kFirstPage = 9400, kSecondPage = 9401, kEdit = 100, kCheck = 200 };

// Written as page templates often are, disabled: the sheet enables its pages.
const platform::ui::DialogTemplate kFirst{kFirstPage,
                                          "Первая",
                                          160,
                                          80,
                                          "MS Shell Dlg",
                                          8,
                                          WS_CHILD | WS_DISABLED,
                                          {{"Edit", kEdit, "", 5, 5, 80, 12, WS_TABSTOP}}};
// Larger than the first page in both directions, which lets a test check that the sheet has room
// for its largest page and not just for the one shown first.
const platform::ui::DialogTemplate kSecond{
    kSecondPage,    "Вторая", 200,      120,
    "MS Shell Dlg", 8,        WS_CHILD, {{"Button", kCheck, "Флаг", 5, 5, 80, 10, BS_AUTOCHECKBOX}}};

// A page that writes each notification into the shared journal and answers as it is told.
class RecordingPage : public PropertyPage {
public:
    RecordingPage(UINT id, std::string name, std::vector<std::string>& journal)
        : PropertyPage(id), m_name(std::move(name)), m_journal(journal) {}

    // Answers a test may change while the sheet runs; the defaults refuse nothing. For the wizard
    // answers, 0 lets the move happen, -1 keeps the page, and a page id goes to that page.
    bool enter = true;
    bool leave = true;
    LRESULT apply = PSNRET_NOERROR;
    bool cancel = true;
    LRESULT back = 0, next = 0, finish = 0;
    // Runs inside OnInitDialog, while the sheet is still making the page, for a test that changes
    // the sheet at that moment.
    std::function<void()> onInit;

protected:
    BOOL OnInitDialog(HWND, LPARAM) override {
        Note("init");
        if (onInit) onInit();
        return TRUE;
    }
    // The comma notes the call first and then returns the answer the test has set, so a refusal is
    // journalled too.
    bool OnSetActive() override { return Note("set"), enter; }
    bool OnKillActive() override { return Note("kill"), leave; }
    LRESULT OnApply() override { return Note("apply"), apply; }
    void OnReset() override { Note("reset"); }
    bool OnQueryCancel() override { return Note("query"), cancel; }
    void OnHelp() override { Note("help"); }
    LRESULT OnWizardBack() override { return Note("back"), back; }
    LRESULT OnWizardNext() override { return Note("next"), next; }
    LRESULT OnWizardFinish() override { return Note("finish"), finish; }

private:
    void Note(const char* what) { m_journal.push_back(m_name + " " + what); }
    std::string m_name;
    std::vector<std::string>& m_journal;
};

class PropertySheetTest : public testing::Test {
protected:
    void SetUp() override {
        platform::ui::RegisterDialogTemplate(kFirst);
        platform::ui::RegisterDialogTemplate(kSecond);
        sheet.AddPage(&first);
        sheet.AddPage(&second);
    }
    // Runs the sheet with `act` once it shows; what it ended with.
    INT_PTR Run(const std::function<void(HWND)>& act) {
        // A heap timer polls from within DoModal until the sheet's window exists and is visible,
        // then runs act once. The act has to get the sheet closed, since DoModal returns only
        // then.
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, timer, act] {
            if (!sheet.m_hWnd || !IsWindowVisible(sheet.m_hWnd)) return;
            timer->stop();
            timer->deleteLater();
            act(sheet.m_hWnd);
        });
        timer->start(10);
        return sheet.DoModal(nullptr);
    }
    QTabBar* Tabs(HWND h) { return WidgetOf(h)->findChild<QTabBar*>(); }
    static void Click(HWND h, int id) { QTest::mouseClick(WidgetOf(GetDlgItem(h, id)), Qt::LeftButton); }
    // Empties the journal as it returns it, so each comparison sees just the calls since the
    // previous Take.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }

    // Declared before the pages, which hold a reference to it; the sheet comes last because it is
    // given pointers to the pages. Members are destroyed in reverse order, so nothing referred to
    // goes first.
    std::vector<std::string> journal;
    RecordingPage first{kFirstPage, "A", journal};
    RecordingPage second{kSecondPage, "B", journal};
    PropertySheet sheet{"Настройки"};
};

TEST_F(PropertySheetTest, PagesAreMadeWhenFirstShownAndHearOfEveryStep) {
    const INT_PTR result = Run([&](HWND h) {
        EXPECT_EQ(testing_support::WindowText(h), "Настройки");
        QTabBar* tabs = Tabs(h);
        ASSERT_TRUE(tabs);
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(platform::gdi::FromQString(tabs->tabText(1)), "Вторая");
        EXPECT_EQ(Take(), (std::vector<std::string>{"A init", "A set"}));
        ASSERT_TRUE(first.m_hWnd);
        // isEnabledTo(nullptr) looks at the parents too, so a page left disabled by the
        // WS_DISABLED in its template would fail here.
        EXPECT_TRUE(WidgetOf(GetDlgItem(first.m_hWnd, kEdit))->isEnabledTo(nullptr));
        EXPECT_FALSE(second.m_hWnd) << "made when first shown";
        ASSERT_TRUE(GetDlgItem(h, ID_APPLY_NOW));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, ID_APPLY_NOW)));

        EXPECT_TRUE(SendMessage(h, PSM_SETCURSEL, 1, 0));
        EXPECT_EQ(Take(), (std::vector<std::string>{"A kill", "B init", "B set"}));
        EXPECT_TRUE(IsWindowVisible(second.m_hWnd));
        EXPECT_FALSE(IsWindowVisible(first.m_hWnd));
        EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(h, PSM_GETCURRENTPAGEHWND, 0, 0)), second.m_hWnd);
        RECT page{}, sheetRect{};
        GetWindowRect(second.m_hWnd, &page);
        GetWindowRect(h, &sheetRect);
        EXPECT_LT(page.bottom, sheetRect.bottom) << "the largest page fits";

        // A page that will not be left stays, whether asked by message or by its tab.
        second.leave = false;
        EXPECT_FALSE(SendMessage(h, PSM_SETCURSEL, 0, 0));
        // The tab bar changes its own index first, so the sheet has to put it back to 1 when the
        // page refuses.
        tabs->setCurrentIndex(0);
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        // And one that will not be shown is not.
        second.leave = true;
        first.enter = false;
        EXPECT_FALSE(sheet.SetActivePage(0));
        first.enter = true;
        Take();

        first.SetModified();
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, ID_APPLY_NOW)));
        Click(h, ID_APPLY_NOW);
        // Apply asks the shown page to let go, applies the pages in sheet order, and sets the
        // shown page again because the sheet stays open. OK, further down, ends without that last
        // set.
        EXPECT_EQ(Take(), (std::vector<std::string>{"B kill", "A apply", "B apply", "B set"}));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, ID_APPLY_NOW)));
        Click(h, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Take(), (std::vector<std::string>{"B kill", "A apply", "B apply"}));
    EXPECT_FALSE(first.m_hWnd);
    EXPECT_FALSE(second.m_hWnd);
}

TEST_F(PropertySheetTest, AnInvalidPageKeepsTheSheetOpenAndCancelResetsThePages) {
    // Chosen before DoModal, this is the page the sheet opens on, so the first page has no window
    // until it is visited.
    sheet.SetActivePage(1);
    first.apply = PSNRET_INVALID;
    const INT_PTR result = Run([&](HWND h) {
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_FALSE(first.m_hWnd);
        sheet.SetActivePage(0);
        sheet.SetActivePage(1);
        Take();
        sheet.PressButton(PSBTN_OK);
        // The refusal of A stops the round before B is reached: no "B apply" follows.
        EXPECT_EQ(Take(), (std::vector<std::string>{"B kill", "A apply", "A set"}));
        EXPECT_EQ(sheet.GetActiveIndex(), 0) << "the page that refused is shown";
        EXPECT_TRUE(IsWindowVisible(h));

        first.cancel = false;
        SendMessage(h, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        EXPECT_TRUE(IsWindowVisible(h));
        first.cancel = true;
        QTest::keyClick(WidgetOf(GetDlgItem(first.m_hWnd, kEdit)), Qt::Key_Escape);
    });
    EXPECT_EQ(result, IDCANCEL);
    // The first query is the refused cancel button, the second the granted Escape; only the
    // granted one is followed by resets.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A query", "A query", "A reset", "B reset"}));
}

TEST_F(PropertySheetTest, PagesComeAndGoWhileTheSheetRuns) {
    // As the formula master's first page does: it takes the second page out while it is being made.
    first.onInit = [&] { EXPECT_TRUE(sheet.RemovePage(1)); };
    sheet.SetFlags(PSH_NOAPPLYNOW);
    const INT_PTR result = Run([&](HWND h) {
        EXPECT_FALSE(GetDlgItem(h, ID_APPLY_NOW));
        // The removal made during OnInitDialog has taken full effect by the time the sheet shows:
        // one page, one tab, and a removed page that no longer knows a sheet.
        EXPECT_EQ(sheet.GetPageCount(), 1);
        EXPECT_EQ(Tabs(h)->count(), 1);
        EXPECT_EQ(second.GetPropertySheet(), nullptr);

        EXPECT_TRUE(SendMessage(h, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(&second)));
        EXPECT_EQ(Tabs(h)->count(), 2);
        // Adding a page to a running sheet gives it a tab at once, but its window still waits for
        // the first showing.
        EXPECT_FALSE(second.m_hWnd);
        EXPECT_TRUE(sheet.SetActivePage(1));
        const HWND page = second.m_hWnd;
        ASSERT_TRUE(page);
        // The active page removed: its window goes, its neighbour shows without being asked to leave.
        Take();
        EXPECT_TRUE(SendMessage(h, PSM_REMOVEPAGE, 1, 0));
        EXPECT_FALSE(IsWindow(page));
        EXPECT_EQ(Take(), (std::vector<std::string>{"A set"}));
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_TRUE(IsWindowVisible(first.m_hWnd));

        QTest::keyClick(WidgetOf(GetDlgItem(first.m_hWnd, kEdit)), Qt::Key_F1);
        EXPECT_EQ(Take(), (std::vector<std::string>{"A help"}));
        Click(h, IDOK);
    });
    EXPECT_EQ(result, IDOK);
}

}  // namespace

// A wizard: no tabs, the step's title as caption; each move asks the shown page, whose answer lets it
// happen, keeps the page or names the page to go to; the pages choose the buttons; Finish ends with
// IDOK only when the page lets it.
TEST_F(PropertySheetTest, AWizardAsksThePageBeforeEachMoveAndFinishesWithOk) {
    sheet.SetFlags(PSH_WIZARD);
    const INT_PTR result = Run([&](HWND h) {
        EXPECT_FALSE(Tabs(h));
        EXPECT_EQ(testing_support::WindowText(h), "Первая");
        for (const int id : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDCANCEL})
            ASSERT_TRUE(GetDlgItem(h, id)) << id;
        EXPECT_FALSE(GetDlgItem(h, IDOK));
        // Finish exists from the start but stays hidden until the wizard buttons are set to offer
        // it.
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, ID_WIZFINISH)));
        Take();

        // -1 keeps the page, and no kill is noted: the page is asked about the move before it is
        // asked to let go.
        first.next = -1;
        Click(h, ID_WIZNEXT);
        EXPECT_EQ(Take(), (std::vector<std::string>{"A next"}));
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        first.next = 0;
        Click(h, ID_WIZNEXT);
        EXPECT_EQ(Take(), (std::vector<std::string>{"A next", "A kill", "B init", "B set"}));
        EXPECT_EQ(testing_support::WindowText(h), "Вторая");

        // Back and Finish only: Finish stands where Next stood, and takes Enter.
        SendMessage(h, PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_FINISH);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(h, ID_WIZFINISH)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, ID_WIZNEXT)));
        EXPECT_EQ(LOWORD(SendMessage(h, DM_GETDEFID, 0, 0)), ID_WIZFINISH);
        sheet.PressButton(PSBTN_NEXT);  // not offered
        EXPECT_TRUE(Take().empty());

        // A page's template id goes to that page.
        second.back = kFirstPage;
        Click(h, ID_WIZBACK);
        // The id 9400 leads to index 0; that page already has its window, so it is set without
        // another init.
        EXPECT_EQ(Take(), (std::vector<std::string>{"B back", "B kill", "A set"}));
        SendMessage(h, PSM_SETWIZBUTTONS, 0, PSWIZB_NEXT);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, ID_WIZBACK)));
        Click(h, ID_WIZNEXT);
        SendMessage(h, PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_FINISH);
        Take();
        // -1 refuses the end and the sheet stays open; with 0 the second click ends it.
        second.finish = -1;
        Click(h, ID_WIZFINISH);
        EXPECT_EQ(Take(), (std::vector<std::string>{"B finish"}));
        ASSERT_TRUE(IsWindowVisible(h));
        second.finish = 0;
        Click(h, ID_WIZFINISH);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Take(), (std::vector<std::string>{"B finish"})) << "Finish applies nothing";
}

TEST_F(PropertySheetTest, AWizardCancelledEndsWithCancelAndResetsItsPages) {
    sheet.SetFlags(PSH_WIZARD);
    const INT_PTR result = Run([&](HWND h) {
        // Drops the notes of the opening, "A init" and "A set", so only the cancel is compared.
        Take();
        Click(h, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    // B was never shown and so never made, which is why only A is reset.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A query", "A reset"}));
}
