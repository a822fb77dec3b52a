#pragma once
// The order confirmations (689, "Подтверждение"): the order's parameters and "Да" / "Нет". The plain
// orders ask modally and their caller sends; a strategy's order asks in a modeless window, which sends
// the order itself on "Да". Each answers once: a second click, the close box or the 15-minute timer
// after the answer do nothing; the timer and a newer order of the same key decline. The application
// controller keeps the open ones by key.

#include <memory>
#include <string>

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/app/OpenDialogs.h"
#include "terminal/connectors/OrderDescription.h"

class COrder;
namespace Win32 {
class CLogFile;
}

class COrderConfirmDlg : public platform::ui::Dialog, public app::IOrderConfirmDialog {
public:
    static constexpr UINT_PTR kTimeoutTimer = 1;
    static constexpr UINT kTimeoutMilliseconds = 900000;
    // Why a confirmation was declined.
    enum : int { kDeclinedByUser = 0, kTimedOut = 1, kReplaced = 2 };

    COrderConfirmDlg();
    ~COrderConfirmDlg() override;

    std::string GetOrderReference() const override { return m_key; }
    void CloseAsCancelled() override;

    // The prepared caption, or "<265> <key> (<local time>)".
    std::string GetCaption();
    const std::string& GetBody() const { return m_body; }
    bool IsAnswered() const { return m_answered; }

protected:
    virtual void PrepareText() {}
    virtual void OnConfirmed() {}
    virtual void OnDeclined(int reason) { (void)reason; }

    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

    // Runs dialog 689 modally; TRUE when it ended with "Да".
    int ShowModal();

    bool m_captionSet = false;
    std::string m_caption;
    std::string m_body;
    bool m_modal = true;
    std::string m_key;

private:
    // The one answer; later ones are dropped.
    void Answer(bool yes, int reason);

    bool m_answered = false;
    bool m_confirmed = false;
};

// A strategy's signal or synchronisation order: modeless, over the main window.
class CTmOrderConfirmDlg : public COrderConfirmDlg {
public:
    explicit CTmOrderConfirmDlg(COrder& order);
    int Show() override;

protected:
    void PrepareText() override;
    void OnConfirmed() override;
    void OnDeclined(int reason) override;

private:
    void Log(const std::string& text);

    Win32::CLogFile* m_log = nullptr;
    COrder& m_order;
};

// A plain or simple router order: modal; the caller sends.
class CTmSimpleOrderConfirmDlg : public COrderConfirmDlg {
public:
    explicit CTmSimpleOrderConfirmDlg(COrder& order);
    int Show() override { return ShowModal(); }

protected:
    void PrepareText() override;

private:
    COrder& m_order;
};

// An order description the ticket checks before it becomes an order.
class CSimpleOrderConfirmDlg : public COrderConfirmDlg {
public:
    explicit CSimpleOrderConfirmDlg(const SOrderDescription& description);
    int Show() override { return ShowModal(); }

protected:
    void PrepareText() override;

private:
    SOrderDescription m_description;
};

// The modal confirmation of a description; true when the user said "Да".
bool ConfirmOrderDescription(const SOrderDescription& description);
