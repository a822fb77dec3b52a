/*
 * Builds the settings tree of a new chart in two halves under one graph node: the layout of zones
 * and axes, and a "graphconfig" branch listing the series each zone can draw. For both zones the
 * quotes, all-trades and minute tables are looked up on the server, and their numeric columns and
 * formulas become "param" nodes that start unticked. Only when all three tables have been listed
 * does a last pass tick the params to draw, finding them by key. One colour cycle runs through the
 * tables of a zone, so table and column order decide the colours.
 */
#include "terminal/chartwindow/ui/DefaultGraphConfig.h"

#include <cstdio>
#include <vector>

#include "terminal/app/EventLog.h"
#include "terminal/app/model/Records.h"
#include "terminal/chartwindow/ChartWindowServices.h"
#include "terminal/chartwindow/ConfigWriters.h"
#include "terminal/controls/NumericText.h"
#include "terminal/formulas/columns/FormulaFields.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/charts/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"

namespace {

// A default font style: all colours 0 and the chart's default font.
void WriteDefaultFontStyle(Win32::CConfigNode& node) { WriteFontStyleConfig(node, QvGraph::SFontInfo()); }

// What one "param" node is made from. `key` is the table prefix plus the column acronym, such as
// "tabTradesMin.I_LAST", and SetShown later compares with exactly that text.
struct SDefaultField {
    std::string key;
    std::string name;
    int precision = 0;
};

// Returns a detached node that the caller must append. Each call uses up one colour, so leaving
// out or reordering calls changes the colours of the fields that follow.
std::unique_ptr<Win32::CConfigNode> MakeDefaultFieldParamConfig(const SDefaultField& field,
                                                                SColorCycle& colours, double step) {
    auto node = Win32::CConfigNode::Create("param");
    node->SetAttribute("key", field.key.c_str());
    node->SetAttribute("name", field.name.c_str());
    node->SetAttributeUInt("style", 4);
    node->SetAttributeUInt("color1", colours.Current());
    colours.Next();
    node->SetAttributeUInt("axis", 2);
    node->SetAttributeUInt("precision", static_cast<unsigned>(field.precision));
    node->SetAttributeInt("check", 0);
    node->SetAttributeInt("legendvisible", 0);
    node->SetAttributeInt("onlycreate", 0);
    // Both sizes follow the instrument's price step: with a step of 0.01 the box is 0.2 and the
    // symbol 0.01.
    node->SetAttributeDouble("boxsize", 20 * step);
    node->SetAttributeInt("reversal", 3);
    node->SetAttributeUInt("pricetype", 0);
    node->SetAttributeUInt("groupsize", 30);
    node->SetAttributeDouble("symbolsize", step);
    return node;
}

// Variant types not listed here, such as strings, dates, VT_BOOL and VT_R4, get no param.
bool IsNumeric(std::uint32_t type) {
    return type == VT_I4 || type == VT_R8 || type == VT_UI4 || type == VT_I8 || type == VT_UI8;
}

// Column numbers run up to the catalog's field count but are read from the data table, so a
// shorter data table fails partway. Params appended by then stay in `node`, and the formulas of
// that table are not reached.
void AddDefaultFieldParams(const QvMeta::CTable& catalog, const QvDb2::CTable& data, SColorCycle& colours,
                           const SSecurityInfo& instrument, Win32::CConfigNode& node,
                           const std::string& prefix) {
    const double step = instrument.minStep;
    const bool minutes = catalog.GetType() == 7;
    const int fields = catalog.GetStructure().GetFieldCount();
    // Starts at 1, so the first column of a table is never offered as a series.
    for (int c = 1; c < fields; ++c) {
        const QvDb2::CColumn column = data.GetColumn(static_cast<unsigned>(c));
        const std::string& acronym = column.acronym;
        if (!IsNumeric(column.type) || acronym == "I_NONE") continue;
        if (minutes &&
            (acronym == "I_MIN" || acronym == "I_MAX" || acronym == "I_OPEN" || acronym == "I_PERIOD"))
            continue;
        const QvMeta::CField* field = catalog.GetStructure().FindField(acronym);
        // Only VT_R8 columns take their decimals from the price step; integer columns get 0.
        SDefaultField entry{prefix + acronym, field ? field->GetNameEn() : acronym,
                            column.type == VT_R8 ? GetDecimalPlaces(step) : 0};
        node.AppendChild(MakeDefaultFieldParamConfig(entry, colours, step));
    }
    std::vector<QvDb2::IColumn*> formulas;
    SFormulaFields::FindByName(data.GetName(), formulas);
    for (const QvDb2::IColumn* formula : formulas) {
        // The "formula:" part keeps the key apart from that of a column with the same name.
        SDefaultField entry{prefix + "formula:" + formula->GetName(), formula->GetName(),
                            GetDecimalPlaces(step)};
        node.AppendChild(MakeDefaultFieldParamConfig(entry, colours, step));
    }
}

void WriteDefaultZone(Win32::CConfigNode& graph, int index, double height) {
    Win32::CConfigNode* zone = graph.AddChild(("zone" + std::to_string(index)).c_str());
    zone->SetAttributeDouble("height", height);
    zone->SetAttributeUInt("norm", 0);
    zone->SetAttributeUInt("legend", 1);
    zone->SetAttributeUInt("title", 1);
    Win32::CConfigNode* axis = zone->AddChild(("axis" + std::to_string(index)).c_str());
    axis->SetAttributeUInt("type", 2);
    axis->SetAttributeInt("decimal", 3);
    WriteDefaultFontStyle(*axis);
    WriteDefaultFontStyle(*zone);
}

// A negative `check` leaves the tick as it is, while `legend` is written on every match. A key
// without a param changes nothing, so this must run after the params have been appended.
void SetShown(Win32::CConfigNode& instrument, const char* key, int check, int legend) {
    for (int i = 0; i < instrument.GetChildCount(); ++i) {
        Win32::CConfigNode* param = instrument.GetChild(i);
        if (std::string(param->GetAttribute("key", "")) != key) continue;
        if (check >= 0) param->SetAttributeInt("check", check);
        param->SetAttributeInt("legendvisible", legend);
    }
}

// The zone is built detached and handed to `graphConfig` in the last statement; `entry` is only a
// pointer into it.
void WriteDefaultZoneGraphConfig(CServerController& broker, int index, const std::string& code,
                                 const std::string& market, const SSecurityInfo& instrument,
                                 Win32::CConfigNode& graphConfig, int serverNumber) {
    if (index != 0 && index != 1) return;
    static constexpr struct {
        int type;
        const char* prefix;
    } kTables[] = {{1, "tabQuotes."}, {2, "tabAllTrades."}, {7, "tabTradesMin."}};
    auto zone = Win32::CConfigNode::Create("zone");
    zone->SetAttributeUInt("index", static_cast<unsigned>(index));
    char name[16];
    std::snprintf(name, sizeof name, ChartText(IDS_CHART_ZONE_NAME, "[%d] Область").c_str(), index);
    zone->SetAttribute("name", name);
    zone->SetAttributeUInt("servertype", static_cast<unsigned>(serverNumber));
    Win32::CConfigNode* entry = zone->AddChild("instrument");
    entry->SetAttribute("seccode", instrument.name.c_str());
    entry->SetAttribute("name", code.c_str());
    entry->SetAttribute("market", market.c_str());
    entry->SetAttributeInt("intervalType", 2);
    entry->SetAttributeInt("intervalPeriod", 1);
    entry->SetAttributeInt("historyDays", 1);
    entry->SetAttributeUInt("from", 0xFFFFFFFFu);
    entry->SetAttributeUInt("to", 0xFFFFFFFFu);
    entry->SetAttributeInt("opendate", 1);
    entry->SetAttributeInt("usetime", 0);
    entry->SetAttributeInt("timefrom", 4920);
    SColorCycle colours;
    bool minutes = false;
    for (const auto& table : kTables) {
        const std::string tableName = broker.GetMarketTableName(market, table.type);
        const QvMeta::CTable* catalog = broker.FindCatalogTable(tableName);
        const QvDb2::CTable* data =
            broker.GetDataSource() ? broker.GetDataSource()->GetTable(tableName.c_str()) : nullptr;
        if (!catalog) continue;
        // Set as soon as the catalog has the minute table, even if there is no data table;
        // SetShown then finds no params and nothing is ticked.
        if (table.type == 7) minutes = true;
        // A data table shorter than its catalog table keeps the fields read before the fault.
        try {
            // Each table has its own try, so a fault in one still lets the next tables add their
            // fields.
            if (data) AddDefaultFieldParams(*catalog, *data, colours, instrument, *entry, table.prefix);
        } catch (const Win32::CException& e) {
            if (app::IMessages* messages = ChartWindowServices().messages)
                messages->GetEventLog().AddEvent(kEventWarning, tableName + ": " + e.GetMessage(),
                                                 e.GetWhere());
        }
    }
    // Zone 0 draws the last price with its legend. Zone 1 draws the volume without one and gives
    // the last price a legend only: the -1 keeps it unticked.
    if (minutes) {
        if (index == 0) {
            SetShown(*entry, "tabTradesMin.I_LAST", 1, 1);
        } else {
            SetShown(*entry, "tabTradesMin.I_LASTVOLLOT", 1, 0);
            SetShown(*entry, "tabTradesMin.I_LAST", -1, 1);
        }
    }
    graphConfig.AppendChild(std::move(zone));
}

}  // namespace

void WriteDefaultGraphConfig(CServerController& broker, const std::string& code, const std::string& market,
                             const SSecurityInfo& instrument, Win32::CConfigNode& graph, int serverNumber) {
    graph.SetAttribute("name", ChartText(IDS_CHART_TITLE, "График").c_str());
    graph.SetAttributeInt("cursortype", 0);
    Win32::CConfigNode* axis = graph.AddChild("timeaxis");
    axis->SetAttributeInt("marginsteps", 0);
    WriteDefaultFontStyle(*axis);
    WriteDefaultZone(graph, 0, 67.0);
    WriteDefaultZone(graph, 1, 33.0);
    auto graphConfig = Win32::CConfigNode::Create("graphconfig");
    // The range matches the index check in WriteDefaultZoneGraphConfig and the two layout zones
    // above, so another zone means changing all three places.
    for (int index = 0; index < 2; ++index)
        WriteDefaultZoneGraphConfig(broker, index, code, market, instrument, *graphConfig, serverNumber);
    graph.AppendChild(std::move(graphConfig));
}
