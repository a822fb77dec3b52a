#include "terminal/messaging/FileLog.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/kernel/File.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/foundation/Base64.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/FileNames.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"

namespace {

constexpr const char* kAutomaticSigningWarning = "fileslogcontroller";
// FILES_INFO flags of rows that are not offered: 3 deleted, 1 and 2 files this terminal sends.
constexpr ULONG kDeletedFlag = 3;
// The column of the lists of files that names the file's sender.
constexpr int kFileSenderColumn = 3;

ULONG Number(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    const int column = table.GetColumnIndex(acronym, -1);
    return column < 0 ? 0 : row.GetField(static_cast<unsigned>(column)).GetULong();
}

LONG NumberOr(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym, LONG missing) {
    const int column = table.GetColumnIndex(acronym, -1);
    return column < 0 ? missing : row.GetField(static_cast<unsigned>(column)).GetLong();
}

std::string TextOf(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    const int column = table.GetColumnIndex(acronym, -1);
    return column < 0 ? std::string() : row.GetField(static_cast<unsigned>(column)).GetString();
}

// Market portraits, which their own dialog shows.
constexpr LONG kPortraitTypes[] = {183, 184};
constexpr std::array<std::string_view, 17> kOpenableExtensions = {"pdf", "txt",  "rtf", "csv", "doc", "docx",
                                                                  "xls", "xlsx", "odt", "ods", "jpg", "jpeg",
                                                                  "png", "gif",  "bmp", "tif", "tiff"};
const char* const kFileCaption = "Файл";

// Whether the path names a file directly in the folder, links resolved.
bool LiesIn(const std::string& path, const std::string& folder) {
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(path, error);
    if (error) return false;
    const std::filesystem::path place = std::filesystem::canonical(folder, error);
    return !error && file.parent_path() == place && std::filesystem::is_regular_file(file, error);
}

// The last component of a name the server gave, without the folders it may name.
std::string BaseName(const std::string& name) {
    const std::size_t slash = name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base == "." || base == "..") base.clear();
    return base;
}

}  // namespace

// The id, "_" and the last component of the server's name, as the file-name gate allows a name: its
// control bytes as "_", the part before the extension cut until the gate takes it, so that the file
// keeps its type. The "_" keeps two files apart whose id and name run together alike (9 + "01a.pdf",
// 901 + "a.pdf"); a copy already lying there under that name gets "-2", "-3"... after the id, which
// no id holds.
std::string CFileLogController::DownloadName(LONG id, const std::string& name, int copy) {
    std::string base = BaseName(name);
    for (char& c : base) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || byte == 0x98) c = '_';
    }
    const std::size_t dot = base.find_last_of('.');
    std::string extension = dot == std::string::npos || dot == 0 ? std::string() : base.substr(dot);
    std::string stem = base.substr(0, base.size() - extension.size());
    const std::string head =
        std::to_string(id) + (copy > 1 ? "-" + std::to_string(copy) : std::string()) + "_";
    // An extension that leaves no room for the head is no type the terminal knows: cut as a whole.
    if (CheckFileName(head + extension) == EFileNameFault::TooLong) {
        stem = base;
        extension.clear();
    }
    while (!stem.empty() && CheckFileName(head + stem + extension) == EFileNameFault::TooLong) stem.pop_back();
    std::string file = head + stem + extension;
    while (CheckFileName(file) == EFileNameFault::TooLong) file.pop_back();
    return file;
}

