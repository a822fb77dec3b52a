/*
 * Fetches queued files in small steps that the caller drives by calling Download until OnComplete
 * comes or a step fails. BeginFile takes a file off the queue and opens its part, Request opens
 * the transfer, later steps append blocks, and CompleteFile gives the file its name. A break leads
 * through TakeUpAgain back to Request. The open transfer and the open part file together tell
 * where the run stands: both between blocks, neither between files. After a failed step the caller
 * has to call Finish(false) itself.
 */
#include "QvUpdater/DownLoader.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <istream>
#include <thread>

#include <Poco/Exception.h>
#include <Poco/Net/Context.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/HTTPSClientSession.h>
#include <Poco/URI.h>

#include "QvUpdater/Updater.h"

namespace QvUpdater {
namespace {

constexpr size_t kBlock = 10240;

// Gives null for a scheme other than http and https, which the callers report as an error. The TLS
// context is built at the first https address and shared by later sessions.
std::unique_ptr<Poco::Net::HTTPClientSession> OpenSession(const Poco::URI& uri, int seconds) {
    std::unique_ptr<Poco::Net::HTTPClientSession> session;
    if (uri.getScheme() == "https") {
        // The system's authorities, the peer's certificate and its name checked.
        static const Poco::Net::Context::Ptr context = new Poco::Net::Context(
            Poco::Net::Context::TLS_CLIENT_USE, "", Poco::Net::Context::VERIFY_STRICT, 9, true);
        session = std::make_unique<Poco::Net::HTTPSClientSession>(uri.getHost(), uri.getPort(), context);
    } else if (uri.getScheme() == "http") {
        session = std::make_unique<Poco::Net::HTTPClientSession>(uri.getHost(), uri.getPort());
    } else {
        return nullptr;
    }
    session->setTimeout(Poco::Timespan(seconds, 0));
    return session;
}

Poco::Net::HTTPRequest MakeRequest(const std::string& method, const Poco::URI& uri) {
    Poco::Net::HTTPRequest request(method, uri.getPathEtc().empty() ? "/" : uri.getPathEtc(),
                                   Poco::Net::HTTPMessage::HTTP_1_1);
    request.set("User-Agent", "Our Agent");
    request.set("Cache-Control", "no-cache");
    request.set("Pragma", "no-cache");
    return request;
}

// What If-Range may carry: a strong entity tag, else the modification date; none without either.
std::string Validator(const Poco::Net::HTTPResponse& response) {
    // A weak tag ("W/" in front) does not promise equal bytes, so joining a held part to a new
    // range must not rest on it.
    const std::string tag = response.get("ETag", "");
    if (!tag.empty() && tag.rfind("W/", 0) != 0) return tag;
    return response.get("Last-Modified", "");
}

// "bytes first-last/length": first and the length (-1 for "*"); false when it does not read so.
bool ParseContentRange(const std::string& text, std::uint64_t& first, std::int64_t& length) {
    unsigned long long a = 0, b = 0, total = 0;
    char star = 0;
    if (std::sscanf(text.c_str(), "bytes %llu-%llu/%llu", &a, &b, &total) == 3 && a <= b && b < total) {
        first = a;
        length = static_cast<std::int64_t>(total);
        return true;
    }
    if (std::sscanf(text.c_str(), "bytes %llu-%llu/%c", &a, &b, &star) == 3 && star == '*' && a <= b) {
        first = a;
        length = -1;
        return true;
    }
    return false;
}

}  // namespace

// The body stream belongs to the session, so the pointer is good only as long as the session
// lives; keeping both here lets them go together.
struct CDownLoader::STransfer {
    std::unique_ptr<Poco::Net::HTTPClientSession> session;
    Poco::Net::HTTPResponse response;
    std::istream* body = nullptr;
};

// Defined here and not in the header, as the unique_ptr member needs the full STransfer.
CDownLoader::CDownLoader() = default;

CDownLoader::~CDownLoader() {
    if (m_output) std::fclose(m_output);
}

// The three lists run in step: one index is one file, and BeginFile takes the front of each.
void CDownLoader::AddFile(const std::string& url, const std::string& folder, std::uint64_t maxBytes) {
    m_urls.push_back(url);
    m_folders.push_back(folder);
    m_caps.push_back(maxBytes);
}

// The network time-out is read when a session is opened, so a transfer under way keeps its old
// one.
void CDownLoader::SetTimeouts(int networkSeconds, int reconnectMilliseconds, int retries) {
    m_networkSeconds = networkSeconds;
    m_reconnectMilliseconds = reconnectMilliseconds;
    m_retries = retries;
}

std::string CDownLoader::BaseName(const std::string& url) {
    const size_t cut = url.find_last_of("/?");
    std::string name = cut == std::string::npos ? url : url.substr(cut + 1);
    if (name.empty() || name == "." || name == ".." || name.find_first_of("\\:") != std::string::npos ||
        name.size() > 200)
        return {};
    return name;
}

bool CDownLoader::Fail(const std::string& error) {
    m_lastError = error;
    return false;
}

bool CDownLoader::Refuse(const std::string& error) {
    CloseTransfer();
    if (m_output) std::fclose(m_output);
    m_output = nullptr;
    // The dropped bytes leave the run's sum too, or the progress would count them twice or for
    // nothing.
    m_bytesDone -= m_bytesFile;
    m_bytesFile = 0;
    const std::string part = m_folder + m_fileName + ".part";
    std::error_code ignored;
    std::filesystem::remove(OsFile(part), ignored);
    std::filesystem::remove(OsFile(part + ".tag"), ignored);
    return Fail(error);
}

std::string CDownLoader::CapError() const {
    return m_fileName + ": more than the " + std::to_string(m_fileCap) + " bytes such a file may have";
}

// Sends a HEAD request for each address and leaves the queue as it is. It has to come before
// Download, which empties the queue. An answer other than 200 or without a length adds nothing, so
// the sum serves for progress only.
bool CDownLoader::QuerySizes() {
    if (m_urls.empty()) return Fail("nothing to fetch");
    m_bytesAll = 0;
    for (const std::string& url : m_urls) {
        try {
            const Poco::URI uri(url);
            auto session = OpenSession(uri, m_networkSeconds);
            if (!session) return Fail("not an HTTP address: " + url);
            Poco::Net::HTTPRequest request = MakeRequest(Poco::Net::HTTPRequest::HTTP_HEAD, uri);
            session->sendRequest(request);
            Poco::Net::HTTPResponse response;
            session->receiveResponse(response);
            if (response.getStatus() == Poco::Net::HTTPResponse::HTTP_OK && response.hasContentLength())
                m_bytesAll += static_cast<std::uint64_t>(response.getContentLength64());
        } catch (const Poco::Exception& e) {
            return Fail(url + ": " + e.displayText());
        }
    }
    return true;
}

bool CDownLoader::Download() {
    // Nothing sets m_stopped back, so a stopped object fetches no more.
    if (m_stopped) return Fail("stopped");
    if (!m_transfer || !m_output) {
        // Only one of the two is open after a step that failed in between, for example when a
        // request got no usable answer. Further steps fail here until Finish closes the part.
        if (m_transfer || m_output) return Fail("transfer out of step");
        if (m_urls.empty()) {
            // This step returns true like the others; OnComplete is the caller's sign to end its
            // loop.
            Finish(true);
            return true;
        }
        return BeginFile();
    }
    char block[kBlock];
    m_transfer->body->read(block, kBlock);
    const auto n = static_cast<size_t>(m_transfer->body->gcount());
    if (n > 0) {
        // Both numbers are for the whole file, held bytes included: a part of 1000 taken up in a
        // file of 5000 may get 4000 more. The checks come before the write, so surplus bytes do
        // not reach the disk.
        if (m_fileLength >= 0 && m_bytesFile + n > static_cast<std::uint64_t>(m_fileLength))
            return Refuse(m_fileName + ": more bytes than the server announced");
        if (m_bytesFile + n > m_fileCap) return Refuse(CapError());
        if (std::fwrite(block, 1, n, m_output) != n) return Fail(m_fileName + ": cannot write");
        m_bytesDone += n;
        m_bytesFile += n;
        // Any byte received clears the count, so the retry limit is for breaks in a row without
        // progress.
        m_breaks = 0;
        OnProgress(m_fileName, m_bytesDone, m_bytesAll);
        return true;
    }
    // No bytes came: a network error shows as a bad stream, and an end before the announced length
    // is a break as well. With no length known, a plain end counts as the whole file.
    if (m_transfer->body->bad() ||
        (m_fileLength >= 0 && m_bytesFile < static_cast<std::uint64_t>(m_fileLength)))
        return TakeUpAgain();
    return CompleteFile();
}

bool CDownLoader::BeginFile() {
    // The file leaves the queue before anything can fail, so a failure does not put it back.
    m_url = m_urls.front();
    m_folder = m_folders.front();
    m_fileCap = m_caps.front();
    m_urls.erase(m_urls.begin());
    m_folders.erase(m_folders.begin());
    m_caps.erase(m_caps.begin());
    m_fileName = BaseName(m_url);
    if (m_fileName.empty()) return Fail("no file name in " + m_url);
    std::error_code error;
    std::filesystem::create_directories(OsFile(m_folder), error);
    const std::string part = m_folder + m_fileName + ".part";
    std::ifstream tag(OsFile(part + ".tag"));
    m_validator.clear();
    if (tag) std::getline(tag, m_validator);
    m_bytesFile = 0;
    // A part is continued only with its validator beside it; append mode keeps the held bytes and
    // writes after them.
    if (!m_validator.empty() && std::filesystem::exists(OsFile(part), error)) {
        m_output = std::fopen(OsFile(part).c_str(), "ab");
        if (m_output) m_bytesFile = std::filesystem::file_size(OsFile(part), error);
        if (error) m_bytesFile = 0;
        // A part beyond the cap is no beginning of the file: it starts again.
        if (m_bytesFile > m_fileCap) m_validator.clear();
    }
    // Reached with no part, no validator or a part that will not open; "wb" starts an empty one.
    if (!m_output) {
        m_validator.clear();
        m_output = std::fopen(OsFile(part).c_str(), "wb");
    }
    if (!m_output) return Fail(part + ": cannot create");
    // The sizes from QuerySizes are for whole files, so held bytes count as done.
    m_bytesDone += m_bytesFile;
    m_breaks = 0;
    return Request(m_bytesFile);
}

// Opens the transfer for the current file, whose part must be open. It may call itself with offset
// 0, and that call cannot recurse again, as both such branches need an offset above 0.
bool CDownLoader::Request(std::uint64_t offset) {
    CloseTransfer();
    const std::string part = m_folder + m_fileName + ".part";
    // Without a validator a held part cannot be told from another version of the file.
    if (offset > 0 && m_validator.empty()) return Request(0);
    if (offset == 0 && m_bytesFile > 0 && !Truncate()) return false;
    try {
        const Poco::URI uri(m_url);
        auto transfer = std::make_unique<STransfer>();
        transfer->session = OpenSession(uri, m_networkSeconds);
        if (!transfer->session) return Fail("not an HTTP address: " + m_url);
        Poco::Net::HTTPRequest request = MakeRequest(Poco::Net::HTTPRequest::HTTP_GET, uri);
        if (offset > 0) {
            // With 1000 bytes held this asks for "bytes=1000-". If-Range makes the server send
            // that rest only while the validator still fits, and otherwise the whole file with
            // status 200.
            request.set("Range", "bytes=" + std::to_string(offset) + "-");
            request.set("If-Range", m_validator);
        }
        transfer->session->sendRequest(request);
        transfer->body = &transfer->session->receiveResponse(transfer->response);
        const Poco::Net::HTTPResponse& response = transfer->response;
        if (response.getStatus() == Poco::Net::HTTPResponse::HTTP_OK) {
            // The whole file again (another version, or no ranges): the held bytes go.
            if (m_bytesFile > 0 && !Truncate()) return false;
            m_fileLength = response.hasContentLength() ? response.getContentLength64() : -1;
            if (m_fileLength >= 0 && static_cast<std::uint64_t>(m_fileLength) > m_fileCap)
                return Refuse(CapError());
            // The transfer becomes the current one only once its answer is accepted; on the other
            // ways out the local one closes its session.
            m_transfer = std::move(transfer);
            // The part was emptied before its validator is replaced. The other way round, a run
            // ending in between would leave old bytes under the new version's validator. An empty
            // validator is written too, and makes a later run start the file again.
            m_validator = Validator(response);
            std::ofstream tag(OsFile(part + ".tag"), std::ios::trunc);
            tag << m_validator;
            return true;
        }
        if (response.getStatus() == Poco::Net::HTTPResponse::HTTP_PARTIAL_CONTENT && offset > 0) {
            std::uint64_t first = 0;
            std::int64_t length = -1;
            // A range that starts elsewhere would leave a gap or an overlap, so the file is asked
            // for again from the start.
            if (!ParseContentRange(response.get("Content-Range", ""), first, length) || first != offset)
                return Request(0);
            if (length >= 0 && static_cast<std::uint64_t>(length) > m_fileCap) return Refuse(CapError());
            m_transfer = std::move(transfer);
            m_fileLength = length;
            return true;
        }
        // Any other status ends the step, but unlike in Refuse the part and its validator stay on
        // disk.
        return Fail(m_url + ": HTTP " + std::to_string(static_cast<int>(response.getStatus())));
    } catch (const Poco::Exception& e) {
        return Fail(m_url + ": " + e.displayText());
    }
}

bool CDownLoader::Truncate() {
    const std::string part = m_folder + m_fileName + ".part";
    // freopen closes the old stream even when it fails, so m_output is null then and must not be
    // closed again.
    m_output = std::freopen(OsFile(part).c_str(), "wb", m_output);
    if (!m_output) return Fail(part + ": cannot create");
    m_bytesDone -= m_bytesFile;
    m_bytesFile = 0;
    return true;
}

bool CDownLoader::TakeUpAgain() {
    CloseTransfer();
    // With 5 retries the fifth break in a row is still taken up and the sixth fails.
    if (++m_breaks > m_retries) return Fail(m_fileName + ": the transfer broke off too often");
    // Hands the buffered bytes to the system before the wait, so that they are kept if the program
    // ends meanwhile.
    std::fflush(m_output);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_reconnectMilliseconds);
    // Sleeps in slices of 20 ms, so that Stop is noticed soon even with a long wait.
    while (!m_stopped && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (m_stopped) return Fail("stopped");
    return Request(m_bytesFile);
}

bool CDownLoader::CompleteFile() {
    CloseTransfer();
    const int closed = std::fclose(m_output);
    m_output = nullptr;
    m_bytesFile = 0;
    const std::string part = m_folder + m_fileName + ".part";
    // Buffered bytes may be written only at the close, so a full disk can show up here; the file
    // must not get its final name then.
    if (closed != 0) return Fail(part + ": cannot write");
    std::error_code error;
    std::filesystem::rename(OsFile(part), OsFile(m_folder + m_fileName), error);
    if (error) return Fail(m_folder + m_fileName + ": " + error.message());
    // Removed after the rename: a tag left without its part is ignored by BeginFile.
    std::filesystem::remove(OsFile(part + ".tag"), error);
    return true;
}

void CDownLoader::CloseTransfer() { m_transfer.reset(); }

void CDownLoader::Finish(bool success) {
    CloseTransfer();
    // A part stays for the next run to take up.
    if (m_output) std::fclose(m_output);
    m_output = nullptr;
    // The counters are cleared before OnComplete, so a handler finds the files closed and the sums
    // at zero. Files still queued after a failure stay in the queue.
    m_bytesAll = 0;
    m_bytesDone = 0;
    m_bytesFile = 0;
    OnComplete(success);
}

}  // namespace QvUpdater
