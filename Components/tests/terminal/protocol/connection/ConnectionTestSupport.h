#pragma once
// What the connection tests share: test certificates made with openssl, the registry the SSL set-up
// reads, and a controller that keeps the items its connection posts.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/protocol/MarketSim.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/comm/SSLLibrary.h"
#include "terminal/protocol/controller/BaseConnection.h"
#include "terminal/protocol/controller/BaseSecurity.h"
#include "terminal/protocol/controller/CommMessage.h"

namespace connection_test {

using protocol_test::Notation;
using protocol_test::Wire;

// Made once per test program with openssl, in a folder that lives as long as the program: an
// authority, the server's certificate (localhost, 127.0.0.1) and key, the client "trader" with its
// key under the password "keypass", and an authority that signed nothing here.
struct SCertificates {
    std::string error;  // empty when everything was made
    std::string authority;
    std::string serverCertificate;
    std::string serverKey;
    std::string clientCertificate;
    std::string clientKey;  // encrypted with "keypass"
    // Key files as the SSL library reads them.
    std::string trustOnly;   // the authority alone: no client certificate
    std::string withClient;  // the authority, the client's certificate and its encrypted key
    std::string otherTrust;  // an authority the server's certificate does not chain to

    static const SCertificates& Get() {
        static const SCertificates made = Make();
        return made;
    }

private:
    static SCertificates Make() {
        static testing_support::TempDir dir;
        SCertificates c;
        const std::string f = dir.folder();
        const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1";
        const std::string script =
            "cd '" + f +
            "' && printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\\n' > server.ext && "
            "openssl req -x509 " +
            ec +
            " -nodes -keyout ca.key -out ca.pem -days 2 -subj '/CN=Test Authority' "
            "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign && "
            "openssl req -x509 " +
            ec +
            " -nodes -keyout other.key -out other.pem -days 2 -subj '/CN=Other' "
            "-addext basicConstraints=critical,CA:TRUE && "
            "openssl req " +
            ec +
            " -nodes -keyout server.key -out server.csr -subj /CN=localhost && "
            "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 "
            "-extfile server.ext -out server.pem && "
            "openssl req " +
            ec +
            " -passout pass:keypass -keyout client.key -out client.csr -subj /CN=trader && "
            "openssl x509 -req -in client.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -out "
            "client.pem && "
            "cat ca.pem > trust.pem && cat other.pem > other-trust.pem && "
            "cat ca.pem client.pem client.key > with-client.pem 2>&1";
        const auto result = testing_support::Shell("( " + script + " ) 2>&1");
        if (result.status != 0) c.error = result.output;
        c.authority = f + "ca.pem";
        c.serverCertificate = f + "server.pem";
        c.serverKey = f + "server.key";
        c.clientCertificate = f + "client.pem";
        c.clientKey = f + "client.key";
        c.trustOnly = f + "trust.pem";
        c.withClient = f + "with-client.pem";
        c.otherTrust = f + "other-trust.pem";
        return c;
    }
};

// The registry that the SSL set-up reads, for the test's lifetime.
class CTestRegistry : public QvComm2::IRegistryReader {
public:
    CTestRegistry() { m_previous = QvComm2::SetRegistryReader(this); }
    ~CTestRegistry() override { QvComm2::SetRegistryReader(m_previous); }

    // An empty value name: the key exists without a "KeyDir" value.
    void Set(Hive hive, const std::string& key, const std::string& keyDir, bool withValue = true) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_keys[{hive, key}] = {keyDir, withValue};
    }
    Result ReadString(Hive hive, const std::string& key, const char* name, std::string& value) override {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto found = m_keys.find({hive, key});
        if (found == m_keys.end()) return Result::KeyMissing;
        if (!found->second.second || std::string(name) != "KeyDir") return Result::ValueMissing;
        value = found->second.first;
        return Result::Found;
    }

private:
    std::mutex m_lock;
    std::map<std::pair<Hive, std::string>, std::pair<std::string, bool>> m_keys;
    QvComm2::IRegistryReader* m_previous = nullptr;
};

