// The BEX board's templates and texts: the order editor with its tab control, the order page laid out
// as a two-leg REPO form, the match reference dialog and the balance transfer request.
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/orders/BexResource.h"

namespace res::orders {
namespace bex {
namespace {

using platform::ui::DialogTemplate;

// Defines the BEX dialogs and messages as constant data and registers them through RegisterBex,
// which has to run before any of them is opened or loaded. The order editor holds the user, the
// tab control and the extra parameters, while the order page is a separate child dialog that fits
// inside the tabs. Controls of the page therefore belong to the page and are not found by
// searching the editor's direct children. The match reference and transfer dialogs stand on their
// own and share just the styles.
constexpr DWORD kPopup = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// Without CBS_SORT the entries keep the order in which they are added, unlike kSortedList, where a
// position says nothing about that order.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kSortedList = kList | CBS_SORT;
// CBS_DROPDOWN lets the user type a value that is not in the list, so read the box's text; the
// selected index may be -1 although text is present.
constexpr DWORD kDropDown = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kFrame = BS_GROUPBOX;
constexpr DWORD kLabel = SS_LEFT;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;

// WS_VISIBLE is absent, unlike in the order books' panels, so a page stays hidden until code shows
// it. At 312 by 237 it leaves 4 units across and 17 down within the editor's 316 by 254 tab
// control, room for the tab strip; enlarging one means enlarging the other. Volume and settlement
// price are statics, so they are results for code to write, while amount, lots, price and discount
// can be typed. Bare numbers such as 2212 are captions without a named id; 2214 in that run is
// already IDC_BEX_AMOUNT_LABEL.
const DialogTemplate kPage{
    IDD_BEX_PAGE,
    "",
    312,
    237,
    "Tahoma",
    8,
    DS_SETFONT | WS_CHILD,
    {
        {"Button", IDC_BEX_INSTRUMENT_FRAME, "Инструмент", 5, 2, 192, 60, kFrame},
        {"ComboBox", IDC_BEX_MARKET, "", 12, 14, 82, 14, kList},
        {"ComboBox", IDC_BEX_ISSUER, "", 98, 14, 92, 14, kSortedList},
        {"Static", IDC_BEX_INSTRUMENT, "", 12, 36, 178, 10, kLabel},

        {"Static", 2212, "Код расчетов:", 204, 4, 100, 8, kLabel},
        {"ComboBox", IDC_BEX_SETTLE_CODE, "", 204, 14, 100, 14, kList},
        {"Static", IDC_BEX_PARTNER_LABEL, "Партнер:", 204, 32, 100, 8, kLabel},
        {"ComboBox", IDC_BEX_PARTNER, "", 204, 42, 100, 14, kSortedList},
        {"Static", IDC_BEX_INITIATOR_LABEL, "Инициатор:", 204, 60, 100, 8, kLabel},
        {"ComboBox", IDC_BEX_INITIATOR, "", 204, 70, 100, 14, kSortedList},

        {"Button", IDC_BEX_FIRST_LEG_FRAME, "Первая часть сделки РЕПО", 5, 66, 192, 118, kFrame},
        {"Static", IDC_BEX_AMOUNT_LABEL, "Сумма РЕПО:", 12, 80, 66, 8, kLabel},
        {"Edit", IDC_BEX_AMOUNT, "", 80, 78, 70, 12, kEdit},
        {"Static", 2213, "Лотов:", 12, 96, 66, 8, kLabel},
        {"Edit", IDC_BEX_LOTS, "", 80, 94, 70, 12, kEdit},
        {"Static", 2215, "Объем в шт.:", 12, 112, 66, 8, kLabel},
        {"Static", IDC_BEX_VOLUME, "", 80, 112, 70, 8, kLabel},
        {"Static", 2216, "Расчет. цена:", 12, 126, 66, 8, kLabel},
        {"Static", IDC_BEX_SETTLE_PRICE, "", 80, 126, 70, 8, kLabel},
        {"Static", IDC_BEX_PRICE_LABEL, "Цена:", 12, 142, 66, 8, kLabel},
        {"Edit", IDC_BEX_PRICE, "", 80, 140, 70, 12, kEdit},
        {"Static", IDC_BEX_DISCOUNT_LABEL, "Дисконт:", 12, 158, 66, 8, kLabel},
        {"Edit", IDC_BEX_DISCOUNT, "", 80, 156, 70, 12, kEdit},
        {"Button", IDC_BEX_RECALC, "Пересчитать", 80, 170, 70, 12, kPush},

        {"Button", 2217, "Вторая часть сделки РЕПО", 5, 188, 192, 46, kFrame},
        {"Static", 2218, "Срок РЕПО:", 12, 202, 66, 8, kLabel},
        {"ComboBox", IDC_BEX_TERM, "", 80, 200, 70, 14, kList},
        {"Static", 2219, "Ставка %", 12, 218, 66, 8, kLabel},
        {"Edit", IDC_BEX_RATE, "", 80, 216, 70, 12, kEdit},
    }};

// There is no cancel button, but Esc and the caption's close box still arrive as IDCANCEL, so a
// handler has to tell that from OK. The edit shares number 2135 with the editor's own match
// reference field, which works because they live in different dialogs.
const DialogTemplate kMatchRef{IDD_BEX_MATCHREF,
                               "Снять",
                               150,
                               46,
                               "Tahoma",
                               8,
                               kPopup,
                               {
                                   {"Static", 2220, "Доп.идент.", 7, 9, 40, 8, kLabel},
                                   {"Edit", IDC_BEX_MATCHREF, "", 50, 7, 92, 12, kEdit},
                                   {"Button", IDOK, "OK", 50, 26, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
                               }};

// The caption is the addressed one; for the other kind of order the text is
// IDS_BEX_NEW_NON_ADDRESSED. The vertical positions depend on each other: the tabs end at 52 + 254
// = 306, the extra frame runs from 308 to 350 and the buttons start at 354, so a taller tab
// control pushes down everything below it. The broker reference box accepts typed text, while the
// two boxes before it accept a listed choice.
const DialogTemplate kOrder{
    IDD_BEX_ORDER,
    "Новая адресная заявка",
    330,
    372,
    "Tahoma",
    8,
    kPopup,
    {
        {"Button", 2221, "Пользователь", 7, 2, 316, 46, kFrame},
        {"ComboBox", 10001, "", 14, 13, 302, 14, kList},
        {"ComboBox", IDC_BEX_ACCOUNT, "", 14, 30, 150, 14, kList},
        {"ComboBox", IDC_BEX_BROKERREF, "", 168, 30, 148, 14, kDropDown},
        {"SysTabControl32", IDC_BEX_TABS, "", 7, 52, 316, 254, WS_TABSTOP},

        {"Button", IDC_BEX_EXTRA_FRAME, "Дополнительные параметры", 7, 308, 316, 42, kFrame},
        {"Static", IDC_BEX_COMMENT_LABEL, "Комментарий", 14, 320, 60, 8, kLabel},
        {"Edit", IDC_BEX_COMMENT, "", 76, 318, 240, 12, kEdit},
        {"Static", IDC_BEX_MATCHREF_LABEL, "Доп. идент.:", 14, 336, 60, 8, kLabel},
        {"Edit", IDC_BEX_ORDER_MATCHREF, "", 76, 334, 100, 12, kEdit},
        {"Button", IDC_BEX_IGNORE_LIMITS, "Игнор. динам. лимиты", 186, 335, 130, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP},

        {"Button", IDC_BEX_MORE, " Больше...", 7, 354, 60, 14, kPush},
        {"Button", IDOK, "OK", 213, 354, 52, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 271, 354, 52, 14, kPush},
    }};

// WS_GROUP on "Увеличить" starts the pair, and it alone of the two has WS_TABSTOP: Tab enters the
// pair and the arrow keys move within it. Neither button is checked by the template, so code has
// to check one or handle no choice. The quantity edit does not limit its input to digits.
const DialogTemplate kLimitRequest{
    IDD_BEX_LIMIT_REQUEST,
    "Ввод заявки на перевод",
    220,
    132,
    "Tahoma",
    8,
    kPopup,
    {
        {"Static", 2222, "Инструмент:", 7, 9, 60, 8, kLabel},
        {"ComboBox", IDC_LIMIT_REQUEST_ASSET, "", 70, 7, 143, 14, kSortedList},
        {"Button", 2223, "Действие", 7, 26, 206, 28, kFrame},
        {"Button", IDC_LIMIT_REQUEST_RAISE, "Увеличить", 14, 38, 60, 10,
         BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {"Button", IDC_LIMIT_REQUEST_LOWER, "Уменьшить", 80, 38, 60, 10, BS_AUTORADIOBUTTON},
        {"Static", 2224, "на", 146, 39, 12, 8, kLabel},
        {"Edit", IDC_LIMIT_REQUEST_QUANTITY, "", 160, 37, 46, 12, kEdit},
        {"Static", 2225, "ID Фирмы:", 7, 62, 60, 8, kLabel},
        {"Edit", IDC_LIMIT_REQUEST_FIRM, "", 70, 60, 143, 12, kEdit},
        {"Static", 2226, "Расч. код:", 7, 80, 60, 8, kLabel},
        {"Edit", IDC_LIMIT_REQUEST_SETTLE_CODE, "", 70, 78, 143, 12, kEdit},
        {"Button", IDOK, "OK", 109, 110, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 163, 110, 50, 14, kPush},
    }};

// None of these texts has a format mark, so they are shown as they are. The last two describe
// different outcomes: in one the order was not withdrawn, in the other the withdrawal is
// unconfirmed, and sending a new order then could leave two standing.
const platform::ui::StringEntry kStrings[] = {
    {IDS_BEX_NEW_ADDRESSED, "Новая адресная заявка"},
    {IDS_BEX_NEW_NON_ADDRESSED, "Новая безадресная заявка"},
    {IDS_BEX_AMOUNT, "Сумма РЕПО"},
    {IDS_BEX_NOT_FOUND, "Инструмент не найден!"},
    {IDS_BEX_ATTENTION, "Внимание!"},
    {IDS_BEX_NO_INITIATOR, "Невозможно выставить адресную заявку. Поле Инициатор не заполнено"},
    {IDS_BEX_NO_PARTNER, "Невозможно выставить адресную заявку. Поле Партнер не заполнено"},
    {IDS_BEX_SEND_FAILED, "Заявка не отправлена: сервер не принял запрос."},
    {IDS_BEX_CANCEL_FAILED, "Заявка BEX не снята."},
    {IDS_BEX_CANCEL_UNANSWERED, "Сервер не подтвердил снятие заявки: новую заявку отправить нельзя."},
};

}  // namespace
}  // namespace bex

// The templates live in the nested bex namespace, so the using directive is what lets their short
// names resolve here; it ends with the function and does not spill into res::orders.
void RegisterBex() {
    using namespace bex;
    platform::ui::RegisterDialogTemplate(kPage);
    platform::ui::RegisterDialogTemplate(kMatchRef);
    platform::ui::RegisterDialogTemplate(kOrder);
    platform::ui::RegisterDialogTemplate(kLimitRequest);
    // Inside this function kStrings means the table in bex; the order books' table of the same
    // name is private to its own file.
    platform::ui::RegisterStringTable(kStrings);
}

}  // namespace res::orders
