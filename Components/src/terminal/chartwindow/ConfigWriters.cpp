/*
 * Converts chart records to configuration nodes and back in write and read pairs that are tied
 * together by attribute names, so a name changed on one side alone makes the reader take its
 * default without an error. Larger records go through smaller converters: a drawing hands its node
 * to the draw-style pair, and an instrument reads its series through ReadIndicatorParamConfig.
 * Most interpreting happens on reading, such as turning a day saved as -1 into a real date. The
 * indicator and instrument readers fill the entry even when they return false, so callers must
 * test the result before using it. The colour cycle at the end stands apart and keeps its state in
 * its own record.
 */
#include "terminal/chartwindow/ConfigWriters.h"

#include <cstring>

#include "terminal/chartwindow/Helpers.h"
#include "terminal/chartwindow/SourceKeys.h"
#include "terminal/charts/ModelDraw.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/TimeHelpers.h"
#include "terminal/templates/LogFontAttributes.h"

namespace {

constexpr std::time_t kDay = 86400;
// Seconds since midnight: 86340 is 23:59:00, the start of the last minute and not the last second,
// 86399.
constexpr int kLastMinuteOfDay = 86340;

// An invalid width is reset to 1, not moved to the nearest limit: 0 and 16 both give 1, while 15
// stays.
int ValidLineWidth(int width) { return width < 1 || width > 15 ? 1 : width; }

// Decides which parameters are saved as "int". Narrower types such as VT_I2 are not listed, so
// WriteMathModelConfig saves them as "double".
bool IsIntegerType(VARTYPE type) {
    return type == VT_I4 || type == VT_UI4 || type == VT_I8 || type == VT_UI8;
}

// Without a font the result stays all zero, so an empty face name with weight and height 0 is what
// gets saved.
LOGFONT FontOf(HFONT font) {
    LOGFONT lf{};
    if (font) GetObject(font, sizeof lf, &lf);
    return lf;
}

void SetFlag(Win32::CConfigNode& node, const char* name, bool value) {
    node.SetAttributeUInt(name, value ? 1 : 0);
}

// Any nonzero number counts as on; `current` is returned only when the attribute is absent.
bool ReadFlag(const Win32::CConfigNode& node, const char* name, bool current) {
    return node.GetAttributeUInt(name, current ? 1 : 0) != 0;
}

// "from"/"to" as saved: unset or on today -1, so a chart opened on a later day moves with the calendar.
unsigned SavedDay(int value, std::time_t today) {
    // The -1 test comes first, since -1 taken as unsigned seconds would be a moment in the year
    // 2106. The cast through unsigned keeps the value from being sign-extended. With `today`
    // 1728000000, the value 1728086399 lies on today and is saved as the marker, while 1727999999
    // belongs to the day before and is saved as it is.
    if (value == -1 || GetDayStart(static_cast<std::time_t>(static_cast<unsigned>(value))) == today)
        return 0xFFFFFFFFu;
    return static_cast<unsigned>(value);
}

}  // namespace

// ---- draw styles ----

void WriteDrawStyleConfig(Win32::CConfigNode& node, QvGraph::SFontInfo& style) {
    // Corrected in place before anything is written, so the style in memory and the saved
    // attribute hold the same width. This is why `style` is not const here, though it is in
    // WriteFontStyleConfig.
    style.linewidth = ValidLineWidth(style.linewidth);
    WriteFontStyleConfig(node, style);
    node.SetAttributeUInt("linewidth", static_cast<unsigned>(style.linewidth));
    node.SetAttributeUInt("transparency", static_cast<unsigned>(style.transparency));
    node.SetAttributeUInt("linestyle", static_cast<unsigned>(style.linestyle));
    node.SetAttribute("styletext", style.styletext.c_str());
}

// Of the LOGFONT only face name, weight and height are kept. Another property, such as italic,
// would need an attribute here and a matching line in ReadDrawStyleConfig, which builds its font
// from a zeroed LOGFONT.
void WriteFontStyleConfig(Win32::CConfigNode& node, const QvGraph::SFontInfo& style) {
    node.SetAttributeUInt("color1", style.color1);
    node.SetAttributeUInt("color2", style.color2);
    node.SetAttributeUInt("color3", style.color3);
    node.SetAttributeUInt("backcolor", style.backcolor);
    node.SetAttributeUInt("textcolor", style.textcolor);
    const LOGFONT font = FontOf(style.GetHFont());
    node.SetAttribute("fontname", font.lfFaceName);
    node.SetAttributeInt("fontweight", static_cast<int>(font.lfWeight));
    node.SetAttributeInt("fontheight", static_cast<int>(font.lfHeight));
}

