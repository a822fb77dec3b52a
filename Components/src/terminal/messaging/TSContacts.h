#pragma once
// The contacts of the talking system as the contact list keeps them: every client that CLIENTS_LIST
// names (and the operator, 0), who of them is on line, and who has unread messages. Records stay for
// the life of the book, so a reload keeps the name a contact first had and whom the user hid.
#include <map>
#include <set>
#include <string>
#include <vector>

struct STSContact {
    int id = 0;
    std::string name;
    bool online = false;
    // Set with the first unread message; kept after the messages are read.
    bool wrote = false;
    bool unread = false;
    bool hidden = false;
    std::set<int> unreadIds;
};

class CTSContactBook {
public:
    static constexpr int kMassMailing = -2;

    void SetOnline(int id);
    void SetOffline(int id);
    void SetAllOffline();
    // A record already there keeps its name and flags.
    void AddContact(int id, const std::string& name);
    void AddUnread(int contact, int message);
    void RemoveUnread(int contact, int message);
    // The contact no longer blinks; its record keeps its unread ids.
    void StopBlinking(int id) { m_unreadContacts.erase(id); }
    bool HideContact(int id);
    bool HasContact(int id) const { return m_records.count(id) > 0; }
    // -2 is the mass mailing; flag 1 for a contact on line.
    bool GetContactInfo(int id, std::string& name, int& flag) const;
    // Forgets the contact and online sets and every record's online flag (a reload follows).
    void ClearSets();
    // Forgets every unread mark; `wrote` stays.
    void ClearUnread();

    // The ids the tree shows, in its order: unread contacts first, then the operator, then those on
    // line, each group by name.
    std::vector<int> CollectShownContacts() const;
    bool IsContactBefore(int a, int b) const;
    int Weight(int id) const;

    const STSContact* Find(int id) const;
    const std::set<int>& GetContacts() const { return m_contacts; }
    const std::set<int>& GetOnline() const { return m_online; }
    const std::set<int>& GetUnreadContacts() const { return m_unreadContacts; }
    bool IsOnlineOnly() const { return m_onlineOnly; }
    void SetOnlineOnly(bool onlineOnly) { m_onlineOnly = onlineOnly; }
    // The tree needs a rebuild; cleared by whoever rebuilds it.
    bool IsDirty() const { return m_dirty; }
    void SetDirty(bool dirty) { m_dirty = dirty; }

private:
    std::set<int> m_contacts;
    std::set<int> m_online;
    std::set<int> m_unreadContacts;
    std::map<int, STSContact> m_records;
    bool m_onlineOnly = true;
    bool m_dirty = false;
};
