/*
 * Treats a Qt item model as the rows of a list. The text lies under the display role and the
 * caller's number under a role of its own, so either can change without the other. InsertItem
 * writes both, and a new row therefore has item data 0 until SetItemData changes it. The row count
 * is asked of the model at each call, and a null model counts as empty.
 */
#include "platform/ui/controls/ItemList.h"

#include <QAbstractItemModel>

#include "platform/gdi/QtBridge.h"
#include "platform/text/Text.h"

namespace platform::ui {
namespace {

constexpr int kItemDataRole = Qt::UserRole + 1;

bool LessCp1251(const std::string& a, const std::string& b) {
    return platform::text::ToLowerCp1251(a) < platform::text::ToLowerCp1251(b);
}

}  // namespace

int ItemCount(QAbstractItemModel* model) { return model ? model->rowCount() : 0; }

std::string ItemText(QAbstractItemModel* model, int row, int column) {
    return gdi::FromQString(model->index(row, column).data(Qt::DisplayRole).toString());
}

int InsertItem(QAbstractItemModel* model, int row, const char* text, bool sorted) {
    const int count = ItemCount(model);
    if (sorted) {
        // A linear search for the first row greater than the new text, so equal texts keep their
        // order of arrival: "b" put into a, b, c gets row 2.
        row = 0;
        while (row < count && !LessCp1251(text, ItemText(model, row))) ++row;
    } else if (row < 0 || row > count) {
        if (row > count) return -1;
        row = count;
    }
    if (!model->insertRow(row)) return -1;
    model->setData(model->index(row, 0), gdi::ToQString(text), Qt::DisplayRole);
    model->setData(model->index(row, 0), QVariant::fromValue<qulonglong>(0), kItemDataRole);
    return row;
}

int FindItem(QAbstractItemModel* model, int after, const char* text, bool exact) {
    const int count = ItemCount(model);
    if (count == 0 || !text) return -1;
    const std::string wanted = platform::text::ToLowerCp1251(text);
    // With 5 rows and `after` 3 the search visits 4, 0, 1, 2, 3, so `after` itself is tried last.
    const int start = after < 0 || after >= count ? 0 : after + 1;
    for (int i = 0; i < count; ++i) {
        const int row = (start + i) % count;
        const std::string item = platform::text::ToLowerCp1251(ItemText(model, row));
        if (exact ? item == wanted : item.compare(0, wanted.size(), wanted) == 0) return row;
    }
    return -1;
}

LRESULT ItemData(QAbstractItemModel* model, int row) {
    if (row < 0 || row >= ItemCount(model)) return -1;
    return static_cast<LRESULT>(model->index(row, 0).data(kItemDataRole).value<qulonglong>());
}

LRESULT SetItemData(QAbstractItemModel* model, int row, LPARAM data) {
    if (row < 0 || row >= ItemCount(model)) return -1;
    model->setData(model->index(row, 0), QVariant::fromValue(static_cast<qulonglong>(data)), kItemDataRole);
    return 0;
}

}  // namespace platform::ui
