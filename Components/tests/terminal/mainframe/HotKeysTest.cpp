// The hot keys without windows: the command table, the defaults, hotkeys.xml and the entries each
// kind of window gets.
#include "terminal/mainframe/HotKeys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "common/TempDir.h"

using mainframe::CHotKeys;
using mainframe::SHotKey;
using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;

namespace {

// Texts as the program's resources would give them: the main menu's for a few commands, "s<id>" for
// every string.
std::string Text(bool menu, UINT id) {
    // Only id 33089 gives an empty text; the other ids outside this map get "m" plus their number,
    // so a search by text cannot hit a wrong command by a shared placeholder.
    static const std::map<UINT, std::string> menuTexts = {
        {57607, "Печать…\tCtrl+P"}, {33048, "Подключиться"}, {33089, ""}};
    if (!menu) return id == 40498 ? "Стакан" : "s" + std::to_string(id);
    const auto it = menuTexts.find(id);
    return it != menuTexts.end() ? it->second : "m" + std::to_string(id);
}

// What the three report callbacks received, in order of arrival.
struct SRecorded {
    std::vector<std::string> debug, errors, shown;
};

// The callbacks hold a reference to the caller's record, so the record must be declared before the
// keys and outlive them. Of a shown error only the caption is kept.
CHotKeys MakeKeys(SRecorded& recorded) {
    CHotKeys::SReports reports;
    reports.debug = [&](const std::string& text) { recorded.debug.push_back(text); };
    reports.eventLogError = [&](const std::string& text) { recorded.errors.push_back(text); };
    reports.showError = [&](const std::string& caption, const std::string&) {
        recorded.shown.push_back(caption);
    };
    return CHotKeys(Text, reports);
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The numbers of Windows' own header, which mingw-w64-common carries.
std::map<std::string, int> WindowsDefines() {
    std::map<std::string, int> defines;
    // If the header is absent the stream fails, the loop does not run and the map stays empty,
    // which the caller turns into a clear failure.
    std::ifstream in("/usr/share/mingw-w64/include/winuser.h");
    // TRUE is accepted as a value because winuser.h defines FVIRTKEY that way. The whole line has
    // to match, so defines with an expression or a trailing comment are passed over.
    const std::regex define(R"(#define\s+(VK_\w+|F\w+)\s+(0x[0-9A-Fa-f]+|\d+|TRUE)\s*$)");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, define))
            defines[m[1]] =
                m[2] == "TRUE" ? 1 : static_cast<int>(std::strtol(m[2].str().c_str(), nullptr, 0));
    }
    return defines;
}

}  // namespace

// Covers the three directions of lookup: id to name, name to text and text to name. An id, name or
// text that is not in the table gives an empty string.
TEST(HotKeys, NamesAndTextsComeFromTheTable) {
    SRecorded recorded;
    const CHotKeys keys = MakeKeys(recorded);
    EXPECT_EQ(keys.GetCommandName(0), "");
    EXPECT_EQ(keys.GetCommandName(40494), "ID_TRADING");
    EXPECT_EQ(keys.GetCommandName(33440), "ID_HOTKEY_SETTING");
    EXPECT_EQ(keys.GetCommandText("ID_STAKAN"), "Стакан");
    EXPECT_EQ(keys.GetCommandText("ID_NOTHING"), "");
    // The market-maker order has no menu item: its text is empty, and the empty text finds it.
    EXPECT_EQ(keys.GetCommandNameByText(""), "ID_CLIENT_MMORDER");
    EXPECT_EQ(keys.GetCommandNameByText("Печать…\tCtrl+P"), "ID_FILE_PRINT");
    // The text is compared whole, with the tab and the shortcut after it, so the label alone finds
    // nothing.
    EXPECT_EQ(keys.GetCommandNameByText("Печать…"), "");
    size_t commands = 0;
    // The totals pin the size of the table; adding or removing a command changes this count and
    // the ones in the file test below.
    for (const auto& group : mainframe::CommandGroups()) commands += group.commands.size();
    EXPECT_EQ(mainframe::CommandGroups().size(), 10u);
    EXPECT_EQ(commands, 113u);
}

