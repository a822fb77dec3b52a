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
#include "terminal/res/backoffice/ReferenceResource.h"

namespace res::backoffice {
namespace {

using platform::ui::DialogTemplate;

constexpr DWORD kReferenceEditorStyle = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kReferenceEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr int IDC_REFERENCE_ANSWER = 10090;

const DialogTemplate kDiscountPlan{
    IDD_DISCOUNT_PLAN,
    "Дисконты по диапазонам",
    250,
    150,
    "Tahoma",
    8,
    kReferenceEditorStyle,
    {
        {"Static", 2138, "Список дисконтов по диапазонам", 7, 9, 110, 8, SS_LEFT},
        {"ComboBox", IDC_PLAN_LIST, "", 120, 7, 123, 80,
         CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {"Static", 2139, "Нижняя граница", 7, 27, 110, 8, SS_LEFT},
        {"Edit", IDC_PLAN_VALUE_FROM, "", 120, 25, 123, 12, kReferenceEdit},
        {"Static", 2140, "Верхняя граница", 7, 43, 110, 8, SS_LEFT},
        {"Edit", IDC_PLAN_VALUE_TO, "", 120, 41, 123, 12, kReferenceEdit},
        {"Static", 2141, "Дисконт на покупку, %", 7, 59, 110, 8, SS_LEFT},
        {"Edit", IDC_PLAN_DISCOUNT_BUY, "", 120, 57, 123, 12, kReferenceEdit},
        {"Static", 2142, "Дисконт на продажу, %", 7, 75, 110, 8, SS_LEFT},
        {"Edit", IDC_PLAN_DISCOUNT_SELL, "", 120, 73, 123, 12, kReferenceEdit},
        {"Static", 2143, "Мин. дисконт (покупка)", 7, 91, 110, 8, SS_LEFT},
        {"Edit", IDC_PLAN_MIN_BUY, "", 120, 89, 123, 12, kReferenceEdit},
        {"Static", 2144, "Мин. дисконт (продажа)", 7, 107, 110, 8, SS_LEFT},
        {"Edit", IDC_PLAN_MIN_SELL, "", 120, 105, 123, 12, kReferenceEdit},
        {"Button", IDOK, "OK", 139, 123, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 193, 123, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {"Static", IDC_REFERENCE_ANSWER, "", 7, 140, 236, 8, SS_LEFT},
    }};

constexpr DWORD kReferenceList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

const DialogTemplate kSystemParameters{
    IDD_SYSTEM_PARAMETERS,
    "Системные параметры",
    200,
    58,
    "MS Shell Dlg",
    8,
    kReferenceEditorStyle,
    {
        {"Static", 2138, "Значение параметра:", 7, 9, 80, 8, SS_LEFT},
        {"ComboBox", IDC_PARAMETER_VALUE, "", 90, 7, 103, 60, kReferenceList},
        {"Button", IDOK, "OK", 89, 37, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 143, 37, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

const DialogTemplate kReports{
    IDD_REPORTS,
    "Запрос отчета по операциям",
    220,
    92,
    "Tahoma",
    8,
    kReferenceEditorStyle,
    {
        {"Static", 2138, "Клиент:", 7, 9, 60, 8, SS_LEFT},
        {"ComboBox", 10001, "", 70, 7, 143, 80, kReferenceList | CBS_SORT},
        {"Static", 2139, "Тип отчета:", 7, 27, 60, 8, SS_LEFT},
        {"ComboBox", IDC_REPORT_NAME, "", 70, 25, 143, 80, kReferenceList | CBS_SORT},
        {"Static", 2140, "С", 7, 46, 10, 8, SS_LEFT},
        {DATETIMEPICK_CLASS, IDC_REPORT_FROM, "", 20, 44, 70, 13, WS_TABSTOP},
        {"Static", 2141, "По", 100, 46, 14, 8, SS_LEFT},
        {DATETIMEPICK_CLASS, IDC_REPORT_TO, "", 116, 44, 70, 13, WS_TABSTOP},
        {"Button", IDOK, "OK", 109, 71, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 163, 71, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

const DialogTemplate kNonTradingTime{
    IDD_NON_TRADING_TIME,
    "Неторговые интервалы",
    200,
    80,
    "Tahoma",
    8,
    kReferenceEditorStyle,
    {
        {"Static", IDC_ROW_MARKET, "", 7, 7, 186, 8, SS_LEFT},
        {"Static", 2138, "Время от", 7, 24, 60, 8, SS_LEFT},
        {DATETIMEPICK_CLASS, IDC_NTT_FROM, "", 90, 22, 60, 13, DTS_TIMEFORMAT | DTS_UPDOWN | WS_TABSTOP},
        {"Static", 2139, "Время до", 7, 41, 60, 8, SS_LEFT},
        {DATETIMEPICK_CLASS, IDC_NTT_TO, "", 90, 39, 60, 13, DTS_TIMEFORMAT | DTS_UPDOWN | WS_TABSTOP},
        {"Button", IDOK, "OK", 89, 60, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 143, 60, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

const DialogTemplate kTradingCalendar{
    IDD_TRADING_CALENDAR,
    "Торговый календарь",
    220,
    96,
    "Tahoma",
    8,
    kReferenceEditorStyle,
    {
        {"Static", IDC_ROW_MARKET, "", 7, 7, 206, 8, SS_LEFT},
        {"Static", 2138, "Дата:", 7, 24, 60, 8, SS_LEFT},
        {DATETIMEPICK_CLASS, IDC_CALENDAR_DATE, "", 70, 22, 80, 13, WS_TABSTOP},
        {"Static", 2139, "Статус:", 7, 41, 60, 8, SS_LEFT},
        {"ComboBox", IDC_CALENDAR_STATUS, "", 70, 39, 143, 80,
         CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_SORT | WS_VSCROLL | WS_TABSTOP},
        {"Static", 2140, "Комментарий:", 7, 58, 60, 8, SS_LEFT},
        {"Edit", IDC_CALENDAR_COMMENT, "", 70, 56, 143, 12, kReferenceEdit},
        {"Button", IDOK, "OK", 109, 76, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {"Button", IDCANCEL, "Отмена", 163, 76, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// One or two labelled fields above OK and Cancel; a field of class "Static" is shown only.
struct SField {
    const char* label;
    const char* kind;
    int id;
};

DialogTemplate Fields(int id, const char* caption, std::initializer_list<SField> fields) {
    DialogTemplate dialog{static_cast<UINT>(id), caption, 220, 0, "Tahoma", 8, kReferenceEditorStyle, {}};
    short y = 7;
    int label = 2138;
    for (const SField& field : fields) {
        dialog.items.push_back(
            {"Static", label++, field.label, 7, static_cast<short>(y + 2), 70, 8, SS_LEFT});
        const std::string kind = field.kind;
        dialog.items.push_back({field.kind, field.id, "", 80, y, 133,
                                static_cast<short>(kind == "ComboBox" ? 60 : 12),
                                kind == "Edit"       ? kReferenceEdit
                                : kind == "ComboBox" ? kReferenceList | CBS_SORT
                                                     : SS_LEFT});
        y = static_cast<short>(y + 16);
    }
    y = static_cast<short>(y + 8);
    dialog.items.push_back({"Button", IDOK, "OK", 109, y, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP});
    dialog.items.push_back({"Button", IDCANCEL, "Отмена", 163, y, 50, 14, BS_PUSHBUTTON | WS_TABSTOP});
    dialog.cy = static_cast<short>(y + 21);
    return dialog;
}

}  // namespace

void RegisterReferenceEditors() {
    platform::ui::RegisterDialogTemplate(kDiscountPlan);
    platform::ui::RegisterDialogTemplate(kSystemParameters);
    platform::ui::RegisterDialogTemplate(kReports);
    platform::ui::RegisterDialogTemplate(kNonTradingTime);
    platform::ui::RegisterDialogTemplate(kTradingCalendar);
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
    };
    for (const DialogTemplate& dialog : lists) platform::ui::RegisterDialogTemplate(dialog);
}

}  // namespace res::backoffice