// Unlike ReadLookAttributes, this takes no default from the record passed in: each field it reads
// is overwritten, with a fixed value where the attribute is absent.
void ReadDrawStyleConfig(const Win32::CConfigNode& node, QvGraph::SFontInfo& style) {
    style.color1 = node.GetAttributeUInt("color1", 0);
    style.color2 = node.GetAttributeUInt("color2", 0);
    style.color3 = node.GetAttributeUInt("color3", 0);
    style.backcolor = node.GetAttributeUInt("backcolor", 0);
    style.textcolor = node.GetAttributeUInt("textcolor", 0);
    style.linewidth = static_cast<int>(node.GetAttributeUInt("linewidth", 1));
    style.transparency = static_cast<int>(node.GetAttributeUInt("transparency", 90));
    style.linestyle = static_cast<int>(node.GetAttributeUInt("linestyle", 0));
    style.styletext = node.GetAttribute("styletext", "");
    LOGFONT font{};
    // Copying at most one character less than the array holds leaves the last byte at its initial
    // zero, so a longer name is cut but still terminated.
    std::strncpy(font.lfFaceName, node.GetAttribute("fontname", ""), sizeof font.lfFaceName - 1);
    font.lfWeight = node.GetAttributeInt("fontweight", 0);
    font.lfHeight = node.GetAttributeInt("fontheight", 0);
    // The font handle is created and deleted within this function. The delete has to stay after
    // SetFont, because the handle is no longer valid once it is deleted.
    const HFONT made = CreateFontIndirect(&font);
    style.SetFont(made);
    DeleteObject(made);
}

// ---- drawings ----

std::unique_ptr<Win32::CConfigNode> WriteGraphModelConfig(QvGraph::CGraphModelDraw& draw) {
    auto node = Win32::CConfigNode::Create("graphmodel");
    node->SetAttribute("curvekey", draw.GetCurveKey().c_str());
    node->SetAttribute("calcfundatakey", draw.GetCalcFunDataKey().c_str());
    node->SetAttributeUInt("graphmodeltype", static_cast<unsigned>(draw.GetGraphModelType()));
    node->SetAttributeUInt("fiblevels", static_cast<unsigned>(draw.GetFibLevels()));
    // May correct the line width in the style that GetFont refers to, which is one reason why
    // `draw` cannot be const.
    WriteDrawStyleConfig(*node, draw.GetFont());
    // Points are saved in the order the drawing holds them, and ReadGraphModelConfig restores them
    // in child order; no index is stored.
    for (const QvGraph::Anchor& point : draw.GetValues()) {
        Win32::CConfigNode* value = node->AddChild("values");
        value->SetAttributeInt("time", static_cast<int>(point.first));
        value->SetAttributeDouble("value", point.second);
    }
    return node;
}

void ReadGraphModelConfig(const Win32::CConfigNode& node, int defaultFibLevels,
                          SGraphConfigGraphModel& entry) {
    entry.curvekey = node.GetAttribute("curvekey", "");
    entry.calcfundatakey = node.GetAttribute("calcfundatakey", "");
    entry.graphmodeltype = static_cast<int>(node.GetAttributeUInt("graphmodeltype", 0));
    entry.fiblevels =
        static_cast<int>(node.GetAttributeUInt("fiblevels", static_cast<unsigned>(defaultFibLevels)));
    ReadDrawStyleConfig(node, entry.style);
    // Without this, reading into an entry that already has points would append the saved ones to
    // them.
    entry.values.clear();
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const Win32::CConfigNode* point = node.GetChild(i);
        entry.values.emplace_back(point->GetAttributeInt("time", 0), point->GetAttributeDouble("value", 0.0));
    }
}

// ---- the look and the trade-mark switches ----

