#pragma once
// The chart's objects as nodes of its saved configuration "graph" and back: the draw style of axes,
// zones and drawings, the look ("wndsettings"), the trade-mark switches ("tisettings"), drawings
// ("graphmodel"), indicators ("mathmodel"), instruments and their series ("instrument", "param"), and
// the colour cycle that gives a new chart's fields their colours. Writers create nodes the caller
// appends; readers start from the record's values and keep what a node lacks unless a default says
// otherwise. Numbers are decimal text; a -1 written unsigned reads 4294967295.

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "terminal/chartwindow/GraphConfig.h"
#include "terminal/chartwindow/TradingTimes.h"
#include "terminal/charts/Glyph.h"

namespace Win32 {
class CConfigNode;
}
namespace QvGraph {
class CGraphModelDraw;
}

// Draw-style attributes on the node; a line width outside 1..15 becomes 1 in the style too.
void WriteDrawStyleConfig(Win32::CConfigNode& node, QvGraph::SFontInfo& style);
// Absent colours read 0, line width 1, transparency 90, line style 0; the font is made from
// "fontname", "fontweight" and "fontheight" alone.
void ReadDrawStyleConfig(const Win32::CConfigNode& node, QvGraph::SFontInfo& style);
// Colours and font of the style, no line attributes and no text.
void WriteFontStyleConfig(Win32::CConfigNode& node, const QvGraph::SFontInfo& style);

std::unique_ptr<Win32::CConfigNode> WriteGraphModelConfig(QvGraph::CGraphModelDraw& draw);
// Every child is a point, whatever its name.
void ReadGraphModelConfig(const Win32::CConfigNode& node, int defaultFibLevels,
                          SGraphConfigGraphModel& entry);

// The look's colours, switches and grid styles as attributes; the reader keeps what the node lacks,
// reads the three font children, and gives a missing header or legend font the chart font.
void WriteLookAttributes(Win32::CConfigNode& node, const QvGraph::SGraphSettings& look);
void ReadLookAttributes(const Win32::CConfigNode& node, QvGraph::SGraphSettings& look);

std::unique_ptr<Win32::CConfigNode> WriteChartWindowSettingsConfig(const QvGraph::SGraphSettings& look,
                                                                   const std::string& templateName);
// A missing "headerfont" or "legendfont" copies "font". `templateName` is set only when the node has
// the attribute; the result says whether it had.
bool ReadChartWindowSettingsConfig(const Win32::CConfigNode& node, QvGraph::SGraphSettings& look,
                                   std::string& templateName);

// The eight switches as 0/1 attributes; absent ones read off.
void WriteTradeInfoAttributes(Win32::CConfigNode& node, const QvGraph::STradeInfoSettings& flags);
QvGraph::STradeInfoSettings ReadTradeInfoAttributes(const Win32::CConfigNode& node);

std::unique_ptr<Win32::CConfigNode> WriteTradeInfoSettingsConfig(const QvGraph::STradeInfoSettings& flags);
// A "tisettings" without attributes takes the switches from `fallback` ("wndsettings").
QvGraph::STradeInfoSettings ReadTradeInfoSettingsConfig(const Win32::CConfigNode& node,
                                                        const Win32::CConfigNode* fallback);

// Parameters of integer types as "int", text as "text", the others as "double".
std::unique_ptr<Win32::CConfigNode> WriteMathModelConfig(const SGraphConfigMathModel& entry);
// False when the indicator cannot be restored: no group key, curve key or function, or an axis that is
// neither 1 nor 2. `functionName` turns display names of older files into function names.
bool ReadMathModelConfig(const Win32::CConfigNode& node, SGraphConfigMathModel& entry,
                         const std::function<std::string(const std::string&)>& functionName);

// A line width outside 1..15 is written as 1 and corrected in the entry.
std::unique_ptr<Win32::CConfigNode> WriteIndicatorParamConfig(SGraphConfigParam& param);
void ReadIndicatorParamConfig(const Win32::CConfigNode& node, SGraphConfigParam& param);

// "instrument" without its series; "from" and "to" of `today` (a day start) or unset are -1.
std::unique_ptr<Win32::CConfigNode> WriteInstrumentConfig(const SGraphConfigInstrument& instrument,
                                                          std::time_t today);

// What reading an instrument needs of the program: today's day start, the codes as the interface
// shows them, for files that still name a "table" its market for an instrument and its kind, and the
// trading times kept by instrument name.
struct SInstrumentReadContext {
    std::time_t today = 0;
    std::function<std::string(const std::string&)> importCode;
    std::function<std::string(const std::string& table, const std::string& seccode)> tableMarket;
    std::function<int(const std::string& table)> tableKind;
    // The trading times an instrument saved without its own takes up; none when null.
    const CTradingTimes* tradingTimes = nullptr;
};
// The instrument with its series; false, for an instrument without market, to drop it.
bool ReadInstrumentConfig(const Win32::CConfigNode& node, const SInstrumentReadContext& context,
                          SGraphConfigInstrument& instrument);

// Colours of a new chart's fields: red, orange, yellow ... through twelve hues, then again.
struct SColorCycle {
    int red = 255, green = 0, blue = 0;
    int phase = 0;
    int count = 0;

    COLORREF Current() const;
    void Next();
};
