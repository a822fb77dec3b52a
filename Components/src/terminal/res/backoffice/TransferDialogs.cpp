// The templates of the back office's transfer editors: the money transfer request and its answer,
// the securities transfer request's answer and the transfer of lots between two accounts.
#include <string>
#include <vector>

#include "platform/ui/Resource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/backoffice/DialogStyles.h"
#include "terminal/res/backoffice/TransferResource.h"

namespace res::backoffice {
namespace {

using platform::ui::DialogTemplate;

// The agreement details and the typed accounts show only for a transfer by agreement; the editor
// shows and hides them by the type.
const DialogTemplate kRemittance{
    IDD_REMITTANCE,
    "Перевод средств",
    290,
    207,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Button", 2140, "Клиент", 7, 3, 276, 28, BS_GROUPBOX},
        {"Static", 2141, "Клиент:", 14, 15, 44, 8, SS_LEFT},
        {"ComboBox", IDC_CLIENT_SELECTOR, "", 60, 13, 216, 100, kListStyle | WS_DISABLED},
        {"Edit", IDC_REMIT_CLIENT_NAME, "", 60, 13, 216, 12, kEditStyle},
        {"Static", 2142, "Тип:", 14, 38, 44, 8, SS_LEFT},
        {"ComboBox", IDC_REMIT_TYPE, "", 60, 36, 223, 100, kListStyle},
        {"Button", 2143, "Источник", 7, 52, 138, 60, BS_GROUPBOX},
        {"Static", 2147, "С рынка:", 14, 64, 44, 8, SS_LEFT},
        {"ComboBox", IDC_REMIT_FROM_MARKET, "", 60, 62, 80, 100, kSortedListStyle},
        {"Static", 2148, "Со счета:", 14, 80, 44, 8, SS_LEFT},
        {"ComboBox", IDC_REMIT_FROM_ACCOUNT, "", 60, 78, 80, 100, kSortedListStyle},
        {"Edit", IDC_REMIT_FROM_CODE, "", 60, 78, 36, 12, kEditStyle},
        {"Static", IDC_REMIT_FROM_DASH, " -", 97, 80, 6, 8, SS_LEFT},
        {"Edit", IDC_REMIT_FROM_REF, "", 104, 78, 36, 12, kEditStyle},
        {"Static", 2145, "Комментарий:", 14, 96, 48, 8, SS_LEFT},
        {"Static", IDC_REMIT_FROM_NOTE, "", 64, 96, 76, 8, SS_LEFT},
        {"Button", 2144, "Назначение", 148, 52, 135, 60, BS_GROUPBOX},
        {"Static", 2149, "На рынок:", 155, 64, 40, 8, SS_LEFT},
        {"ComboBox", IDC_REMIT_TO_MARKET, "", 198, 62, 80, 100, kSortedListStyle},
        {"Static", 2150, "На счет:", 155, 80, 40, 8, SS_LEFT},
        {"ComboBox", IDC_REMIT_TO_ACCOUNT, "", 198, 78, 80, 100, kSortedListStyle},
        {"Edit", IDC_REMIT_TO_CODE, "", 198, 78, 36, 12, kEditStyle},
        {"Static", IDC_REMIT_TO_DASH, " -", 235, 80, 6, 8, SS_LEFT},
        {"Edit", IDC_REMIT_TO_REF, "", 242, 78, 36, 12, kEditStyle},
        {"Static", 2146, "Комментарий:", 155, 96, 48, 8, SS_LEFT},
        {"Static", IDC_REMIT_TO_NOTE, "", 205, 96, 73, 8, SS_LEFT},
        {"Edit", IDC_REMIT_COMMENT, "", 155, 114, 128, 20,
         ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER | WS_TABSTOP},
        {"Button", 2151, "Инструмент", 7, 136, 276, 28, BS_GROUPBOX},
        {"Static", 2152, "Инструмент:", 14, 148, 44, 8, SS_LEFT},
        {"ComboBox", IDC_REMIT_INSTRUMENT, "", 60, 146, 100, 100, kSortedListStyle | WS_DISABLED},
        {"Static", 2153, "Объем:", 170, 148, 26, 8, SS_LEFT},
        {"Edit", IDC_REMIT_AMOUNT, "", 198, 146, 80, 12, kEditStyle},
        {"Static", IDC_REMIT_TAX_NOTE, "C суммы перевода будет удержан  НДФЛ", 7, 170, 276, 8, SS_LEFT},
        {"Static", IDC_REMIT_AGREEMENT_LABEL, "Соглашение№", 7, 170, 46, 8, SS_LEFT},
        {"Edit", IDC_REMIT_AGREEMENT, "", 55, 168, 60, 12, kEditStyle},
        {"Static", IDC_REMIT_AGREEMENT_DATE_LABEL, "от", 119, 170, 10, 8, SS_LEFT},
        {DATETIMEPICK_CLASS, IDC_REMIT_AGREEMENT_DATE, "", 131, 168, 56, 13,
         DTS_SHORTDATEFORMAT | WS_TABSTOP},
        {"Static", IDC_REMIT_EXTREF_LABEL, "Лиц. счёт №", 191, 170, 42, 8, SS_LEFT},
        {"Edit", IDC_REMIT_EXTREF, "", 235, 168, 48, 12, kEditStyle},
        {"Button", IDOK, "Перевести", 178, 188, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отменить", 233, 188, 50, 14, kPushStyle},
    }};

// The dialog shows a request and takes an answer, with nothing to type: the five value statics
// start blank and have their own ids so that they can be filled. Refusal has an id apart from
// IDCANCEL, which Esc also produces, so leaving the window stays distinct from rejecting the
// transfer.
const DialogTemplate kRurTransaction{
    IDD_RUR_TRANSACTION,
    "Запрос на перевод средств",
    230,
    70,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", 2140, "С рынка:", 7, 7, 40, 8, SS_LEFT},
        {"Static", IDC_RUR_FROM_MARKET, "", 48, 7, 65, 8, SS_LEFT},
        {"Static", 2141, "На рынок:", 7, 19, 40, 8, SS_LEFT},
        {"Static", IDC_RUR_TO_MARKET, "", 48, 19, 65, 8, SS_LEFT},
        {"Static", 2142, "Со счета:", 117, 7, 40, 8, SS_LEFT},
        {"Static", IDC_RUR_FROM_ACCOUNT, "", 158, 7, 65, 8, SS_LEFT},
        {"Static", 2143, "На счет:", 117, 19, 40, 8, SS_LEFT},
        {"Static", IDC_RUR_TO_ACCOUNT, "", 158, 19, 65, 8, SS_LEFT},
        {"Static", 2144, "Количество:", 7, 31, 40, 8, SS_LEFT},
        {"Static", IDC_RUR_AMOUNT, "", 48, 31, 175, 8, SS_LEFT},
        {"Button", IDOK, "Подтвердить", 64, 50, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_RUR_REJECT, "Отклонить", 118, 50, 50, 14, kPushStyle},
        {"Button", IDCANCEL, "Отменить", 172, 50, 50, 14, kPushStyle},
    }};

// Both party boxes have the same inner layout, the initiator's 38 units below the receiver's
// (accounts at 80 and 118, names at 92 and 130). Their captions are identical, so only the ids
// tell the sides apart. Moving a row in one box means moving it in the other, and the lower box
// must end above the buttons: 106 + 36 = 142 against 150.
const DialogTemplate kSecurityInquiry{
    IDD_SECURITY_INQUIRY,
    "Запрос на перевод ценных бумаг",
    260,
    170,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", 2140, "Наименование операции:", 7, 7, 85, 8, SS_LEFT},
        {"Static", IDC_INQUIRY_OPERATION, "Static", 95, 7, 158, 8, SS_LEFT},
        {"Static", 2141, "Код:", 7, 19, 85, 8, SS_LEFT},
        {"Static", IDC_INQUIRY_CODE, "", 95, 19, 158, 8, SS_LEFT},
        {"Static", 2142, "Рынок:", 7, 31, 85, 8, SS_LEFT},
        {"Static", IDC_INQUIRY_MARKET, "", 95, 31, 158, 8, SS_LEFT},
        {"Static", 2143, "Инструмент:", 7, 43, 85, 8, SS_LEFT},
        {"Static", IDC_INQUIRY_INSTRUMENT, "", 95, 43, 158, 8, SS_LEFT},
        {"Static", 2144, "Объем:", 7, 55, 85, 8, SS_LEFT},
        {"Static", IDC_INQUIRY_VOLUME, "", 95, 55, 158, 8, SS_LEFT},
        {"Button", 2145, "Получатель поручения", 7, 68, 246, 36, BS_GROUPBOX},
        {"Static", 2146, "Счет:", 14, 80, 60, 8, SS_LEFT},
        {"Static", IDC_INQUIRY_RECEIVER_ACCOUNT, "", 80, 80, 166, 8, SS_LEFT},
        {"Static", 2147, "Наименование:", 14, 92, 60, 8, SS_LEFT},
        {"Static", IDC_INQUIRY_RECEIVER, "", 80, 92, 166, 8, SS_LEFT},
        {"Button", 2148, "Инициатор поручения", 7, 106, 246, 36, BS_GROUPBOX},
        {"Static", 2149, "Счет:", 14, 118, 60, 8, SS_LEFT},
        {"Static", IDC_INQUIRY_INITIATOR_ACCOUNT, "", 80, 118, 166, 8, SS_LEFT},
        {"Static", 2150, "Наименование:", 14, 130, 60, 8, SS_LEFT},
        {"Static", IDC_INQUIRY_INITIATOR, "", 80, 130, 166, 8, SS_LEFT},
        {"Button", IDOK, "Подтвердить", 95, 150, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDC_INQUIRY_REJECT, "Отклонить", 149, 150, 50, 14, kPushStyle},
        {"Button", IDCANCEL, "Отменить", 203, 150, 50, 14, kPushStyle},
    }};

