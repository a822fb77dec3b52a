/*
 * Runs the dialog that sends one conditional cancel request, built from four groups of radio
 * buttons: client, instrument, direction and price. OnInitDialog may preset the choices from the
 * edit context, and OnCommand answers clicks by refreshing the direction labels and the enabled
 * controls. IsComplete decides whether OK is enabled and is tested again in OnOK, which turns the
 * result of ReadConditions into one row and hands it to SendOrders. The radio buttons themselves
 * hold the choices, so no copy has to be kept in step; the two members are drawing resources.
 */
#include "terminal/orders/ui/TabEditDelOrders.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/gdi/Gdi.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "terminal/app/Model.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/foundation/Exception.h"
#include "terminal/controls/Colors.h"
#include "terminal/orders/OrderServices.h"
#include "terminal/res/orders/StopResource.h"
#include "terminal/server/OrderGate.h"
#include "terminal/tables/Table.h"

namespace {

constexpr int kDelOrdersHelpTopic = 10017;

// These arrays are what IsComplete and OnCommand walk. A new radio button has to join its array,
// or a click on it goes to the base class and its choice does not count towards a complete form.
constexpr int kClientRadios[] = {IDC_DEL_ONE_CLIENT, IDC_DEL_ALL_CLIENTS};
constexpr int kInstrumentRadios[] = {IDC_DEL_ONE_INSTRUMENT, IDC_DEL_ALL_INSTRUMENTS};
constexpr int kDirectionRadios[] = {IDC_DEL_BUY, IDC_DEL_SELL, IDC_DEL_ALL_DIRECTIONS};
constexpr int kPriceRadios[] = {IDC_DEL_ABOVE, IDC_DEL_EQUAL, IDC_DEL_BELOW, IDC_DEL_ANY_PRICE};

}  // namespace

// The font and the brush are GDI handles owned by this object. The brush is still null if no
// static control was painted, so each handle is tested first.
CTabEdit_DelOrders::~CTabEdit_DelOrders() {
    if (m_boldFont) ::DeleteObject(m_boldFont);
    if (m_faceBrush) ::DeleteObject(m_faceBrush);
}

UINT CTabEdit_DelOrders::GetDialogId() const { return IDD_DEL_ORDERS; }

bool CTabEdit_DelOrders::Checked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }

BOOL CTabEdit_DelOrders::OnInitDialog(HWND, LPARAM) {
    // WM_GETFONT returns null when the dialog uses the system font. The zeroed structure then lets
    // CreateFontIndirect choose a default face, still with the bold weight.
    LOGFONT font{};
    if (const HFONT dialogFont = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)))
        ::GetObject(dialogFont, sizeof font, &font);
    font.lfWeight = FW_BOLD;
    m_boldFont = ::CreateFontIndirect(&font);
    InitDialogControls();
    const SEditRowRequest& context = GetEditContext();
    // Four values mean a preset, in the order direction, client id, instrument, price; with
    // another count this block is skipped. CheckDlgButton changes a single button and leaves its
    // neighbours alone, so "above" is cleared by hand before "equal" is checked, or two price
    // choices could be on together.
    if (context.m_values.size() == 4) {
        ::CheckDlgButton(m_hWnd, IDC_DEL_ONE_CLIENT, BST_CHECKED);
        ::CheckDlgButton(m_hWnd, IDC_DEL_ONE_INSTRUMENT, BST_CHECKED);
        const std::string direction = QvOrder::ValueText(context.m_values[0]);
        // "3" selects buy and "4" selects sell. Other text checks neither button here.
        if (direction == "3") ::CheckDlgButton(m_hWnd, IDC_DEL_BUY, BST_CHECKED);
        if (direction == "4") ::CheckDlgButton(m_hWnd, IDC_DEL_SELL, BST_CHECKED);
        std::string name;
        // The name stays empty without a model or when the lookup gives id -1, and the client
        // combo then keeps the selection it had.
        if (QvModel::CModel* model = GetModel()) {
            const QvModel::SClientInfo client =
                model->GetClient(std::atoi(QvOrder::ValueText(context.m_values[1]).c_str()));
            if (client.id != -1) name = client.fullName;
        }
        if (app::IServerAccess* servers = OrderServices().servers)
            if (!context.m_strMarket.empty()) servers->SetCurrentMarket(0, context.m_strMarket.c_str());
        // CB_SELECTSTRING picks the first entry that begins with the given text, ignoring case,
        // and keeps the old selection when none does.
        const std::string instrument = QvOrder::ValueText(context.m_values[2]);
        ::SendDlgItemMessage(m_hWnd, IDC_EDITOR_INSTRUMENT, CB_SELECTSTRING, 0,
                             reinterpret_cast<LPARAM>(instrument.c_str()));
        if (!name.empty())
            ::SendDlgItemMessage(m_hWnd, IDC_EDITOR_CLIENT, CB_SELECTSTRING, 0,
                                 reinterpret_cast<LPARAM>(name.c_str()));
        ::SetDlgItemText(m_hWnd, IDC_DEL_PRICE, QvOrder::ValueText(context.m_values[3]).c_str());
        ::CheckDlgButton(m_hWnd, IDC_DEL_ABOVE, BST_UNCHECKED);
        ::CheckDlgButton(m_hWnd, IDC_DEL_EQUAL, BST_CHECKED);
    }
    // CheckDlgButton sends no click notification, so OnCommand has not seen the choices made
    // above; the two updates have to follow them here.
    UpdateStates();
    UpdateDirectionLabels();
    return TRUE;
}

