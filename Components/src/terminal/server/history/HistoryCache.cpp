#include "terminal/server/history/HistoryCache.h"

#include <algorithm>
#include <ctime>
#include <exception>

#include "terminal/app/CallbackQueue.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/catalog/CatalogObject.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"
#include "terminal/tables/Table.h"

// The disk part of a request, run on the GUI thread: wholly covered requests get their rows and end;
// partly covered ones their cached days, and then the request for the later days goes to the server.
struct CHistoryCache::SCallback : CustomCallback {
    std::weak_ptr<int> alive;
    CHistoryCache* cache = nullptr;
    SHistoryRequest request;  // the caller's, under the number given
    SHistoryRequest missing;  // partly covered: the days after the file
    SHistoryBlock block;
    bool end = false;

    void Run() override {
        std::unique_ptr<SCallback> self(this);
        if (alive.lock()) cache->RunCallback(*this);
    }
};

CHistoryCache::CHistoryCache(CHistoryProvider& server, QvController::CBaseController& controller,
                             std::string folder, Log log)
    : CHistoryConsumer(&server),
      CHistoryProvider(controller),
      m_server(server),
      m_store(std::move(folder), [this](const std::string& text) { Report("CCacheImpl::Write", text); }),
      m_log(std::move(log)) {}

// The consumer's destructor cancels what went to the server.
CHistoryCache::~CHistoryCache() = default;

void CHistoryCache::Report(const char* place, const std::string& text) const {
    if (m_log) m_log(place, text);
}

const std::set<int>& CHistoryCache::CacheableColumns(const std::string& name) {
    const auto found = m_cacheable.find(name);
    if (found != m_cacheable.end()) return found->second;
    static const std::set<int> kNone;
    QvDb2::CDataSource* source = m_controller.GetDataSource();
    const QvDb2::CTable* table = source ? source->GetTable(name.c_str()) : nullptr;
    const QvMeta::CCatalogObject* meta = m_controller.GetCatalog().FindObject(name, QvMeta::kTable);
    if (!table || !meta) return kNone;
    std::set<int> columns;
    auto column = [&](const char* acronym) { return table->GetColumnIndex(acronym, -1); };
    if (meta->GetType() == 2 && column("I_LAST") >= 0) {
        columns.insert(column("I_LAST"));
        if (column("I_LASTVOLLOT") >= 0) columns.insert(column("I_LASTVOLLOT"));
    } else if (meta->GetType() == 7) {
        bool all = true;
        for (const char* acronym : {"I_OPEN", "I_MIN", "I_MAX", "I_LAST", "I_LASTVOLLOT"}) {
            all = all && column(acronym) >= 0;
            if (all) columns.insert(column(acronym));
        }
        if (!all) columns.clear();
    }
    return m_cacheable.emplace(name, std::move(columns)).first->second;
}

bool CHistoryCache::IsCacheable(const SHistoryRequest& request) {
    if (request.kind != 8) return false;
    const std::set<int>& wanted = CacheableColumns(request.table);
    if (wanted.empty()) return false;
    for (const int column : wanted)
        if (std::find(request.columns.begin(), request.columns.end(), column) == request.columns.end())
            return false;
    return request.from < GetDayStart(static_cast<TimeValue>(std::time(nullptr)));
}

std::int32_t CHistoryCache::ToServer(SHistoryRequest& copy, const SHistoryRequest& caller) {
    const std::int32_t number = RequestHistory(copy);
    if (number != 0) {
        SHistoryRequest forwarded = caller;
        forwarded.number = number;
        m_forwarding.emplace(number, std::move(forwarded));
    }
    return number;
}

std::int32_t CHistoryCache::Request(SHistoryRequest& request, std::int32_t number) {
    SHistoryRequest copy = request;
    if (!m_bypass && IsCacheable(copy)) {
        try {
            if (m_store.IsFullyCovered(copy)) {
                auto callback = std::make_unique<SCallback>();
                m_store.Load(copy, callback->block);
                number = number == -1 ? NextRequestNumber() : number;
                request.number = number;
                callback->request = request;
                callback->end = true;
                callback->alive = m_alive;
                callback->cache = this;
                m_posted[number] = request.consumer;
                CCustomCallbackQueue::Instance().Post(callback.release());
                return number;
            }
            if (m_store.IsPartlyCovered(copy)) {
                auto callback = std::make_unique<SCallback>();
                m_store.Load(copy, callback->block);
                m_store.GetMissingRange(copy, callback->missing);
                callback->missing.consumer = this;
                // The number is taken now; the server hears of the request once the disk part has
                // reached the caller, so the cached days always come first.
                number = NextRequestNumber();
                request.number = number;
                callback->request = request;
                callback->alive = m_alive;
                callback->cache = this;
                m_forwarding.emplace(number, request);
                CCustomCallbackQueue::Instance().Post(callback.release());
                return number;
            }
            if (!m_store.StartsAfterCache(copy)) m_store.DeleteFile(copy);
        } catch (const std::exception& e) {
            Report("CHistoryCache::Request", e.what());
            m_store.DeleteFile(copy);
        }
    } else if (m_bypass) {
        m_store.DeleteFile(copy);
    }
    const std::int32_t sent = ToServer(copy, request);
    request.number = sent;
    return sent;
}

