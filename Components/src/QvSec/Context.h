#pragma once
// What the provider's handles point to, and the registries that tell live handles from others.

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "QvSec/CoreEngine.h"
#include "QvSec/CryptException.h"

struct CoreContext {
    std::unique_ptr<CoreEngine> engine;
    // Replaced by every recorded failure, never cleared by a success.
    CCryptException lastError{"unknown"};
};

struct CoreTransaction {
    CoreContext* context;  // not owned
    std::string peer;      // as given; "" when none was
    std::vector<BYTE> result;
};

// A set of live handles under its own lock.
template <typename T>
class HandleRegistry {
public:
    bool Add(T* handle) {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_handles.insert(handle).second;
    }
    bool Contains(const void* handle) const {
        std::lock_guard<std::mutex> lock(m_lock);
        return handle && m_handles.count(static_cast<T*>(const_cast<void*>(handle))) != 0;
    }
    bool Remove(const void* handle) {
        std::lock_guard<std::mutex> lock(m_lock);
        return handle && m_handles.erase(static_cast<T*>(const_cast<void*>(handle))) != 0;
    }
    // Hands every member to `release` and empties the set.
    void Drain(const std::function<void(T*)>& release) {
        std::set<T*> members;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            members.swap(m_handles);
        }
        for (T* member : members) release(member);
    }

private:
    mutable std::mutex m_lock;
    std::set<T*> m_handles;
};
