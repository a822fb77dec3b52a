#pragma once
// Inside the window layer: the rows of list boxes and combo boxes, kept in a Qt item model with the
// text and the item data of each row. Texts are CP1251; sorting and finding ignore case.

#include <string>

#include "platform/kernel/Types.h"

class QAbstractItemModel;

namespace platform::ui {

int ItemCount(QAbstractItemModel* model);
std::string ItemText(QAbstractItemModel* model, int row, int column = 0);
// Inserts at `row` (-1: the end; sorted lists find their own place). The new row, or -1.
int InsertItem(QAbstractItemModel* model, int row, const char* text, bool sorted);
// The first row after `after` (from the top again past the end) whose text starts with `text`, or
// is `text` when exact; -1 when none is.
int FindItem(QAbstractItemModel* model, int after, const char* text, bool exact);
// -1 for a row that does not exist.
LRESULT ItemData(QAbstractItemModel* model, int row);
LRESULT SetItemData(QAbstractItemModel* model, int row, LPARAM data);

}  // namespace platform::ui