void WriteLookAttributes(Win32::CConfigNode& node, const QvGraph::SGraphSettings& look) {
    node.SetAttributeUInt("bgcolor", look.bgcolor);
    node.SetAttributeUInt("roundcolor", look.roundcolor);
    node.SetAttributeUInt("gradientcolor", look.gradientcolor);
    node.SetAttributeUInt("hgridcolor", look.hgridcolor);
    node.SetAttributeUInt("vgridcolor", look.vgridcolor);
    node.SetAttributeUInt("haxiscolor", look.haxiscolor);
    node.SetAttributeUInt("vaxiscolor", look.vaxiscolor);
    node.SetAttributeInt("headershow", look.headershow);
    node.SetAttributeInt("legendshow", look.legendshow);
    node.SetAttributeUInt("headerfontcolor", look.headerfontcolor);
    node.SetAttributeUInt("legendfontcolor", look.legendfontcolor);
    node.SetAttributeInt("lastval", look.lastval);
    node.SetAttributeUInt("graphinstrcolor", look.graphinstrcolor);
    node.SetAttributeUInt("hgridstyle", static_cast<unsigned>(look.hgridstyle));
    node.SetAttributeUInt("vgridstyle", static_cast<unsigned>(look.vgridstyle));
    node.SetAttributeUInt("fontcolor", look.fontcolor);
}

void ReadLookAttributes(const Win32::CConfigNode& node, QvGraph::SGraphSettings& look) {
    // The field's present value is passed as the default and then overwritten with the result, so
    // an absent attribute leaves the colour unchanged. Callers can therefore preset the record
    // before reading, as ReadChartWindowSettingsConfig does.
    const auto colour = [&node](const char* name, COLORREF& value) {
        value = node.GetAttributeUInt(name, value);
    };
    colour("bgcolor", look.bgcolor);
    colour("roundcolor", look.roundcolor);
    colour("gradientcolor", look.gradientcolor);
    colour("hgridcolor", look.hgridcolor);
    colour("vgridcolor", look.vgridcolor);
    colour("haxiscolor", look.haxiscolor);
    colour("vaxiscolor", look.vaxiscolor);
    colour("graphinstrcolor", look.graphinstrcolor);
    colour("headerfontcolor", look.headerfontcolor);
    colour("legendfontcolor", look.legendfontcolor);
    colour("fontcolor", look.fontcolor);
    look.headershow = node.GetAttributeInt("headershow", look.headershow);
    look.legendshow = node.GetAttributeInt("legendshow", look.legendshow);
    look.lastval = node.GetAttributeInt("lastval", look.lastval);
    look.hgridstyle =
        static_cast<int>(node.GetAttributeUInt("hgridstyle", static_cast<unsigned>(look.hgridstyle)));
    look.vgridstyle =
        static_cast<int>(node.GetAttributeUInt("vgridstyle", static_cast<unsigned>(look.vgridstyle)));
    // The chart font has to be read first, because the next two lines copy it when their own child
    // gives no font. In a different order they would copy the font the record held before the
    // load.
    ReadLogFont(look.font, node.FindChild("font"));
    if (!ReadLogFont(look.headerfont, node.FindChild("headerfont"))) look.headerfont = look.font;
    if (!ReadLogFont(look.legendfont, node.FindChild("legendfont"))) look.legendfont = look.font;
}

std::unique_ptr<Win32::CConfigNode> WriteChartWindowSettingsConfig(const QvGraph::SGraphSettings& look,
                                                                   const std::string& templateName) {
    auto node = Win32::CConfigNode::Create("wndsettings");
    // WriteLookAttributes leaves the fonts out, while ReadLookAttributes looks for them. Code that
    // writes the look to a node of its own must add the three children under these same names.
    WriteLookAttributes(*node, look);
    WriteLogFont(look.headerfont, node->AddChild("headerfont"));
    WriteLogFont(look.legendfont, node->AddChild("legendfont"));
    WriteLogFont(look.font, node->AddChild("font"));
    node->SetAttribute("templatename", templateName.c_str());
    return node;
}

