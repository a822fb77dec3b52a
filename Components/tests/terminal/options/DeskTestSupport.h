/*
 * Builds, as plain text, both halves of what a server would send: the catalog that describes the
 * tables and the rows that fill them. The two halves meet in the field numbers: a `num` in the
 * catalog's struct is the number a row builder writes before its value, so moving a column means
 * changing both. The row builders choose the numbers and leave the writing to one shared
 * formatter. Nothing here keeps state; each call returns a new string.
 */
#pragma once
// What the option desk's engine tests and bench share: a catalog of futures and option quotes with
// every column the desk reads, and the answer rows that fill it.

#include <string>
#include <utility>
#include <vector>

namespace options_test {

// A futures board with two underlyings' futures and options; fields are numbered as the answers below
// fill them. `tradeLast` is the acronym of the trade price, which the desk needs as I_LAST.
// With `portfolio` the client's futures and option positions too.
inline std::string Catalog(const char* tradeLast = "I_LAST", bool securities = true, bool portfolio = false) {
    // The text is joined from raw pieces, and the std::string around the first one is what lets
    // `+` join the literals after it. `tradeLast` becomes an element name in the trades table:
    // "I_PRICE" gives <I_PRICE num="3"/>, so that table then has no I_LAST. It should be one of
    // the acronyms declared above it. A table that is switched off adds an empty string and is
    // missing from the catalog altogether, not merely empty.
    return std::string(R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="1">
 <markets><PSFU name="Futures" rank="20"/><PSOP name="Options" rank="21"/></markets>
 <acronyms>
  <I_RID fieldtype="9"/><I_NAME fieldtype="2" length="30"/><TRADEBOARD fieldtype="2" length="4"/>
  <I_LAST fieldtype="11"/><I_PRICE fieldtype="11"/><I_BID fieldtype="11"/><I_ASK fieldtype="11"/>
  <I_PREVCLOSE fieldtype="11"/><I_SHORTNAME fieldtype="2" length="30"/><I_EMITENT fieldtype="2" length="30"/>
  <I_ROOT fieldtype="2" length="30"/><I_STRIKE fieldtype="11"/><I_CALLPUT fieldtype="9"/>
  <I_VOLATILITY fieldtype="11"/><I_VOLSHT fieldtype="11"/><I_VOLOPEN fieldtype="11"/>
  <I_SETTLETYPE fieldtype="9"/><I_PDATE fieldtype="2" length="12"/><I_DATE fieldtype="2" length="12"/>
  <I_FULLNAME fieldtype="2" length="60"/><I_LASTTRADEDATE fieldtype="2" length="12"/>
  <!-- what the built-in tables take from a server's catalog -->
  <I_ACCOUNT fieldtype="2" length="12"/><I_BROKERREF fieldtype="2" length="12"/><I_CLIENTCODE fieldtype="2" length="12"/>
  <I_CLIENT_NAME fieldtype="9"/><I_COMMISSION fieldtype="11"/><I_CURRENT_PORTFOLIO fieldtype="11"/>
  <I_DEAL_NUMBER fieldtype="9"/><I_DIRECTION fieldtype="9"/><I_DOHODN fieldtype="11"/><I_DOHPRO fieldtype="11"/>
  <I_EXTREF fieldtype="2" length="12"/><I_INSTRUMENT_TYPE fieldtype="9"/><I_MINSTEP fieldtype="11"/>
  <I_ORDER_CODE fieldtype="9"/><I_ORDER_CONDITION fieldtype="9"/><I_PRICESIZE fieldtype="11"/>
  <I_PRICEVOL fieldtype="11"/><I_QUANTITY fieldtype="9"/><I_REMAINDER_SIZE fieldtype="9"/>
  <I_SECCODE fieldtype="2" length="12"/><I_TIME fieldtype="2" length="12"/>
  <I_PLANNED fieldtype="11"/>
 </acronyms>
 <dictionaries>
  <dictionary_values><entry id="121" name="Call" name_en="Call"/><entry id="122" name="Put" name_en="Put"/><entry id="0" name="Call" name_en="Call"/><entry id="1" name="Put" name_en="Put"/></dictionary_values>
 </dictionaries>
 <tables>
  <QUOTES_PSFU type="1"><parents><PSFU/></parents><struct><I_RID num="0"/><I_NAME num="1"/><TRADEBOARD num="2"/>
   <I_LAST num="3"/><I_BID num="4"/><I_ASK num="5"/><I_PREVCLOSE num="6"/><I_SHORTNAME num="7"/><I_EMITENT num="8"/>
   <I_VOLATILITY num="9"/><I_PDATE num="10"/><I_DATE num="11"/><I_FULLNAME num="12"/><I_LASTTRADEDATE num="13"/></struct>
  </QUOTES_PSFU>
  <QUOTES_PSOP type="1"><parents><PSOP/></parents><struct><I_RID num="0"/><I_NAME num="1"/><TRADEBOARD num="2"/>
   <I_LAST num="3"/><I_BID num="4"/><I_ASK num="5"/><I_PREVCLOSE num="6"/><I_SHORTNAME num="7"/><I_EMITENT num="8"/>
   <I_ROOT num="9"/><I_STRIKE num="10"/><I_CALLPUT num="11"/><I_VOLATILITY num="12"/><I_VOLSHT num="13"/>
   <I_VOLOPEN num="14"/><I_SETTLETYPE num="15"/><I_PDATE num="16"/><I_DATE num="17"/><I_LASTTRADEDATE num="18"/></struct>
  </QUOTES_PSOP>
  <ALL_TRADES_PSFU type="2"><parents><PSFU/></parents><struct><I_RID num="0"/><I_NAME num="1"/><TRADEBOARD num="2"/>
   <)") + tradeLast +
           R"( num="3"/></struct></ALL_TRADES_PSFU>
)" +
           std::string(
               securities
                   ? R"(  <SECURITIES_PSOP type="4"><parents><PSOP/></parents><struct><I_RID num="0"/><I_NAME num="1"/><I_EMITENT num="2"/>
   <I_SHORTNAME num="3"/></struct></SECURITIES_PSOP>
)"
                   : "") +
           std::string(
               portfolio
                   ? R"(  <PORTFOLIO_PSFU type="10"><parents><PSFU/></parents><struct><I_RID num="0"/><I_CLIENT_NAME num="1"/>
   <I_SHORTNAME num="2"/><TRADEBOARD num="3"/><I_NAME num="4"/><I_INSTRUMENT_TYPE num="5"/><I_PLANNED num="6"/>
   <I_DATE num="7"/></struct></PORTFOLIO_PSFU>
  <PORTFOLIO_PSOP type="10"><parents><PSOP/></parents><struct><I_RID num="0"/><I_CLIENT_NAME num="1"/>
   <I_SHORTNAME num="2"/><TRADEBOARD num="3"/><I_NAME num="4"/><I_INSTRUMENT_TYPE num="5"/><I_PLANNED num="6"/>
   <I_DATE num="7"/></struct></PORTFOLIO_PSOP>
)"
                   : "") +
           R"( </tables>
