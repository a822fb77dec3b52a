/*
 * Holds the program's table of hot key commands and the key assignments the user can change. The
 * constant tables give each command its name, text source, kind of accelerator table and default
 * key; CHotKeys builds its name and text lookups from them. Load starts from the defaults, lays
 * the user's file over them, reports clashes and writes the result back unless the file was
 * damaged. BuildEntries then turns the assignments into accelerator lists by kind, and the last
 * two functions give keys their readable names.
 */
#include "terminal/mainframe/HotKeys.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <utility>

#include "platform/kernel/File.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"

namespace mainframe {
namespace {

// Keys: F1 112 ... F10 121; Num * 106, Num + 107, Num - 109; the modifiers always carry bit 1.
constexpr int V = 1, S = 5, C = 9, A = 17, CA = 25;

// clang-format off
constexpr SCommandEntry kFile[] = {
    {"ID_FILE_CONNECT", 33048, true, 0, 1, 121, V},
    {"ID_FILE_PARAMS", 33018, true, 0, 1, 120, V},
    {"ID_CONFIG_NEW", 33055, true, 0, 1, 'N', C},
    {"ID_CONFIG_OPEN", 33056, true, 0, 1, 0, 0},
    {"ID_CONFIG_SAVE", 33057, true, 0, 1, 'S', C},
    {"ID_CONFIG_SAVE_AS", 33058, true, 0, 1, 0, 0},
    {"ID_FILE_TRAFFIC_CONTROL", 33373, true, 0, 1, 0, 0},
    {"ID_HOTKEY_SETTING", 33440, true, 0, 1, 0, 0},
    {"ID_FILE_PRINT", 57607, true, 0, 1, 'P', C},
};
// A row reads: name, command id, whether the text comes from the menu, the string id used when it
// does not, the kind of accelerator table (1 to 7), the default key and its modifiers.
// ID_CLIENT_DEL has 46 and S, which is Shift+Delete; a key of 0 means no default.
constexpr SCommandEntry kUsers[] = {
    {"ID_TABLES_CLIENTS", 218, true, 0, 1, 'L', C},
    {"ID_CLIENT_ADD", 32787, true, 0, 1, 0, 0},
    {"ID_CLIENT_COPY", 32786, true, 0, 1, 'C', CA},
    {"ID_CLIENT_EDIT", 32783, true, 0, 1, 0, 0},
    {"ID_CLIENT_DEL", 32785, true, 0, 1, 46, S},
    {"ID_CLIENT_DISCONNECT", 32926, true, 0, 1, 0, 0},
    {"ID_TABLES_ACTIVITY", 231, true, 0, 1, 0, 0},
    {"IDD_SETTINGS_CLIENTTREE", 229, true, 0, 1, 0, 0},
};
// The rows of kind 4 go into another accelerator table than those of kind 1. Ctrl+H and Shift+H
// may both stand in kind 4, because modifiers are part of the combination.
constexpr SCommandEntry kQuotes[] = {
    {"ID_TABLES_QUOTES", 32993, true, 0, 1, 'Q', C},
    {"ID_TABLES_ALL_TRADES", 33014, true, 0, 1, 'T', C},
    {"ID_TABEDIT_OPEN_GRAPH", 33464, false, 40501, 4, 'G', C},
    {"ID_TABEDIT_OPEN_STAKAN", 33465, false, 40502, 4, 'H', C},
    {"ID_TABEDIT_HISTORY", 41102, false, 40503, 4, 'H', S},
    {"ID_TABLES_GRAPH", 33107, true, 0, 1, 0, 0},
    {"ID_VIEW_NEWS", 33111, true, 0, 1, 0, 0},
    {"ID_TABLES_REQUEST_DATA", 33159, true, 0, 1, 0, 0},
};
// Ctrl+T stays with the all-trades table of the quotes group: the take-profits list has no default.
constexpr SCommandEntry kTrading[] = {
    {"ID_ACCEL_NEW_ORDER", 32987, false, 40512, 1, 113, V},
    {"ID_ORDER_SELL_BUE_CHANGE", 33443, false, 40504, 2, 32, V},
    {"ID_CLIENT_MMORDER", 33089, true, 0, 1, 113, S},
    {"ID_CLIENT_DEL_ORDERS", 32978, true, 0, 1, 0, 0},
    {"ID_TABLES_ORDERS", 32958, true, 0, 1, 'O', C},
    {"ID_TABLES_DEALS", 32959, true, 0, 1, 'D', C},
    {"ID_CLIENT_STOPLOSS", 32952, true, 0, 1, 114, V},
    {"ID_CLIENT_ALERT", 32984, true, 0, 1, 0, 0},
    {"ID_TABLES_STOPLOSS", 32960, true, 0, 1, 0, 0},
    {"ID_CLIENT_TAKEPROFIT", 32953, true, 0, 1, 115, V},
    {"ID_TABLES_TAKEPROFIT", 32961, true, 0, 1, 0, 0},
    {"ID_TABLES_PORTFOLIO", 32903, true, 0, 1, 0, 0},
    {"ID_TABEDIT_EDIT", 32774, false, 40505, 3, 118, V},
    {"ID_TABEDIT_PORTFOLIO_CLOSE_POSITION", 40002, false, 40506, 3, 0, 0},
    {"ID_TABEDIT_PORTFOLIO_CLOSE_ALL_POSITIONS", 40003, false, 40507, 3, 0, 0},
    {"ID_TABEDIT_PORTFOLIO_RUB_ESTIMATE", 40001, false, 40508, 3, 0, 0},
    {"ID_TABLES_MAIN_MARGIN", 32922, true, 0, 1, 'M', C},
    {"ID_TABLES_MARGIN_STRUCT", 32860, false, 40514, 1, 0, 0},
    {"ID_CLIENT_REPORT_REQUEST", 33082, true, 0, 1, 0, 0},
    {"ID_TABLES_OWN_OPERATIONS", 33161, true, 0, 1, 0, 0},
    {"ID_TABLES_COMPOSITE", 33016, true, 0, 1, 0, 0},
    {"ID_SET_RECOMMENDS", 33064, true, 0, 1, 0, 0},
    {"ID_OPTION_CALCULATOR", 33406, true, 0, 1, 'W', C},
    {"ID_TABEDIT_ORDERS_EDIT", 40309, false, 40509, 7, 0, 0},
    {"ID_TABEDIT_INSERTAS", 32773, false, 40510, 7, 0, 0},
    {"ID_TABEDIT_STOPTAKE_EDIT", 40402, false, 40511, 7, 0, 0},
    {"ID_DELETE_RECORD", 33432, false, 40513, 1, 0, 0},
};
// None of these has a default key, yet the rows are needed: SetHotKey changes just those actions
// that the tables have put into the assignments.
constexpr SCommandEntry kNonTrading[] = {
    {"ID_CLIENT_INSTRUMENT_ADD", 32791, true, 0, 1, 0, 0},
    {"ID_TABLES_QV_CHANGEPORTFOLIO", 33045, true, 0, 1, 0, 0},
    {"ID_CLIENT_USERS_ADD", 32881, true, 0, 1, 0, 0},
    {"ID_TABLES_USERS", 225, true, 0, 1, 0, 0},
    {"ID_CLIENT_TRADER_ADD", 32793, true, 0, 1, 0, 0},
    {"ID_TABLES_TRADERS", 219, true, 0, 1, 0, 0},
    {"ID_TABLES_TRADERS_CLIENTS", 32921, true, 0, 1, 0, 0},
    {"ID_CLIENT_MONEY_OUT", 33437, true, 0, 1, 0, 0},
    {"ID_TABLES_TRANSACTIONS", 32931, true, 0, 1, 0, 0},
    {"ID_CLIENT_REMITTANCE", 32965, true, 0, 1, 0, 0},
    {"ID_TABLES_RUR_TRANSACTIONS", 32999, true, 0, 1, 0, 0},
    {"ID_CLIENT_SECURITIES_TRANSFER", 33244, true, 0, 1, 0, 0},
    {"ID_EXT_SECURITY_TRANSACTIONS", 33248, true, 0, 1, 0, 0},
    {"ID_TABLES_MONEY_DEMAND", 32996, true, 0, 1, 0, 0},
};
// ID_TABLES_REFRESH takes its text from string 40537, while the other rows here use the menu's
// text for their command.
constexpr SCommandEntry kTools[] = {
    {"ID_CLIENT_SEND_MESSAGE", 33053, true, 0, 1, 0, 0},
    {"ID_TABLES_EXPORT_EXCEL", 33098, true, 0, 1, 0, 0},
    {"ID_SET_EXPORT_TA", 33109, true, 0, 1, 0, 0},
    {"ID_FILE_EXPORTDB", 33017, true, 0, 1, 0, 0},
    {"ID_FILE_IMPORT_ORDERS", 33036, true, 0, 1, 0, 0},
    {"ID_FILE_TRUST_MANAGER", 33150, true, 0, 1, 0, 0},
    {"ID_FORMULA_MASTER", 33434, true, 0, 1, 0, 0},
    {"ID_TABLES_REFRESH", 32940, false, 40537, 1, 0, 0},
};
// Keys 39 and 37 with A are Alt+Right and Alt+Left, for the next and the previous workspace.
constexpr SCommandEntry kDesktop[] = {
    {"ID_VIEW_UNI_TABLES", 32971, true, 0, 1, 0, 0},
    {"ID_VIEW_CLIENTS", 201, true, 0, 1, 'U', C},
    {"ID_VIEW_EVENTS", 203, true, 0, 1, 'J', C},
    {"ID_VIEW_FILES", 33083, true, 0, 1, 'F', C},
    {"ID_VIEW_INFO", 202, true, 0, 1, 0, 0},
    {"ID_WORKSPACE_NEW", 33011, true, 0, 1, 0, 0},
    {"ID_WORKSPACE_RENAME", 33013, true, 0, 1, 0, 0},
    {"ID_WORKSPACE_DELETE", 33012, true, 0, 1, 0, 0},
    {"ID_WINDOW_CASCADE", 57650, true, 0, 1, 0, 0},
    {"ID_WINDOW_TILE_HORZ", 57651, true, 0, 1, 0, 0},
    {"ID_WINDOW_TILE_VERT", 57652, true, 0, 1, 0, 0},
    {"ID_WORKSPACE_NEXT", 33131, false, 40515, 1, 39, A},
    {"ID_WORKSPACE_PREV", 33135, false, 40516, 1, 37, A},
    {"ID_WINDOW_ARRANGE", 57649, true, 0, 1, 0, 0},
    {"ID_TABLES_FILTER_DROP", 32969, true, 0, 1, 0, 0},
    {"ID_CHECK_UPDATE", 33238, true, 0, 1, 0, 0},
    {"ID_OPEN_HELP", 33436, true, 0, 1, 112, V},
};
// Kind 5 has a table of its own, so a key given to one of these commands does not clash with the
// same key in another kind.
constexpr SCommandEntry kOrderBook[] = {
    {"ID_ORDERBOOK_CLOSE_POSITION", 33453, false, 40517, 5, 0, 0},
    {"ID_ORDERBOOK_MOVE_POSITION", 33454, false, 40518, 5, 0, 0},
    {"ID_ORDERBOOK_CLOSE_ALL", 33455, false, 40519, 5, 0, 0},
    {"ID_ORDERBOOK_BUE_MARKET", 33456, false, 40520, 5, 0, 0},
    {"ID_ORDERBOOK_SELL_MARKET", 33457, false, 40521, 5, 0, 0},
    {"ID_ORDERBOOK_BUE_BID", 33458, false, 40522, 5, 0, 0},
    {"ID_ORDERBOOK_SELL_ASK", 33459, false, 40523, 5, 0, 0},
    {"ID_ORDERBOOK_MOVE_LAST", 33460, false, 40524, 5, 0, 0},
    {"ID_ORDERBOOK_SHOW_HIDE_PANELS", 33461, false, 40525, 5, 0, 0},
    {"ID_ORDERBOOK_BUY_STAIRS", 33502, false, 40526, 5, 0, 0},
    {"ID_ORDERBOOK_SELL_STAIRS", 33503, false, 40527, 5, 0, 0},
    {"ID_ORDERBOOK_MOVEBUY_STAIRS", 33504, false, 40528, 5, 0, 0},
    {"ID_ORDERBOOK_MOVESELL_STAIRS", 33505, false, 40529, 5, 0, 0},
};
// Esc (27) is a default here and in the tables group as well. That is no clash: this one is kind
// 6, and kind 7 is merged into kinds 3 and 4 but not into 6.
constexpr SCommandEntry kCharts[] = {
    {"ID_GRAPHTOOL_TABLES_REFRESH", 32941, false, 40530, 6, 116, V},
    {"ID_GRAPHTOOL_ZOOM_IN", 33097, false, 40531, 6, 107, V},
    {"ID_GRAPHTOOL_ZOOM_OUT", 33099, false, 40532, 6, 109, V},
    {"ID_GRAPHTOOL_FULL_SIZE", 33100, false, 40533, 6, 106, V},
    {"ID_GRAPHTOOL_UNDO", 32942, false, 185, 6, 'Z', C},
    {"ID_GRAPHTOOL_ESC", 32943, false, 186, 6, 27, V},
};
// Kind 7 keys also work in the tables of kinds 3 and 4, so a new default here must be free in all
// three.
constexpr SCommandEntry kTables[] = {
    {"ID_EDIT_COPY", 57634, false, 40534, 7, 'C', C},
    {"ID_EDIT_SELECT_ALL", 57642, false, 40535, 7, 'A', C},
    {"ID_EDIT_ERASE_SELECT_ALL", 33507, false, 40536, 7, 27, V},
};

// The group's id serves as its string id too, and its name is the key under which its actions are
// assigned and saved.
constexpr SCommandGroup kGroups[] = {
    {"ID_FILE", 40491, kFile},
    {"ID_USERS", 40492, kUsers},
    {"ID_QUOTES_AND_NEWS", 40493, kQuotes},
    {"ID_TRADING", 40494, kTrading},
    {"ID_NE_TORGI", 40495, kNonTrading},
    {"ID_TOOLS", 40496, kTools},
    {"ID_DESKTOP_AND_WINDOWS", 40497, kDesktop},
    {"ID_STAKAN", 40498, kOrderBook},
    {"ID_GRAPH", 40499, kCharts},
    {"ID_TABLES", 40500, kTables},
};
// clang-format on

std::string Format(const char* format, const std::string& a, const std::string& b) {
    // The first call writes nothing and returns the length. A negative result, meaning a failed
    // format, is turned into an empty text instead of a huge size.
    const int length = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str());
    std::string text(static_cast<size_t>(std::max(length, 0)), '\0');
    // The size passed counts the terminating null, which lands on the string's own terminator.
    std::snprintf(text.data(), text.size() + 1, format, a.c_str(), b.c_str());
    return text;
}

}  // namespace

