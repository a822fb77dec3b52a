/*
 * Drives the formula master, a modal property sheet, through window messages as a user would, and
 * checks what its controls show and what reaches the store. Since the modal call blocks, each test
 * passes its steps as a callback that a polling timer runs once the sheet is visible; nested
 * dialogs are handled the same way, and their callbacks must be set before the click that opens
 * them. A fake services object supplies the catalog and the store and records message boxes,
 * posted messages and manual requests. Results are checked inside the callback while the sheet
 * lives, and after it closes against the store or a second store that reads the same file.
 */
#include "terminal/formulas/ui/FormulaMasterSheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "common/UiDialog.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/formulas/FormulaStoreSupport.h"
#include "terminal/formulas/ui/FormulaMasterEditor.h"
#include "terminal/formulas/ui/FormulaMasterHighlight.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/formulas/ui/FormulaMasterServices.h"
#include "terminal/formulas/ui/UiText.h"
#include "terminal/res/Resource.h"
#include "terminal/res/formulas/Resource.h"

namespace {

using formula_test::MakeFormula;
using platform::ui::WidgetOf;
using testing_support::WindowText;

// Two boards; the instruments trade on both, the news are no section, the spot table is on a board
// the user did not choose.
constexpr char kCatalog[] = R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="120315.07" name="test">
 <markets><EQBR name="Основной режим"/><FUT name="Фьючерсы"/><SPOT name="Спот"/></markets>
 <acronyms>
  <I_RID fieldtype="22" name="Номер"/>
  <I_NAME fieldtype="2" name="Наименование"/>
  <I_PRICE fieldtype="11" name="Цена"/>
  <I_QTY fieldtype="9" name="Количество"/>
  <I_KIND fieldtype="9" name="Вид" linked="kinds"/>
  <I_DATE fieldtype="16" calctype="1" name="Дата"/>
  <I_VOLUME fieldtype="11" name="Объём"/>
 </acronyms>
 <dictionaries><kinds name="Виды"><entry id="1" name="Акция"/></kinds></dictionaries>
 <tables>
  <SECURITIES type="4" name="Инструменты">
   <struct><I_RID num="0"/><I_NAME num="1"/><I_PRICE num="2"/><I_QTY num="3"/><I_KIND num="4"/><I_DATE num="5"/></struct>
   <parents><EQBR/><FUT/></parents>
  </SECURITIES>
  <ORDERS type="11" name="Заявки">
   <struct><I_RID num="0"/><I_VOLUME num="1"/></struct>
   <parents><EQBR/></parents>
  </ORDERS>
  <NEWS type="30" name="Новости"><struct><I_RID num="0"/></struct><parents><EQBR/></parents></NEWS>
  <SPOTS type="4" name="Спотовые"><struct><I_RID num="0"/></struct><parents><SPOT/></parents></SPOTS>
 </tables>
</catalog>)";

// Stands in for the application around the master. Calls that would leave the sheet are recorded
// in public vectors, which the tests compare or clear directly.
class CTestServices : public IFormulaMasterServices {
public:
    explicit CTestServices(const std::string& path) : store(path) {
        // The length leaves out the literal's closing NUL, so the catalog gets the XML text alone.
        catalog.LoadFile(kCatalog, sizeof kCatalog - 1);
    }

