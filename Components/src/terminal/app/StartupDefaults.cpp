#include "terminal/app/StartupDefaults.h"

#include "platform/kernel/Time.h"
#include "terminal/app/Strings.h"

const char* const StrategyConditionOperatorNames[7] = {"Меньше",
                                                       "Больше",
                                                       "Равно",
                                                       "Пересекает сверху",
                                                       "Пересекает снизу",
                                                       app::FindProgramString(app::IDS_CONDITION_NOT_USED),
                                                       nullptr};

const DWORD StartTickCount = ::GetTickCount();

Win32::CCriticalSection SingleInstanceLock;
Win32::CCriticalSection TrustManagerLock;

std::map<int, int> OrderBookColumnWidths;
std::map<int, int> OrderBookExColumnWidths;
std::vector<std::pair<std::string, std::string>> OperatingStrategyBoards;
std::set<LONGLONG> TalkingMessageKeySets[2];
std::list<std::string> TransactionFormFieldNames;
std::list<std::string> TransactionFormFieldValues;