bool ReadChartWindowSettingsConfig(const Win32::CConfigNode& node, QvGraph::SGraphSettings& look,
                                   std::string& templateName) {
    // Set before reading so that a node without these two attributes yields 2, and not whatever
    // the record held on entry. The other look fields keep the caller's values as their defaults.
    look.headershow = look.legendshow = 2;
    ReadLookAttributes(node, look);
    // Comes after the read, so that the fonts are created from the descriptions just loaded.
    look.CreateFonts();
    // The look has already been loaded at this point: false reports only the missing template name
    // and does not mean the read failed. An attribute that is present but empty still returns true
    // and clears `templateName`.
    if (!node.HasAttribute("templatename")) return false;
    templateName = node.GetAttribute("templatename", "");
    return true;
}

// The same attribute names serve on "tisettings" and on the fallback node, which
// ReadTradeInfoSettingsConfig passes to the same reader. Renaming one affects both places.
void WriteTradeInfoAttributes(Win32::CConfigNode& node, const QvGraph::STradeInfoSettings& flags) {
    SetFlag(node, "eod", flags.eod);
    SetFlag(node, "wad", flags.wad);
    SetFlag(node, "order", flags.order);
    SetFlag(node, "tp", flags.tp);
    SetFlag(node, "sl", flags.sl);
    SetFlag(node, "alert", flags.alert);
    SetFlag(node, "deals", flags.deals);
    SetFlag(node, "trade_edit", flags.trade_edit);
}

QvGraph::STradeInfoSettings ReadTradeInfoAttributes(const Win32::CConfigNode& node) {
    QvGraph::STradeInfoSettings flags;
    flags.eod = ReadFlag(node, "eod", false);
    flags.wad = ReadFlag(node, "wad", false);
    flags.order = ReadFlag(node, "order", false);
    flags.tp = ReadFlag(node, "tp", false);
    flags.sl = ReadFlag(node, "sl", false);
    flags.alert = ReadFlag(node, "alert", false);
    flags.deals = ReadFlag(node, "deals", false);
    flags.trade_edit = ReadFlag(node, "trade_edit", false);
    return flags;
}

std::unique_ptr<Win32::CConfigNode> WriteTradeInfoSettingsConfig(const QvGraph::STradeInfoSettings& flags) {
    auto node = Win32::CConfigNode::Create("tisettings");
    WriteTradeInfoAttributes(*node, flags);
    return node;
}

QvGraph::STradeInfoSettings ReadTradeInfoSettingsConfig(const Win32::CConfigNode& node,
                                                        const Win32::CConfigNode* fallback) {
    // The choice is made for the whole node, never switch by switch. If "tisettings" holds just
    // order=1, the other seven switches read off even where the fallback has them on.
    Win32::CConfigNode::AttributeMap attributes;
    node.GetAttributes(attributes);
    return ReadTradeInfoAttributes(attributes.empty() && fallback ? *fallback : node);
}

// ---- indicators ----

std::unique_ptr<Win32::CConfigNode> WriteMathModelConfig(const SGraphConfigMathModel& entry) {
    const QvGraph::CMathModelConfig& config = entry.config;
    auto node = Win32::CConfigNode::Create("mathmodel");
    node->SetAttribute("key", entry.key.c_str());
    node->SetAttribute("groupkey", entry.groupkey.c_str());
    node->SetAttribute("curvekey", entry.curvekey.c_str());
    node->SetAttributeUInt("axis", static_cast<unsigned>(config.axis));
    node->SetAttributeUInt("color1", config.color1);
    node->SetAttributeUInt("color2", config.color2);
    node->SetAttributeUInt("color3", config.color3);
    node->SetAttribute("funname", config.functionName.c_str());
    // Row i holds the settings of line i + 1, and the loop builds the names from that number: row
    // 0 goes to "style1", "linestyle1" and "linewidth1". ReadMathModelConfig uses the same layout
    // with pointers, so the two tables must keep the same column order.
    const int lines[3][3] = {{config.style1, config.linestyle1, config.linewidth1},
                             {config.style2, config.linestyle2, config.linewidth2},
                             {config.style3, config.linestyle3, config.linewidth3}};
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        node->SetAttributeUInt(("style" + n).c_str(), static_cast<unsigned>(lines[i][0]));
        node->SetAttributeUInt(("linestyle" + n).c_str(), static_cast<unsigned>(lines[i][1]));
        node->SetAttributeUInt(("linewidth" + n).c_str(), static_cast<unsigned>(lines[i][2]));
    }
    node->SetAttributeUInt("precision", static_cast<unsigned>(config.precision));
    node->SetAttributeInt("displacementOX", config.displacementOX);
    node->SetAttributeDouble("displacementOY", config.displacementOY);
    node->SetAttributeInt("settlementEmaType", config.settlementEmaType);
    node->SetAttributeInt("inputPriceType", config.inputPriceType);
    // Parameters are identified by position alone, so their order must be kept.
    for (const CVarType& value : config.parameters) {
        Win32::CConfigNode* param = node->AddChild("OptParam");
        // The attribute name records the kind of the value, which is how the reader knows what to
        // rebuild. Types that are neither in the integer list nor text end up in the last branch,
        // as a double.
        if (IsIntegerType(value.GetType()))
            param->SetAttributeInt("int", static_cast<int>(value.GetInt64()));
        else if (value.GetType() == VT_BSTR)
            param->SetAttribute("text", value.GetString());
        else
            param->SetAttributeDouble("double", value.GetDouble());
    }
    return node;
}

