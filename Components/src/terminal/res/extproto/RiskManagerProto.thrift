// The trade rows of a risk manager (the server table S_TRADES, one field per column). The terminal
// carries the definition's code; nothing in it serves or calls the service.

struct S_TRADES_Row {
  1: i64 I_RID,
  2: i64 I_CLIENT_NAME,
  3: i64 I_STRATEGYID,
  4: string I_SHORTNAME,
  5: string TRADEBOARD,
  6: string I_POSITIONTYPE,
  7: double I_REST,
  8: double I_ENTRYPRICE,
  9: double I_EXITPRICE,
  10: string I_ENTRYDT,
  11: string I_EXITDT,
  12: double I_PROFITSUM,
  13: i32 I_QUANTITY,
  14: double I_RECOMMENDSID,
  15: double I_POSITIONSUM
}

service RiskManagerProto_Tables {
  bool Insert(1: S_TRADES_Row row),
  bool Insert2(1: list<S_TRADES_Row> row),
  double STDEVTrades()
}
