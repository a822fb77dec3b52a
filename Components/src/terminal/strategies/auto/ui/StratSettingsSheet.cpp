/*
 * Edits one strategy's trading parameters in a modal property sheet with pages for warnings,
 * orders and timers. The pages share the strategy's record in the settings, found by its id: each
 * loads its controls from it in OnInitDialog, follows clicks in OnCommand and writes the values
 * back in Apply. Strategy 0 stands for no strategy, and Apply writes nothing for it. Once the
 * sheet closes with OK, Run saves the settings through the installed saver or, without one,
 * through their own Save.
 */
#include "terminal/strategies/auto/ui/StratSettingsSheet.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ToolTip.h"
#include "terminal/app/Model.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/app/settings/StrategyTradeParams.h"
#include "terminal/controls/NumericText.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/res/Resource.h"
#include "terminal/res/autostrategies/Resource.h"
#include "terminal/strategies/auto/ExtSystemsManager.h"
#include "terminal/tables/Table.h"

namespace {

constexpr char kSignalsPrefix[] = "\nCStratSettingsSignals: ";
constexpr char kSynchPrefix[] = "CStratSettingsSignals: ";

// The function-local static is built on first use, so a saver can be installed at any time, even
// while other globals are still being set up. Until then it is empty, which Run tests for.
std::function<void(CSettings&)>& Saver() {
    static std::function<void(CSettings&)> save;
    return save;
}

// The format must take exactly one double. "%.2f" turns 0.5 into "0.50", while "%g" drops needless
// zeros and shows 5.0 as "5". A longer result is cut at the buffer's end.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Whole(int value) { return std::to_string(value); }

// A number as the user typed it; 0 for no number.
double Number(const std::string& text) { return TypedNumberOr(text, 0); }

// Reads the leading digits and gives 0 when there are none: "12 lots" is 12, an empty field is 0.
// The timers rely on this and lift such a 0 to their lower bound.
int Integer(const std::string& text) { return std::atoi(text.c_str()); }

// Attaches a tip to a control or to the page itself. TTF_IDISHWND makes uId a window handle, and
// TTF_SUBCLASS lets the tip watch the mouse itself, so the page has no messages to relay. The
// width limit is what makes the long texts wrap. The tip is owned by the page's window and is
// destroyed with it.
HWND MakeToolTip(HWND page, HWND tool, const char* text) {
    const HWND tip = ::CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0,
                                      page, nullptr, nullptr, nullptr);
    // Without a tip window the page still works; the caller just gets a null handle.
    if (!tip) return nullptr;
    ::SendMessage(tip, TTM_SETMAXTIPWIDTH, 0, 300);
    ::SendMessage(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 700);
    ::SendMessage(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 20000);
    ::SendMessage(tip, TTM_SETDELAYTIME, TTDT_RESHOW, 0);
    TOOLINFO info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = page;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    // The cast only satisfies the structure's non-const field; adding a tool does not write to the
    // text.
    info.lpszText = const_cast<char*>(text);
    ::SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info));
    return tip;
}

constexpr const char* kFuturesTip =
    "Если галочка выставлена, то вместо рыночной заявки в торговую систему будет отправляться "
    "лимитированная заявка: для заявки на продажу - с ценой ниже текущей рыночной цены, для заявки на "
    "покупку - с ценой выше текущей рыночной цены. Используйте, если запрещены рыночные заявки.";
constexpr const char* kStocksTip =
    "Если галочка выставлена, то при выставлении \"рыночной\" заявки в торговую систему будет отправляться "
    "лимитированная заявка: для заявки на продажу - с ценой ниже текущей рыночной цены, для заявки на "
    "покупку - с ценой выше текущей рыночной цены.";
constexpr const char* kSplitTip =
    "Внимание! Использование этого режима выставления заявок может привести к непредсказуемому "
    "проскальзыванию. Следует использовать его только в случае необходимости.";

}  // namespace

