#pragma once
// The process-wide values that exist before the program entry runs: texts several components share,
// the tick count at start, and the containers and locks that start empty and that one component
// each fills. Each is one shared definition; the components that use them are named beside them.

#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/foundation/Sync.h"

// The trading connectors' texts. Status messages append " подключен.", " отключен. " or
// " Подключение не удалось. " to the two connection names.
inline constexpr char BrevantStockConnectorName[] = "Коннектор Brevant(фондовый рынок)";
inline constexpr char BrevantFuturesConnectorName[] = "Коннектор Brevant(срочный рынок)";
// The oldest Brevant terminal the router works with, and the oldest txmlconnector library.
inline constexpr char BrevantTerminalMinVersion[] = "2.0.150.268";
inline constexpr char TxmlConnectorMinVersion[] = "2.16.1.0";

// The built-in template's name in each interface language (setting Language 0 and 1). A saved view
// naming either opens under the current language's name.
inline constexpr char BuiltInTemplateNameRu[] = "Исходный";
inline constexpr char BuiltInTemplateNameEn[] = "Default";

// The Fibonacci tool's level labels, from -100% to 423.6%: label i belongs to bit i of the tool's
// level mask and to entry i of the drawing tool's table of level values.
inline constexpr const char* FibonacciLevelLabels[14] = {"-100%", "-61.8%", "-50%",   "-38.2%", "-23.6%",
                                                         "0%",    "23.6%",  "38.2%",  "50%",    "61.8%",
                                                         "100%",  "161.8%", "261.8%", "423.6%"};

// The strategy editor's comparison operators; entry 5 is resource text 40269 ("Не используется")
// from the program's own texts, whatever the interface language; a null entry ends the table. The
// editor shows entry n for operator n from 1 to 5 and entry 0 for any other number.
extern const char* const StrategyConditionOperatorNames[7];

// The request id that the server controller writes into its own history requests (message "120") and
// recognises their answers (message "220") by.
inline constexpr char HistoryRequestTag[] = "Request120";

// The system's millisecond tick count when the program started; the crash report's "Application
// start time" is derived from it. (The crash report's side calls it ProgramStartTickCount.)
extern const DWORD StartTickCount;

// Held by the single-instance guard around every operation on the instance mutex.
extern Win32::CCriticalSection SingleInstanceLock;
// Held by the trust-manager bridge of the messaging while it works on its records and the library.
extern Win32::CCriticalSection TrustManagerLock;

// Column id to width, recorded by the order-book views and copied into the settings they save.
extern std::map<int, int> OrderBookColumnWidths;
extern std::map<int, int> OrderBookExColumnWidths;
// (board code, display name), filled by the operating-strategy dialog on first use.
extern std::vector<std::pair<std::string, std::string>> OperatingStrategyBoards;
// The "I_RID" values of "MESSAGES" rows that the talking system has handled.
extern std::set<LONGLONG> TalkingMessageKeySets[2];
// The acronyms and values of the fields of the HTML transaction form, filled when it is built.
extern std::list<std::string> TransactionFormFieldNames;
extern std::list<std::string> TransactionFormFieldValues;
