// Both order books restore a desktop saved by an earlier build of the program: their look, link
// colour group and export settings come back, and they save the same element again.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "common/TempDir.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/orderbook/ui/OrderBookView.h"
#include "terminal/orderbook/ui/OrderBookViewEx.h"
#include "terminal/program/BookTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

using namespace program_test;
using book_test::FindBook;

// The classic book's element of a desktop: its own vertical layout with the sells on top, the live
// export's settings (switched off) and colour group 3.
constexpr char kSavedClassicBook[] = R"xml(<?xml version="1.0" encoding="windows-1251" ?>
<orderbook BuyBGClr="8912798" BuyTextClr="0" GradientClr="8421504" GridHLineClr="15132390" GridVLineClr="15132390" OrderBookOrder="0" Revers="1" SellBGClr="10529535" SellTextClr="0" StringLine="16777215" StringLineText="0" TemplateName="" Type="1" UseColors="1" UseGradient="1" VolumTextClr="0" VolumeClr="15132390" clientwnd="4660" columnnum="3" exporton="2" linkedw_colorgroup="3" rownum="4" sheet="Лист1" title="1" workbook="стакан.xls" >
 <group_fields Type="0" >
  <field OrderIndex="0" Show="0" Type="11" />
  <field OrderIndex="1" Show="0" Type="12" />
  <field OrderIndex="2" Show="0" Type="13" />
  <field OrderIndex="3" Show="0" Type="14" />
  <field OrderIndex="4" Show="0" Type="15" />
  <field OrderIndex="5" Show="1" Type="16" />
  <field OrderIndex="6" Show="1" Type="17" />
  <field OrderIndex="7" Show="1" Type="18" />
  <field OrderIndex="8" Show="0" Type="19" />
  <field OrderIndex="9" Show="0" Type="20" />
  <field OrderIndex="10" Show="0" Type="21" />
  <field OrderIndex="11" Show="0" Type="22" />
  <field OrderIndex="12" Show="0" Type="23" />
 </group_fields>
 <group_fields Type="1" >
  <field OrderIndex="0" Show="1" Type="2" />
  <field OrderIndex="1" Show="1" Type="3" />
  <field OrderIndex="2" Show="0" Type="4" />
  <field OrderIndex="3" Show="0" Type="5" />
  <field OrderIndex="4" Show="0" Type="6" />
  <field OrderIndex="5" Show="0" Type="7" />
  <field OrderIndex="6" Show="0" Type="8" />
 </group_fields>
 <group_fields Type="2" >
  <field OrderIndex="0" Show="0" Type="26" />
  <field OrderIndex="1" Show="0" Type="27" />
  <field OrderIndex="2" Show="0" Type="28" />
  <field OrderIndex="3" Show="0" Type="29" />
  <field OrderIndex="4" Show="0" Type="30" />
  <field OrderIndex="5" Show="1" Type="31" />
  <field OrderIndex="6" Show="1" Type="32" />
  <field OrderIndex="7" Show="1" Type="33" />
  <field OrderIndex="8" Show="1" Type="34" />
  <field OrderIndex="9" Show="0" Type="35" />
  <field OrderIndex="10" Show="0" Type="36" />
  <field OrderIndex="11" Show="0" Type="37" />
  <field OrderIndex="12" Show="0" Type="38" />
  <field OrderIndex="13" Show="0" Type="39" />
 </group_fields>
</orderbook>
)xml";

