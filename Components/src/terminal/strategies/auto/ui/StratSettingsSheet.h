#pragma once
// "Настройки стратегии": the modal sheet of one operating strategy's trade parameters, kept in the
// settings under the strategy's id: "Предупреждения" (679: which signal orders ask first, the sound,
// the drawdown mail level, synchronisation at connection), "Заявки" (680: order type and price
// offsets, the last price with an offset, splitting) and "Таймеры" (681: time-outs and the
// synchronisation's check and repeat intervals). OK applies the pages that were shown, in that order,
// then saves the settings; a strategy id of 0 stores nothing. GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/controls/ui/EditEx.h"

class CSettings;
class CExtSystemsManager;
struct SStrategyTradeParams;

// What the pages work with: the settings, and the automatic-trading engine for its log, the strategy
// table and the check deadlines (null: none of those).
struct SStratSettingsContext {
    CSettings* settings = nullptr;
    CExtSystemsManager* manager = nullptr;
};

class CStratSettingsPage : public platform::ui::PropertyPage {
public:
    CStratSettingsPage(UINT templateId, std::uint32_t strategy, const SStratSettingsContext& context)
        : PropertyPage(templateId), m_strategy(strategy), m_context(context) {}
    // The page's controls into the strategy's record; nothing for strategy 0.
    virtual void Apply() = 0;

protected:
    LRESULT OnApply() override {
        Apply();
        return PSNRET_NOERROR;
    }
    // The strategy's record, made with the defaults when it has none; null without settings.
    SStrategyTradeParams* FindRecord(bool make);
    std::string ItemText(int id) const;
    void SetItemText(int id, const std::string& text);
    void Show(int id, bool shown);
    void Enable(int id, bool enabled);
    bool Checked(int id) const;
    void Log(const char* prefix, const std::string& text);

    std::uint32_t m_strategy;
    SStratSettingsContext m_context;
};

class CStratSettingsSignals : public CStratSettingsPage {
public:
    CStratSettingsSignals(std::uint32_t strategy, double drawdown, const SStratSettingsContext& context);
    void Apply() override;
    int GetMode() const { return m_mode; }
    double GetDrawdownLevel() const { return m_drawdown; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    int m_mode = 0;
    double m_drawdown;
    CEditEx m_level;
};

class CStratSettingsOrders : public CStratSettingsPage {
public:
    CStratSettingsOrders(std::uint32_t strategy, const SStratSettingsContext& context);
    void Apply() override;
    const std::string& GetBoard() const { return m_board; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    void SetOrderType(int type);
    void UpdateSplitControls();

    std::string m_board;
    int m_orderType = 2;
    int m_optionOrderType = 0;
    bool m_useLast = false;
    bool m_split = false;
    CEditEx m_offset, m_optionOffset, m_lastIndent;
    HWND m_tips[2] = {nullptr, nullptr};
};

class CStratSettingsTimers : public CStratSettingsPage {
public:
    CStratSettingsTimers(std::uint32_t strategy, const SStratSettingsContext& context);
    void Apply() override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
};

class CStratSettingsSheet : public platform::ui::PropertySheet {
public:
    CStratSettingsSheet(std::uint32_t strategy, double drawdown, const char* caption,
                        const SStratSettingsContext& context);
    ~CStratSettingsSheet() override;

    // Runs the sheet modally over the parent: 1 after OK (the settings saved), 2 after Cancel.
    int Run(HWND parent);
    CStratSettingsSignals& GetSignalsPage() { return *m_signals; }
    CStratSettingsOrders& GetOrdersPage() { return *m_orders; }
    CStratSettingsTimers& GetTimersPage() { return *m_timers; }

private:
    std::shared_ptr<CStratSettingsSignals> m_signals;
    std::shared_ptr<CStratSettingsOrders> m_orders;
    std::shared_ptr<CStratSettingsTimers> m_timers;
    SStratSettingsContext m_context;
};

// How the program writes its settings file (the demo keeps its own server out of it); by default
// CSettings::Save.
void SetStrategySettingsSaver(std::function<void(CSettings&)> save);
