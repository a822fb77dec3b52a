// The transfer forms' rules on the elements a page gives, without a page: what a copy writes into
// the page, the row read back from it, the working copy of the transfer form and what the answer to a
// sent request is known by.
#include "terminal/backoffice/TransferForms.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "terminal/foundation/Exception.h"
#include "terminal/tables/AcronymTable.h"

namespace {

using backoffice::SElementWrite;
using backoffice::SHtmlElement;
using QvDb2::CRow;
using EKind = SElementWrite::EKind;

using STable = tables_test::CAcronymTable;

// Page elements are matched to these columns by acronym, the ids on the page being the same
// strings. A few ids, such as I_PARAM1, I_TOACCOUNT_CARD and I_CLIENT_SIGN2, exist on the page
// only and stand for a column under another name.
STable Transactions() {
    return STable("TRANSACTIONS", {{"I_RID", VT_I8},
                                   {"I_CLIENT_NAME", VT_UI4},
                                   {"I_ACCOUNT", VT_BSTR},
                                   {"I_ORDER_NUMBER", VT_BSTR},
                                   {"I_DATE", VT_BSTR},
                                   {"I_AGREEMENT", VT_BSTR},
                                   {"I_AGREEMENTDATE", VT_BSTR},
                                   {"I_TIME", VT_BSTR},
                                   {"I_CLIENT_FULLNAME", VT_BSTR},
                                   {"I_BROKERREF", VT_BSTR},
                                   {"I_PRICESIZE", VT_BSTR},
                                   {"I_TOACCOUNT", VT_BSTR},
                                   {"I_TOBANK", VT_BSTR},
                                   {"I_TOCORRACCOUNT", VT_BSTR},
                                   {"I_TOCORRBANK", VT_BSTR},
                                   {"I_PARAM", VT_UI4},
                                   {"I_TAX_RESIDENT", VT_UI4},
                                   {"I_CLIENT_PERSONS", VT_BSTR},
                                   {"I_CLIENT_SIGN", VT_BSTR},
                                   {"I_ORG_PERSONS", VT_BSTR},
                                   {"I_ORG_SIGN", VT_BSTR},
                                   {"I_COMMENT", VT_BSTR},
                                   {"I_TYPEDQUANTITY", VT_BSTR},
                                   {"I_CRYPTOKEY", VT_BSTR}});
}

SHtmlElement Text(const std::string& id, const std::string& value) {
    return {id, true, "INPUT", "TEXT", value};
}
// A text area has no input type, so that field is empty. The list of a new form passes such an
// element over, while the copy of a transfer writes its comment into one.
SHtmlElement Area(const std::string& id, const std::string& value) {
    return {id, true, "TEXTAREA", "", value};
}
// The value is "on", what a browser reports for a radio button without a value of its own, so it
// can't tell the buttons apart: the id and the checked flag have to.
SHtmlElement Radio(const std::string& id, bool checked) {
    return {id, true, "INPUT", "RADIO", "on", checked};
}
// The value is the code of the chosen item, and an empty one means that nothing is chosen, which
// the refused ruble cases use.
SHtmlElement Select(const std::string& id, const std::string& value) {
    return {id, true, "SELECT", "", value};
}

// A write as one text: "id=value", "id:checked" or "id:unchecked", "id#index".
std::vector<std::string> Texts(const std::vector<SElementWrite>& writes) {
    std::vector<std::string> texts;
    for (const SElementWrite& write : writes) {
        // Only the field that belongs to the kind gets into the text, so a stray value in another
        // field of the write goes unseen by these tests.
        switch (write.kind) {
            case EKind::Value:
                texts.push_back(write.id + "=" + write.value);
                break;
            case EKind::Checked:
                texts.push_back(write.id + (write.checked ? ":checked" : ":unchecked"));
                break;
            case EKind::SelectedIndex:
                texts.push_back(write.id + "#" + std::to_string(write.selectedIndex));
                break;
        }
    }
    return texts;
}

}  // namespace

