// The totals strips under the table views: a line (or three) of captions, each followed by the bold
// number it names; the portfolio strip has its captions on the top line and the numbers under them.
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/tableview/Resource.h"

namespace res::tableview {
namespace {

using platform::ui::DialogTemplate;

// WS_CHILD places the strip inside a parent window, which is why the templates have an empty title
// and no frame. WS_CLIPCHILDREN keeps the strip's background painting off its statics, which
// reduces flicker when the numbers change. A template names one font for the whole dialog and no
// weight per control, so the bold of the numbers has to be set at run time.
constexpr DWORD kStripStyle = DS_SETFONT | WS_CHILD | WS_CLIPCHILDREN;

// The orders and deals strips differ by the currency of their captions only.
std::vector<platform::ui::DialogItem> OrdersItems(const char* buy, const char* sell) {
    // Both currencies share the same control ids, so code that fills in the numbers works on
    // either strip. The callers pass string literals, which live as long as the program; a pointer
    // to a temporary string could dangle once the template is built. The pairs fit the strip's 240
    // units: the last value ends at 186 + 50 = 236.
    return {
        {"Static", IDC_TOTALS_BUY_CAPTION, buy, 2, 3, 62, 8, SS_LEFT},
        {"Static", IDC_TOTALS_BUY, "", 66, 3, 50, 8, SS_LEFT},
        {"Static", IDC_TOTALS_SELL_CAPTION, sell, 120, 3, 64, 8, SS_LEFT},
        {"Static", IDC_TOTALS_SELL, "", 186, 3, 50, 8, SS_LEFT},
    };
}

// Only the three captions of the top line depend on the currency; the fee captions on the second
// line are fixed and name none.
std::vector<platform::ui::DialogItem> DealsItems(const char* bought, const char* sold, const char* turnover) {
    // The two lines share their column positions, so a caption that needs more room shifts its
    // value and everything to the right on both lines. They start at 2 and 12 and are 8 high, so
    // the second ends at 20 within the strip's height of 22.
    return {
        {"Static", IDC_TOTALS_BOUGHT_CAPTION, bought, 2, 2, 52, 8, SS_LEFT},
        {"Static", IDC_TOTALS_BOUGHT, "", 56, 2, 50, 8, SS_LEFT},
        {"Static", IDC_TOTALS_SOLD_CAPTION, sold, 110, 2, 52, 8, SS_LEFT},
        {"Static", IDC_TOTALS_SOLD, "", 164, 2, 50, 8, SS_LEFT},
        {"Static", IDC_TOTALS_VOLRUB_CAPTION, turnover, 218, 2, 50, 8, SS_LEFT},
        {"Static", IDC_TOTALS_VOLRUB, "", 270, 2, 56, 8, SS_LEFT},
        {"Static", IDC_TOTALS_BROKER_FEE_CAPTION, "Комисс.брок :", 2, 12, 52, 8, SS_LEFT},
        {"Static", IDC_TOTALS_BROKER_FEE, "", 56, 12, 50, 8, SS_LEFT},
        {"Static", IDC_TOTALS_EXCHANGE_FEE_CAPTION, "Комисс.бирж :", 110, 12, 52, 8, SS_LEFT},
        {"Static", IDC_TOTALS_EXCHANGE_FEE, "", 164, 12, 50, 8, SS_LEFT},
        {"Static", IDC_TOTALS_FEE_CAPTION, "Ит.комисс :", 218, 12, 50, 8, SS_LEFT},
        {"Static", IDC_TOTALS_FEE, "", 270, 12, 56, 8, SS_LEFT},
    };
}

// The items come from a function call, so this object is built during static initialisation and
// not at compile time. One line of text ends at 3 + 8 = 11, just inside the height of 12.
const DialogTemplate kOrders{
    IDD_TOTALS_ORDERS, "", 240,         12,
    "Tahoma",          8,  kStripStyle, OrdersItems("Ит.на пок(руб) :", "Ит.на прод(руб) :")};
// The currency is chosen by the dialog id alone: same size, same controls, other captions. A
// change to the size here belongs in kOrders too.
const DialogTemplate kOrdersKzt{IDD_TOTALS_ORDERS_KZT,
                                "",
                                240,
                                12,
                                "Tahoma",
                                8,
                                kStripStyle,
                                OrdersItems("Ит.на пок(KZT) :", "Ит.на прод(KZT) :")};
// The width of 330 leaves 4 units after the widest line, which ends at 270 + 56 = 326.
const DialogTemplate kDeals{
    IDD_TOTALS_DEALS, "", 330,         22,
    "Tahoma",         8,  kStripStyle, DealsItems("Ит.куп(руб) :", "Ит.прод(руб) :", "Оборот(руб) :")};
// Repeats the size of kDeals because both take their items from DealsItems; widening a column
// there means changing both widths.
const DialogTemplate kDealsKzt{IDD_TOTALS_DEALS_KZT,
                               "",
                               330,
                               22,
                               "Tahoma",
                               8,
                               kStripStyle,
                               DealsItems("Ит.куп(KZT) :", "Ит.прод(KZT) :", "Оборот(KZT) :")};

// Three lines of three pairs; 1274, 1276 and their values stay blank.
const DialogTemplate kMargin{IDD_TOTALS_MARGIN,
                             "",
                             360,
                             32,
                             "Tahoma",
                             8,
                             kStripStyle,
                             {
                                 {"Static", 1260, "Поз.по бум.(руб) :", 2, 2, 66, 8, SS_LEFT},
                                 {"Static", 1261, "", 70, 2, 48, 8, SS_LEFT},
                                 {"Static", 1262, "Поз.по деньгам :", 122, 2, 66, 8, SS_LEFT},
                                 {"Static", 1263, "", 190, 2, 48, 8, SS_LEFT},
                                 {"Static", 1274, "", 242, 2, 66, 8, SS_LEFT},
                                 {"Static", 1275, "", 310, 2, 48, 8, SS_LEFT},
                                 {"Static", 1266, "Долг по бум.(руб) :", 2, 12, 66, 8, SS_LEFT},
                                 {"Static", 1267, "", 70, 12, 48, 8, SS_LEFT},
                                 {"Static", 1264, "Долг по деньгам :", 122, 12, 66, 8, SS_LEFT},
                                 {"Static", 1265, "", 190, 12, 48, 8, SS_LEFT},
                                 {"Static", 1268, "Долг всего (руб) :", 242, 12, 66, 8, SS_LEFT},
                                 {"Static", 1269, "", 310, 12, 48, 8, SS_LEFT},
                                 {"Static", 1270, "R1 :", 2, 22, 66, 8, SS_LEFT},
                                 {"Static", 1271, "", 70, 22, 48, 8, SS_LEFT},
                                 {"Static", 1272, "Уср.маржа :", 122, 22, 66, 8, SS_LEFT},
                                 {"Static", 1273, "", 190, 22, 48, 8, SS_LEFT},
                                 {"Static", 1276, "", 242, 22, 66, 8, SS_LEFT},
                                 {"Static", 1277, "", 310, 22, 48, 8, SS_LEFT},
                             }};

// Each number shares the x position and width of its caption and stands 10 units below it. The
// columns step by 66 units (2, 68, 134, 200), which leaves a gap of 6 between fields of 60.
// kTotalsStrings holds parallel wordings, such as "Ит.вход(KZT) :" beside "Ит.вход(руб) :", so a
// caption field should have room for the longer ones as well.
const DialogTemplate kPortfolio{
    IDD_TOTALS_PORTFOLIO,
    "",
    270,
    24,
    "Tahoma",
    8,
    kStripStyle,
    {
        {"Static", IDC_TOTALS_ENTRY_CAPTION, "Ит.вход(руб) :", 2, 2, 60, 8, SS_LEFT},
        {"Static", IDC_TOTALS_ENTRY, "", 2, 12, 60, 8, SS_LEFT},
        {"Static", IDC_TOTALS_CURRENT_CAPTION, "Ит.тек(руб) :", 68, 2, 60, 8, SS_LEFT},
        {"Static", IDC_TOTALS_CURRENT, "", 68, 12, 60, 8, SS_LEFT},
        {"Static", IDC_TOTALS_YIELD_CAPTION, "Дох-ть:", 134, 2, 60, 8, SS_LEFT},
        {"Static", IDC_TOTALS_YIELD, "", 134, 12, 60, 8, SS_LEFT},
        {"Static", IDC_TOTALS_FOURTH_CAPTION, "Итого, руб.", 200, 2, 60, 8, SS_LEFT},
        {"Static", IDC_TOTALS_FOURTH, "", 200, 12, 60, 8, SS_LEFT},
    }};

// The values have named ids while the captions have plain numbers. Each value starts 2 units after
// its caption ends and the next caption 4 units after the value: 2 + 56 = 58 gives 60, and 60 + 42
// = 102 gives 106. Widening one field therefore shifts all fields to its right; the last ends at
// 354 of 380, so 26 units are free.
const DialogTemplate kFev{IDD_TOTALS_FEV,
                          "",
                          380,
                          12,
                          "Tahoma",
                          8,
                          kStripStyle,
                          {
                              {"Static", 1308, "Сумм.фин.рез. :", 2, 3, 56, 8, SS_LEFT},
                              {"Static", IDC_TOTALS_FEV_RESULT, "", 60, 3, 42, 8, SS_LEFT},
                              {"Static", 1309, "Вар.маржа :", 106, 3, 42, 8, SS_LEFT},
                              {"Static", IDC_TOTALS_FEV_MARGIN, "", 150, 3, 42, 8, SS_LEFT},
                              {"Static", 1310, "ОВП :", 196, 3, 22, 8, SS_LEFT},
                              {"Static", IDC_TOTALS_FEV_POSITION, "", 220, 3, 42, 8, SS_LEFT},
                              {"Static", 1311, "Лимит ОВП :", 266, 3, 44, 8, SS_LEFT},
                              {"Static", IDC_TOTALS_FEV_LIMIT, "", 312, 3, 42, 8, SS_LEFT},
                          }};

// These captions appear in no template above; they have to be fetched by id and set on a control
// at run time.
const platform::ui::StringEntry kTotalsStrings[] = {
    {IDS_TOTALS_TQ_CURRENT, "Итого(руб):"},
    {IDS_TOTALS_CETS_ENTRY, "Един.лимит:"},
    {IDS_TOTALS_CETS_CURRENT, "Лимит депонирования:"},
    {IDS_TOTALS_CETS_FREE, "Свободно:"},
    {IDS_TOTALS_KASE_ENTRY, "Ит.вход(KZT) :"},
    {IDS_TOTALS_KASE_CURRENT, "Ит.тек(KZT) :"},
};

}  // namespace

// Call this once static initialisation is over, for instance from start-up code in main. A static
// initialiser in another source file might run before the templates here are built.
void RegisterTotalsDialogs() {
    // The loop goes over pointers, so no template is copied along with its items. A strip missing
    // from this list is never registered, even though it still compiles.
    for (const DialogTemplate* dialog :
         {&kOrders, &kOrdersKzt, &kDeals, &kDealsKzt, &kMargin, &kPortfolio, &kFev})
        platform::ui::RegisterDialogTemplate(*dialog);
    platform::ui::RegisterStringTable(kTotalsStrings);
}

}  // namespace res::tableview