// Replaces the saver used after OK by every sheet run later. An empty function brings back the
// settings' own Save.
void SetStrategySettingsSaver(std::function<void(CSettings&)> save) { Saver() = std::move(save); }

// ---- the pages' common part ----

SStrategyTradeParams* CStratSettingsPage::FindRecord(bool make) {
    // Returns a pointer into the settings' own map, so writing through it changes the settings
    // directly. It is null without settings, and also for an unknown strategy when make is false;
    // with make true a missing record is added and initialised.
    if (!m_context.settings) return nullptr;
    auto& records = m_context.settings->GetStrategyTradeSettingsMap();
    const auto found = records.find(m_strategy);
    if (found != records.end()) return &found->second;
    if (!make) return nullptr;
    SStrategyTradeParams& made = records[m_strategy];
    made.Init();
    return &made;
}

// A missing control reads as empty text, which Number and Integer then turn into 0.
std::string CStratSettingsPage::ItemText(int id) const {
    const HWND control = GetDlgItem(id);
    return control ? platform::ui::WindowText(control) : std::string();
}

void CStratSettingsPage::SetItemText(int id, const std::string& text) {
    ::SetDlgItemText(m_hWnd, id, text.c_str());
}
void CStratSettingsPage::Show(int id, bool shown) { ::ShowWindow(GetDlgItem(id), shown ? SW_SHOW : SW_HIDE); }
void CStratSettingsPage::Enable(int id, bool enabled) {
    ::EnableWindow(GetDlgItem(id), enabled ? TRUE : FALSE);
}
bool CStratSettingsPage::Checked(int id) const { return IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }

// Without a manager or a log file the line is dropped silently; logging never stands in the way of
// a change.
void CStratSettingsPage::Log(const char* prefix, const std::string& text) {
    Win32::CLogFile* log = m_context.manager ? m_context.manager->GetLogFile() : nullptr;
    if (log) log->Write(prefix, text.c_str());
}

// ---- "Предупреждения" ----

CStratSettingsSignals::CStratSettingsSignals(std::uint32_t strategy, double drawdown,
                                             const SStratSettingsContext& context)
    : CStratSettingsPage(IDD_STRATEGY_WARNINGS_PAGE, strategy, context), m_drawdown(drawdown) {}

namespace {

// The position in this array is the value stored in AutoSignal: 0 none, 1 buy, 2 sell, 3 all. The
// log lines below use the same index, so both arrays must be reordered together, and a new order
// would change the meaning of saved records.
constexpr int kModeRadios[] = {IDC_SSS_MODE_NONE, IDC_SSS_MODE_BUY, IDC_SSS_MODE_SELL, IDC_SSS_MODE_ALL};
constexpr const char* kModeLines[] = {"По стратегии %u выключены предупреждения для заявок",
                                      "По стратегии %u включены предупреждения для заявок на покупку",
                                      "По стратегии %u включены предупреждения для заявок на продажу",
                                      "По стратегии %u включены предупреждения для всех заявок"};

}  // namespace

BOOL CStratSettingsSignals::OnInitDialog(HWND, LPARAM) {
    m_level.SubclassWindow(GetDlgItem(IDC_SSS_DRAWDOWN));
    m_level.SetEditStyle(0, kEditNumeric | kEditNotNegative);
    // The settings make the record of a strategy they do not know yet, with its warnings by the
    // program's order warning.
    SStrategyTradeParams defaults;
    // For strategy 0, or without settings, the page shows a default record that lives only in this
    // method and is not stored.
    const SStrategyTradeParams& record = m_strategy != 0 && m_context.settings
                                             ? m_context.settings->GetStrategyTradeSettings(m_strategy)
                                             : defaults;
    m_mode = record.AutoSignal;
    for (int mode = 0; mode < 4; ++mode)
        CheckDlgButton(m_hWnd, kModeRadios[mode], mode == m_mode ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_SSS_SOUND, record.PlayAlarm ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_SSS_SYNCH_ON_CONNECT, record.AutoSynch ? BST_CHECKED : BST_UNCHECKED);
    // A drawdown of 0 means that the mail warning is off. The box, the level and its unit are all
    // set from this one value.
    const bool mail = m_drawdown != 0;
    CheckDlgButton(m_hWnd, IDC_SSS_MAIL, mail ? BST_CHECKED : BST_UNCHECKED);
    m_level.EnableWindow(mail);
    Enable(IDC_SSS_DRAWDOWN_UNIT, mail);
    SetItemText(IDC_SSS_DRAWDOWN, mail ? Format("%g", m_drawdown) : "0");
    return TRUE;
}

