// Files from the server: a download request per file, its answers' blocks kept per request up to the
// size the file's record announced, and the file written under a temporary name and moved into place
// once every block has come.

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/Error.h"
#include "platform/kernel/File.h"
#include "terminal/app/EventLog.h"
#include "terminal/foundation/Base64.h"
#include "terminal/foundation/FileHandle.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"

namespace {

constexpr int kBlockNumberCode = 3;
constexpr int kFirstChunkCode = 4;
constexpr int kLastChunkCode = 8;
// The end of an answer: the code, the table, the request number and the closing entry.
constexpr int kEndMarkerSize = 4;

const char* const kFileCaption = "Файл";

bool WriteWhole(const std::string& path, const std::map<int, std::vector<BYTE>>& blocks) {
    // One write of the whole file: a write per block would cost a system call per 750 bytes.
    std::size_t size = 0;
    for (const auto& [number, bytes] : blocks) size += bytes.size();
    std::vector<BYTE> whole;
    whole.reserve(size);
    for (const auto& [number, bytes] : blocks) whole.insert(whole.end(), bytes.begin(), bytes.end());
    // A new file of its own: whatever lies at the name, a link to elsewhere above all, refuses it.
    CFileHandle file;
    if (!file.Open(path.c_str(), GENERIC_WRITE, CREATE_NEW, 0, FILE_FLAG_OPEN_REPARSE_POINT)) return false;
    if (!whole.empty() && !file.WriteExact(whole.data(), static_cast<DWORD>(whole.size()))) return false;
    return file.Close();
}

}  // namespace

LONG CServerController::NextRequestNumber() { return ++m_requestCounter; }

LONG CServerController::RequestFile(const SLogFile& file) {
    const LONG number = NextRequestNumber();
    SFileDownload& download = m_fileDownloads[number];
    download.path = file.localPath;
    // The record's size is what the server announced; without one the download may take the most.
    download.limit = file.size > 0 ? std::min<std::size_t>(file.size, kMaxDownloadBytes) : kMaxDownloadBytes;
    CRequestText text(64);
    text.Fs("120")
        .Gs("FILES")
        .Us(std::to_string(number))
        .Gs(nullptr)
        .Rs("2")
        .Us("=" + std::to_string(file.id));
    text.Fs(nullptr);
    SendText(text.GetText(), true);
    return number;
}

void CServerController::FailDownload(LONG request, const std::string& reason) {
    const auto found = m_fileDownloads.find(request);
    if (found == m_fileDownloads.end()) return;
    const std::string path = found->second.path;
    m_fileDownloads.erase(found);
    ::DeleteFile((path + ".part").c_str());
    m_host->AddEvent(kEventError, "Файл " + path + " не получен: " + reason, kFileCaption);
    if (auto* log = FindService<IFileLogService>(EServerService::FileLog); log && log->HasPendingFiles())
        log->OnFileFailed(request);
}

void CServerController::DropPendingDownloads() { m_fileDownloads.clear(); }

bool CServerController::OnFilesAnswer(QvComm2::CMessage& message) {
    const LONG request = message.GetIntField(2);
    const auto found = m_fileDownloads.find(request);
    if (found == m_fileDownloads.end()) return false;
    SFileDownload& download = found->second;
    if (message.GetSize() != kEndMarkerSize) {
        int block = -1, code = -1;
        // Where each chunk's text lies in the message, by code.
        std::pair<const char*, std::size_t> chunks[kLastChunkCode - kFirstChunkCode + 1] = {};
        for (int i = 3; i < message.GetFieldCount(); ++i) {
            const char separator = message.GetByte(i);
            if (separator == QvComm2::RS) {
                code = message.GetIntField(i);
            } else if (separator == QvComm2::US) {
                if (code == kBlockNumberCode) block = message.GetIntField(i);
                if (code >= kFirstChunkCode && code <= kLastChunkCode)
                    chunks[code - kFirstChunkCode] = {message.GetFieldText(i),
                                                      static_cast<std::size_t>(message.GetFieldLength(i))};
                code = -1;
            }
        }
        if (block < 0) return true;
        std::vector<BYTE>& bytes = download.blocks[block];
        download.bytes -= bytes.size();
        bytes.clear();
        std::size_t total = 0;
        for (const auto& [text, length] : chunks) total += length;
        bytes.reserve(total / 4 * 3 + 3 * std::size(chunks));
        for (const auto& [text, length] : chunks) {
            if (length == 0) continue;
            // The server leaves the padding off; the buffers grow as the chunks need.
            m_chunkText.assign(text, length);
            m_chunkText.append((4 - length % 4) % 4, '=');
            Win32::Base64Decode(m_chunkText.data(), m_chunkText.size(), m_chunkBytes);
            bytes.insert(bytes.end(), m_chunkBytes.begin(), m_chunkBytes.end());
        }
        download.bytes += bytes.size();
        if (download.bytes > download.limit)
            FailDownload(request, "больше " + std::to_string(download.limit) + " байт");
        return true;
    }

    // Blocks 1..N, N the highest number, must all be there: a file with a gap is never written, nor
    // an answer without any block, which is no file but its end alone.
    download.blocks.erase(0);
    if (download.blocks.empty()) {
        FailDownload(request, "ответ сервера без данных");
        return true;
    }
    int expected = 1;
    for (const auto& [number, bytes] : download.blocks) {
        if (number != expected) {
            FailDownload(request, "нет блока " + std::to_string(expected));
            return true;
        }
        ++expected;
    }
    // Never over a file already there: a signing dialog may show it.
    const std::string temporary = download.path + ".part";
    const bool written = WriteWhole(temporary, download.blocks);
    if (!written || !::MoveFileEx(temporary.c_str(), download.path.c_str(), 0)) {
        const DWORD error = ::GetLastError();
        const bool taken = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
        FailDownload(request, taken                                  ? "файл с этим именем уже есть"
                              : error == ERROR_FILENAME_EXCED_RANGE ? "путь к файлу слишком длинный"
                                                                     : "не удалось записать файл");
        return true;
    }
    m_fileDownloads.erase(found);
    if (auto* log = FindService<IFileLogService>(EServerService::FileLog); log && log->HasPendingFiles())
        log->OnFileReceived(request);
    return true;
}

// The signing dialogs' answer about a file: 166 agreed, with the signature, 167 refused. False when
// it could not be sent.
bool CServerController::SetFileStatus(LONG rowKey, bool agreed, const std::string& signature) {
    NextRequestNumber();
    QvDb2::CTable* files = m_dataSource ? m_dataSource->GetTable("FILES_INFO") : nullptr;
    if (!files) return false;
    const int status = files->GetColumnIndex("I_STATUS", -1);
    const int signatureColumn = files->GetColumnIndex("I_SIGNATURE", -1);
    if (status < 0 || (agreed && signatureColumn < 0)) return false;
    // A signature is a field's text: separators in it would make another request of it.
    if (signature.find_first_of(std::string("\x1c\x1d\x1e\x1f", 4)) != std::string::npos) return false;
    CRequestText text(64);
    text.Fs("3")
        .Gs("FILES_INFO")
        .Us(std::to_string(rowKey))
        .Rs(std::to_string(status))
        .Us(agreed ? "166" : "167");
    if (agreed) text.Rs(std::to_string(signatureColumn)).Us(signature);
    text.Fs(nullptr);
    return SendText(text.GetText(), true) == 0;
}
