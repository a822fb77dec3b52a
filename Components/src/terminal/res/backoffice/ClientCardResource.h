/*
 * Ties the templates of the card to the code that fills and reads its controls: both sides use
 * these numbers, so a number changed here changes for both at once. Numbers need to be unique
 * within one dialog window only, and they follow neither the order of the rows nor that of the
 * tabs. Plain captions carry literal numbers in the templates and have no name here.
 */
#pragma once
// Identifiers of the client card ("Учетные данные клиентов") and its two pages. The pages share a few
// numbers, so each control is named by its page.

namespace res::backoffice {

inline constexpr int IDD_CLIENT_CARD = 484;
inline constexpr int IDD_CLIENT_BASIC = 481;
inline constexpr int IDD_CLIENT_EXTRA = 483;
inline constexpr int IDC_CARD_TABS = 1504;

// "Общая информация"
inline constexpr int IDC_CARD_FULLNAME = 1576;
// A caption gets a name here, as this one does, where code can address it, for instance to hide or
// disable it together with its field.
inline constexpr int IDC_CARD_STATUS_LABEL = 1038;
inline constexpr int IDC_CARD_STATUS = 1577;
inline constexpr int IDC_CARD_LOGIN = 1578;
inline constexpr int IDC_CARD_PASSWORD = 1580;
inline constexpr int IDC_CARD_RESET = 1607;
inline constexpr int IDC_CARD_LOCKED = 1581;
inline constexpr int IDC_CARD_ENTER_LOCKED = 1582;
// Blocks the login from the date in IDC_CARD_ENTER_BLOCKED_DATE on, while IDC_CARD_ENTER_LOCKED
// has no date.
inline constexpr int IDC_CARD_ENTER_BLOCKED = 1583;
inline constexpr int IDC_CARD_ENTER_BLOCKED_DATE = 1519;
inline constexpr int IDC_CARD_CRYPTO = 1584;
inline constexpr int IDC_CARD_KEY_LABEL = 1610;
inline constexpr int IDC_CARD_KEY = 1585;
inline constexpr int IDC_CARD_PASSWORD_DAYS = 1514;
inline constexpr int IDC_CARD_SSL = 1026;
inline constexpr int IDC_CARD_RUR_TYPE = 1586;
inline constexpr int IDC_CARD_CREDIT_LABEL = 1040;
inline constexpr int IDC_CARD_CREDIT = 1515;
inline constexpr int IDC_CARD_BROKER = 1595;
inline constexpr int IDC_CARD_TARIFF = 1587;
// The list of forbidden instruments; forbidden counterparties are IDC_CARD_REJECT and
// IDC_CARD_REJECT_PARTNERS.
inline constexpr int IDC_CARD_REJECT_LIST = 1588;
inline constexpr int IDC_CARD_INTEREST_RATE = 1589;
inline constexpr int IDC_CARD_COMMON_LIMITS = 1590;
inline constexpr int IDC_CARD_DISCOUNTS = 1594;
inline constexpr int IDC_CARD_MARGIN_BUY = 1569;
inline constexpr int IDC_CARD_MARGIN_SELL = 1570;
inline constexpr int IDC_CARD_MARGIN_LIST = 1572;
inline constexpr int IDC_CARD_LIQUIDITY = 1573;
inline constexpr int IDC_CARD_AUTOREPO = 1571;
inline constexpr int IDC_CARD_AUTOREPO_TARIFF_LABEL = 1868;
inline constexpr int IDC_CARD_AUTOREPO_TARIFF = 1574;
inline constexpr int IDC_CARD_MARGIN_CALL_CLOSE = 1819;
inline constexpr int IDC_CARD_PREVIEW = 1817;
inline constexpr int IDC_CARD_AUTODEMAND = 1816;
inline constexpr int IDC_CARD_ACCEPT = 1591;
inline constexpr int IDC_CARD_ACCEPT_LIST = 1592;
inline constexpr int IDC_CARD_REJECT = 1428;
inline constexpr int IDC_CARD_REJECT_PARTNERS = 1593;
inline constexpr int IDC_CARD_EXPIRE_LABEL = 1609;
inline constexpr int IDC_CARD_EXPIRE = 1575;
inline constexpr int IDC_CARD_AUTOFORTS = 1203;
inline constexpr int IDC_CARD_FORTS_MODE = 1904;
inline constexpr int IDC_CARD_FORTS_DAYS = 1212;
inline constexpr int IDC_CARD_FORTS_DELIVERY = 1906;

// "Дополнительные параметры"
inline constexpr int IDC_CARD_PERSONS = 1599;
inline constexpr int IDC_CARD_PHONE = 1600;
inline constexpr int IDC_CARD_EMAIL = 1601;
inline constexpr int IDC_CARD_ADDRESS = 1602;
inline constexpr int IDC_CARD_COMMENT = 1603;
// Captioned as the voice password on the page, not as a notice.
inline constexpr int IDC_CARD_NOTICE = 1604;
inline constexpr int IDC_CARD_NATIONALITY = 1605;
inline constexpr int IDC_CARD_DOC_NAME = 1606;
// Equals IDC_CARD_PASSWORD_DAYS, so the lookup must start from this page's window.
inline constexpr int IDC_CARD_SERIE = 1514;
// Equals IDC_CARD_CREDIT of the first page.
inline constexpr int IDC_CARD_DOC_NUMBER = 1515;
inline constexpr int IDC_CARD_ORG = 1516;
inline constexpr int IDC_CARD_DOC_DATE = 1517;
inline constexpr int IDC_CARD_CONTRACT = 1518;
// Equals IDC_CARD_ENTER_BLOCKED_DATE; both are date pickers, so a mix-up would go unnoticed.
inline constexpr int IDC_CARD_CONTRACT_DATE = 1519;
inline constexpr int IDC_CARD_SIGNATURE_DATE = 1608;
inline constexpr int IDC_CARD_BANK_ACCOUNT = 1522;
inline constexpr int IDC_CARD_INN = 1523;
// Equals IDC_CARD_BROKER, which is a combo box, while this is an edit field.
inline constexpr int IDC_CARD_TEXT = 1595;
inline constexpr int IDC_CARD_TEXT1 = 1596;
inline constexpr int IDC_CARD_TEXT2 = 1597;
inline constexpr int IDC_CARD_TEXT3 = 1598;
// Captioned as the external code on the page.
inline constexpr int IDC_CARD_VIEWER = 1948;
inline constexpr int IDC_CARD_EXT_TYPE = 1627;

void RegisterClientCard();

}  // namespace res::backoffice
