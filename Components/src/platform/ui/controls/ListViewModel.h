#pragma once
// The rows and columns of a list view: stored items, or only a count with the texts asked of the parent.

#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui::listview {

using gdi::ToQString;

constexpr const char* kHeaderClass = "SysListViewHeader";
constexpr int kCellPadding = 4;   // pixels between a cell's edges and its text
constexpr int kRowPadding = 4;    // a row is as high as the font's line and this
constexpr int kTextBuffer = 260;  // the text buffer of LVN_GETDISPINFO

struct Column {
    std::string text;
    int format = LVCFMT_LEFT;  // with HDF_IMAGE the header shows the image
    int image = 0;             // in the header's image list
};

struct Row {
    std::vector<std::string> texts;
    LPARAM data = 0;
    int image = -1;
    UINT stateImage = 0;  // 1 unchecked, 2 checked, with LVS_EX_CHECKBOXES
};

constexpr int kCheckBoxSize = 13;

// The rows and columns of one list: stored items, or only a count with the texts asked of the parent.
class ListModel : public QAbstractTableModel {
public:
    ListModel(HWND list, bool ownerData) : m_list(list), m_ownerData(ownerData) {}

    bool OwnerData() const { return m_ownerData; }
    int Count() const { return m_ownerData ? m_count : static_cast<int>(m_rows.size()); }
    bool Has(int row) const { return row >= 0 && row < Count(); }
    int Columns() const { return static_cast<int>(m_columns.size()); }
    Column& ColumnAt(int column) { return m_columns[static_cast<size_t>(column)]; }
    Row* RowAt(int row) { return m_ownerData || !Has(row) ? nullptr : &m_rows[static_cast<size_t>(row)]; }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : Count(); }
    // A list without columns still has its rows, which can be selected: one column stands in, hidden.
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : std::max(1, Columns());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return ToQString(Text(index.row(), index.column()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section >= Columns()) return {};
        const Column& column = m_columns[static_cast<size_t>(section)];
        if (role == Qt::DecorationRole) return HeaderImage(column);
        if (role != Qt::DisplayRole) return {};
        return ToQString(column.text);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
                               : Qt::NoItemFlags;
    }

    std::string Text(int row, int column) const {
        if (!Has(row) || column < 0) return {};
        if (!m_ownerData) {
            const Row& r = m_rows[static_cast<size_t>(row)];
            return static_cast<size_t>(column) < r.texts.size() ? r.texts[static_cast<size_t>(column)] : "";
        }
        char buffer[kTextBuffer] = {};
        NMLVDISPINFO info{};
        info.item.mask = LVIF_TEXT;
        info.item.iItem = row;
        info.item.iSubItem = column;
        info.item.pszText = buffer;
        info.item.cchTextMax = kTextBuffer;
        NotifyParent(m_list, info.hdr, LVN_GETDISPINFO);
        // The parent may point the record at a text of its own.
        return info.item.pszText ? std::string(info.item.pszText) : std::string();
    }

    // The index of the row's small image: a stored row's, or the parent's answer; -1 for none.
    int Image(int row) const {
        if (!Has(row)) return -1;
        if (!m_ownerData) return m_rows[static_cast<size_t>(row)].image;
        NMLVDISPINFO info{};
        info.item.mask = LVIF_IMAGE;
        info.item.iItem = row;
        info.item.iImage = -1;
        NotifyParent(m_list, info.hdr, LVN_GETDISPINFO);
        return info.item.iImage;
    }

    void SetCount(int count) {
        count = std::max(count, 0);
        if (!m_ownerData || count == m_count) return;
        if (count > m_count) {
            beginInsertRows(QModelIndex(), m_count, count - 1);
            m_count = count;
            endInsertRows();
        } else {
            beginRemoveRows(QModelIndex(), count, m_count - 1);
            m_count = count;
            endRemoveRows();
        }
    }

    int InsertRow(int at, Row row) {
        at = std::clamp(at, 0, Count());
        beginInsertRows(QModelIndex(), at, at);
        m_rows.insert(m_rows.begin() + at, std::move(row));
        endInsertRows();
        return at;
    }

    void RemoveRow(int row) {
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    }

    void RemoveAll() {
        beginResetModel();
        m_rows.clear();
        m_count = 0;
        endResetModel();
    }

    void SetText(int row, int column, std::string text) {
        Row* r = RowAt(row);
        if (!r || column < 0) return;
        if (r->texts.size() <= static_cast<size_t>(column)) r->texts.resize(static_cast<size_t>(column) + 1);
        r->texts[static_cast<size_t>(column)] = std::move(text);
        emit dataChanged(index(row, column), index(row, column));
    }

    // False when a column stood in for none: the first real column takes its place.
    bool InsertColumn(int at, Column column) {
        at = std::clamp(at, 0, Columns());
        const bool added = !m_columns.empty();
        if (added) beginInsertColumns(QModelIndex(), at, at);
        m_columns.insert(m_columns.begin() + at, std::move(column));
        for (Row& r : m_rows)
            if (static_cast<size_t>(at) < r.texts.size()) r.texts.insert(r.texts.begin() + at, std::string());
        if (added)
            endInsertColumns();
        else
            emit headerDataChanged(Qt::Horizontal, 0, 0);
        return added;
    }

    void RemoveColumn(int at) {
        const bool removed = m_columns.size() > 1;
        if (removed) beginRemoveColumns(QModelIndex(), at, at);
        m_columns.erase(m_columns.begin() + at);
        for (Row& r : m_rows)
            if (static_cast<size_t>(at) < r.texts.size()) r.texts.erase(r.texts.begin() + at);
        if (removed)
            endRemoveColumns();
        else
            emit headerDataChanged(Qt::Horizontal, 0, 0);
    }

    void HeaderChanged(int column) { emit headerDataChanged(Qt::Horizontal, column, column); }
    HIMAGELIST HeaderImages() const { return m_headerImages; }
    HIMAGELIST SetHeaderImages(HIMAGELIST images) {
        const HIMAGELIST previous = std::exchange(m_headerImages, images);
        if (Columns() > 0) emit headerDataChanged(Qt::Horizontal, 0, Columns() - 1);
        return previous;
    }

private:
    QVariant HeaderImage(const Column& column) const {
        if (!(column.format & HDF_IMAGE) || !m_headerImages) return {};
        const HICON icon = ImageList_GetIcon(m_headerImages, column.image, ILD_NORMAL);
        if (!icon) return {};
        const QImage image = gdi::IconImage(icon);
        DestroyIcon(icon);
        return QPixmap::fromImage(image);
    }

    HWND m_list;
    bool m_ownerData;
    int m_count = 0;
    std::vector<Row> m_rows;
    std::vector<Column> m_columns;
    HIMAGELIST m_headerImages = nullptr;  // not owned
};

}  // namespace platform::ui::listview
