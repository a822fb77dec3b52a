// A session's messages and uploads: a client's message stamped, kept and answered, a file uploaded in
// slots and ended, and the envelopes unwrapped.
#include "Session.h"

#include "OrderDesk.h"
#include "OrderDocuments.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>

#include "platform/kernel/Sync.h"
#include "terminal/protocol/comm/Client.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/comm/MessageReader.h"

namespace market_sim {

namespace {

std::string Clock(const char* format, std::time_t when) {
    std::tm parts{};
    localtime_r(&when, &parts);
    char text[16];
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

constexpr const char* kUploadSlots[] = {"I_TEXT", "I_TEXT2", "I_TEXT3", "I_TEXT4", "I_TEXT5"};
// The field the end of an upload sets to 0.
constexpr int kUploadEndField = 9;

std::string FieldText(const STableInfo& info, const SFields& fields, const char* acronym) {
    const auto found = fields.find(info.Number({acronym}));
    return found == fields.end() ? std::string() : found->second;
}

}  // namespace

// A client's message goes out as the server keeps it: from the login's client, outgoing, read, dated.
void CSession::StampMessage(const STableInfo& info, SFields& fields) const {
    const std::time_t now = std::time(nullptr);
    const auto put = [&](const char* acronym, const std::string& value) {
        if (const int number = info.Number({acronym}); number >= 0 && !fields.count(number))
            fields[number] = value;
    };
    put("I_CODE_FROM", COrderDesk(*m_config.tables).ClientOfLogin(m_login));
    put("I_INCOMING_FLAG", "0");
    put("I_UNREAD", "0");
    put("I_DATE", Clock("%d.%m.%Y", now));
    put("I_TIME", Clock("%H:%M:%S", now));
}

void CSession::AcceptUpload(const STableInfo& info, SFields& fields) const {
    if (FieldText(info, fields, "I_STATUS") != "164") return;
    const std::time_t now = std::time(nullptr);
    const auto put = [&](const char* acronym, const std::string& value) {
        if (const int number = info.Number({acronym}); number >= 0) fields[number] = value;
    };
    put("I_FLAG", "1");
    put("I_CLIENT_NAME", COrderDesk(*m_config.tables).ClientOfLogin(m_login));
    put("I_SERVER_TIME", Clock("%H:%M:%S", now));
    put("I_SERVER_DATE", Clock("%d.%m.%Y", now));
}

void CSession::KeepUploadRow(const STableInfo& info, const SFields& fields) {
    const std::string file = FieldText(info, fields, "I_FILE");
    const std::string block = FieldText(info, fields, "I_BLOCK_NUMBER");
    if (file.empty() || block.empty()) return;
    std::vector<std::string>& slots = m_uploads[std::atoll(file.c_str())][std::atol(block.c_str())];
    slots.clear();
    for (const char* slot : kUploadSlots) {
        const std::string text = FieldText(info, fields, slot);
        if (!text.empty()) slots.push_back(text);
    }
}

// Only a plain name of the files folder is read.
bool CSession::ReadServedFile(const std::string& name, std::string& bytes) const {
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "..") return false;
    std::ifstream file(m_config.filesFolder + name, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

std::string CSession::CheckAgreement(const STableInfo& info, const SFields& stored,
                                     const SFields& fields) const {
    if (m_config.orderSignerAuthority.empty() || FieldText(info, fields, "I_STATUS") != "166") return {};
    std::string document;
    if (!ReadServedFile(FieldText(info, stored, "I_FULLNAME"), document)) return "Документ не найден.";
    return CheckDocumentSignature(document, FieldText(info, fields, "I_SIGNATURE"),
                                  m_config.orderSignerAuthority);
}

// Only a row waiting for its content (I_FLAG 1) ends an upload; its file is named by the row's key,
// never by the client's name of it.
void CSession::EndUpload(const STableInfo& info, std::int64_t key, SFields& fields) {
    const auto end = fields.find(kUploadEndField);
    const int flag = info.Number({"I_FLAG"});
    if (end == fields.end() || end->second != "0" || flag < 0) return;
    const SFields stored = m_config.tables->Row("FILES_INFO", key);
    const auto waiting = stored.find(flag);
    if (waiting == stored.end() || waiting->second != "1") return;
    if (!m_config.uploadsFolder.empty()) {
        std::ofstream out(m_config.uploadsFolder + std::to_string(key) + ".b64", std::ios::binary);
        for (const auto& [block, slots] : m_uploads[key])
            for (const std::string& slot : slots) out << slot << '\n';
        if (!out.flush()) std::fprintf(stderr, "upload %lld not written\n", static_cast<long long>(key));
    }
    m_uploads.erase(key);
    fields[flag] = "2";
}

// The operator answers the last block of a message to it, in two blocks under the next second's
// number, so that the answer never joins the message.
void CSession::AnswerMessage(const STableInfo& info, const SFields& message) {
    const auto field = [&](const char* acronym) { return FieldText(info, message, acronym); };
    if (field("I_CLIENT_NAME") != "0" || field("I_BLOCK_NUMBER") != field("I_BLOCK_QUANTITY")) return;
    const std::time_t now = std::time(nullptr);
    const long number = std::atol(field("I_MESSAGE").c_str()) + 1;
    const char* const blocks[] = {"Сообщение получено, ", "оператор ответит."};
    std::string batch;
    for (int block = 0; block < 2; ++block) {
        SFields answer;
        const auto put = [&](const char* acronym, const std::string& value) {
            if (const int at = info.Number({acronym}); at >= 0) answer[at] = value;
        };
        put("I_BLOCK_NUMBER", std::to_string(block + 1));
        put("I_BLOCK_QUANTITY", "2");
        put("I_INCOMING_FLAG", "1");
        put("I_UNREAD", "1");
        put("I_CLIENT_NAME", field("I_CODE_FROM"));
        put("I_MESSAGE", std::to_string(number));
        put("I_TEXT", blocks[block]);
        put("I_CODE_FROM", "0");
        put("I_DATE", Clock("%d.%m.%Y", now));
        put("I_TIME", Clock("%H:%M:%S", now));
        const std::int64_t key = m_config.tables->NextKey("MESSAGES");
        m_config.tables->Set("MESSAGES", key, answer);
        Queue(batch, "MESSAGES", RowFrame(2, "MESSAGES", key, m_config.tables->Row("MESSAGES", key)));
    }
    Flush(batch);
}

// A plain envelope is handled as its inner message, and so is a signed one whose signature verifies;
// an encrypted one cannot be read here.
void CSession::Unwrap(QvComm2::CMessage& message) {
    std::string content;
    const int kind = message.GetFieldCount() < 6 ? 0 : message.GetIntField(4);
    const bool signedRead =
        kind == 3 && ReadSignedMessage(std::string(message.GetFieldText(5),
                                                   static_cast<std::size_t>(message.GetFieldLength(5))),
                                       m_config.orderSignerAuthority, content);
    if (kind != 1 && !signedRead) {
        if (m_config.verbose)
            std::fprintf(stderr, "envelope not read: %s\n", EncodeFrame(message.GetFrame()).c_str());
        return;
    }
    QvComm2::CMessage* inner = nullptr;
    if (signedRead) {
        const std::string frame = "\x1c" + content + "\x1c";
        inner = new QvComm2::CMessage(frame.data(), static_cast<int>(frame.size()));
    } else {
        inner = new QvComm2::CMessage(message);
        inner->DropEnvelopeHeader();
    }
    try {
        Handle(*inner);
    } catch (...) {
        inner->Release();
        throw;
    }
    inner->Release();
}

}  // namespace market_sim