namespace {

// Anything there, a link included, whether or not it leads anywhere: a download never writes through one.
bool IsThere(const std::string& path) {
    std::error_code error;
    return std::filesystem::symlink_status(platform::OsPath(path.c_str()), error).type() !=
           std::filesystem::file_type::not_found;
}

// The local paths of the downloads that the file logs of the program have asked for and not yet had:
// the files of one id and name on two servers get names of their own. GUI thread only.
std::set<std::string>& AskedPaths() {
    static std::set<std::string> paths;
    return paths;
}

// The first of the file's names that nothing in the folder holds or awaits yet: a download never
// takes the place of a file already there, a document a dialog shows among them.
std::string FreePath(const std::string& folder, const SLogFile& file) {
    constexpr int kCopies = 100;
    for (int copy = 1; copy < kCopies; ++copy) {
        const std::string path = folder + CFileLogController::DownloadName(file.id, file.name, copy);
        if (!IsThere(path) && !IsThere(path + ".part") && !AskedPaths().count(path)) return path;
    }
    return folder + CFileLogController::DownloadName(file.id, file.name, kCopies);
}

// What the regular files directly in the folder hold, in bytes.
std::uintmax_t FolderBytes(const std::string& folder) {
    std::uintmax_t total = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(platform::OsPath(folder.c_str()), error), end;
         !error && it != end; it.increment(error)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) {
            const std::uintmax_t size = it->file_size(sizeError);
            if (!sizeError) total += size;
        }
    }
    return total;
}

}  // namespace

CFileLogController::CFileLogController(CServerController& server, SFileLogServices services)
    : QvController::CDataConsumer(&server), m_server(server), m_services(std::move(services)) {
    AddTable("FILES_INFO");
}

CFileLogController::~CFileLogController() {
    ForgetPending([](const SLogFile&) { return true; });
    for (const SLogFile& file : m_viewed) ::DeleteFile(file.localPath.c_str());
    if (CSettings* settings = m_server.GetHost().GetSettings())
        settings->SetWarning(kAutomaticSigningWarning, true);
}

std::string CFileLogController::BuildDownloadPath(const SLogFile& file) const {
    return FreePath(m_services.downloadsFolder ? m_services.downloadsFolder() : GetDownloadsFolder(), file);
}

std::string CFileLogController::BuildViewPath(const SLogFile& file) const {
    return FreePath(m_services.temporaryFolder ? m_services.temporaryFolder() : GetTemporaryFilesFolder(),
                    file);
}

std::string CFileLogController::ProposedSavePath(const SLogFile& file) {
    return GetDownloadsFolder() + BaseName(file.name);
}

bool CFileLogController::IsOpenableDocument(const std::string& path) {
    const std::string base = BaseName(path);
    const std::size_t dot = base.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return false;
    std::string extension = base.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::find(kOpenableExtensions.begin(), kOpenableExtensions.end(), extension) !=
           kOpenableExtensions.end();
}

bool CFileLogController::ConfirmDeletion(const SLogFile& file) const {
    return m_services.ask &&
           m_services.ask("Удалить файл \"" + file.name + "\"? Удаленный файл восстановить нельзя.");
}

bool CFileLogController::OpenInProgram(const SLogFile& file) {
    const std::string downloads =
        m_services.downloadsFolder ? m_services.downloadsFolder() : GetDownloadsFolder();
    const std::string viewing =
        m_services.temporaryFolder ? m_services.temporaryFolder() : GetTemporaryFilesFolder();
    const bool inPlace = LiesIn(file.localPath, downloads) || LiesIn(file.localPath, viewing);
    if (!inPlace || !IsOpenableDocument(file.localPath)) {
        m_server.GetHost().AddEvent(
            kEventWarning, "Файл \"" + file.name + "\" не открывается в другой программе: " + file.localPath,
            kFileCaption);
        return false;
    }
    if (!m_services.ask || !m_services.openDocument ||
        !m_services.ask("Открыть файл \"" + file.name + "\" в программе для файлов этого типа?"))
        return false;
    return m_services.openDocument(file.localPath);
}

