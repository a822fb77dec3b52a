// The templates of the reference-table editors. The line under the buttons (10090) tells of the
// server's answer to the row sent.
#include <initializer_list>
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
#include "terminal/res/backoffice/Resource.h"

namespace res::backoffice {
namespace {

using platform::ui::DialogTemplate;

// The values before the items are the identifier, caption, width, height, font, font size and
// style; an item is a class, identifier, text, x, y, width, height and style. Sizes are in dialog
// units, which follow the font, so another font rescales the whole window. The captions are
// numbered from 2138 in template after template, which works because identifiers need to differ
// only within one dialog. A caption sits 2 units below the top of its field so that the texts line
// up, as 27 against 25. CBS_DROPDOWN lets the user type a name that is not in the list.
const DialogTemplate kDiscountPlan{
    IDD_DISCOUNT_PLAN,
    "Дисконты по диапазонам",
    250,
    150,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", 2138, "Список дисконтов по диапазонам", 7, 9, 110, 8, SS_LEFT},
        {"ComboBox", IDC_PLAN_LIST, "", 120, 7, 123, 80,
         CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {"Static", 2139, "Нижняя граница", 7, 27, 110, 8, SS_LEFT},
        {"Edit", IDC_PLAN_VALUE_FROM, "", 120, 25, 123, 12, kEditStyle},
        {"Static", 2140, "Верхняя граница", 7, 43, 110, 8, SS_LEFT},
        {"Edit", IDC_PLAN_VALUE_TO, "", 120, 41, 123, 12, kEditStyle},
        {"Static", 2141, "Дисконт на покупку, %", 7, 59, 110, 8, SS_LEFT},
        {"Edit", IDC_PLAN_DISCOUNT_BUY, "", 120, 57, 123, 12, kEditStyle},
        {"Static", 2142, "Дисконт на продажу, %", 7, 75, 110, 8, SS_LEFT},
        {"Edit", IDC_PLAN_DISCOUNT_SELL, "", 120, 73, 123, 12, kEditStyle},
        {"Static", 2143, "Мин. дисконт (покупка)", 7, 91, 110, 8, SS_LEFT},
        {"Edit", IDC_PLAN_MIN_BUY, "", 120, 89, 123, 12, kEditStyle},
        {"Static", 2144, "Мин. дисконт (продажа)", 7, 107, 110, 8, SS_LEFT},
        {"Edit", IDC_PLAN_MIN_SELL, "", 120, 105, 123, 12, kEditStyle},
        {"Button", IDOK, "OK", 139, 123, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 193, 123, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Static", IDC_ANSWER_LINE, "", 7, 140, 236, 8, SS_LEFT},
    }};

// The box ends at 90 + 103 = 193, which leaves the 7 unit margin of a 200 unit window. Its height
// of 60 covers the list when dropped down, so it may reach past the buttons at 37 without moving
// them. The font is the logical "MS Shell Dlg", which Windows maps to a real one, so widths may
// differ slightly from those of the Tahoma dialogs.
const DialogTemplate kSystemParameters{
    IDD_SYSTEM_PARAMETERS,
    "Системные параметры",
    200,
    58,
    "MS Shell Dlg",
    8,
    kEditorStyle,
    {
        {"Static", 2138, "Значение параметра:", 7, 9, 80, 8, SS_LEFT},
        {"ComboBox", IDC_PARAMETER_VALUE, "", 90, 7, 103, 60, kListStyle},
        {"Button", IDOK, "OK", 89, 37, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 143, 37, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// The client box has the bare number 10001, so code that fills or reads it must use the same
// number. The two pickers carry no DTS_ flag and therefore show a short date with a drop-down
// calendar; without DTS_SHOWNONE the user can't leave a date blank. Nothing in the template keeps
// the first date before the second.
const DialogTemplate kReports{IDD_REPORTS,
                              "Запрос отчета по операциям",
                              220,
                              92,
                              "Tahoma",
                              8,
                              kEditorStyle,
                              {
                                  {"Static", 2138, "Клиент:", 7, 9, 60, 8, SS_LEFT},
                                  {"ComboBox", 10001, "", 70, 7, 143, 80, kListStyle | CBS_SORT},
                                  {"Static", 2139, "Тип отчета:", 7, 27, 60, 8, SS_LEFT},
                                  {"ComboBox", IDC_REPORT_NAME, "", 70, 25, 143, 80, kListStyle | CBS_SORT},
                                  {"Static", 2140, "С", 7, 46, 10, 8, SS_LEFT},
                                  {DATETIMEPICK_CLASS, IDC_REPORT_FROM, "", 20, 44, 70, 13, WS_TABSTOP},
                                  {"Static", 2141, "По", 100, 46, 14, 8, SS_LEFT},
                                  {DATETIMEPICK_CLASS, IDC_REPORT_TO, "", 116, 44, 70, 13, WS_TABSTOP},
                                  {"Button", IDOK, "OK", 109, 71, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
                                  {"Button", IDCANCEL, "Отмена", 163, 71, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
                              }};

// DTS_TIMEFORMAT shows a time instead of a date, and DTS_UPDOWN puts arrows in place of the
// calendar. The control still holds a full date and time, so a reader should use just the time
// part. The market line is empty here and shows nothing until code sets its text.
const DialogTemplate kNonTradingTime{
    IDD_NON_TRADING_TIME,
    "Неторговые интервалы",
    200,
    80,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", IDC_ROW_MARKET, "", 7, 7, 186, 8, SS_LEFT},
        {"Static", 2138, "Время от", 7, 24, 60, 8, SS_LEFT},
        {DATETIMEPICK_CLASS, IDC_NTT_FROM, "", 90, 22, 60, 13, DTS_TIMEFORMAT | DTS_UPDOWN | WS_TABSTOP},
        {"Static", 2139, "Время до", 7, 41, 60, 8, SS_LEFT},
        {DATETIMEPICK_CLASS, IDC_NTT_TO, "", 90, 39, 60, 13, DTS_TIMEFORMAT | DTS_UPDOWN | WS_TABSTOP},
        {"Button", IDOK, "OK", 89, 60, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 143, 60, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// The status box is an editable CBS_DROPDOWN, so its text may match no row of the list: the
// current selection is then -1, and code has to be ready for that. CBS_SORT orders the rows by
// text, so a row's position can't serve as the status code.
const DialogTemplate kTradingCalendar{
    IDD_TRADING_CALENDAR,
    "Торговый календарь",
    220,
    96,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", IDC_ROW_MARKET, "", 7, 7, 206, 8, SS_LEFT},
        {"Static", 2138, "Дата:", 7, 24, 60, 8, SS_LEFT},
        {DATETIMEPICK_CLASS, IDC_CALENDAR_DATE, "", 70, 22, 80, 13, WS_TABSTOP},
        {"Static", 2139, "Статус:", 7, 41, 60, 8, SS_LEFT},
        {"ComboBox", IDC_CALENDAR_STATUS, "", 70, 39, 143, 80,
         CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {"Static", 2140, "Комментарий:", 7, 58, 60, 8, SS_LEFT},
        {"Edit", IDC_CALENDAR_COMMENT, "", 70, 56, 143, 12, kEditStyle},
        {"Button", IDOK, "OK", 109, 76, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 163, 76, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// The market and client are static lines, so the user sees whose limits are edited but can't
// change them here. The seven number fields follow at steps of 16 units, from 49 to 145, and a new
// one means moving the buttons and raising the height by the same 16. The height is the button row
// plus its own 14 and a margin of 7: 165 + 14 + 7 = 186.
const DialogTemplate kRiskControlParam{
    IDD_RISK_CONTROL_PARAM,
    "Риски клиентов",
    260,
    186,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", IDC_ROW_MARKET, "", 7, 7, 246, 8, SS_LEFT},
        {"Static", IDC_ROW_CLIENT, "", 7, 19, 246, 8, SS_LEFT},
        {"Button", IDC_RISK_DYNAMIC, "Использовать динамический расчет просадки", 7, 33, 246, 10,
         kCheckStyle},
        {"Static", 2138, "Критическая просадка", 7, 51, 170, 8, SS_LEFT},
        {"Edit", IDC_RISK_CRITICAL, "", 180, 49, 73, 12, kEditStyle},
        {"Static", 2139, "Значение параметра для сброса допустимой просадки", 7, 67, 170, 8, SS_LEFT},
        {"Edit", IDC_RISK_PARAM_MIN, "", 180, 65, 73, 12, kEditStyle},
        {"Static", 2140, "Значение параметра для роста допустимой просадки", 7, 83, 170, 8, SS_LEFT},
        {"Edit", IDC_RISK_PARAM_MAX, "", 180, 81, 73, 12, kEditStyle},
        {"Static", 2141, "Шаг допустимой просадки", 7, 99, 170, 8, SS_LEFT},
        {"Edit", IDC_RISK_STEP, "", 180, 97, 73, 12, kEditStyle},
        {"Static", 2142, "Стартовая допустимая просадка", 7, 115, 170, 8, SS_LEFT},
        {"Edit", IDC_RISK_START_DRAWDOWN, "", 180, 113, 73, 12, kEditStyle},
        {"Static", 2143, "Стартовый депозит", 7, 131, 170, 8, SS_LEFT},
        {"Edit", IDC_RISK_START_DEPOSIT, "", 180, 129, 73, 12, kEditStyle},
        {"Static", 2144, "Максимальная просадка счета", 7, 147, 170, 8, SS_LEFT},
        {"Edit", IDC_RISK_MAX_DRAWDOWN, "", 180, 145, 73, 12, kEditStyle},
        {"Button", IDOK, "OK", 149, 165, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 203, 165, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// WS_GROUP on the first radio button opens the group and its absence on the second keeps both in
// it, so that the arrow keys move between them and automatic radio buttons clear each other. The
// two must stay next to each other in the list, since a control with WS_GROUP placed between them
// would split the pair. The group box is just a frame drawn around them, from 7 to 37, and does
// not tie them together or own them.
const DialogTemplate kRiskParamsBex{
    IDD_RISK_PARAMS_BEX,
    "Проверка лимита",
    200,
    100,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Button", 2138, "Действие", 7, 7, 186, 30, BS_GROUPBOX},
        {"Button", IDC_RISK_BEX_ON, "Включить", 15, 19, 70, 10, kRadioStyle | WS_GROUP},
        {"Button", IDC_RISK_BEX_OFF, "Выключить", 100, 19, 70, 10, kRadioStyle},
        {"Static", 2139, "ID Фирмы:", 7, 46, 60, 8, SS_LEFT},
        {"Edit", IDC_RISK_BEX_FIRM, "", 70, 44, 123, 12, kEditStyle},
        {"Static", 2140, "Расч. код:", 7, 62, 60, 8, SS_LEFT},
        {"Edit", IDC_RISK_BEX_SETTLE_CODE, "", 70, 60, 123, 12, kEditStyle},
        {"Button", IDOK, "OK", 89, 80, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 143, 80, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// The caption of the minimum has a named identifier, unlike the neighbouring captions, so code can
// address it together with its field. If that field is hidden or disabled, the caption has to be
// handled separately, because the two are independent controls.
const DialogTemplate kCommissions{
    IDD_COMMISSIONS,
    "Индивидуальная комиссия",
    220,
    140,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", IDC_ROW_MARKET, "", 7, 7, 206, 8, SS_LEFT},
        {"Static", IDC_ROW_CLIENT, "", 7, 19, 206, 8, SS_LEFT},
        {"Static", 2138, "Тип", 7, 35, 60, 8, SS_LEFT},
        {"ComboBox", IDC_COMMISSION_TYPE, "", 70, 33, 143, 80, kSortedListStyle},
        {"Static", 2139, "От", 7, 51, 60, 8, SS_LEFT},
        {"Edit", IDC_COMMISSION_FROM, "", 70, 49, 143, 12, kEditStyle},
        {"Static", 2140, "До", 7, 67, 60, 8, SS_LEFT},
        {"Edit", IDC_COMMISSION_TO, "", 70, 65, 143, 12, kEditStyle},
        {"Static", 2141, "Размер", 7, 83, 60, 8, SS_LEFT},
        {"Edit", IDC_COMMISSION_SIZE, "", 70, 81, 143, 12, kEditStyle},
        {"Static", IDC_COMMISSION_MINIMUM_LABEL, "Не менее", 7, 99, 60, 8, SS_LEFT},
        {"Edit", IDC_COMMISSION_MINIMUM, "", 70, 97, 143, 12, kEditStyle},
        {"Button", IDOK, "OK", 109, 119, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 163, 119, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// The two radio buttons choose what the limit applies to: rubles or one instrument. The second has
// no text and is 12 units wide, because the box 1053 to its right, starting at 70, takes the place
// of its caption. The buttons are neighbours in the list, and the box comes after both, so the
// radio group stays whole. The number 1053 also marks the instrument box in the other templates
// that have one, so a change must be made in all of them together.
const DialogTemplate kCommonLimits{
    IDD_COMMON_LIMITS,
    "Сквозные лимиты",
    220,
    124,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", IDC_ROW_MARKET, "", 7, 7, 206, 8, SS_LEFT},
        {"Static", 2138, "Список", 7, 23, 60, 8, SS_LEFT},
        {"ComboBox", IDC_LIMIT_LIST, "", 70, 21, 143, 80, kSortedListStyle},
        {"Button", IDC_LIMIT_RUBLES, "Рубли", 7, 39, 60, 10, kRadioStyle | WS_GROUP},
        {"Button", IDC_LIMIT_INSTRUMENT, "", 7, 54, 12, 10, kRadioStyle},
        {"ComboBox", 1053, "", 70, 52, 143, 80, kSortedListStyle},
        {"Static", 2139, "Сквозной лимит", 7, 71, 60, 8, SS_LEFT},
        {"Edit", IDC_LIMIT_TOTAL, "", 70, 69, 143, 12, kEditStyle},
        {"Static", 2140, "Лимит по заявке", 7, 87, 60, 8, SS_LEFT},
        {"Edit", IDC_LIMIT_PER_ORDER, "", 70, 85, 143, 12, kEditStyle},
        {"Button", IDOK, "OK", 109, 103, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 163, 103, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// Seven rows at steps of 16 put the last field at 7 + 6 * 16 = 103, and the buttons at 123 leave a
// gap below it. The loan bounds are two independent edits, so the template itself does not stop a
// lower bound above the upper one.
const DialogTemplate kInterestRate{
    IDD_INTEREST_RATE,
    "Добавление банковской ставки",
    220,
    144,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", 2138, "Название ставки", 7, 9, 70, 8, SS_LEFT},
        {"ComboBox", IDC_RATE_LIST, "", 80, 7, 133, 80, kSortedListStyle},
        {"Static", 2139, "Вид актива", 7, 25, 70, 8, SS_LEFT},
        {"ComboBox", IDC_RATE_ASSET, "", 80, 23, 133, 60, kSortedListStyle},
        {"Static", 2140, "Тип ставки", 7, 41, 70, 8, SS_LEFT},
        {"ComboBox", IDC_RATE_TYPE, "", 80, 39, 133, 60, kSortedListStyle},
        {"Static", 2141, "Займ от", 7, 57, 70, 8, SS_LEFT},
        {"Edit", IDC_RATE_LOAN_FROM, "", 80, 55, 133, 12, kEditStyle},
        {"Static", 2142, "Займ до", 7, 73, 70, 8, SS_LEFT},
        {"Edit", IDC_RATE_LOAN_TO, "", 80, 71, 133, 12, kEditStyle},
        {"Static", 2143, "Ставка % год", 7, 89, 70, 8, SS_LEFT},
        {"Edit", IDC_RATE_PERCENT, "", 80, 87, 133, 12, kEditStyle},
        {"Static", 2144, "Беспроцентный заем", 7, 105, 70, 8, SS_LEFT},
        {"Edit", IDC_RATE_FREE, "", 80, 103, 133, 12, kEditStyle},
        {"Button", IDOK, "OK", 109, 123, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 163, 123, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// The captions run 2139 and then 2138, which does no harm: the tab order follows the order of the
// items, not their numbers. A new field therefore belongs in the list at the place where the Tab
// key should reach it.
const DialogTemplate kMarketpriceDelta{
    IDD_MARKETPRICE_DELTA,
    "Отклонение цены",
    220,
    76,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", IDC_ROW_MARKET, "", 7, 7, 206, 8, SS_LEFT},
        {"Static", 2139, "Инструмент", 7, 23, 60, 8, SS_LEFT},
        {"ComboBox", 1053, "", 70, 21, 143, 80, kSortedListStyle},
        {"Static", 2138, "Отклонение", 7, 39, 60, 8, SS_LEFT},
        {"Edit", IDC_DELTA_DEFLECTION, "", 70, 37, 143, 12, kEditStyle},
        {"Button", IDOK, "OK", 109, 55, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 163, 55, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// A counterparty of a list on a REPO board, allowed or barred.
DialogTemplate PartnerList(int id, const char* caption) {
    // The cast is needed because braces refuse a narrowing conversion from an int variable to an
    // unsigned type; the constant templates pass constants and need none. The allowed and the
    // barred list differ just in identifier and caption, so a change of layout here reaches both.
    // The market box, with the bare number 10000, has no CBS_SORT and keeps its rows in the order
    // in which they are added. The counterparty's code is a static field, so it changes only when
    // code sets it, for example after another firm is chosen.
    return {static_cast<UINT>(id),
            caption,
            220,
            96,
            "Tahoma",
            8,
            kEditorStyle,
            {
                {"Static", 2138, "Список", 7, 9, 60, 8, SS_LEFT},
                {"ComboBox", IDC_PARTNER_LIST, "", 70, 7, 143, 80, kSortedListStyle},
                {"Static", 2139, "Рынок", 7, 25, 60, 8, SS_LEFT},
                {"ComboBox", 10000, "", 70, 23, 143, 14, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
                {"Static", 2140, "Контрагент", 7, 41, 60, 8, SS_LEFT},
                {"ComboBox", IDC_PARTNER_FIRM, "", 70, 39, 143, 80, kSortedListStyle},
                {"Static", 2141, "Код контрагента", 7, 57, 60, 8, SS_LEFT},
                {"Static", IDC_PARTNER_CODE, "", 70, 57, 143, 8, SS_LEFT},
                {"Button", IDOK, "OK", 109, 76, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
                {"Button", IDCANCEL, "Отмена", 163, 76, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
            }};
}

// The market and client lines are static, which leaves the instrument as the one choice the user
// makes. Both lines start empty, so they have to be filled when the dialog opens.
const DialogTemplate kRejectBlackList{
    IDD_REJECT_BLACK_LIST,
    "Индивидуальный запр.список",
    180,
    78,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", IDC_ROW_MARKET, "", 7, 7, 166, 8, SS_LEFT},
        {"Static", IDC_ROW_CLIENT, "", 7, 19, 166, 8, SS_LEFT},
        {"Static", 2138, "Инструмент", 7, 35, 50, 8, SS_LEFT},
        {"ComboBox", 1053, "", 60, 33, 113, 80, kSortedListStyle},
        {"Button", IDOK, "OK", 69, 56, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 123, 56, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// The message quotes the caption of the per-order field in kCommonLimits word for word, so a
// renamed caption has to be renamed here too.
const platform::ui::StringEntry kReferenceStrings[] = {
    {IDS_BAD_ORDER_LIMIT, "Неверное значение поля \"Лимит по заявке\""},
};

// One or two labelled fields above OK and Cancel; a field of class "Static" is shown only.
struct SField {
    // The caption to the left of the field; it has 70 units of width and a single line of 8, so a
    // long text is cut off.
    const char* label;
    // The window class, compared by its exact spelling. "Edit" and "ComboBox" have their own
    // styles, and any other text, a misspelt one included, falls through to the static style.
    const char* kind;
    // The number by which the dialog's code finds the field. It must differ from the other fields'
    // numbers and from the caption numbers, which count up from 2138.
    int id;
};

// Builds the window from top to bottom with y as a running position, so the height is known just
// at the end and starts as 0. The loop sets no bound on the number of fields, and the calls below
// pass from one to four. With one field y goes 7, 23, then 31 for the buttons, and the height is
// 52; with four the buttons stand at 79 and the height is 100. An empty list would still give a
// window with its two buttons, 36 units high.
DialogTemplate Fields(int id, const char* caption, std::initializer_list<SField> fields) {
    DialogTemplate dialog{static_cast<UINT>(id), caption, 220, 0, "Tahoma", 8, kEditorStyle, {}};
    short y = 7;
    int label = 2138;
    for (const SField& field : fields) {
        // The casts to short are required here: y + 2 is computed as an int, and braces do not
        // accept an int variable's value for a narrower type. The caption goes in before its
        // field, which keeps the pair together in the order of the items.
        dialog.items.push_back(
            {"Static", label++, field.label, 7, static_cast<short>(y + 2), 70, 8, SS_LEFT});
        // The copy into a std::string makes the comparisons below compare characters; two const
        // char pointers would be compared by address, and equal literals need not share one.
        const std::string kind = field.kind;
        // For a ComboBox the height of 60 includes the list when dropped down, while the closed
        // box stays about as high as an edit of 12. In the style expression the | binds tighter
        // than the ?:, so CBS_SORT goes to the ComboBox branch alone.
        dialog.items.push_back({field.kind, field.id, "", 80, y, 133,
                                static_cast<short>(kind == "ComboBox" ? 60 : 12),
                                kind == "Edit"       ? kEditStyle
                                : kind == "ComboBox" ? kListStyle | CBS_SORT
                                                     : SS_LEFT});
        // A row takes 16 units whatever its class, because a dropped list lies over the rows below
        // it and takes no room in the layout.
        y = static_cast<short>(y + 16);
    }
    // The gap between the last field and the buttons, on top of what is left of the row.
    y = static_cast<short>(y + 8);
    dialog.items.push_back({"Button", IDOK, "OK", 109, y, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP});
    dialog.items.push_back({"Button", IDCANCEL, "Отмена", 163, y, 50, 14, BS_PUSHBUTTON | WS_TABSTOP});
    // The button height of 14 plus the bottom margin of 7. This must come after the last change of
    // y, or the buttons would be cut off.
    dialog.cy = static_cast<short>(y + 21);
    return dialog;
}

// The instrument of a margin list or of a client's own list, its largest order and the directions
// allowed; the client's list names its client.
DialogTemplate MarginInstrument(int id, const char* caption, bool ofClient) {
    // Like Fields, this places controls from a running y and sets the height last. For a client's
    // list y goes 7, 19, 31, 47, 65, 99 and the height is 120; for a margin list it goes 7, 19,
    // 35, 51, 69, 103 and the height is 124. The 4 units of difference are those between a plain
    // text line, 12, and a row with a box, 16.
    DialogTemplate dialog{static_cast<UINT>(id), caption, 220, 0, "Tahoma", 8, kEditorStyle, {}};
    short y = 7;
    dialog.items.push_back({"Static", IDC_ROW_MARKET, "", 7, y, 206, 8, SS_LEFT});
    y = static_cast<short>(y + 12);
    // A window has either the client line or the margin list box, never both. Code that serves
    // both dialogs must know which one is open before it looks for either control, since the other
    // does not exist there.
    if (ofClient) {
        dialog.items.push_back({"Static", IDC_ROW_CLIENT, "", 7, y, 206, 8, SS_LEFT});
        y = static_cast<short>(y + 12);
    } else {
        // The number 2138 is used in this branch alone; the captions after it have fixed numbers,
        // so they stay the same in both variants.
        dialog.items.push_back(
            {"Static", 2138, "Маржинальный список", 7, static_cast<short>(y + 2), 70, 8, SS_LEFT});
        dialog.items.push_back({"ComboBox", IDC_MARGIN_LIST, "", 80, y, 133, 80, kSortedListStyle});
        y = static_cast<short>(y + 16);
    }
    // From here on the two variants share their controls and differ just in where y stands.
    dialog.items.push_back({"Static", 2139, "Инструмент", 7, static_cast<short>(y + 2), 70, 8, SS_LEFT});
    dialog.items.push_back({"ComboBox", 1053, "", 80, y, 133, 80, kSortedListStyle});
    y = static_cast<short>(y + 16);
    dialog.items.push_back(
        {"Static", 1285, "Макс. размер заявки", 7, static_cast<short>(y + 2), 70, 8, SS_LEFT});
    dialog.items.push_back({"Edit", IDC_MARGIN_MAXSIZE, "", 80, y, 133, 12, kEditStyle});
    // Two units more than a usual row, to set the frame off from the field above.
    y = static_cast<short>(y + 18);
    // The frame is 26 high and the boxes inside start 11 below its top and are 10 high, so they
    // end at 21, within it. The directions are two separate check boxes, so that both, one or
    // neither can be ticked, and code reading them has to handle all four cases.
    dialog.items.push_back({"Button", 2140, "Направление", 7, y, 206, 26, BS_GROUPBOX});
    dialog.items.push_back(
        {"Button", IDC_MARGIN_BUY, "Покупка", 15, static_cast<short>(y + 11), 80, 10, kCheckStyle});
    dialog.items.push_back(
        {"Button", IDC_MARGIN_SELL, "Продажа", 110, static_cast<short>(y + 11), 80, 10, kCheckStyle});
    // The frame's 26 plus a gap of 8 before the buttons.
    y = static_cast<short>(y + 34);
    dialog.items.push_back({"Button", IDOK, "OK", 109, y, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP});
    dialog.items.push_back({"Button", IDCANCEL, "Отмена", 163, y, 50, 14, BS_PUSHBUTTON | WS_TABSTOP});
    dialog.cy = static_cast<short>(y + 21);
    return dialog;
}

// The caption of the discount list is too long for one line, so it is 16 units high and starts
// level with its box at 85 instead of 2 below it. ES_NUMBER lets the user type digits alone, so no
// sign or decimal separator can be typed in the priority, yet pasted text can still hold other
// characters and the value needs checking when read. DTS_SHOWNONE adds a check box to the date:
// unticked means no date at all, a case to be told apart from a real one when the control is read.
const DialogTemplate kLiquidity{
    IDD_LIQUIDITY,
    "Коэффициенты ликвидности",
    250,
    170,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", IDC_ROW_MARKET, "", 7, 7, 236, 8, SS_LEFT},
        {"Static", 2138, "Список коэф.ликвидности", 7, 23, 110, 8, SS_LEFT},
        {"ComboBox", IDC_LIQUIDITY_LIST, "", 120, 21, 123, 80, kSortedListStyle},
        {"Static", 2139, "Инструмент", 7, 39, 110, 8, SS_LEFT},
        {"ComboBox", 1053, "", 120, 37, 123, 80, kSortedListStyle},
        {"Static", 1237, "Тип", 7, 55, 110, 8, SS_LEFT},
        {"ComboBox", IDC_LIQUIDITY_TYPE, "", 120, 53, 123, 60, kSortedListStyle},
        {"Static", 2140, "Коэффициент ликвидности", 7, 71, 110, 8, SS_LEFT},
        {"Edit", IDC_LIQUIDITY_VALUE, "", 120, 69, 123, 12, kEditStyle},
        {"Static", 2039, "Список дисконтов по диапазонам", 7, 85, 110, 16, SS_LEFT},
        {"ComboBox", IDC_LIQUIDITY_PLAN_LIST, "", 120, 85, 123, 80, kListStyle},
        {"Static", 2141, "Приоритет при РЕПО-сделках", 7, 103, 110, 8, SS_LEFT},
        {"Edit", IDC_LIQUIDITY_PRIORITY, "", 120, 101, 123, 12, kEditStyle | ES_NUMBER},
        {"Static", 2142, "Срок действия", 7, 119, 110, 8, SS_LEFT},
        {DATETIMEPICK_CLASS, IDC_LIQUIDITY_DATE_TO, "", 120, 117, 80, 13, DTS_SHOWNONE | WS_TABSTOP},
        {"Button", IDOK, "OK", 139, 140, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 193, 140, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// The name field uses IDC_LIST_NAME, which the counterparties' editor registered below also uses
// for its firm name; the same number means a different value there. The check box only records the
// user's wish to copy the records, and the copying is up to the code that reads it.
const DialogTemplate kLiquidityLists{
    IDD_LIQUIDITY_LISTS,
    "Списки коэффициентов ликвидности",
    220,
    76,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", 2138, "Название списка", 7, 9, 70, 8, SS_LEFT},
        {"Edit", IDC_LIST_NAME, "", 80, 7, 133, 12, kEditStyle},
        {"Button", IDC_LIQUIDITY_COPY_ALL, "Копировать все записи из списка", 7, 27, 206, 10, kCheckStyle},
        {"Button", IDOK, "OK", 109, 46, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 163, 46, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// The instrument is a plain edit here, not the box 1053 of other templates, so code that looks for
// 1053 finds nothing in this window. The kind box stands in the caption column, 7 to 87, beside
// the recommendation's own text. In the comment field ES_WANTRETURN makes Enter start a new line;
// without it Enter would press the default button OK and close the entry too early. With no
// horizontal scrolling set, long lines wrap, and the scroll bar covers what goes beyond the 70
// units of height.
const DialogTemplate kRecommends{
    IDD_RECOMMENDS,
    "Рекомендации",
    251,
    196,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", 2138, "Брокер", 7, 9, 80, 8, SS_LEFT},
        {"Edit", IDC_RECOMMEND_FIRM, "", 90, 7, 154, 12, kEditStyle},
        {"Static", 2139, "Аналитик", 7, 25, 80, 8, SS_LEFT},
        {"Edit", IDC_RECOMMEND_AUTHOR, "", 90, 23, 154, 12, kEditStyle},
        {"Static", 2140, "Инструмент", 7, 41, 80, 8, SS_LEFT},
        {"Edit", IDC_RECOMMEND_INSTRUMENT, "", 90, 39, 154, 12, kEditStyle},
        {"Static", 2141, "Справедливая цена", 7, 57, 80, 8, SS_LEFT},
        {"Edit", IDC_RECOMMEND_PRICE, "", 90, 55, 154, 12, kEditStyle},
        {"ComboBox", IDC_RECOMMEND_KIND, "", 7, 71, 80, 80, kListStyle},
        {"Static", 2142, "Рекомендация", 90, 73, 60, 8, SS_LEFT},
        {"Edit", IDC_RECOMMEND_NOTICE, "", 150, 71, 94, 12, kEditStyle},
        {"Static", 2143, "Комментарий", 7, 89, 80, 8, SS_LEFT},
        {"Edit", IDC_RECOMMEND_COMMENT, "", 7, 99, 237, 70,
         ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP},
        {"Button", IDOK, "OK", 140, 175, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 194, 175, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// The three captions name percent as the unit, but a template can't convert or check a value, so
// the code that reads the fields has to treat the text as percent. The edits end at 110 + 48 =
// 158, the 7 unit margin of a 165 unit window.
const DialogTemplate kPriceLimit{
    IDD_PRICE_LIMIT,
    "Коридоры цен",
    165,
    91,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", IDC_ROW_MARKET, "", 7, 7, 151, 8, SS_LEFT},
        {"Static", 2138, "Допустимое отклонение, %", 7, 23, 100, 8, SS_LEFT},
        {"Edit", IDC_PRICE_DEFLECTION, "", 110, 21, 48, 12, kEditStyle},
        {"Static", 2139, "Откл. при марж. продажах, %", 7, 39, 100, 8, SS_LEFT},
        {"Edit", IDC_PRICE_MARGIN_SALES, "", 110, 37, 48, 12, kEditStyle},
        {"Static", 2140, "Откл. при рыночн. заявке, %", 7, 55, 100, 8, SS_LEFT},
        {"Edit", IDC_PRICE_MARKET_ORDERS, "", 110, 53, 48, 12, kEditStyle},
        {"Button", IDOK, "OK", 54, 71, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 108, 71, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// Three choices and one amount: the list, market and issuer come from boxes, and only the
// commission is an edit. The market box has a named identifier here, while the one in PartnerList
// has the bare number 10000, so the two can't be filled by code that assumes one number.
const DialogTemplate kExpireTariffs{
    IDD_EXPIRE_TARIFFS,
    "Добавление банковской ставки",
    182,
    92,
    "Tahoma",
    8,
    kEditorStyle,
    {
        {"Static", 2138, "Список", 7, 9, 60, 8, SS_LEFT},
        {"ComboBox", IDC_EXPIRE_LIST, "", 70, 7, 105, 80, kSortedListStyle},
        {"Static", 2139, "Рынок", 7, 25, 60, 8, SS_LEFT},
        {"ComboBox", IDC_EXPIRE_MARKET, "", 70, 23, 105, 60, kSortedListStyle},
        {"Static", 2140, "Эмитент", 7, 41, 60, 8, SS_LEFT},
        {"ComboBox", IDC_EXPIRE_EMITENT, "", 70, 39, 105, 80, kSortedListStyle},
        {"Static", 2141, "Размер комиссии", 7, 57, 60, 8, SS_LEFT},
        {"Edit", IDC_EXPIRE_COMMISSION, "", 70, 55, 105, 12, kEditStyle},
        {"Button", IDOK, "OK", 71, 72, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 125, 72, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

}  // namespace

// A template defined above takes effect only once it is registered here, so a new one needs a line
// in this function as well as its definition. The namespace-level templates are built during
// static initialisation, so this should run after that, not from a static object of another source
// file, where they might not be built yet.
void RegisterReferenceEditors() {
    platform::ui::RegisterDialogTemplate(kDiscountPlan);
    platform::ui::RegisterDialogTemplate(kSystemParameters);
    platform::ui::RegisterDialogTemplate(kReports);
    platform::ui::RegisterDialogTemplate(kNonTradingTime);
    platform::ui::RegisterDialogTemplate(kTradingCalendar);
    // The list holds pointers on purpose. A braced list of the templates themselves would hold
    // copies that die with the loop, and the addresses kept by the registry would then point to
    // destroyed objects.
    for (const DialogTemplate* dialog : {&kRiskControlParam, &kRiskParamsBex, &kCommissions, &kCommonLimits,
                                         &kInterestRate, &kMarketpriceDelta, &kRejectBlackList})
        platform::ui::RegisterDialogTemplate(*dialog);
    // Registered templates are kept by address.
    static const DialogTemplate partners[] = {PartnerList(IDD_ACCEPT_PARTNERS, "Разрешенные контрагенты"),
                                              PartnerList(IDD_REJECT_PARTNERS, "Запрещенные контрагенты")};
    // The reference matters for the same reason: a loop variable by value would register the
    // address of a copy that is gone after its round.
    for (const DialogTemplate& dialog : partners) platform::ui::RegisterDialogTemplate(dialog);
    platform::ui::RegisterStringTable(kReferenceStrings);
    // Function results need a lasting home before they are registered, and the static array gives
    // them one: it is built on the first call and lives until the program ends, and a second call
    // does not build it again. In a call the outer braces are the list of fields and the inner
    // ones a single field. The parameter's name is a "Static" field, so the user sees it and can
    // edit just its value. The bare numbers 1035 and 1305 have to match the code that reads those
    // fields.
    static const DialogTemplate lists[] = {
        Fields(IDD_ACCEPT_PARTNERS_LISTS, "Списки разрешенных контрагентов",
               {{"Название списка", "Edit", 1035}}),
        Fields(IDD_CHANGE_PORTF_REASONS, "Основания переводов", {{"Основание", "Edit", 1305}}),
        Fields(IDD_COMMON_LIMITS_LIST, "Списки сквозных лимитов", {{"Название списка", "Edit", 1035}}),
        Fields(IDD_COMMON_PARAMETERS, "Параметры и ограничения",
               {{"Название параметра", "Static", IDC_COMMON_PARAMETER},
                {"Значение параметра", "Edit", IDC_COMMON_VALUE}}),
        Fields(IDD_QVMARKETS, "Внебиржевые рынки",
               {{"Код рынка", "Edit", IDC_QVMARKET_CODE},
                {"Название рынка", "Edit", IDC_QVMARKET_NAME},
                {"Валюта", "ComboBox", IDC_QVMARKET_CURRENCY}}),
        Fields(IDD_CURRENCY_RATE_TO_RUR, "Курсы валют",
               {{"Валюта", "Edit", IDC_CURRENCY_CODE}, {"Курс", "Edit", IDC_CURRENCY_RATE}}),
        Fields(IDD_MARGIN_VALUES_CONTENT, "Плечи",
               {{"Список", "ComboBox", IDC_MARGIN_VALUES_LIST},
                {"Дней от", "Edit", IDC_MARGIN_DAYS_FROM},
                {"Дней до", "Edit", IDC_MARGIN_DAYS_TO},
                {"Плечо", "Edit", IDC_MARGIN_VALUE}}),
        Fields(IDD_MAIN_MARGIN, "Текущая маржа",
               {{"Плечо = 1 к", "Edit", IDC_MAIN_MARGIN_VALUE},
                {"Огранич. ур-нь маржи %", "Edit", IDC_MAIN_MARGIN_LIMIT},
                {"Скидка %", "Edit", IDC_MAIN_MARGIN_DISCOUNT},
                {"Огранич. ур-нь FORTS", "Edit", IDC_MAIN_MARGIN_LIMIT_PSFU}}),
        MarginInstrument(IDD_MARGIN_LIST_CONTENT, "Инструменты в маржинальных списках", false),
        MarginInstrument(IDD_MARGIN_WHITE_LIST, "Индивидуальный марж.список", true),
        Fields(IDD_PARTNERS, "Контрагенты",
               {{"Имя фирмы", "Edit", IDC_LIST_NAME}, {"Идентификатор", "Edit", IDC_PARTNER_NOTICE}}),
    };
    // The order of the registrations follows the order of the array and has no bearing on the
    // layouts, since each template carries its own identifier.
    for (const DialogTemplate& dialog : lists) platform::ui::RegisterDialogTemplate(dialog);
    platform::ui::RegisterDialogTemplate(kLiquidity);
    platform::ui::RegisterDialogTemplate(kLiquidityLists);
    // Pointers again, so that the registry gets the addresses of the namespace-level objects
    // themselves.
    for (const DialogTemplate* dialog : {&kRecommends, &kPriceLimit, &kExpireTariffs})
        platform::ui::RegisterDialogTemplate(*dialog);
}

}  // namespace res::backoffice