// The span points at constants that live as long as the program, so callers may keep it.
std::span<const SCommandGroup> CommandGroups() { return kGroups; }

bool IsFileGroupCommand(int command) {
    return std::any_of(std::begin(kFile), std::end(kFile),
                       [command](const SCommandEntry& entry) { return entry.id == command; });
}

CHotKeys::CHotKeys(TextSource texts, SReports reports)
    : m_texts(std::move(texts)), m_reports(std::move(reports)) {
    // SetDefaultHotKeys takes its names from this map, so the map must be filled before the first
    // call. The constructor itself assigns no keys: that waits for SetDefaultHotKeys or Load.
    for (const SCommandGroup& group : kGroups) {
        for (const SCommandEntry& command : group.commands) m_names[command.id] = command.name;
        m_names[group.id] = group.name;
    }
    FillCommandGroups();
}

// Clears the map first, so it can run again when the texts change. Without a text source the texts
// are empty.
void CHotKeys::FillCommandGroups() {
    m_textMap.clear();
    const auto text = [this](bool menu, UINT id) { return m_texts ? m_texts(menu, id) : std::string(); };
    for (const SCommandGroup& group : kGroups) {
        // A row with menuText asks for the menu text of its command id, as ID_TABLES_QUOTES does
        // with 32993; ID_TABEDIT_OPEN_GRAPH asks for string 40501 instead.
        for (const SCommandEntry& command : group.commands)
            m_textMap.emplace(
                text(command.menuText, command.menuText ? static_cast<UINT>(command.id) : command.textId),
                command.name);
        m_textMap.emplace(text(false, static_cast<UINT>(group.id)), group.name);
    }
}

