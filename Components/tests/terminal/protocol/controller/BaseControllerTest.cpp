// The base controller without a server: its start and stop, the local tables it makes of a catalog,
// the requests it composes, what it makes of each message, and its queue.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/TempDir.h"
#include "platform/kernel/Sync.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/System.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/protocol/controller/CommMessage.h"
#include "terminal/protocol/controller/ControllerTestSupport.h"
#include "terminal/tables/Table.h"

namespace {

using controller_test::CRecorder;
using controller_test::CTestController;
using controller_test::Document;
using controller_test::Notation;
using controller_test::Wire;
using Events = std::vector<std::string>;

// Drives a controller that has no server behind it and takes its tables, dictionaries and
// transactions from this catalog. Frames are written in a readable notation, which Wire turns into
// the wire form and Notation turns back. A test dispatches a frame at once, or posts it and drains
// the queue by hand. The results are read from the tables, from CRecorder, which gathers table
// events as texts, and from the controller's own records, such as its statuses and drain requests.
// The frames and expected requests use the field numbers and defaults given here, so a change here
// reaches many tests.
const std::string kCatalog = Document(R"(
<markets><EQBR name="Main"/></markets>
<acronyms>
 <I_RID fieldtype="9"/><I_KEY fieldtype="22"/><I_NAME fieldtype="2" length="30"/><I_SHORTNAME fieldtype="2"/>
 <I_FULLNAME fieldtype="2"/><I_CODE fieldtype="2" sort="1" filter="1"/><I_PRICE fieldtype="11"/>
 <I_QTY fieldtype="9"/><I_DATE fieldtype="16"/><I_STATE fieldtype="9" linked="states"/>
</acronyms>
<dictionaries>
 <states type="1"><entry id="007" name="Active"/><entry id="2" name="Done"/></states>
 <codes type="2"><entry id="A" name="Alpha"/><entry id="5" name="Five"/></codes>
 <callput><entry id="0" name="Call"/><entry id="1" name="Put"/></callput>
 <names source="SECURITIES" key="I_RID" value="I_NAME"/>
</dictionaries>
<tables>
 <SECURITIES type="1"><struct><I_RID num="0" base="rid"/><I_NAME num="1"/><I_CODE num="2"/></struct></SECURITIES>
 <QUOTES_PSFU type="1"><struct><I_RID num="0"/><I_SHORTNAME num="1"/><I_FULLNAME num="2"/></struct></QUOTES_PSFU>
 <ORDERS type="4" addressed="1"><struct><I_KEY num="0"/><I_CODE num="3"/><I_PRICE num="5"/><I_QTY num="6"/>
  <I_DATE num="7"/><I_STATE num="8" default="0"/><I_NAME num="9"/></struct></ORDERS>
 <NEWS type="3"><struct><I_RID num="0"/><I_NAME num="1"/></struct></NEWS>
 <FUTURE type="37"><struct><I_RID num="0"/></struct></FUTURE>
 <BARE type="2"><struct><I_RID num="0"/><I_PRICE num="1"/></struct></BARE>
 <ONDISK type="2" disk="1"><struct><I_RID num="0"/></struct></ONDISK>
 <TEXTKEY type="5"><struct><I_CODE num="0"/><I_QTY num="1"/></struct></TEXTKEY>
</tables>
<transactions>
 <NEW_ORDER type="1"><struct><I_CODE num="1"/><I_QTY num="2" default="1"/><I_STATE num="3" default="0"/></struct></NEW_ORDER>
</transactions>)");

class BaseController : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before Start, which makes the tables. The tests count on the catalog's tables alone,
        // as the exact subscription text further down shows.
        controller.mergeBuiltin = false;
        controller.SetFeedLogFolder(dir.folder());
        try {
            controller.Start();
        } catch (const Win32::CException& e) {
            // Turns the exception into a failure that names its place and text. A fatal failure in
            // SetUp also keeps the test's body from running on a controller that did not start.
            FAIL() << e.GetWhere() << ": " << e.GetMessage();
        }
    }
    // Dispatches one frame given in the notation, as the queue does.
    void Dispatch(const std::string& notation) { controller_test::Dispatch(controller, Wire(notation)); }
    // Composes one request in a fresh buffer and gives it back in the notation, so that cases can
    // be compared as plain text.
    std::string Zenti(const char* operation, const std::string& name, std::int64_t key,
                      const QvDb2::CRow* row) {
        CRequestText request;
        controller.CreateZentiMsg(request, operation, name, key, row);
        return Notation(request.GetText());
    }

    // Declared before the controller, which is built with this folder and is destroyed before the
    // folder is.
    testing_support::TempDir dir;
    CTestController controller{dir.folder(), kCatalog};
};

