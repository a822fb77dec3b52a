#pragma once
// Streams and peers the protocol tests drive the wire code with.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "terminal/protocol/comm/InputStream.h"
#include "terminal/protocol/comm/SSLBinding.h"
#include "terminal/protocol/WireNotation.h"

namespace protocol_test {

// Delivers the given chunks one per Read (a chunk larger than the caller's room is split); 0 once
// everything is delivered. Counts what it delivered as the socket stream does.
class CScriptedStream : public QvComm2::CInputStream {
public:
    explicit CScriptedStream(std::vector<std::string> chunks = {}) : m_chunks(std::move(chunks)) {}
    int Read(char* buffer, int capacity, HANDLE) override {
        ++reads;
        while (m_next < m_chunks.size() && m_chunks[m_next].empty()) ++m_next;
        if (m_next == m_chunks.size()) return 0;
        std::string& front = m_chunks[m_next];
        const int n = static_cast<int>(front.size()) < capacity ? static_cast<int>(front.size()) : capacity;
        std::memcpy(buffer, front.data(), static_cast<std::size_t>(n));
        front.erase(0, static_cast<std::size_t>(n));
        m_total += n;
        return n;
    }
    bool Empty() const {
        for (std::size_t i = m_next; i < m_chunks.size(); ++i)
            if (!m_chunks[i].empty()) return false;
        return true;
    }
    int reads = 0;

private:
    std::vector<std::string> m_chunks;
    std::size_t m_next = 0;
};

// Byte-wise pieces of `bytes`, each `size` long (the last may be shorter).
inline std::vector<std::string> Pieces(const std::string& bytes, std::size_t size) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < bytes.size(); i += size) out.push_back(bytes.substr(i, size));
    return out;
}

// A stand-in SSL library: "encryption" is XOR with 0x5A; it holds decrypted bytes until read, answers
// "again" once before the first output, and fails for any session but the expected one.
class CFakeSSL : public QvComm2::ISSLBinding {
public:
    static constexpr DWORD kSession = 77;
    static std::string Encrypt(std::string bytes) {
        for (char& c : bytes) c = static_cast<char>(c ^ 0x5A);
        return bytes;
    }
    int Read(DWORD session, const char* input, int inputLength, char* output, int* outputLength) override {
        ++calls;
        if (session != kSession) {
            m_lastError = 42;
            return 9;
        }
        for (int i = 0; i < inputLength; ++i) m_plain.push_back(static_cast<char>(input[i] ^ 0x5A));
        if (m_plain.empty()) return ReadNeedInput;
        if (!m_askedAgain) {
            m_askedAgain = true;
            return ReadAgain;
        }
        const int n = static_cast<int>(m_plain.size()) < *outputLength ? static_cast<int>(m_plain.size())
                                                                       : *outputLength;
        std::memcpy(output, m_plain.data(), static_cast<std::size_t>(n));
        m_plain.erase(0, static_cast<std::size_t>(n));
        *outputLength = n;
        return ReadDone;
    }
    int HaveReadData(DWORD) override { return m_plain.empty() ? 0 : 1; }
    int GetLastError() override { return m_lastError; }
    int calls = 0;

private:
    std::string m_plain;
    bool m_askedAgain = false;
    int m_lastError = 0;
};

inline std::string Fixture(const std::string& name) {
    const char* root = std::getenv("TESSAMAR_SOURCE_DIR");
    return testing_support::ReadAll(std::string(root ? root : ".") +
                                    "/Components/tests/terminal/protocol/fixtures/" + name);
}


}  // namespace protocol_test