void CFileLogController::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&,
                                  bool changed) {
    const LONG id = static_cast<LONG>(Number(table, newRow, "I_RID"));
    const ULONG flag = Number(table, newRow, "I_FLAG");
    if (changed) {
        const int index = FindFirst([id](const SLogFile& file) { return file.id == id; });
        if (index < 0) return;
        if (flag == kDeletedFlag) {
            RemoveAt(index);
            return;
        }
        SLogFile file;
        GetAt(index, file);
        file.status = NumberOr(table, newRow, "I_STATUS", -1);
        file.fileType = NumberOr(table, newRow, "I_FILETYPE", -1);
        ReplaceAt(index, file);
        return;
    }
    if (flag != 0) return;
    SLogFile file;
    file.id = id;
    file.serverIndex = m_server.GetIndex();
    file.clientId = Number(table, newRow, "I_CLIENT_NAME");
    file.size = Number(table, newRow, "I_QUANTITY");
    file.flag = flag;
    file.name = TextOf(table, newRow, "I_FULLNAME");
    file.time = TextOf(table, newRow, "I_SERVER_TIME");
    file.date = TextOf(table, newRow, "I_SERVER_DATE");
    file.status = NumberOr(table, newRow, "I_STATUS", -1);
    file.fileType = NumberOr(table, newRow, "I_FILETYPE", -1);
    Add(file);
    if (m_queuedIds.insert(id).second) m_queue.push_back(file);
    if (m_loaded && IsPortrait(file)) AskOpenPortrait(file);
    if (m_loaded) ProcessQueue();
}

void CFileLogController::OnDataLoadComplete() {
    m_loaded = true;
    if (!m_queue.empty()) ProcessQueue();
}

// The downloads end with the connection: their answers never come. A document the queue had asked
// for goes back to its newest end, to be asked for first after the next load.
void CFileLogController::OnDisconnected() {
    m_loaded = false;
    for (const SLogFile& file : m_pending)
        if (file.downloadState == kRequestedForSigning && file.id == m_current.id && !m_keepCurrent) {
            SLogFile again = file;
            again.downloadState = kListed;
            again.request = -1;
            m_queue.push_back(again);
        }
    ForgetPending([](const SLogFile&) { return true; });
    if (m_portraitQuestion) m_portraitQuestion->dropped = true;
    m_portraitQuestion.reset();
    m_current = SLogFile();
    Clear();
}

bool CFileLogController::IsAutomaticRequestOutstanding() const {
    return std::any_of(m_pending.begin(), m_pending.end(), [this](const SLogFile& file) {
        return file.id == m_current.id && file.downloadState == kRequestedForSigning && !m_keepCurrent;
    });
}

// Worked from the newest end; files that do not await a signature leave the queue. One automatic
// request at a time: the next is made when the current one has arrived.
void CFileLogController::ProcessQueue() {
    const CSettings* settings = m_server.GetHost().GetSettings();
    while (m_loaded && !m_queue.empty() && !IsAutomaticRequestOutstanding() && !m_automaticDialogOpen) {
        if (!settings || !settings->IsWarningOn(kAutomaticSigningWarning)) return;
        const SLogFile newest = m_queue.back();
        m_queue.pop_back();
        if (newest.status != kAwaitingSignature) continue;
        // Nothing is downloaded unasked that no dialog would show: the user may still ask for it. The
        // dialog goes by the local name, so the same name decides.
        if (ChooseSigningDialog(BuildDownloadPath(newest)) == ESigningDialog::None) {
            m_server.GetHost().AddEvent(kEventInfo,
                                        "Документ \"" + newest.name +
                                            "\" ожидает подписи: его загружает команда \"Подписать\" "
                                            "окна \"Обмен файлами\"",
                                        kFileCaption);
            continue;
        }
        m_current = newest;
        RequestDownload(newest, false, kForSigning);
        // A document the downloads folder has no room for lets the queue go on with smaller ones.
        if (IsPending(newest.id) || !m_full) return;
    }
}