bool ReadMathModelConfig(const Win32::CConfigNode& node, SGraphConfigMathModel& entry,
                         const std::function<std::string(const std::string&)>& functionName) {
    QvGraph::CMathModelConfig& config = entry.config;
    // An indicator saved without a key gets a new one on loading. An attribute that is present but
    // empty is kept empty.
    entry.key = node.HasAttribute("key") ? node.GetAttribute("key", "") : NewGuidText();
    entry.groupkey = node.GetAttribute("groupkey", "");
    entry.curvekey = node.GetAttribute("curvekey", "");
    config.axis = node.GetAttributeInt("axis", 0);
    config.color1 = node.GetAttributeUInt("color1", 0);
    config.color2 = node.GetAttributeUInt("color2", 0);
    config.color3 = node.GetAttributeUInt("color3", 0);
    const std::string stored = node.GetAttribute("funname", "");
    // The conversion is optional: with an empty `functionName` the stored text is used unchanged.
    // An empty result makes the final check fail.
    config.functionName = functionName ? functionName(stored) : stored;
    int* lines[3][3] = {{&config.style1, &config.linestyle1, &config.linewidth1},
                        {&config.style2, &config.linestyle2, &config.linewidth2},
                        {&config.style3, &config.linestyle3, &config.linewidth3}};
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        *lines[i][0] = node.GetAttributeInt(("style" + n).c_str(), 0);
        *lines[i][1] = node.GetAttributeInt(("linestyle" + n).c_str(), 0);
        *lines[i][2] = node.GetAttributeInt(("linewidth" + n).c_str(), 0);
    }
    config.precision = node.GetAttributeInt("precision", 0);
    config.displacementOX = node.GetAttributeInt("displacementOX", 0);
    config.displacementOY = node.GetAttributeDouble("displacementOY", 0.0);
    // Only 1 is kept; any other stored number, such as 2 or -1, becomes 0.
    config.settlementEmaType = node.GetAttributeInt("settlementEmaType", 0) == 1 ? 1 : 0;
    config.inputPriceType = node.GetAttributeInt("inputPriceType", 0);
    // Sized from the child count up front, which also discards parameters from an earlier use of
    // the entry. Each child takes one slot whatever its name, so nothing else may be added beneath
    // a "mathmodel" node without changing this loop.
    config.parameters.assign(static_cast<size_t>(node.GetChildCount()), CVarType());
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const Win32::CConfigNode* param = node.GetChild(i);
        // Each value keeps its kind, so that a save after a load writes the same parameters.
        CVarType& value = config.parameters[static_cast<size_t>(i)];
        // A child with none of the three attributes becomes the double 0.0 and still fills its
        // slot, so the parameters after it keep their positions.
        if (param->HasAttribute("text"))
            value = CVarType(param->GetAttribute("text", ""));
        else if (param->HasAttribute("int"))
            value = CVarType(param->GetAttributeInt("int", 0));
        else
            value = CVarType(param->GetAttributeDouble("double", 0.0));
    }
    // An absent axis reads 0 and so fails here too. The entry is already filled when this is
    // decided, so on false the caller has to discard it.
    return !entry.groupkey.empty() && !entry.curvekey.empty() && !config.functionName.empty() &&
           (config.axis == 1 || config.axis == 2);
}

