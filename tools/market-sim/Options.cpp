/*
 * Turns the command line into an SOptions: reads the files it names, assembles the catalog text,
 * the users, the scenarios and the data rows, and checks that the options fit together.
 * ParseOptions walks the arguments once and stores what stands alone right away; what depends on
 * other options, such as server parameters, dropped tables and the cross-checks, waits until the
 * loop is over, so those options may come in either order. Catalogs are edited as text, not as a
 * parsed tree: MergeCatalogs and DropCatalogTables both cut them up with CatalogElements and
 * splice strings by position. Faults are thrown as std::runtime_error.
 */
#include "Options.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Scenario.h"
#include "platform/text/Text.h"

namespace market_sim {

namespace {

// The top-level elements between `from` and `to`: each one's name and its whole text.
std::vector<std::pair<std::string, std::string>> CatalogElements(const std::string& text, std::size_t from,
                                                                 std::size_t to) {
    // Works by counting depth over the tags, so `from` has to lie just behind the container's
    // opening tag and `to` at its closing one; the container's children are then at depth 0. The
    // texts are copies, so a caller may edit the source string while it goes through the result.
    std::vector<std::pair<std::string, std::string>> elements;
    int depth = 0;
    std::size_t start = 0;
    std::string name;
    // `at` is moved on inside the loop, past the whole tag or comment, so the step's find from
    // `at` does not meet the same '<' again. A tag that begins at `to` or later is left out.
    for (std::size_t at = text.find('<', from); at != std::string::npos && at < to; at = text.find('<', at)) {
        if (text.compare(at, 4, "<!--") == 0) {
            const std::size_t end = text.find("-->", at);
            if (end == std::string::npos) break;
            // A comment is jumped over whole, since tags inside it would upset the depth. Between
            // two elements it belongs to neither text; inside an element it stays part of that
            // element's text.
            at = end + 3;
            continue;
        }
        const std::size_t close = text.find('>', at);
        if (close == std::string::npos) break;
        // Three kinds of tag are told apart by the character next to the brackets: "</a>" closes,
        // "<a/>" is complete in itself and leaves the depth alone, and any other opens a level.
        const bool closing = text[at + 1] == '/';
        const bool empty = text[close - 1] == '/';
        // Only an opening or self-closing tag at depth 0 starts a new element. For `<orders
        // id="3">` the name ends at the space and is "orders"; the tags nested below it leave
        // `start` and `name` as they are.
        if (!closing && depth == 0) {
            start = at;
            const std::size_t nameEnd = text.find_first_of(" \t\r\n/>", at + 1);
            name = text.substr(at + 1, nameEnd - at - 1);
        }
        if (closing)
            --depth;
        else if (!empty)
            ++depth;
        at = close + 1;
        // Back at depth 0 the element is complete, with its closing tag included because `at`
        // already stands behind the '>'. A self-closing element gets here in the same round that
        // set its start.
        if (depth == 0) elements.emplace_back(name, text.substr(start, at - start));
    }
    return elements;
}

// The whole-number part of the first ver attribute behind "<catalog"; the 5 is the length of
// `ver="`. atoi stops at the first character that is no digit, so "12.1" counts as 12. A catalog
// without the attribute counts as 0 and so loses to any positive version.
int CatalogVersion(const std::string& text) {
    const std::size_t at = text.find("<catalog");
    const std::size_t ver = at == std::string::npos ? std::string::npos : text.find("ver=\"", at);
    return ver == std::string::npos ? 0 : std::atoi(text.c_str() + ver + 5);
}

// What an element of both catalogs gains from the second's that extends it: a table the fields of its
// struct that the first's lacks (by name), a dictionary the entries of ids the first's lacks.
std::string WithMissingParts(std::string base, const std::string& addition) {
    // Finding a struct in both texts is what marks the pair as tables; in any other case the
    // elements are handled as dictionaries below. `base` is taken by value because it is edited
    // and handed back.
    const std::size_t addStruct = addition.find("<struct>"), addEnd = addition.find("</struct>");
    const std::size_t baseStruct = base.find("<struct>"), baseEnd = base.find("</struct>");
    if (addStruct != std::string::npos && addEnd != std::string::npos && baseStruct != std::string::npos &&
        baseEnd != std::string::npos) {
        // The names are collected before anything is inserted, since baseStruct and baseEnd are
        // positions in the unedited text. The 8 skips the "<struct>" tag itself.
        std::vector<std::string> fields;
        for (const auto& field : CatalogElements(base, baseStruct + 8, baseEnd))
            fields.push_back(field.first);
        std::string added;
        for (const auto& [name, field] : CatalogElements(addition, addStruct + 8, addEnd))
            if (std::find(fields.begin(), fields.end(), name) == fields.end()) added += field;
        // The new fields go right before "</struct>", behind the fields already there and in the
        // order of the addition, so the existing fields keep their places. A field known by name
        // keeps the base's definition even when the addition's differs.
        base.insert(baseEnd, added);
        return base;
    }
    // The last "</" is the closing tag of the element itself, so new entries land behind its
    // existing content. An element written as a single self-closing tag has no such place and is
    // returned unchanged.
    const std::size_t close = base.rfind("</");
    if (close == std::string::npos) return base;
    std::string added;
    for (std::size_t at = addition.find("<entry "); at != std::string::npos;
         at = addition.find("<entry ", at + 1)) {
        const std::size_t end = addition.find("/>", at);
        const std::size_t id = addition.find(" id=\"", at);
        // An id found behind the entry's "/>" belongs to a later entry, which means this one has
        // none; without an id it cannot be compared and is left out.
        if (end == std::string::npos || id == std::string::npos || id > end) continue;
        // The key runs from the space before id to the closing quote, for example ` id="5"`. The
        // quote matters: without it, id 5 would be taken as present as soon as the base held id
        // 50.
        const std::string key = addition.substr(id, addition.find('"', id + 5) + 1 - id);
        // The key is glued straight onto "<entry", so an entry of the base is recognised when id
        // is its first attribute.
        if (base.find("<entry" + key) == std::string::npos) added += addition.substr(at, end + 2 - at);
    }
    base.insert(close, added);
    return base;
}

}  // namespace

// Adds the second catalog to the first, section by section, and returns the result as new text.
// The first has precedence: an element of a name it already has is ignored unless the addition
// marks it with extend="1", and then only the missing parts are taken over. The order of the
// arguments therefore matters.
std::string MergeCatalogs(const std::string& base, const std::string& addition) {
    if (base.find("<catalog") == std::string::npos || addition.find("<catalog") == std::string::npos)
        throw std::runtime_error("a catalog file holds no catalog element");
    std::string merged = base;
    for (const char* section :
         {"markets_group", "markets", "acronyms", "dictionaries", "tables", "transactions"}) {
        // The tags are searched with their closing bracket, so that "<markets>" is not found
        // inside "<markets_group>". It also means that a section's opening tag has to be written
        // without attributes to be seen.
        const std::string open = std::string("<") + section + ">", close = std::string("</") + section + ">";
        const std::size_t from = addition.find(open), to = addition.find(close);
        if (from == std::string::npos || to == std::string::npos) continue;
        std::size_t baseFrom = merged.find(open), baseTo = merged.find(close);
        if (baseFrom == std::string::npos || baseTo == std::string::npos) {
            // A section that only the addition has is first created empty before "</catalog>", so
            // that the code below can treat both cases alike. The insertion moves text, hence the
            // two positions are looked up again.
            const std::size_t end = merged.rfind("</catalog>");
            merged.insert(end, " " + open + "\n " + close + "\n");
            baseFrom = merged.find(open);
            baseTo = merged.find(close);
        }
        // Holds the exact text of each element as it stands in `merged`. That text is what finds
        // the element again for replacing, so the list has to follow each change made to `merged`.
        std::vector<std::pair<std::string, std::string>> present =
            CatalogElements(merged, baseFrom + open.size(), baseTo);
        std::string added;
        for (const auto& [name, element] : CatalogElements(addition, from + open.size(), to)) {
            const auto same = std::find_if(present.begin(), present.end(),
                                           [&name = name](const auto& mine) { return mine.first == name; });
            if (same == present.end()) {
                // New elements are gathered and inserted in one go after the loop; until then
                // `merged` changes only where an element is extended.
                added += "  " + element + "\n";
                continue;
            }
            // Only an element that says it extends the first's changes it; any other is the first's.
            if (element.substr(0, element.find('>')).find(" extend=\"1\"") == std::string::npos) continue;
            // The element is found by its full text, from the section's start on, so that an equal
            // text in an earlier section is not hit.
            const std::size_t at = merged.find(same->second, baseFrom);
            const std::string joined = WithMissingParts(same->second, element);
            merged.replace(at, same->second.size(), joined);
            // The closing tag lies behind the replaced element and moves by the growth: 40 more
            // characters in the element put baseTo 40 further. Without this, the new elements
            // would be inserted in the middle of other text.
            baseTo += joined.size() - same->second.size();
            // Keeps the list equal to `merged`. If the addition extends the same element a second
            // time, the search needs the text as it is now and the check for missing parts has to
            // see those already added.
            same->second = joined;
        }
        merged.insert(baseTo, added);
    }
    const int version = CatalogVersion(addition);
    const std::size_t ver = merged.find("ver=\"", merged.find("<catalog"));
    // The result carries the higher of the two versions: 5 merged with 7 becomes 7, while 7 merged
    // with 5 stays as it is. Only the characters between the quotes are replaced.
    if (version > CatalogVersion(merged) && ver != std::string::npos)
        merged.replace(ver + 5, merged.find('"', ver + 5) - ver - 5, std::to_string(version));
    return merged;
}

// Cuts the named tables out of the catalog text and marks its version once, however many tables
// go. With no names the catalog comes back untouched, version included. A name that is not there
// is an error, and so is the same name given twice, as the first round has already removed the
// table.
std::string DropCatalogTables(const std::string& catalog, const std::vector<std::string>& tables) {
    if (tables.empty()) return catalog;
    std::string dropped = catalog;
    const std::size_t from = dropped.find("<tables>"), to = dropped.find("</tables>");
    if (from == std::string::npos || to == std::string::npos)
        throw std::runtime_error("--drop-table needs a catalog with tables");
    for (const std::string& table : tables) {
        // Looked up anew for each table, because the previous cut moved the end of the section.
        // `from` stays valid, since the cuts are made behind it.
        const std::size_t end = dropped.find("</tables>");
        bool found = false;
        for (const auto& [name, element] : CatalogElements(dropped, from + 8, end)) {
            if (name != table) continue;
            // `element` is a copy made by CatalogElements, so cutting its original out of
            // `dropped` does not disturb it. The loop is left right after, with the remaining
            // elements unread.
            dropped.erase(dropped.find(element, from), element.size());
            found = true;
            break;
        }
        if (!found) throw std::runtime_error("--drop-table: the catalog has no table \"" + table + "\"");
    }
    // A version of its own, so that a terminal holding the whole catalog takes this one as new.
    const std::size_t ver = dropped.find("ver=\"", dropped.find("<catalog"));
    // The suffix goes in front of the closing quote: "12" becomes "12.1". CatalogVersion would
    // still read that as 12; the two differ as text.
    if (ver != std::string::npos) dropped.insert(dropped.find('"', ver + 5), ".1");
    return dropped;
}

// Written by hand apart from the parser: a default or limit named here, such as SECURITIES for
// --table or 65535 for --port, is set in ParseOptions and has to be changed in both places.
const char* const kUsage =
    "usage: market-sim [--host ADDR] [--port N] [--user NAME:PASSWORD]... [--users FILE]\n"
    "                  [--scenario FILE] [--scenario-for LOGIN=FILE]... [--data FILE]...\n"
    "                  [--ping-interval MS] [--greeting CODE]\n"
    "                  [--tls-cert FILE --tls-key FILE [--tls-client-ca FILE] [--withhold-tls]\n"
    "                   [--stall-tls] [--before-tls FRAME] [--handshake-timeout MS]] [--record FILE]\n"
    "                  [--catalog FILE] [--catalog-blob FILE] [--table NAME] [--rows M] [--rate N]\n"
    "                  [--drop-table NAME]... [--changes N] [--book-depth N] [--book-rate N]\n"
    "                  [--drop-after SECONDS]\n"
    "                  [--drop-login NAME:SECONDS]\n"
    "                  [--server-param NAME=VALUE]... [--signed-orders NAMES] [--order-signer-ca FILE]\n"
    "                  [--answer-delay MS] [--unanswered TABLE]... [--zeredi-gateway PORT]\n"
    "                  [--zeredi-step CODE=STEP]... [--verbose]\n"
    "                  [--help]\n"
    "\n"
    "Plays the broker's trading server: greets every client with the login request, answers the\n"
    "login, pings, the server-time request and the compression request, and plays the scenario once\n"
    "the login is accepted. With a catalog it answers the catalog request (packed, unless the client\n"
    "has its version), the subscriptions with the tables' snapshots and the end-of-load marker, the\n"
    "table requests, the instrument requests, filters, releases, starts and stops of the quotes and\n"
    "trades tables, and echoes row requests as the server's row messages. Prints\n"
    "\"market-sim listening on ADDR:PORT\" when ready and runs until Ctrl-C (SIGINT) or SIGTERM.\n"
    "\n"
    "The demo market: --catalog scenarios/demo-catalog.xml --data scenarios/demo-market.txt\n"
    "--scenario scenarios/demo-session.txt --rate 20.\n"
    "\n"
    "  --host ADDR           address or host name to listen on (127.0.0.1)\n"
    "  --port N              port from 0 to 65535; 0 picks a free one (0)\n"
    "  --user NAME:PASSWORD  a user who may log in; may be given again for more users\n"
    "  --users FILE          users from a file, one NAME:PASSWORD a line, \"#\" starts a comment\n"
    "  --scenario FILE       what to play after the login (see scenarios/example.txt)\n"
    "  --scenario-for LOGIN=FILE  what the sessions of that login play instead; the file's data lines are\n"
    "                        the login's own rows: its sessions get them in place of the market's rows of\n"
    "                        the same table and key, the market never holds them; may be given again\n"
    "  --data FILE           rows the tables hold from the start: the scenario's \"data\" lines and nothing\n"
    "                        else (scenarios/demo-data.txt is a whole account); may be given again\n"
    "  --files DIR           the files that FILES_INFO names (default: \"files\" beside the first --data)\n"
    "  --uploads DIR         where an upload's FILES rows are written when it ends, as ID.b64 (a base64\n"
    "                        text of up to 189 bytes a line); without it uploads are taken and dropped\n"
    "  --ping-interval MS    ping a client silent for MS milliseconds; a second silence ends it (0: off)\n"
    "  --greeting CODE       the status that asks for the login: 2004 password (default), 2007 certificate\n"
    "  --tls-cert FILE       PEM certificate (and chain) of the server: every session starts with the SSL\n"
    "                        switch 200/2008 and a TLS handshake; all else follows encrypted\n"
    "  --tls-key FILE        PEM private key of that certificate\n"
    "  --tls-client-ca FILE  ask for client certificates from this authority; a certificate login is\n"
    "                        accepted when its text is the common name of the client's certificate\n"
    "  --withhold-tls        never send the SSL switch: greet in the clear and only listen\n"
    "  --stall-tls           send the SSL switch, read the client's first handshake bytes, answer nothing\n"
    "  --before-tls FRAME    send this frame (scenario notation) in the clear ahead of the SSL switch\n"
    "  --handshake-timeout MS  time a client has to complete the handshake (10000)\n"
    "  --record FILE         append every byte received from clients, as it came off the wire\n"
    "  --catalog FILE        the server's catalog (windows-1251 XML); the terminal's built-in catalog is\n"
    "                        merged in for the table layouts, and the file is what the catalog request "
    "gets;\n"
    "                        given again, the next file adds its markets, acronyms, dictionaries, tables "
    "and\n"
    "                        transactions (scenarios/ticket-catalog.xml over the demo's)\n"
    "  --drop-table NAME     serve the catalog without that table (and its rows), under a version of its\n"
    "                        own: a terminal that loaded the whole catalog reloads it on its next login;\n"
    "                        may be given again\n"
    "  --catalog-blob FILE   the packed catalog text to send as the catalog, as it is (any client version)\n"
    "  --table NAME          the table that --rows and --rate fill and change (SECURITIES)\n"
    "  --rows M              M generated rows in that table, keys 1 to M, every field filled by its type\n"
    "  --rate N              once a client's initial load has ended, N changes a second of those rows;\n"
    "                        without --rows, N moves a second of the quotes tables' prices (a random walk,\n"
    "                        with trades), sent for the tables the client started\n"
    "  --book-depth N        N levels a side in every order-book table (catalog type 3) of a board with a\n"
    "                        quotes table, on the price step's grid around the instrument's last price\n"
    "  --book-rate N         once a client's initial load has ended, N book moves a second over the\n"
    "                        instruments whose books it asked for (122) in the book tables it started\n"
    "  --changes N           end a session's generated changes after N of them\n"
    "  --drop-after SECONDS  cut the first client's connection that many seconds after its load ended\n"
    "  --drop-login NAME:SECONDS  cut the first connection logged in as NAME that many seconds after its\n"
    "                        load ended; the other connections go on\n"
    "  --server-param NAME=VALUE  the server parameter NAME has VALUE in the scenario's parameters frame\n"
    "                        (200/2006): changed when there, added at its end when not; may be given again\n"
    "  --signed-orders NAMES  the comma-separated transactions are taken only with their signed order\n"
    "                  document (QV_SIGNED_ORDER); others are refused with a server message\n"
    "  --answer-delay MS     hold each answer to a transaction or to a row's insert or change that long\n"
    "  --unanswered TABLE    take the inserts and changes of that table's rows and answer none of them, nor\n"
    "                        refuse them; may be given again\n"
    "  --zeredi-gateway PORT  also play the ZeredI gateway on 127.0.0.1:PORT: new orders and cancels of\n"
    "                        the last logged-in client go to the order desk, its reports come back\n"
    "  --zeredi-step CODE=STEP  the gateway refuses orders of CODE at a price off STEP (a decimal number\n"
    "                        with a point), whatever step its quotes show; may be given again\n"
    "  --order-signer-ca FILE  the documents' CMS signatures must verify against these PEM authorities:\n"
    "                        the signed orders' and those of the files a client agrees to (I_STATUS 166),\n"
    "                        and so must those of the requests a client's security provider signs (the\n"
    "                        envelope 500 of kind 3), whose signer's certificate must be in the file too;\n"
    "                        without this option such a request is read unchecked\n"
    "  --verbose             log every frame on standard error\n"
    "  --help                print this text\n"
    "\n"
    "Names and passwords are UTF-8 and must be writable in code page 1251. Without users every login\n"
    "is accepted.\n";

namespace {

// The whole file; a folder or a file that cannot be read is an error (a folder opens as a stream
// that reads as empty).
std::string ReadFile(const std::string& path) {
    // The error code keeps is_directory from throwing. For a path that does not exist it answers
    // false, and the failed open below then reports the file as unreadable.
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw std::runtime_error(path + " is a folder, not a file");
    // Binary mode keeps the bytes as they are on every platform, carriage returns included;
    // ParseUsers removes those itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    // For an empty file this puts `text`, not `in`, into a failed state, so an empty file is no
    // error and gives an empty string.
    text << in.rdbuf();
    if (in.bad()) throw std::runtime_error("cannot read " + path);
    return text.str();
}

// A decimal number from 0 to `max` and nothing else: no sign, no space, no trailing text.
int ParseCount(const std::string& option, const std::string& text, int max, const char* what) {
    unsigned long value = 0;
    const char* end = text.data() + text.size();
    // from_chars into an unsigned type takes neither a sign nor leading spaces, and reports a
    // number too large for the type as an error. Comparing `stop` with the end refuses trailing
    // text, such as "80x". With a maximum of 65535, "65535" passes and "65536" is refused. The
    // maximum is an int, so the cast at the end cannot overflow.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value > static_cast<unsigned long>(max))
        throw std::runtime_error(option + " takes " + what + " from 0 to " + std::to_string(max) +
                                 ", not \"" + text + "\"");
    return static_cast<int>(value);
}

// Seconds above 0 up to a day.
double ParseSeconds(const std::string& option, const std::string& text) {
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // `!(seconds > 0)` is written that way round so that "nan" is refused as well, for which each
    // comparison is false; "inf" fails the upper limit. Fractions such as "1.5" are fine, and text
    // without a number leaves `end` at its first character.
    if (text.empty() || *end != 0 || !(seconds > 0) || seconds > 86400)
        throw std::runtime_error(option + " takes seconds above 0 up to 86400, not \"" + text + "\"");
    return seconds;
}

}  // namespace

// Stores one user under the code page 1251 form of the name; the messages quote the UTF-8 entry as
// it was given. A name given again replaces the earlier password.
void AddUser(SConfig& config, const std::string& utf8Entry) {
    if (!platform::text::IsCp1251Representable(utf8Entry))
        throw std::runtime_error("the user \"" + utf8Entry +
                                 "\" is not UTF-8 text that code page 1251 can write");
    const std::string entry = platform::text::Utf8ToCp1251(utf8Entry);
    // The first colon divides, so a password may hold colons but a name may not: "ann:a:b" is the
    // user "ann" with the password "a:b". "ann:" is accepted and means an empty password; ":x" has
    // no name and is refused.
    const auto colon = entry.find(':');
    if (colon == std::string::npos || colon == 0)
        throw std::runtime_error("a user is NAME:PASSWORD, not \"" + utf8Entry + "\"");
    // Zero and 0x1C to 0x1F are refused in the name and the password alike, as they would break up
    // a frame that carried them.
    for (const char c : entry)
        if (c == 0 || (c >= 0x1C && c <= 0x1F))
            throw std::runtime_error("the user \"" + utf8Entry + "\" holds a frame separator");
    config.users[entry.substr(0, colon)] = entry.substr(colon + 1);
}

// One user a line, through AddUser. Blank lines and lines that start with "#" are passed over but
// still counted, so the number in a message is the one an editor shows. A "#" further along the
// line is part of the entry.
void ParseUsers(SConfig& config, const std::string& text) {
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        try {
            AddUser(config, line);
        } catch (const std::runtime_error& e) {
            throw std::runtime_error("line " + std::to_string(number) + ": " + e.what());
        }
    }
}

