// The grid's edit cells in a shown window: their editors open and close through the grid's messages,
// a typed edit is taken and an untouched one cancelled, the arrows leave a cell only at its ends; the
// number cell's fifth choice; a typed choice added; numbers under a decimal-comma locale.

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

#include "EditorTestSupport.h"
#include "common/UiDialog.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/Host.h"
#include "terminal/strategies/StrategyEditing.h"
#include "terminal/strategies/ui/PropertyEditItems.h"

using namespace editor_test;

namespace edit_items {

const char* const kSubjects[] = {"Цена закрытия свечи",
                                 "Цена открытия свечи",
                                 "Максимум цены свечи",
                                 "Минимум цены свечи",
                                 kNumberPlaceholder,
                                 "RSI (14)",
                                 nullptr};

// The cell's value set from a text (or, with `number`, an index), as an editor sets it.
BOOL Set(IProperty* cell, const std::string& text, int number = -1) {
    VARIANT value;
    VariantInit(&value);
    if (number >= 0) {
        value.vt = VT_I4;
        value.lVal = number;
    } else {
        value.vt = VT_BSTR;
        value.bstrVal = platform::AllocBstrFromCp1251(text);
    }
    const BOOL taken = cell->SetValue(value);
    VariantClear(&value);
    return taken;
}

int Index(IProperty* cell) {
    VARIANT value;
    VariantInit(&value);
    cell->GetValue(&value);
    return value.vt == VT_I4 ? static_cast<int>(value.lVal) : -100;
}

std::string Shown(IProperty* cell) {
    char text[256] = {};
    cell->GetDisplayValue(text, sizeof text);
    return text;
}

// A grid of two columns in a shown window; row 0 holds a name and the cell under test.
class EditItemsTest : public testing::Test {
protected:
    EditItemsTest() {
        res::RegisterAll();
        grid.Create(host.m_hWnd, RECT{5, 5, 395, 200}, WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, 0,
                    77);
        grid.InitGrid();
        grid.InsertColumn(0, "Имя", 100);
        grid.InsertColumn(1, "Значение", 200);
        grid.InsertItem(0, CreateReadOnlyProperty("", "Строка"));
        Pump();
    }
    IProperty* Put(IProperty* cell) {
        cell->SetOwner(grid.m_hWnd);
        EXPECT_TRUE(grid.SetSubItem(0, 1, cell));
        grid.SelectItem(0, 1);
        return cell;
    }
    HWND Open(IProperty* cell) {
        grid.SelectItem(0, 1);
        EXPECT_TRUE(grid.BeginEdit(cell, PACTION_KEY, 0, false));
        Pump();
        return grid.GetInplaceControl();
    }
    void Type(HWND editor, const char* text) {
        SetFocus(editor);
        testing_support::TypeText(platform::ui::WidgetOf(editor), platform::gdi::ToQString(text));
        Pump();
    }

    testing_support::Host host{400, 220};
    CPropertyGridCtrl grid;
};

// Leaving untouched cancels, typing and leaving takes the text; the Ex box hands its text over when
// it goes; Enter ends the editing with the text taken.
TEST_F(EditItemsTest, AnEditCellTakesATypedEditAndCancelsAnUntouchedOne) {
    IProperty* cell = Put(CreateEditExProperty("", 0, 7));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetKind(), PKIND_EDIT);
    HWND editor = Open(cell);
    ASSERT_TRUE(editor);
    EXPECT_EQ(platform::ui::WindowText(editor), "7");
    SetFocus(grid.m_hWnd);
    Pump();
    EXPECT_FALSE(grid.GetInplaceControl()) << "cancelled and closed";
    EXPECT_EQ(Shown(cell), "7");

    editor = Open(cell);
    Type(editor, "15");
    SetFocus(grid.m_hWnd);
    Pump();
    EXPECT_FALSE(grid.GetInplaceControl());
    EXPECT_EQ(Index(cell), 15);

    editor = Open(cell);
    SetWindowText(editor, "42");
    grid.EndEdit();
    EXPECT_EQ(Index(cell), 42) << "the Ex box's text when it went";

    // Not a number for a number cell: refused, the value stays.
    editor = Open(cell);
    Type(editor, "x");
    SendMessage(editor, WM_KEYDOWN, VK_RETURN, 0);
    Pump();
    EXPECT_EQ(Index(cell), 42);
}

// Left leaves the cell at the start of an empty box; after "12", with the caret at the end, it moves
// the caret, and Right leaves.
TEST_F(EditItemsTest, TheArrowsLeaveACellOnlyAtItsEnds) {
    IProperty* cell = Put(CreateEditExProperty("", 0, 0));
    HWND editor = Open(cell);
    SetWindowText(editor, "");
    SendMessage(editor, WM_KEYDOWN, VK_LEFT, 0);
    Pump();
    EXPECT_EQ(grid.GetSelectedColumn(), 0) << "moved to the name";
    editor = Open(cell);
    SetWindowText(editor, "");
    Type(editor, "12");
    SendMessage(editor, EM_SETSEL, 2, 2);
    SendMessage(editor, WM_KEYDOWN, VK_LEFT, 0);
    Pump();
    EXPECT_EQ(grid.GetSelectedColumn(), 1);
    EXPECT_EQ(grid.GetInplaceControl(), editor);
    SendMessage(editor, EM_SETSEL, 2, 2);
    SendMessage(editor, WM_KEYDOWN, VK_RIGHT, 0);
    Pump();
    EXPECT_EQ(grid.GetSelectedColumn(), 1) << "no cell to the right: the grid stays";
}