// ---- series and instruments ----

std::unique_ptr<Win32::CConfigNode> WriteIndicatorParamConfig(SGraphConfigParam& param) {
    param.linewidth = ValidLineWidth(param.linewidth);
    auto node = Win32::CConfigNode::Create("param");
    node->SetAttribute("key", param.key.c_str());
    node->SetAttribute("name", param.name.c_str());
    node->SetAttributeUInt("style", static_cast<unsigned>(param.style));
    node->SetAttributeUInt("startstyle", static_cast<unsigned>(param.startstyle));
    node->SetAttributeUInt("color1", param.color1);
    node->SetAttributeUInt("color2", param.color2);
    node->SetAttributeUInt("color3", param.color3);
    node->SetAttributeUInt("linewidth", static_cast<unsigned>(param.linewidth));
    node->SetAttributeUInt("axis", static_cast<unsigned>(param.axis));
    node->SetAttributeUInt("precision", static_cast<unsigned>(param.precision));
    node->SetAttributeInt("check", param.check ? 1 : 0);
    node->SetAttributeInt("legendvisible", param.legendvisible ? 1 : 0);
    node->SetAttributeInt("onlycreate", param.onlycreate ? 1 : 0);
    node->SetAttributeDouble("boxsize", param.boxsize);
    node->SetAttributeInt("reversal", param.reversal);
    node->SetAttributeUInt("pricetype", static_cast<unsigned>(param.pricetype));
    node->SetAttributeUInt("opencolor", param.opencolor);
    node->SetAttributeUInt("closecolor", param.closecolor);
    node->SetAttributeUInt("bordercolor", param.bordercolor);
    node->SetAttributeUInt("valueareacolor", param.valueareacolor);
    SetFlag(*node, "drawborder", param.drawborder);
    SetFlag(*node, "drawvaluearea", param.drawvaluearea);
    node->SetAttributeUInt("groupsize", static_cast<unsigned>(param.groupsize));
    node->SetAttributeDouble("symbolsize", param.symbolsize);
    return node;
}

void ReadIndicatorParamConfig(const Win32::CConfigNode& node, SGraphConfigParam& param) {
    param.key = node.GetAttribute("key", "");
    param.name = node.GetAttribute("name", "");
    param.style = static_cast<int>(node.GetAttributeUInt("style", 0));
    param.startstyle = static_cast<int>(node.GetAttributeUInt("startstyle", 0));
    // A start style of 0 counts as not saved and takes the current style.
    if (param.startstyle == 0) param.startstyle = param.style;
    // A volume has one value a bar: it draws as points, a line or columns, and any other style reads as
    // columns. The style the user chose among those stays.
    if (param.key.find(".I_LASTVOLLOT") != std::string::npos) {
        // Applied to both styles, after the start style has been filled in. A volume saved with
        // style 3 and no start style has 3 in both fields and ends with 5 in both, while style 2
        // stays 2.
        const auto volumeStyle = [](int style) { return style == 1 || style == 2 ? style : 5; };
        param.style = volumeStyle(param.style);
        param.startstyle = volumeStyle(param.startstyle);
    }
    param.color1 = node.GetAttributeUInt("color1", 0);
    param.color2 = node.GetAttributeUInt("color2", 0);
    param.color3 = node.GetAttributeUInt("color3", 0);
    param.linewidth = static_cast<int>(node.GetAttributeUInt("linewidth", 0));
    param.axis = static_cast<int>(node.GetAttributeUInt("axis", 0));
    param.precision = static_cast<int>(node.GetAttributeUInt("precision", 0));
    param.check = node.GetAttributeInt("check", 0) != 0;
    param.legendvisible = node.GetAttributeInt("legendvisible", 0) != 0;
    param.onlycreate = node.GetAttributeInt("onlycreate", 0) != 0;
    // From here on some defaults are not zero (box size 100, reversal 3, group size 30, symbol
    // size 0.1), so a node that lacks these attributes still loads with usable settings.
    param.boxsize = node.GetAttributeDouble("boxsize", 100.0);
    param.reversal = node.GetAttributeInt("reversal", 3);
    param.pricetype = static_cast<int>(node.GetAttributeUInt("pricetype", 0));
    // An ordinary RGB COLORREF has a zero high byte, so this default differs from every such
    // colour, black included.
    param.opencolor = node.GetAttributeUInt("opencolor", 0xFFFFFFFFu);
    param.closecolor = node.GetAttributeUInt("closecolor", 0);
    param.bordercolor = node.GetAttributeUInt("bordercolor", 0);
    param.valueareacolor = node.GetAttributeUInt("valueareacolor", 0);
    param.drawborder = node.GetAttributeUInt("drawborder", 0) != 0;
    param.drawvaluearea = node.GetAttributeUInt("drawvaluearea", 0) != 0;
    param.groupsize = static_cast<int>(node.GetAttributeUInt("groupsize", 30));
    param.symbolsize = node.GetAttributeDouble("symbolsize", 0.1);
}

