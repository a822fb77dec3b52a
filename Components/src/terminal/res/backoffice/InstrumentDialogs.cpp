// The templates of the editors of instruments' reference rows: the discounts of an instrument and
// the exchange's and the forex instruments. The line under the buttons (10090) tells of the server's
// answer to the row sent.
#include <string>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/res/Areas.h"
#include "terminal/res/backoffice/DialogStyles.h"
#include "terminal/res/backoffice/ReferenceResource.h"

namespace res::backoffice {
namespace {

using platform::ui::DialogTemplate;

// The sections stack from the top: the market line and the list (0), an ordinary board's discounts
// (1), the currency board's pair and limit discounts (2), the buttons (3).
const DialogTemplate kDiscount{
    IDD_DISCOUNT,
    "Дисконты",
    202,
    266,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", IDC_ROW_MARKET, "", 7, 7, 188, 8, SS_LEFT},
        {"Static", 1068, "Список дисконтов", 7, 23, 90, 8, SS_LEFT},
        {"ComboBox", IDC_DISCOUNT_LIST, "", 100, 21, 95, 80, kSortedListStyle},
        {"Static", IDC_DISCOUNT_INSTRUMENT_LABEL, "Инструмент", 7, 39, 60, 8, SS_LEFT},
        {"ComboBox", 1053, "", 100, 37, 95, 80, kSortedListStyle},
        {"Static", 1332, "Дисконт на покупку, %", 7, 55, 90, 8, SS_LEFT},
        {"Edit", IDC_DISCOUNT_BUY, "", 100, 53, 95, 12, kEditStyle},
        {"Static", 2135, "Дисконт на продажу, %", 7, 71, 90, 8, SS_LEFT},
        {"Edit", IDC_DISCOUNT_SELL, "", 100, 69, 95, 12, kEditStyle},
        {"Static", 2134, "Мин. дисконт (покупка)", 7, 87, 90, 8, SS_LEFT},
        {"Edit", IDC_DISCOUNT_MIN_BUY, "", 100, 85, 95, 12, kEditStyle},
        {"Static", 2133, "Мин. дисконт (продажа)", 7, 103, 90, 8, SS_LEFT},
        {"Edit", IDC_DISCOUNT_MIN_SELL, "", 100, 101, 95, 12, kEditStyle},
        {"Static", 2025, "Список дисконтов по диапазонам", 7, 117, 90, 16, SS_LEFT},
        {"ComboBox", IDC_DISCOUNT_PLAN_LIST, "", 100, 119, 95, 80, kSortedListStyle},
        {"Static", 1069, "Тип", 7, 139, 90, 8, SS_LEFT},
        {"ComboBox", IDC_DISCOUNT_TYPE, "", 100, 137, 95, 60, kSortedListStyle},
        {"Static", 2098, "Срок действия", 7, 155, 90, 8, SS_LEFT},
        {DATETIMEPICK_CLASS, IDC_DISCOUNT_DATE_TO, "", 115, 153, 80, 13, DTS_SHOWNONE | WS_TABSTOP},
        {"Button", IDC_DISCOUNT_USE_CCP, "Использовать дисконт КЦ, в случае превышения", 7, 171, 188, 10,
         BS_AUTOCHECKBOX | WS_TABSTOP},
        {"Static", 2099, "Инструмент", 7, 187, 60, 8, SS_LEFT},
        {"Static", IDC_DISCOUNT_CURRENCY_CODE, "", 70, 187, 21, 8, SS_LEFT},
        {"ComboBox", IDC_DISCOUNT_CURRENCY, "", 100, 185, 95, 80, kListStyle},
        {"Static", 2071, "Дисконт единого лимита %", 7, 203, 90, 8, SS_LEFT},
        {"Edit", IDC_DISCOUNT_LIMIT_SUM, "", 100, 201, 95, 12, kEditStyle},
        {"Static", 2073, "Дисконт лимита депон. %", 7, 219, 90, 8, SS_LEFT},
        {"Edit", IDC_DISCOUNT_LIMIT_DEPO, "", 100, 217, 95, 12, kEditStyle},
        {"Button", IDOK, "OK", 91, 237, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 145, 237, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Static", IDC_ANSWER_LINE, "", 7, 254, 188, 8, SS_LEFT},
    }};

// The valuation inputs of the three rules lie in the group box; the price step lies under the lot
// size and stays hidden; the instrument's type, maturity and values form the one section above the
// buttons.
const DialogTemplate kSecurities{
    IDD_SECURITIES,
    "Инструменты",
    220,
    252,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", IDC_ROW_MARKET, "", 7, 7, 206, 8, SS_LEFT},
        {"Static", 2138, "Инструмент", 7, 23, 70, 8, SS_LEFT},
        {"Edit", IDC_SECURITY_NAME, "", 80, 21, 133, 12, kEditStyle},
        {"Static", 2139, "Код инструмента", 7, 39, 70, 8, SS_LEFT},
        {"Edit", IDC_SECURITY_SHORTNAME, "", 80, 37, 133, 12, kEditStyle},
        {"Static", 1236, "Размер лота", 7, 55, 70, 8, SS_LEFT},
        {"Edit", IDC_SECURITY_LOTSIZE, "", 80, 53, 133, 12, kEditStyle | ES_NUMBER},
        {"Static", IDC_SECURITY_MINSTEP_LABEL, "Шаг цены", 7, 55, 70, 8, SS_LEFT},
        {"Edit", IDC_SECURITY_MINSTEP, "", 80, 53, 133, 12, kEditStyle},
        {"Button", 2140, "Оценка инструмента", 7, 69, 206, 80, BS_GROUPBOX},
        {"Static", 1083, "Оценивать", 14, 83, 63, 8, SS_LEFT},
        {"ComboBox", IDC_SECURITY_VALUE_BY, "", 80, 81, 126, 60, kListStyle},
        {"Static", IDC_SECURITY_PRICE_LABEL, "по фикс. цене", 14, 99, 63, 8, SS_LEFT},
        {"Edit", IDC_SECURITY_PRICE, "", 80, 97, 126, 12, kEditStyle},
        {"Static", IDC_SECURITY_BY_MARKET_LABEL, "по рынку", 14, 115, 63, 8, SS_LEFT},
        {"ComboBox", IDC_SECURITY_BY_MARKET, "", 80, 113, 126, 80, kListStyle},
        {"Static", IDC_SECURITY_BY_INSTRUMENT_LABEL, "по инструменту", 14, 131, 63, 8, SS_LEFT},
        {"ComboBox", IDC_SECURITY_BY_INSTRUMENT, "", 80, 129, 126, 80, kListStyle},
        {"Static", 1353, "Тип инструмента", 7, 157, 70, 8, SS_LEFT},
        {"ComboBox", IDC_SECURITY_QUOTEBASIS, "", 80, 155, 133, 60, kListStyle},
        {"Static", 1354, "Дата погашения", 7, 173, 70, 8, SS_LEFT},
        {DATETIMEPICK_CLASS, IDC_SECURITY_PDATE, "", 80, 171, 80, 13, DTS_SHOWNONE | WS_TABSTOP},
        {"Static", 1355, "Номинал", 7, 189, 70, 8, SS_LEFT},
        {"Edit", IDC_SECURITY_FACEVALUE, "", 80, 187, 133, 12, kEditStyle},
        {"Static", 1356, "НКД", 7, 205, 70, 8, SS_LEFT},
        {"Edit", IDC_SECURITY_DOHPRO, "", 80, 203, 133, 12, kEditStyle},
        {"Button", IDOK, "OK", 109, 223, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 163, 223, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Static", IDC_ANSWER_LINE, "", 7, 240, 206, 8, SS_LEFT},
    }};

// One row of the forex instrument's editor: a caption on the left and its field on the right. It
// holds no coordinates; SecuritiesFev derives them from the place of the row in the table.
struct SFevRow {
    const char* label;
    // The window class of the field, used as it stands to create the control. It also picks height
    // and style: "ComboBox" gets those of a list, and any other text gets those of an edit field.
    const char* kind;
    // The number of the field. The caption beside it gets a running number instead and has no
    // name.
    int id;
};

// The order here is the order on the screen and of the Tab key. Adding or removing a row moves the
// buttons and the answer line and changes the dialog's height by 16 units, with nothing else to
// adjust.
constexpr SFevRow kFevRows[] = {
    {"Инструмент", "Edit", IDC_FEV_NAME},
    {"Код инструмента", "Edit", IDC_FEV_SHORTNAME},
    {"Полное наименование", "Edit", IDC_FEV_FULLNAME},
    {"Размер лота", "Edit", IDC_FEV_LOTSIZE},
    {"Минимальный шаг", "Edit", IDC_FEV_MINSTEP},
    {"Кросс-валюта", "ComboBox", IDC_FEV_CROSSCURRENCY},
    {"Базовая валюта", "ComboBox", IDC_FEV_CURRENCY},
    {"Коридор срабатывания", "Edit", IDC_FEV_DELTA},
    {"Состояние торгов", "ComboBox", IDC_FEV_STATUS},
    {"Своп-пункты (продажа)", "Edit", IDC_FEV_LONGSWAP},
    {"Своп-пункты (покупка)", "Edit", IDC_FEV_SHORTSWAP},
};

// Lays the table out from top to bottom, with y as the top of the next free row, and closes with
// the buttons, the answer line and the height. With the eleven rows above, y runs from 7 to 7 + 11
// * 16 = 183. The template is returned by value, so the caller must give it a lasting place before
// registering it.
DialogTemplate SecuritiesFev() {
    // The height is 0 until all rows are placed; the real one is set at the end.
    DialogTemplate dialog{IDD_SECURITIES_FEV, "Инструменты", 220, 0, "Tahoma", 8, kEditorStyle, {}};
    short y = 7;
    // Caption numbers count up from here, 2138 to 2148 for eleven rows. kSecurities uses some of
    // them too, which does no harm as the two are separate windows.
    int label = 2138;
    for (const SFevRow& row : kFevRows) {
        // Two units lower than the field, which centres a caption 8 units high on an edit field of
        // 12.
        dialog.items.push_back({"Static", label++, row.label, 7, static_cast<short>(y + 2), 80, 8, SS_LEFT});
        // Compared as a std::string, because == on two const char* would compare addresses and not
        // the text.
        const bool combo = std::string(row.kind) == "ComboBox";
        // The 80 units of a combo box include its dropped list, so they may reach over the
        // following rows; an edit field has just its own 12.
        dialog.items.push_back({row.kind, row.id, "", 90, y, 123, static_cast<short>(combo ? 80 : 12),
                                combo ? kListStyle : kEditStyle});
        // A field takes 12 units, which leaves a gap of 4 before the next one.
        y = static_cast<short>(y + 16);
    }
    // Here y is already one row past the last field, so the buttons stand at 187 to 201, 8 units
    // below the last edit field, which ends at 179.
    dialog.items.push_back(
        {"Button", IDOK, "OK", 109, static_cast<short>(y + 4), 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP});
    dialog.items.push_back(
        {"Button", IDCANCEL, "Отмена", 163, static_cast<short>(y + 4), 50, 14, BS_PUSHBUTTON | WS_TABSTOP});
    // Starts at 204, three units under the buttons, and ends at 212.
    dialog.items.push_back({"Static", IDC_ANSWER_LINE, "", 7, static_cast<short>(y + 21), 206, 8, SS_LEFT});
    // Gives 216, four units below the answer line. The offsets 4, 21 and 33 belong together: a
    // higher button or answer line needs the later ones raised as well.
    dialog.cy = static_cast<short>(y + 33);
    return dialog;
}

}  // namespace

// Call this before one of the three editors is opened. kDiscount and kSecurities last as constants
// of namespace scope; the computed template becomes a local static, built on the first call and
// kept until the program ends, so a further call passes the same address again. kSecurities and
// the forex editor have the same window caption, and only their IDD_ numbers tell them apart.
void RegisterInstrumentEditors() {
    platform::ui::RegisterDialogTemplate(kDiscount);
    platform::ui::RegisterDialogTemplate(kSecurities);
    // Registered templates are kept by address.
    static const DialogTemplate fev = SecuritiesFev();
    // Passing SecuritiesFev() directly would leave the registry with the address of a temporary
    // destroyed at the end of the statement.
    platform::ui::RegisterDialogTemplate(fev);
}

}  // namespace res::backoffice