// The extended book's element: its own settings of 33 rows in the second layout, the same export
// settings and colour group.
constexpr char kSavedExtendedBook[] = R"xml(<?xml version="1.0" encoding="windows-1251" ?>
<orderbook TemplateName="" clientwnd="4660" columnnum="3" exporton="2" linkedw_colorgroup="3" rownum="4" sheet="Лист1" title="1" workbook="стакан.xls" >
 <color_settings PBuy="8454016" PBuyFC="0" PSell="10529535" PSellFC="0" bgcolor="16777215" dealvolcolor="12632256" dealvolfontcolor="16777215" hdrcolor="13160660" hdrfontcolor="0" hgridcolor="15132390" orderbuyvolcolor="15132390" orderbuyvolfontcolor="0" ordersellvolcolor="15132390" ordersellvolfontcolor="0" pricelastcolor="65535" pricelastfontcolor="0" priceoutsidehighlowcolor="14539738" priceoutsidehighlowfontcolor="0" priceusegradientcolor="8421504" rowcolor="16777215" rowfontcolor="0" showlast="1" soclr="16777088" sofontclr="0" usegradient="1" usegrid="1" usesoclr="1" vgridcolor="15132390" >
  <hdrfont lfCharSet="204" lfClipPrecision="2" lfEscapement="0" lfFaceName="Microsoft Sans Serif" lfHeight="-11" lfItalic="0" lfOrientation="0" lfOutPrecision="3" lfPitchAndFamily="34" lfQuality="1" lfStrikeOut="0" lfUnderline="0" lfWeight="400" lfWidth="0" />
  <rowfont lfCharSet="204" lfClipPrecision="2" lfEscapement="0" lfFaceName="Microsoft Sans Serif" lfHeight="-11" lfItalic="0" lfOrientation="0" lfOutPrecision="3" lfPitchAndFamily="34" lfQuality="1" lfStrikeOut="0" lfUnderline="0" lfWeight="700" lfWidth="0" />
  <PFBuy lfCharSet="204" lfClipPrecision="2" lfEscapement="0" lfFaceName="Microsoft Sans Serif" lfHeight="-11" lfItalic="0" lfOrientation="0" lfOutPrecision="3" lfPitchAndFamily="34" lfQuality="1" lfStrikeOut="0" lfUnderline="0" lfWeight="700" lfWidth="0" />
  <PFSell lfCharSet="204" lfClipPrecision="2" lfEscapement="0" lfFaceName="Microsoft Sans Serif" lfHeight="-11" lfItalic="0" lfOrientation="0" lfOutPrecision="3" lfPitchAndFamily="34" lfQuality="1" lfStrikeOut="0" lfUnderline="0" lfWeight="700" lfWidth="0" />
  <priceoutsidehighlowfont lfCharSet="204" lfClipPrecision="2" lfEscapement="0" lfFaceName="Microsoft Sans Serif" lfHeight="-11" lfItalic="0" lfOrientation="0" lfOutPrecision="3" lfPitchAndFamily="34" lfQuality="1" lfStrikeOut="0" lfUnderline="0" lfWeight="700" lfWidth="0" />
  <pricelastfont lfCharSet="204" lfClipPrecision="2" lfEscapement="0" lfFaceName="Microsoft Sans Serif" lfHeight="-11" lfItalic="0" lfOrientation="0" lfOutPrecision="3" lfPitchAndFamily="34" lfQuality="1" lfStrikeOut="0" lfUnderline="0" lfWeight="700" lfWidth="0" />
  <orderbuyvolfont lfCharSet="204" lfClipPrecision="2" lfEscapement="0" lfFaceName="Microsoft Sans Serif" lfHeight="-11" lfItalic="0" lfOrientation="0" lfOutPrecision="3" lfPitchAndFamily="34" lfQuality="1" lfStrikeOut="0" lfUnderline="0" lfWeight="400" lfWidth="0" />
  <ordersellvolfont lfCharSet="204" lfClipPrecision="0" lfEscapement="0" lfFaceName="MS Shell Dlg" lfHeight="-11" lfItalic="0" lfOrientation="0" lfOutPrecision="3" lfPitchAndFamily="34" lfQuality="1" lfStrikeOut="0" lfUnderline="0" lfWeight="400" lfWidth="0" />
  <dealvolfont lfCharSet="204" lfClipPrecision="0" lfEscapement="0" lfFaceName="MS Shell Dlg" lfHeight="-11" lfItalic="0" lfOrientation="0" lfOutPrecision="3" lfPitchAndFamily="34" lfQuality="1" lfStrikeOut="0" lfUnderline="0" lfWeight="400" lfWidth="0" />
  <sofont lfCharSet="204" lfClipPrecision="0" lfEscapement="0" lfFaceName="MS Shell Dlg" lfHeight="-11" lfItalic="0" lfOrientation="0" lfOutPrecision="3" lfPitchAndFamily="34" lfQuality="1" lfStrikeOut="0" lfUnderline="0" lfWeight="400" lfWidth="0" />
 </color_settings>
 <view_column_settings center="1" hiderows="1" incprices="1" rowscount="33" setopporder="1" showorderdlg="1" type="1" >
  <fields_order_d >
   <field show="0" type="0" />
   <field show="0" type="1" />
   <field show="0" type="2" />
   <field show="0" type="3" />
   <field show="1" type="4" />
   <field show="1" type="5" />
   <field show="1" type="6" />
   <field show="0" type="7" />
   <field show="0" type="8" />
   <field show="0" type="9" />
   <field show="0" type="10" />
   <field show="0" type="11" />
   <field show="0" type="12" />
   <field show="0" type="13" />
   <field show="0" type="14" />
  </fields_order_d>
  <fields_order_v >
   <field show="1" type="0" />
   <field show="1" type="1" />
   <field show="0" type="2" />
   <field show="0" type="3" />
   <field show="0" type="4" />
   <field show="0" type="5" />
   <field show="0" type="6" />
   <field show="0" type="7" />
   <field show="0" type="8" />
   <field show="0" type="9" />
  </fields_order_v>
  <fields_order_h >
   <field show="1" type="0" />
   <field show="0" type="1" />
   <field show="1" type="2" />
   <field show="1" type="3" />
   <field show="1" type="4" />
   <field show="1" type="5" />
   <field show="1" type="6" />
   <field show="1" type="7" />
   <field show="1" type="8" />
   <field show="1" type="9" />
   <field show="1" type="10" />
   <field show="1" type="11" />
   <field show="0" type="12" />
   <field show="1" type="13" />
   <field show="1" type="14" />
   <field show="1" type="15" />
   <field show="0" type="16" />
   <field show="0" type="17" />
  </fields_order_h>
 </view_column_settings>
 <panel_settings clrFont="0" commandbymarket="0" commandpanel="0" lastprice="0" orderbidask="0" ordercancel="0" ordermove="0" orderstairs="0" panelfast="0" position="0" userspanel="0" >
  <panelfont lfCharSet="204" lfClipPrecision="0" lfEscapement="0" lfFaceName="MS Shell Dlg" lfHeight="-11" lfItalic="0" lfOrientation="0" lfOutPrecision="3" lfPitchAndFamily="34" lfQuality="1" lfStrikeOut="0" lfUnderline="0" lfWeight="400" lfWidth="0" />
 </panel_settings>
 <tradeparams_settings lo_active="1" marketcode="" po_active="1" >
  <limit_order_params percent="1" type="0" value="0.000000" />
  <pending_order_params days="0" percent="1" value="0.000000" />
 </tradeparams_settings>