// An unknown id gives an empty name.
std::string CHotKeys::GetCommandName(int id) const {
    const auto it = m_names.find(id);
    return it == m_names.end() ? std::string() : it->second;
}

// The text must match exactly as the text source gave it; otherwise the name is empty.
std::string CHotKeys::GetCommandNameByText(const std::string& text) const {
    const auto it = m_textMap.find(text);
    return it == m_textMap.end() ? std::string() : it->second;
}

// The map is keyed by text, so finding a text by name takes a walk through it.
std::string CHotKeys::GetCommandText(const std::string& name) const {
    for (const auto& [text, entry] : m_textMap)
        if (entry == name) return text;
    return {};
}

// Throws away the present assignments, keys loaded from a file included. Commands without a
// default key get an entry with key 0, so that a file or the user can give them one later.
void CHotKeys::SetDefaultHotKeys() {
    m_assignments.clear();
    for (const SCommandGroup& group : kGroups) {
        HotKeyActions actions;
        for (const SCommandEntry& command : group.commands)
            actions.emplace(GetCommandName(command.id),
                            SHotKey{command.handlerGroup, command.key, command.id, command.modifiers});
        m_assignments.emplace(GetCommandName(group.id), std::move(actions));
    }
}

void CHotKeys::Report(const std::function<void(const std::string&)>& to, const std::string& text) const {
    if (to) to(text);
}

