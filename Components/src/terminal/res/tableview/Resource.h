#pragma once
// Identifiers of the table views' resources.

// The header images of every table view: six 12-pixel images on magenta (none, sorted one way,
// sorted the other way, filtered, filtered and sorted either way).
constexpr int IDB_TABLEVIEW_HEADER = 253;
constexpr int kTableViewHeaderImageSize = 12;

// The column filter pop-up and its controls.
constexpr int IDD_FILTER_EX_POPUP = 663;
constexpr int IDC_FILTER_AVAILABLE = 1000;
constexpr int IDC_FILTER_CHOSEN = 1001;
constexpr int IDC_FILTER_TODAY = 1022;
constexpr int IDC_FILTER_ADD_SELECTED = 1977;
constexpr int IDC_FILTER_KIND = 1978;
constexpr int IDC_FILTER_VALUE = 1979;
constexpr int IDC_FILTER_ADD_CONDITION = 1980;
constexpr int IDC_FILTER_REMOVE_SELECTED = 1981;
constexpr int IDC_FILTER_ADD_ALL = 1982;
constexpr int IDC_FILTER_REMOVE_ALL = 1983;
constexpr int IDC_FILTER_OR = 1984;
constexpr int IDC_FILTER_AND = 1985;
constexpr int IDC_FILTER_RESET = 1987;
constexpr int IDC_FILTER_CONDITIONS_GROUP = 2138;
constexpr int IDC_FILTER_LINK_GROUP = 2139;
