#pragma once
// The registries of a provider's handles. A handle that comes in is taken for one of the provider's
// records only while it is registered, so that a stale or foreign one is refused rather than followed.

#include <mutex>
#include <set>

namespace platform::crypto {

// A set of live handles under its own lock.
template <typename T>
class HandleRegistry {
public:
    bool Add(T* handle) {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_handles.insert(handle).second;
    }
    // The record of a registered handle; null for any other.
    T* Find(const void* handle) const {
        T* record = Record(handle);
        std::lock_guard<std::mutex> lock(m_lock);
        return record && m_handles.count(record) != 0 ? record : nullptr;
    }
    bool Remove(const void* handle) {
        T* record = Record(handle);
        std::lock_guard<std::mutex> lock(m_lock);
        return record && m_handles.erase(record) != 0;
    }
    // Takes out every member the test picks; the caller owns them then.
    template <typename Test>
    std::set<T*> RemoveIf(Test test) {
        std::set<T*> taken;
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto it = m_handles.begin(); it != m_handles.end();)
            if (test(*it)) {
                taken.insert(*it);
                it = m_handles.erase(it);
            } else {
                ++it;
            }
        return taken;
    }
    // Deletes every member, in order, once the set is emptied.
    void DeleteAll() {
        std::set<T*> members;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            members.swap(m_handles);
        }
        for (T* member : members) delete member;
    }

private:
    static T* Record(const void* handle) { return static_cast<T*>(const_cast<void*>(handle)); }

    mutable std::mutex m_lock;
    std::set<T*> m_handles;
};

// A provider's contexts and transactions, each transaction pointing at its context through its
// `context` member. Unloading the provider frees what is still open: the transactions, then their
// contexts.
template <typename Context, typename Transaction>
struct ProviderHandles {
    HandleRegistry<Context> contexts;
    HandleRegistry<Transaction> transactions;

    // Frees the context and the transactions still open on it, which would otherwise point at a freed
    // context; false, and nothing freed, for a handle that is no live context.
    bool CloseContext(const void* handle) {
        Context* context = contexts.Find(handle);
        if (!context || !contexts.Remove(handle)) return false;
        for (Transaction* t : transactions.RemoveIf([&](Transaction* t) { return t->context == context; }))
            delete t;
        delete context;
        return true;
    }
    ~ProviderHandles() {
        transactions.DeleteAll();
        contexts.DeleteAll();
    }
};

}  // namespace platform::crypto