// The fifth choice is a typed number: "-1.5" becomes it, a minus after a digit or a letter is refused
// with one warning per editing, another choice puts the placeholder back, an empty text chooses the
// first; numbers beyond the last choice start again at the first.
TEST_F(EditItemsTest, TheNumberCellsFifthChoiceIsATypedNumber) {
    CBoxes boxes;
    EXPECT_EQ(CreateNumericListProperty("", kSubjects + 2, 0, 0), nullptr) << "fewer than five choices";
    IProperty* cell = Put(CreateNumericListProperty("", kSubjects, 0, 0));
    ASSERT_NE(cell, nullptr);
    const struct {
        const char* text;
        int number;
        BOOL taken;
        int index;
        const char* shown;
        size_t warnings;
    } cases[] = {
        {"-1.5", -1, TRUE, 4, "-1.5", 0},
        {"1-5", -1, FALSE, 4, "-1.5", 1},
        {"abc", -1, FALSE, 4, "-1.5", 1},
        {"Максимум цены свечи", -1, TRUE, 2, "Максимум цены свечи", 1},
        {"", 4, TRUE, 4, kNumberPlaceholder, 1},
        {"", -1, FALSE, 0, "Цена закрытия свечи", 1},
        {"", 9, TRUE, 0, "Цена закрытия свечи", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Set(cell, c.text, c.number), c.taken) << c.shown;
        EXPECT_EQ(Index(cell), c.index) << c.shown;
        EXPECT_EQ(Shown(cell), c.shown);
        EXPECT_EQ(boxes.All().size(), c.warnings) << c.shown;
    }
    ASSERT_FALSE(boxes.All().empty());
    EXPECT_EQ(boxes.All()[0].text, "Неверно заполнено поле \"Значение\"");
    EXPECT_EQ(boxes.All()[0].caption, "Ошибка ввода");
    // The box is editable only while the number is chosen; a new editing warns again.
    HWND editor = Open(cell);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(GetWindowLong(editor, GWL_STYLE) & ES_READONLY);
    grid.EndEdit();
    Set(cell, "2.5");
    editor = Open(cell);
    EXPECT_FALSE(GetWindowLong(editor, GWL_STYLE) & ES_READONLY);
    Set(cell, "x");
    EXPECT_EQ(boxes.All().size(), 2u);
    grid.EndEdit();
}

// Typing into the box commits what it shows when the box goes: a text no choice has is a new last
// choice, chosen, and retyping in the same editing changes that choice rather than adding another.
TEST_F(EditItemsTest, ATypedChoiceIsAddedOnce) {
    const char* const colours[] = {"Красный", "Зеленый", "Синий", nullptr};
    auto* cell =
        static_cast<CPropertyListWithEditItem*>(Put(new CPropertyListWithEditItem("", colours, 0, 0)));
    HWND editor = Open(cell);
    ASSERT_TRUE(editor);
    ASSERT_NE(cell->GetEditor(), nullptr);
    SetWindowText(editor, "");
    Type(editor, "Желтый");
    grid.EndEdit();
    EXPECT_EQ(cell->GetList(), (std::vector<std::string>{"Красный", "Зеленый", "Синий", "Желтый"}));
    EXPECT_EQ(Index(cell), 3);
    // A double click moves on, past the last to the first.
    cell->Activate(PACTION_DBLCLICK, 0);
    Pump();
    EXPECT_EQ(Index(cell), 0);
}

// The drop-down list is as high as its choices need, 140 pixels at most, measured on the first drop.
TEST_F(EditItemsTest, TheDropDownListIsAsHighAsItsChoicesUpTo140Pixels) {
    for (const size_t count : {size_t{3}, size_t{20}}) {
        std::vector<std::string> texts;
        std::vector<const char*> choices;
        for (size_t i = 0; i < count; ++i) texts.push_back("Выбор " + std::to_string(i));
        for (const std::string& t : texts) choices.push_back(t.c_str());
        choices.push_back(nullptr);
        auto* cell = static_cast<CPropertyListWithEditItem*>(
            Put(new CPropertyListWithEditItem("", choices.data(), 0, 0)));
        ASSERT_TRUE(Open(cell));
        CPropertyListWithEditWindow* editor = cell->GetEditor();
        ASSERT_NE(editor, nullptr);
        editor->ShowDropDown(true);
        const int item = static_cast<int>(SendMessage(editor->GetList(), LB_GETITEMHEIGHT, 0, 0));
        const int expected = std::min(static_cast<int>(count) * item + 2 * GetSystemMetrics(SM_CYBORDER),
                                      CPropertyListWithEditWindow::kMaxListHeight);
        EXPECT_EQ(editor->GetListHeight(), expected) << count;
        RECT list{};
        GetWindowRect(editor->GetList(), &list);
        EXPECT_EQ(list.bottom - list.top, expected) << count;
        grid.EndEdit();
    }
}

// Under a decimal-comma locale the cells read and show numbers as they do anywhere else.
TEST_F(EditItemsTest, NumbersDoNotFollowTheLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "ru_RU.UTF-8")) GTEST_SKIP() << "no decimal-comma locale installed";
    CBoxes boxes;
    IProperty* volume = Put(CreateEditExProperty("", 0, 12));
    EXPECT_EQ(Shown(volume), "12");
    IProperty* value = Put(CreateNumericListProperty("", kSubjects, 0, 0));
    EXPECT_TRUE(Set(value, "-1.5"));
    EXPECT_FALSE(Set(value, "-1,5"));
    EXPECT_EQ(Shown(value), "-1.5");
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(MakeSubject(kConstantSubject, "-1.5", 6)->GetText(), "-1.50000");
}

}  // namespace edit_items