BOOL CStratSettingsSignals::OnCommand(WORD id, WORD code, HWND control) {
    if (code == BN_CLICKED) {
        // The choice is logged at the click, but it stays in m_mode and reaches the record only in
        // Apply.
        for (int mode = 0; mode < 4; ++mode)
            if (id == kModeRadios[mode]) {
                m_mode = mode;
                char line[160];
                std::snprintf(line, sizeof line, kModeLines[mode], static_cast<unsigned>(m_strategy));
                Log(kSignalsPrefix, line);
                return TRUE;
            }
        if (id == IDC_SSS_MAIL) {
            const bool mail = Checked(IDC_SSS_MAIL);
            m_level.EnableWindow(mail);
            Enable(IDC_SSS_DRAWDOWN_UNIT, mail);
            // Clearing the box also clears the level. Apply reads the level and not the box, so
            // this 0 is what records the warning as switched off.
            if (!mail) SetItemText(IDC_SSS_DRAWDOWN, "0");
            return TRUE;
        }
    }
    return CStratSettingsPage::OnCommand(id, code, control);
}

void CStratSettingsSignals::Apply() {
    if (m_strategy == 0 || !m_context.settings) return;
    auto& records = m_context.settings->GetStrategyTradeSettingsMap();
    // Must be taken before FindRecord(true), which adds the record; asked afterwards, every
    // strategy would look known.
    const bool known = records.count(m_strategy) != 0;
    SStrategyTradeParams* record = FindRecord(true);
    const bool synch = Checked(IDC_SSS_SYNCH_ON_CONNECT);
    // Compared before the new value is stored. The log line appears when the record has just been
    // made or when the setting differs, so pressing OK without a change logs nothing for a known
    // strategy.
    const bool changed = !known || record->AutoSynch != synch;
    record->AutoSignal = m_mode;
    record->PlayAlarm = Checked(IDC_SSS_SOUND);
    record->AutoSynch = synch;
    if (changed) {
        char line[160];
        std::snprintf(line, sizeof line, "Синхронизация при старте по стратегии %u была %s",
                      static_cast<unsigned>(m_strategy), synch ? "включена" : "отключена");
        Log(kSynchPrefix, line);
    }
    // The level is kept in the page itself and is not part of the strategy's record.
    m_drawdown = Number(ItemText(IDC_SSS_DRAWDOWN));
}

// ---- "Заявки" ----

CStratSettingsOrders::CStratSettingsOrders(std::uint32_t strategy, const SStratSettingsContext& context)
    : CStratSettingsPage(IDD_STRATEGY_ORDERS_PAGE, strategy, context) {}