namespace {

// NAME=VALUE into the scenario's parameters frames (200/2006), in place of NAME's value or at the end.
void SetServerParameter(SConfig& config, const std::string& utf8Entry) {
    const std::string entry = platform::text::Utf8ToCp1251(utf8Entry);
    const auto equals = entry.find('=');
    if (!platform::text::IsCp1251Representable(utf8Entry) || equals == std::string::npos || equals == 0)
        throw std::runtime_error("a server parameter is NAME=VALUE, not \"" + utf8Entry + "\"");
    for (const char c : entry)
        if (c == 0 || (c >= 0x1C && c <= 0x1F))
            throw std::runtime_error("the server parameter \"" + utf8Entry + "\" holds a frame separator");
    // The separator in front and the "=" behind make this match a whole name: looking for "STEP="
    // alone would also hit "MIN_STEP=".
    const std::string name = "\x1d" + entry.substr(0, equals + 1);
    // Joined from pieces because a hex escape in a literal takes in each hex digit that follows:
    // "\x1c200" would not be the byte 0x1C and then "200".
    const std::string parametersFrame = std::string(1, '\x1c') + "200" + '\x1d' + "2006";
    // Pointers, so that the common scenario and those of single logins are changed in place by the
    // same loop.
    std::vector<std::vector<SStep>*> scenarios = {&config.scenario};
    for (auto& [login, scenario] : config.scenarioFor) scenarios.push_back(&scenario);
    for (std::vector<SStep>* scenario : scenarios)
        for (SStep& step : *scenario) {
            // rfind with position 0 tests only the start of the frame. Each frame that begins this
            // way is changed, and a scenario without one stays as it is.
            if (step.kind != SStep::Frame || step.bytes.rfind(parametersFrame, 0) != 0) continue;
            const auto at = step.bytes.find(name);
            if (at == std::string::npos) {
                // Inserted before the last byte of the frame, so that this byte stays the last
                // one.
                step.bytes.insert(step.bytes.size() - 1, "\x1d" + entry);
            } else {
                // The old value runs to the next separator. Replacing starts one past `at`, which
                // keeps the 0x1D in front: setting A=10 turns 0x1D "A=1" 0x1D "B=2" into 0x1D
                // "A=10" 0x1D "B=2".
                const auto end = step.bytes.find_first_of("\x1c\x1d", at + 1);
                step.bytes.replace(at + 1, end - at - 1, entry);
            }
        }
}

}  // namespace

