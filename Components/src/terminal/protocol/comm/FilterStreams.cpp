/*
 * Unwraps a connection's bytes: one filter inflates length-prefixed zlib blocks, the other
 * decrypts through the SSL binding. Each pulls from the inner stream it was given and passes the
 * stop event down, so an exception thrown below surfaces through the caller's Read. Both carry
 * state from one call to the next and take no lock, so reads of one instance must follow one
 * another.
 */
#include "terminal/protocol/comm/FilterStreams.h"

#include <cstdio>
#include <cstring>

namespace QvComm2 {
namespace {
constexpr const char* kZlibPlace = "QvComm2::CZlibFilterInputStream::Read";
constexpr const char* kSslPlace = "QvComm2::CSSLFilterInputStream::Read";
}  // namespace

CZlibFilterInputStream::CZlibFilterInputStream(CInputStream& inner) : CFilterInputStream(inner) {
    // One inflate state serves all blocks, because a later block may refer back to data of an
    // earlier one.
    if (inflateInit(&m_zlib) != Z_OK)
        throw Win32::CException("QvComm2::CZlibFilterInputStream::CZlibFilterInputStream",
                                "zlib initialization failed");
}

CZlibFilterInputStream::~CZlibFilterInputStream() { inflateEnd(&m_zlib); }

int CZlibFilterInputStream::Read(char* buffer, int capacity, HANDLE stopEvent) {
    int produced = 0;
    // Goes round again when the input gave no output yet, since returning 0 would look like the
    // end of the data.
    while (produced == 0) {
        if (m_headerExpected) {
            unsigned char header[2];
            // Nothing at a block boundary is simply nothing to give; a header cut in two is a fault.
            if (m_inner->Read(reinterpret_cast<char*>(header), 1, stopEvent) <= 0) return 0;
            if (m_inner->Read(reinterpret_cast<char*>(header + 1), 1, stopEvent) <= 0)
                throw Win32::CException(kZlibPlace, "zlib filter: unexpected end of stream");
            m_blockLeft = (header[0] << 8) | header[1];
            if (m_blockLeft == 0) throw Win32::CException(kZlibPlace, "zlib filter: block has zero length");
            m_headerExpected = false;
            m_zlib.avail_in = 0;
        }
        if (m_zlib.avail_in == 0 && m_blockLeft > 0) {
            // Stops at the block's end, or the next header would be fed to inflate. A header of
            // 0x13 0x88 means 5000 bytes, taken as 2048, 2048 and 904 when the inner reads are
            // full.
            const int want = m_blockLeft < kInputSize ? m_blockLeft : kInputSize;
            const int n = m_inner->Read(reinterpret_cast<char*>(m_input), want, stopEvent);
            if (n <= 0) return 0;
            m_zlib.next_in = m_input;
            m_zlib.avail_in = static_cast<uInt>(n);
            m_blockLeft -= n;
        }
        m_zlib.next_out = reinterpret_cast<Bytef*>(buffer);
        m_zlib.avail_out = static_cast<uInt>(capacity);
        const int result = inflate(&m_zlib, Z_SYNC_FLUSH);
        produced = capacity - static_cast<int>(m_zlib.avail_out);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
            char text[64];
            std::snprintf(text, sizeof text, "zlib: inflate error: %d", result);
            throw Win32::CException(kZlibPlace, text);
        }
        // Z_BUF_ERROR only means that no progress was possible, as when the previous call filled
        // the buffer exactly at the block's end with nothing left pending. A new header is then
        // due, provided the block's input is used up.
        if (result == Z_STREAM_END || result == Z_BUF_ERROR) {
            m_headerExpected = true;
            if (m_zlib.avail_in > 0 || m_blockLeft > 0)
                throw Win32::CException(kZlibPlace, "zlib filter: unexpected end of stream");
        } else if (m_zlib.avail_in == 0 && m_blockLeft == 0 && m_zlib.avail_out > 0) {
            // The block is used up and inflate has nothing more to give: the next bytes are a header.
            m_headerExpected = true;
        }
    }
    return produced;
}

CSSLFilterInputStream::CSSLFilterInputStream(CInputStream& inner, ISSLBinding& binding, const DWORD* session)
    : CFilterInputStream(inner), m_binding(&binding), m_session(session) {}

int CSSLFilterInputStream::Read(char* buffer, int capacity, HANDLE stopEvent) {
    int inputLength = 0;
    int copied = 0;
    int remaining = capacity;
    for (;;) {
        // Goes in as the room allowed and comes back as the count decrypted.
        int produced = remaining < kUnit ? remaining : kUnit;
        const DWORD session = *m_session;
        const int result = m_binding->Read(session, m_input, inputLength, m_output, &produced);
        // The input was handed over by this call; a further round without new bytes must not feed
        // it again.
        inputLength = 0;
        if (result == ISSLBinding::ReadDone) {
            const int n = produced < remaining ? (produced > 0 ? produced : 0) : remaining;
            std::memcpy(buffer + copied, m_output, static_cast<std::size_t>(n));
            copied += n;
            remaining -= n;
            // Goes on while the binding reports more data and there is room, so one call can
            // return several units.
            if (remaining == 0 || !m_binding->HaveReadData(session)) return copied;
        } else if (result == ISSLBinding::ReadNeedInput) {
            inputLength = m_inner->Read(m_input, kUnit, stopEvent);
            if (inputLength <= 0) return copied;
        } else if (result != ISSLBinding::ReadAgain) {
            char text[96];
            std::snprintf(text, sizeof text, "\nSSL read failed. Result: %d. Error:%d\n", result,
                          m_binding->GetLastError());
            throw Win32::CException(kSslPlace, text);
        }
    }
}

}  // namespace QvComm2
