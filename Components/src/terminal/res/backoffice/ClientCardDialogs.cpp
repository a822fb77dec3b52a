// The client card's templates: the card with its tab control over the two pages, each page a child
// dialog without a caption.
#include "platform/ui/Resource.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/backoffice/ClientCardResource.h"
#include "terminal/res/backoffice/DialogStyles.h"

namespace res::backoffice {
namespace {

using platform::ui::DialogItem;
using platform::ui::DialogTemplate;

// A page has no WS_CAPTION, WS_POPUP or WS_SYSMENU, so it can't stand alone as a window: it must
// be created with a parent and then placed in the tab area. DS_SETFONT makes the font name and
// size of the template count; without it the page would be measured in another font than the card.
constexpr DWORD kPageStyle = DS_SETFONT | WS_CHILD;
// With no DTS_ flag the picker shows a short date with a drop-down calendar. DTS_SHOWNONE is
// absent too, so the control holds some date at all times and can't be read as empty. For
// IDC_CARD_ENTER_BLOCKED_DATE it is therefore the check box IDC_CARD_ENTER_BLOCKED beside it that
// tells whether the date counts.
constexpr DWORD kPickerStyle = WS_TABSTOP;
// ES_NUMBER stops the typing of anything but digits, so a minus sign or a decimal separator can't
// be entered; the maximum credit takes plain kEditStyle and accepts both. Pasted text gets past
// this style, and an empty field is possible, so the code that reads the field still has to check
// it.
constexpr DWORD kNumberStyle = kEditStyle | ES_NUMBER;

// Builds the caption of a row from the same y as the row's field. The text is 8 units high and a
// field 12, so moving it down by 2 centres it: a row at y = 18 has its field at 18 to 30 and its
// caption at 20 to 28. The cast is required, since y + 2 is an int and a braced initializer
// refuses to narrow it to short. Pass the row's y, not one already shifted.
DialogItem Label(int id, const char* text, short x, short y, short width) {
    return {"Static", id, text, x, static_cast<short>(y + 2), width, 8, SS_LEFT};
}

// Two columns of labelled rows, 14 units apart.
const DialogTemplate kBasic{
    IDD_CLIENT_BASIC,
    "",
    380,
    262,
    "Tahoma",
    8,
    kPageStyle,
    {
        Label(2200, "Наименование:", 4, 4, 66),
        {"Edit", IDC_CARD_FULLNAME, "", 72, 4, 112, 12, kEditStyle},
        Label(IDC_CARD_STATUS_LABEL, "Статус:", 4, 18, 66),
        {"ComboBox", IDC_CARD_STATUS, "", 72, 18, 112, 120, kListStyle},
        Label(2201, "Логин:", 4, 32, 66),
        {"Edit", IDC_CARD_LOGIN, "", 72, 32, 112, 12, kEditStyle},
        Label(2202, "Пароль:", 4, 46, 66),
        {"Edit", IDC_CARD_PASSWORD, "", 72, 46, 70, 12, kEditStyle | ES_PASSWORD},
        {"Button", IDC_CARD_RESET, "Сбросить", 146, 45, 38, 14, kPushStyle},
        {"Button", IDC_CARD_LOCKED, "Заблокировать операции", 4, 61, 180, 10, kCheckStyle},
        {"Button", IDC_CARD_ENTER_LOCKED, "Заблокировать вход", 4, 73, 180, 10, kCheckStyle},
        {"Button", IDC_CARD_ENTER_BLOCKED, "Заблокировать вход с", 4, 86, 90, 10, kCheckStyle},
        {DATETIMEPICK_CLASS, IDC_CARD_ENTER_BLOCKED_DATE, "", 98, 84, 86, 13, kPickerStyle},
        Label(2203, "Криптосистема:", 4, 100, 66),
        {"ComboBox", IDC_CARD_CRYPTO, "", 72, 100, 112, 120, kListStyle},
        Label(IDC_CARD_KEY_LABEL, "Имя ключа", 4, 114, 66),
        {"Edit", IDC_CARD_KEY, "", 72, 114, 112, 12, kEditStyle},
        Label(2204, "Смена пароля каждые:", 4, 128, 80),
        {"Edit", IDC_CARD_PASSWORD_DAYS, "", 86, 128, 40, 12, kNumberStyle},
        Label(2205, "дней", 130, 128, 30),
        {"Button", IDC_CARD_SSL, "Использовать шифрование SSL", 4, 143, 180, 10, kCheckStyle},
        {"Button", IDC_CARD_RUR_TYPE, "Использовать общие рубли", 4, 155, 180, 10, kCheckStyle},
        Label(IDC_CARD_CREDIT_LABEL, "Максимальный кредит:", 4, 168, 80),
        {"Edit", IDC_CARD_CREDIT, "", 86, 168, 98, 12, kEditStyle},
        Label(2206, "Брокер:", 4, 182, 66),
        {"ComboBox", IDC_CARD_BROKER, "", 72, 182, 112, 120,
         CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP},
        {"Button", IDC_CARD_AUTOFORTS, "Автоматический перенос FORTS", 4, 198, 180, 10, kCheckStyle},
        Label(2207, "Режим работы:", 4, 211, 66),
        {"ComboBox", IDC_CARD_FORTS_MODE, "", 72, 211, 112, 120, kListStyle},
        Label(2208, "Режим переноса позиции: T +", 4, 225, 100),
        {"ComboBox", IDC_CARD_FORTS_DAYS, "", 130, 225, 54, 120, kListStyle},
        Label(2209, "Выход на поставку:", 4, 239, 66),
        {"ComboBox", IDC_CARD_FORTS_DELIVERY, "", 72, 239, 112, 120, kListStyle},

        Label(2210, "Тарифный план:", 192, 4, 80),
        {"ComboBox", IDC_CARD_TARIFF, "", 274, 4, 102, 120, kListStyle},
        Label(2211, "Запрещенные инструменты:", 192, 18, 80),
        {"ComboBox", IDC_CARD_REJECT_LIST, "", 274, 18, 102, 120, kListStyle},
        Label(2212, "Банковская ставка:", 192, 32, 80),
        {"ComboBox", IDC_CARD_INTEREST_RATE, "", 274, 32, 102, 120, kListStyle},
        Label(2213, "Список сквозных лимитов:", 192, 46, 80),
        {"ComboBox", IDC_CARD_COMMON_LIMITS, "", 274, 46, 102, 120, kListStyle},
        Label(2214, "Список дисконтов:", 192, 60, 80),
        {"ComboBox", IDC_CARD_DISCOUNTS, "", 274, 60, 102, 120, kListStyle},
        {"Button", IDC_CARD_MARGIN_BUY, "Разрешить маржинальную покупку", 192, 75, 184, 10, kCheckStyle},
        {"Button", IDC_CARD_MARGIN_SELL, "Разрешить маржинальную продажу", 192, 87, 184, 10, kCheckStyle},
        Label(2215, "Маржинальный список:", 192, 100, 80),
        {"ComboBox", IDC_CARD_MARGIN_LIST, "", 274, 100, 102, 120, kListStyle},
        Label(2216, "Список ликвидности:", 192, 114, 80),
        {"ComboBox", IDC_CARD_LIQUIDITY, "", 274, 114, 102, 120, kListStyle},
        {"Button", IDC_CARD_AUTOREPO, "Проводить автоматически перенос", 192, 129, 184, 10, kCheckStyle},
        Label(IDC_CARD_AUTOREPO_TARIFF_LABEL, "с комиссией:", 204, 141, 68),
        {"ComboBox", IDC_CARD_AUTOREPO_TARIFF, "", 274, 141, 102, 120, kListStyle},
        {"Button", IDC_CARD_MARGIN_CALL_CLOSE, "Автоматически закрывать Margin Call", 192, 156, 184, 10,
         kCheckStyle},
        {"Button", IDC_CARD_PREVIEW, "Предварительный просмотр ", 204, 168, 172, 10, kCheckStyle},
        {"Button", IDC_CARD_AUTODEMAND, "Автоматически рассылать уведомления", 192, 180, 184, 10,
         kCheckStyle},
        {"Button", IDC_CARD_ACCEPT, "Разрешенные контрагенты:", 192, 195, 96, 10, kRadioStyle | WS_GROUP},
        {"ComboBox", IDC_CARD_ACCEPT_LIST, "", 290, 193, 86, 120, kListStyle | WS_GROUP},
        {"Button", IDC_CARD_REJECT, "Запрещенные контрагенты:", 192, 210, 96, 10, kRadioStyle},
        {"ComboBox", IDC_CARD_REJECT_PARTNERS, "", 290, 208, 86, 120, kListStyle},
        Label(IDC_CARD_EXPIRE_LABEL, "Ставки на исполнение:", 192, 225, 80),
        {"ComboBox", IDC_CARD_EXPIRE, "", 274, 225, 102, 120,
         CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP},
    }};

// The second page has the size of kBasic, 380 by 262, though its rows end at 171, so both pages
// cover the same area when one replaces the other. Four of its control numbers also occur on
// kBasic: 1514, 1515, 1519 and 1595. Look a control up through the window of its own page, or a
// search for the document's series may find the password period. Series, document number and INN
// take digits only. Rows are 14 units apart, which leaves one unit below a picker 13 units high.
const DialogTemplate kExtra{
    IDD_CLIENT_EXTRA,
    "",
    380,
    262,
    "Tahoma",
    8,
    kPageStyle,
    {
        Label(2220, "Контактное лицо:", 4, 4, 66),
        {"Edit", IDC_CARD_PERSONS, "", 72, 4, 112, 12, kEditStyle},
        Label(2221, "Телефон:", 4, 18, 66),
        {"Edit", IDC_CARD_PHONE, "", 72, 18, 112, 12, kEditStyle},
        Label(2222, "EMail:", 4, 32, 66),
        {"Edit", IDC_CARD_EMAIL, "", 72, 32, 112, 12, kEditStyle},
        Label(2223, "Адрес:", 4, 46, 66),
        {"Edit", IDC_CARD_ADDRESS, "", 72, 46, 112, 12, kEditStyle},
        Label(2224, "Примечания:", 4, 60, 66),
        {"Edit", IDC_CARD_COMMENT, "", 72, 60, 112, 12, kEditStyle},
        Label(2225, "Голосовой пароль:", 4, 74, 66),
        {"Edit", IDC_CARD_NOTICE, "", 72, 74, 112, 12, kEditStyle},
        Label(2226, "Гражданство:", 4, 88, 66),
        {"Edit", IDC_CARD_NATIONALITY, "", 72, 88, 112, 12, kEditStyle},
        Label(2227, "Наименование:", 4, 102, 66),
        {"Edit", IDC_CARD_DOC_NAME, "", 72, 102, 112, 12, kEditStyle},
        Label(2228, "Серия:", 4, 116, 66),
        {"Edit", IDC_CARD_SERIE, "", 72, 116, 112, 12, kNumberStyle},
        Label(2229, "Номер:", 4, 130, 66),
        {"Edit", IDC_CARD_DOC_NUMBER, "", 72, 130, 112, 12, kNumberStyle},
        Label(2230, "Кем выдан:", 4, 144, 66),
        {"Edit", IDC_CARD_ORG, "", 72, 144, 112, 12, kEditStyle},
        Label(2231, "Когда выдан:", 4, 158, 66),
        {DATETIMEPICK_CLASS, IDC_CARD_DOC_DATE, "", 72, 158, 112, 13, kPickerStyle},
        Label(2232, "Номер договора:", 192, 4, 80),
        {"Edit", IDC_CARD_CONTRACT, "", 274, 4, 102, 12, kEditStyle},
        Label(2233, "Дата договора:", 192, 18, 80),
        {DATETIMEPICK_CLASS, IDC_CARD_CONTRACT_DATE, "", 274, 18, 102, 13, kPickerStyle},
        Label(2234, "Дата создания ЭЦП:", 192, 32, 80),
        {DATETIMEPICK_CLASS, IDC_CARD_SIGNATURE_DATE, "", 274, 32, 102, 13, kPickerStyle},
        Label(2235, "Лицевой счет:", 192, 46, 80),
        {"Edit", IDC_CARD_BANK_ACCOUNT, "", 274, 46, 102, 12, kEditStyle},
        Label(2236, "ИНН:", 192, 60, 80),
        {"Edit", IDC_CARD_INN, "", 274, 60, 102, 12, kNumberStyle},
        Label(2237, "Комментарий 1:", 192, 74, 80),
        {"Edit", IDC_CARD_TEXT, "", 274, 74, 102, 12, kEditStyle},
        Label(2238, "Комментарий 2:", 192, 88, 80),
        {"Edit", IDC_CARD_TEXT1, "", 274, 88, 102, 12, kEditStyle},
        Label(2239, "Комментарий 3:", 192, 102, 80),
        {"Edit", IDC_CARD_TEXT2, "", 274, 102, 102, 12, kEditStyle},
        Label(2240, "Комментарий 4:", 192, 116, 80),
        {"Edit", IDC_CARD_TEXT3, "", 274, 116, 102, 12, kEditStyle},
        Label(2241, "Внешний код", 192, 130, 80),
        {"Edit", IDC_CARD_VIEWER, "", 274, 130, 102, 12, kEditStyle},
        {"Button", IDC_CARD_EXT_TYPE, "Внешняя система", 192, 146, 184, 10, kCheckStyle},
    }};

// The frame holds the tab control and the two buttons; the pages are not among its items, and
// neither are the captions of the tabs. Windows only notifies the card when another tab is chosen,
// so the card's code must create both pages, add the tabs and swap the pages itself. The control
// is 388 by 284 units against 380 by 262 for a page, leaving 8 across and 22 down for the borders
// and the tab strip. These sums hold because the three templates use one font; change the font or
// a page size in all of them together.
const DialogTemplate kCard{IDD_CLIENT_CARD,
                           "Учетные данные клиентов",
                           396,
                           314,
                           "Tahoma",
                           8,
                           kEditorStyle,
                           {
                               {"SysTabControl32", IDC_CARD_TABS, "", 4, 4, 388, 284, WS_TABSTOP},
                               {"Button", IDOK, "OK", 288, 294, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
                               {"Button", IDCANCEL, "Отмена", 342, 294, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
                           }};

}  // namespace

// Call this before the card or a page is opened by its number. The registry keeps the addresses of
// the templates, which is why they are constants of namespace scope and not locals. They are built
// during static initialization, since Label is an ordinary function, so don't call this from
// another file's static initializer, which may run earlier. When rows of kBasic are moved, note
// that the 120 units of a combo box include its dropped list; closed, it takes about one row, so
// the overlap with the rows below is intended.
void RegisterClientCard() {
    platform::ui::RegisterDialogTemplate(kCard);
    platform::ui::RegisterDialogTemplate(kBasic);
    platform::ui::RegisterDialogTemplate(kExtra);
}

}  // namespace res::backoffice