TEST_F(BaseController, MakesTheLocalTablesTheCatalogAsksFor) {
    QvController::CBaseDataSrc& source = *controller.GetDataSource();
    // Reference tables keep their rows in a name-index table; one that would be on disk is not made.
    EXPECT_FALSE(source.FindTable("SECURITIES")->IsStoring());
    // The star marks the companion table: the rows of SECURITIES are looked up under SECURITIES*.
    EXPECT_TRUE(source.FindTable("SECURITIES*")->IsIndexTable());
    EXPECT_TRUE(source.FindTable("BARE*")->IsIndexTable()) << "keyed by column 1 without a name column";
    EXPECT_EQ(source.GetTable("ONDISK"), nullptr);
    EXPECT_FALSE(source.FindTable("NEWS")->IsStoring());
    EXPECT_FALSE(source.FindTable("TEXTKEY")->IsStoring()) << "a text key keeps no rows";
    EXPECT_TRUE(source.FindTable("ORDERS")->IsStoring());
    // A transaction is found in the data source like a table, but keeps no rows.
    EXPECT_FALSE(source.FindTable("NEW_ORDER")->IsStoring());
    const QvDb2::CTable& securities = *source.FindTable("SECURITIES");
    EXPECT_EQ(securities.GetColumnRef(0).name, "rid");
    EXPECT_EQ(securities.GetColumnRef(1).name, "1") << "no base: the position";
    EXPECT_EQ(securities.GetColumnRef(1).acronym, "I_NAME");
    EXPECT_EQ(securities.GetColumnRef(2).sort, 0) << "sortable only with the disk switch on";
    const QvDb2::CTable& orders = *source.FindTable("ORDERS");
    // Columns count by their place in the struct, not by field number. ORDERS has the fields 0, 3,
    // 5, 6, 7, 8 and 9, so column 5 is I_STATE, whose field number is 8.
    EXPECT_EQ(orders.GetColumnRef(0).type, VT_I8);
    EXPECT_EQ(orders.GetColumnRef(5).linked, controller.GetDictionaryCtrl().FindDictionary("states"));
    EXPECT_EQ(orders.GetColumnRef(1).linked, 0);
}