std::unique_ptr<Win32::CConfigNode> WriteInstrumentConfig(const SGraphConfigInstrument& instrument,
                                                          std::time_t today) {
    auto node = Win32::CConfigNode::Create("instrument");
    node->SetAttribute("seccode", instrument.seccode.c_str());
    node->SetAttribute("name", instrument.name.c_str());
    node->SetAttribute("market", instrument.market.c_str());
    node->SetAttributeInt("intervalType", instrument.intervalType);
    node->SetAttributeInt("intervalPeriod", instrument.intervalPeriod);
    node->SetAttributeInt("startIntervalType", instrument.startIntervalType);
    node->SetAttributeInt("historyDays", instrument.historyDays);
    // Both ends are converted separately, so a range that began on an earlier day and ends today
    // keeps its fixed start while its end moves with the calendar.
    node->SetAttributeUInt("from", SavedDay(instrument.from, today));
    node->SetAttributeUInt("to", SavedDay(instrument.to, today));
    node->SetAttributeInt("opendate", instrument.opendate);
    node->SetAttributeInt("usetime", instrument.usetime);
    node->SetAttributeUInt("timefrom", static_cast<unsigned>(instrument.timefrom));
    node->SetAttributeUInt("timeto", static_cast<unsigned>(instrument.timeto));
    return node;
}

