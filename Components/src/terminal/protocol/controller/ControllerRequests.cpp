// The requests the controller composes: the subscription, row requests, and the rule that sends a
// request plain or in the envelope.

#include <charconv>
#include <cmath>

#include "terminal/foundation/Exception.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"

namespace QvController {
namespace {

// By catalog table type; 0: not subscribed.
constexpr unsigned kSubscriptionCodes[37] = {
    0,   105, 105, 0,   101, 101, 0,   0,   0,   101,  // 0-9
    101, 101, 101, 101, 101, 101, 101, 101, 101, 101,  // 10-19
    101, 0,   0,   0,   0,   101, 0,   0,   0,   101,  // 20-29
    0,   101, 0,   0,   101, 101, 101,                 // 30-36
};

const QvMeta::CTable* FindStructured(const QvMeta::CCatalog& catalog, const std::string& name) {
    if (const auto* table = catalog.FindObject(name, QvMeta::kTable))
        return static_cast<const QvMeta::CTable*>(table);
    return static_cast<const QvMeta::CTable*>(catalog.FindObject(name, QvMeta::kTransaction));
}

}  // namespace

unsigned CBaseController::GetSubscriptionCode(int tableType) {
    const auto type = static_cast<unsigned>(tableType);
    return type < 37 ? kSubscriptionCodes[type] : 0;
}

// Steps shared by the two subscription forms: the tables emptied, the counters reset, and `table`
// called for every subscribed table with its code and whether it is addressed.
template <class F>
static void ForEachSubscribed(CBaseController& controller, CBaseDataSrc* dataSource,
                              const QvMeta::CCatalog& catalog, int& subscribed, F&& table) {
    if (dataSource) dataSource->ClearAllTables();
    for (const QvMeta::CTable* t : catalog.GetRankedTables()) {
        if (static_cast<unsigned>(t->GetType()) >= 37) continue;
        const unsigned code = controller.GetSubscriptionCode(t->GetType());
        if (code == 0) continue;
        ++subscribed;
        table(*t, code);
    }
}

CRequestText& CBaseController::BuildSubscription(CRequestText& request) {
    m_eodlReceived = false;
    m_subscribedCount = 0;
    m_loadedCount = 0;
    const std::string login = m_connection ? m_connection->GetLoginInfo().user : std::string();
    ForEachSubscribed(
        *this, m_dataSource.get(), m_catalog, m_subscribedCount,
        [&](const QvMeta::CTable& table, unsigned code) {
            if (table.IsAddressed())
                request.Fs("500").Gs("qv").Us(login + "." + login + ".qv").Us("1").Gs("1").Gs(nullptr);
            else
                request.Fs(nullptr);
            request.AddNumber(static_cast<std::int32_t>(code), false).Gs(table.GetName()).Fs(nullptr);
        });
    request.Fs("100").Gs("50").Us("EODL").Fs(nullptr);
    return request;
}

void CBaseController::FormatSubscription(std::string& text) {
    m_eodlReceived = false;
    m_subscribedCount = 0;
    m_loadedCount = 0;
    const std::string login = m_connection ? m_connection->GetLoginInfo().user : std::string();
    ForEachSubscribed(*this, m_dataSource.get(), m_catalog, m_subscribedCount,
                      [&](const QvMeta::CTable& table, unsigned code) {
                          if (table.IsAddressed())
                              text += "<FS>500<GS>qv<US>" + login + "." + login + ".qv<US>1<GS>1<GS>";
                          else
                              text += "<FS>";
                          text += std::to_string(code) + "<GS>" + table.GetName() + "<FS>";
                      });
    text += "<FS>100<GS>50<US>EODL<FS>";
}

bool CBaseController::Send(const std::string& name, const std::string& request, bool secure) {
    if (!m_connection || !m_connection->IsLoggedIn()) {
        OnRequestNotSent(request);
        return false;
    }
    if (!secure) {
        if (const QvMeta::CCatalogObject* object = m_catalog.FindObject(name)) {
            if (object->GetKind() == QvMeta::kTransaction)
                secure = true;
            else if (object->GetKind() == QvMeta::kTable)
                secure = static_cast<const QvMeta::CTable*>(object)->IsAddressed();
        }
    }
    return m_connection->SendRequest(request, secure);
}

void CBaseController::OnRequestNotSent(std::string) {}

std::string CBaseController::ValueText(const CVarType& value) {
    // Below 1e9 the text form already carries six decimals; above, it would drop the ones that
    // still fit a double, so those are written out in full.
    if (value.GetType() == VT_R8 && std::isfinite(value.GetDouble()) && std::fabs(value.GetDouble()) >= 1e9) {
        char buffer[400];
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, value.GetDouble(), std::chars_format::fixed);
        if (result.ec == std::errc()) return std::string(buffer, result.ptr);
    }
    return value.GetString();
}

void CBaseController::CreateZentiMsg(CRequestText& request, const char* operation, const std::string& name,
                                     std::int64_t key, const QvDb2::CRow* row) {
    const QvMeta::CTable* object = row ? FindStructured(m_catalog, name) : nullptr;
    if (row && !object)
        throw Win32::CException("CBaseController::CreateZentiMsg",
                                ("No table or transaction " + name + " in the catalog").c_str());
    const int count = row ? static_cast<int>(row->GetFieldCount()) : 0;
    CRequestText text(row ? 64 * (count > 0 ? count : 1) : 128);
    text.Fs(operation).Gs(name);
    unsigned first = 0;
    if (key == -1) {
        if (!row) {
            text.Fs(nullptr);
            request = text;
            return;
        }
        text.Us(nullptr);
    } else {
        text.UsNumber64(key, true);
        if (!row) {
            text.Fs(nullptr);
            request = text;
            return;
        }
        text.Rs("0").UsNumber64(key, true);
        first = 1;
    }
    const QvMeta::CStructure& structure = object->GetStructure();
    if (row->GetFieldCount() > static_cast<unsigned>(structure.GetFieldCount()))
        throw Win32::CException("CBaseController::CreateZentiMsg",
                                ("The row has more values than " + name + " has fields").c_str());
    for (unsigned i = first; i < row->GetFieldCount(); ++i) {
        const CVarType& value = row->GetField(i);
        if (value.IsEmpty()) continue;
        text.RsNumber(structure.GetField(static_cast<int>(i))->GetNum(), false).Us(ValueText(value));
    }
    text.Fs(nullptr);
    request = text;
}

int CBaseController::FillDefaults(const std::string& name, QvDb2::CRow& row) {
    const QvMeta::CTable* object = FindStructured(m_catalog, name);
    if (!object) return 0;
    const QvMeta::CStructure& structure = object->GetStructure();
    for (int i = 0; i < structure.GetFieldCount(); ++i) {
        const QvMeta::CField& field = *structure.GetField(i);
        if (field.HasDefault() && row.GetField(static_cast<unsigned>(i)).IsEmpty())
            row.SetField(static_cast<unsigned>(i), CVarType(field.GetDefault().c_str()));
    }
    return structure.GetFieldCount();
}

}  // namespace QvController
