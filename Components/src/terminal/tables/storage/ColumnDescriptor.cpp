/*
 * Copies a column descriptor to and from the attributes of one configuration node. Both functions
 * must use the same attribute names, or a field reads back as its default.
 */
#include "terminal/tables/storage/ColumnDescriptor.h"

bool ReadColumnDescriptor(const Win32::CConfigNode& node, QvDb2::CColumn& column) {
    column.index = node.GetAttributeUInt("index", 0);
    column.name = node.GetAttribute("name", "");
    column.type = node.GetAttributeUInt("type", 0);
    column.acronym = node.GetAttribute("acronym", "I_NONE");
    column.size = node.GetAttributeUInt("size", 0);
    column.displ = node.GetAttribute("displ", "");
    column.viewtype = node.GetAttributeInt("viewtype", 0);
    column.linked = node.GetAttributeInt("linked", 0);
    // Any non-zero number becomes 1, so 5 reads as 1.
    column.visible = node.GetAttributeInt("visible", 0) != 0 ? 1 : 0;
    column.width = node.GetAttributeUInt("width", 0);
    // Set here so that a descriptor used again does not keep its earlier flags.
    column.sort = 0;
    column.filter = 0;
    return true;
}

bool WriteColumnDescriptor(const QvDb2::CColumn& column, Win32::CConfigNode& node) {
    node.SetAttribute("name", column.name.c_str());
    node.SetAttributeUInt("index", column.index);
    node.SetAttributeUInt("type", column.type);
    node.SetAttribute("acronym", column.acronym.c_str());
    node.SetAttributeUInt("size", column.size);
    node.SetAttribute("displ", column.displ.c_str());
    // Goes out as the property's text, and ReadColumnDescriptor reads it back as an integer.
    node.SetAttribute("viewtype", column.GetProperty(QvDb2::COLUMN_VIEWTYPE).GetString());
    node.SetAttributeInt("linked", column.linked);
    node.SetAttributeInt("visible", column.visible);
    node.SetAttributeUInt("width", column.width);
    return true;
}
