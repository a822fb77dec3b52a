// Reading and writing the settings file "config.xml".
#include "terminal/app/settings/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/kernel/File.h"
#include "platform/kernel/LoopbackPeer.h"
#include "platform/kernel/MessageBox.h"
#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/ProgramController.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/StartupDefaults.h"
#include "terminal/app/Strings.h"
#include "terminal/templates/LogFontAttributes.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/System.h"

using Win32::CConfigNode;

namespace {

// Turns "config.xml" into the members of the settings object and back. Load parses the file and
// gives the root to ReadTree, which calls a reader for each larger element; FinishLoad then fills
// gaps and corrects ranges, also when there was no file. Save builds a new tree from the members,
// so what no reader kept is gone after the next save. Passwords pass through ReadPassword and
// WritePassword, which report through two flags: an older form was met, or protection failed. Load
// uses the first to decide on an immediate Save, and both Load and Save end by publishing a
// snapshot.
constexpr char kRoot[] = "QvAdmin";
// Both ends are inclusive; AddDefaultTemplates makes sure that each kind from 1 to 9 has a record.
constexpr int kFirstTemplateKind = 1;
constexpr int kLastTemplateKind = 9;

int Int(const CConfigNode& e, const char* name, int absent) { return e.GetAttributeInt(name, absent); }
int Int(const CConfigNode& e, const std::string& name, int absent) {
    return e.GetAttributeInt(name.c_str(), absent);
}
// Any number other than 0 counts as on, and SetFlag writes it back as 1: a stored 2 becomes 1
// after a save.
bool Flag(const CConfigNode& e, const char* name, bool absent) {
    return e.GetAttributeInt(name, absent ? 1 : 0) != 0;
}
// An absent attribute and an empty one look the same here. Readers that must tell them apart, such
// as ReadGoLibrary, ask HasAttribute first.
std::string Text(const CConfigNode& e, const char* name) { return e.GetAttribute(name, ""); }
std::string Text(const CConfigNode& e, const std::string& name) { return e.GetAttribute(name.c_str(), ""); }
void SetFlag(CConfigNode& e, const char* name, bool value) { e.SetAttributeInt(name, value ? 1 : 0); }
void SetText(CConfigNode& e, const char* name, const std::string& value) {
    e.SetAttribute(name, value.c_str());
}
void SetText(CConfigNode& e, const std::string& name, const std::string& value) {
    e.SetAttribute(name.c_str(), value.c_str());
}

// A resource text with up to two "%s" filled in.
std::string Format(UINT id, const std::string& first, const std::string& second = {}) {
    const std::string pattern = app::LoadText(id);
    // Large enough while the pattern uses each argument at most once, since the text replaces the
    // two characters of its "%s". With the pattern "a %s" and the argument "xyz" the buffer has 4
    // + 3 + 0 + 1 = 8 characters, and the result with its terminator needs 6.
    std::vector<char> out(pattern.size() + first.size() + second.size() + 1);
    std::snprintf(out.data(), out.size(), pattern.c_str(), first.c_str(), second.c_str());
    return out.data();
}

// A port text as the connector records keep it: a signed decimal after optional blanks, up to the
// first other character; 0 without digits.
int ReadPortText(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Clamps where long is wider than int: "2900abc" gives 2900, while "99999999999" gives INT_MAX
    // instead of a wrapped number. The range of a valid port is not checked here.
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// The connector records' password attributes inside "Connectors".
bool IsConnectorPassword(const std::string& attribute) {
    return attribute == "password" || attribute == "password_f";
}

// The damaged file's copy for the user, owner-only from its creation: an older file holds passwords
// in clear.
bool KeepOwnerOnlyCopy(const std::string& from, const std::string& to) {
    // The whole content is in memory before the target is touched, so a source that cannot be read
    // leaves an earlier copy in place.
    std::ifstream in(platform::OsPath(from.c_str()), std::ios::binary);
    if (!in) return false;
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    const std::string target = platform::OsPath(to.c_str());
    // An earlier copy has to go first. O_EXCL below refuses an existing name, and the owner-only
    // mode is applied only to a file that open creates. Having nothing to remove is the ordinary
    // case, hence the exception for ENOENT.
    if (::unlink(target.c_str()) != 0 && errno != ENOENT) return false;
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (out < 0) return false;
    bool ok = true;
    for (size_t done = 0; ok && done < content.size();) {
        // One write may take fewer bytes than asked, so the loop goes on from what was accepted. A
        // call interrupted by a signal is repeated; a result of 0 counts as a failure, otherwise
        // the loop could go on without progress.
        const ssize_t n = ::write(out, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // The close stands first in the condition so that the descriptor is released even after a
    // failed write. An error that shows up only at closing also makes the copy fail.
    return ::close(out) == 0 && ok;
}

}  // namespace

// A section whose owner is not registered: the element as read, written back as it was.
class CSettings::CKeptSection {
public:
    // With `connectorPasswords` the password attributes are held in clear and stored protected, as the
    // connector layer itself keeps them.
    explicit CKeptSection(bool connectorPasswords) : m_connectorPasswords(connectorPasswords) {}

    // Keeps a clone, because the parsed tree is destroyed when CSettings::Load returns. A null
    // element drops whatever an earlier load had kept.
    void Load(const CConfigNode* element, CSettings& settings) {
        m_element = element ? element->Clone() : nullptr;
        if (m_element && m_connectorPasswords) OpenPasswords(*m_element, settings, m_element->GetName());
    }

    // When nothing was read, the element that Save created stays empty.
    void Save(CConfigNode& element, CSettings& settings) const {
        if (m_element) CopyInto(*m_element, element, settings, element.GetName());
    }

private:
    // Walks the element and its descendants and replaces each stored password with its clear text
    // in the clone. `where` grows into a path for the warnings, such as "Connectors/A" for a child
    // A.
    void OpenPasswords(CConfigNode& node, CSettings& settings, const std::string& where) const {
        CConfigNode::AttributeMap attributes;
        // The loop runs over this separate map, so setting attributes on the node does not disturb
        // the iteration.
        node.GetAttributes(attributes);
        for (const auto& [name, value] : attributes)
            if (IsConnectorPassword(name))
                SetText(node, name,
                        settings.ReadPassword(node, name.c_str(), EOldPasswordForm::Clear, where.c_str()));
        for (int i = 0; i < node.GetChildCount(); ++i) {
            CConfigNode& child = *node.GetChild(i);
            OpenPasswords(child, settings, where + "/" + child.GetName());
        }
    }

    // Copies into an element that already has its place in the new tree, which is why the clone is
    // not simply appended. Passwords are clear in the kept element and go through WritePassword;
    // that call may set m_protectionFailed, so the settings object is not const.
    void CopyInto(const CConfigNode& from, CConfigNode& to, CSettings& settings,
                  const std::string& where) const {
        CConfigNode::AttributeMap attributes;
        from.GetAttributes(attributes);
        for (const auto& [name, value] : attributes) {
            if (m_connectorPasswords && IsConnectorPassword(name))
                settings.WritePassword(to, name.c_str(), value, where.c_str());
            else
                SetText(to, name, value);
        }
        for (int i = 0; i < from.GetChildCount(); ++i) {
            const CConfigNode& child = *from.GetChild(i);
            CopyInto(child, *to.AddChild(child.GetName()), settings, where + "/" + child.GetName());
        }
    }

    bool m_connectorPasswords;
    // Null until a load finds the element. Its password attributes are in clear when
    // m_connectorPasswords is set, so it must not be written out except through CopyInto.
    std::unique_ptr<CConfigNode> m_element;
};

// The snapshot exists from the start, so GetSnapshot gives the default ports and an empty server
// list before the first load rather than null.
CSettings::CSettings()
    : m_keptConnectors(std::make_unique<CKeptSection>(true)),
      m_defaultTemplateName(BuiltInTemplateNameRu),
      m_snapshot(std::make_shared<SSettingsSnapshot>()) {}

// Defined here because destroying the unique_ptr needs the complete CKeptSection, which the header
// only declares.
CSettings::~CSettings() = default;

// Has to be called before Load for the section to receive what the file holds. Set later, the
// element read stays in m_keptConnectors, while Save turns to the section.
void CSettings::SetConnectorsSection(ISettingsSection* section) { m_connectorsSection = section; }

// A password in an older form is returned like a current one; the flag merely remembers that the
// disk still has the old form. For a lost one the warning names `where`, so the user can tell
// which of several passwords is meant.
std::string CSettings::ReadPassword(const CConfigNode& element, const char* attribute, EOldPasswordForm form,
                                    const char* where, std::string* lost) {
    const SStoredPassword stored = ReadStoredPassword(element.GetAttribute(attribute, ""), form);
    if (stored.state == EStoredPasswordState::Old) {
        m_oldPasswordsRead = true;
    } else if (stored.state == EStoredPasswordState::Lost) {
        const std::string warning = Format(app::IDS_PASSWORD_LOST, where);
        Host().AddEvent(kEventWarning, warning);
        if (lost) *lost = warning;
    }
    return stored.password;
}

// When protection fails the attribute is left out; the password is not written in clear instead.
// The flag tells Save that the older-form passwords are not yet dealt with, and the event names
// the place and the reason.
void CSettings::WritePassword(CConfigNode& element, const char* attribute, const std::string& password,
                              const char* where) {
    std::string error;
    if (const std::optional<std::string> stored = ProtectPassword(password, &error)) {
        SetText(element, attribute, *stored);
    } else {
        m_protectionFailed = true;
        Host().AddEvent(kEventError, Format(app::IDS_PASSWORD_NOT_SAVED, where, error));
    }
}

bool CSettings::Load() {
    // ReadServers appends, so a second load would otherwise double the list.
    m_servers.clear();
    m_oldPasswordsRead = false;
    const std::string path = GetConfigFilePath();
    std::unique_ptr<CConfigNode> root;
    // Neither kind of exception leaves Load. The root stays null, ReportLoadFailure sets the
    // state, and the rest of the method runs on the values already in the members.
    try {
        root = CConfigNode::Load(path.c_str());
    } catch (const Win32::CException& e) {
        ReportLoadFailure(path, e.GetMessage());
    } catch (const std::exception& e) {
        ReportLoadFailure(path, e.what());
    }
    // The state tested in the second branch was set just above by ReportLoadFailure. A damaged
    // file gets neither of the two switches, since it may have held the user's own choice.
    if (root) {
        ReadTree(*root);
        m_loadState = ESettingsLoad::Loaded;
    } else if (m_loadState == ESettingsLoad::Missing) {
        // A new profile keeps its desktop from one run to the next until the user says otherwise; a
        // file, even one without these keys, keeps its own choice.
        m_general.ConfigAutoOpen = 1;
        m_general.ConfigAutoSave = 1;
    }
    // Must come before the Save below: it brings the server list to its full length and records
    // the Active values. That save then finds no difference between them and starts or stops no
    // server.
    FinishLoad();
    // A password read in an older form must not stay on the disk in it; unless the protection cannot
    // be had, in which case a save would lose the password instead.
    if (root && m_oldPasswordsRead && ProtectPassword("-")) Save();
    // Runs after a failed load too, so that other threads see the values that now stand.
    PublishSnapshot();
    return root != nullptr;
}

// Tells a missing file from a damaged one by asking for its attributes. A missing file is no more
// than an information event; a damaged one is copied and shown as an error.
void CSettings::ReportLoadFailure(const std::string& path, const std::string& message) {
    if (::GetFileAttributes(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        m_loadState = ESettingsLoad::Missing;
        Host().AddEvent(kEventInfo, Format(app::IDS_SETTINGS_MISSING, path));
        return;
    }
    // The file stays where it is until a save replaces it; the copy keeps it for the user after that.
    m_loadState = ESettingsLoad::Damaged;
    const std::string copy = path + ".bad";
    // The result picks the message: the user is told of the copy only when it was completely
    // written.
    const bool kept = KeepOwnerOnlyCopy(path, copy);
    Host().ShowError(app::LoadText(app::IDS_SETTINGS_NOT_LOADED),
                     kept ? Format(app::IDS_SETTINGS_DAMAGED_KEPT, message, copy)
                          : Format(app::IDS_SETTINGS_DAMAGED, message));
}

void CSettings::ReadTree(const CConfigNode& root) {
    (void)root.GetAttribute("program_version", "");
    // The connectors come before ReadServers, which asks the host for the QV connector's record. A
    // registered section is called even when the element is absent, and then gets null.
    const CConfigNode* connectors = root.FindChild("Connectors");
    if (m_connectorsSection)
        m_connectorsSection->Load(connectors);
    else
        m_keptConnectors->Load(connectors, *this);
    // The map is not cleared beforehand. A refused record that the map does not already hold is
    // absent from the next written file, so this event is the user's notice of it.
    LoadMarketMakerConfigurations(
        m_marketMakerConfigurations, root, [this](const std::string& name, const std::string& why) {
            Host().AddEvent(kEventWarning, "Конфигурация робота маркет-мейкера \"" + name +
                                               "\" не загружена: неверные " + "значения (" + why + ").");
        });

    // General has to be read before the template name is chosen further down, because that choice
    // depends on Language.
    ReadGeneral(root.FindChild("General"));
    ReadTrade(root.FindChild("Trade"));
    if (const CConfigNode* plugins = root.FindChild("Plugins")) {
        // Each port falls back to the member's present value, which is 9090 or 9099 on a first
        // load.
        m_beginPort = plugins->GetAttributeUInt("BeginPort", m_beginPort);
        m_endPort = plugins->GetAttributeUInt("EndPort", m_endPort);
        // The fallback is a separate copy, so the text passed in is not the string being assigned.
        const std::string writable = m_pluginWritableTables;
        m_pluginWritableTables = plugins->GetAttribute("WritableTables", writable.c_str());
    }
    if (const CConfigNode* loopback = root.FindChild("Loopback"))
        m_loopbackTrustedUsers = loopback->GetAttribute("TrustedUsers", "");
    // Called with or without the element, so the platform layer also learns of an empty list.
    platform::SetTrustedLoopbackUsers(m_loopbackTrustedUsers);
    ReadServers(root);
    // A font element that is absent or cannot be read gives the host's default font.
    if (!ReadLogFont(m_printFont, root.FindChild("PrintFont"))) Host().GetDefaultGuiFont(m_printFont);

    if (const CConfigNode* e = root.FindChild("ExportTA")) {
        m_exportTA.BidAsk = Int(*e, "BidAsk", 0);
        m_exportTA.Delay = Int(*e, "Delay", m_exportTA.Delay);
        m_exportTA.Packet = Int(*e, "Packet", m_exportTA.Packet);
        // A pause outside 1 to 99999 becomes 1: both 0 and 100000 read as 1, while 99999 stays.
        if (m_exportTA.Delay < 1 || m_exportTA.Delay > 99999) m_exportTA.Delay = 1;
        m_exportTA.ExportHistory = Int(*e, "ExportHistory", 0);
        m_exportTA.DataFolder = Text(*e, "DataFolder");
        for (int i = 0; i < e->GetChildCount(); ++i) {
            const CConfigNode& child = *e->GetChild(i);
            SExportTASymbol symbol{Text(child, "marketcode"), Text(child, "secname"), Text(child, "symbol"),
                                   Int(child, "items", 0)};
            // The key is the child's own "symbol" attribute, so of two children with the same
            // symbol the later wins.
            m_exportTA.symbols[symbol.symbol] = symbol;
        }
    }

    m_requestData.clear();
    if (const CConfigNode* e = root.FindChild("RequestData")) {
        for (int i = 0; i < e->GetChildCount(); ++i) {
            const CConfigNode& child = *e->GetChild(i);
            // The key is the child's place in the file, and Save writes the items in key order
            // without storing the key. Items kept under 0 and 5 therefore come back as 0 and 1.
            m_requestData[i] = {Text(child, "marketcode"), Text(child, "seccode"), Text(child, "datefrom"),
                                Text(child, "dateto"), Int(child, "tabtype", 0)};
        }
    }

    // ReadWarnings only adds and overwrites, so switches that are no longer in the file have to be
    // removed here. The alarms and strategy records are cleared for the same reason.
    m_warnings.clear();
    ReadWarnings(root.FindChild("Warnings"));

    m_strategyJournal = false;
    if (const CConfigNode* e = root.FindChild("Strategies"))
        m_strategyJournal = Flag(*e, "StrategyJournal", false);

    m_alarms.clear();
    if (const CConfigNode* e = root.FindChild("Alarms")) {
        for (int i = 0; i < e->GetChildCount(); ++i) {
            const CConfigNode& child = *e->GetChild(i);
            m_alarms[child.GetName()] = {Int(child, "Value", 0), Text(child, "WavePath")};
        }
    }

    // Must be set before ReadTemplates, which puts this name in place of the built-in one, and
    // before FinishLoad, which uses it for kinds without a record.
    m_defaultTemplateName = m_general.Language == 1 ? BuiltInTemplateNameEn : BuiltInTemplateNameRu;
    ReadTemplates(root.FindChild("Templates"));
    ReadOptionsCalc(root.FindChild("OptionsCalc"));
    ReadGoLibrary(root.FindChild("GOLibrary"));
    // An absent attribute keeps the built-in initial password. One that is present but cannot be
    // opened replaces it with an empty text.
    if (const CConfigNode* card = root.FindChild("ClientCard"); card && card->HasAttribute("InitialPassword"))
        m_clientInitialPassword =
            ReadPassword(*card, "InitialPassword", EOldPasswordForm::Clear, "ClientCard");
    // References handed out earlier by GetStrategyTradeSettings end here.
    m_operStrategies.clear();
    ReadOperStrategies(root.FindChild("OperStrategies"));
}

// Without the element each field stays as it was. With it, an absent attribute gets the value
// given in its line, except for the three log limits, which keep what they had.
void CSettings::ReadGeneral(const CConfigNode* e) {
    if (!e) return;
    SGeneralSettings& g = m_general;
    g.LastConfigFileName = Text(*e, "LastConfigFileName");
    g.ConfigAutoOpen = Int(*e, "ConfigAutoOpen", 0);
    g.ConfigAutoSave = Int(*e, "ConfigAutoSave", 0);
    g.ErrorNotShow = Int(*e, "ErrorNotShow", 1);
    g.NewsSingleDialog = Int(*e, "NewsSingleDialog", 0);
    g.AccessAdminView = Int(*e, "AccessAdminView", 0);
    g.AdminView = Int(*e, "AdminView", 0);
    g.FlipToTray = Int(*e, "FlipToTray", 0);
    g.DisableTradeMenu = Int(*e, "DisableTradeMenu", 0);
    // Absent, the switch is on, though a new record has it off.
    g.EnableOperatingStrategyMenu = Int(*e, "EnableOperatingStrategyMenu", 1);
    g.DisableFilePreview = Int(*e, "DisableFilePreview", 0);
    g.CachingEnabled = Flag(*e, "CachingEnabled", false);
    g.HideGraphScrollbar = Flag(*e, "HideGraphScrollbar", false);
    // Two languages are known: any value other than 0 reads as 1, and Save writes nothing but 0 or
    // 1.
    g.Language = Int(*e, "Language", 0) != 0 ? 1 : 0;
    g.logsdays = Int(*e, "logsdays", g.logsdays);
    g.logssize = Int(*e, "logssize", g.logssize);
    g.seclogsdays = Int(*e, "seclogsdays", g.seclogsdays);
    g.ManualSite = Text(*e, "ManualSite");
    g.children.clear();
    for (int i = 0; i < e->GetChildCount(); ++i) {
        const CConfigNode& child = *e->GetChild(i);
        // Elements named "child" are kept whole and appended again by Save. Children with other
        // names are not kept, so a save leaves them out.
        if (std::string(child.GetName()) == "child") g.children.emplace_back(child);
    }
}

// Without the element the trade defaults stay. With it, absent texts read as empty and absent
// switches as off.
void CSettings::ReadTrade(const CConfigNode* e) {
    if (!e) return;
    STradeSettings& t = m_trade;
    t.DefaultMarket = Text(*e, "DefaultMarket");
    t.DefaultClient = Text(*e, "DefaultClient");
    t.DefaultAccount = Text(*e, "DefaultAccount");
    t.UseDefaultMarket = Flag(*e, "UseDefaultMarket", false);
    t.UseDefaultClient = Flag(*e, "UseDefaultClient", false);
    t.UseDefaultAccount = Flag(*e, "UseDefaultAccount", false);
    t.TimerRubPortfolioEstimate = Int(*e, "TimerRubPortfolioEstimate", 0);
    t.UsePortfolio = Flag(*e, "UsePortfolio", false);
    t.UseUpSellDirection = Flag(*e, "UseUpSellDirection", false);
    // The stored order of the ticket's controls, applied to the entries the list already has: the k-th
    // name moves to place k. An empty list takes the names as stored, so that the order survives until
    // the trade settings fill in the controls.
    const CConfigNode* controls = e->FindChild("Controls");
    if (!controls) return;
    std::vector<STradeControl>& list = t.Controls;
    if (list.empty()) {
        for (int k = 0; k < controls->GetChildCount(); ++k)
            list.push_back({0, Text(*controls->GetChild(k), "name")});
        return;
    }
    // Example: the list A, B, C with the stored names C, A. At k = 0 C changes places with A,
    // giving C, B, A; at k = 1 A changes places with B, giving C, A, B. Controls the file does not
    // name end up behind in whatever order the swaps leave. A stored name the list lacks moves
    // nothing, and names beyond the list's length are ignored.
    for (int k = 0; k < controls->GetChildCount() && static_cast<size_t>(k) < list.size(); ++k) {
        const std::string name = Text(*controls->GetChild(k), "name");
        for (size_t j = 0; j < list.size(); ++j)
            if (list[j].name == name) std::swap(list[j], list[static_cast<size_t>(k)]);
    }
}

// Reads Server0, Server1 and so on until the first number that is absent: with Server0 and Server2
// in the file only the first is read. The values are stored as they come; FinishLoad corrects the
// period and the proxy port afterwards.
void CSettings::ReadServers(const CConfigNode& root) {
    // Tells whether the journal and report switches in m_general came from an active server, after
    // which inactive ones can no longer replace them.
    bool journalFromActive = false;
    for (int i = 0;; ++i) {
        const std::string name = "Server" + std::to_string(i);
        const CConfigNode* element = root.FindChild(name.c_str());
        // Files of older programs keep the first server's elements under the root.
        if (!element && i == 0) element = &root;
        if (!element) break;

        SServerSettings server;
        SConnectionSettings& c = server.Connection;
        if (const CConfigNode* e = element->FindChild("Connection")) {
            c.Active = Int(*e, "Active", 1);
            c.AutoConnection = Int(*e, "AutoConnection", 0);
            c.Period = Int(*e, "Period", 10);
            c.UseBinary = Int(*e, "UseBinary", 0);
            c.Journal = Int(*e, "Journal", 0);
            c.SendDumps = Flag(*e, "SendDumps", true);
            c.GoThroughList = Int(*e, "GoThroughList", 0);
            c.MaxSilence = Int(*e, "MaxSilence", 0);
            // Saving writes the journal and report switches into the active servers only: an inactive
            // server's values are old ones, and taken only while no server read so far was active.
            if (c.Active || !journalFromActive) {
                // Example: an inactive, an active and another inactive server. The first sets the
                // values for want of better, the second replaces them, and the third is passed
                // over. Of two active servers the later one counts.
                m_general.Journal = c.Journal;
                // The starting point for the comparison in Save, which asks for a reconnection
                // when the switch has changed since.
                m_general.JournalAtLoad = c.Journal;
                m_general.SendDumps = c.SendDumps;
                journalFromActive = c.Active != 0;
            }
            if (const CConfigNode* h = e->FindChild("Host")) {
                // The first empty address ends the list: with Addr0 and Addr2 but no Addr1, one
                // host is read. An absent port reads as 0, not as the default of a new address.
                for (int n = 0;; ++n) {
                    const std::string index = std::to_string(n);
                    const std::string addr = Text(*h, "Addr" + index);
                    if (addr.empty()) break;
                    c.hosts.push_back({addr, Int(*h, "Port" + index, 0), Text(*h, "Desc" + index)});
                }
                // A file may also hold one address without a number. It is taken only when no
                // numbered one was found.
                if (c.hosts.empty()) {
                    const std::string addr = Text(*h, "Addr");
                    if (!addr.empty()) c.hosts.push_back({addr, Int(*h, "Port", 0), ""});
                }
                c.LastHost = Int(*h, "LastHost", 0);
                c.User = Text(*h, "User");
                c.SavePasswd = Int(*h, "SavePasswd", 0);
                // The place in the warning includes the server's number, as in "Server0/Host", so
                // the two connections can be told apart.
                c.Passwd = ReadPassword(*h, "Passwd", EOldPasswordForm::InvertedBase64,
                                        (name + "/Host").c_str(), &server.LostPasswordWarning);
                // A non-empty warning is the sign that the password was lost. The stored text is
                // then kept unopened, for WriteServer to put back.
                if (!server.LostPasswordWarning.empty()) server.LostPasswordText = Text(*h, "Passwd");
            }
        }
        if (const CConfigNode* e = element->FindChild("Proxy")) {
            QvComm2::CProxySettings& p = server.Proxy;
            p.type = Int(*e, "Type", 0);
            p.host = Text(*e, "Addr");
            p.port = Int(*e, "Port", 80);
            p.authenticate = Int(*e, "Auth", 0);
            p.user = Text(*e, "User");
            p.password = ReadPassword(*e, "Passwd", EOldPasswordForm::Clear, (name + "/Proxy").c_str());
        }
        if (const CConfigNode* e = element->FindChild("Security")) {
            SSecuritySettings& s = server.Security;
            s.Type = Int(*e, "Type", 0);
            s.Base = Text(*e, "Base");
            s.Private = Text(*e, "Private");
            s.Public = Text(*e, "Public");
            s.UseSSL = Int(*e, "UseSSL", 0);
        }
        // The second connection is the QV connector's: its record names the login and the address.
        if (i == 1) {
            // The connector's login and password replace what the server element held. The mark of
            // a lost password goes with them, since it spoke of the replaced one; left in place,
            // WriteServer could write the old text back when the new password is empty.
            if (const ConnectorsSettings::ConnectorSettings_QV* qv = Host().FindQvConnectorSettings()) {
                c.User = qv->login;
                c.Passwd = qv->password;
                server.LostPasswordWarning.clear();
                server.LostPasswordText.clear();
                // Leaves exactly one address, made new if the list was empty. Its description,
                // when the file had one, is kept, as only the host and the port are set.
                c.hosts.resize(1);
                c.hosts[0].Addr = qv->host;
                c.hosts[0].Port = ReadPortText(qv->port);
            }
        }
        m_servers.push_back(std::move(server));
    }
}

void CSettings::ReadTemplates(const CConfigNode* e) {
    // Cleared before the check for null, so a file without the element gets just the defaults that
    // FinishLoad adds.
    m_templates.clear();
    if (!e) return;
    for (int i = 0; i < e->GetChildCount(); ++i) {
        const CConfigNode& child = *e->GetChild(i);
        const int kind = static_cast<int>(child.GetAttributeUInt("Type", 0));
        std::string name = Text(child, "DefaultTemplate");
        // The built-in template under either language's name is the current language's.
        if (name == BuiltInTemplateNameRu || name == BuiltInTemplateNameEn) name = m_defaultTemplateName;
        if (kind != kTableViewTemplateKind) {
            // For these kinds a later item replaces an earlier one of the same Type.
            m_templates.insert_or_assign(kind, CTemplateInfo(m_defaultTemplateName, name));
        } else {
            const int tableType = static_cast<int>(child.GetAttributeUInt("TableType", 0));
            // The table view kind has an item for each table type. The first makes the record and
            // the following ones add to it, so here an existing record must not be replaced.
            m_templates.try_emplace(kind, m_defaultTemplateName, std::string())
                .first->second.AddTableTemplate(tableType, name);
        }
    }
}

// Fills only the kinds that have no record, so it has to run after ReadTemplates. Without a
// settings file the name is the one the constructor set.
void CSettings::AddDefaultTemplates() {
    for (int kind = kFirstTemplateKind; kind <= kLastTemplateKind; ++kind)
        m_templates.try_emplace(kind, m_defaultTemplateName, m_defaultTemplateName);
}

void CSettings::ReadOptionsCalc(const CConfigNode* e) {
    m_optionsCalcItems.clear();
    // Set back before the check for null, so neither an absent element nor an unusable number
    // leaves the value of an earlier load.
    m_dynamicOrderDriftRuns = kDefaultDynamicOrderDriftRuns;
    if (!e) return;
    m_optionsCalcDialogShow = Flag(*e, "dialogshow", true);
    // A number below 1 is ignored and the default of 5 stands: 0 reads as 5, 1 stays 1.
    if (const int runs = Int(*e, "dynamic_drift_runs", kDefaultDynamicOrderDriftRuns); runs >= 1)
        m_dynamicOrderDriftRuns = runs;
    for (int i = 0; i < e->GetChildCount(); ++i) {
        const CConfigNode& child = *e->GetChild(i);
        SOptionsCalcItem item{Int(child, "volty_type", 0), child.GetAttributeDouble("volty", 0.0),
                              child.GetAttributeDouble("stavka", 0.0)};
        // Emplace does not overwrite, so of two entries with one name the first wins, unlike the
        // export's symbols, where the last does.
        m_optionsCalcItems.emplace(Text(child, "name"), item);
    }
}

// Each attribute is taken only when present, so an absent one keeps the member's value, while an
// empty one clears it. Empty codes are filled in afterwards by FinishLoad.
void CSettings::ReadGoLibrary(const CConfigNode* e) {
    if (!e) return;
    SGoLibrarySettings& g = m_goLibrary;
    if (e->HasAttribute("login")) g.login = Text(*e, "login");
    if (e->HasAttribute("password"))
        g.password = ReadPassword(*e, "password", EOldPasswordForm::Clear, "GOLibrary");
    if (e->HasAttribute("firmcode")) g.firmcode = Text(*e, "firmcode");
    if (e->HasAttribute("clientcode")) g.clientcode = Text(*e, "clientcode");
    if (e->HasAttribute("using")) g.Using = e->GetAttributeUInt("using", 0) != 0;
}

void CSettings::FinishLoad() {
    while (m_servers.size() < 2) m_servers.emplace_back();
    // Also without the element (or the file): what is saved then reads back the same.
    m_goLibrary.FillEmptyCodes();
    AddDefaultTemplates();
    // Needs the language from ReadGeneral. An empty name in the file is treated like an absent
    // one.
    if (m_general.LastConfigFileName.empty())
        m_general.LastConfigFileName = m_general.Language == 1 ? "configuration.xml" : "конфигурация.xml";
    // A height of 0 means that no usable font was read, as happens when ReadTree did not run at
    // all.
    if (m_printFont.lfHeight == 0) Host().GetDefaultGuiFont(m_printFont);
    // One entry for each server, in the same order. Save compares these with the current values to
    // decide which servers to start or stop.
    m_activeSnapshot.clear();
    for (SServerSettings& server : m_servers) {
        // Values out of range go back to their defaults rather than to the nearest limit: a period
        // of 0 or 100000 becomes 10, and a proxy port of 70000 becomes 80.
        if (server.Connection.Period < 1 || server.Connection.Period > 99999) server.Connection.Period = 10;
        if (server.Proxy.port < 1 || server.Proxy.port > 65535) server.Proxy.port = 80;
        m_activeSnapshot.push_back(server.Connection.Active);
    }
}

// Changes the record as well as the tree: the program-wide switches are copied into it first, so
// memory and file agree after a save.
void CSettings::WriteServer(CConfigNode& element, SServerSettings& server) {
    SConnectionSettings& c = server.Connection;
    // An inactive server keeps the journal value it was read with. ReadServers allows for that by
    // preferring the values of active servers.
    if (c.Active) c.Journal = m_general.Journal;
    c.SendDumps = m_general.SendDumps;
    const std::string where = element.GetName();

    CConfigNode& connection = *element.AddChild("Connection");
    connection.SetAttributeInt("Active", c.Active);
    connection.SetAttributeInt("AutoConnection", c.AutoConnection);
    connection.SetAttributeInt("Period", c.Period);
    connection.SetAttributeInt("Journal", c.Journal);
    SetFlag(connection, "SendDumps", c.SendDumps);
    connection.SetAttributeInt("UseBinary", c.UseBinary);
    connection.SetAttributeInt("GoThroughList", c.GoThroughList);
    connection.SetAttributeInt("MaxSilence", c.MaxSilence);
    CConfigNode& host = *connection.AddChild("Host");
    // Numbers the addresses from 0 without gaps, as ReadServers expects. An entry with an empty
    // address would end the list there at the next load.
    for (size_t n = 0; n < c.hosts.size(); ++n) {
        const std::string index = std::to_string(n);
        SetText(host, "Addr" + index, c.hosts[n].Addr);
        host.SetAttributeInt(("Port" + index).c_str(), c.hosts[n].Port);
        SetText(host, "Desc" + index, c.hosts[n].Desc);
    }
    host.SetAttributeInt("LastHost", c.LastHost);
    SetText(host, "User", c.User);
    // With 0 neither branch below runs, and the file gets no "Passwd" attribute for the login.
    host.SetAttributeInt("SavePasswd", c.SavePasswd);
    // A password that could not be opened stays as it was: its owner's key may open it yet, and a
    // saved empty one would log in silently at the next start.
    if (c.SavePasswd != 0 && c.Passwd.empty() && !server.LostPasswordText.empty())
        SetText(host, "Passwd", server.LostPasswordText);
    else if (c.SavePasswd != 0)
        WritePassword(host, "Passwd", c.Passwd, (where + "/Host").c_str());

    const QvComm2::CProxySettings& p = server.Proxy;
    CConfigNode& proxy = *element.AddChild("Proxy");
    proxy.SetAttributeInt("Type", p.type);
    SetText(proxy, "Addr", p.host);
    proxy.SetAttributeInt("Port", p.port);
    proxy.SetAttributeInt("Auth", p.authenticate);
    SetText(proxy, "User", p.user);
    // The proxy has no switch for keeping its password, so it is written at each save, protected.
    WritePassword(proxy, "Passwd", p.password, (where + "/Proxy").c_str());

    const SSecuritySettings& s = server.Security;
    CConfigNode& security = *element.AddChild("Security");
    security.SetAttributeInt("Type", s.Type);
    SetText(security, "Base", s.Base);
    SetText(security, "Private", s.Private);
    SetText(security, "Public", s.Public);
    security.SetAttributeInt("UseSSL", s.UseSSL);
}

// The table view kind gives an item for each of its table types, and none when it has no types
// yet. The other kinds give exactly one item without a TableType, which is how ReadTemplates
// expects them.
void CSettings::WriteTemplates(CConfigNode& templates) const {
    for (const auto& [kind, info] : m_templates) {
        if (kind != kTableViewTemplateKind) {
            CConfigNode& item = *templates.AddChild("item");
            item.SetAttributeUInt("Type", static_cast<unsigned>(kind));
            SetText(item, "DefaultTemplate", info.GetDefaultTemplateName(0));
            continue;
        }
        for (const auto& [tableType, name] : info.GetTableTemplates()) {
            CConfigNode& item = *templates.AddChild("item");
            item.SetAttributeUInt("Type", static_cast<unsigned>(kind));
            SetText(item, "DefaultTemplate", name);
            item.SetAttributeUInt("TableType", static_cast<unsigned>(tableType));
        }
    }
}

void CSettings::Save() {
    // Each save judges its own failures; the mark of an earlier one must not hold back the
    // clearing of m_oldPasswordsRead below.
    m_protectionFailed = false;
    const std::unique_ptr<CConfigNode> root = CConfigNode::Create(kRoot);
    CConfigNode& connectors = *root->AddChild("Connectors");
    // Kept local until the file has been written, so that a failed save leaves the last reported
    // flag in place.
    bool connectorsFlag = false;
    if (m_connectorsSection)
        connectorsFlag = m_connectorsSection->Save(connectors);
    else
        m_keptConnectors->Save(connectors, *this);
    // The elements are added together here, ahead of their contents, so their order in the file
    // does not depend on the order in which the code below fills them.
    CConfigNode& general = *root->AddChild("General");
    CConfigNode& trade = *root->AddChild("Trade");
    CConfigNode& plugins = *root->AddChild("Plugins");
    CConfigNode& printFont = *root->AddChild("PrintFont");
    CConfigNode& exportTA = *root->AddChild("ExportTA");
    CConfigNode& requestData = *root->AddChild("RequestData");
    CConfigNode& warnings = *root->AddChild("Warnings");
    CConfigNode& strategies = *root->AddChild("Strategies");
    CConfigNode& alarms = *root->AddChild("Alarms");
    CConfigNode& templates = *root->AddChild("Templates");
    CConfigNode& optionsCalc = *root->AddChild("OptionsCalc");
    CConfigNode& goLibrary = *root->AddChild("GOLibrary");
    CConfigNode& operStrategies = *root->AddChild("OperStrategies");
    // Called at this point so that the market-maker element stands after OperStrategies and before
    // the servers, which are added later.
    SaveMarketMakerConfigurations(m_marketMakerConfigurations, *root);
    SetText(*root, "program_version", Win32::GetFileVersionString(nullptr));

    const SGeneralSettings& g = m_general;
    SetText(general, "LastConfigFileName", g.LastConfigFileName);
    general.SetAttributeInt("ConfigAutoOpen", g.ConfigAutoOpen);
    general.SetAttributeInt("ConfigAutoSave", g.ConfigAutoSave);
    general.SetAttributeInt("NewsSingleDialog", g.NewsSingleDialog);
    general.SetAttributeInt("ErrorNotShow", g.ErrorNotShow);
    general.SetAttributeInt("AdminView", g.AdminView);
    general.SetAttributeInt("FlipToTray", g.FlipToTray);
    general.SetAttributeInt("AccessAdminView", g.AccessAdminView);
    general.SetAttributeInt("DisableTradeMenu", g.DisableTradeMenu);
    general.SetAttributeInt("EnableOperatingStrategyMenu", g.EnableOperatingStrategyMenu);
    general.SetAttributeInt("DisableFilePreview", g.DisableFilePreview);
    SetFlag(general, "CachingEnabled", g.CachingEnabled);
    SetFlag(general, "HideGraphScrollbar", g.HideGraphScrollbar);
    general.SetAttributeInt("Language", g.Language == 1 ? 1 : 0);
    general.SetAttributeInt("logsdays", g.logsdays);
    general.SetAttributeInt("logssize", g.logssize);
    general.SetAttributeInt("seclogsdays", g.seclogsdays);
    general.SetAttribute("ManualSite", g.ManualSite.c_str());
    // Clones go into the new tree and the kept elements stay in m_general, ready for the next
    // save.
    for (const CStoredElement& child : g.children) general.AppendChild(child.Clone());

    const STradeSettings& t = m_trade;
    SetText(trade, "DefaultMarket", t.DefaultMarket);
    SetText(trade, "DefaultClient", t.DefaultClient);
    SetText(trade, "DefaultAccount", t.DefaultAccount);
    SetFlag(trade, "UseDefaultMarket", t.UseDefaultMarket);
    SetFlag(trade, "UseDefaultClient", t.UseDefaultClient);
    SetFlag(trade, "UseDefaultAccount", t.UseDefaultAccount);
    trade.SetAttributeInt("TimerRubPortfolioEstimate", t.TimerRubPortfolioEstimate);
    SetFlag(trade, "UsePortfolio", t.UsePortfolio);
    SetFlag(trade, "UseUpSellDirection", t.UseUpSellDirection);
    CConfigNode& controls = *trade.AddChild("Controls");
    // The position of a control is stored as the order of these children, which ReadTrade uses to
    // rearrange its list.
    for (const STradeControl& control : t.Controls)
        SetText(*controls.AddChild("Control"), "name", control.name);

    plugins.SetAttributeUInt("BeginPort", m_beginPort);
    plugins.SetAttributeUInt("EndPort", m_endPort);
    plugins.SetAttribute("WritableTables", m_pluginWritableTables.c_str());
    // The element is written only for a non-empty list, and an absent element leaves the member as
    // it is when read.
    if (!m_loopbackTrustedUsers.empty())
        root->AddChild("Loopback")->SetAttribute("TrustedUsers", m_loopbackTrustedUsers.c_str());

    // Worked out before the loop, which changes the recorded values as it goes. Stopping the only
    // active server would otherwise keep the next one from starting.
    const bool anyActive =
        std::any_of(m_activeSnapshot.begin(), m_activeSnapshot.end(), [](int a) { return a != 0; });
    // A server added since the last load or save counts as inactive before, so it is started if it
    // is active now and another was in use.
    m_activeSnapshot.resize(m_servers.size(), 0);
    // Example: recorded 1, 0 and now 0, 1: the first server is stopped, the second started, and 0,
    // 1 recorded. Recorded 0, 0 and now 1, 0: nothing is started and the record stays 0, 0, so
    // later saves start nothing either. This happens before the file is written, and a failed
    // write does not undo it.
    for (size_t i = 0; i < m_servers.size(); ++i) {
        WriteServer(*root->AddChild(("Server" + std::to_string(i)).c_str()), m_servers[i]);
        const int active = m_servers[i].Connection.Active;
        // Connections follow the switch only while one of them was in use: a program started with
        // none active starts none at a save.
        if (anyActive && active != m_activeSnapshot[i]) {
            if (active)
                Host().StartServer(i);
            else
                Host().StopServer(i);
            m_activeSnapshot[i] = active;
        }
    }

    WriteLogFont(m_printFont, &printFont);
    exportTA.SetAttributeInt("BidAsk", m_exportTA.BidAsk);
    exportTA.SetAttributeInt("Delay", m_exportTA.Delay);
    exportTA.SetAttributeInt("Packet", m_exportTA.Packet);
    exportTA.SetAttributeInt("ExportHistory", m_exportTA.ExportHistory);
    // Left out when empty; the reader turns an absent folder into an empty text, so the result is
    // the same.
    if (!m_exportTA.DataFolder.empty()) SetText(exportTA, "DataFolder", m_exportTA.DataFolder);
    for (const auto& [key, symbol] : m_exportTA.symbols) {
        CConfigNode& security = *exportTA.AddChild("security");
        SetText(security, "marketcode", symbol.marketcode);
        SetText(security, "secname", symbol.secname);
        security.SetAttributeInt("items", symbol.items);
        SetText(security, "symbol", symbol.symbol);
    }
    for (const auto& [ordinal, item] : m_requestData) {
        CConfigNode& request = *requestData.AddChild("request");
        SetText(request, "marketcode", item.marketcode);
        SetText(request, "seccode", item.seccode);
        SetText(request, "datefrom", item.datefrom);
        SetText(request, "dateto", item.dateto);
        request.SetAttributeInt("tabtype", item.tabtype);
    }
    WriteWarnings(&warnings);
    SetFlag(strategies, "StrategyJournal", m_strategyJournal);
    for (const auto& [name, alarm] : m_alarms) {
        // The alarm's name becomes the element's name, which is how ReadTree gets it back.
        CConfigNode& element = *alarms.AddChild(name.c_str());
        element.SetAttributeInt("Value", alarm.Value);
        SetText(element, "WavePath", alarm.WavePath);
    }
    WriteTemplates(templates);
    SetFlag(optionsCalc, "dialogshow", m_optionsCalcDialogShow);
    optionsCalc.SetAttributeInt("dynamic_drift_runs", m_dynamicOrderDriftRuns);
    for (const auto& [name, item] : m_optionsCalcItems) {
        CConfigNode& emitent = *optionsCalc.AddChild("emitent");
        SetText(emitent, "name", name);
        emitent.SetAttributeDouble("volty", item.volty);
        emitent.SetAttributeInt("volty_type", item.volty_type);
        emitent.SetAttributeDouble("stavka", item.stavka);
    }
    m_goLibrary.FillEmptyCodes();  // empty codes would read back as these
    SetText(goLibrary, "login", m_goLibrary.login);
    WritePassword(goLibrary, "password", m_goLibrary.password, "GOLibrary");
    // Added after the server elements, which does no harm, as ReadTree finds it by name and not by
    // position.
    WritePassword(*root->AddChild("ClientCard"), "InitialPassword", m_clientInitialPassword, "ClientCard");
    SetText(goLibrary, "firmcode", m_goLibrary.firmcode);
    SetText(goLibrary, "clientcode", m_goLibrary.clientcode);
    goLibrary.SetAttributeUInt("using", m_goLibrary.Using ? 1 : 0);
    WriteOperStrategies(&operStrategies);

    // What the file held that cannot be written back (a name the reader takes and XML does not) is
    // left out, so that one bad part does not stop every later save.
    std::vector<std::string> dropped;
    try {
        // Parts that cannot be written are collected in `dropped` while the rest is saved. An
        // exception means that the save as a whole failed.
        root->Save(GetConfigFilePath().c_str(), nullptr, &dropped);
    } catch (const Win32::CException& e) {
        Host().ShowError(app::LoadText(app::IDS_SETTINGS_NOT_SAVED), e.GetMessage());
        // The changed members are in use even though the file is not, so other threads get them
        // too. The flags below and the journal's starting point stay untouched, and a later
        // successful save deals with them.
        PublishSnapshot();
        return;
    }
    if (!dropped.empty()) {
        std::string parts;
        for (const std::string& part : dropped) parts += (parts.empty() ? "" : "; ") + part;
        Host().ShowError("Настройки сохранены не полностью",
                         "Эти части файла настроек нельзя записать, они удалены: " + parts);
    }
    // The older forms are gone from the disk only when each password could be protected. After a
    // failure the mark stays set.
    if (!m_protectionFailed) m_oldPasswordsRead = false;
    // Example: loaded with 0 and now 1: the message appears and 1 becomes the new starting point,
    // so the next save is silent. Switching back to 0 brings the message again.
    if (m_general.Journal != m_general.JournalAtLoad) {
        m_general.JournalAtLoad = m_general.Journal;
        Host().MessageBoxById(MB_OK | MB_ICONWARNING, app::IDS_RECONNECT_TO_APPLY, app::IDS_ATTENTION);
    }
    // Takes the section's answer now that the file is written. With no section registered it is
    // false.
    m_connectorsSaveFlag = connectorsFlag;
    PublishSnapshot();
}
