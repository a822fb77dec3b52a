#pragma once
// The interface of the component layer tests' server library.
#include "platform/com/Com.h"

inline constexpr CLSID kTestSourceClsid = {
    0x5A6B7C8D, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66}};
inline constexpr IID kTestEventsIid = {
    0x5A6B7C8D, 0x2222, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x67}};

struct ITestSource : IUnknown {
    static constexpr IID kIid = {
        0x5A6B7C8D, 0x3333, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x68}};
    // `count` events, from a thread of the server's own, or on the caller's.
    virtual HRESULT FireFromThread(LONG count) = 0;
    virtual HRESULT FireHere(LONG count) = 0;
    virtual HRESULT SinkCount(LONG* count) = 0;
};