// A new form writes its list into the page's text inputs only, empty values too; a missing element or
// one of another kind is left alone.
TEST(TransferForms, ANewFormsListGoesIntoTheTextInputsOnly) {
    // I_AGREEMENT is on the page but as a text area, and I_BROKERREF from the list is not there at
    // all, so both drop out. I_INN starts as 7700 to show that an empty list value clears the
    // field.
    const std::vector<SHtmlElement> page = {Text("I_DATE", "01.01.2000"), Area("I_AGREEMENT", ""),
                                            Text("I_INN", "7700")};
    const std::vector<backoffice::SFillEntry> list = {
        {"I_DATE", "15.12.2026"}, {"I_AGREEMENT", "Д-1"}, {"I_INN", ""}, {"I_BROKERREF", "F01"}};
    EXPECT_EQ(Texts(backoffice::WritesFromList(list, page)),
              (std::vector<std::string>{"I_DATE=15.12.2026", "I_INN="}));
}

// A copy of a transfer: the kind and residency buttons checked by the row, the card's elements for a
// card transfer in place of the account's, the second signature once the residency is answered, the
// client by name.
TEST(TransferForms, ACopyWritesTheRowsKindResidencyAndCardFieldsIntoThePage) {
    const STable t = Transactions();
    // The account and the client's signature have two places each, and kind and residency have one
    // button per answer, so a case shows which of several elements a single column goes to.
    const std::vector<SHtmlElement> page = {
        Text("I_CLIENT_NAME", ""),      Text("I_TOACCOUNT", ""),        Text("I_TOACCOUNT_CARD", ""),
        Radio("I_PARAM", false),        Radio("I_PARAM1", false),       Radio("I_PARAM2", false),
        Radio("residentRadio1", false), Radio("residentRadio2", false), Text("I_CLIENT_SIGN", ""),
        Text("I_CLIENT_SIGN2", ""),     Area("I_COMMENT", "")};
    // The row holds the client as a number, here 2, and the page shows a name, so the lookup is
    // passed in. The prefix proves that the text went through it.
    const auto name = [](const CVarType& value) { return std::string("клиент ") + value.GetString(); };
    // Kinds 116, 117 and 175 check I_PARAM, I_PARAM1 and I_PARAM2; residencies 118 and 119 check
    // residentRadio1 and residentRadio2. The buttons that don't match are written as unchecked,
    // not skipped, so a choice the page came with can't survive. With the empty residency of the
    // second case both of its buttons are cleared and I_CLIENT_SIGN2 gets no write.
    const struct {
        const char* kind;
        const char* resident;
        std::vector<std::string> writes;
    } cases[] = {
        {"116",
         "119",
         {"I_CLIENT_NAME=клиент 2", "I_TOACCOUNT=40817", "I_PARAM:checked", "I_PARAM1:unchecked",
          "I_PARAM2:unchecked", "residentRadio1:unchecked", "residentRadio2:checked", "I_CLIENT_SIGN=Иванов",
          "I_CLIENT_SIGN2=Иванов", "I_COMMENT=срочно"}},
        {"117",
         "",
         {"I_CLIENT_NAME=клиент 2", "I_TOACCOUNT=40817", "I_PARAM:unchecked", "I_PARAM1:checked",
          "I_PARAM2:unchecked", "residentRadio1:unchecked", "residentRadio2:unchecked",
          "I_CLIENT_SIGN=Иванов", "I_COMMENT=срочно"}},
        {"175",
         "118",
         {"I_CLIENT_NAME=клиент 2", "I_TOACCOUNT_CARD=40817", "I_PARAM:unchecked", "I_PARAM1:unchecked",
          "I_PARAM2:checked", "residentRadio1:checked", "residentRadio2:unchecked", "I_CLIENT_SIGN=Иванов",
          "I_CLIENT_SIGN2=Иванов", "I_COMMENT=срочно"}},
    };
    for (const auto& c : cases) {
        const CRow source = t.Row({{"I_CLIENT_NAME", "2"},
                                   {"I_TOACCOUNT", "40817"},
                                   {"I_PARAM", c.kind},
                                   {"I_TAX_RESIDENT", c.resident},
                                   {"I_CLIENT_SIGN", "Иванов"},
                                   {"I_COMMENT", "срочно"}});
        // Whole lists are compared, so an extra write fails a case just as a missing one does: for
        // 175 there must be no write to I_TOACCOUNT.
        EXPECT_EQ(Texts(backoffice::TransferWritesFromRow(t.table, source, t.names, page, name)), c.writes)
            << c.kind;
    }
}

