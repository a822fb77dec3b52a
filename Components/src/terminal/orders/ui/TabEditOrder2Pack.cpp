// The ticket's "В пакет": its order, built as for sending but not sent, goes to the order packs
// through the main window.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Resource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/Model.h"
#include "terminal/orders/OrderPacks.h"
#include "terminal/orders/ui/OrderPacksView.h"
#include "terminal/orders/ui/TabEditOrder2.h"
#include "terminal/res/orders/PackResource.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/values/Row.h"

COrderPacksModel* CTabEdit_Order2::s_orderPacks = nullptr;

void CTabEdit_Order2::SetOrderPacks(COrderPacksModel* packs) { s_orderPacks = packs; }

void CTabEdit_Order2::OnAddToPack() {
    CQvAdminController* controller = GetAdminController();
    if (!s_orderPacks || !controller || !m_hWnd) return;
    // The pack: a new one or one of the packs, by its place among the names.
    std::vector<std::string> names;
    s_orderPacks->GetOrderPackNames(names);
    const HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, CPackView::kMenuNewPack,
               platform::ui::LoadStringText(IDS_PACK_TO_NEW).c_str());
    for (size_t i = 0; i < names.size(); ++i)
        AppendMenu(menu, MF_STRING, CPackView::kMenuFirstPack + i,
                   (platform::ui::LoadStringText(IDS_PACK_TO_PACK) + names[i]).c_str());
    RECT button{};
    ::GetWindowRect(GetDlgItem(IDC_TICKET_PACK), &button);
    const int command = static_cast<int>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, button.left, button.bottom, 0, m_hWnd, nullptr));
    DestroyMenu(menu);
    if (command != CPackView::kMenuNewPack &&
        (command < CPackView::kMenuFirstPack ||
         command - CPackView::kMenuFirstPack >= static_cast<int>(names.size())))
        return;
    const bool newPack = command == CPackView::kMenuNewPack;

    SOrderFormState state;
    if (QvModel::CModel* model = GetModel()) {
        state.user = model->GetCurrentClient().login;
        state.market = model->GetCurrentMarket().name;
    }
    state.account = Text(IDC_TICKET_ACCOUNT);
    state.brokerref = Text(IDC_TICKET_BROKERREF);
    state.instrument = InstrumentText();
    state.direction = m_isBuy ? "Покупка" : "Продажа";
    state.price = Text(IDC_TICKET_PRICE);
    state.volume = Text(IDC_TICKET_QUANTITY);
    // The ticket's controls under their names; the PFTS quantities and the two validity radios stay
    // empty, as the form state promises.
    const std::pair<int, int> texts[] = {{0, IDC_TICKET_REMAINDER},       {1, IDC_TICKET_SETTLE},
                                         {2, IDC_TICKET_PARTNER},         {3, IDC_TICKET_DEPO},
                                         {4, IDC_EDITOR_INSTRUMENT},      {5, IDC_TICKET_ACCOUNT},
                                         {6, IDC_TICKET_BROKERREF},       {7, IDC_TICKET_PRICE},
                                         {8, IDC_TICKET_QUANTITY},        {9, IDC_TICKET_PFTS_FROM},
                                         {10, IDC_TICKET_PFTS_TO},        {11, IDC_TICKET_HIDDEN},
                                         {12, IDC_TICKET_ORDER_SUM},      {13, IDC_TICKET_DELIVERY_DAYS},
                                         {14, IDC_TICKET_RATE},           {15, IDC_TICKET_TERM},
                                         {16, IDC_TICKET_REFUND},         {17, IDC_TICKET_DISCOUNT_START},
                                         {18, IDC_TICKET_DISCOUNT_LOWER}, {19, IDC_TICKET_DISCOUNT_UPPER},
                                         {20, IDC_TICKET_REFERENCE},      {21, IDC_TICKET_COMMENT},
                                         {24, IDC_TICKET_HEDGE_DATE}};
    for (const auto& [field, id] : texts) state.controlTexts[static_cast<size_t>(field)] = Text(id);
    const std::pair<int, int> checks[] = {
        {0, IDC_TICKET_USE_MARGIN}, {1, IDC_TICKET_HEDGE},         {2, IDC_TICKET_MARKET_PRICE},
        {3, IDC_TICKET_TERM_DENY},  {4, IDC_TICKET_IN_SYSTEM},     {5, IDC_TICKET_TO_TRADER},
        {6, IDC_TICKET_EQUAL},      {7, IDC_TICKET_RANGE},         {8, IDC_TICKET_NON_EXCHANGE},
        {9, IDC_TICKET_EXCHANGE},   {12, IDC_TICKET_IGNORE_LIMITS}};
    for (const auto& [field, id] : checks)
        state.checkStates[static_cast<size_t>(field)] = static_cast<int>(::IsDlgButtonChecked(m_hWnd, id));

    std::unique_ptr<QvDb2::CRow> row;
    int server = 0;
    std::string transaction;
    if (!SendOrder(&row, &server, &transaction, false) || !row) return;
    state.ServerType = server;
    state.transactionName = transaction;
    CServerController* controllerOfServer = Server();
    state.SetFieldsFromRow(row.get(), controllerOfServer ? &controllerOfServer->GetCatalog() : nullptr);
    state.targetIndex =
        newPack ? -1 : s_orderPacks->FindPackIndexByName(names[command - CPackView::kMenuFirstPack]);
    ::SendMessage(controller->GetMainWindow(), kOrderToPackMessage, reinterpret_cast<WPARAM>(&state),
                  newPack ? kHandOverNewPack : kHandOverToPack);
    CloseDialog();
}