// Compares the built-in defaults with the codes of the Windows header, so that a wrong number in
// the table cannot be repeated in the expectation.
TEST(HotKeys, DefaultKeysAreWindowsKeyCodesAndAcceleratorBits) {
    const std::map<std::string, int> win = WindowsDefines();
    // This has to come before the lookups, since at() throws on an empty map.
    ASSERT_FALSE(win.empty()) << "mingw-w64-common is not installed";
    // FVIRTKEY is 1, FSHIFT 4, FCONTROL 8 and FALT 16, so Ctrl is stored as 9, Shift as 5 and Alt
    // as 17. These sums appear as mod_value in the file.
    const int ctrl = win.at("FVIRTKEY") | win.at("FCONTROL");
    const int shift = win.at("FVIRTKEY") | win.at("FSHIFT");
    const int alt = win.at("FVIRTKEY") | win.at("FALT");
    const struct {
        const char* action;
        int key;
        int modifiers;
    } cases[] = {
        {"ID_FILE_CONNECT", win.at("VK_F10"), win.at("FVIRTKEY")},
        {"ID_FILE_PARAMS", win.at("VK_F9"), win.at("FVIRTKEY")},
        {"ID_CONFIG_NEW", 'N', ctrl},
        {"ID_CLIENT_COPY", 'C', ctrl | win.at("FALT")},
        {"ID_CLIENT_DEL", win.at("VK_DELETE"), shift},
        {"ID_ORDER_SELL_BUE_CHANGE", win.at("VK_SPACE"), win.at("FVIRTKEY")},
        {"ID_WORKSPACE_NEXT", win.at("VK_RIGHT"), alt},
        {"ID_WORKSPACE_PREV", win.at("VK_LEFT"), alt},
        {"ID_GRAPHTOOL_ZOOM_IN", win.at("VK_ADD"), win.at("FVIRTKEY")},
        {"ID_GRAPHTOOL_ZOOM_OUT", win.at("VK_SUBTRACT"), win.at("FVIRTKEY")},
        {"ID_GRAPHTOOL_FULL_SIZE", win.at("VK_MULTIPLY"), win.at("FVIRTKEY")},
        {"ID_GRAPHTOOL_ESC", win.at("VK_ESCAPE"), win.at("FVIRTKEY")},
        {"ID_OPEN_HELP", win.at("VK_F1"), win.at("FVIRTKEY")},
        {"ID_TABLES_TAKEPROFIT", 0, 0},
    };
    SRecorded recorded;
    CHotKeys keys = MakeKeys(recorded);
    keys.SetDefaultHotKeys();
    std::map<std::string, SHotKey> byAction;
    int withKey = 0;
    for (const auto& [group, actions] : keys.GetAssignments())
        for (const auto& [action, hotKey] : actions) {
            byAction[action] = hotKey;
            // A command without a key still has an entry, with key 0, so only entries with a real
            // key are counted.
            withKey += hotKey.key != 0;
        }
    for (const auto& c : cases) {
        EXPECT_EQ(byAction[c.action].key, c.key) << c.action;
        EXPECT_EQ(byAction[c.action].modifiers, c.modifiers) << c.action;
    }
    EXPECT_EQ(withKey, 38);
    EXPECT_TRUE(keys.FindClashes().empty());
}

// Loading from a path where no file exists fills in the defaults and writes them out; loading that
// file again must leave it byte for byte the same.
TEST(HotKeys, AFirstStartWritesEveryCommandAndAReadWritesTheSameBytes) {
    TempDir dir;
    const std::string path = dir.file("hotkeys.xml");
    SRecorded recorded;
    CHotKeys keys = MakeKeys(recorded);
    keys.Load(path);
    const std::string first = ReadAll(path);
    EXPECT_EQ(Count(first, "<groop "), 10u);
    EXPECT_EQ(Count(first, "<action "), 113u);
    // There is one key element for each action, so commands without a key are written as well,
    // with key 0.
    EXPECT_EQ(Count(first, "<key "), 113u);
    // The quotes keep the search on the group itself: without them ID_FILE would also match inside
    // action names such as ID_FILE_CONNECT.
    EXPECT_LT(first.find("ID_DESKTOP_AND_WINDOWS"), first.find("\"ID_FILE\""));
    EXPECT_LT(first.find("ID_CONFIG_NEW"), first.find("ID_CONFIG_OPEN"));
    // 78 is the code of 'N' and 9 is FVIRTKEY | FCONTROL, so this is Ctrl+N.
    EXPECT_NE(first.find("<action name=\"ID_CONFIG_NEW\" >\n   <key key_value=\"78\" mod_value=\"9\" />"),
              std::string::npos);
    // xmllint returns 0 only for well-formed XML, and the shell gives a nonzero status when the
    // tool is not installed.
    EXPECT_EQ(std::system(("xmllint --noout " + path).c_str()), 0);
    // A fresh object is used so that what it writes can come only from the file and the defaults,
    // not from state left by the first load.
    CHotKeys again = MakeKeys(recorded);
    again.Load(path);
    EXPECT_EQ(ReadAll(path), first);
    EXPECT_TRUE(recorded.errors.empty());
}