// The strategy's board is found first, since it decides the captions, the tip, the default indent
// and whether the option controls are visible. After that the record, if there is one, fills the
// controls.
BOOL CStratSettingsOrders::OnInitDialog(HWND, LPARAM) {
    // The strategy's board, from its row of the logged-in client.
    if (CExtSystemsManager* manager = m_context.manager) {
        IAutoTradingHost& host = manager->GetHost();
        if (QvDb2::CTable* strategies = host.FindTable(IAutoTradingHost::kTradingServer, "S_STRATEGIES")) {
            const std::int64_t client = host.GetTradingClientId();
            bool found = false;
            strategies->ForEachRow([&](const QvDb2::CRow& row) {
                const auto field = [&](const char* acronym) {
                    return row.GetFieldOrDefault(*strategies, acronym, CVarType());
                };
                // A strategy may have rows for several clients, so both ids must match. The walk
                // cannot be stopped from inside, and the flag keeps the first match.
                if (found || field("I_STRATEGYID").GetInt64() != m_strategy ||
                    field("I_CLIENT_NAME").GetInt64() != client)
                    return;
                found = true;
                m_board = field("TRADEBOARD").GetString();
            });
        }
    }
    // Asked with make false, so opening the page does not add a record. Without one the members
    // keep their initial values.
    const SStrategyTradeParams* record = m_strategy != 0 ? FindRecord(false) : nullptr;
    m_offset.SubclassWindow(GetDlgItem(IDC_SSO_OFFSET_EDIT));
    m_offset.SetEditStyle(0, kEditNumeric);
    m_optionOffset.SubclassWindow(GetDlgItem(IDC_SSO_OPTION_EDIT));
    m_optionOffset.SetEditStyle(0, kEditNumeric);
    if (record) {
        m_orderType = record->OrderType;
        m_optionOrderType = record->OptionOrderType;
        m_useLast = record->UseLast;
        m_split = record->SeparateOrders;
        // The index of a radio is the stored OrderType: 0 offered, 1 offset, 2 market.
        // SetOrderType uses the same numbers.
        const int radios[] = {IDC_SSO_OFFERED, IDC_SSO_OFFSET, IDC_SSO_MARKET};
        for (int type = 0; type < 3; ++type)
            CheckDlgButton(m_hWnd, radios[type], type == m_orderType ? BST_CHECKED : BST_UNCHECKED);
        // Each edit belongs to one order type: the offset to type 1 and the slippage to type 2.
        m_offset.EnableWindow(m_orderType == 1);
        Enable(IDC_SSO_SLIPPAGE_EDIT, m_orderType == 2);
        m_optionOffset.EnableWindow(false);
        if (m_optionOrderType == 1) {
            CheckDlgButton(m_hWnd, IDC_SSO_OPTION_OFFSET, BST_CHECKED);
            m_optionOffset.EnableWindow(true);
        } else {
            // Any stored value other than 1 is shown as the theoretical price, so one of the two
            // option radios is always checked.
            CheckDlgButton(m_hWnd, IDC_SSO_OPTION_THEORETICAL, BST_CHECKED);
        }
        CheckDlgButton(m_hWnd, IDC_SSO_USE_LAST, m_useLast ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(m_hWnd, IDC_SSO_SPLIT, m_split ? BST_CHECKED : BST_UNCHECKED);
        for (int id : {IDC_SSO_SPLIT_ABOVE, IDC_SSO_SPLIT_LOTS, IDC_SSO_SPLIT_EVERY}) Enable(id, m_split);
        SetItemText(IDC_SSO_SPLIT_ABOVE, Whole(record->SeparateMaxVol));
        SetItemText(IDC_SSO_SPLIT_LOTS, Whole(record->SeparateCurVol));
        SetItemText(IDC_SSO_SPLIT_EVERY, Whole(record->SeparateTime));
        SetItemText(IDC_SSO_OFFSET_EDIT, Format("%.2f", record->PricePerc));
        SetItemText(IDC_SSO_SLIPPAGE_EDIT, Format("%.2f", record->SlipageQuota));
        SetItemText(IDC_SSO_OPTION_EDIT, Format("%.2f", record->OptionPerc));
    }
    // Hides the slippage and option controls on every board; the option ones come back below for
    // derivatives. A hidden edit still holds its text, and Apply reads it, so the stored values
    // are carried through and not lost.
    for (int id :
         {IDC_SSO_SLIPPAGE_EDIT, IDC_SSO_SLIPPAGE_LABEL, IDC_SSO_SLIPPAGE_NOTE, IDC_SSO_OPTION_GROUP,
          IDC_SSO_OPTION_THEORETICAL, IDC_SSO_OPTION_OFFSET, IDC_SSO_OPTION_LABEL, IDC_SSO_OPTION_EDIT})
        Show(id, false);
    m_lastIndent.SubclassWindow(GetDlgItem(IDC_SSO_USE_LAST_INDENT));
    m_lastIndent.SetEditStyle(0, kEditNumeric | kEditNotNegative);
    m_lastIndent.SetStep(0.01);
    // Until the record says that an indent was given, the field shows a default by board: 1.0 for
    // derivatives, 1 for bex and 0.5 for the rest.
    const bool given = record && record->LastIndentGiven;
    const char* tip = kStocksTip;
    // Derivatives are the boards where options matter, so the option group returns here, and the
    // captions and the tip switch to the futures wording.
    if (QvModel::CModel::IsDerivativesMarket(m_board)) {
        for (int id : {IDC_SSO_OPTION_GROUP, IDC_SSO_OPTION_THEORETICAL, IDC_SSO_OPTION_OFFSET,
                       IDC_SSO_OPTION_LABEL, IDC_SSO_OPTION_EDIT})
            Show(id, true);
        SetItemText(IDC_SSO_STRATEGY_GROUP, "Заявки по фьючерсам");
        SetItemText(IDC_SSO_USE_LAST, platform::ui::LoadStringText(IDS_SSO_USE_LAST_FUTURES));
        SetItemText(IDC_SSO_USE_LAST_INDENT, given ? Format("%.2f", record->UseLastIndent) : "1.0");
        tip = kFuturesTip;
    } else {
        const bool bex = QvModel::CModel::IsBexMarket(m_board);
        SetItemText(IDC_SSO_USE_LAST,
                    platform::ui::LoadStringText(bex ? IDS_SSO_USE_LAST_BEX : IDS_SSO_USE_LAST_STOCKS));
        SetItemText(IDC_SSO_USE_LAST_INDENT, given ? Format("%.2f", record->UseLastIndent)
                                             : bex ? "1"
                                                   : "0.5");
    }
    // The indent has a meaning only together with the last-price box, so it can be edited only
    // while that box is ticked; the click handler keeps the same rule.
    m_lastIndent.EnableWindow(m_useLast);
    // On other boards the first tip's control is the page itself.
    const HWND first = QvModel::CModel::IsDerivativesMarket(m_board) ? GetDlgItem(IDC_SSO_USE_LAST) : m_hWnd;
    m_tips[0] = MakeToolTip(m_hWnd, first, tip);
    m_tips[1] = MakeToolTip(m_hWnd, GetDlgItem(IDC_SSO_SPLIT), kSplitTip);
    return TRUE;
}

void CStratSettingsOrders::UpdateSplitControls() {
    // The checkbox is the source here: m_split and the three fields are derived from it, so
    // whoever changes the box must call this afterwards.
    m_split = Checked(IDC_SSO_SPLIT);
    for (int id : {IDC_SSO_SPLIT_ABOVE, IDC_SSO_SPLIT_LOTS, IDC_SSO_SPLIT_EVERY}) Enable(id, m_split);
}

// Splitting only goes with market orders.
void CStratSettingsOrders::SetOrderType(int type) {
    // The split box is cleared before UpdateSplitControls reads it. CheckDlgButton sends no click,
    // so that call is needed to pass the change on: going from type 2 to type 1 with splitting on
    // leaves the box clear and disabled, m_split false and its three fields disabled.
    m_orderType = type;
    m_offset.EnableWindow(type == 1);
    Enable(IDC_SSO_SLIPPAGE_EDIT, type == 2);
    if (type != 2) CheckDlgButton(m_hWnd, IDC_SSO_SPLIT, BST_UNCHECKED);
    Enable(IDC_SSO_SPLIT, type == 2);
    UpdateSplitControls();
}

BOOL CStratSettingsOrders::OnCommand(WORD id, WORD code, HWND control) {
    if (code == BN_CLICKED) {
        switch (id) {
            case IDC_SSO_OFFERED:
                SetOrderType(0);
                return TRUE;
            case IDC_SSO_OFFSET:
                SetOrderType(1);
                return TRUE;
            case IDC_SSO_MARKET:
                SetOrderType(2);
                return TRUE;
            case IDC_SSO_OPTION_THEORETICAL:
                // 0 stands for the theoretical price and 1 for an offset; the offset's edit is
                // open for 1 alone.
                m_optionOrderType = 0;
                m_optionOffset.EnableWindow(false);
                return TRUE;
            case IDC_SSO_OPTION_OFFSET:
                m_optionOrderType = 1;
                m_optionOffset.EnableWindow(true);
                return TRUE;
            case IDC_SSO_USE_LAST:
                m_useLast = Checked(IDC_SSO_USE_LAST);
                m_lastIndent.EnableWindow(m_useLast);
                return TRUE;
            case IDC_SSO_SPLIT:
                UpdateSplitControls();
                return TRUE;
            default:
                break;
        }
    }
    return CStratSettingsPage::OnCommand(id, code, control);
}

// Radios and boxes come from the members that OnCommand kept up to date, while the numbers are
// read from the edits only now. A number that cannot be read is stored as 0.
void CStratSettingsOrders::Apply() {
    if (m_strategy == 0) return;
    SStrategyTradeParams* record = FindRecord(true);
    if (!record) return;
    record->OrderType = m_orderType;
    record->OptionOrderType = m_optionOrderType;
    record->PricePerc = Number(ItemText(IDC_SSO_OFFSET_EDIT));
    record->SlipageQuota = Number(ItemText(IDC_SSO_SLIPPAGE_EDIT));
    record->OptionPerc = Number(ItemText(IDC_SSO_OPTION_EDIT));
    record->UseLastIndent = Number(ItemText(IDC_SSO_USE_LAST_INDENT));
    record->UseLast = m_useLast;
    record->SeparateOrders = m_split;
    record->SeparateMaxVol = Integer(ItemText(IDC_SSO_SPLIT_ABOVE));
    record->SeparateCurVol = Integer(ItemText(IDC_SSO_SPLIT_LOTS));
    record->SeparateTime = Integer(ItemText(IDC_SSO_SPLIT_EVERY));
}

// ---- "Таймеры" ----

namespace {

// Lowest values allowed for three of the timers. Loading and Apply both use this one structure, so
// the two cannot drift apart.
struct STimerBounds {
    int sendAfter = 1, checkSynch = 10, blockSynch = 3;
};
// Raises a value to the bound and leaves larger ones alone: with a bound of 10, 4 becomes 10 and
// 25 stays 25.
int AtLeast(int value, int least) { return value < least ? least : value; }

}  // namespace

CStratSettingsTimers::CStratSettingsTimers(std::uint32_t strategy, const SStratSettingsContext& context)
    : CStratSettingsPage(IDD_STRATEGY_TIMERS_PAGE, strategy, context) {}

BOOL CStratSettingsTimers::OnInitDialog(HWND, LPARAM) {
    // Opening the page does not add a record; without one the controls are left unfilled.
    SStrategyTradeParams* record = m_strategy != 0 ? FindRecord(false) : nullptr;
    if (!record) return TRUE;
    const STimerBounds least;
    CheckDlgButton(m_hWnd, IDC_SST_TIMEOUT, record->TimeOut ? BST_CHECKED : BST_UNCHECKED);
    Enable(IDC_SST_SEND_AFTER, record->TimeOut);
    // The record itself takes the bounds.
    record->SendAfter = AtLeast(record->SendAfter, least.sendAfter);
    // A stored 4 becomes 10 here, in the record and not just on screen, so the field and the
    // settings show the same value from the start.
    record->CheckSynch = AtLeast(record->CheckSynch, least.checkSynch);
    record->BlockSynch = AtLeast(record->BlockSynch, least.blockSynch);
    SetItemText(IDC_SST_SEND_AFTER, Whole(record->SendAfter));
    SetItemText(IDC_SST_CHECK_SYNCH, Whole(record->CheckSynch));
    SetItemText(IDC_SST_WAIT_FOR_DROP, Whole(record->WaitForDrop));
    SetItemText(IDC_SST_BLOCK_SYNCH, Whole(record->BlockSynch));
    return TRUE;
}

BOOL CStratSettingsTimers::OnCommand(WORD id, WORD code, HWND control) {
    // The box only opens or closes the delay field. The text in it stays, and Apply stores it
    // whether the box is ticked or not.
    if (code == BN_CLICKED && id == IDC_SST_TIMEOUT) {
        Enable(IDC_SST_SEND_AFTER, Checked(IDC_SST_TIMEOUT));
        return TRUE;
    }
    return CStratSettingsPage::OnCommand(id, code, control);
}

void CStratSettingsTimers::Apply() {
    if (m_strategy == 0) return;
    SStrategyTradeParams* record = FindRecord(true);
    if (!record) return;
    const STimerBounds least;
    record->TimeOut = Checked(IDC_SST_TIMEOUT);
    // A blank field reads as 0 and is stored as 1, the lowest delay.
    record->SendAfter = AtLeast(Integer(ItemText(IDC_SST_SEND_AFTER)), least.sendAfter);
    record->CheckSynch = AtLeast(Integer(ItemText(IDC_SST_CHECK_SYNCH)), least.checkSynch);
    // This timer may be 0, so the bound only keeps out negative values.
    record->WaitForDrop = AtLeast(Integer(ItemText(IDC_SST_WAIT_FOR_DROP)), 0);
    record->BlockSynch = AtLeast(Integer(ItemText(IDC_SST_BLOCK_SYNCH)), least.blockSynch);
    // Comes after the record has its new values. The check deadline is set anew only for a
    // strategy that is trading now for the logged-in client; for others there is nothing to
    // restart.
    CExtSystemsManager* manager = m_context.manager;
    if (manager && manager->IsStrategyTrading(static_cast<std::int32_t>(m_strategy),
                                              manager->GetHost().GetTradingClientId()))
        manager->SetStrategyCheckDeadline(static_cast<std::int32_t>(m_strategy));
}

// ---- the sheet ----

CStratSettingsSheet::CStratSettingsSheet(std::uint32_t strategy, double drawdown, const char* caption,
                                         const SStratSettingsContext& context)
    : PropertySheet(caption, 0), m_context(context) {
    res::RegisterAll();
    // Removes the Apply button, leaving OK to accept the values.
    SetFlags(PSH_NOAPPLYNOW);
    // The sheet object owns the pages through shared pointers, while the page list below gets
    // plain pointers. The pages must therefore outlive their entries in that list.
    m_signals = std::make_shared<CStratSettingsSignals>(strategy, drawdown, context);
    m_orders = std::make_shared<CStratSettingsOrders>(strategy, context);
    m_timers = std::make_shared<CStratSettingsTimers>(strategy, context);
    AddPage(m_signals.get());
    AddPage(m_orders.get());
    AddPage(m_timers.get());
}

// Members are destroyed before the base class. Without the loop the base would still list pages
// that no longer exist. Removing from the end keeps the remaining indexes valid.
CStratSettingsSheet::~CStratSettingsSheet() {
    // The pages go before the sheet that lists them.
    while (GetPageCount() > 0) RemovePage(GetPageCount() - 1);
}

// Gives 1 after OK and 2 for any other way of closing, in which case nothing is saved. A sheet
// without settings still returns 1 after OK.
int CStratSettingsSheet::Run(HWND parent) {
    if (DoModal(parent) != IDOK) return 2;
    if (m_context.settings) {
        if (Saver())
            Saver()(*m_context.settings);
        else
            m_context.settings->Save();
    }
    return 1;
}
