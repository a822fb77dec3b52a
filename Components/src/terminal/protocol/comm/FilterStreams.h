#pragma once

#include <zlib.h>

#include "terminal/protocol/comm/InputStream.h"
#include "terminal/protocol/comm/SSLBinding.h"

namespace QvComm2 {

// The server's compressed stream: blocks of a 16-bit big-endian length (1 to 65535) and that many
// bytes; the blocks together are one zlib stream, flushed by the server at every block end.
class CZlibFilterInputStream : public CFilterInputStream {
public:
    explicit CZlibFilterInputStream(CInputStream& inner);
    ~CZlibFilterInputStream() override;
    CZlibFilterInputStream(const CZlibFilterInputStream&) = delete;
    CZlibFilterInputStream& operator=(const CZlibFilterInputStream&) = delete;

    int Read(char* buffer, int capacity, HANDLE stopEvent) override;

private:
    static constexpr int kInputSize = 2048;

    z_stream m_zlib{};
    unsigned char m_input[kInputSize];
    int m_blockLeft = 0;
    bool m_headerExpected = true;
};

// Decrypts the server's bytes through the SSL library. The session handle is read at every call:
// the connection sets it up and tears it down.
class CSSLFilterInputStream : public CFilterInputStream {
public:
    CSSLFilterInputStream(CInputStream& inner, ISSLBinding& binding, const DWORD* session);
    int Read(char* buffer, int capacity, HANDLE stopEvent) override;

private:
    static constexpr int kUnit = 8192;

    ISSLBinding* m_binding;
    const DWORD* m_session;
    char m_input[kUnit];
    char m_output[kUnit];
};

}  // namespace QvComm2