// Changes the key of an action that already exists and keeps its command and kind. An unknown
// group or action changes nothing and is told to the debug report alone, so names in a file can't
// bring in new commands.
void CHotKeys::SetHotKey(const std::string& group, const std::string& action, int key, int modifiers) {
    const auto found = m_assignments.find(group);
    if (found == m_assignments.end()) {
        Report(m_reports.debug,
               Format("Не найдена группа для горячей клавиши. Группа: %s, элемент %s\n", group, action));
        return;
    }
    const auto first = found->second.find(action);
    if (first == found->second.end()) {
        Report(m_reports.debug,
               Format("Нет обработчика горячей клавиши. Группа: %s, элемент %s \n", group, action));
        return;
    }
    first->second.key = key;
    first->second.modifiers = modifiers;
}

// Adds a further key beside those the action has. It would also create a missing group, which is
// why Load looks the action up first.
void CHotKeys::AddHotKey(const std::string& group, const std::string& action, const SHotKey& hotKey) {
    m_assignments[group].emplace(action, hotKey);
}

// Element names play no part: any child of the root is a group, any child of a group an action, any
// child of an action a key.
void CHotKeys::Load(const std::string& path) {
    // Defaults come first: actions the file leaves out keep them, and SetHotKey needs the entries
    // to be there.
    SetDefaultHotKeys();
    bool damaged = false;
    // A missing file is not damage: the defaults stand, and the Save at the end writes them out as
    // a new file.
    if (::GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        std::unique_ptr<Win32::CConfigNode> root;
        try {
            root = Win32::CConfigNode::Load(path.c_str());
        } catch (const Win32::CException& error) {
            // Marks the file so that the Save below does not overwrite what the user may still
            // want to repair.
            damaged = true;
            Report(m_reports.eventLogError, "Не удалось открыть файл горячих клавиш " + path +
                                                ". Файл повреждён.\n Текст исключения:\n" +
                                                error.GetMessage());
        }
        for (int g = 0; root && !damaged && g < root->GetChildCount(); ++g) {
            const Win32::CConfigNode* groupNode = root->GetChild(g);
            // A missing name reads as empty, which SetHotKey then treats as an unknown group.
            const std::string group = groupNode->GetAttribute("name", "");
            for (int a = 0; !damaged && a < groupNode->GetChildCount(); ++a) {
                const Win32::CConfigNode* actionNode = groupNode->GetChild(a);
                const std::string action = actionNode->GetAttribute("name", "");
                // An action without a key counts as damage and ends the reading in both loops.
                // Keys read up to this point stay in force for this run.
                if (actionNode->GetChildCount() == 0) {
                    damaged = true;
                    Report(m_reports.eventLogError,
                           "Не удалось открыть файл горячих клавиш " + path + ". Файл повреждён.\n");
                    break;
                }
                // The first key replaces the default; the others are added to it. A missing
                // attribute reads as 0, so an action without key_value ends up with no key.
                const Win32::CConfigNode* own = actionNode->GetChild(0);
                SetHotKey(group, action, own->GetAttributeInt("key_value", 0),
                          own->GetAttributeInt("mod_value", 0));
                if (actionNode->GetChildCount() < 2) continue;
                const auto found = m_assignments.find(group);
                const auto first =
                    found == m_assignments.end() ? HotKeyActions::iterator() : found->second.find(action);
                // The group is tested first, because the action's iterator means nothing without
                // one. An action that is not known has no kind or command for the extra keys to
                // take over, and SetHotKey has already reported it.
                if (found == m_assignments.end() || first == found->second.end()) continue;
                for (int k = 1; k < actionNode->GetChildCount(); ++k) {
                    const Win32::CConfigNode* extra = actionNode->GetChild(k);
                    // The file holds just the key and modifiers, so kind and command come from the
                    // action's existing entry.
                    AddHotKey(group, action,
                              SHotKey{first->second.group, extra->GetAttributeInt("key_value", 0),
                                      first->second.command, extra->GetAttributeInt("mod_value", 0)});
                }
            }
        }
    }
    // Clashes are reported but not resolved: both commands keep the combination.
    for (const std::string& clash : FindClashes())
        Report(m_reports.eventLogError, "Одна комбинация клавиш назначена двум командам: " + clash);
    // Writing back brings the file up to date with the tables: actions it lacked are added with
    // their defaults, and unknown names drop out.
    if (!damaged) Save(path);
}

