// The classic order book's settings dialog offscreen: a change in the view's mode unnames the
// settings, the template modes propose a free name and refuse a taken one, the layouts show their
// columns and the colour switch its buttons, the moves stop at the ends, and only OK hands back.

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/Static.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/orderbook/ui/OrderBookSettingsDlg.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/Resource.h"
#include "terminal/res/orderbook/Resource.h"

namespace {

// Drives the order book settings dialog from inside its own modal loop and checks its controls,
// then the settings object it was built on. A test hands `Run` a callback; `DoModal` blocks until
// that callback clicks OK or Cancel, so checks on the handed-back settings come after `Run`. The
// fixture swaps the process-wide message box handler for a recorder, which fills this vector, and
// puts the previous handler back afterwards.
std::vector<std::string> g_settingsDialogBoxes;

// Answers at once with IDOK, so a refusal raised by the dialog opens no second modal window that
// would stall the callback.
int RecordSettingsDialogBox(HWND, const char* text, const char*, UINT) {
    g_settingsDialogBoxes.push_back(text);
    return IDOK;
}

class OrderBookSettingsDialogTest : public testing::Test {
protected:
    void SetUp() override {
        res::RegisterAll();
        // The vector outlives a single test; the counts checked later, such as 1 after the first
        // refusal, hold only from an empty start.
        g_settingsDialogBoxes.clear();
        m_previous = platform::SetMessageBoxHandler(&RecordSettingsDialogBox);
    }
    void TearDown() override { platform::SetMessageBoxHandler(m_previous); }

    // The answer the dialog ended with; `act` runs once it shows and ends it.
    static INT_PTR Run(COrderBookSettingsDlg& dialog, const std::function<void(HWND)>& act) {
        // Queued before `DoModal` and fired by its loop. The handle is read when the timer fires,
        // not when it is queued, because the window is created in between. Capturing by reference
        // works as this frame stays alive while `DoModal` blocks.
        QTimer::singleShot(0, [&] { act(dialog.m_hWnd); });
        return dialog.DoModal(nullptr);
    }
    // A click on the button, which does nothing while it is greyed.
    static void Click(HWND dialog, int id) {
        const HWND button = GetDlgItem(dialog, id);
        ui_input::Click(button, ui_input::CentreOf(button));
    }
    static void Check(HWND dialog, int id, bool on) { program_test::CheckMark(dialog, id, on); }
    static std::string Text(HWND dialog, int id) {
        char text[256] = {};
        GetWindowText(GetDlgItem(dialog, id), text, sizeof text);
        return text;
    }
    // Captions in the order of the rows, so an index into the result is a row number that
    // `ClickColumn` takes too.
    static std::vector<std::string> Columns(HWND dialog) {
        std::vector<std::string> rows;
        const HWND list = GetDlgItem(dialog, IDC_OBS_COLUMNS);
        const int count = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[128] = {};
            LVITEM item{};
            item.iSubItem = 0;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            rows.push_back(text);
        }
        return rows;
    }
    // The column list scrolled to the row, as the user scrolls it, and the row's middle or the check box
    // at its start clicked.
    static void ClickColumn(HWND dialog, int row, bool box = false) {
        const HWND list = GetDlgItem(dialog, IDC_OBS_COLUMNS);
        // Scrolling comes before the rectangle is asked for, since the rectangle is in client
        // coordinates and moves with the scroll. FALSE asks for the whole row, not a part of it,
        // to be in view.
        SendMessage(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
        // LVM_GETITEMRECT reads the wanted part of the row from `left` and then overwrites the
        // structure with the answer.
        RECT bounds{LVIR_BOUNDS, 0, 0, 0};
        SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds));
        // For a row from 0 to 200 the box is clicked at x = 10 and the row at x = 100, clear of
        // the box, so selecting a row does not toggle it.
        const LONG x = box ? bounds.left + 10 : (bounds.left + bounds.right) / 2;
        ui_input::Click(list, POINT{x, (bounds.top + bounds.bottom) / 2});
    }

private:
    platform::MessageBoxHandler m_previous = nullptr;
};