bool ReadInstrumentConfig(const Win32::CConfigNode& node, const SInstrumentReadContext& context,
                          SGraphConfigInstrument& instrument) {
    // Lets the conversion be left out: without `importCode` the text passes through unchanged.
    const auto import = [&](const char* text) {
        return context.importCode ? context.importCode(text) : std::string(text);
    };
    instrument.seccode = import(node.GetAttribute("seccode", ""));
    const std::string table = node.GetAttribute("table", "");
    // Older files name the table the series came from, and their keys are bare field names.
    const bool older = !table.empty();
    // The fallback takes `seccode` after its conversion, so it is not converted a second time. A
    // node that has neither a name nor a table gets an empty name.
    instrument.name = node.HasAttribute("name") ? import(node.GetAttribute("name", ""))
                      : older                   ? instrument.seccode
                                                : "";
    instrument.market = node.GetAttribute("market", "");
    // A market stored in the node takes precedence; the lookup only fills a gap, and receives the
    // converted code.
    if (older && instrument.market.empty() && context.tableMarket)
        instrument.market = context.tableMarket(table, instrument.seccode);
    instrument.intervalType = node.GetAttributeInt("intervalType", 0);
    instrument.intervalPeriod = node.GetAttributeInt("intervalPeriod", 0);
    instrument.startIntervalType = node.GetAttributeInt("startIntervalType", 0);
    if (instrument.startIntervalType == 0) instrument.startIntervalType = instrument.intervalType;
    instrument.historyDays = node.GetAttributeInt("historyDays", 0);
    const unsigned to = node.GetAttributeUInt("to", 0);
    // The marker becomes the last second of the current day: with `today` 1728000000 the result is
    // 1728086399. An absent attribute reads 0 and stays 0, so only the marker moves with the
    // calendar.
    instrument.to = to == 0xFFFFFFFFu ? static_cast<int>(context.today + kDay - 1) : static_cast<int>(to);
    const unsigned from = node.GetAttributeUInt("from", 0);
    // Counted back from `to`, which therefore has to be resolved first. The added day makes the
    // last day count as one of `historyDays`: with `to` 1728086399 and 5 days the result is
    // 1727740799, which lies on the fourth day before, so five calendar days are covered.
    instrument.from = from == 0xFFFFFFFFu
                          ? static_cast<int>(instrument.to - instrument.historyDays * kDay + kDay)
                          : static_cast<int>(from);
    instrument.opendate = node.GetAttributeInt("opendate", 0);
    instrument.usetime = node.GetAttributeInt("usetime", 0);
    const unsigned timefrom = node.GetAttributeUInt("timefrom", 0xFFFFFFFFu);
    instrument.timefrom = timefrom == 0xFFFFFFFFu ? 0 : static_cast<int>(timefrom);
    const unsigned timeto = node.GetAttributeUInt("timeto", 0xFFFFFFFFu);
    // An end equal to the start would leave an empty span, so it is extended to 23:59, as is an
    // absent end. With neither time saved the span is 0 to 86340; with 36000 saved for both it is
    // 36000 to 86340.
    instrument.timeto = timeto == 0xFFFFFFFFu || static_cast<int>(timeto) == instrument.timefrom
                            ? kLastMinuteOfDay
                            : static_cast<int>(timeto);
    // Must follow the reading of the name, which is the lookup key, and of the times, which it
    // replaces. An instrument saved with its own times in use is not touched, nor is one whose
    // kept times are switched off.
    if (instrument.usetime == 0 && context.tradingTimes)
        if (const STradingTime* time = context.tradingTimes->Find(instrument.name); time && time->usetime) {
            instrument.usetime = 1;
            instrument.timefrom = time->from;
            instrument.timeto = time->to;
        }
    // Without an older table or a `tableKind` function the kind is 0, which selects the
    // minute-trades prefix, as does any kind other than 1 and 2.
    const int kind = older && context.tableKind ? context.tableKind(table) : 0;
    const char* prefix = kind == 1 ? "tabQuotes." : kind == 2 ? "tabAllTrades." : "tabTradesMin.";
    instrument.params.clear();
    for (int i = 0; i < node.GetChildCount(); ++i) {
        const Win32::CConfigNode* child = node.GetChild(i);
        // Children of other names are skipped here, unlike in the drawing and indicator readers,
        // which take every child.
        if (std::strcmp(child->GetName(), "param") != 0) continue;
        SGraphConfigParam param;
        ReadIndicatorParamConfig(*child, param);
        // Only keys without a table of their own are completed, so one that already names a table
        // is not prefixed twice. In an older file of kind 2, a key PRICE becomes
        // tabAllTrades.PRICE.
        if (older && !param.key.empty() && SplitSourceTableKey(param.key).empty())
            param.key = prefix + param.key;
        instrument.params.push_back(std::move(param));
    }
    // The series have been read by now, so a dropped instrument is still a filled record.
    return !instrument.market.empty();
}

// ---- the colours of new fields ----

COLORREF SColorCycle::Current() const {
    // COLORREF keeps red in the lowest byte, then green, then blue: red 255, green 128 and blue 0
    // give 33023, or 0x80FF.
    return static_cast<COLORREF>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}

// Moves one component by half its range per call. From the initial red (255,0,0) the calls give
// (255,128,0), (255,255,0), (127,255,0), (0,255,0) and so on, and the twelfth returns to red.
// Current does not advance the cycle, so a caller needs Next between two fields to get different
// colours.
void SColorCycle::Next() {
    ++count;
    // Indexed by phase: even phases raise their component and odd ones lower theirs, so green
    // rises, red falls, blue rises, green falls, red rises and blue falls.
    int* const component[6] = {&green, &red, &blue, &green, &red, &blue};
    *component[phase] += phase % 2 == 0 ? 128 : -128;
    // Each phase lasts two calls, the number needed to cross the range in steps of 128. `count`
    // and `phase` must therefore start together, as their zero defaults do.
    if (count % 2 == 0) phase = (phase + 1) % 6;
    // Two steps of 128 overshoot by one: 0 climbs to 256 and 255 drops to -1. Without the
    // correction Current would mask 256 to 0 and -1 to 255, turning a full component off and an
    // empty one on.
    for (int* c : {&red, &green, &blue}) {
        if (*c == 256 || *c == 254) *c = 255;
        if (*c == -1 || *c == 1) *c = 0;
    }
}
