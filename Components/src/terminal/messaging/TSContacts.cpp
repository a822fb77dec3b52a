/*
 * Tracks which contacts are on line, which have unread messages, and the order in which they are
 * listed. Records hold name and flags by id, while separate sets of on-line, known and unread ids
 * answer membership and drive the listing, so a change of state must update both. SetOnline,
 * SetOffline, AddUnread, RemoveUnread and HideContact raise m_dirty only when they change
 * something the list depends on or hide a contact that has a record. CollectShownContacts merges
 * the sets and sorts the result by weight and name.
 */
#include "terminal/messaging/TSContacts.h"

#include <algorithm>
#include <cstring>

// An on-line client that CLIENTS_LIST does not name gets a record of its own id, never one of the
// operator's id.
void CTSContactBook::SetOnline(int id) {
    if (!m_online.insert(id).second) return;
    // try_emplace leaves an existing record as it is, so the name of a known contact survives its
    // going off line and back.
    STSContact& record = m_records.try_emplace(id).first->second;
    record.id = id;
    record.online = true;
    m_dirty = true;
}

void CTSContactBook::SetOffline(int id) {
    if (!m_online.erase(id)) return;
    if (const auto found = m_records.find(id); found != m_records.end()) found->second.online = false;
    m_dirty = true;
}

void CTSContactBook::SetAllOffline() {
    // SetOffline erases from m_online, which would invalidate the iterator of a loop over the set
    // itself, so the loop runs over a copy.
    const std::set<int> online = m_online;
    for (int id : online) SetOffline(id);
}

void CTSContactBook::AddContact(int id, const std::string& name) {
    m_contacts.insert(id);
    if (m_records.count(id)) return;
    STSContact& record = m_records[id];
    record.id = id;
    record.name = name;
}

void CTSContactBook::AddUnread(int contact, int message) {
    const auto found = m_records.find(contact);
    if (found == m_records.end() || !found->second.unreadIds.insert(message).second) return;
    // Only a contact's first unread message changes its flags; later ones just join unreadIds. A
    // message for an unknown contact, or one already noted, has been turned away above.
    if (!m_unreadContacts.insert(contact).second) return;
    found->second.wrote = true;
    found->second.unread = true;
    m_dirty = true;
}

void CTSContactBook::RemoveUnread(int contact, int message) {
    const auto found = m_records.find(contact);
    if (found == m_records.end() || !found->second.unreadIds.erase(message)) return;
    // The contact stays unread until its last message is gone: with 7 and 8 unread, removing 7
    // changes no flag and removing 8 clears it. The wrote flag stays set, and Weight relies on
    // that.
    if (!found->second.unreadIds.empty()) return;
    m_unreadContacts.erase(contact);
    found->second.unread = false;
    m_dirty = true;
}

bool CTSContactBook::HideContact(int id) {
    const auto found = m_records.find(id);
    if (found == m_records.end()) return false;
    m_online.erase(id);
    found->second.online = false;
    found->second.hidden = true;
    m_dirty = true;
    return true;
}

bool CTSContactBook::GetContactInfo(int id, std::string& name, int& flag) const {
    // This id is answered before the records are searched, so it needs none and always reports
    // flag 1. For other unknown ids the outputs are left untouched.
    if (id == kMassMailing) {
        name = "Массовая рассылка";
        flag = 1;
        return true;
    }
    const STSContact* record = Find(id);
    if (!record) return false;
    name = record->name;
    flag = m_online.count(id) ? 1 : 0;
    return true;
}

void CTSContactBook::ClearSets() {
    m_online.clear();
    m_contacts.clear();
    for (auto& [id, record] : m_records) record.online = false;
}

void CTSContactBook::ClearUnread() {
    m_unreadContacts.clear();
    for (auto& [id, record] : m_records) {
        record.unread = false;
        record.unreadIds.clear();
    }
    m_dirty = true;
}

const STSContact* CTSContactBook::Find(int id) const {
    const auto found = m_records.find(id);
    return found == m_records.end() ? nullptr : &found->second;
}

// The bits rank the reasons: 4 outweighs 2 + 1. An off-line contact with unread messages (4) comes
// before id 0 on line (3), then id 0 off line (2), then others on line (1). A contact who wrote
// and is still on line keeps its 4 after the messages are read.
int CTSContactBook::Weight(int id) const {
    const STSContact* record = Find(id);
    const bool online = m_online.count(id) > 0;
    int weight = 0;
    if (record && (record->unread || (online && record->wrote))) weight |= 4;
    if (id == 0) weight |= 2;
    if (online) weight |= 1;
    return weight;
}

bool CTSContactBook::IsContactBefore(int a, int b) const {
    const int weightA = Weight(a), weightB = Weight(b);
    if (weightA != weightB) return weightA > weightB;
    const STSContact* recordA = Find(a);
    const STSContact* recordB = Find(b);
    const char* nameA = recordA ? recordA->name.c_str() : "";
    const char* nameB = recordB ? recordB->name.c_str() : "";
    return std::strcmp(nameA, nameB) < 0;
}

std::vector<int> CTSContactBook::CollectShownContacts() const {
    std::vector<int> shown;
    // Unread contacts are skipped here because they are all appended next. That avoids duplicates
    // and shows them even when they are off line and only on-line contacts are wanted.
    for (int id : m_onlineOnly ? m_online : m_contacts)
        if (!m_unreadContacts.count(id)) shown.push_back(id);
    shown.insert(shown.end(), m_unreadContacts.begin(), m_unreadContacts.end());
    // Each contact's weight and name found once, not at every comparison of the sort.
    struct SPlace {
        int weight;
        // Points into the record's own string, which is valid here because nothing changes the
        // records during the sort.
        const char* name;
        int id;
    };
    std::vector<SPlace> places;
    places.reserve(shown.size());
    for (int id : shown) {
        const STSContact* record = Find(id);
        places.push_back({Weight(id), record ? record->name.c_str() : "", id});
    }
    // The same order as IsContactBefore, so the two must be changed together.
    std::stable_sort(places.begin(), places.end(), [](const SPlace& a, const SPlace& b) {
        if (a.weight != b.weight) return a.weight > b.weight;
        return std::strcmp(a.name, b.name) < 0;
    });
    for (std::size_t i = 0; i < places.size(); ++i) shown[i] = places[i].id;
    return shown;
}
