#pragma once

#include <map>
#include <string>
#include <vector>

#include "Session.h"

namespace market_sim {

// What the command line asks for.
struct SOptions {
    std::string host = "127.0.0.1";  // an address or a host name
    int port = 0;                    // 0: a free port
    SConfig config;
    // The catalog document (CP1251 XML, as the catalog file is), empty for none.
    std::string catalog;
    // Rows generated for the feed table before any client comes.
    int rows = 0;
    // Levels a side of every order book; 0: the book tables stay empty.
    int bookDepth = 0;
    // The loopback port the ZeredI gateway is played on; 0: none.
    int zerediGateway = 0;
    // The price steps the gateway trades codes on, as given (decimal texts), by code (CP1251).
    std::map<std::string, std::string> zerediSteps;
    // The rows of the --data files, in the order given: what the tables hold from the start.
    std::vector<SStep> data;
    bool help = false;
};

// A second catalog laid over the first: each element of its markets_group, markets, acronyms,
// dictionaries, tables and transactions that the first lacks (by name) joins the same section; of an
// element of both, marked extend="1" in the second, a table gains the struct fields the first's lacks
// and a dictionary the entries of the ids the first's lacks; the higher "ver" wins. Throws std::runtime_error
// for a document with no catalog element.
std::string MergeCatalogs(const std::string& base, const std::string& addition);

// The catalog without those tables, under its version followed by ".1". Throws std::runtime_error
// for a table the catalog does not have.
std::string DropCatalogTables(const std::string& catalog, const std::vector<std::string>& tables);

// The usage text that --help prints.
extern const char* const kUsage;

// The arguments after the program name. Throws std::runtime_error with a message for the user.
// Users come as UTF-8 (the command line, the users file) and are kept in CP1251, as the login on
// the wire carries them.
SOptions ParseOptions(const std::vector<std::string>& args);

// One NAME:PASSWORD entry; a name that exists is given the new password.
void AddUser(SConfig& config, const std::string& utf8Entry);
// The lines of a UTF-8 users file: NAME:PASSWORD, blank lines and "#" comments skipped.
void ParseUsers(SConfig& config, const std::string& text);

}  // namespace market_sim