TEST_F(OrderBookSettingsDialogTest, AChangeInTheViewsSettingsUnnamesThemAndCancelLeavesThemAsTheyWere) {
    COrderBookViewSettings settings;
    settings.SetName("Мой");
    COrderBookSettingsDlg cancelled(settings, kOrderBookSettingsView);
    EXPECT_EQ(Run(cancelled,
                  [&](HWND d) {
                      EXPECT_EQ(Text(d, IDC_OBS_NAME), "Мой");
                      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_OBS_NAME)));
                      EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, IDC_OBS_SAVE_AS)));
                      EXPECT_EQ(Columns(d).size(), 13u);
                      // A colour button's click, chosen colour or not, counts as a change.
                      program_test::CColourDialogAnswer colour(RGB(0, 0, 255));
                      Click(d, IDC_OBS_BUY_BG);
                      // The name empties in the dialog alone: `settings` must still read "Мой"
                      // after the cancel.
                      EXPECT_EQ(Text(d, IDC_OBS_NAME), "");
                      Click(d, IDCANCEL);
                  }),
              IDCANCEL);
    EXPECT_EQ(settings.GetName(), "Мой");

    // Built on the same object as the cancelled dialog, so it starts again from the named
    // settings.
    COrderBookSettingsDlg dialog(settings, kOrderBookSettingsView);
    EXPECT_EQ(Run(dialog,
                  [&](HWND d) {
                      // The horizontal layout: its columns, and no side order to choose.
                      Check(d, IDC_OBS_HORIZONTAL, true);
                      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_OBS_BUY_ON_TOP)));
                      const std::vector<std::string> horizontal = Columns(d);
                      // Stops here on a short list, before row 5 is indexed.
                      ASSERT_EQ(horizontal.size(), 14u);
                      EXPECT_EQ(horizontal[5], "Покупка");
                      Check(d, IDC_OBS_DIAGONAL, true);
                      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_OBS_BUY_ON_TOP)));
                      // Row 5 has a different caption in the two layouts, which proves the list
                      // was refilled and not merely resized.
                      EXPECT_EQ(Columns(d)[5], "Купля");
                      // Without colours only the volume and line colours stay.
                      Check(d, IDC_OBS_USE_COLORS, false);
                      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_OBS_GRID_H)));
                      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_OBS_BUY_BG)));
                      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_OBS_GRADIENT)));
                      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_OBS_VOLUME_BG)));
                      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_OBS_LINE_TEXT)));
                      // "Выше" on the first row changes nothing; "Ниже" moves it down.
                      ClickColumn(d, 0);
                      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_OBS_UP)));
                      Click(d, IDC_OBS_UP);
                      EXPECT_EQ(Columns(d)[0], "Время покупки");
                      Click(d, IDC_OBS_DOWN);
                      EXPECT_EQ(Columns(d)[1], "Время покупки");
                      // Row 12 is the last of the diagonal layout's 13, so the following "Ниже"
                      // has nowhere to go.
                      ClickColumn(d, 12);
                      Click(d, IDC_OBS_DOWN);
                      EXPECT_EQ(Columns(d)[12], "Время продажи");
                      Click(d, IDC_OBS_OPPOSITE);
                      // The price column's box cleared: it is no longer shown.
                      ClickColumn(d, 6, true);
                      Click(d, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(settings.GetName(), "") << "unnamed settings";
    EXPECT_FALSE(settings.useColors);
    EXPECT_TRUE(settings.orderBookOrder);
    // The diagonal layout was the last one chosen, after the horizontal.
    EXPECT_EQ(settings.type, 0);
    // The column moved from row 0 to row 1 comes back with its new place in `orderIndex`.
    EXPECT_EQ(settings.GetField(1).id, 11);
    EXPECT_EQ(settings.GetField(1).orderIndex, 1);
    // Confirms that the price column is at 6, without which the cleared `show` below would say
    // nothing about it.
    ASSERT_EQ(settings.GetField(6).id, 17);
    EXPECT_FALSE(settings.GetField(6).show);
    std::vector<SOrderBookField> shown;
    settings.GetVisibleFields(shown);
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(OrderBookSettingsDialogTest, TheColumnListFillsItsWidthOnceShownAndEachLayoutHasItsPicture) {
    COrderBookViewSettings settings;
    COrderBookSettingsDlg dialog(settings, kOrderBookSettingsView);
    EXPECT_EQ(Run(dialog,
                  [&](HWND d) {
                      // What the dialog queued when it opened goes first.
                      QTimer::singleShot(0, [d] {
                          // Runs after the outer callback has returned, hence the handle captured
                          // by value and the Cancel click placed in here: the dialog has to stay
                          // open until this timer fires.
                          const HWND list = GetDlgItem(d, IDC_OBS_COLUMNS);
                          RECT client{};
                          GetClientRect(list, &client);
                          // Room is left for a vertical scroll bar: a client width of 300 with a
                          // bar of 17 gives a column of 283.
                          EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0),
                                    client.right - GetSystemMetrics(SM_CXVSCROLL));
                          for (const int id :
                               {IDC_OBS_DIAGONAL_ICON, IDC_OBS_VERTICAL_ICON, IDC_OBS_HORIZONTAL_ICON})
                              EXPECT_NE(SendDlgItemMessage(d, id, STM_GETICON, 0, 0), 0) << id;
                          EXPECT_EQ(SendMessage(d, WM_HELP, 0, 0), TRUE);
                          // With no widget behind the handle the picture is skipped and the test
                          // goes on.
                          if (QWidget* widget = platform::ui::WidgetOf(d))
                              program_test::Grab(widget, "orderbook-settings");
                          Click(d, IDCANCEL);
                      });
                  }),
              IDCANCEL);
}

