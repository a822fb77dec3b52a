/*
 * Gathers certificate rows from two sources, the registry records under kSecurityKey and the
 * entries of a location's stores, and turns the chosen row back into text the caller can keep. A
 * CPageCertStore is one page of the own certificate's sheet: the page number alone fixes its
 * location and source, Fill loads the rows once and looks for the current choice, and Apply reads
 * the selection. CServerCertChoice lists store entries with or without a key, and its Fill starts
 * afresh each time. A selection is an index into the row vector, so rows must not be reordered
 * once it is set.
 */
#include "QvSec/CertChoice.h"

#include <algorithm>
#include <cstring>

#include "QvSec/CoreEngine.h"
#include "QvSec/CryptException.h"
#include "platform/crypto/Registry.h"
#include "platform/kernel/Error.h"
#include "platform/text/Text.h"

using platform::crypto::Location;
using platform::text::ToUpperCp1251;

namespace {

constexpr const char* kTitles[kPageCount] = {"Пользовательские установленные", "Системные установленные",
                                             "Пользовательские хранилища", "Системные хранилища"};

// Names as long as this or longer end the enumeration, as the registry's buffer of 260 does.
constexpr std::size_t kNameBuffer = 260;

std::vector<CertRow> InstalledRows(Location location) {
    std::vector<CertRow> rows;
    std::vector<std::string> names;
    // kSecurityKey ends in a backslash so that RecordKey can append to it; the enumeration gets
    // the key without it.
    const std::string key = std::string(kSecurityKey).substr(0, std::strlen(kSecurityKey) - 1);
    if (platform::crypto::Registry(location).EnumSubkeys(key, names) != ERROR_SUCCESS) return rows;
    for (const std::string& name : names) {
        if (name.size() >= kNameBuffer) break;
        CertRow row;
        CoreSettings settings;
        settings.id = ParseCertificateId(name.c_str());
        row.issuer = settings.id.issuer;
        row.serial = settings.id.serial;
        row.identifier = name;
        try {
            // A record that fails here or below still gets its row, with an empty subject.
            // signedOnly is taken before the engine is built, so it survives a failure of the
            // stores or the key.
            ReadStoredSettings(location, settings);
            row.signedOnly = settings.encodingRoutine == kRoutineSign;
            // With true the constructor throws unless the own certificate is found and its key
            // passes the test, so a subject appears only for a record that works. The location's
            // stores are opened anew for each row.
            const CoreEngine engine(settings, true);
            row.subject = SubjectPart(engine.OwnCertificate());
        } catch (const CCryptException&) {
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Every entry of the location's stores (those with a key only when asked), in the collection's order.
std::vector<CertRow> StoreRows(Location location, bool keyedOnly) {
    std::vector<CertRow> rows;
    StoreCollection collection;
    try {
        if (!collection.Open(location)) return rows;
    } catch (const CCryptException&) {
        return rows;
    }
    for (const auto& store : collection.Stores())
        for (const platform::crypto::StoreEntry& e : store->Entries()) {
            if (keyedOnly && e.keyFile.empty()) continue;
            CertRow row{
                SubjectPart(e.certificate), IssuerPart(e.certificate), SerialPart(e.certificate), {}, true};
            row.identifier = row.serial + "," + row.issuer;
            rows.push_back(std::move(row));
        }
    return rows;
}

}  // namespace

const char* PageTitle(int page) { return page >= 0 && page < kPageCount ? kTitles[page] : ""; }

Location PageLocation(int page) { return page % 2 ? Location::LocalMachine : Location::CurrentUser; }

PageKind PageKindOf(int page) { return page >= 2 ? PageKind::Stores : PageKind::Installed; }

// The two tests add up to the page number: "@System" gives 2 + 1 = 3 and "User" gives 0 + 0 = 0,
// the reverse of what Apply writes for those pages.
int StartPage(const char* storeChoice) {
    const bool machine = LocationOfStoreChoice(storeChoice) == Location::LocalMachine;
    return (IsDefaultsStoreChoice(storeChoice) ? 2 : 0) + (machine ? 1 : 0);
}

CPageCertStore::CPageCertStore(int page, std::string storeChoice, const std::string& identifier)
    : m_page(page), m_storeChoice(std::move(storeChoice)), m_identifier(ToUpperCp1251(identifier)) {}

void CPageCertStore::Fill() {
    if (m_filled) return;
    m_filled = true;
    const Location location = PageLocation(m_page);
    const bool sameLocation = LocationOfStoreChoice(m_storeChoice.c_str()) == location;
    if (PageKindOf(m_page) == PageKind::Installed) {
        m_rows = InstalledRows(location);
        // The loop runs to the end, so of several matching names the last is selected. A page of
        // the other location selects nothing.
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (sameLocation && ToUpperCp1251(m_rows[i].identifier) == m_identifier)
                m_selected = static_cast<int>(i);
    } else {
        m_rows = StoreRows(location, true);
        // Upper case here lets the rows match m_identifier directly, and Apply then returns upper
        // case too. Installed rows keep the spelling of their registry name.
        for (CertRow& row : m_rows) row.identifier = ToUpperCp1251(row.identifier);
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (IsDefaultsStoreChoice(m_storeChoice.c_str()) && sameLocation &&
                m_rows[i].identifier == m_identifier)
                m_selected = static_cast<int>(i);
    }
}

bool CPageCertStore::Apply(std::string& storeChoice, std::string& identifier) const {
    if (m_selected < 0) return false;
    storeChoice = std::string(PageKindOf(m_page) == PageKind::Stores ? "@" : "") +
                    (PageLocation(m_page) == Location::CurrentUser ? "User" : "System");
    identifier = m_rows[static_cast<std::size_t>(m_selected)].identifier;
    return true;
}

CServerCertChoice::CServerCertChoice(std::string storeChoice, std::string ownIdentifier,
                                     std::string peerIdentifier)
    : m_storeChoice(std::move(storeChoice)),
      m_own(std::move(ownIdentifier)),
      m_peer(std::move(peerIdentifier)) {}

Location CServerCertChoice::Location() const {
    const char c = m_storeChoice.empty() ? '\0' : m_storeChoice[0];
    return c == 's' || c == 'S' ? Location::LocalMachine : Location::CurrentUser;
}

void CServerCertChoice::Fill() {
    m_rows = StoreRows(Location(), false);
    // Sorting comes before the search below because m_selected indexes the sorted rows. Being
    // stable, it leaves rows with equal subjects in the order of the stores.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const CertRow& a, const CertRow& b) {
        return ToUpperCp1251(a.subject) < ToUpperCp1251(b.subject);
    });
    m_selected = -1;
    // Stops at the first match, and compares exactly: unlike the pages above, case matters here.
    for (std::size_t i = 0; i < m_rows.size() && m_selected < 0; ++i)
        if (m_rows[i].identifier == m_peer) m_selected = static_cast<int>(i);
    if (IsDefaultsStoreChoice(m_storeChoice.c_str())) {
        m_signedOnly = true;
    } else {
        CoreSettings settings;
        settings.id = ParseCertificateId(m_own.c_str());
        try {
            ReadStoredSettings(LocationOfStoreChoice(m_storeChoice.c_str()), settings);
            m_signedOnly = settings.encodingRoutine == kRoutineSign;
        } catch (const CCryptException&) {
            m_signedOnly = false;
        }
    }
}

std::string CServerCertChoice::Chosen() const {
    if (m_selected < 0) return {};
    const CertRow& row = m_rows[static_cast<std::size_t>(m_selected)];
    // At most 259 + 1 + 259 = 519 characters; the comma stays even when a part is empty.
    return row.serial.substr(0, 259) + "," + row.issuer.substr(0, 259);
}

void CopyCut(char* buffer, std::size_t size, const std::string& text) {
    if (!buffer || size == 0) return;
    // The zero size was turned away above, or size - 1 would wrap around. With size 5, "ABCDEFG"
    // becomes "ABCD" and the terminator.
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}