// What the user's file does to the defaults, and what the file holds afterwards.
TEST(HotKeys, TheFileIsLaidOverTheDefaults) {
    const auto file = [](const std::string& groups) {
        return "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<hotkeys>" + groups + "</hotkeys>";
    };
    // An expected entry reads 1, key, command id, modifiers: {1, 121, 33048, 1} is F10 for
    // ID_FILE_CONNECT. Keys given in the file replace the default of that command instead of
    // joining it. Elements are told apart by their depth and name attribute, as the cases with
    // tags x, y, z and a, b, c show. An unknown group costs one debug line however many keys it
    // holds.
    const struct {
        const char* name;
        std::string content;
        const char* action;
        std::vector<SHotKey> expected;
        size_t debugLines;
        bool rewritten;
    } cases[] = {
        {"key 0 removes the default",
         file(
             R"(<groop name="ID_FILE"><action name="ID_FILE_CONNECT"><key key_value="0" mod_value="0"/></action></groop>)"),
         "ID_FILE_CONNECT",
         {{1, 0, 33048, 0}},
         0,
         true},
        {"two keys for one command",
         file(
             R"(<groop name="ID_FILE"><action name="ID_FILE_CONNECT"><key key_value="121" mod_value="1"/><key key_value="75" mod_value="9"/></action></groop>)"),
         "ID_FILE_CONNECT",
         {{1, 121, 33048, 1}, {1, 75, 33048, 9}},
         0,
         true},
        {"an unknown group is skipped",
         file(
             R"(<groop name="ID_NONE"><action name="ID_FILE_CONNECT"><key key_value="75" mod_value="9"/><key key_value="76" mod_value="9"/></action></groop>)"),
         "ID_FILE_CONNECT",
         {{1, 121, 33048, 1}},
         1,
         true},
        {"an unknown action is skipped",
         file(R"(<x name="ID_FILE"><y name="ID_NONE"><z key_value="75" mod_value="9"/></y></x>)"),
         "ID_FILE_CONNECT",
         {{1, 121, 33048, 1}},
         1,
         true},
        {"missing attributes count as 0",
         file(R"(<a name="ID_FILE"><b name="ID_FILE_PARAMS"><c/></b></a>)"),
         "ID_FILE_PARAMS",
         {{1, 0, 33018, 0}},
         0,
         true},
        {"a damaged file is kept",
         file(
             R"(<groop name="ID_FILE"><action name="ID_FILE_CONNECT"><key key_value="0" mod_value="0"/></action>)"),
         "ID_FILE_CONNECT",
         {{1, 121, 33048, 1}},
         0,
         false},
        {"an action without keys stops the reading and keeps the file",
         file(
             R"(<groop name="ID_FILE"><action name="ID_FILE_PARAMS"><key key_value="0" mod_value="0"/></action><action name="ID_FILE_CONNECT"/></groop>)"),
         "ID_FILE_PARAMS",
         {{1, 0, 33018, 0}},
         0,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("hotkeys.xml");
        WriteAll(path, c.content);
        SRecorded recorded;
        CHotKeys keys = MakeKeys(recorded);
        keys.Load(path);
        std::vector<SHotKey> got;
        // One action may have several entries, so the whole equal range is collected, in the order
        // in which the keys stood in the file.
        for (const auto& [group, actions] : keys.GetAssignments())
            for (auto [it, end] = actions.equal_range(c.action); it != end; ++it) got.push_back(it->second);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(recorded.debug.size(), c.debugLines);
        EXPECT_EQ(ReadAll(path) != c.content, c.rewritten);
        // Exactly one of two things happens: the file is rewritten without an error, or an error
        // is logged and the user's bytes stay. In the last case the keys read before the stop
        // remain in force although the file is kept.
        EXPECT_EQ(recorded.errors.empty(), c.rewritten);
        if (c.rewritten) {
            // A rewrite is made from the known commands, so names that were skipped on reading
            // disappear from the file.
            EXPECT_EQ(ReadAll(path).find("ID_NONE"), std::string::npos);
        }
    }
}

// BuildEntries returns one list for each kind of window, indexed by number; the flag asks for the
// reduced set. Comparing command ids in sequence also fixes the order of the entries.
TEST(HotKeys, EachKindOfWindowGetsItsEntries) {
    SRecorded recorded;
    CHotKeys keys = MakeKeys(recorded);
    keys.SetDefaultHotKeys();
    const auto commands = [](const std::vector<mainframe::SAccelEntry>& list) {
        std::vector<int> ids;
        for (const auto& entry : list) ids.push_back(entry.command);
        return ids;
    };
    const mainframe::AccelLists full = keys.BuildEntries(false);
    // Quotes views: their own three, then the three of every table view.
    EXPECT_EQ(commands(full[4]), (std::vector<int>{41102, 33464, 33465, 57634, 33507, 57642}));
    EXPECT_EQ(commands(full[3]), (std::vector<int>{32774, 57634, 33507, 57642}));
    EXPECT_EQ(commands(full[7]), (std::vector<int>{57634, 33507, 57642}));
    EXPECT_EQ(commands(full[2]), (std::vector<int>{33443}));
    EXPECT_EQ(full[6].size(), 6u);
    EXPECT_EQ(full[1].size(), 24u);
    for (const auto& entry : full[1])
        if (entry.key == 'T' && entry.flags == 9) {
            EXPECT_EQ(entry.command, 33014);
        }
    // Reduced: the File group's keys of the main window and the table views' own.
    const mainframe::AccelLists reduced = keys.BuildEntries(true);
    // These five include connect (33048), parameters (33018) and print (57607).
    EXPECT_EQ(commands(reduced[1]), (std::vector<int>{33055, 33057, 33048, 33018, 57607}));
    EXPECT_EQ(commands(reduced[7]), commands(full[7]));
    // A quotes view loses its own 41102, 33464 and 33465 here and is left with the three shared by
    // the table views.
    EXPECT_EQ(commands(reduced[4]), commands(full[7]));
    EXPECT_TRUE(reduced[2].empty() && reduced[5].empty() && reduced[6].empty());
}

// Clashes are looked for after the file has been laid over the defaults. Code 84 is 'T', so the
// file gives ID_TABLES_TAKEPROFIT, which has no key by default, the Ctrl+T that
// ID_TABLES_ALL_TRADES already holds. Code 67 is 'C'.
TEST(HotKeys, TwoCommandsOnOneKeyOfOneTableAreReported) {
    TempDir dir;
    const std::string path = dir.file("hotkeys.xml");
    WriteAll(
        path,
        R"(<hotkeys><groop name="ID_TRADING"><action name="ID_TABLES_TAKEPROFIT"><key key_value="84" mod_value="9"/></action></groop><groop name="ID_GRAPH"><action name="ID_GRAPHTOOL_UNDO"><key key_value="67" mod_value="9"/></action></groop></hotkeys>)");
    SRecorded recorded;
    CHotKeys keys = MakeKeys(recorded);
    keys.Load(path);
    // Ctrl+T twice in the main window's table; Ctrl+C in charts and in table views is no clash.
    ASSERT_EQ(recorded.errors.size(), 1u);
    // One message covers the pair and names both sides as group/action, so the user can find them
    // in the file.
    EXPECT_NE(recorded.errors[0].find("ID_QUOTES_AND_NEWS/ID_TABLES_ALL_TRADES"), std::string::npos);
    EXPECT_NE(recorded.errors[0].find("ID_TRADING/ID_TABLES_TAKEPROFIT"), std::string::npos);
}

TEST(HotKeys, AFileThatCannotBeWrittenIsReported) {
    SRecorded recorded;
    CHotKeys keys = MakeKeys(recorded);
    keys.SetDefaultHotKeys();
    // The parent folder does not exist, so the file cannot be created; Save both returns false and
    // shows the error.
    EXPECT_FALSE(keys.Save("/nonexistent-folder/hotkeys.xml"));
    EXPECT_EQ(recorded.shown, std::vector<std::string>{"Error while saving hot keys"});
}

TEST(HotKeys, ACombinationReadsCtrlShiftAltThenTheKey) {
    // Stands in for the system's key names: 0x10, 0x11 and 0x12 are the virtual keys of Shift,
    // Ctrl and Alt, through which the modifier names are asked for as well.
    const auto name = [](int key) {
        switch (key) {
            case 0x10:
                return std::string("Shift");
            case 0x11:
                return std::string("Ctrl");
            case 0x12:
                return std::string("Alt");
            default:
                return "K" + std::to_string(key);
        }
    };
    // Modifiers are joined with "+" and the key is set off by " + ". Ctrl (8) comes before Shift
    // (4) whatever their bit values, and the FVIRTKEY bit adds no text.
    EXPECT_EQ(mainframe::HotKeyText({1, 116, 1, 1 | 4 | 8}, name), "Ctrl+Shift + K116");
    EXPECT_EQ(mainframe::HotKeyText({1, 84, 1, 1 | 16}, name), "Alt + K84");
    EXPECT_EQ(mainframe::HotKeyText({1, 121, 1, 1}, name), "K121");
    // Key 0 means no combination, so not even a separator is left.
    EXPECT_EQ(mainframe::HotKeyText({1, 0, 1, 0}, name), "");
}