// The row a transfer form gives: presets in a new form, the source row in a copy; a kind's and the
// residency's buttons; the card's elements for a card transfer; once the residency is answered the
// client's signature from its second place and the organisation's never from the page; the broker
// reference never from the page; an empty element never overwrites; a page without a text element
// gives nothing.
TEST(TransferForms, TheRowReadFromATransferFormFollowsItsKindAndResidency) {
    const STable t = Transactions();
    // Presets and source differ in client, account and broker reference, 2 and F01 against 3 and
    // F03, so a value in the result tells which of the two it came from.
    backoffice::STransferPresets presets;
    presets.clientId = 2;
    presets.accountCode = "L01-00000F01";
    presets.brokerRef = "F01";
    const CRow source = t.Row({{"I_RID", "602"},
                               {"I_CLIENT_NAME", "3"},
                               {"I_ACCOUNT", "L01-00000F03"},
                               {"I_BROKERREF", "F03"},
                               {"I_ORG_SIGN", "Петров"},
                               {"I_PRICESIZE", "100"}});
    // Each element tries one rule in all the cases: a foreign broker reference that must lose, an
    // empty price that must not wipe the source's 100, a persons text that is taken over, and an
    // organisation's signature whose use depends on the residency.
    const std::vector<SHtmlElement> common = {Text("I_BROKERREF", "чужой"), Text("I_PRICESIZE", ""),
                                              Text("I_CLIENT_PERSONS", "Иванов И. И."),
                                              Text("I_ORG_SIGN", "из страницы")};
    // Works on a copy of the common elements, so what one case adds can't reach the next.
    const auto with = [&](std::vector<SHtmlElement> more) {
        std::vector<SHtmlElement> page = common;
        page.insert(page.end(), more.begin(), more.end());
        return page;
    };
    const struct {
        const char* what;
        int mode;
        std::vector<SHtmlElement> page;
        // Columns left out here are not compared. An empty text expects the column to read back
        // empty.
        std::map<std::string, std::string> expected;
    } cases[] = {
        {"a new card transfer of a resident",
         backoffice::kAddMode,
         with({Radio("I_PARAM2", true), Radio("residentRadio1", true), Text("I_TOACCOUNT", "не тот"),
               Text("I_TOACCOUNT_CARD", "4276"), Text("I_CLIENT_SIGN", "не та"),
               Text("I_CLIENT_SIGN2", "Иванов")}),
         {{"I_RID", ""},
          {"I_CLIENT_NAME", "2"},
          {"I_ACCOUNT", "L01-00000F01"},
          {"I_BROKERREF", "F01"},
          {"I_PARAM", "175"},
          {"I_TAX_RESIDENT", "118"},
          {"I_TOACCOUNT", "4276"},
          {"I_CLIENT_SIGN", "Иванов"},
          {"I_ORG_SIGN", ""},
          {"I_PRICESIZE", ""},
          {"I_CLIENT_PERSONS", "Иванов И. И."}}},
        {"a new transfer without a kind",
         backoffice::kAddMode,
         with({Text("I_TOACCOUNT", "40817"), Text("I_TOACCOUNT_CARD", "4276"),
               Text("I_CLIENT_SIGN", "Сидоров"), Text("I_CLIENT_SIGN2", "")}),
         {{"I_PARAM", ""},
          {"I_TAX_RESIDENT", ""},
          {"I_TOACCOUNT", "40817"},
          {"I_CLIENT_SIGN", "Сидоров"},
          {"I_ORG_SIGN", "из страницы"}}},
        {"the second signature without the residency answered",
         backoffice::kAddMode,
         with({Radio("I_PARAM", true), Text("I_CLIENT_SIGN", "Сидоров"), Text("I_CLIENT_SIGN2", "Иванов")}),
         {{"I_PARAM", "116"},
          {"I_TAX_RESIDENT", ""},
          {"I_CLIENT_SIGN", "Иванов"},
          {"I_ORG_SIGN", "из страницы"}}},
        {"a non-resident",
         backoffice::kAddMode,
         with({Radio("residentRadio2", true), Text("I_CLIENT_SIGN", "Сидоров"),
               Text("I_CLIENT_SIGN2", "Иванов")}),
         {{"I_TAX_RESIDENT", "119"}, {"I_CLIENT_SIGN", "Иванов"}, {"I_ORG_SIGN", ""}}},
        {"a copy of a resident's transfer",
         backoffice::kCopyMode,
         with({Radio("I_PARAM1", true), Radio("residentRadio1", true), Area("I_COMMENT", "наличными")}),
         {{"I_RID", ""},
          {"I_CLIENT_NAME", "3"},
          {"I_ACCOUNT", "L01-00000F03"},
          {"I_BROKERREF", "F03"},
          {"I_PARAM", "117"},
          {"I_ORG_SIGN", "Петров"},
          {"I_PRICESIZE", "100"},
          {"I_COMMENT", "наличными"}}},
    };
    // In the first case I_PARAM2 gives kind 175, so the account is 4276 from the card's element,
    // and residentRadio1 gives 118, so the organisation's signature on the page is ignored. A
    // filled I_CLIENT_SIGN2 wins over I_CLIENT_SIGN even while the residency is open, as the third
    // case shows; an empty one leaves the first signature in place. In the copy the organisation's
    // signature is the one from the source row.
    for (const auto& c : cases) {
        CRow row(t.table);
        // The source is passed for a copy alone, so a new form can take its client, account and
        // reference from nothing but the presets. A failed read ends the test here, before an
        // unfilled row is compared column by column.
        ASSERT_TRUE(backoffice::ReadTransferForm(t.table, t.names, c.mode, presets,
                                                 c.mode == backoffice::kCopyMode ? &source : nullptr, c.page,
                                                 row))
            << c.what;
        for (const auto& [acronym, text] : c.expected)
            EXPECT_EQ(t.Text(row, acronym.c_str()), text) << c.what << ": " << acronym;
    }
    // A list doesn't count as a text element either, so a checked kind button beside a list still
    // gives no row.
    CRow row(t.table);
    EXPECT_FALSE(backoffice::ReadTransferForm(t.table, t.names, backoffice::kAddMode, presets, nullptr,
                                              {Radio("I_PARAM", true), Select("I_TOACCOUNT", "x")}, row))
        << "buttons alone are no form";
    // These elements are enough for a form, as the cases above build on them; it is the null
    // source that makes the call return false.
    EXPECT_FALSE(
        backoffice::ReadTransferForm(t.table, t.names, backoffice::kCopyMode, presets, nullptr, common, row))
        << "a copy without its source";
}