TEST_F(BaseController, BuildsTheDictionariesOfTheCatalog) {
    QvController::CDictionaryCtrl& d = controller.GetDictionaryCtrl();
    // The catalog writes this id as 007; in an integer dictionary it becomes the number 7 and the
    // leading zeros do not count.
    EXPECT_EQ(std::string(d.Translate(d.FindDictionary("states"), CVarType(7)).GetString()), "Active");
    EXPECT_EQ(std::string(d.Translate(d.FindDictionary("codes"), CVarType("A")).GetString()), "Alpha");
    // A dictionary that takes its entries from a table is registered as well; -1 would mean that
    // the name is unknown.
    EXPECT_NE(d.FindDictionaryIndex("names"), -1);
    // A dictionary without a type has integer ids: they answer to an integer column of any width. A
    // dictionary typed for texts keeps its digit ids texts, which an integer cell of any width finds
    // too; a text cell does not find an integer id.
    const struct {
        const char* dictionary;
        CVarType key;
        const char* text;
    } cases[] = {
        {"callput", CVarType(0), "Call"}, {"callput", CVarType(1LL), "Put"}, {"callput", CVarType(1u), "Put"},
        {"callput", CVarType(2), ""},     {"codes", CVarType("5"), "Five"},  {"codes", CVarType(5), "Five"},
        {"codes", CVarType(5LL), "Five"}, {"codes", CVarType(5u), "Five"},   {"codes", CVarType(6), ""},
        {"states", CVarType("7"), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(d.Translate(d.FindDictionary(c.dictionary), c.key).GetString()), c.text)
            << c.dictionary << " " << c.key.GetString() << " (type " << c.key.GetType() << ")";
    // An unknown dictionary gives an empty value in both directions and does not throw.
    EXPECT_TRUE(controller.TranslateByDictionary("nothing", CVarType(1)).IsEmpty());
    EXPECT_TRUE(controller.GetDictionaryKey("nothing", CVarType("x")).IsEmpty());
}

TEST_F(BaseController, ComposesRowRequests) {
    QvDb2::CTable& orders = controller.Table("ORDERS");
    QvDb2::CRow change(orders);
    change.SetField(0, CVarType(77LL));
    change.SetField(2, CVarType(15.5));
    // A date is a count of days from 30.12.1899 held in a double, so 46000 is 09.12.2025. The type
    // is changed afterwards, because the double alone would be written as a number.
    change.SetField(4, CVarType(46000.0));
    change.GetField(4).ChangeType(VT_DATE);
    QvDb2::CRow large(orders);
    large.SetField(2, CVarType(1234567890.125));
    large.SetField(3, CVarType());
    // A null field is sent with an empty value, as 6` in the expected request, while a field never
    // set is left out altogether.
    large.GetField(3).ChangeType(VT_NULL);
    QvDb2::CRow empty(orders);
    QvDb2::CRow order(5);
    // Cut to the three columns of NEW_ORDER. The third stays unset and so does not appear in the
    // request.
    order.Resize(3);
    order.SetField(0, CVarType("SBER"));
    order.SetField(1, CVarType(10));
    // A key of -1 means no key: its place after the table's name stays empty, and without a row
    // even the separator is dropped. Any other key, 0 included, is written after the name and,
    // when there is a row, also as field 0: key 0 with the empty row gives |3^ORDERS`0~0`0|. The
    // fields go out under the catalog's numbers, so column 2 of ORDERS is sent as 5.
    const struct {
        const char* operation;
        const char* name;
        // Keys need 64 bits: 6000000000 does not fit in 32.
        std::int64_t key;
        const QvDb2::CRow* row;
        const char* request;
    } cases[] = {
        {"1", "ORDERS", 77, nullptr, "|1^ORDERS`77|"},
        {"3", "ORDERS", 77, &change, "|3^ORDERS`77~0`77~5`15.5~7`09.12.2025|"},
        {"2", "ORDERS", -1, &large, "|2^ORDERS`~5`1234567890.125~6`|"},
        {"2", "ORDERS", -1, &empty, "|2^ORDERS`|"},
        {"2", "ORDERS", -1, nullptr, "|2^ORDERS|"},
        {"3", "ORDERS", 0, &empty, "|3^ORDERS`0~0`0|"},
        {"1", "ORDERS", 6000000000LL, nullptr, "|1^ORDERS`6000000000|"},
        {"2", "NEW_ORDER", -1, &order, "|2^NEW_ORDER`~1`SBER~2`10|"},
    };
    for (const auto& c : cases) EXPECT_EQ(Zenti(c.operation, c.name, c.key, c.row), c.request) << c.request;

    // Refused, and the request stays as it was.
    CRequestText request;
    request.Add("kept");
    QvDb2::CRow separator(orders);
    // A value that holds the separator character 1E would split the field on the wire, so it is
    // refused. The literal is in two parts because B is a hexadecimal digit and would otherwise be
    // read as part of the escape.
    separator.SetField(1, CVarType("A\x1e"
                                   "B"));
    // Nine fields against the seven columns of ORDERS: the last ones would have no field number to
    // be sent under.
    QvDb2::CRow longer(9);
    for (const QvDb2::CRow* row : {&separator, &longer}) {
        EXPECT_THROW(controller.CreateZentiMsg(request, "2", "ORDERS", -1, row), Win32::CException);
        EXPECT_EQ(request.GetText(), "kept");
    }
    EXPECT_THROW(controller.CreateZentiMsg(request, "2", "NOWHERE", -1, &empty), Win32::CException);
}

TEST_F(BaseController, KeepsEveryDecimalOfALargeDoubleAndTheFormsTheServerReads) {
    // This value needs 17 significant digits; a conversion with 15 would lose the half.
    EXPECT_EQ(QvController::CBaseController::ValueText(CVarType(1e15 + 0.5)), "1000000000000000.5");
    EXPECT_EQ(QvController::CBaseController::ValueText(CVarType(9876543210.0)), "9876543210");
    // The binary value is not exactly 0.1, yet the text must be the short form and not show the
    // digits of the rounding error.
    EXPECT_EQ(QvController::CBaseController::ValueText(CVarType(0.1)), "0.1");
    EXPECT_EQ(QvController::CBaseController::ValueText(CVarType(-2.25)), "-2.25");
    EXPECT_EQ(QvController::CBaseController::ValueText(CVarType(123456789012LL)), "123456789012");
}

TEST_F(BaseController, SubscribesToEveryTableOfASubscribedTypeAndClosesWithTheMarker) {
    CRequestText request;
    // ORDERS, marked addressed in the catalog, goes in a 500 envelope of its own; the other tables
    // follow plainly. Types 4 and 5 are asked for with 101, types 1 and 2 with 105. NEWS of type 3
    // and FUTURE of type 37 are left out, which makes six. ONDISK is subscribed although no local
    // table was made for it.
    controller.BuildSubscription(request);
    EXPECT_EQ(
        Notation(request.GetText()),
        "|500^qv`..qv`1^1^101^ORDERS||101^TEXTKEY||105^BARE||105^ONDISK||105^SECURITIES||105^QUOTES_PSFU|"
        "|100^50`EODL|");
    EXPECT_EQ(controller.GetSubscribedCount(), 6);
    std::string readable;
    controller.FormatSubscription(readable);
    // The readable form spells the separators out: | in the notation is FS, ^ is GS and ` is US.
    EXPECT_EQ(readable.substr(0, 48), "<FS>500<GS>qv<US>..qv<US>1<GS>1<GS>101<GS>ORDERS");

    CTestController empty(dir.folder(),
                          Document("<acronyms><I_RID fieldtype=\"9\"/></acronyms><tables><NEWS "
                                   "type=\"3\"><struct><I_RID num=\"0\"/></struct></NEWS></tables>"));
    empty.mergeBuiltin = false;
    empty.Start();
    CRequestText none;
    empty.BuildSubscription(none);
    // With nothing to subscribe to, the closing marker is still sent.
    EXPECT_EQ(Notation(none.GetText()), "|100^50`EODL|");
    EXPECT_EQ(empty.GetSubscribedCount(), 0);
}

TEST_F(BaseController, RefusesToSendBeforeTheLoginAndFillsDefaults) {
    EXPECT_FALSE(controller.Send("ORDERS", Wire("|1^ORDERS`1|"), false));
    // The refused request is handed on in full, not just dropped.
    EXPECT_EQ(controller.notSent, std::vector<std::string>{"|1^ORDERS`1|"});
    EXPECT_FALSE(controller.GetDataSource()->DeleteRow(controller.Table("ORDERS"), QvDb2::CRow(7)));

    QvDb2::CRow row(3);
    row.SetField(2, CVarType("0"));
    EXPECT_EQ(controller.FillDefaults("NEW_ORDER", row), 3);
    EXPECT_TRUE(row.GetField(0).IsEmpty());
    // I_QTY had no value and takes its default, as a text although the column is an integer.
    // I_CODE has no default and stays empty.
    EXPECT_EQ(std::string(row.GetField(1).GetString()), "1");
    EXPECT_EQ(row.GetField(1).GetType(), VT_BSTR);
    EXPECT_EQ(std::string(row.GetField(2).GetString()), "0");
    // An unknown name gives 0 here, where composing a request for one throws.
    EXPECT_EQ(controller.FillDefaults("NOWHERE", row), 0);
}

TEST_F(BaseController, TurnsRowAndTableMessagesIntoTableChanges) {
    CRecorder consumer(&controller, {"ORDERS", "NEWS", "SECURITIES", "QUOTES_PSFU"});
    QvDb2::CTable& orders = controller.Table("ORDERS");
    using controller_test::Field;
    // The numbers are those of the catalog: 6 is I_QTY, 3 is I_CODE and 9 is I_NAME, while 99
    // belongs to no column.
    Dispatch("|2^ORDERS^7~0`7~6`~3`~99`lost~9`x|");
    EXPECT_TRUE(orders.GetRow(CVarType(7LL)).GetField(orders, "I_QTY").IsNull())
        << "empty in a number column";
    EXPECT_EQ(Field(orders, 7, "I_CODE"), "") << "empty text";
    EXPECT_EQ(Field(orders, 7, "I_NAME"), "x") << "an unknown field number drops only its value";
    // A change writes only the fields it carries: the name x from the message before stays in the
    // row.
    Dispatch("|3^ORDERS^7~0`7~5`1.5~7`bad|");
    EXPECT_EQ(Field(orders, 7, "I_PRICE"), "1.5");
    EXPECT_TRUE(orders.GetRow(CVarType(7LL)).GetField(orders, "I_DATE").IsNull())
        << "no date: null, not text";
    Dispatch("|3^ORDERS^8~0`8|");  // a change of a missing key adds it
    // The key does not exist yet, so this removal causes no event; the one two lines on, after the
    // row was added, does. The unknown table and the partial row for ORDERS leave no event either,
    // which is why the list below is shorter than the run of messages.
    Dispatch("|1^ORDERS^6000000000|");
    Dispatch("|2^ORDERS^6000000000~0`6000000000|");
    Dispatch("|1^ORDERS^6000000000|");
    Dispatch("|1^NOWHERE^1|");
    Dispatch("|4^ORDERS|");
    Dispatch("|5^ORDERS^9~0`9|");  // ORDERS has no name-index table
    // Take also empties the recorder, so each comparison covers only the messages since the last
    // one.
    EXPECT_EQ(consumer.Take(),
              (Events{"update ORDERS 7 new", "update ORDERS 7 changed", "update ORDERS 8 new",
                      "update ORDERS 6000000000 new", "deleted ORDERS 6000000000", "cleared ORDERS"}));

    // Snapshots: one call for all rows, the GS texts unused; the end of one is a message with the
    // table alone.
    Dispatch("|201^ORDERS^x~0`1^y~0`2~6`5^~0`3|");
    Dispatch("|201^NEWS|");
    Dispatch("|201^NOWHERE|");
    EXPECT_EQ(consumer.Take(),
              (Events{"update ORDERS 1 new", "update ORDERS 2 new", "update ORDERS 3 new", "loaded NEWS"}));
    // Only the closing message of NEWS counts. The snapshot of ORDERS carried rows and is not an
    // end, and NOWHERE is not a table.
    EXPECT_EQ(controller.GetLoadedCount(), 1);
    EXPECT_EQ(controller.progress, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(Field(orders, 2, "I_QTY"), "5");

    // A partial row completed from the latest row of its name.
    Dispatch("|205^SECURITIES^~0`1~1`SBER~2`CODE1|");
    // Field 2 is missing here and is taken from the row with the name SBER that came just before.
    Dispatch("|5^SECURITIES^1~0`1~1`SBER|");
    // The completed row is reported as new once more, not as a change.
    EXPECT_EQ(consumer.Take(), (Events{"update SECURITIES 1 new", "update SECURITIES 1 new"}));
}

// The decode's row is kept from one message to the next: nothing of a message may reach the next
// row, nor of a message decoded while another's store is under way.
TEST_F(BaseController, EachRowMessageStoresOnlyItsOwnFields) {
    CRecorder consumer(&controller, {"ORDERS"});
    QvDb2::CTable& orders = controller.Table("ORDERS");
    // Empty means that the message did not carry the field. It differs from null, which an empty
    // text in a number column gives.
    const auto unset = [&](long long key, const char* acronym) {
        return orders.GetRow(CVarType(key)).GetField(orders, acronym).IsEmpty();
    };
    using controller_test::Field;
    // Sets the fields that the next message leaves out, so that anything left over would show in
    // row 8.
    Dispatch("|2^ORDERS^7~0`7~3`A~5`1.5~6`3~9`x|");
    Dispatch("|2^ORDERS^8~0`8~3`B|");
    EXPECT_EQ(Field(orders, 8, "I_CODE"), "B");
    for (const char* acronym : {"I_PRICE", "I_QTY", "I_NAME"}) EXPECT_TRUE(unset(8, acronym)) << acronym;

    bool nested = false;
    // Dispatches a second message while the store of row 9 is still under way. The flag is set
    // before the dispatch, because the event for row 10 comes back into this same handler.
    consumer.onUpdate = [&](const QvDb2::CRow& row) {
        if (nested || row.GetField(0).GetInt64() != 9) return;
        nested = true;
        Dispatch("|2^ORDERS^10~0`10~6`4|");
    };
    Dispatch("|2^ORDERS^9~0`9~5`2.5~9`y|");
    ASSERT_TRUE(nested);
    EXPECT_EQ(Field(orders, 9, "I_PRICE"), "2.5");
    EXPECT_EQ(Field(orders, 9, "I_NAME"), "y");
    EXPECT_TRUE(unset(9, "I_QTY"));
    EXPECT_EQ(Field(orders, 10, "I_QTY"), "4");
    EXPECT_TRUE(unset(10, "I_PRICE"));
    EXPECT_TRUE(unset(10, "I_NAME"));
    // Carries the key alone, so that a leftover from either of the two interleaved messages would
    // show.
    Dispatch("|2^ORDERS^11~0`11|");
    for (const char* acronym : {"I_PRICE", "I_QTY", "I_NAME"}) EXPECT_TRUE(unset(11, acronym)) << acronym;

    // A partial row takes the other fields of its name's latest row; the next row takes none of them.
    CRecorder heard(&controller, {"SECURITIES"});
    std::vector<std::string> codes;
    heard.onUpdate = [&](const QvDb2::CRow& row) { codes.push_back(row.GetField(2).GetString()); };
    Dispatch("|205^SECURITIES^~0`1~1`SBER~2`CODE1|");
    Dispatch("|5^SECURITIES^1~0`1~1`SBER|");
    Dispatch("|2^SECURITIES^2~0`2~1`GAZP|");
    // SBER appears twice because the second message was completed from the first. GAZP has no code
    // of its own, and the SBER row's code must not fill it.
    EXPECT_EQ(codes, (std::vector<std::string>{"CODE1", "CODE1", ""}));
}

TEST_F(BaseController, ARowMessageReachesTheTableMadeAgainUnderItsName) {
    using controller_test::Field;
    Dispatch("|2^ORDERS^7~0`7~9`old|");
    QvController::CBaseDataSrc& source = *controller.GetDataSource();
    QvDb2::CTable* before = &controller.Table("ORDERS");
    // A copy, taken before the table is removed; the old table's own columns must not be needed
    // afterwards.
    const std::vector<QvDb2::CColumn> columns = before->GetColumns();
    ASSERT_TRUE(source.RemoveTable(before));
    QvDb2::CTable* again = source.CreateTable("ORDERS", "", columns.data(), static_cast<int>(columns.size()),
                                              false, false, true, false);
    // The new table is opened before the next message is dispatched to it.
    again->Open();
    Dispatch("|2^ORDERS^8~0`8~9`new|");
    EXPECT_EQ(Field(*again, 8, "I_NAME"), "new");
    // Row 7 went with the old table. A single row also shows that the message went to the new
    // table and not to a remembered pointer to the old one.
    EXPECT_EQ(again->GetRowCount(), 1);
}

TEST_F(BaseController, ReadsStatusesAndEnvelopes) {
    CRecorder consumer(&controller, {"ORDERS"});
    Dispatch("|200^52^10:11:12^01.02.2025|");
    // The message gives the time first and the date second; the controller joins them the other
    // way round.
    EXPECT_EQ(controller.GetServerTime(), "01.02.2025 10:11:12");
    // Another marker than EODL ends nothing, and a repeated EODL gives no second event.
    Dispatch("|200^50^EODX|");
    Dispatch("|200^50`EODL|");
    Dispatch("|200^50`EODL|");
    EXPECT_EQ(consumer.Take(), Events{"load complete"});
    EXPECT_TRUE(controller.IsLoadComplete());
    Dispatch("|200^507^Session|");
    // Of the statuses so far only 507 was handed on; 52 and 50 were used up by the controller
    // itself.
    EXPECT_EQ(controller.statuses.size(), 1u);

    Dispatch("|2^ORDERS^1~0`1|");
    // After the address comes a 1 for plain content, and the rest is a message of its own:
    // 4^ORDERS, which clears the table. A 3 in that place, as further down, marks encrypted
    // content.
    Dispatch("|500^qv`a.a.qv`1^1^4^ORDERS|");
    Dispatch("|500^qv`a.a.qv`1^1|");  // too short: ignored
    EXPECT_EQ(consumer.Take(), (Events{"update ORDERS 1 new", "cleared ORDERS"}));
    // Encrypted while no security context is open: the terminal's own error status.
    Dispatch("|500^qv`a.a.qv`1^3^cGF5bG9hZA==|");
    ASSERT_EQ(controller.statuses.size(), 2u);
    EXPECT_EQ(controller.statuses.back(), "-1 Получено закодированное сообщение.");
}

TEST_F(BaseController, WritesNamesInLatinWhenTheInterfaceIsEnglish) {
    controller.SetEnglishNames(true);
    Dispatch("|205^QUOTES_PSFU^~0`1~1`Сбер~2`Фьючерсный контракт на нефть|");
    Dispatch("|2^ORDERS^3~0`3~9`Евро - российский рубль|");
    Dispatch("|2^QUOTES_PSFU^2~0`2~1`Газ~2`Евро - российский рубль|");
    std::vector<QvDb2::CRow> rows;
    controller.Table("QUOTES_PSFU*").GetAllRows(rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::string(rows[0].GetField(1).GetString()), "Sber");
    // In the full name only known phrases are replaced and the rest keeps its letters, so "на
    // нефть" becomes "on нефть". The short name in column 1 is transliterated letter by letter.
    EXPECT_EQ(std::string(rows[0].GetField(2).GetString()), "Futures on нефть");
    EXPECT_EQ(std::string(rows[1].GetField(2).GetString()), "Euro - российский рубль");
    EXPECT_EQ(controller_test::Field(controller.Table("ORDERS"), 3, "I_NAME"), "Evro - rossiiskii rubl")
        << "I_NAME is transliterated in every table; the phrases only in the two quote tables";
    // The way back works only while English names are on; with the switch off the text is returned
    // as it came.
    EXPECT_EQ(controller.RestoreName("Sber"), "Сбер");
    controller.SetEnglishNames(false);
    EXPECT_EQ(controller.RestoreName("Sber"), "Sber");
    EXPECT_EQ(controller.Transliterate("Газ"), "Газ");
    // The second argument asks for the transliteration even with the switch off.
    EXPECT_EQ(controller.Transliterate("Газ", true), "Gaz");
}

TEST_F(BaseController, QueueMakesAFullProducerWaitUntilAnItemIsTakenOrItIsStopped) {
    controller.SetQueueLimit(2);
    // A manual reset event stays set, so every later post with it also passes without waiting.
    Win32::CManualResetEvent stop(false);
    const auto post = [&] {
        controller.Post(std::make_unique<QvController::CCommMessage>(QvController::CCommMessage::KindSecured),
                        stop.GetHandle());
    };
    EXPECT_FALSE(controller.ProcessMessage()) << "nothing queued";
    post();
    post();
    std::atomic<bool> posted{false};
    std::thread producer([&] {
        post();
        posted = true;
    });
    // Gives the producer time to reach its wait. A slow start cannot fail the check, since the
    // flag would then still be false.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(posted);
    EXPECT_TRUE(controller.ProcessMessage());
    producer.join();
    // One item was taken and the waiting one took its place, so the queue is at its limit again.
    EXPECT_EQ(controller.GetQueueSize(), 2u);
    // With its stop event set a producer queues at once, over the limit.
    stop.Set();
    post();
    EXPECT_EQ(controller.GetQueueSize(), 3u);
    // A timeout of 0 only polls: the event is set while something is queued, and the same check at
    // the end finds it unset once the queue is empty.
    EXPECT_EQ(::WaitForSingleObject(controller.GetQueueEvent(), 0), WAIT_OBJECT_0);
    controller.ProcessMessages(0);
    EXPECT_LT(controller.GetQueueSize(), 3u) << "at least one item per call";
    while (controller.ProcessMessage()) {
    }
    EXPECT_EQ(controller.GetQueueSize(), 0u);
    EXPECT_EQ(::WaitForSingleObject(controller.GetQueueEvent(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

// A batch as the connection thread fills it: the frames in its arena, the events behind them.
std::unique_ptr<QvController::CCommMessageBatch> Batch(const std::vector<std::string>& notations) {
    auto batch = std::make_unique<QvController::CCommMessageBatch>();
    for (const std::string& notation : notations) {
        const std::string frame = Wire(notation);
        QvComm2::CMessage* message = batch->GetArena().Place(frame.data(), static_cast<int>(frame.size()));
        batch->Add(*message);
        // Released only after Add, so the message is still held while the batch takes it.
        message->Release();
    }
    return batch;
}

TEST_F(BaseController, DispatchesABatchMessageByMessageAndLogsWhatEscapesADispatch) {
    // Makes the controller's status handler throw at the middle message of the batch.
    controller.throwOnStatus = 77;
    controller.Post(Batch({"|200^76^one|", "|200^77^bad|", "|200^78^three|"}), nullptr);
    auto event = std::make_unique<QvController::CCommMessage>(QvController::CCommMessage::KindDisconnected);
    controller.Post(std::move(event), nullptr);
    // The batch is one item however many messages it holds, so there are two items but 3 + 1 = 4
    // messages.
    EXPECT_EQ(controller.GetQueueSize(), 2u);
    EXPECT_EQ(controller.GetQueuedMessages(), 4u);
    EXPECT_EQ(controller.drainRequests, 1) << "one request until a drain begins";

    // The exception must neither leave the drain nor cost the batch its remaining messages: 78 is
    // still handled after 77 threw.
    ASSERT_NO_THROW(controller.ProcessMessages(10000));
    ASSERT_EQ(controller.statuses.size(), 2u);
    EXPECT_EQ(controller.statuses[0].substr(0, 3), "76 ");
    EXPECT_EQ(controller.statuses[1].substr(0, 3), "78 ");
    EXPECT_EQ(controller.GetQueuedMessages(), 0u);
    const std::string log = testing_support::ReadAll(dir.file("feed.log"));
    // The entry names the place, the reason and the frame in its notation, so the message that
    // failed can be found again.
    EXPECT_NE(log.find("CTestController::OnStatus: status refused escaped the dispatch of |200^77^bad|"),
              std::string::npos)
        << log;
}

// The timer drains beside the drain asked for: however many it runs while that request waits, none
// asks for another, so requests never pile up in the window's queue ahead of its other messages.
TEST_F(BaseController, TimerDrainsBesideAWaitingRequestAskForNoOther) {
    controller.Post(Batch({"|200^1^a|", "|200^2^b|", "|200^3^c|", "|200^4^d|", "|200^5^e|"}), nullptr);
    EXPECT_EQ(controller.drainRequests, 1);
    // With no time allowed each call still takes one message, so three ticks handle three of the
    // five.
    for (int tick = 0; tick < 3; ++tick) controller.ProcessMessages(0);
    EXPECT_EQ(controller.statuses.size(), 3u);
    EXPECT_EQ(controller.drainRequests, 1) << "the first request still waits";
    // Answers the waiting request and takes the fourth message. One is left, so it asks for
    // another drain, which an unrequested drain does not do.
    controller.ProcessRequestedMessages(0);
    EXPECT_EQ(controller.drainRequests, 2) << "its drain left work and asked for the next";
    controller.ProcessMessages(10000);
    EXPECT_EQ(controller.statuses.size(), 5u);
    EXPECT_EQ(controller.drainRequests, 2);
    // Empty queues end the request: the next post asks again even if the window never got the last.
    controller.Post(Batch({"|200^6^f|"}), nullptr);
    EXPECT_EQ(controller.drainRequests, 3);
}

TEST_F(BaseController, ADrainOutOfTimeGoesOnAtTheNextAndAClearDropsTheRestOfABatch) {
    controller.Post(Batch({"|200^1^a|", "|200^2^b|", "|200^3^c|"}), nullptr);
    EXPECT_EQ(controller.drainRequests, 1);
    // Takes a single message; the other two of the batch wait for the following calls.
    EXPECT_TRUE(controller.ProcessMessage());
    EXPECT_EQ(controller.statuses.size(), 1u);
    // The drain asked for, with no time left, takes one message and asks for the next drain.
    controller.ProcessRequestedMessages(0);
    EXPECT_EQ(controller.statuses.size(), 2u);
    EXPECT_EQ(controller.drainRequests, 2);
    // The batch has already been started, so clearing must drop its unread third message as well
    // as anything still in the queue.
    controller.ClearQueue();
    EXPECT_FALSE(controller.ProcessMessage());
    EXPECT_EQ(controller.statuses.size(), 2u);
}

TEST_F(BaseController, AProducerWaitsWhileTheQueuedMessagesHoldTheLimitAndTheLogSaysSo) {
    controller.SetQueueLimit(3);
    Win32::CManualResetEvent stop(false);
    // Four messages pass a limit of three without waiting, because the queue is empty when they
    // arrive: a batch goes in whole and may overshoot. If it had to wait, this thread would be
    // stuck, as nobody else drains.
    controller.Post(Batch({"|200^1^a|", "|200^2^b|", "|200^3^c|", "|200^4^d|"}), stop.GetHandle());
    std::atomic<bool> posted{false};
    std::thread producer([&] {
        controller.Post(Batch({"|200^5^e|"}), stop.GetHandle());
        posted = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(posted) << "four messages wait: the producer reads nothing more";
    // Taking the batch out frees its four places at once.
    EXPECT_TRUE(controller.ProcessMessage());
    producer.join();
    // Only the producer's message is counted; the three still unread in the started batch no
    // longer are.
    EXPECT_EQ(controller.GetQueuedMessages(), 1u);
    // Works through the three left in the batch and then the producer's one.
    while (controller.ProcessMessage()) {
    }
    EXPECT_EQ(controller.statuses.size(), 5u) << "nothing dropped";
    const std::string log = testing_support::ReadAll(dir.file("feed.log"));
    // The last pause is looked up and the resumption is searched from there on, so the order of
    // the two entries is checked too.
    const auto paused = log.rfind("reading paused: 4 messages wait");
    ASSERT_NE(paused, std::string::npos) << log;
    EXPECT_NE(log.find("reading resumed: 0 messages wait", paused), std::string::npos) << log;
}

TEST_F(BaseController, StartsAndStopsAndKeepsTheFirstFailureOfItsStart) {
    controller.Stop();
    // A second stop must do no harm.
    controller.Stop();
    EXPECT_EQ(controller.GetDataSource(), nullptr);
    CTestController failing(dir.folder());
    // An exception of the terminal's own type must leave Start with its place and text unchanged.
    failing.loadCatalog = [] { throw Win32::CException("Here", "catalog broken"); };
    try {
        failing.Start();
        // Reached only if Start did not throw.
        ADD_FAILURE();
    } catch (const Win32::CException& e) {
        EXPECT_STREQ(e.GetWhere(), "Here");
        EXPECT_STREQ(e.GetMessage(), "catalog broken");
    }
    // Anything else thrown is turned into the terminal's type, with Start as its place and a fixed
    // text. The same controller is started again, so the text of its first failure must not
    // linger.
    failing.loadCatalog = [] { throw 7; };
    try {
        failing.Start();
        ADD_FAILURE();
    } catch (const Win32::CException& e) {
        EXPECT_STREQ(e.GetWhere(), "CBaseController::Start");
        EXPECT_STREQ(e.GetMessage(), "unknown exception in CBaseController::Start()");
    }
    EXPECT_NE(controller.GetProgramFolder().back(), '/');
    EXPECT_TRUE(controller.CreateSecurityLog("Tessamar"));
    // A null name is accepted and leaves the controller without a security log.
    EXPECT_TRUE(controller.CreateSecurityLog(nullptr));
    EXPECT_EQ(controller.GetSecurityLog(), nullptr);
}

TEST(LoadPercent, GuardsAnEmptySubscriptionAndStaysWithinAHundred) {
    // Each row is the number subscribed, the number loaded and the percentage. The division rounds
    // down, so 2 of 3 is 66, and 5 of 3 is held at 100. A total of 0 or less gives 0 and is never
    // divided by.
    const int cases[][3] = {{0, 0, 0},   {0, 3, 0},   {4, 1, 25}, {3, 2, 66},
                            {3, 3, 100}, {3, 5, 100}, {-1, 1, 0}};
    for (const auto& c : cases) EXPECT_EQ(QvController::CBaseController::LoadPercent(c[0], c[1]), c[2]);
}

}  // namespace