void CFileLogController::RequestDownload(SLogFile file, bool keepCurrent, int mode) {
    if (mode != kForSigning && mode != kForViewing) return;
    if (IsPending(file.id)) return;
    if (mode == kForSigning) {
        const CSettings* settings = m_server.GetHost().GetSettings();
        if (settings && settings->m_general.DisableFilePreview && file.status == kAwaitingSignature &&
            !m_signRequested)
            return;
        m_signRequested = false;
        m_keepCurrent = keepCurrent;
        file.localPath = BuildDownloadPath(file);
        file.downloadState = kRequestedForSigning;
        if (keepCurrent) m_current = file;
    } else {
        file.localPath = BuildViewPath(file);
        file.downloadState = kRequestedForViewing;
    }
    SendRequest(std::move(file));
}

bool CFileLogController::IsPending(LONG id) const {
    return std::any_of(m_pending.begin(), m_pending.end(),
                       [id](const SLogFile& waiting) { return waiting.id == id; });
}

bool CFileLogController::HasRoomFor(const SLogFile& file, const std::string& folder) {
    // A size the server did not announce may come to the most a download takes.
    const auto announced = [](const SLogFile& f) -> std::uintmax_t {
        return f.size > 0 ? f.size : CServerController::kMaxDownloadBytes;
    };
    const std::uintmax_t limit = m_services.downloadsLimit ? m_services.downloadsLimit : kDownloadsLimit;
    std::uintmax_t taken = FolderBytes(folder) + announced(file);
    for (const SLogFile& pending : m_pending)
        if (pending.localPath.compare(0, folder.size(), folder) == 0) taken += announced(pending);
    if (taken <= limit) {
        m_full = false;
        return true;
    }
    const std::string most =
        limit >= (1u << 20) ? std::to_string(limit >> 20) + " МБ" : std::to_string(limit) + " байт";
    const std::string text = "Файл \"" + file.name + "\" не загружен: папка " + folder +
                             " может держать не больше " + most + " загрузок. Удалите из нее ненужные файлы.";
    m_server.GetHost().AddEvent(kEventWarning, text, kFileCaption);
    if (!m_full && m_services.tell) m_services.tell(text, kFileCaption);
    m_full = true;
    return false;
}

void CFileLogController::ForgetPending(const std::function<bool(const SLogFile&)>& which) {
    std::erase_if(m_pending, [&](const SLogFile& file) {
        if (!which(file)) return false;
        AskedPaths().erase(file.localPath);
        return true;
    });
}

void CFileLogController::SendRequest(SLogFile file) {
    // The downloads folder is made on first use.
    const std::size_t slash = file.localPath.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : file.localPath.substr(0, slash + 1);
    if (!folder.empty()) ::CreateDirectory(folder.c_str(), nullptr);
    if (!HasRoomFor(file, folder)) return;
    file.request = m_services.requestFile ? m_services.requestFile(file) : m_server.RequestFile(file);
    AskedPaths().insert(file.localPath);
    m_pending.push_back(file);
}

CFileLogController::ESigningDialog CFileLogController::ChooseSigningDialog(const std::string& path) {
    const std::string base = BaseName(path);
    const std::size_t dot = base.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return ESigningDialog::None;
    std::string extension = base.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "pdf") return ESigningDialog::Document;
    if (extension == "xls" || extension == "xlsx" || extension == "doc" || extension == "docx")
        return ESigningDialog::Simple;
    return ESigningDialog::None;
}

void CFileLogController::RequestSigning(const SLogFile& file, bool openInProgram) {
    if (file.status != kAwaitingSignature) return;
    m_openInProgram = openInProgram;
    m_signRequested = true;
    RequestDownload(file, true, kForSigning);
}

