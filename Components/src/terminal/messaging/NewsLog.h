#pragma once
// The news log of one server connection: the headlines of the news table, newest first, from its
// live rows and from the news-list answer. GUI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "terminal/app/EventController.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/server/ServerServices.h"

class CServerController;

// The look the news views share: the headline list's font and colour, and the font and colour of
// the news windows' texts. A font of height 0 and a colour of 0 are not set.
struct SNewsFonts {
    LOGFONT listFont{};
    COLORREF listColor = 0;
    LOGFONT textFont{};
    COLORREF textColor = 0;
};

class CNewsLogController : public Win32::CEventController<SLogNews>,
                           public QvController::CDataConsumer,
                           public IServerService,
                           public INewsLogService {
public:
    explicit CNewsLogController(CServerController& server);

    // The order of the list: the date and time read from the text ("dd.mm.yyyy hh:mm[:ss]", either
    // part alone, or "yyyy-mm-dd"), as yyyymmddhhmmss; -1 for a text that is neither.
    static std::int64_t TimeKey(const std::string& datetime);

    SNewsFonts& GetFonts() { return m_fonts; }

    // ---- INewsLogService ----
    // Rows of one news number joined into one item (the headline's fields, its text first), then the
    // list replaced, newest first.
    void AddHistory(std::vector<SLogNews> items) override;

    // ---- the consumer ----
    // A headline is put in its place; a continuation joins its item; a part of a full text is not kept.
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    void OnRowDeleted(QvDb2::CTable&, const QvDb2::CRow&) override {}
    void OnTableCleared(QvDb2::CTable&) override { Clear(); }
    // A catalog that first came with this connection names the news table only now: its live rows
    // (continuations, new headlines) are followed from here on.
    void OnDataLoadComplete() override;

private:
    // Later items first; an item goes behind those of its time already there.
    static void PutInPlace(std::vector<SLogNews>& items, const SLogNews& item);
    void Replace(const std::vector<SLogNews>& items);

    CServerController& m_server;
    SNewsFonts m_fonts;
};

ServerServiceFactory MakeNewsLogFactory();

// A news text of the server (OEM code page) as one line of the ANSI code page: at most `limit`
// characters of it, every line break a blank.
std::string NewsLine(const std::string& oem, size_t limit);