void CHistoryCache::RunCallback(SCallback& callback) {
    const std::int32_t number = callback.request.number;
    const SHistoryRows rows = callback.block.View();
    if (callback.end) {
        const auto posted = m_posted.find(number);
        if (posted == m_posted.end()) return;
        m_posted.erase(posted);
        CHistoryConsumer* consumer = callback.request.consumer;
        if (!consumer) return;
        consumer->OnHistoryRows(callback.request, rows);
        consumer->OnHistoryEnd(callback.request);
        return;
    }
    if (!m_forwarding.count(number)) return;
    OnHistoryRows(callback.request, rows);
    if (!m_forwarding.count(number)) return;
    if (m_server.Request(callback.missing, number) == 0) {
        const SHistoryRequest caller = m_forwarding[number];
        m_forwarding.erase(number);
        m_store.DropGathered(number);
        if (caller.consumer) caller.consumer->OnHistoryEnd(caller);
    }
}

void CHistoryCache::OnHistoryRows(const SHistoryRequest& request, const SHistoryRows& rows) {
    try {
        if (IsCacheable(request)) m_store.Append(request, rows);
        const auto found = m_forwarding.find(request.number);
        if (found == m_forwarding.end()) return;
        const SHistoryRequest caller = found->second;
        if (caller.consumer) caller.consumer->OnHistoryRows(caller, rows);
    } catch (const Win32::CException& e) {
        Report(e.GetWhere(), e.GetMessage());
    }
}

void CHistoryCache::OnHistoryEnd(const SHistoryRequest& request) {
    try {
        // A request ended by the loss of the connection may lack rows of its last days: not written.
        if (IsCacheable(request) && m_server.IsOnline()) m_store.Write(request);
        m_store.DropGathered(request.number);
        const auto found = m_forwarding.find(request.number);
        if (found == m_forwarding.end()) return;
        const SHistoryRequest caller = found->second;
        m_forwarding.erase(found);
        if (caller.consumer) caller.consumer->OnHistoryEnd(caller);
    } catch (const Win32::CException& e) {
        Report(e.GetWhere(), e.GetMessage());
    }
}

bool CHistoryCache::Cancel(CHistoryConsumer* consumer, std::int32_t number) {
    bool result = false;
    auto drop = [&](std::int32_t n) {
        m_store.DropGathered(n);
        // A partly covered request whose disk part has not run has nothing at the server yet.
        m_server.Cancel(this, n);
        result = true;
    };
    if (number != 0) {
        m_store.DropGathered(number);
        const auto posted = m_posted.find(number);
        if (posted != m_posted.end() && posted->second == consumer) {
            m_posted.erase(posted);
            return true;
        }
        const auto found = m_forwarding.find(number);
        if (found == m_forwarding.end() || found->second.consumer != consumer) return false;
        m_forwarding.erase(found);
        drop(number);
        return result;
    }
    for (auto it = m_posted.begin(); it != m_posted.end();) {
        if (it->second == consumer) {
            it = m_posted.erase(it);
            result = true;
        } else {
            ++it;
        }
    }
    for (auto it = m_forwarding.begin(); it != m_forwarding.end();) {
        if (it->second.consumer == consumer) {
            const std::int32_t n = it->first;
            it = m_forwarding.erase(it);
            drop(n);
        } else {
            ++it;
        }
    }
    return result;
}

bool CHistoryCache::HasPendingRequest(const CHistoryConsumer* consumer) const {
    for (const auto& [number, request] : m_forwarding)
        if (request.consumer == consumer) return true;
    for (const auto& [number, owner] : m_posted)
        if (owner == consumer) return true;
    return false;
}

void CHistoryCache::OnDisconnected() {
    ClearGathered();
    CHistoryProvider::OnDisconnected();
}

ServerServiceFactory MakeHistoryCacheFactory() {
    return [](CServerController& owner) -> std::unique_ptr<IServerService> {
        CHistoryProvider* server = owner.GetHistoryProvider();
        if (!server) return nullptr;
        IServerHost* host = &owner.GetHost();
        return std::make_unique<CHistoryCache>(*server, owner, owner.GetUserFolder() + "history/",
                                               [host](const std::string& place, const std::string& text) {
                                                   host->ShowError(place, text, 0, true, false);
                                               });
    };
}