// A document for signing goes into its dialog, and the queue goes on once the dialog has ended; one
// that no dialog shows stays in the downloads folder, and the event log says where it is.
void CFileLogController::OnFileReceived(LONG request) {
    bool signingHandled = false;
    std::vector<SLogFile> viewed;
    std::vector<std::pair<SLogFile, bool>> toSign;
    for (SLogFile& file : m_pending) {
        if (file.request != request) continue;
        if (file.downloadState == kRequestedForSigning) {
            m_awaitingSignature.push_back(file);
            if (m_services.signDocument && ChooseSigningDialog(file.localPath) != ESigningDialog::None) {
                toSign.emplace_back(file, !m_keepCurrent);
            } else {
                m_server.GetHost().AddEvent(
                    kEventInfo, "Документ \"" + file.name + "\" ожидает подписи: " + file.localPath,
                    kFileCaption);
                signingHandled = !m_keepCurrent || signingHandled;
            }
        } else if (file.downloadState == kRequestedForViewing) {
            m_viewed.push_back(file);
            viewed.push_back(file);
        }
        file.downloadState = kHandled;
    }
    ForgetPending([](const SLogFile& file) { return file.downloadState == kHandled; });
    for (const SLogFile& file : viewed) {
        if (IsPortrait(file))
            ShowMarketPortraits(file);
        else
            OpenInProgram(file);
    }
    for (const auto& [file, automatic] : toSign) {
        // A spreadsheet or text document, which its dialog only names, is also opened in the desktop's
        // program once the user has asked for that, and with every later one.
        if (ChooseSigningDialog(file.localPath) == ESigningDialog::Simple) {
            if (m_openInProgram) OpenInProgram(file);
            m_openInProgram = true;
        }
        std::weak_ptr<bool> alive = m_alive;
        if (automatic) m_automaticDialogOpen = true;
        m_services.signDocument(file, [this, alive, automatic = automatic] {
            if (!alive.lock() || !automatic) return;
            m_automaticDialogOpen = false;
            ProcessQueue();
        });
    }
    if (signingHandled) ProcessQueue();
}

// The server's controller has said why in the event log; the queue goes on with the next document.
void CFileLogController::OnFileFailed(LONG request) {
    const bool automatic = std::any_of(m_pending.begin(), m_pending.end(), [&](const SLogFile& file) {
        return file.request == request && file.downloadState == kRequestedForSigning && !m_keepCurrent;
    });
    ForgetPending([request](const SLogFile& file) { return file.request == request; });
    if (automatic) ProcessQueue();
}

// ---- market portraits ----

bool CFileLogController::IsPortrait(const SLogFile& file) {
    return std::find(std::begin(kPortraitTypes), std::end(kPortraitTypes), file.fileType) !=
           std::end(kPortraitTypes);
}

// Portraits that come while their question waits to be shown join it, so that a server publishing
// many asks once; those that come while it is up get the next one.
void CFileLogController::AskOpenPortrait(SLogFile file) {
    if (!IsPortrait(file) || !m_services.askPortrait) return;
    if (m_portraitQuestion && !m_portraitQuestion->shown) {
        m_portraitQuestion->files.push_back(std::move(file));
        return;
    }
    auto question = std::make_shared<SPortraitQuestion>();
    question->files.push_back(std::move(file));
    m_portraitQuestion = question;
    std::weak_ptr<bool> alive = m_alive;
    m_services.askPortrait(
        [question] {
            question->shown = true;
            return PortraitQuestion(question->files);
        },
        [this, alive, question](bool yes) {
            // The connection that published them may have gone meanwhile, and the files' answers with it.
            if (!alive.lock() || question->dropped) return;
            if (m_portraitQuestion == question) m_portraitQuestion.reset();
            if (!yes || !m_loaded) return;
            for (SLogFile& file : question->files) {
                if (IsPending(file.id)) continue;
                file.localPath = BuildDownloadPath(file);
                file.downloadState = kRequestedForViewing;
                SendRequest(std::move(file));
            }
        });
}

std::string CFileLogController::PortraitQuestion(const std::vector<SLogFile>& files) {
    if (files.size() == 1)
        return files[0].fileType == 183 ? "Вам пришел алерт по портрету рынка. Открыть?"
                                        : "Вам пришел файл с портретом рынка. Открыть?";
    constexpr std::size_t kNamed = 10;
    std::string text = "Вам пришли портреты рынка и алерты по ним: " + std::to_string(files.size()) + ".\n";
    for (std::size_t i = 0; i < files.size() && i < kNamed; ++i) {
        std::string name = BaseName(files[i].name);
        for (char& c : name)
            if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') c = '_';
        text += "\n" + name;
    }
    if (files.size() > kNamed) text += "\nи еще " + std::to_string(files.size() - kNamed);
    return text + "\n\nОткрыть их?";
}