// Entries with key 0 are written too. Without them, a default key the user has removed would come
// back at the next Load.
bool CHotKeys::Save(const std::string& path) const {
    const auto root = Win32::CConfigNode::Create("hotkeys");
    for (const auto& [group, actions] : m_assignments) {
        Win32::CConfigNode* groupNode = root->AddChild("groop");
        groupNode->SetAttribute("name", group.c_str());
        Win32::CConfigNode* actionNode = nullptr;
        const std::string* previous = nullptr;
        for (const auto& [action, hotKey] : actions) {
            // Keys of one action follow each other in the container, so a new action element
            // starts when the name changes. An action with two keys thus gets one element with two
            // children, which Load reads as the main key and an extra.
            if (!previous || *previous != action) {
                actionNode = groupNode->AddChild("action");
                actionNode->SetAttribute("name", action.c_str());
                previous = &action;
            }
            Win32::CConfigNode* key = actionNode->AddChild("key");
            key->SetAttributeInt("key_value", hotKey.key);
            key->SetAttributeInt("mod_value", hotKey.modifiers);
        }
    }
    try {
        root->Save(path.c_str());
        return true;
    } catch (const Win32::CException& error) {
        // A failed save goes to the user through the callback if there is one, and to the caller
        // as false; the assignments in memory stay as they are.
        if (m_reports.showError) m_reports.showError("Error while saving hot keys", error.GetMessage());
        return false;
    }
}