</catalog>
)";
}

// "~n`value" fields of one answer row.
inline std::string Fields(const std::vector<std::pair<int, std::string>>& fields) {
    // {{0, "1"}, {1, "WRIPH7"}} becomes "~0`1~1`WRIPH7". Values are written as they are, without
    // escaping, so they must not contain the marks that divide an answer: ~, `, ^ and |. An empty
    // list gives an empty row.
    std::string row;
    for (const auto& [n, value] : fields) row += "~" + std::to_string(n) + "`" + value;
    return row;
}

// The code is written twice, as I_NAME (1) and as I_SHORTNAME (7). Numbers that are skipped, such
// as bid (4) and ask (5), are not sent at all. The two dates, 16.12.2026 and 15.01.2027, lie 30
// days apart, the term on which the bench's option prices are based.
inline std::string FuturesRow(int key, const char* code, const char* emitent, const char* last) {
    return Fields({{0, std::to_string(key)},
                   {1, code},
                   {2, "PSFU"},
                   {3, last},
                   {6, "101000"},
                   {7, code},
                   {8, emitent},
                   {9, "27"},
                   {10, "15.01.2027"},
                   {11, "16.12.2026"}});
}

// Field 8 is I_EMITENT on both boards but holds different things: a futures row puts the emitent
// there, an option row the code of its futures, while the emitent goes to I_ROOT (9). For WR100C
// field 8 is "WRIPH7" and field 9 is "МануВо". Swapping the two arguments still compiles, as both
// are plain strings.
inline std::string OptionRow(int key, const char* code, const char* futures, const char* root,
                             const char* strike, int kind, const char* last, const char* volatility,
                             const char* expiry = "15.01.2027") {
    // `kind` is written as a number, so the 'y' that callers pass becomes "121" and 'z' becomes
    // "122", the ids under which the catalog's dictionary lists Call and Put. Writing the letter
    // itself would match no entry.
    return Fields({{0, std::to_string(key)},
                   {1, code},
                   {2, "PSOP"},
                   {3, last},
                   {6, "0"},
                   {7, code},
                   {8, futures},
                   {9, root},
                   {10, strike},
                   {11, std::to_string(kind)},
                   {12, volatility},
                   {13, "10"},
                   {14, "100"},
                   {15, "173"},
                   {16, expiry},
                   {17, "16.12.2026"}});
}

}  // namespace options_test
