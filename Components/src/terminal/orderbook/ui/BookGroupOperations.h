#pragma once
// The order books' group operations for the trust manager: whether the current server offers them,
// and the operation of a book's board and security posted to the main window.

class COrderBookViewBase;

// The current server has trust management on and the bridge.
bool CurrentServerOffersGroupOperations();
// The kind's operation (0 order, 1 stop-loss, 2 take-profit) with the side and price ('U' and 0: none).
void PostBookGroupOperation(const COrderBookViewBase& book, int kind, char side, double price);