bool CTabEdit_DelOrders::IsComplete() const {
    const auto any = [this](const auto& group) {
        for (int id : group)
            if (Checked(id)) return true;
        return false;
    };
    return any(kClientRadios) && any(kInstrumentRadios) && any(kDirectionRadios) && any(kPriceRadios);
}

// A field is disabled while its "all" or "any price" button is checked, and stays enabled while
// its group has no choice yet. This has to run after a change of radio button, because OK follows
// IsComplete through this call.
void CTabEdit_DelOrders::UpdateStates() {
    ::EnableWindow(GetDlgItem(IDC_EDITOR_CLIENT), !Checked(IDC_DEL_ALL_CLIENTS));
    ::EnableWindow(GetDlgItem(IDC_EDITOR_INSTRUMENT), !Checked(IDC_DEL_ALL_INSTRUMENTS));
    ::EnableWindow(GetDlgItem(IDC_DEL_PRICE), !Checked(IDC_DEL_ANY_PRICE));
    ::EnableWindow(GetDlgItem(IDOK), IsComplete());
}

// Gives the label of the checked direction the bold font and the other one the dialog's font, then
// repaints both at once. The repaint also makes the labels ask for their colour again, which
// ProcessWindowMessage picks from the same radio buttons.
void CTabEdit_DelOrders::UpdateDirectionLabels() {
    const HFONT normal = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    for (const auto& [label, radio] :
         {std::pair{IDC_DEL_BUY_LABEL, IDC_DEL_BUY}, std::pair{IDC_DEL_SELL_LABEL, IDC_DEL_SELL}}) {
        const HWND window = GetDlgItem(label);
        ::SendMessage(window, WM_SETFONT,
                      reinterpret_cast<WPARAM>(Checked(radio) && m_boldFont ? m_boldFont : normal), TRUE);
        ::InvalidateRect(window, nullptr, TRUE);
        ::UpdateWindow(window);
    }
}

// Takes the form as it stands, without testing it; OnOK calls IsComplete first. The "all" flags
// are needed to read the specific values: buy is false both for sell and for all directions, and
// allDirections tells the two apart.
QvOrder::SCancelConditions CTabEdit_DelOrders::ReadConditions() const {
    QvOrder::SCancelConditions c;
    QvModel::CModel* model = GetModel();
    c.board = model ? model->GetCurrentMarketCode() : std::string();
    c.allClients = Checked(IDC_DEL_ALL_CLIENTS);
    // The client comes from the model's current client, not from the text of the client combo.
    c.clientId = model ? static_cast<unsigned long>(model->GetCurrentClient().id) : 0;
    c.allInstruments = Checked(IDC_DEL_ALL_INSTRUMENTS);
    const std::string code = platform::ui::WindowText(GetDlgItem(IDC_EDITOR_INSTRUMENT));
    // The lookup is by board and code, so board has to be filled before this point.
    if (model) c.instrument = model->GetInstrumentBySecCode(c.board, code).shortName;
    c.allDirections = Checked(IDC_DEL_ALL_DIRECTIONS);
    c.buy = Checked(IDC_DEL_BUY);
    c.anyPrice = Checked(IDC_DEL_ANY_PRICE);
    // "Above" gives 1 and "equal" gives 0. Both "below" and "any price" give -1, and anyPrice
    // separates them.
    c.level = Checked(IDC_DEL_ABOVE) ? 1 : Checked(IDC_DEL_EQUAL) ? 0 : -1;
    c.price = platform::ui::WindowText(GetDlgItem(IDC_DEL_PRICE));
    return c;
}