// A controller that keeps what its connection posts, as texts: "msg |200^1|" for a message,
// "login 0", "disconnected", "secured", "recognize TEXT".
class CTestOwner : public QvController::IConnectionOwner {
public:
    static std::string Describe(const QvController::CCommMessage& item) {
        using QvController::CCommMessage;
        switch (item.GetKind()) {
            case CCommMessage::KindSingleMessage:
                return "msg " + Notation(static_cast<const QvController::CCommMessageSingleMessage&>(item)
                                             .GetMessage()
                                             ->GetFrame());
            case CCommMessage::KindLoginComplete:
                return "login " +
                       std::to_string(
                           static_cast<const QvController::CCommMessageLoginComplete&>(item).GetResult());
            case CCommMessage::KindDisconnected:
                return "disconnected";
            case CCommMessage::KindSecured:
                return "secured";
            case CCommMessage::KindRecognizeLogin:
                return "recognize " +
                       static_cast<const QvController::CCommMessageRecognizeLogin&>(item).GetText();
        }
        return "kind " + std::to_string(item.GetKind());
    }

    // A batch as the items it carries, in order.
    void Post(std::unique_ptr<QvController::CCommMessage> item, HANDLE) override {
        std::lock_guard<std::mutex> lock(m_lock);
        if (item->GetKind() == QvController::CCommMessage::KindBatch) {
            auto& batch = static_cast<QvController::CCommMessageBatch&>(*item);
            QvComm2::CMessage* message = nullptr;
            QvController::CCommMessage* entry = nullptr;
            while (batch.Next(message, entry))
                m_items.push_back(message ? "msg " + Notation(message->GetFrame()) : Describe(*entry));
        } else {
            m_items.push_back(Describe(*item));
        }
        m_changed.notify_all();
    }

    // Every item up to and including the first one that begins with `wanted`, in order, taken from
    // the queue; "<none within the time>" ends the list when none came.
    std::vector<std::string> Until(const std::string& wanted, int milliseconds = 10000) {
        std::vector<std::string> seen;
        std::unique_lock<std::mutex> lock(m_lock);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            while (!m_items.empty()) {
                seen.push_back(m_items.front());
                m_items.pop_front();
                if (seen.back().rfind(wanted, 0) == 0) return seen;
            }
            if (m_changed.wait_until(lock, end) == std::cv_status::timeout && m_items.empty()) {
                seen.push_back("<none within the time>");
                return seen;
            }
        }
    }
    std::vector<std::string> Pending() {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<std::string> out(m_items.begin(), m_items.end());
        m_items.clear();
        return out;
    }

    // The security context as the connection sees it: a real one when `context` is set; otherwise,
    // when `security` is set, EncryptDecrypt gives this payload (or fails when `encryptFails`) and the
    // signature "sig".
    QvController::CBaseSecurity* context = nullptr;
    bool security = false;
    bool encryptFails = false;
    std::string payload;
    std::vector<std::string> logged;  // the envelopes of LogSentMessage, with " | plain" when given

    bool HasSecurity() override { return security || context; }
    bool EncryptDecrypt(const std::string& input, std::string& output, bool encrypt,
                        std::vector<BYTE>* signature) override {
        lastInput = input;
        if (context) {
            std::vector<BYTE> bytes;
            if (encrypt)
                context->Encrypt(input.data(), static_cast<LONG>(input.size()), bytes, signature);
            else
                context->Decrypt(input.data(), static_cast<LONG>(input.size()), bytes, signature);
            output.assign(bytes.begin(), bytes.end());
            return true;
        }
        if (encryptFails) return false;
        output = payload;
        if (signature) *signature = {'s', 'i', 'g'};
        return true;
    }
    void LogSentMessage(const std::string& envelope, const std::string* plain,
                        const std::vector<BYTE>* signature) override {
        std::string entry = envelope;
        if (plain) entry += " | " + *plain;
        if (signature) entry += " | " + std::string(signature->begin(), signature->end());
        logged.push_back(entry);
    }
    std::string lastInput;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::string> m_items;
};

// The connection configured for the simulator on the loopback.
inline void Configure(QvController::CBaseConnection& connection, int port, const char* password = "s3cret",
                      bool ssl = false, const char* container = "USER:") {
    QvComm2::SLoginInfo login;
    login.host = "127.0.0.1";
    login.port = static_cast<WORD>(port);
    login.user = "trader";
    login.password = password;
    connection.SetLoginInfo(login);
    QvComm2::SSecuritySettings security;
    security.keyContainer = container;
    security.certificateLogin = "trader";
    security.useSSL = ssl ? 1 : 0;
    connection.SetSecuritySettings(security);
}

inline std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += item + "\n";
    return out;
}

}  // namespace connection_test
