#pragma once
// Identifiers of the back office's transfer editors: the money transfer request and its answer, the
// securities transfer request's answer and the transfer of lots between two accounts.

namespace res::backoffice {

// "Перевод средств": a money transfer asked for the client.
inline constexpr int IDD_REMITTANCE = 399;
inline constexpr int IDC_REMIT_TYPE = 1015;
inline constexpr int IDC_REMIT_FROM_MARKET = 1468;
inline constexpr int IDC_REMIT_FROM_ACCOUNT = 1024;
inline constexpr int IDC_REMIT_TO_MARKET = 1016;
inline constexpr int IDC_REMIT_TO_ACCOUNT = 1025;
inline constexpr int IDC_REMIT_INSTRUMENT = 1464;
inline constexpr int IDC_REMIT_AMOUNT = 1065;
inline constexpr int IDC_REMIT_FROM_NOTE = 1537;
inline constexpr int IDC_REMIT_TO_NOTE = 1538;
inline constexpr int IDC_REMIT_TAX_NOTE = 1138;
// The agreement details of a transfer by agreement, and their labels.
inline constexpr int IDC_REMIT_AGREEMENT = 1966;
inline constexpr int IDC_REMIT_AGREEMENT_LABEL = 1967;
inline constexpr int IDC_REMIT_AGREEMENT_DATE = 1519;
inline constexpr int IDC_REMIT_AGREEMENT_DATE_LABEL = 1473;
inline constexpr int IDC_REMIT_EXTREF = 1014;
inline constexpr int IDC_REMIT_EXTREF_LABEL = 1048;
inline constexpr int IDC_REMIT_COMMENT = 1305;
inline constexpr int IDC_REMIT_CLIENT_NAME = 1969;
inline constexpr int IDC_REMIT_FROM_CODE = 1970;
inline constexpr int IDC_REMIT_FROM_REF = 1971;
inline constexpr int IDC_REMIT_FROM_DASH = 1972;
inline constexpr int IDC_REMIT_TO_CODE = 1973;
inline constexpr int IDC_REMIT_TO_REF = 1974;
inline constexpr int IDC_REMIT_TO_DASH = 1975;
inline constexpr int IDS_REMIT_BAD_CLIENT = 40124;
inline constexpr int IDS_REMIT_BAD_AGREEMENT = 40125;
inline constexpr int IDS_REMIT_BAD_EXTREF = 40126;
inline constexpr int IDS_REMIT_BAD_COMMENT = 40118;
inline constexpr int IDS_REMIT_ERROR = 40001;

// "Запрос на перевод средств": the back office's answer to a money transfer request.
inline constexpr int IDD_RUR_TRANSACTION = 289;
inline constexpr int IDC_RUR_REJECT = 3;
inline constexpr int IDC_RUR_FROM_MARKET = 1195;
inline constexpr int IDC_RUR_TO_MARKET = 1196;
inline constexpr int IDC_RUR_FROM_ACCOUNT = 1197;
inline constexpr int IDC_RUR_TO_ACCOUNT = 1198;
inline constexpr int IDC_RUR_AMOUNT = 1095;

// "Запрос на перевод ценных бумаг": the answer to a securities transfer request.
inline constexpr int IDD_SECURITY_INQUIRY = 488;
inline constexpr int IDC_INQUIRY_REJECT = 3;
inline constexpr int IDC_INQUIRY_OPERATION = 1616;
inline constexpr int IDC_INQUIRY_CODE = 1620;
inline constexpr int IDC_INQUIRY_MARKET = 1619;
inline constexpr int IDC_INQUIRY_INSTRUMENT = 1618;
inline constexpr int IDC_INQUIRY_VOLUME = 1617;
inline constexpr int IDC_INQUIRY_RECEIVER_ACCOUNT = 1621;
inline constexpr int IDC_INQUIRY_RECEIVER = 1092;
inline constexpr int IDC_INQUIRY_INITIATOR_ACCOUNT = 1622;
inline constexpr int IDC_INQUIRY_INITIATOR = 1623;
inline constexpr int IDS_INQUIRY_DEPOSIT = 40555;
inline constexpr int IDS_INQUIRY_WITHDRAWAL = 40556;
inline constexpr int IDS_INQUIRY_DEPOSIT_NDC = 40557;
inline constexpr int IDS_INQUIRY_WITHDRAWAL_NDC = 40558;

// "Ввод заявки на перевод": lots of an instrument moved between two of the client's accounts.
inline constexpr int IDD_TRANSFER_ORDER = 692;
inline constexpr int IDC_TRANSFER_INSTRUMENT = 2054;
inline constexpr int IDC_TRANSFER_LOTS = 2056;
inline constexpr int IDC_TRANSFER_DEBIT = 1970;
inline constexpr int IDC_TRANSFER_CREDIT = 1973;

// The securities transfer order (401) and its pages: the depository accounts (403), the sender and
// receiver with BIC/BEI (405), the sender, receiver, document and receiver's client (404).
inline constexpr int IDD_REMITTANCE_VB = 401;
inline constexpr int IDD_REMITTANCE_ADD = 403;
inline constexpr int IDD_REMITTANCE_DEL = 404;
inline constexpr int IDD_REMITTANCE_POR = 405;
inline constexpr int IDC_VB_OPERATION = 1493;
inline constexpr int IDC_VB_CODE = 1494;
inline constexpr int IDC_VB_RECEIVER_ACCOUNT = 1495;
inline constexpr int IDC_VB_RECEIVER = 1496;
inline constexpr int IDC_VB_INITIATOR_ACCOUNT = 1497;
inline constexpr int IDC_VB_INITIATOR = 1498;
inline constexpr int IDC_VB_MARKET = 1015;
inline constexpr int IDC_VB_INSTRUMENT = 1464;
inline constexpr int IDC_VB_VOLUME = 1065;
inline constexpr int IDC_VB_GROUND = 1492;
// The pages' controls.
inline constexpr int IDC_PAGE_SENDER_ACCOUNT = 1499;
inline constexpr int IDC_ADD_SENDER_NAME = 1510;
inline constexpr int IDC_ADD_SENDER_SECTION = 1500;
inline constexpr int IDC_ADD_FROM_DEPO_ACCOUNT = 1509;
inline constexpr int IDC_ADD_FROM_DEPO_NAME = 1511;
inline constexpr int IDC_ADD_FROM_DEPO_SECTION = 1512;
inline constexpr int IDC_ADD_TO_ACCOUNT = 1495;
inline constexpr int IDC_PAGE_RECEIVER = 1513;
inline constexpr int IDC_ADD_TO_SECTION = 1505;
inline constexpr int IDC_ADD_TO_DEPO_ACCOUNT = 1506;
inline constexpr int IDC_ADD_TO_DEPO_NAME = 1507;
inline constexpr int IDC_ADD_TO_DEPO_SECTION = 1508;
inline constexpr int IDC_POR_SENDER_BIC = 1532;
inline constexpr int IDC_POR_SENDER_IDENTIFIER = 1082;
inline constexpr int IDC_POR_SENDER_NAME = 1035;
inline constexpr int IDC_POR_TO_ACCOUNT = 1533;
inline constexpr int IDC_POR_TO_SECTION = 1535;
inline constexpr int IDC_POR_RECEIVER = 1534;
inline constexpr int IDC_POR_RECEIVER_CLIENT = 1536;
inline constexpr int IDC_DEL_SENDER_NAME = 1525;
inline constexpr int IDC_DEL_SENDER_SECTION = 1526;
inline constexpr int IDC_DEL_SENDER_CLIENT = 1527;
inline constexpr int IDC_DEL_TO_ACCOUNT = 1528;
inline constexpr int IDC_DEL_RECEIVER_TYPE = 1530;
inline constexpr int IDC_DEL_RECEIVER_BIC = 1529;
inline constexpr int IDC_DEL_DOC_TYPE = 1514;
inline constexpr int IDC_DEL_DOC_NAME = 1518;
inline constexpr int IDC_DEL_SERIE = 1515;
inline constexpr int IDC_DEL_DOC_NUMBER = 1516;
inline constexpr int IDC_DEL_DOC_DATE = 1519;
inline constexpr int IDC_DEL_LOCATION = 1520;
inline constexpr int IDC_DEL_ORG = 1517;
inline constexpr int IDC_DEL_CLIENT_ACCOUNT = 1521;
inline constexpr int IDC_DEL_EXT_NAME = 1522;
inline constexpr int IDC_DEL_EXTREF = 1523;
inline constexpr int IDC_DEL_BIK = 1524;
inline constexpr int IDC_DEL_PERSON_TYPE = 1531;

void RegisterTransferEditors();

}  // namespace res::backoffice