// Takes the arguments one by one and throws at the first that does not fit. For most options that
// hold a single value a repeat replaces the earlier one; users, data files, catalogs and the lists
// of names add up instead.
SOptions ParseOptions(const std::vector<std::string>& args) {
    SOptions options;
    // Held back until the loop is over, because a parameter is written into the frames of the
    // scenarios, and a --scenario further along the command line would replace those frames.
    std::vector<std::string> serverParameters;
    std::vector<std::string> droppedTables;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves `i` on to the value, so the loop's own step then goes to the next option. The next
        // argument is taken whatever it looks like: "--host --port" makes "--port" the host. The
        // reference points into `args` and outlives the loop.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::runtime_error(arg + " needs a value");
            return args[++i];
        };
        // Faults inside a file name the file.
        auto fromFile = [](const std::string& path, auto parse) {
            // Read outside the try because ReadFile's messages already hold the path, which would
            // otherwise appear twice.
            const std::string text = ReadFile(path);
            try {
                parse(text);
            } catch (const std::runtime_error& e) {
                throw std::runtime_error(path + ", " + e.what());
            }
        };
        if (arg == "--help") {
            // Only sets the flag; the rest of the arguments are still parsed and can still throw.
            options.help = true;
        } else if (arg == "--host") {
            options.host = value();
            if (options.host.empty()) throw std::runtime_error("--host needs an address or a host name");
        } else if (arg == "--port") {
            options.port = ParseCount(arg, value(), 65535, "a port");
        } else if (arg == "--user") {
            AddUser(options.config, value());
        } else if (arg == "--users") {
            fromFile(value(), [&](const std::string& text) { ParseUsers(options.config, text); });
        } else if (arg == "--server-param") {
            serverParameters.push_back(value());
        } else if (arg == "--signed-orders") {
            const std::string names = value();
            // The names go two ways: as the parameter QV_SIGNED_ORDER into the scenarios' frames,
            // and one by one into the signedOrders set.
            serverParameters.push_back("QV_SIGNED_ORDER=" + names);
            for (std::size_t at = 0; at <= names.size();) {
                // npos is cut down to the length, so the last name ends at the end of the text.
                // For "A,B" the rounds take A from 0 to 1 and B from 2 to 3, then `at` is 4 and
                // the loop ends. Empty names, as in "A,,B", are skipped; spaces are not trimmed.
                const std::size_t comma = std::min(names.find(',', at), names.size());
                if (comma > at) options.config.signedOrders.insert(names.substr(at, comma - at));
                at = comma + 1;
            }
        } else if (arg == "--answer-delay") {
            options.config.answerDelayMs = ParseCount(arg, value(), 600000, "milliseconds");
        } else if (arg == "--unanswered") {
            options.config.unansweredTables.insert(value());
        } else if (arg == "--order-signer-ca") {
            options.config.orderSignerAuthority = value();
        } else if (arg == "--scenario") {
            fromFile(value(),
                     [&](const std::string& text) { options.config.scenario = ParseScenario(text); });
        } else if (arg == "--scenario-for") {
            const std::string& entry = value();
            // The first "=" divides, so the path may hold more of them. Neither side may be empty.
            const std::size_t equals = entry.find('=');
            if (equals == std::string::npos || equals == 0 || equals + 1 == entry.size() ||
                !platform::text::IsCp1251Representable(entry.substr(0, equals)))
                throw std::runtime_error("--scenario-for is LOGIN=FILE, not \"" + entry + "\"");
            const std::string login = platform::text::Utf8ToCp1251(entry.substr(0, equals));
            // Compared in code page 1251, the form used as the key, and before the file is read.
            if (options.config.scenarioFor.count(login))
                throw std::runtime_error("--scenario-for names the login \"" + entry.substr(0, equals) +
                                         "\" twice");
            fromFile(entry.substr(equals + 1), [&](const std::string& text) {
                options.config.scenarioFor[login] = ParseScenario(text);
            });
        } else if (arg == "--files") {
            options.config.filesFolder = value() + "/";
        } else if (arg == "--uploads") {
            options.config.uploadsFolder = value() + "/";
        } else if (arg == "--data") {
            const std::string& path = value();
            // The files of a market lie beside its data, in "files/".
            if (options.config.filesFolder.empty()) {
                // "market/day.txt" gives "market/files/" and plain "day.txt" gives "files/". Only
                // the first --data sets the folder, as it is no longer empty afterwards; --files
                // wins whether it comes before or after.
                const std::size_t slash = path.find_last_of('/');
                options.config.filesFolder =
                    (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "files/";
            }
            fromFile(path, [&](const std::string& text) {
                // The rows of several files are put one behind the other in the order given. A
                // step of another kind is refused here, inside fromFile, so the message gets the
                // path in front.
                for (SStep& step : ParseScenario(text)) {
                    if (step.kind != SStep::Data)
                        throw std::runtime_error("only data lines belong in a data file");
                    options.data.push_back(std::move(step));
                }
            });
        } else if (arg == "--ping-interval") {
            options.config.pingInterval = ParseCount(arg, value(), INT_MAX, "milliseconds");
        } else if (arg == "--greeting") {
            options.config.greeting = ParseCount(arg, value(), 9999, "a status code");
        } else if (arg == "--tls-cert") {
            options.config.tlsCertificate = value();
        } else if (arg == "--tls-key") {
            options.config.tlsKey = value();
        } else if (arg == "--tls-client-ca") {
            options.config.tlsClientAuthority = value();
        } else if (arg == "--withhold-tls") {
            options.config.withholdTls = true;
        } else if (arg == "--stall-tls") {
            options.config.stallTls = true;
        } else if (arg == "--before-tls") {
            options.config.clearBeforeTls = DecodeFrame(value());
        } else if (arg == "--handshake-timeout") {
            options.config.handshakeTimeout = ParseCount(arg, value(), INT_MAX, "milliseconds");
        } else if (arg == "--record") {
            options.config.recordFile = value();
            if (options.config.recordFile.empty()) throw std::runtime_error("--record needs a file");
        } else if (arg == "--catalog") {
            const std::string text = ReadFile(value());
            // The first file is the base and each further one is merged into the result so far, so
            // on equal names the earlier file wins.
            options.catalog = options.catalog.empty() ? text : MergeCatalogs(options.catalog, text);
        } else if (arg == "--drop-table") {
            droppedTables.push_back(value());
        } else if (arg == "--catalog-blob") {
            options.config.catalogBlob = ReadFile(value());
            // Line ends that close the text file are not part of the packed catalog and are taken
            // off; the rest stays as read.
            while (!options.config.catalogBlob.empty() &&
                   (options.config.catalogBlob.back() == '\n' || options.config.catalogBlob.back() == '\r'))
                options.config.catalogBlob.pop_back();
        } else if (arg == "--drop-after") {
            options.config.dropAfter = ParseSeconds(arg, value());
        } else if (arg == "--drop-login") {
            const std::string& text = value();
            // The last colon divides, as the seconds hold none: "a:b:3" cuts "a:b" after 3
            // seconds.
            const std::size_t colon = text.rfind(':');
            if (colon == std::string::npos || colon == 0 || !platform::text::IsCp1251Representable(text))
                throw std::runtime_error("--drop-login is NAME:SECONDS, not \"" + text + "\"");
            options.config.dropLoginAfter = ParseSeconds(arg, text.substr(colon + 1));
            options.config.dropLogin = platform::text::Utf8ToCp1251(text.substr(0, colon));
        } else if (arg == "--table") {
            options.config.feedTable = value();
            if (options.config.feedTable.empty()) throw std::runtime_error("--table needs a table name");
        } else if (arg == "--zeredi-gateway") {
            options.zerediGateway = ParseCount(arg, value(), 65535, "a port");
        } else if (arg == "--zeredi-step") {
            const std::string& entry = value();
            const std::size_t equals = entry.find('=');
            const std::string step = equals == std::string::npos ? std::string() : entry.substr(equals + 1);
            double number = 0;
            // The fixed format knows no exponent, so "1e-2" stops at the "e" and is refused, and
            // the decimal sign is a point in any locale. The number serves only the check; the
            // step is kept as text, so "0.10" stays "0.10".
            const auto [stop, error] =
                std::from_chars(step.data(), step.data() + step.size(), number, std::chars_format::fixed);
            // An entry without "=" leaves `step` empty and is refused before the substr by
            // `equals` is reached.
            if (equals == 0 || step.empty() || error != std::errc() || stop != step.data() + step.size() ||
                !(number > 0) || !platform::text::IsCp1251Representable(entry.substr(0, equals)))
                throw std::runtime_error("--zeredi-step is CODE=STEP with a step above 0, not \"" + entry +
                                         "\"");
            options.zerediSteps[platform::text::Utf8ToCp1251(entry.substr(0, equals))] = step;
        } else if (arg == "--rows") {
            options.rows = ParseCount(arg, value(), 10000000, "a row count");
        } else if (arg == "--changes") {
            options.config.changes = ParseCount(arg, value(), INT_MAX, "changes");
        } else if (arg == "--rate") {
            options.config.rate = ParseCount(arg, value(), 10000000, "changes a second");
        } else if (arg == "--book-depth") {
            options.bookDepth = ParseCount(arg, value(), 1000, "levels a side");
        } else if (arg == "--book-rate") {
            options.config.bookRate = ParseCount(arg, value(), 1000000, "book moves a second");
        } else if (arg == "--verbose") {
            options.config.verbose = true;
        } else {
            throw std::runtime_error("unknown option \"" + arg + "\"");
        }
    }
    // Done after the loop so that the tables are dropped from the merged catalog, even when a
    // --catalog comes after the --drop-table. A table brought in by a later file is removed too.
    if (!droppedTables.empty()) {
        if (options.catalog.empty()) throw std::runtime_error("--drop-table needs --catalog");
        options.catalog = DropCatalogTables(options.catalog, droppedTables);
        // The rows read by --data go with their table, so none is left that names a table the
        // catalog no longer has.
        std::erase_if(options.data, [&](const SStep& row) {
            return std::find(droppedTables.begin(), droppedTables.end(), row.table) != droppedTables.end();
        });
    }
    // Checks across options can be made only now, when it is known which were given.
    const SConfig& c = options.config;
    if (c.tlsCertificate.empty() != c.tlsKey.empty())
        throw std::runtime_error("--tls-cert and --tls-key go together");
    if (!c.UsesTls() &&
        (!c.tlsClientAuthority.empty() || c.withholdTls || c.stallTls || !c.clearBeforeTls.empty()))
        throw std::runtime_error(
            "--tls-client-ca, --withhold-tls, --stall-tls and --before-tls need --tls-cert and --tls-key");
    if (c.withholdTls && c.stallTls)
        throw std::runtime_error("--withhold-tls and --stall-tls exclude each other");
    if ((options.bookDepth > 0 || c.bookRate > 0) && options.catalog.empty())
        throw std::runtime_error("--book-depth and --book-rate need --catalog");
    if ((options.rows > 0 || c.rate > 0) && options.catalog.empty())
        throw std::runtime_error("--rows and --rate need --catalog");
    // 0 stands for no gateway here, so "--zeredi-gateway 0" does not satisfy --zeredi-step.
    if (!options.zerediSteps.empty() && options.zerediGateway == 0)
        throw std::runtime_error("--zeredi-step needs --zeredi-gateway");
    // An empty name can only mean that --table was not given, because the option itself refuses an
    // empty value.
    if (options.config.feedTable.empty()) options.config.feedTable = "SECURITIES";
    // Applied in the order of the command line, so in a frame the later of two values for the same
    // name remains.
    for (const std::string& entry : serverParameters) SetServerParameter(options.config, entry);
    return options;
}

}  // namespace market_sim
