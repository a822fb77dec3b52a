#pragma once
// The registration of each area's tables, called by RegisterAll.

namespace res::foundation {
void Register();
}  // namespace res::foundation

namespace res::dialogs {
void Register();
}  // namespace res::dialogs
namespace res::formulas {
void Register();
}  // namespace res::formulas
namespace res::app {
void Register();
}  // namespace res::app
namespace res::server {
void Register();
}  // namespace res::server
namespace res::mainframe {
void Register();
void RegisterMainMenu();
// The tray, the notification popups and the desks.
void RegisterDesks();
}  // namespace res::mainframe
namespace res::charts {
void Register();
// The chart dialogs.
void RegisterDialogs();
// The indicator picker and the indicator settings pages.
void RegisterIndicatorDialogs();
// The price level of a chart's order or level.
void RegisterLevelDialog();
}  // namespace res::charts
namespace res::exports {
void Register();
}  // namespace res::exports
namespace res::extproto {
void Register();
}  // namespace res::extproto
namespace res::tableview {
void Register();
void RegisterMenus();
}  // namespace res::tableview
namespace res::backoffice {
void Register();
}  // namespace res::backoffice
namespace res::messaging {
void Register();
}  // namespace res::messaging
namespace res::settings {
void Register();
}  // namespace res::settings
namespace res::orderbook {
void Register();
// The extended order book's settings pages.
void RegisterSettings();
// The classic order book's settings dialog.
void RegisterClassicSettings();
// The book's context menu, rows dump and name filter.
void RegisterTrading();
}  // namespace res::orderbook
namespace res::options {
void Register();
void RegisterDialogs();
}  // namespace res::options
namespace res::clients {
void Register();
}  // namespace res::clients
namespace res::connectors {
void Register();
}  // namespace res::connectors
namespace res::orders {
void Register();
// The BEX board's order editor, its pages, the match reference and the transfer request.
void RegisterBex();
// The order packs' views and the ticket's pack menu.
void RegisterPacks();
}  // namespace res::orders
// The conditional orders' editors.
namespace res::stops {
void Register();
}  // namespace res::stops
// The automatic strategies' question, trade window and settings pages.
namespace res::autostrategies {
void Register();
}  // namespace res::autostrategies
// The strategy editor's steps, its order parameters and the strategies list.
namespace res::strategies {
void Register();
// The market-maker robot's view, its configurations and its journal.
void RegisterMarketMaker();
}  // namespace res::strategies