void CFileLogController::ShowMarketPortraits(const SLogFile& file) {
    std::vector<SPatternEntry> entries;
    std::string fault;
    try {
        std::error_code error;
        const auto size = std::filesystem::file_size(file.localPath, error);
        if (error || size > kMaxPortraitSize)
            throw Win32::CException("CFileLogController::ShowMarketPortraits",
                                    "portrait too large or missing");
        const std::unique_ptr<Win32::CConfigNode> root = Win32::CConfigNode::Load(file.localPath.c_str());
        if (!root) throw Win32::CException("CFileLogController::ShowMarketPortraits", "no document");
        ParsePortraitFile(*root, entries);
    } catch (const Win32::CException& error) {
        fault = error.GetMessage();
    } catch (const std::exception& error) {
        fault = error.what();
    }
    if (!fault.empty()) {
        m_server.GetHost().AddEvent(
            kEventWarning, "Портрет рынка \"" + file.name + "\" не прочитан: " + fault, kFileCaption);
        if (m_services.tell) m_services.tell("Не удалось загрузить портрет рынка", "Портрет рынка");
        return;
    }
    if (m_services.showPortraits)
        m_services.showPortraits(std::move(entries), file.localPath);
    else
        m_server.GetHost().AddEvent(
            kEventInfo, "Портрет рынка \"" + file.name + "\" получен: " + file.localPath, kFileCaption);
}

void CFileLogController::ReadChildText(const Win32::CConfigNode* element, const char* name,
                                       std::string& text) {
    if (!element) return;
    if (const Win32::CConfigNode* child = element->FindChild(name)) text = child->GetText();
}

void CFileLogController::ParsePortraitFile(const Win32::CConfigNode& root,
                                           std::vector<SPatternEntry>& entries) {
    entries.clear();
    std::string dateTime;
    std::string period;
    ReadChildText(&root, "dateTime", dateTime);
    ReadChildText(&root, "period", period);
    for (int i = 0; i < root.GetChildCount(); ++i) {
        const Win32::CConfigNode* group = root.GetChild(i);
        if (std::string_view(group->GetName()) != "patternGroup") continue;
        std::string patternName;
        ReadChildText(group, "patternName", patternName);
        const Win32::CConfigNode* patterns = group->FindChild("patterns");
        if (!patterns) continue;
        for (int j = 0; j < patterns->GetChildCount(); ++j) {
            const Win32::CConfigNode* pattern = patterns->GetChild(j);
            if (std::string_view(pattern->GetName()) != "pattern") continue;
            SPatternEntry entry;
            entry.patternName = patternName;
            entry.dateTime = dateTime;
            entry.period = period;
            ReadChildText(pattern, "instrumentName", entry.instrumentName);
            ReadChildText(pattern, "chart", entry.chart);
            entries.push_back(std::move(entry));
        }
    }
}

void CFileLogController::FormatPatternTitle(const SPatternEntry& entry, std::string& title) {
    title = entry.instrumentName + ", " + entry.patternName + ", " + entry.period + " - " + entry.dateTime;
}

