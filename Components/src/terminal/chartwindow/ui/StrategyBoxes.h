#pragma once
// The strategies' boxes (dialog 620): an order's confirmation, whose "Да" sends it once and "Нет"
// drops it, and a signal's notification, whose check boxes stop the notifications of the strategy
// or of all strategies. Each is a modeless window of its own; a closed one is freed at the next box.
// GUI thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/strategies/StrategyMarket.h"

class CMessageBoxDlg : public platform::ui::Dialog {
public:
    static constexpr int kText = 1414, kThisStrategy = 1886, kAllStrategies = 1887;
    enum EMode { kConfirmation = 0, kNotification = 1 };

    CMessageBoxDlg(const void* owner, EMode mode, std::string caption, std::string text)
        : Dialog(0), m_owner(owner), m_mode(mode), m_caption(std::move(caption)), m_text(std::move(text)) {}
    ~CMessageBoxDlg() override;

    // The modeless window, centred, or over `place` when it is not empty.
    HWND Open(const RECT* place = nullptr);
    bool IsOpen() const { return m_hWnd && IsWindow(m_hWnd); }
    void Close();
    void SetText(const std::string& text);
    const void* GetOwner() const { return m_owner; }
    EMode GetMode() const { return m_mode; }

    std::function<bool()> send;             // a confirmation's order
    std::function<void(bool all)> disable;  // a notification's check boxes

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    const void* m_owner;
    EMode m_mode;
    std::string m_caption;
    std::string m_text;
};

class CStrategyBoxes : public IStrategyBoxes {
public:
    ~CStrategyBoxes() override;
    void Confirm(const void* owner, const std::string& text, std::function<bool()> send) override;
    bool HasOpenConfirmation(const void* owner) const override;
    void Notify(const void* owner, const std::string& caption, const std::string& text,
                std::function<void(bool all)> disable) override;
    void CloseBoxes(const void* owner) override;

    const std::vector<std::unique_ptr<CMessageBoxDlg>>& GetBoxes() const { return m_boxes; }

private:
    void Purge();
    std::vector<std::unique_ptr<CMessageBoxDlg>> m_boxes;
};
