// tessamar-sheet: the spreadsheet the terminal exports to. It registers the DDE service "EXCEL",
// takes conversations on "[book]sheet" topics, R1C1 pokes and [Select(...)] commands, and writes each
// book as <book>.xlsx into its folder (the current one, or --dir), at most once a second.
//
// tessamar-sheet --link "= SERVICE|TOPIC!'ITEM'" [--count N]: connects as a client, requests the
// item, holds an advise link on it and prints each value it gets on a line of its own (after N values
// it ends). Exit status 2 when the conversation or the link is refused.

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Workbooks.h"
#include "platform/dde/Ddeml.h"
#include "platform/text/Text.h"

namespace {

// The DDE callback gets no pointer of ours, so it reaches the books through this global. It points
// at a local of RunSheet and is set before DDE starts.
sheet::CWorkbooks* g_books = nullptr;
DWORD g_instance = 0;
// Counts the requested value as well as the advised ones; RunLink compares it with the limit
// below, where a negative number means no limit.
long g_printed = 0;
long g_count = -1;

std::string QueryString(HSZ handle) {
    // DDE strings are at most 255 characters, so this leaves room for the terminator.
    char text[256];
    DdeQueryStringA(g_instance, handle, text, sizeof text, CP_WINANSI);
    return text;
}

// Copies the bytes before access ends, since the pointer is not valid after that. A terminating
// zero in the data stays in the result, and callers strip it themselves.
std::string DataText(HDDEDATA data) {
    DWORD size = 0;
    const BYTE* bytes = DdeAccessData(data, &size);
    std::string text = bytes ? std::string(reinterpret_cast<const char*>(bytes), size) : std::string();
    DdeUnaccessData(data);
    return text;
}

// DDE callbacks return everything as a data handle. A connect request expects a true or false in
// it, a poke or an execute an acknowledgement flag, hence the two helpers.
HDDEDATA Accept(bool ok) { return reinterpret_cast<HDDEDATA>(static_cast<std::uintptr_t>(ok ? 1 : 0)); }
HDDEDATA Ack(bool ok) { return reinterpret_cast<HDDEDATA>(static_cast<std::uintptr_t>(ok ? DDE_FACK : 0)); }

// Serves the sheet's side of a conversation. For both connects and pokes the first string is the
// topic; for a poke the second is the item. Types not handled here get null.
HDDEDATA SheetCallback(UINT type, UINT, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR, ULONG_PTR) {
    std::string book, sheetName;
    switch (type) {
        case XTYP_CONNECT:
            if (!sheet::ParseTopic(QueryString(hsz1), book, sheetName)) return Accept(false);
            // Opening marks a new book or sheet as changed, so a conversation without a single
            // poke still produces a file.
            g_books->Open(book, sheetName);
            return Accept(true);
        case XTYP_POKE:
            if (!sheet::ParseTopic(QueryString(hsz1), book, sheetName)) return Ack(false);
            return Ack(g_books->Poke(book, sheetName, QueryString(hsz2), DataText(data)));
        case XTYP_EXECUTE: {
            std::string command = DataText(data);
            if (!command.empty() && command.back() == '\0') command.pop_back();
            // Only the bracketed form is checked; a command such as [Select(...)] is acknowledged
            // and has no other effect.
            return Ack(command.size() > 2 && command.front() == '[' && command.back() == ']');
        }
        default:
            return nullptr;
    }
}

// A one-cell fast table (tag 0x10, size 4, 1 row, 1 column, string tag 2, size, length, text) gives
// its text; anything else is taken as plain text.
std::string CellValue(const std::string& bytes) {
    // The text starts at byte 13: 4 bytes of table header, 4 of dimensions, 4 of string header and
    // 1 of text length. With a length of 5 it takes bytes 13 to 17, or fewer if the data ends
    // earlier.
    if (bytes.size() >= 13 && bytes[0] == 0x10 && bytes[1] == 0 && bytes[8] == 0x02 && bytes[9] == 0) {
        // The cast keeps lengths above 127 from turning negative where char is signed.
        const std::size_t length = static_cast<unsigned char>(bytes[12]);
        return bytes.substr(13, length);
    }
    std::string text = bytes;
    if (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

void Print(const std::string& value) {
    std::printf("%s\n", platform::text::Cp1251ToUtf8(value).c_str());
    // Output to a pipe is buffered in blocks, so without the flush a reader would get the values
    // late.
    std::fflush(stdout);
    ++g_printed;
}

HDDEDATA LinkCallback(UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA data, ULONG_PTR, ULONG_PTR) {
    if (type == XTYP_ADVDATA) {
        Print(CellValue(DataText(data)));
        return Ack(true);
    }
    return nullptr;
}

// Splits "= SERVICE|TOPIC!'R1C1'" into SERVICE, TOPIC and R1C1. The leading equals sign and the
// quotes are optional, but all three parts must be non-empty. The outputs may be filled even when
// the result is false.
bool ParseLink(std::string formula, std::string& service, std::string& topic, std::string& item) {
    std::size_t at = formula.find_first_not_of("= ");
    if (at == std::string::npos) return false;
    formula = formula.substr(at);
    const std::size_t bar = formula.find('|');
    // The search starts at the bar, so an exclamation mark in the service name does not end the
    // topic.
    const std::size_t bang = formula.find('!', bar == std::string::npos ? 0 : bar);
    if (bar == std::string::npos || bang == std::string::npos) return false;
    service = formula.substr(0, bar);
    topic = formula.substr(bar + 1, bang - bar - 1);
    item = formula.substr(bang + 1);
    while (!item.empty() && (item.back() == '\n' || item.back() == '\r' || item.back() == ' '))
        item.pop_back();
    if (item.size() >= 2 && item.front() == '\'' && item.back() == '\'')
        item = item.substr(1, item.size() - 2);
    return !service.empty() && !topic.empty() && !item.empty();
}

// Asks for the current value first and then holds the link, so a value is printed even if the item
// does not change afterwards. Texts go to code page 1251 for DDE, and Print turns values back into
// UTF-8.
int RunLink(const std::string& formula) {
    std::string service, topic, item;
    if (!ParseLink(platform::text::Utf8ToCp1251(formula), service, topic, item)) {
        std::fprintf(stderr, "tessamar-sheet: not a link: %s\n", formula.c_str());
        return 1;
    }
    if (DdeInitializeA(&g_instance, LinkCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) return 1;
    HSZ serviceName = DdeCreateStringHandleA(g_instance, service.c_str(), CP_WINANSI);
    HSZ topicName = DdeCreateStringHandleA(g_instance, topic.c_str(), CP_WINANSI);
    HSZ itemName = DdeCreateStringHandleA(g_instance, item.c_str(), CP_WINANSI);
    HCONV conversation = DdeConnect(g_instance, serviceName, topicName, nullptr);
    if (!conversation) {
        std::fprintf(stderr, "tessamar-sheet: the conversation was refused (%#x)\n",
                     DdeGetLastError(g_instance));
        return 2;
    }
    HDDEDATA value =
        DdeClientTransaction(nullptr, 0, conversation, itemName, CF_TEXT, XTYP_REQUEST, 5000, nullptr);
    if (!value) {
        std::fprintf(stderr, "tessamar-sheet: the request was refused (%#x)\n", DdeGetLastError(g_instance));
        return 2;
    }
    Print(CellValue(DataText(value)));
    // A handle returned by a client transaction belongs to the client, unlike the one passed to a
    // callback, which must not be freed there.
    DdeFreeDataHandle(value);
    if (!DdeClientTransaction(nullptr, 0, conversation, itemName, CF_TEXT, XTYP_ADVSTART, 5000, nullptr)) {
        std::fprintf(stderr, "tessamar-sheet: the advise link was refused (%#x)\n",
                     DdeGetLastError(g_instance));
        return 2;
    }
    // With --count 1 the requested value is already enough and the loop is not entered. Otherwise
    // LinkCallback raises the count with each advised value.
    while (g_count < 0 || g_printed < g_count) {
        pollfd wait{DdeGetEventFd(g_instance), POLLIN, 0};
        if (::poll(&wait, 1, 1000) > 0) DdeDispatch(g_instance);
    }
    DdeDisconnect(conversation);
    DdeUninitialize(g_instance);
    return 0;
}

// The steady clock is not moved by changes of the system time, so the values serve for intervals
// only and not as a time of day.
long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int RunSheet(const std::string& folder) {
    sheet::CWorkbooks books(folder);
    g_books = &books;
    if (DdeInitializeA(&g_instance, SheetCallback, 0, 0) != DMLERR_NO_ERROR) return 1;
    HSZ service = DdeCreateStringHandleA(g_instance, "EXCEL", CP_WINANSI);
    if (!DdeNameService(g_instance, service, nullptr, DNS_REGISTER)) {
        std::fprintf(stderr, "tessamar-sheet: cannot register the service (%#x)\n",
                     DdeGetLastError(g_instance));
        return 1;
    }
    char sockets[512];
    DdeGetSocketFolder(sockets, sizeof sockets);
    std::printf("tessamar-sheet: service EXCEL in %s, books in %s\n", sockets, folder.c_str());
    std::fflush(stdout);
    long long lastWrite = 0;
    for (;;) {
        // With nothing to write, poll waits without a time limit until a DDE event comes.
        int wait = -1;
        if (books.HasChanges()) {
            // After a write at 5000 and a change seen at 5300, 700 ms are left, so poll returns by
            // 6000 even if no further event arrives. Pokes in between are gathered into that one
            // write.
            const long long left = lastWrite + 1000 - NowMs();
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
        pollfd ready{DdeGetEventFd(g_instance), POLLIN, 0};
        if (::poll(&ready, 1, wait) > 0) DdeDispatch(g_instance);
        if (books.HasChanges() && NowMs() - lastWrite >= 1000) {
            std::string error;
            if (!books.WriteChanged(error)) std::fprintf(stderr, "tessamar-sheet: %s\n", error.c_str());
            // Set after a failure too, so a book that cannot be written is tried about once a
            // second and not in a tight loop.
            lastWrite = NowMs();
        }
    }
}

}  // namespace

// An option without its value falls through to the usage text. A link formula selects the client
// mode, where the folder plays no part.
int main(int argc, char** argv) {
    std::string folder = ".";
    std::string link;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--dir" && i + 1 < argc)
            folder = argv[++i];
        else if (argument == "--link" && i + 1 < argc)
            link = argv[++i];
        else if (argument == "--count" && i + 1 < argc)
            g_count = std::atol(argv[++i]);
        else {
            std::fprintf(stderr, "usage: tessamar-sheet [--dir FOLDER] | --link FORMULA [--count N]\n");
            return 1;
        }
    }
    return link.empty() ? RunSheet(folder) : RunLink(link);
}