// The ruble form: a copy selects the lists' items by their board codes, whatever their places; the
// row is a new request in both modes, with the client and the form's type (a copy's from its source),
// the page's values and each chosen board's account; a board not chosen, or the same board twice, is
// refused with a text for the user.
TEST(TransferForms, TheRubleFormSelectsByBoardAndSendsANewRequestWithTheBoardsAccounts) {
    // TRADEBOARD carries no I_ prefix, unlike the receiving board, and the list on the page has
    // the same id.
    const STable t("RUR_TRANSACTIONS", {{"I_RID", VT_I8},
                                        {"I_ORDER_CONDITION", VT_I4},
                                        {"I_CLIENT_NAME", VT_UI4},
                                        {"TRADEBOARD", VT_BSTR},
                                        {"I_TOTRADEBOARD", VT_BSTR},
                                        {"I_ACCOUNT", VT_BSTR},
                                        {"I_BROKERREF", VT_BSTR},
                                        {"I_TOACCOUNT", VT_BSTR},
                                        {"I_TOBROKERREF", VT_BSTR},
                                        {"I_PRICESIZE", VT_BSTR},
                                        {"I_TYPEDQUANTITY", VT_BSTR},
                                        {"I_TYPE", VT_I4}});
    // The lists come with PSFU and TQBR chosen. The writes of a copy must name the source's boards
    // whatever is chosen here, while reading the form takes its boards from these very elements.
    const std::vector<SHtmlElement> page = {Select("TRADEBOARD", "PSFU"), Select("I_TOTRADEBOARD", "TQBR"),
                                            Text("I_PRICESIZE", "1500"), Text("I_CLIENT_NAME", "")};
    // GCRP is in the loop although the account lookup further down refuses it: selecting a board
    // for a copy asks for no account.
    for (const char* board : {"EQBR", "TQBR", "MAIN", "PSFU", "GCRP"}) {
        const CRow source = t.Row({{"TRADEBOARD", board}, {"I_TOTRADEBOARD", "PSFU"}, {"I_CLIENT_NAME", "2"}});
        const std::vector<std::string> writes = Texts(backoffice::RubleWritesFromRow(
            t.table, source, t.names, page, [](const CVarType&) { return std::string("Иванов"); }));
        // The writes follow the order of the table's columns, the client first, though the page
        // has that element last. The source has no amount, so I_PRICESIZE is written empty over
        // the 1500 on the page.
        EXPECT_EQ(writes, (std::vector<std::string>{"I_CLIENT_NAME=Иванов", std::string("TRADEBOARD=") + board,
                                                    "I_TOTRADEBOARD=PSFU", "I_PRICESIZE="}))
            << board;
    }

    // Account and reference are made from the board's code, so the result shows which board each
    // of them belongs to. On false both parameters are left as they were.
    const backoffice::BoardAccount accounts = [](const std::string& board, std::string& code,
                                                 std::string& reference) {
        if (board == "GCRP") return false;
        code = board + "-account";
        reference = board + "-ref";
        return true;
    };
    // With no source row the client is the 2 given in the call, not the empty text on the page,
    // and the type is 185.
    CRow added(t.table);
    ASSERT_TRUE(backoffice::ReadRubleForm(t.table, t.names, backoffice::kAddMode, 2, nullptr, page, accounts,
                                          added));
    // The sending board PSFU supplies I_ACCOUNT and I_BROKERREF, the receiving board TQBR supplies
    // I_TOACCOUNT and I_TOBROKERREF; swapped pairs would show up here.
    const std::map<std::string, std::string> kAdded = {
        {"I_RID", ""},          {"I_CLIENT_NAME", "2"},          {"I_TYPE", "185"},
        {"TRADEBOARD", "PSFU"}, {"I_TOTRADEBOARD", "TQBR"},      {"I_PRICESIZE", "1500"},
        {"I_ACCOUNT", "PSFU-account"}, {"I_BROKERREF", "PSFU-ref"}, {"I_TOACCOUNT", "TQBR-account"},
        {"I_TOBROKERREF", "TQBR-ref"}};
    for (const auto& [acronym, text] : kAdded) EXPECT_EQ(t.Text(added, acronym.c_str()), text) << acronym;

    // Every value here differs from what the page or the call offers for the same column, so the
    // copy shows which side wins.
    const CRow source = t.Row({{"I_RID", "7"},
                               {"I_ORDER_CONDITION", "20"},
                               {"I_CLIENT_NAME", "3"},
                               {"I_TYPE", "186"},
                               {"TRADEBOARD", "MAIN"},
                               {"I_TOTRADEBOARD", "PSFU"},
                               {"I_PRICESIZE", "120000"},
                               {"I_TYPEDQUANTITY", "сто двадцать тысяч"}});
    CRow copied(t.table);
    ASSERT_TRUE(backoffice::ReadRubleForm(t.table, t.names, backoffice::kCopyMode, 2, &source, page, accounts,
                                          copied));
    // Client 3 and type 186 come from the source, even though the call passes client 2. The board
    // and the amount come from the page, PSFU over MAIN and 1500 over 120000. The number and the
    // order condition are emptied, as this is a new request, and so is the amount in words, which
    // belonged to 120000 and would not fit 1500.
    const std::map<std::string, std::string> kCopied = {
        {"I_RID", ""},         {"I_ORDER_CONDITION", ""}, {"I_CLIENT_NAME", "3"},
        {"I_TYPE", "186"},     {"TRADEBOARD", "PSFU"},     {"I_PRICESIZE", "1500"},
        {"I_TYPEDQUANTITY", ""}};
    for (const auto& [acronym, text] : kCopied) EXPECT_EQ(t.Text(copied, acronym.c_str()), text) << acronym;

    // These pages are recognised as ruble forms, so a bad choice of boards throws, and the caller
    // can tell it from a page that is no form, for which the result is false.
    const struct {
        const char* what;
        std::vector<SHtmlElement> page;
    } refused[] = {{"no board to send from", {Select("TRADEBOARD", ""), Select("I_TOTRADEBOARD", "TQBR")}},
                   {"no board to send to", {Select("TRADEBOARD", "PSFU"), Select("I_TOTRADEBOARD", "")}},
                   {"one board twice", {Select("TRADEBOARD", "TQBR"), Select("I_TOTRADEBOARD", "TQBR")}}};
    for (const auto& c : refused) {
        CRow row(t.table);
        EXPECT_THROW(backoffice::ReadRubleForm(t.table, t.names, backoffice::kAddMode, 2, nullptr, c.page,
                                               accounts, row),
                     Win32::CException)
            << c.what;
    }
    // A button under the id of a text column is not read as its value. The page then counts as no
    // form: the call returns false and does not throw over the missing boards.
    CRow row(t.table);
    EXPECT_FALSE(backoffice::ReadRubleForm(t.table, t.names, backoffice::kAddMode, 2, nullptr,
                                           {Radio("I_PRICESIZE", true)}, accounts, row));
    // The page is the one that was read successfully above, so the null source alone decides.
    EXPECT_FALSE(backoffice::ReadRubleForm(t.table, t.names, backoffice::kCopyMode, 2, nullptr, page, accounts,
                                           row))
        << "a copy without its source";
}

