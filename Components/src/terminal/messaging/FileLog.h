#pragma once
// The file log of one server connection: the files the server offers in FILES_INFO, listed for the
// files pane, and the documents that await the client's signature downloaded one after another into
// the downloads folder once the load is over. GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "terminal/app/EventController.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/server/ServerServices.h"

class CServerController;
namespace Win32 {
class CConfigNode;
}

// One chart pattern of a market portrait: the texts in this order, the date-time and period the
// portrait's own, the pattern name its group's.
struct SPatternEntry {
    std::string chart;  // base64 of the picture
    std::string patternName;
    std::string instrumentName;
    std::string dateTime;
    std::string period;
};

// What the file log takes of the program beside its server controller. Empty members take the
// program's own.
struct SFileLogServices {
    std::function<std::string()> downloadsFolder;  // ending in "/"
    std::function<std::string()> temporaryFolder;  // ending in "/"
    // Asks for the file of the record; the request number. Null: the first server's RequestFile.
    std::function<LONG(const SLogFile&)> requestFile;
    // The user's answer to a question about a file: true for yes. Null: no file opens.
    std::function<bool(const std::string& question)> ask;
    // Opens the file with the desktop's program for its type; false when nothing took it. Null: no
    // file opens.
    std::function<bool(const std::string& path)> openDocument;
    // Whether to open the market portraits just published: `question` gives the text when it is put
    // (those published until then are in it), the answer, true for yes, goes to `answered`, maybe
    // later (the question may wait for the user's other windows). Null: none is offered.
    std::function<void(std::function<std::string()> question, std::function<void(bool yes)> answered)>
        askPortrait;
    // The market-portraits dialog over the patterns of the portrait file at the path. Null: the
    // portrait is only logged.
    std::function<void(std::vector<SPatternEntry> entries, const std::string& portraitPath)> showPortraits;
    // What the folder a download goes to may hold, in bytes; 0: kDownloadsLimit.
    std::uintmax_t downloadsLimit = 0;
    // A picture viewer of the file that deletes it when it closes.
    std::function<void(const std::string& title, const std::string& picturePath)> showPicture;
    // Tells the user a text in a message box.
    std::function<void(const std::string& text, const std::string& caption)> tell;
    // Puts a document received for signing before the user in its signing dialog; `done` once the
    // dialog has ended. Null: the document stays in the downloads folder, told in the event log.
    std::function<void(const SLogFile& file, std::function<void()> done)> signDocument;
};

