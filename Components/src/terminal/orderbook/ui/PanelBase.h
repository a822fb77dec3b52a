#pragma once
// The one-click trading panels of the order books: the base every panel shares (the instrument
// context its host hands it, its window and its refresh), the events the command panels raise to
// their host, the online test of order buttons and the sticky-quantity button. GUI thread only.

#include <initializer_list>
#include <string>

#include "platform/gdi/Icons.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/ImageButton.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/controls/ui/EditEx.h"
#include "terminal/tables/RowEditRequest.h"

class CServerController;
namespace QvModel {
class CModel;
}
namespace QvController {
class CDataConsumerSupport;
}
namespace QvDb2 {
class CTable;
class CRow;
}  // namespace QvDb2

// The host of the market-order panel.
class IEvents_PanelCommandByMarket {
public:
    virtual void OnBuyMarket() = 0;
    virtual void OnSellMarket() = 0;
    virtual void OnGoToLast() = 0;

protected:
    ~IEvents_PanelCommandByMarket() = default;
};

// The host of the order-cancel panel.
class IEvents_PanelOrderCancel {
public:
    virtual void OnCancelBuy() = 0;
    virtual void OnCancelSell() = 0;
    virtual void OnCancelAll() = 0;

protected:
    ~IEvents_PanelOrderCancel() = default;
};

// The offset is 0 when the panel's offset box is off.
class IEvents_PanelCommandBidAsk {
public:
    virtual void OnBuyBid(double offset) = 0;
    virtual void OnSellAsk(double offset) = 0;

protected:
    ~IEvents_PanelCommandBidAsk() = default;
};

class IEvents_PanelCommandStairs {
public:
    virtual void OnBuyStairs(int count, double step) = 0;
    virtual void OnSellStairs(int count, double step) = 0;

protected:
    ~IEvents_PanelCommandStairs() = default;
};

class IEvents_PanelCommandMove {
public:
    virtual void OnMoveBuy(bool raise, double amount) = 0;
    virtual void OnMoveSell(bool raise, double amount) = 0;

protected:
    ~IEvents_PanelCommandMove() = default;
};

class IEvents_PanelUsers {
public:
    // Empty while the account list is disabled.
    virtual void OnAccountChanged(const std::string& account) = 0;

protected:
    ~IEvents_PanelUsers() = default;
};

// The context: m_nServer the server connection the panel works with, m_strTable the quotes table its
// host shows, m_strMarket the board, m_values[0] the security code (the fast order panels read
// [1] buy when not 0, [2] the price, [3] the quantity).
class CPanelBase {
public:
    virtual ~CPanelBase() = default;

    // The panel's dialog as a child of `parent`, with a sunken edge.
    virtual HWND Create(HWND parent) = 0;
    // Null before Create and after the window went.
    virtual HWND GetHwnd() const = 0;
    // Kept whether or not the window exists; a panel that exists shows it where its kind says.
    virtual void SetContext(const SEditRowRequest& context) { m_context = context; }
    virtual void Refresh() = 0;

    const SEditRowRequest& GetContext() const { return m_context; }

protected:
    // The context's security code; empty without values.
    std::string SecCode() const;
    CServerController* Server() const;
    QvModel::CModel* Model() const;
    // The server's initial load is complete (and not lost since) and its data ready.
    bool IsServerOnline() const;
    // A message box of resource texts with the error caption, no owner.
    static void ShowPanelError(unsigned textId);
    // The minimum step of the context's instrument in its server's model; 0 when it is not known.
    double MinStep() const;
    // Adds the sunken edge Create gives every panel.
    static void AddClientEdge(HWND panel);

    SEditRowRequest m_context;
};

// A panel's dialog: made from its template as a child of the host with the sunken edge, destroyed
// with the panel. With `refreshOnContext` a new context refreshes a panel whose window exists.
class CPanelDialog : public platform::ui::Dialog, public CPanelBase {
public:
    ~CPanelDialog() override;

    HWND Create(HWND parent) override;
    HWND GetHwnd() const override { return m_hWnd; }
    void SetContext(const SEditRowRequest& context) override;

protected:
    CPanelDialog(UINT dialog, bool refreshOnContext) : Dialog(dialog), m_refreshOnContext(refreshOnContext) {}
    // The edit of that id as an amount of the panel: up to ten digits, not negative, "0" at first.
    void InitAmountEdit(CEditEx& edit, int id, const char* tip);

private:
    bool m_refreshOnContext;
};

// A list of `count` 16x16 images of that bitmap, magenta transparent; a panel keeps one per bitmap for
// the run.
HIMAGELIST LoadPanelImages(WORD bitmap, int count);

// Button 1472: the quantity that later order forms reuse. It shows icon 408 while on, 409 while off.
class CStickyButton {
public:
    ~CStickyButton();
    void Attach(HWND button);
    void Detach();
    void Show(bool on);
    bool IsOn() const { return m_on; }
    // On as the application controller's flag says; on, the sticky value goes into the quantity
    // edit (PutValue). Whether it is on.
    bool ShowController(HWND quantity);
    // The sticky value, selected and focused, in the quantity edit.
    void PutValue(HWND quantity);
    // A click: off clears the controller's value, on stores the quantity's number.
    void Toggle(HWND quantity);
    HWND GetHwnd() const { return m_button.m_hWnd; }

private:
    platform::ui::ImageButton m_button;
    HIMAGELIST m_images = nullptr;
    bool m_on = false;
};

// The rectangle of a dialog's marker control in the dialog's client coordinates; the markers stay
// hidden and the dialog paints in their place.
RECT MarkerRect(HWND dialog, int marker);
// The plus or minus of the bid/ask and move panels in a marker rectangle: a minus in red, a plus in
// RGB(128,127,0).
void DrawPanelSign(HDC dc, const RECT& marker, bool plus);
// The price edits' spin step follows the instrument's minimum step; their text becomes the step only
// while `writeText` (the first refresh), so later refreshes keep what the user typed.
void ApplyPriceStep(double minStep, std::initializer_list<CEditEx*> edits, bool writeText);
// The consumer support of the server of that index; null without one.
QvController::CDataConsumerSupport* ServerSupport(int serverIndex);
// A field of a row as text; empty where the table has no such column.
std::string PanelFieldText(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym);
// A number typed into a panel's edit: "%lf" of the text, 0 for one that is no number.
double ReadPanelNumber(HWND edit);

// The quantity text as the sticky value reads it: "%d" of the text, 0 for one that is no number.
int ReadStickyQuantity(const std::string& text);
// A resource text of the panels; empty when there is none.
std::string PanelText(unsigned id);
// The window text of a control.
std::string ControlText(HWND control);