// The working copy: the template with the row's values in its markup, escaped; the row's kind chosen
// in place of the template's; the persons kept and the signatures and the key never written.
TEST(TransferForms, TheWorkingCopyWritesTheRowIntoTheTemplateAndChoosesItsKind) {
    const STable t = Transactions();
    // The template presets the account kind in two places, the checked attribute of I_PARAM and
    // the script at the end. Both have to move to the row's kind: if the script kept its old id,
    // it would check the account button again as soon as the page ran it.
    const std::string page =
        "<input id=\"I_DATE\"><input id=\"I_PRICESIZE\"><input maxlength=\"5\" id=\"I_AAA\" readonly=\"\" "
        "value=\"\">"
        "<span id=\"I_TYPEDQUANTITY\"></span>"
        "<input type=\"radio\" id=\"I_PARAM\" onclick=\"ShowElements('account');\" checked=\"checked\">"
        "<input type=\"radio\" id=\"I_PARAM2\" onclick=\"ShowElements('card');\">"
        "<script>document.getElementById('I_PARAM').checked='checked'; ShowElements('account');</script>"
        "<input id=\"I_TOACCOUNT\"><input id=\"I_TOACCOUNT_CARD\"><input id=\"I_CLIENT_PERSONS\">"
        "<input id=\"I_CLIENT_SIGN\"><input id=\"I_ORG_SIGN\"><input id=\"I_CRYPTOKEY\">";
    // The amount holds an ampersand, angle brackets and quotes, which would end the value
    // attribute or start a tag if written as they are. Signatures and key are filled in on
    // purpose: with empty columns, their absence from the copy would prove nothing.
    const CRow row = t.Row({{"I_DATE", "15.12.2026"},
                            {"I_TIME", "10:00:00"},
                            {"I_PRICESIZE", "1 000 & <50> \"руб\""},
                            {"I_TYPEDQUANTITY", "одна тысяча"},
                            {"I_PARAM", "175"},
                            {"I_TOACCOUNT", "4276"},
                            {"I_CLIENT_PERSONS", "Иванов"},
                            {"I_CLIENT_SIGN", "подпись"},
                            {"I_ORG_SIGN", "ключ"},
                            {"I_CRYPTOKEY", "ключ"}});
    const std::string copy = backoffice::MakeTransferWorkingCopy(page, t.table, row);
    // The whole text is compared, so places count. A tag without a value gets one as its last
    // attribute, an existing empty value is filled where it stands, and the span takes its text
    // between its tags. The row's I_TIME lands in the element I_AAA. For kind 175 the account 4276
    // goes to the card's element, and I_TOACCOUNT stays as it was.
    const std::string expected =
        "<input id=\"I_DATE\" value=\"15.12.2026\"><input id=\"I_PRICESIZE\" value=\"1 000 &amp; &lt;50&gt; "
        "&quot;руб&quot;\"><input maxlength=\"5\" id=\"I_AAA\" readonly=\"\" value=\"10:00:00\">"
        "<span id=\"I_TYPEDQUANTITY\">одна тысяча</span>"
        "<input type=\"radio\" id=\"I_PARAM\" onclick=\"ShowElements('account');\">"
        "<input type=\"radio\" id=\"I_PARAM2\" onclick=\"ShowElements('card');\" checked=\"checked\">"
        "<script>document.getElementById('I_PARAM2').checked='checked'; ShowElements('card');</script>"
        "<input id=\"I_TOACCOUNT\"><input id=\"I_TOACCOUNT_CARD\" value=\"4276\"><input "
        "id=\"I_CLIENT_PERSONS\" "
        "value=\"Иванов\"><input id=\"I_CLIENT_SIGN\"><input id=\"I_ORG_SIGN\"><input id=\"I_CRYPTOKEY\">";
    EXPECT_EQ(copy, expected);
}

// The answer to a sent request is known by the request's client alone: none of the typed figures
// (an amount the server stores otherwise) may keep the form from hearing it.
TEST(TransferForms, ARequestsAnswerIsKnownByItsClientNotByWhatWasTyped) {
    const STable t = Transactions();
    // The amount and the account are set so that the loop below can show they are left out.
    const CRow sent = t.Row({{"I_CLIENT_NAME", "2"}, {"I_PRICESIZE", "1500.50"}, {"I_TOACCOUNT", "40817"}});
    const CRow awaited = backoffice::RequestAnswerRow(t.table, sent);
    // Walks the fields by index, with t.names giving the acronym at the same index. A value in any
    // column but the client's would be one more thing the answer had to match, and an amount
    // returned as 1500.5 instead of 1500.50 would then go unrecognised.
    for (unsigned i = 0; i < awaited.GetFieldCount(); ++i) {
        const bool client = t.names[i] == "I_CLIENT_NAME";
        EXPECT_EQ(awaited.GetField(i).HasValue(), client) << t.names[i];
    }
    EXPECT_STREQ(awaited.GetField(t.table, "I_CLIENT_NAME").GetString(), "2");
}
