#pragma once
// A counted pointer to one interface of a component object: it holds one reference, taken when it is
// given a pointer and returned when it lets go.

#include <utility>

#include "platform/com/Com.h"

namespace platform::com {

template <class I>
class ComPtr {
public:
    ComPtr() = default;
    // Takes a reference of its own.
    ComPtr(I* object) : m_object(object) {  // NOLINT: as a plain pointer converts
        if (m_object) m_object->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.m_object) {}
    ComPtr(ComPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~ComPtr() { Reset(); }

    // Adopts a reference the caller holds.
    void Attach(I* object) {
        Reset();
        m_object = object;
    }
    I* Detach() { return std::exchange(m_object, nullptr); }
    void Reset() {
        if (I* object = std::exchange(m_object, nullptr)) object->Release();
    }
    // For a call that gives back a new reference: the one held goes first.
    I** Receive() {
        Reset();
        return &m_object;
    }
    void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }

    // The object's interface I, or an error with this one empty.
    HRESULT QueryFrom(IUnknown* object) {
        Reset();
        return object ? object->QueryInterface(I::kIid, ReceiveVoid()) : E_POINTER;
    }
    HRESULT CreateInstance(REFCLSID clsid, DWORD context = CLSCTX_ALL) {
        return CoCreateInstance(clsid, nullptr, context, I::kIid, ReceiveVoid());
    }

    I* Get() const { return m_object; }
    I* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    I* m_object = nullptr;
};

}  // namespace platform::com