void CTabEdit_DelOrders::OnOK() {
    // Repeats the test behind the disabled OK button, for calls that arrive another way.
    if (!IsComplete()) return;
    const QvOrder::SCancelConditions conditions = ReadConditions();
    connectors::IRouteServices* services = connectors::GetRouteServices();
    try {
        // This is inside the try so that a Win32::CException from finding the table or filling the
        // row ends in ReportError, with the editor left open.
        QvDb2::CTable& table = FindEditedTable();
        // The conditions leave as a cancel does: asked by its switch, signed where the server wants it,
        // the price as a number.
        QvOrder::SOrderAction action;
        action.server = services ? services->GetServerController(GetEditContext().m_nServer) : nullptr;
        action.owner = m_hWnd;
        action.warning = "del_order";
        action.question = "Снять заявки по условию?";
        QvOrder::SGateOrder& order = action.orders.emplace_back();
        order.transaction = table.GetName();
        order.cancel = true;
        // Board A with instrument B is named "A B"; with all instruments the name is just "A".
        order.name =
            conditions.board + (conditions.allInstruments ? std::string() : " " + conditions.instrument);
        order.row = QvDb2::CRow(table);
        for (const auto& [acronym, value] : QvOrder::CancelConditionFields(conditions))
            order.row.TrySetField(table, acronym, value);
        if (const std::optional<QvOrder::SFigure> price = QvOrder::CancelPriceFigure(conditions))
            order.figures.push_back(*price);
        // What did not go is told, and the editor stays open.
        if (QvOrder::SendOrders(action)) CloseDialog();
    } catch (const Win32::CException& e) {
        ReportError(e.GetMessage(), true);
    }
}

BOOL CTabEdit_DelOrders::OnCommand(WORD id, WORD code, HWND control) {
    // BN_CLICKED and STN_CLICKED are both 0, so clicks on buttons and on the text labels pass.
    // Combo and edit notifications carry other codes and go to the base class.
    if (code != 0) return CQvDlgBase::OnCommand(id, code, control);
    switch (id) {
        case IDC_DEL_BUY_LABEL:
        case IDC_DEL_SELL_LABEL:
        case IDC_DEL_ALL_LABEL: {
            const int radio = id == IDC_DEL_BUY_LABEL    ? IDC_DEL_BUY
                              : id == IDC_DEL_SELL_LABEL ? IDC_DEL_SELL
                                                         : IDC_DEL_ALL_DIRECTIONS;
            // A click on a label acts as a click on its radio button. The whole group is set by
            // hand, since no automatic radio behaviour runs here, and the two updates below must
            // be called for the same reason.
            for (int other : kDirectionRadios)
                ::CheckDlgButton(m_hWnd, other, other == radio ? BST_CHECKED : BST_UNCHECKED);
            UpdateDirectionLabels();
            UpdateStates();
            return TRUE;
        }
        default:
            break;
    }
    const auto in = [id](const auto& radios) {
        for (int r : radios)
            if (r == id) return true;
        return false;
    };
    if (in(kClientRadios) || in(kInstrumentRadios) || in(kDirectionRadios) || in(kPriceRadios)) {
        if (in(kDirectionRadios)) UpdateDirectionLabels();
        UpdateStates();
        return TRUE;
    }
    return CQvDlgBase::OnCommand(id, code, control);
}

BOOL CTabEdit_DelOrders::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT& result) {
    if (OpenHelpOnRequest(message, wParam, kDelOrdersHelpTopic)) {
        result = TRUE;
        return TRUE;
    }
    // A static control asks for its colours before it paints. The text colour is set on its device
    // context, and the background brush travels back through result.
    if (message == WM_CTLCOLORSTATIC) {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        COLORREF colour = ::GetSysColor(COLOR_BTNTEXT);
        if (id == IDC_DEL_BUY_LABEL && Checked(IDC_DEL_BUY))
            colour = ShiftColorBrightness(RGB(0, 255, 0), -120);
        if (id == IDC_DEL_SELL_LABEL && Checked(IDC_DEL_SELL)) colour = RGB(255, 0, 0);
        ::SetTextColor(dc, colour);
        ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
        // Windows does not free a brush returned for this message, so one is made at the first
        // paint and reused instead of a new handle for each paint.
        if (!m_faceBrush) m_faceBrush = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
        result = reinterpret_cast<LRESULT>(m_faceBrush);
        return TRUE;
    }
    return CQvDlgBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// The registered name is the same text that GetEditorClass returns, and the two must stay equal.
// The factory ignores the request; the dialog reads it later through GetEditContext.
void RegisterDelOrdersEditor(app::IWindowOpeners& openers) {
    openers.RegisterRowEditor("CTabEdit_DelOrders", [](const SEditRowRequest&) {
        return std::unique_ptr<app::IRowEditor>(std::make_unique<CTabEdit_DelOrders>());
    });
}