class CFileLogController : public Win32::CEventController<SLogFile>,
                           public QvController::CDataConsumer,
                           public IServerService,
                           public IFileLogService {
public:
    // The status of a document that awaits the client's signature.
    static constexpr LONG kAwaitingSignature = 165;
    enum EMode : int { kForSigning = 1, kForViewing = 2 };
    enum EDownloadState : LONG {
        kListed = 0,
        kRequestedForSigning = 1,
        kRequestedForViewing = 2,
        kHandled = 3
    };

    CFileLogController(CServerController& server, SFileLogServices services = {});
    // The files downloaded for viewing are deleted.
    ~CFileLogController() override;

    // The user's or the queue's request. A record already pending is not asked for again.
    void RequestDownload(SLogFile file, bool keepCurrent, int mode);
    // The newest queued file that awaits a signature, while no automatic request is outstanding.
    void ProcessQueue();
    // The file's name kept to its last component behind its id and "_", in the downloads folder: a
    // name the server sends cannot leave the folder, its control bytes become "_", and a name a file
    // there already holds is not taken again (the id gets "-2", "-3"...).
    std::string BuildDownloadPath(const SLogFile& file) const;
    // The local name of the file's `copy`-th download (1 for the first): "<id>_<name>", "<id>-2_<name>"...
    // within the longest name the file-name gate takes, the name's extension kept.
    static std::string DownloadName(LONG id, const std::string& name, int copy);
    std::string BuildViewPath(const SLogFile& file) const;
    // Where the user's save of the file starts: its name (without the folders the server's name may
    // hold) in the downloads folder.
    static std::string ProposedSavePath(const SLogFile& file);
    // The document types another program may open, by the name's extension: documents, tables and
    // pictures, never a program, a script or a page that could run one.
    static bool IsOpenableDocument(const std::string& path);
    // The signing dialog of a document, by the extension of its local path (never by a part of a
    // folder's name): a PDF document is shown, a spreadsheet or a text document only named.
    enum class ESigningDialog { None, Document, Simple };
    static ESigningDialog ChooseSigningDialog(const std::string& path);
    // The user's own request to sign a document that awaits the client's signature ("Подписать"),
    // which also opens a spreadsheet or text document in the desktop's program when `openInProgram`
    // ("Просмотреть и подписать"); the preview setting does not hold it back.
    void RequestSigning(const SLogFile& file, bool openInProgram);
    // A received file in the desktop's program for its type, after asking the user: only a document
    // of the list that lies, as itself and not as a link, in the downloads or the viewing folder.
    // True when it was handed over; what is refused goes to the event log.
    bool OpenInProgram(const SLogFile& file);
    // The user's yes to deleting the file, which cannot be brought back; no without a way to ask.
    bool ConfirmDeletion(const SLogFile& file) const;

    // ---- market portraits (file types 183, 184) ----
    static bool IsPortrait(const SLogFile& file);
    // What a download folder may hold: a download that would take it further is refused, told.
    static constexpr std::uintmax_t kDownloadsLimit = std::uintmax_t{1} << 30;
    // Larger portraits are refused before they are read.
    static constexpr ULONGLONG kMaxPortraitSize = 16ULL << 20;
    // A portrait published after the load: asks, then downloads it to be shown. Those that come
    // before the question is put are asked about together.
    void AskOpenPortrait(SLogFile file);
    // The question about the portraits: a single one's own text, else their number and names.
    static std::string PortraitQuestion(const std::vector<SLogFile>& files);
    // The dialog over a downloaded portrait; a file that is not a portrait is told to the user.
    void ShowMarketPortraits(const SLogFile& file);
    static void ParsePortraitFile(const Win32::CConfigNode& root, std::vector<SPatternEntry>& entries);
    // The child's text when the element has that child; the text unchanged otherwise.
    static void ReadChildText(const Win32::CConfigNode* element, const char* name, std::string& text);
    static void FormatPatternTitle(const SPatternEntry& entry, std::string& title);
    // Writes the pattern's picture beside the portrait: the portrait's name up to its last dot, the
    // instrument, ".png". An instrument that is no file name, or a chart that is not base64, writes
    // nothing (logged); a name already taken gets "-2", "-3"... so that no viewer loses its file. The
    // path written, or empty.
    std::string WritePatternPicture(const SPatternEntry& entry, const std::string& portraitPath);
    // The picture written and shown in a viewer that deletes it when closed.
    void ShowPatternPicture(const SPatternEntry& entry, const std::string& portraitPath);

    const std::vector<SLogFile>& GetPending() const { return m_pending; }
    const std::vector<SLogFile>& GetQueue() const { return m_queue; }
    // The documents received for signing, in arrival order; the signing dialogs take them from here.
    const std::vector<SLogFile>& GetAwaitingSignature() const { return m_awaitingSignature; }

    bool m_signRequested = false;
    bool m_openInProgram = false;

    // ---- IFileLogService ----
    bool HasPendingFiles() const override { return !m_pending.empty(); }
    void OnFileReceived(LONG request) override;
    void OnFileFailed(LONG request) override;

    // ---- the consumer ----
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    void OnRowDeleted(QvDb2::CTable&, const QvDb2::CRow&) override {}
    void OnDataLoadComplete() override;
    void OnDisconnected() override;

private:
    bool IsAutomaticRequestOutstanding() const;
    bool IsPending(LONG id) const;
    // Asks for the file at its local path, its folder made first, and lists it as pending; a file the
    // folder has no room for is refused.
    void SendRequest(SLogFile file);
    // Whether the folder holds, with the pending downloads and this one at their announced sizes, no
    // more than the limit; when not, the event log says so and the user is told once until a file fits.
    bool HasRoomFor(const SLogFile& file, const std::string& folder);
    // Drops the pending downloads `which` picks, their local names free again.
    void ForgetPending(const std::function<bool(const SLogFile&)>& which);

    CServerController& m_server;
    SFileLogServices m_services;
    bool m_loaded = false;
    bool m_keepCurrent = false;
    SLogFile m_current;
    // Every file listed since the start, each id once, newest last.
    std::vector<SLogFile> m_queue;
    // The ids the queue has held: a reload after a reconnection does not queue them again.
    std::set<LONG> m_queuedIds;
    std::vector<SLogFile> m_pending;
    std::vector<SLogFile> m_viewed;
    std::vector<SLogFile> m_awaitingSignature;
    // A document the queue brought up is in its dialog: the next waits for it.
    bool m_automaticDialogOpen = false;
    // The last download asked for found no room: told, and told again only after one has fitted.
    bool m_full = false;
    // The portraits' question not yet put, which the next ones join.
    struct SPortraitQuestion {
        std::vector<SLogFile> files;
        bool shown = false;
        bool dropped = false;  // its connection has gone
    };
    std::shared_ptr<SPortraitQuestion> m_portraitQuestion;
    // Gone with the file log: a signing dialog that ends later finds no queue to go on with.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

ServerServiceFactory MakeFileLogFactory(SFileLogServices services = {});

// A file's text in a column of the lists of files (name, size, status, sender, time, date), its
// status and sender as the server's dictionaries name them.
std::string FileCellText(CServerController& server, const SLogFile& file, int column);
// The tip over a file of those lists; no sender's name without a server.
std::string FileInfoTip(CServerController* server, const SLogFile& file);
// Asks the server to mark the file deleted in its FILES_INFO, once the user has said yes; the file
// leaves the lists when the row comes back so. A refusal goes to the event log.
void RequestFileDeletion(CServerController& server, const SLogFile& file);