TEST_F(OrderBookSettingsDialogTest, TemplateNamesAreProposedFreeAndMustStayUnique) {
    // The plain name and the one with 1 are both taken, so the proposal is 2. The dialog gets a
    // pointer to this list, which therefore has to outlive it.
    const std::vector<std::string> names = {"Исходный", "Новый шаблон", "Новый шаблон 1", "Другой"};
    COrderBookViewSettings fresh;
    // Set away from the default so that the 0 expected after OK shows a new template does not take
    // over the layout passed in.
    fresh.type = 2;
    COrderBookSettingsDlg created(fresh, kOrderBookSettingsNew, &names);
    EXPECT_EQ(Run(created,
                  [&](HWND d) {
                      EXPECT_EQ(Text(d, IDC_OBS_NAME), "Новый шаблон 2");
                      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_OBS_NAME)));
                      EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, IDC_OBS_SAVE_AS)));
                      EXPECT_EQ(Columns(d).size(), 13u) << "a new template starts from the defaults";
                      Click(d, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(fresh.GetName(), "Новый шаблон 2");
    EXPECT_EQ(fresh.type, 0);

    COrderBookViewSettings stored;
    // This name is itself in `names`, so the uniqueness check has to leave out the template being
    // edited.
    stored.SetName("Новый шаблон 1");
    COrderBookSettingsDlg edited(stored, kOrderBookSettingsEdit, &names);
    EXPECT_EQ(Run(edited,
                  [&](HWND d) {
                      program_test::Retype(d, IDC_OBS_NAME, "Другой");
                      Click(d, IDOK);
                      // The refused OK keeps the dialog open, and the callback goes on in the same
                      // window. The count is asserted first because `back()` on an empty vector is
                      // undefined.
                      ASSERT_EQ(g_settingsDialogBoxes.size(), 1u);
                      EXPECT_EQ(g_settingsDialogBoxes.back(), "Имя шаблона должно быть уникальным.");
                      program_test::Retype(d, IDC_OBS_NAME, "");
                      Click(d, IDOK);
                      EXPECT_EQ(g_settingsDialogBoxes.back(), "Необходимо ввести название шаблона.");
                      program_test::Retype(d, IDC_OBS_NAME, "Новый шаблон 1");
                      Click(d, IDOK);
                  }),
              IDOK)
        << "its own name is kept";
    // Two refusals, the taken name and the empty one; the third OK raised no message.
    EXPECT_EQ(g_settingsDialogBoxes.size(), 2u);
    EXPECT_EQ(stored.GetName(), "Новый шаблон 1");
}

}  // namespace