// The index into the result is the kind of table. With `reduced`, what remains is kind 7 and the
// file group's commands: Ctrl+S for saving the configuration stays, Ctrl+Q for the quotes table
// goes.
AccelLists CHotKeys::BuildEntries(bool reduced) const {
    AccelLists lists;
    for (const auto& [group, actions] : m_assignments)
        for (const auto& [action, hotKey] : actions) {
            if (hotKey.key == 0 || hotKey.command == 0) continue;
            if (reduced && hotKey.group != 7 && !(hotKey.group == 1 && IsFileGroupCommand(hotKey.command)))
                continue;
            // The kind is used as an index below, so anything outside 1 to 7 is dropped here.
            if (hotKey.group < 1 || hotKey.group > 7) continue;
            // The modifiers are the flag bits of a Windows accelerator: 1 for a virtual key, 4
            // Shift, 8 Ctrl, 16 Alt. CA is 25, or 1 + 8 + 16.
            lists[static_cast<size_t>(hotKey.group)].push_back(SAccelEntry{
                static_cast<BYTE>(hotKey.modifiers & 0xFF), static_cast<WORD>(hotKey.key & 0xFFFF),
                static_cast<WORD>(hotKey.command & 0xFFFF)});
        }
    // Runs after the loop, when kind 7 is complete, and puts its keys behind those the two tables
    // have of their own.
    for (size_t kind : {4u, 3u}) lists[kind].insert(lists[kind].end(), lists[7].begin(), lists[7].end());
    return lists;
}