// CBS_DROPDOWN lets the user type an instrument as well as pick one, so the text may match no list
// entry and has to be looked up before use. CBS_SORT orders the list by text, so a position in it
// says nothing about the order of filling. The combo's height of 100 covers the dropped list, not
// just the closed field. Sizes are in dialog units, which follow the font, so changing the font
// rescales the whole window.
const DialogTemplate kTransferOrder{
    IDD_TRANSFER_ORDER,
    "Ввод заявки на перевод",
    197,
    107,
    "MS Shell Dlg",
    8,
    kEditorStyle,
    {
        {"Static", 2053, "Инструмент:", 7, 9, 46, 8, SS_LEFT},
        {"ComboBox", IDC_TRANSFER_INSTRUMENT, "", 55, 7, 135, 100,
         CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP},
        {"Static", 2055, "Лотов:", 7, 27, 46, 8, SS_LEFT},
        {"Edit", IDC_TRANSFER_LOTS, "", 55, 25, 60, 12, kEditStyle},
        {"Button", 1094, "Списать", 7, 44, 90, 34, BS_GROUPBOX},
        {"Static", 1473, "Со счёта:", 14, 58, 34, 8, SS_LEFT},
        {"Edit", IDC_TRANSFER_DEBIT, "", 50, 56, 42, 12, kEditStyle},
        {"Button", 1099, "Зачислить", 100, 44, 90, 34, BS_GROUPBOX},
        {"Static", 1474, "На счёт:", 107, 58, 34, 8, SS_LEFT},
        {"Edit", IDC_TRANSFER_CREDIT, "", 143, 56, 42, 12, kEditStyle},
        {"Button", IDOK, "Перевести", 86, 86, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отменить", 140, 86, 50, 14, kPushStyle},
    }};

// WS_CHILD without a caption or frame makes a page a part of a parent window rather than a window
// of its own. DS_SETFONT is what makes the font named in the template count. WS_VISIBLE is left
// out, so the style alone does not show a page.
constexpr DWORD kOrderPageStyle = DS_SETFONT | WS_CHILD;
// ES_NUMBER turns away typed characters other than digits, so no sign, space or separator can be
// keyed in. The content is still text, and leading zeros are kept as long as it is read as text.
constexpr DWORD kDigitsStyle = kEditStyle | ES_NUMBER;

// A labelled box of a page's two columns, 14 units a row under the group's top.
std::vector<platform::ui::DialogItem> OrderBox(int label, const char* text, int id, int column, short top,
                                               int row, DWORD style = kEditStyle, const char* cls = "Edit") {
    // Column 0 starts at 10 and column 1 at 10 + 143 = 153. A pair is 60 + 76 = 136 units wide, so
    // the columns cover 10 to 146 and 153 to 289, inside the group frame that ends at 294. A third
    // column would fall outside the page.
    const auto x = static_cast<short>(10 + column * 143);
    // The first 12 units under the group's top are left for its caption. For a group at 48, row 4
    // gives 48 + 12 + 56 = 116. Short operands are computed as int, hence the cast back.
    const auto y = static_cast<short>(top + 12 + row * 14);
    // The label goes before its field and sits 2 units lower, which centres its 8 units on a
    // 12-unit edit. The class is compared as a std::string because comparing two char pointers
    // would test addresses, not text. Any class but Edit gets 13 units, which still fits the
    // 14-unit row. The given style replaces the default instead of adding to it, so a caller
    // passing one must include WS_TABSTOP itself where it is wanted.
    return {{"Static", label, text, x, static_cast<short>(y + 2), 58, 8, SS_LEFT},
            {cls, id, "", static_cast<short>(x + 60), y, 76,
             cls == std::string("Edit") ? short(12) : short(13), style}};
}

// Joins the groups and boxes of a page into one template. Each helper returns a vector, a group
// one item and a box two, so a page is written as a list of parts and flattened here.
DialogTemplate OrderPage(UINT id, std::vector<std::vector<platform::ui::DialogItem>> parts) {
    // The page is as wide as kRemittanceVB, and its 201 units fit the band left there between the
    // party boxes, which end at 33 + 35 = 68, and the instrument box at 272. Both use Tahoma 8, so
    // their dialog units have the same size; change the font in one and the fit is lost.
    DialogTemplate page{id, "", 298, 201, "Tahoma", 8, kOrderPageStyle, {}};
    // Parts are appended in the order given, and in a Windows dialog that order is also the Tab
    // order. Reordering the parts of a page therefore changes how the keyboard moves through it,
    // even though nothing moves on the screen.
    for (auto& part : parts) page.items.insert(page.items.end(), part.begin(), part.end());
    return page;
}

// A group is only a frame: it does not own or measure the boxes inside it. The caller must pass
// the same top to the group and its boxes, and a height of at least 12 for the caption plus 14 for
// each row.
std::vector<platform::ui::DialogItem> OrderGroup(int id, const char* text, short top, short height) {
    return {{"Button", id, text, 4, top, 290, height, BS_GROUPBOX}};
}

// Two groups of three rows, at 2 to 74 and 78 to 150. Tab goes down the left column before the
// right one, since the boxes are listed that way. The sender's account and the receiver have the
// IDC_PAGE ids that other pages use too, so code can reach them without knowing which page is up;
// the remaining fields have ids of this page.
const DialogTemplate kRemittanceAdd = OrderPage(
    IDD_REMITTANCE_ADD,
    {OrderGroup(2300, "Со счета ДЕПО", 2, 72), OrderBox(2301, "Счет:", IDC_PAGE_SENDER_ACCOUNT, 0, 2, 0),
     OrderBox(2302, "Наименование:", IDC_ADD_SENDER_NAME, 0, 2, 1),
     OrderBox(2303, "Раздел:", IDC_ADD_SENDER_SECTION, 0, 2, 2),
     OrderBox(2304, "Счет:", IDC_ADD_FROM_DEPO_ACCOUNT, 1, 2, 0),
     OrderBox(2305, "Наименование:", IDC_ADD_FROM_DEPO_NAME, 1, 2, 1),
     OrderBox(2306, "Раздел:", IDC_ADD_FROM_DEPO_SECTION, 1, 2, 2), OrderGroup(2307, "На счет ДЕПО", 78, 72),
     OrderBox(2308, "Счет:", IDC_ADD_TO_ACCOUNT, 0, 78, 0),
     OrderBox(2309, "Наименование:", IDC_PAGE_RECEIVER, 0, 78, 1),
     OrderBox(2310, "Раздел:", IDC_ADD_TO_SECTION, 0, 78, 2),
     OrderBox(2311, "Счет:", IDC_ADD_TO_DEPO_ACCOUNT, 1, 78, 0),
     OrderBox(2312, "Наименование:", IDC_ADD_TO_DEPO_NAME, 1, 78, 1),
     OrderBox(2313, "Раздел:", IDC_ADD_TO_DEPO_SECTION, 1, 78, 2)});

// Only the sender's account has a shared id here. The receiver's name is IDC_POR_RECEIVER, so a
// lookup by IDC_PAGE_RECEIVER finds nothing on this page. The two groups end at 50 + 44 = 94,
// which leaves the lower half of the page empty.
const DialogTemplate kRemittancePor = OrderPage(
    IDD_REMITTANCE_POR,
    {OrderGroup(2300, "Отправитель", 2, 44), OrderBox(2301, "Счет:", IDC_PAGE_SENDER_ACCOUNT, 0, 2, 0),
     OrderBox(2302, "BIC/BEI:", IDC_POR_SENDER_BIC, 0, 2, 1, kDigitsStyle),
     OrderBox(2303, "Идентификатор:", IDC_POR_SENDER_IDENTIFIER, 1, 2, 0),
     OrderBox(2304, "Наименование:", IDC_POR_SENDER_NAME, 1, 2, 1), OrderGroup(2305, "Получатель", 50, 44),
     OrderBox(2306, "Счет:", IDC_POR_TO_ACCOUNT, 0, 50, 0),
     OrderBox(2307, "Раздел счета:", IDC_POR_TO_SECTION, 0, 50, 1),
     OrderBox(2308, "Наименование:", IDC_POR_RECEIVER, 1, 50, 0),
     OrderBox(2309, "Клиент счета:", IDC_POR_RECEIVER_CLIENT, 1, 50, 1)});

// The fullest page, with little room to grow. The receiver's six rows end at 48 + 12 + 70 + 12 =
// 142 in a frame that ends at 146, and the last group ends at 200 of 201. IDC_PAGE_RECEIVER holds
// an identifier here, while on kRemittanceAdd it holds a name. Box 2313 has an empty label because
// it continues the number begun in the box to its left. The date passes its own class and style,
// and the check box is written out by hand, at 188 under a row that ends at 186, because OrderBox
// makes only labelled pairs.
const DialogTemplate kRemittanceDel = OrderPage(
    IDD_REMITTANCE_DEL, {OrderGroup(2300, "Отправитель", 2, 44),
                         OrderBox(2301, "Счет:", IDC_PAGE_SENDER_ACCOUNT, 0, 2, 0),
                         OrderBox(2302, "Наименование:", IDC_DEL_SENDER_NAME, 0, 2, 1),
                         OrderBox(2303, "Раздел:", IDC_DEL_SENDER_SECTION, 1, 2, 0),
                         OrderBox(2304, "Клиент отправ.:", IDC_DEL_SENDER_CLIENT, 1, 2, 1),
                         OrderGroup(2305, "Получатель", 48, 98),
                         OrderBox(2306, "Счет:", IDC_DEL_TO_ACCOUNT, 0, 48, 0),
                         OrderBox(2307, "Идентификатор:", IDC_PAGE_RECEIVER, 0, 48, 1),
                         OrderBox(2308, "Тип счета:", IDC_DEL_RECEIVER_TYPE, 1, 48, 0, kDigitsStyle),
                         OrderBox(2309, "BIC:", IDC_DEL_RECEIVER_BIC, 1, 48, 1, kDigitsStyle),
                         OrderBox(2310, "Тип:", IDC_DEL_DOC_TYPE, 0, 48, 2),
                         OrderBox(2311, "Наименование:", IDC_DEL_DOC_NAME, 1, 48, 2),
                         OrderBox(2312, "Номер:", IDC_DEL_SERIE, 0, 48, 3, kDigitsStyle),
                         OrderBox(2313, "", IDC_DEL_DOC_NUMBER, 1, 48, 3, kDigitsStyle),
                         OrderBox(2314, "Дата:", IDC_DEL_DOC_DATE, 0, 48, 4, DTS_SHORTDATEFORMAT | WS_TABSTOP,
                                  DATETIMEPICK_CLASS),
                         OrderBox(2315, "Место:", IDC_DEL_LOCATION, 1, 48, 4),
                         OrderBox(2316, "Орган:", IDC_DEL_ORG, 0, 48, 5),
                         OrderGroup(2317, "Клиент получателя", 148, 52),
                         OrderBox(2318, "Счет:", IDC_DEL_CLIENT_ACCOUNT, 0, 148, 0),
                         OrderBox(2319, "Наименование:", IDC_DEL_EXT_NAME, 0, 148, 1),
                         OrderBox(2320, "Идентификатор:", IDC_DEL_EXTREF, 1, 148, 0),
                         OrderBox(2321, "BIC:", IDC_DEL_BIK, 1, 148, 1, kDigitsStyle),
                         {{"Button", IDC_DEL_PERSON_TYPE, "Юр. лицо", 10, 188, 60, 10, kCheckStyle}}});

// The pages take the band between the order's parties and its instrument.
const DialogTemplate kRemittanceVB{
    IDD_REMITTANCE_VB,
    "",
    298,
    337,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", 2290, "Наименование операции:", 7, 7, 88, 8, SS_LEFT},
        {"Edit", IDC_VB_OPERATION, "", 98, 5, 193, 12, kEditStyle | ES_READONLY},
        {"Static", 2291, "Код:", 7, 21, 88, 8, SS_LEFT},
        {"ComboBox", IDC_VB_CODE, "", 98, 19, 50, 100, kSortedListStyle},
        {"Button", 2292, "Получатель поручения", 7, 33, 140, 35, BS_GROUPBOX},
        {"Static", 2293, "Счет:", 12, 44, 48, 8, SS_LEFT},
        {"Edit", IDC_VB_RECEIVER_ACCOUNT, "", 62, 42, 80, 11, kEditStyle},
        {"Static", 2294, "Наименование:", 12, 56, 48, 8, SS_LEFT},
        {"Edit", IDC_VB_RECEIVER, "", 62, 54, 80, 11, kEditStyle},
        {"Button", 2295, "Инициатор поручения", 151, 33, 140, 35, BS_GROUPBOX},
        {"Static", 2296, "Счет:", 156, 44, 48, 8, SS_LEFT},
        {"Edit", IDC_VB_INITIATOR_ACCOUNT, "", 206, 42, 80, 11, kEditStyle},
        {"Static", 2297, "Наименование:", 156, 56, 48, 8, SS_LEFT},
        {"Edit", IDC_VB_INITIATOR, "", 206, 54, 80, 11, kEditStyle},
        {"Button", 2298, "Инструмент", 7, 272, 284, 30, BS_GROUPBOX},
        {"Static", 2299, "Рынок:", 12, 286, 26, 8, SS_LEFT},
        {"ComboBox", IDC_VB_MARKET, "", 40, 284, 90, 100, kSortedListStyle},
        {"Static", 2289, "Инструмент:", 140, 286, 43, 8, SS_LEFT},
        {"ComboBox", IDC_VB_INSTRUMENT, "", 185, 284, 100, 100, kSortedListStyle},
        {"Static", 2288, "Объем:", 7, 308, 30, 8, SS_LEFT},
        {"Edit", IDC_VB_VOLUME, "", 40, 306, 60, 12, kEditStyle | ES_RIGHT},
        {"Static", 2287, "Основание:", 110, 308, 38, 8, SS_LEFT},
        {"Edit", IDC_VB_GROUND, "", 150, 306, 141, 12, kEditStyle},
        {"Button", IDOK, "OK", 187, 321, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 241, 321, 50, 14, kPushStyle},
    }};