</orderbook>
)xml";

// The window handle saved with the element: a restored book saves its own.
constexpr std::uintptr_t kSavedWindow = 4660;

// Builds the tree straight from memory, so no desktop file is needed. The string is passed with
// its exact length, and a const char array given here converts up to its terminating null, which
// is not counted. The caller owns the tree, and both callers assert that it is not null before
// they use it.
std::unique_ptr<Win32::CConfigNode> Parse(const std::string& text) {
    return Win32::CConfigNode::LoadFromMemory(text.data(), text.size());
}

// Asks the frame for its link colour group by message: wParam carries the address of a local int
// that the receiver fills in. The handle has to be the frame's, as returned by the open calls, not
// the book view's own m_hWnd.
int ColorGroupOf(HWND frame) {
    // Stays -1 if the window does not write an answer, so a frame that ignores the message fails
    // the comparison with 3 instead of passing by chance.
    int group = -1;
    // This has to be a send and not a post: SendMessage returns after the window has handled the
    // message, so the address of the local is still valid when it is written through.
    SendMessage(frame, WM_USER + 406, reinterpret_cast<WPARAM>(&group), 0);
    return group;
}

// The element the book saves now, as its file's text, with the window handle of the saved one.
std::string SavedAgain(std::unique_ptr<Win32::CConfigNode> node, HWND book) {
    // The handle is checked here because the next line overwrites it. The default of 0 makes a
    // missing attribute fail as well, since an open book's handle is not null.
    EXPECT_EQ(node->GetAttributeUInt64("clientwnd", 0), reinterpret_cast<std::uintptr_t>(book));
    // A window handle differs from run to run, so it is put back to 4660, the value in the saved
    // text. Without this the comparison of whole texts could not hold.
    node->SetAttributeUInt64("clientwnd", kSavedWindow);
    testing_support::TempDir dir;
    const std::string path = dir.file("book.xml");
    // Going through a file brings the writer into the comparison: the XML declaration, the
    // attribute order, the indentation and the final newline all have to match the constants
    // above, not just the values.
    node->Save(path.c_str());
    return testing_support::ReadAll(path);
}