    CFormulaSettings& GetFormulaSettings() override { return store; }
    // Just the message number is kept; the tests do not see the parameters.
    void PostToMainWindow(UINT message, WPARAM, LPARAM) override { posted.push_back(message); }
    void OpenManual(int topic, bool show) override { manuals.emplace_back(topic, show); }
    int MessageBox(const std::string& text, const std::string&, UINT style) override {
        boxes.push_back(text);
        // With no scripted answer the box is agreed to: IDYES for a yes/no box, IDOK otherwise.
        // The mask strips icon and default-button bits from the style, so that MB_YESNO with an
        // icon still counts as yes/no. A test that wants a refusal must queue IDNO first.
        if (answers.empty()) return (style & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    const QvMeta::CCatalog& GetCatalog() override { return catalog; }
    bool IsMarketFilterOn() override { return true; }
    // SPOT is available but not chosen, so with the filter on the table SPOTS must not be offered
    // as a section.
    std::vector<std::string> GetChosenMarkets() override { return {"EQBR", "FUT"}; }
    std::vector<std::string> GetAvailableMarkets() override { return {"EQBR", "FUT", "SPOT"}; }
    const QvMeta::CTable* FindCatalogTable(const std::string& name) override {
        // The cast gives null for a null result as well as for an object that is no table.
        return dynamic_cast<const QvMeta::CTable*>(catalog.FindObject(name, QvMeta::kTable));
    }

    CFormulaSettings store;
    QvMeta::CCatalog catalog;
    std::vector<UINT> posted;
    std::vector<std::pair<int, bool>> manuals;
    std::vector<std::string> boxes;
    // Scripted replies, taken from the front, one for each box.
    std::deque<int> answers;
};

// Runs `act` on the GUI loop once a modal window with that caption shows.
void WhenModal(const std::string& caption, std::function<void(HWND)> act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, caption, act] {
        QWidget* modal = QApplication::activeModalWidget();
        const HWND h = modal ? platform::ui::WindowFromWidget(modal) : nullptr;
        // Keeps polling while no modal window is up or another one is on top. Several of these
        // timers can wait at once, each for its own caption.
        if (!h || !IsWindowVisible(h) || WindowText(h) != caption) return;
        // Stopped before the callback runs: `act` may open a further modal window, whose event
        // loop would otherwise fire this timer again and enter `act` twice. The timer is deleted
        // later because its own signal is still being delivered, and `act` lives in that
        // connection.
        timer->stop();
        timer->deleteLater();
        act(h);
    });
    timer->start(10);
}

std::vector<std::string> Items(HWND list) {
    std::vector<std::string> items;
    // A list that answers LB_ERR, which is -1, gives an empty result, as the loop then does not
    // run.
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) items.push_back(ListItemText(list, i));
    return items;
}

std::vector<std::string> ListViewItems(HWND list) {
    std::vector<std::string> items;
    const int count = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // The list view copies the text into this buffer, cut to 255 characters and a NUL. A fresh
        // zeroed buffer for each row keeps the previous row's text from showing through.
        char text[256] = {};
        LVITEM item{};
        // Column 0; further columns of the list are not read.
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        items.emplace_back(text);
    }
    return items;
}

std::vector<std::string> ComboItems(HWND combo) {
    std::vector<std::string> items;
    const int count = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) items.push_back(ComboItemText(combo, i));
    return items;
}