// The first four texts quote captions of fields in kRemittance, so renaming a field there calls
// for the same change here. The other four name the securities operations, in and out, each with a
// plain form and one for НДЦ. Entries are tied to their ids, not to their position.
const platform::ui::StringEntry kTransferStrings[] = {
    {IDS_REMIT_BAD_CLIENT, "Неверное значение поля \"Клиент\""},
    {IDS_REMIT_BAD_AGREEMENT, "Неверное значение поля \"Соглашение №\""},
    {IDS_REMIT_BAD_EXTREF, "Неверное значение поля \"Лиц. счёт №\""},
    {IDS_REMIT_BAD_COMMENT, "Неверное значение поля \"Комментарий\""},
    {IDS_INQUIRY_DEPOSIT, "Ввод ценных бумаг"},
    {IDS_INQUIRY_WITHDRAWAL, "Вывод ценных бумаг"},
    {IDS_INQUIRY_DEPOSIT_NDC, "Ввод ценных бумаг из НДЦ"},
    {IDS_INQUIRY_WITHDRAWAL_NDC, "Вывод ценных бумаг в НДЦ"},
};

}  // namespace

// The templates hold vectors and are built during static initialization, so call this only once
// that is over, not from another file's static object. It must also run before the first of these
// dialogs is looked up by id.
void RegisterTransferEditors() {
    // A template is reachable only if it is listed here, so a new one needs its address added,
    // pages included: kRemittanceVB does not refer to its three pages. The list holds pointers,
    // which avoids copying the templates and their items, and the objects pointed to last until
    // the program ends.
    for (const DialogTemplate* dialog : {&kRemittance, &kRurTransaction, &kSecurityInquiry, &kTransferOrder,
                                         &kRemittanceVB, &kRemittanceAdd, &kRemittancePor, &kRemittanceDel})
        platform::ui::RegisterDialogTemplate(*dialog);
    // The texts are registered apart from the templates, since no template refers to them.
    platform::ui::RegisterStringTable(kTransferStrings);
}

}  // namespace res::backoffice