// A round trip for both kinds of book in one running program: parse the element, open a book with
// it, check some restored settings, then save and compare the whole text. The named checks show
// which setting was lost; the text comparison covers the rest, such as fonts and column lists.
TEST(OrderBookDesktopRun, BothBooksRestoreAnEarlierDesktopsElementAndSaveItAgainUnchanged) {
    CDemoRun run(DemoMarket({"--book-depth", "3"}));
    // The asserts inside return from this lambda and not from the test body, so a failed one skips
    // the remaining steps, including the extended book's half if the classic half stops early.
    run.Run([&](program::CProgram& program) {
        // The books are opened by board and code, so the login and the load have to finish first.
        // The wait ends as soon as the condition holds and gives up after 60 seconds.
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();

        const std::unique_ptr<Win32::CConfigNode> classicElement = Parse(kSavedClassicBook);
        ASSERT_NE(classicElement, nullptr);
        // The element holds no instrument, so board and code come from the arguments and the look
        // from the element. The tree is lent as a raw pointer and stays owned by classicElement
        // until the lambda ends. The result is the frame's handle; the view inside it is looked up
        // separately.
        const HWND classicFrame = frame.OpenOrderBook(0, "TQBR", "WRYI", nullptr, classicElement.get());
        ASSERT_NE(classicFrame, nullptr);
        COrderBookView* classic = FindBook<COrderBookView>(frame);
        ASSERT_NE(classic, nullptr);
        // Type="1" in the element. Together with Revers="1" it gives the vertical layout turned
        // over, checked as two separate settings.
        EXPECT_EQ(classic->GetTemplate().type, COrderBookViewSettings::kVertical);
        EXPECT_TRUE(classic->GetTemplate().revers);
        EXPECT_EQ(classic->GetTemplate().GetName(), "");
        EXPECT_EQ(ColorGroupOf(classicFrame), 3);
        // Passing false asks for the full element; the short form would carry just the window and
        // its colour group and could not match. The new tree is handed over to SavedAgain, which
        // changes its handle before writing it.
        EXPECT_EQ(SavedAgain(classic->SaveConfiguration(false), classic->m_hWnd), kSavedClassicBook);

        const std::unique_ptr<Win32::CConfigNode> extendedElement = Parse(kSavedExtendedBook);
        ASSERT_NE(extendedElement, nullptr);
        // Opened on another instrument while the classic book is still open, so the two books live
        // side by side in the same frame.
        const HWND extendedFrame = frame.OpenOrderBookEx(0, "TQBR", "CCIT", extendedElement.get());
        ASSERT_NE(extendedFrame, nullptr);
        // The lookup names both the view type and the code, so it cannot pick up the classic book
        // opened above on WRYI.
        COrderBookViewEx* extended = FindBook<COrderBookViewEx>(frame, "CCIT");
        ASSERT_NE(extended, nullptr);
        EXPECT_EQ(extended->GetTemplate().GetView().rowsCount, 33);
        // Layouts count from 0, so 1 is the second one, as in type="1" of view_column_settings.
        EXPECT_EQ(extended->GetTemplate().GetView().layout, 1);
        // A reference to the settings the book holds, not a copy, so it has to be used while the
        // book is open.
        const SOrderBookExExportSettings& exported = extended->GetExportSettings();
        // The setting is a number and not a flag: the element's 2 has to come back as 2, because a
        // value folded to 0 or 1 would also change the text saved below.
        EXPECT_EQ(exported.exportOn, 2u);
        EXPECT_EQ(exported.workbook, "стакан.xls");
        // The sheet and workbook names contain Cyrillic letters, so these two checks also show
        // that non-ASCII text survives the parse.
        EXPECT_EQ(exported.sheet, "Лист1");
        // Row 4 and column 3 differ on purpose of the check: had the two been swapped on loading,
        // both comparisons would fail.
        EXPECT_EQ(exported.rowNum, 4u);
        EXPECT_EQ(exported.columnNum, 3u);
        EXPECT_EQ(exported.title, 1u);
        EXPECT_EQ(ColorGroupOf(extendedFrame), 3);
        // Covers what has no check of its own above: the colours, the fonts, the three column
        // lists, the panels and the trade parameters. A new attribute written by the extended
        // book's full save would make this differ from the constant.
        EXPECT_EQ(SavedAgain(extended->SaveConfiguration(false), extended->m_hWnd), kSavedExtendedBook);
    });
}

}  // namespace