// Finds pairs of actions that hold the same key and modifiers in one accelerator table. Giving
// Ctrl+T to ID_TABLES_TAKEPROFIT would pair it with ID_TABLES_ALL_TRADES, as both are kind 1.
std::vector<std::string> CHotKeys::FindClashes() const {
    std::vector<std::string> clashes;
    // By table: the first holder of each key; the tables of kinds 3 and 4 hold kind 7's keys too.
    std::map<std::pair<int, std::pair<int, int>>, std::string> holders;
    for (const auto& [group, actions] : m_assignments)
        for (const auto& [action, hotKey] : actions) {
            // Key 0 means unassigned; without this check the commands that have no key would clash
            // with one another.
            if (hotKey.key == 0) continue;
            const std::string name = group + "/" + action;
            std::vector<int> tables{hotKey.group};
            // Mirrors the merge in BuildEntries; the two must change together, or clashes would be
            // missed or made up.
            if (hotKey.group == 7) tables = {7, 3, 4};
            for (int table : tables) {
                const auto [it, fresh] = holders.emplace(
                    std::make_pair(table, std::make_pair(hotKey.key, hotKey.modifiers)), name);
                // A failed insertion leaves the first holder in place, so a third action is paired
                // with the first, not the second. The same key given twice to one action is no
                // clash.
                if (!fresh && it->second != name) clashes.push_back(it->second + " и " + name);
            }
        }
    // Two kind 7 actions on one key meet in three tables and give the same line three times.
    // Sorting brings equal lines together, as std::unique removes just neighbours.
    std::sort(clashes.begin(), clashes.end());
    clashes.erase(std::unique(clashes.begin(), clashes.end()), clashes.end());
    return clashes;
}

std::string VirtualKeyName(int key) {
    static const std::map<int, const char*> kNames = {
        {0x08, "Backspace"}, {0x09, "Tab"},   {0x0D, "Enter"},     {0x10, "Shift"},
        {0x11, "Ctrl"},      {0x12, "Alt"},   {0x13, "Pause"},     {0x14, "Caps Lock"},
        {0x1B, "Esc"},       {0x20, "Space"}, {0x21, "Page Up"},   {0x22, "Page Down"},
        {0x23, "End"},       {0x24, "Home"},  {0x25, "Left"},      {0x26, "Up"},
        {0x27, "Right"},     {0x28, "Down"},  {0x2C, "Prnt Scrn"}, {0x2D, "Insert"},
        {0x2E, "Delete"},    {0x6A, "Num *"}, {0x6B, "Num +"},     {0x6D, "Num -"},
        {0x6E, "Num Del"},   {0x6F, "Num /"}, {0x90, "Num Lock"},  {0x91, "Scroll Lock"},
        {0xBA, ";"},         {0xBB, "="},     {0xBC, ","},         {0xBD, "-"},
        {0xBE, "."},         {0xBF, "/"},     {0xC0, "`"},         {0xDB, "["},
        {0xDC, "\\"},        {0xDD, "]"},     {0xDE, "'"},
    };
    // Virtual key codes of digits and letters equal their ASCII codes, the letters in upper case.
    // Lower case codes are other keys: 0x70 is 'p' in ASCII but F1 here.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return std::string(1, static_cast<char>(key));
    // 0x65 gives "Num 5".
    if (key >= 0x60 && key <= 0x69) return "Num " + std::to_string(key - 0x60);
    // 0x70 minus 0x6F is 1, so it gives "F1"; the last one, 0x87, gives "F24".
    if (key >= 0x70 && key <= 0x87) return "F" + std::to_string(key - 0x6F);
    const auto it = kNames.find(key);
    // A key without a name here gives an empty text.
    return it != kNames.end() ? it->second : std::string();
}

// Names the modifiers in the order Ctrl, Shift, Alt, whatever the order of their bits, and ignores
// bit 1. They are joined by "+" and the key by " + ": 'C' with 25 reads "Ctrl+Alt + C" with the
// names from VirtualKeyName.
std::string HotKeyText(const SHotKey& hotKey, const std::function<std::string(int key)>& keyName) {
    constexpr int kShift = 0x10, kControl = 0x11, kAlt = 0x12;
    std::string text;
    for (const auto& [bit, key] : {std::pair{8, kControl}, std::pair{4, kShift}, std::pair{16, kAlt}})
        if (hotKey.modifiers & bit) text += (text.empty() ? "" : "+") + keyName(key);
    // With no key the modifiers stand alone, and the text is empty when there are none either.
    if (hotKey.key == 0) return text;
    return text.empty() ? keyName(hotKey.key) : text + " + " + keyName(hotKey.key);
}

}  // namespace mainframe