std::string CFileLogController::WritePatternPicture(const SPatternEntry& entry,
                                                    const std::string& portraitPath) {
    const std::size_t slash = portraitPath.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = portraitPath.find_last_of('.');
    // Only a dot of the file's own name ends its stem; a dot of a folder does not.
    const std::string stem =
        dot != std::string::npos && dot >= nameStart ? portraitPath.substr(0, dot) : portraitPath;
    const std::string folder = portraitPath.substr(0, nameStart);
    const std::string base = stem.substr(nameStart) + entry.instrumentName;
    if (!IsValidFileName(entry.instrumentName) || !IsValidFileName(base + "-99.png")) {
        m_server.GetHost().AddEvent(kEventWarning,
                                    "Картинка портрета рынка пропущена: имя инструмента \"" +
                                        entry.instrumentName + "\" не годится для имени файла",
                                    kFileCaption);
        return {};
    }
    std::vector<BYTE> bytes;
    if (Win32::Base64Decode(entry.chart.data(), entry.chart.size(), bytes) == 0) {
        m_server.GetHost().AddEvent(kEventWarning,
                                    "Картинка портрета рынка \"" + entry.instrumentName + "\" не в base64",
                                    kFileCaption);
        return {};
    }
    // Made anew and never over an existing file: a second pattern of the instrument gets its own.
    for (int attempt = 1; attempt < 100; ++attempt) {
        const std::string path =
            folder + base + (attempt == 1 ? std::string() : "-" + std::to_string(attempt)) + ".png";
        const HANDLE file = ::CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (::GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
            break;
        }
        DWORD written = 0;
        const bool ok =
            ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
        ::CloseHandle(file);
        if (ok) return path;
        ::DeleteFile(path.c_str());
        break;
    }
    m_server.GetHost().AddEvent(
        kEventWarning, "Картинка портрета рынка \"" + entry.instrumentName + "\" не записана", kFileCaption);
    return {};
}

void CFileLogController::ShowPatternPicture(const SPatternEntry& entry, const std::string& portraitPath) {
    const std::string path = WritePatternPicture(entry, portraitPath);
    if (path.empty()) return;
    std::string title;
    FormatPatternTitle(entry, title);
    if (m_services.showPicture)
        m_services.showPicture(title, path);
    else
        ::DeleteFile(path.c_str());
}

ServerServiceFactory MakeFileLogFactory(SFileLogServices services) {
    return [services = std::move(services)](CServerController& owner) -> std::unique_ptr<IServerService> {
        return std::make_unique<CFileLogController>(owner, services);
    };
}

std::string FileCellText(CServerController& server, const SLogFile& file, int column) {
    const auto named = [&](const char* dictionary, LONG key) {
        return std::string(server.GetDictionaryText(dictionary, CVarType(static_cast<int>(key))).GetString());
    };
    switch (column) {
        case 0:
            return file.name;
        case 1:
            return std::to_string(file.size);
        case 2:
            return named("dictionary_values", file.status);
        case kFileSenderColumn:
            return named("clients_list", static_cast<LONG>(file.clientId));
        case 4:
            return file.time;
        case 5:
            return file.date;
        default:
            return {};
    }
}

std::string FileInfoTip(CServerController* server, const SLogFile& file) {
    const std::string from = server ? FileCellText(*server, file, kFileSenderColumn) : std::string();
    char tip[1024];
    std::snprintf(tip, sizeof tip, "Файл %s (%lu байт) от \"%s\".", file.name.c_str(),
                  static_cast<unsigned long>(file.size), from.c_str());
    return tip;
}

void RequestFileDeletion(CServerController& server, const SLogFile& file) {
    try {
        if (!server.GetFileLog().ConfirmDeletion(file)) return;
        QvDb2::CTable* files =
            server.GetDataSource() ? server.GetDataSource()->FindTable("FILES_INFO") : nullptr;
        if (!files) throw Win32::CException("RequestFileDeletion", "No table FILES_INFO");
        QvDb2::CRow row(*files);
        row.SetField(0, CVarType(static_cast<long long>(file.id)));
        row.TrySetField(*files, "I_FLAG", CVarType(static_cast<unsigned>(kDeletedFlag)));
        if (!files->UpdateRow(row)) throw Win32::CException("RequestFileDeletion", "not sent");
    } catch (const Win32::CException& error) {
        server.GetHost().AddEvent(kEventError, error.GetMessage(), "");
    } catch (...) {
        server.GetHost().AddEvent(kEventError, "Unknown error accessing table", "");
    }
}