class FormulaMasterTest : public testing::Test {
protected:
    // Runs the master with `act` once it shows; what it ended with.
    INT_PTR Run(const std::function<void()>& act) {
        // The callback has to be in place before DoModal, which does not return until the sheet
        // closes.
        WhenModal("Мастер формул", [this, act](HWND h) {
            sheet = h;
            editor = master.GetEditor().m_hWnd;
            act();
            // The sheet is still open if `act` did not close it, if OK was refused, or if an
            // ASSERT failed, which merely returns from the lambda. Cancelling ends DoModal in
            // these cases, so a failed test does not hang.
            if (IsWindow(h)) master.PressButton(PSBTN_CANCEL);
        });
        return master.DoModal(nullptr);
    }
    HWND Item(int id) const { return GetDlgItem(editor, id); }
    // As the user does it: the control changes and its parent hears of it.
    void Choose(HWND page, int id, int index, WORD code) {
        const HWND control = GetDlgItem(page, id);
        char name[16] = {};
        GetClassName(control, name, sizeof name);
        // Setting a selection by message does not notify the parent, so the WM_COMMAND is sent by
        // hand afterwards. A control that is not a combo box is taken for a list box. Index -1
        // clears the selection.
        SendMessage(control, std::string(name) == "ComboBox" ? CB_SETCURSEL : LB_SETCURSEL,
                    static_cast<WPARAM>(index), 0);
        SendMessage(page, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
    }
    void Click(HWND page, int id) {
        // The command goes straight to the page without looking whether the button is enabled; the
        // tests check that state separately.
        SendMessage(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
    }
    // Replaces the whole text. The editor reacts as to typing: a shown formula becomes a changed
    // one.
    void Type(const char* text) { SetWindowText(Item(IDC_FORMULA_TEXT), text); }
    std::string Text() const { return WindowString(Item(IDC_FORMULA_TEXT)); }
    // Saves the text as a new formula under the names given in turn to the name dialog.
    void SaveNew(std::vector<std::string> names) {
        // Set up before the click on Save, which opens the name dialog and returns after it has
        // closed. A refused name leaves the dialog open for the next one, so the last name given
        // must be acceptable.
        WhenModal("Введите название формулы", [this, names](HWND dialog) {
            for (const std::string& name : names) {
                SetWindowText(GetDlgItem(dialog, IDC_FORMULA_NAME), name.c_str());
                Click(dialog, IDOK);
            }
        });
        Click(editor, IDC_FORMULA_SAVE);
    }
    std::vector<std::string> LiveNames(const std::string& table) const {
        std::vector<std::string> names;
        services.store.GetFormulaNames(table, names);
        return names;
    }

    // The texts come before the sheet that takes its title from them.
    bool registered = (res::RegisterAll(), true);
    // The order matters from here too: the services take their file path from the directory, and
    // the sheet takes the services. They are destroyed in reverse, so the sheet goes first.
    testing_support::TempDir dir;
    CTestServices services{dir.file("QvFormulas.formulas")};
    CPropertySheet_FormulaMaster master{services};
    // Both handles are null until Run's callback fills them in, so Item, Type and Text work inside
    // that callback.
    HWND sheet = nullptr;
    HWND editor = nullptr;
};

TEST_F(FormulaMasterTest, TheEditorOffersTheSectionsFieldsAndPaletteOfItsServer) {
    const INT_PTR result = Run([&] {
        EXPECT_EQ(master.GetPageCount(), 1) << "no highlight page for a new formula";
        EXPECT_EQ(Items(Item(IDC_FORMULA_LIST)), (std::vector<std::string>{"<Создать новую формулу...>"}));
        EXPECT_EQ(SendMessage(Item(IDC_FORMULA_LIST), LB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(master.GetEditor().GetState(), CPropertyPage_FormulaMasterEditor::kNew);
        // Listed once though on two boards; the news are no section, the spot board was not chosen.
        EXPECT_EQ(ComboItems(Item(IDC_FORMULA_SECTION)), (std::vector<std::string>{"Заявки", "Инструменты"}));
        // The first section is ORDERS. Its I_RID, of field type 22, is left out and I_VOLUME, of
        // type 11, stays.
        EXPECT_EQ(Items(Item(IDC_FORMULA_FIELDS)), (std::vector<std::string>{"<I_VOLUME> - (Объём)"}));
        // The sections are not in catalog order: ORDERS is at 0 and SECURITIES at 1, though the
        // catalog lists SECURITIES first.
        Choose(editor, IDC_FORMULA_SECTION, 1, CBN_SELCHANGE);
        // I_QTY and I_KIND both have type 9, but I_KIND is linked to a dictionary and drops out.
        // I_DATE is no number and gets in through its calctype attribute.
        EXPECT_EQ(
            Items(Item(IDC_FORMULA_FIELDS)),
            (std::vector<std::string>{"<I_PRICE> - (Цена)", "<I_QTY> - (Количество)", "<I_DATE> - (Дата)"}))
            << "numbers without a dictionary, and what the catalog calls calculable";

        // The palette: each key's caption is what it inserts or the function it calls, and every
        // function is one of the engine's.
        Type("ABC");
        // Selects "BC". The key's "LOG10( )" goes in at position 1, giving "A" + "LOG10( )" +
        // "BC".
        SendMessage(Item(IDC_FORMULA_TEXT), EM_SETSEL, 1, 3);
        Click(editor, 1796);
        EXPECT_EQ(Text(), "ALOG10( )BC") << "inserted before the selection, which stays";
        for (const res::formulas::SPaletteKey& key : res::formulas::kPalette) {
            SCOPED_TRACE(key.caption);
            EXPECT_EQ(WindowText(Item(key.id)), key.caption);
            const std::string text = key.text;
            // Searching backwards from position 0 can match nowhere but at the start, so this asks
            // whether the text begins with the caption.
            EXPECT_EQ(text.rfind(key.caption, 0), 0u);
            // A key that inserts exactly its caption has no call to try out.
            if (text.size() == std::string(key.caption).size()) continue;
            // Puts arguments into the empty brackets so that the engine can run the call: "LOG10(
            // )" becomes "LOG10(2)", and a two-argument form ends in "(7, 2)". A text with neither
            // pattern is compiled as it stands.
            std::string call = text;
            for (const auto& [from, to] :
                 {std::pair<std::string, std::string>{"( , )", "(7, 2)"}, {"( )", "(2)"}})
                if (const size_t at = call.find(from); at != std::string::npos)
                    call.replace(at, from.size(), to);
            // A new parser for each key, so that one call cannot influence the next.
            QVFP::CFormulaParser engine;
            EXPECT_NO_THROW(engine.Compile(call.c_str())) << call;
            EXPECT_TRUE(engine.Evaluate()) << call;
        }
        Type("");
        Choose(editor, IDC_FORMULA_FIELDS, 1, LBN_DBLCLK);
        // Row 1 reads "<I_QTY> - (Количество)", yet a double click inserts the bare code, which is
        // what a formula uses.
        EXPECT_EQ(Text(), "I_QTY");

        // Save and Delete: images of 20 pixels, their disabled looks, and their tooltips.
        const platform::ui::ImageButton& save = master.GetEditor().GetSaveButton();
        EXPECT_EQ(ImageList_GetImageCount(save.GetImageList()), 3);
        EXPECT_TRUE(IsWindowEnabled(Item(IDC_FORMULA_SAVE)));
        EXPECT_EQ(save.GetShownImage(), 0);
        // There is nothing to delete while a new formula is being written.
        EXPECT_FALSE(IsWindowEnabled(Item(IDC_FORMULA_DELETE)));
        EXPECT_FALSE(IsWindowVisible(Item(IDC_FORMULA_UNUSED)));
        char tip[64] = {};
        TOOLINFO tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = Item(IDC_FORMULA_SAVE);
        // The tooltip control finds a tool by its window and its id together; here both are the
        // button's own handle.
        tool.uId = reinterpret_cast<UINT_PTR>(tool.hwnd);
        tool.lpszText = tip;
        SendMessage(save.GetToolTip(), TTM_GETTEXT, sizeof tip, reinterpret_cast<LPARAM>(&tool));
        EXPECT_STREQ(tip, "Сохранить");

        // The key is sent to the Qt widget under the edit control, so the path from the keyboard
        // to the help request is tested too.
        QTest::keyClick(WidgetOf(Item(IDC_FORMULA_TEXT)), Qt::Key_F1);
        EXPECT_EQ(services.manuals, (std::vector<std::pair<int, bool>>{{10027, false}}));
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(services.posted.empty()) << "Cancel tells nobody";
}

TEST_F(FormulaMasterTest, FormulasAreCreatedChangedAndDeleted) {
    const INT_PTR result = Run([&] {
        Choose(editor, IDC_FORMULA_SECTION, 1, CBN_SELCHANGE);
        Type("I_PRICE * I_QTY");
        EXPECT_EQ(master.GetPageCount(), 1);
        // The empty name is refused with one box, then the second name is accepted in the same
        // dialog.
        SaveNew({"", "Сумма"});
        EXPECT_EQ(services.boxes, (std::vector<std::string>{"Название формулы не должно быть пустым"}));
        EXPECT_EQ(LiveNames("SECURITIES"), (std::vector<std::string>{"Сумма"}));
        SFormulaFields stored;
        services.store.GetFormula("SECURITIES", "Сумма", stored);
        EXPECT_EQ(stored.formulaType, VT_I4);
        ASSERT_EQ(stored.acronyms.size(), 2u);
        // The catalog declares I_QTY as type 9; the stored formula carries 11, the type I_PRICE
        // has.
        EXPECT_EQ(stored.acronyms.at("I_QTY").fieldType, 11) << "integer fields are tried as reals";
        EXPECT_EQ(stored.acronyms.at("I_PRICE").columnIndex, -1);
        EXPECT_TRUE(stored.visible);
        // 255 is 0x0000FF, which is red in a COLORREF, where the lowest byte holds red.
        EXPECT_EQ(stored.highlight->trueBackground, 255u);

        // The new formula is shown, with its highlight page back.
        EXPECT_EQ(ListItemText(Item(IDC_FORMULA_LIST),
                               static_cast<int>(SendMessage(Item(IDC_FORMULA_LIST), LB_GETCURSEL, 0, 0))),
                  "Сумма");
        EXPECT_EQ(master.GetEditor().GetState(), CPropertyPage_FormulaMasterEditor::kShown);
        EXPECT_EQ(master.GetPageCount(), 2);
        // A stored formula stays in its section, and Save is off until the text changes.
        EXPECT_FALSE(IsWindowEnabled(Item(IDC_FORMULA_SECTION)));
        EXPECT_FALSE(IsWindowEnabled(Item(IDC_FORMULA_SAVE)));

        // Changed and saved again: the same formula, replaced.
        Type("I_PRICE * 2");
        EXPECT_EQ(master.GetEditor().GetState(), CPropertyPage_FormulaMasterEditor::kChanged);
        EXPECT_TRUE(IsWindowEnabled(Item(IDC_FORMULA_SAVE)));
        // No callback waits for the name dialog here: a formula that has a name is saved under it
        // without asking.
        Click(editor, IDC_FORMULA_SAVE);
        services.store.GetFormula("SECURITIES", "Сумма", stored);
        EXPECT_EQ(stored.formulaText, "I_PRICE * 2");
        EXPECT_EQ(stored.state, 1);
        // The fields are gathered anew from the text: I_QTY is gone, I_PRICE remains.
        EXPECT_EQ(stored.acronyms.size(), 1u);
        EXPECT_EQ(master.GetEditor().GetState(), CPropertyPage_FormulaMasterEditor::kShown);

        // A second formula, in another section; a used name is refused.
        Choose(editor, IDC_FORMULA_LIST, 0, LBN_SELCHANGE);
        // Row 0 of the formula list starts a new formula, which frees the section list again;
        // section 0 is ORDERS.
        Choose(editor, IDC_FORMULA_SECTION, 0, CBN_SELCHANGE);
        Type("DATE()");
        EXPECT_EQ(master.GetPageCount(), 1) << "typing a new formula never shows the highlight page";
        // Cleared so that the comparison below sees the boxes of this save alone.
        services.boxes.clear();
        // "Сумма" belongs to SECURITIES and is still refused for ORDERS: names are unique across
        // sections.
        SaveNew({"Сумма", "Дата"});
        EXPECT_EQ(services.boxes, (std::vector<std::string>{"Название формулы должно быть уникальным"}));
        services.store.GetFormula("ORDERS", "Дата", stored);
        EXPECT_EQ(stored.formulaType, VT_DATE);
        // "DATE()" uses no field, so there are no acronyms to store.
        EXPECT_TRUE(stored.acronyms.empty());
        EXPECT_EQ(Items(Item(IDC_FORMULA_LIST)),
                  (std::vector<std::string>{"<Создать новую формулу...>", "Дата", "Сумма"}))
            << "the formulas of every section, by section";

        // Choosing a formula shows its section; deleting it asks nothing.
        Choose(editor, IDC_FORMULA_LIST, 2, LBN_SELCHANGE);
        EXPECT_EQ(WindowText(Item(IDC_FORMULA_SECTION)), "Инструменты");
        EXPECT_EQ(Text(), "I_PRICE * 2");
        Click(editor, IDC_FORMULA_DELETE);
        EXPECT_TRUE(LiveNames("SECURITIES").empty());
        EXPECT_EQ(Items(Item(IDC_FORMULA_LIST)),
                  (std::vector<std::string>{"<Создать новую формулу...>", "Дата"}));
        // No neighbouring formula is selected in place of the deleted one, and the text is
        // emptied.
        EXPECT_EQ(SendMessage(Item(IDC_FORMULA_LIST), LB_GETCURSEL, 0, 0), LB_ERR);
        EXPECT_EQ(Text(), "");
        // OK closes the sheet, so Run finds no window left to cancel and the result is IDOK.
        master.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    // One message for the whole session, although it held two creations, one change and one
    // deletion.
    EXPECT_EQ(services.posted, (std::vector<UINT>{WM_USER + 402}));
    // A second store on the same path sees just what was written to disk, not what the first one
    // holds in memory.
    CFormulaSettings reread(services.store.GetFilePath());
    reread.Load();
    EXPECT_TRUE(reread.IsFormulaNameUsed("Дата"));
    EXPECT_FALSE(reread.IsFormulaNameUsed("Сумма"));
}

TEST_F(FormulaMasterTest, ACompileErrorIsShownAndNothingIsStored) {
    std::vector<std::string> shown;
    const INT_PTR result = Run([&] {
        Choose(editor, IDC_FORMULA_SECTION, 1, CBN_SELCHANGE);
        Type("I_PRICE + ");
        // Set before SaveNew, because the error window opens while that call is still running.
        WhenModal("Ошибка в формуле", [&](HWND errors) {
            shown = ListViewItems(GetDlgItem(errors, IDC_FORMULA_ERROR_LIST));
            Click(errors, IDOK);
        });
        SaveNew({"Плохая"});
        EXPECT_FALSE(shown.empty());
        // The name was accepted, but the failed compilation keeps the formula out of the store.
        EXPECT_FALSE(services.store.IsFormulaNameUsed("Плохая"));
        EXPECT_EQ(master.GetEditor().GetState(), CPropertyPage_FormulaMasterEditor::kNew)
            << "can be saved again";
        EXPECT_EQ(Text(), "I_PRICE + ");
        EXPECT_TRUE(IsWindowEnabled(Item(IDC_FORMULA_SAVE)));

        // A formula that fails only on the test values is kept, with a warning.
        Type("LOG(I_PRICE - 1)");
        SaveNew({"Лог"});
        EXPECT_TRUE(services.store.IsFormulaNameUsed("Лог"));
        // Compile errors came in a window of their own, so the warning is the first message box of
        // this test.
        ASSERT_EQ(services.boxes.size(), 1u);
        EXPECT_NE(services.boxes[0].find("LOG"), std::string::npos);

        // OK over a changed formula that is not to be saved: nothing saved, nobody told.
        Type("I_PRICE");
        // Replaces the default reply to a yes/no box, IDYES, which would agree to saving the
        // change.
        services.answers = {IDNO};
        master.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(services.boxes.back(), "Сохранить изменения в формуле?");
    EXPECT_TRUE(services.posted.empty());
    SFormulaFields stored;
    services.store.GetFormula("SECURITIES", "Лог", stored);
    // The text saved earlier is still there; "I_PRICE" was dropped with the sheet.
    EXPECT_EQ(stored.formulaText, "LOG(I_PRICE - 1)");
}

// Adds three stored formulas before the sheet opens, so that its lists are filled from the start:
// one with a range, one with a simple condition and one whose settings are left as MakeFormula
// gives them.
class FormulaHighlightPageTest : public FormulaMasterTest {
protected:
    void SetUp() override {
        auto range = MakeFormula("Диапазон", "I_PRICE", {{"I_PRICE", 11}});
        *range->highlight = SFormulaHighlight{2, 2};
        // Equal bounds are the edge case: the page must accept 5 to 5 and refuse 6 to 5.
        range->highlight->leftValue = 5;
        range->highlight->rightValue = 5;
        range->highlight->insideBackground = 0x112233;
        services.store.AddFormula("SECURITIES", std::move(range));
        auto simple = MakeFormula("Порог", "I_PRICE * 2", {{"I_PRICE", 11}});
        *simple->highlight = SFormulaHighlight{1, 1, 2, 1.5, 0x0000AA, 0x00BB00};
        services.store.AddFormula("SECURITIES", std::move(simple));
        // Added last but listed first, since ORDERS comes before SECURITIES.
        services.store.AddFormula("ORDERS", MakeFormula("Новая", "I_VOLUME", {{"I_VOLUME", 11}}));
    }
    // Chooses the formula in the editor and goes to the highlight page.
    HWND Highlight(int item) {
        Choose(editor, IDC_FORMULA_LIST, item, LBN_SELCHANGE);
        EXPECT_EQ(master.GetPageCount(), 2) << "back with the formula's text";
        // Page 1 exists while a stored formula is selected; a new formula has the editor page
        // alone.
        EXPECT_TRUE(master.SetActivePage(1));
        return master.GetHighlight().m_hWnd;
    }
    // Reads the colour from the button on the page, which may differ from the stored one until it
    // is saved or applied.
    COLORREF Colour(int id) { return master.GetHighlight().FindColourButton(id)->GetColor(); }
    // Returns a copy of the settings. The name must be that of a stored formula with settings,
    // because the pointer is followed without a check.
    SFormulaHighlight Stored(const std::string& name) {
        std::string table;
        services.store.FindTableOfFormula(name, table);
        SFormulaFields formula;
        services.store.GetFormula(table, name, formula);
        return *formula.highlight;
    }
    static constexpr COLORREF kGrey = CPropertyPage_FormulaMasterHighlight::kGrey;
};

TEST_F(FormulaHighlightPageTest, ThePageShowsStoresAndRefusesSettings) {
    const INT_PTR result = Run([&] {
        // The row numbers used below depend on this order, hence ASSERT.
        ASSERT_EQ(Items(Item(IDC_FORMULA_LIST)),
                  (std::vector<std::string>{"<Создать новую формулу...>", "Новая", "Диапазон", "Порог"}));
        // Row 3 is "Порог" here. The page's own list has no row for a new formula, so there the
        // same formula is number 2.
        const HWND page = Highlight(3);
        ASSERT_TRUE(page);
        EXPECT_EQ(ComboItems(GetDlgItem(page, IDC_HIGHLIGHT_FORMULA)),
                  (std::vector<std::string>{"Новая", "Диапазон", "Порог"}));
        EXPECT_EQ(WindowText(GetDlgItem(page, IDC_HIGHLIGHT_FORMULA)), "Порог");
        EXPECT_EQ(ComboItems(GetDlgItem(page, IDC_HIGHLIGHT_KIND)),
                  (std::vector<std::string>{"Не использовать", "Ячейка", "Вся строка"}))
            << "the whole row is offered whenever there is a formula";
        EXPECT_EQ(WindowText(GetDlgItem(page, IDC_HIGHLIGHT_KIND)), "Ячейка");
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_HIGHLIGHT_SIMPLE), BST_CHECKED);
        // Numbers are shown with six decimals, so 1.5 reads "1.500000".
        EXPECT_EQ(WindowText(GetDlgItem(page, IDC_HIGHLIGHT_VALUE)), "1.500000");
        EXPECT_EQ(WindowText(GetDlgItem(page, IDC_HIGHLIGHT_CONDITION)), ">=");
        EXPECT_EQ(Colour(IDC_HIGHLIGHT_TRUE_BACK), 0x0000AAu);
        EXPECT_EQ(Colour(IDC_HIGHLIGHT_TRUE_TEXT), 0x00BB00u);
        EXPECT_EQ(Colour(IDC_HIGHLIGHT_INSIDE_BACK), kGrey) << "the range is not in use";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_HIGHLIGHT_LEFT_KIND)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_HIGHLIGHT_CONDITION)));

        // The other formula: its range, equal bounds accepted.
        Choose(page, IDC_HIGHLIGHT_FORMULA, 1, CBN_SELCHANGE);
        EXPECT_EQ(master.GetHighlight().GetCurrentName(), "Диапазон");
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_HIGHLIGHT_RANGE), BST_CHECKED);
        EXPECT_EQ(WindowText(GetDlgItem(page, IDC_HIGHLIGHT_LEFT_VALUE)), "5.000000");
        EXPECT_EQ(Colour(IDC_HIGHLIGHT_INSIDE_BACK), 0x112233u);
        // The reverse of the first formula: with a range in use, the simple condition's colours
        // turn grey and its value is blank.
        EXPECT_EQ(Colour(IDC_HIGHLIGHT_TRUE_BACK), kGrey);
        EXPECT_EQ(WindowText(GetDlgItem(page, IDC_HIGHLIGHT_VALUE)), "");
        EXPECT_TRUE(services.boxes.empty());

        // A range the wrong way round keeps the formula shown.
        SetDlgItemText(page, IDC_HIGHLIGHT_LEFT_VALUE, "6");
        Choose(page, IDC_HIGHLIGHT_FORMULA, 0, CBN_SELCHANGE);
        EXPECT_EQ(services.boxes, (std::vector<std::string>{"Неверно задан диапазон значений."}));
        EXPECT_EQ(master.GetHighlight().GetCurrentName(), "Диапазон");
        EXPECT_EQ(WindowText(GetDlgItem(page, IDC_HIGHLIGHT_FORMULA)), "Диапазон");
        EXPECT_EQ(Stored("Диапазон").leftValue, 5.0);

        // Grey colours, stored and written.
        SetDlgItemText(page, IDC_HIGHLIGHT_LEFT_VALUE, "4");
        Click(page, IDC_HIGHLIGHT_RESET);
        Click(page, IDC_HIGHLIGHT_SAVE);
        CFormulaSettings reread(services.store.GetFilePath());
        reread.Load();
        std::vector<SFormulaFields*> formulas;
        reread.GetTableFormulas("SECURITIES", formulas);
        ASSERT_EQ(formulas.size(), 2u);
        // Formulas come in the order they were added, so the first is "Диапазон". The reference
        // points into `reread`, which has to outlive it.
        const SFormulaHighlight& saved = *formulas[0]->highlight;
        EXPECT_EQ(saved.leftValue, 4.0);
        for (COLORREF c : {saved.trueBackground, saved.trueText, saved.falseBackground, saved.falseText,
                           saved.insideBackground, saved.insideText, saved.leftBackground, saved.leftText,
                           saved.rightBackground, saved.rightText})
            EXPECT_EQ(c, kGrey);

        // A formula without highlighting: nothing to choose, every colour grey.
        Choose(page, IDC_HIGHLIGHT_FORMULA, 0, CBN_SELCHANGE);
        EXPECT_EQ(WindowText(GetDlgItem(page, IDC_HIGHLIGHT_KIND)), "Не использовать");
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_HIGHLIGHT_SIMPLE), BST_UNCHECKED);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_HIGHLIGHT_SIMPLE)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_HIGHLIGHT_RANGE)));
        EXPECT_EQ(Colour(IDC_HIGHLIGHT_RIGHT_TEXT), kGrey);
        // Kind "none" is stored without checks.
        Choose(page, IDC_HIGHLIGHT_FORMULA, 2, CBN_SELCHANGE);
        // Still the one box from the wrong range: leaving "Новая" raised no complaint.
        EXPECT_EQ(services.boxes.size(), 1u);

        // A condition with no operator is refused when OK applies it; the sheet stays open.
        Choose(page, IDC_HIGHLIGHT_CONDITION, -1, CBN_SELCHANGE);
        master.PressButton(PSBTN_OK);
        EXPECT_EQ(services.boxes.back(), "Не выбран оператор.");
        EXPECT_TRUE(IsWindow(sheet));
        // Settings changed and never stored with "Сохранить" are applied by OK.
        Choose(page, IDC_HIGHLIGHT_CONDITION, 4, CBN_SELCHANGE);
        SetDlgItemText(page, IDC_HIGHLIGHT_VALUE, "2.5");
        master.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    const SFormulaHighlight applied = Stored("Порог");
    EXPECT_EQ(applied.conditionValue, 2.5);
    EXPECT_EQ(applied.condition, 4);
    CFormulaSettings reread(services.store.GetFilePath());
    reread.Load();
    SFormulaFields formula;
    reread.GetFormula("SECURITIES", "Порог", formula);
    EXPECT_EQ(formula.highlight->conditionValue, 2.5) << "and written";
}

}  // namespace
