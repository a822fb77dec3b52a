#include "terminal/connectors/TransaqDll.h"

#include <cctype>
#include <type_traits>
#include <cstdio>
#include <memory>

#include "platform/kernel/Error.h"
#include "platform/kernel/Module.h"
#include "platform/text/Text.h"
#include "terminal/connectors/ConnectorServices.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/Strings.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/connectors/TxmlCommands.h"
#include "terminal/connectors/TxmlConnector.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/LogFile.h"

namespace {

constexpr const char* kUtf8Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr WORD kOldestVersion[4] = {2, 16, 1, 0};
constexpr const char* kOldestVersionText = "2.16.1.0";
constexpr std::int32_t kLibraryLogLevel = 3;

constexpr UINT kIdsWrongData = 169;  // "От коннектора Transaq пришли не корректные данные. ..."
constexpr UINT kIdsOlderLibrary =
    170;  // "Не удается подключить txmlconnector.dll. Необходима версия не ниже"
constexpr UINT kIdsMissingLibrary =
    264;  // "Внимание! Не удается обнаружить библиотеку txmlconnector.dll. ..."

connectors::IRouteServices* BinderServices() { return connectors::GetRouteServices(); }

std::string TxmlResourceText(UINT id) {
    if (const app::IMessages* messages = ConnectorServices().messages) return messages->LoadString(id);
    return app::LoadProgramString(id);
}

void ShowBinderFailure(const std::string& caption, const std::string& text) {
    if (connectors::IRouteServices* services = BinderServices())
        services->ShowError(caption, text, 0, true, true);
}

std::string LastErrorText() {
    const DWORD code = GetLastError();
    std::string text;
    platform::LookUpErrorText(code, text);
    char line[600];
    std::snprintf(line, sizeof line, "%s, code:%d", text.c_str(), static_cast<int>(code));
    return line;
}

// The library's answer of a refusal made here: the same form as its own.
std::unique_ptr<Win32::CConfigNode> BinderRefusal(const char* message) {
    auto answer = Win32::CConfigNode::Create("result");
    answer->SetAttribute("success", "false");
    answer->AddChild("message")->AppendText(message);
    return answer;
}

constexpr const char* kNotLoaded = "Библиотека коннектора Transaq не загружена.";

bool AnswerSucceeded(const Win32::CConfigNode* answer) {
    return answer && std::string(answer->GetAttribute("success", "")) == "true";
}

bool IsEntityNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':' ||
           (static_cast<unsigned char>(c) & 0x80);
}

bool IsEntityNameChar(char c) {
    return IsEntityNameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}

// The length of the entity that begins at `at` ("&...;"), 0 when none does.
std::size_t EntityAt(const std::string& text, std::size_t at) {
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == '#') {
        ++i;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex) ++i;
        const std::size_t digits = i;
        while (i < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[i]))
                                       : std::isdigit(static_cast<unsigned char>(text[i]))))
            ++i;
        if (i == digits) return 0;
    } else {
        if (i >= text.size() || !IsEntityNameStart(text[i])) return 0;
        while (i < text.size() && IsEntityNameChar(text[i])) ++i;
    }
    return i < text.size() && text[i] == ';' ? i + 1 - at : 0;
}

}  // namespace

std::string EscapeBareAmpersands(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 1)) {
        if (EntityAt(text, at) != 0) continue;
        out.append(text, from, at - from);
        out += "&amp;";
        from = at + 1;
    }
    out.append(text, from, std::string::npos);
    return out;
}

int TxmlLogSizeLimit() { return connectors::ConnectorLogSizeLimit(); }

std::string TxmlLogFolder() { return connectors::ConnectorLogFolder(); }

TransaqDll& TransaqDll::Instance() {
    static TransaqDll* binder = new TransaqDll;
    return *binder;
}

bool TransaqDll::IsLoaded() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_module != nullptr;
}

bool TransaqDll::CheckVersion() {
    const auto record = platform::ReadVersionRecord(platform::LibraryFilePath(m_name.c_str()));
    if (!record) {
        TellTxml(TxmlResourceText(kIdsMissingLibrary), 10);
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if ((*record)[i] > kOldestVersion[i]) return true;
        if ((*record)[i] < kOldestVersion[i]) {
            TellTxml(TxmlResourceText(kIdsOlderLibrary) + " " + kOldestVersionText, 10);
            return false;
        }
    }
    return true;
}

void TransaqDll::Release(HMODULE module) {
    if (module) FreeLibrary(module);
}

bool TransaqDll::ConnectToDll(bool mini) {
    try {
        if (IsLoaded()) return true;
        HMODULE module = CheckVersion() ? LoadLibrary(m_name.c_str()) : nullptr;
        if (!module) {
            ShowBinderFailure("Transaq LoadLibrary", LastErrorText());
            return false;
        }
        SEntries e;
        const auto bind = [&](auto& slot, const char* name, const char* caption) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(GetProcAddress(module, name));
            if (!slot) ShowBinderFailure(caption, LastErrorText());
        };
        bind(e.setCallback, "SetCallback", "Transaq TXMLSetCallback");
        bind(e.sendCommand, "SendCommand", "Transaq TXMLSendCommand");
        bind(e.freeMemory, "FreeMemory", "Transaq TXMLFreeMemory");
        bind(e.initialize, "Initialize", "Transaq TXMLInitialize");
        bind(e.unInitialize, "UnInitialize", "Transaq TXMLUnInitialize");
        if (!e.Complete()) {
            Release(module);
            return false;
        }
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_module = module;
            m_entries = e;
        }
        const auto unbind = [&] {
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_module = nullptr;
                m_entries = SEntries();
            }
            Release(module);
        };
        if (!e.setCallback(mini ? &TransaqDll::TXMLCallbackMini : &TransaqDll::TXMLCallback)) {
            unbind();
            return false;
        }
        if (char* error = e.initialize(TxmlLogFolder().c_str(), kLibraryLogLevel)) {
            e.freeMemory(error);
            unbind();
            return false;
        }
        return true;
    } catch (...) {
        ShowBinderFailure("TransaqDll::ConnectToDll", "Unknown Exception");
        return false;
    }
}

bool TransaqDll::Unload() {
    SEntries e;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_module) return false;
        e = m_entries;
    }
    // The library ends its thread here, and with it every callback: not under the lock, which a
    // callback on its way takes.
    if (e.unInitialize)
        if (char* result = e.unInitialize()) e.freeMemory(result);
    HMODULE module = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        module = m_module;
        m_module = nullptr;
        m_entries = SEntries();
    }
    Release(module);
    return true;
}

bool TransaqDll::TryLoad() {
    if (IsLoaded()) return true;
    HMODULE module = LoadLibrary(m_name.c_str());
    if (!module) return false;
    // Loaded, never bound: a library left so would be taken for a bound one.
    Release(module);
    return true;
}

bool TransaqDll::Call(const std::string& utf8, std::string& answer) {
    SEntries e;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_module || !m_entries.Complete()) return false;
        e = m_entries;
    }
    char* result = e.sendCommand(utf8.c_str());
    answer = kUtf8Declaration;
    if (result) {
        answer += result;
        e.freeMemory(result);
    }
    return true;
}

bool TransaqDll::Send(TXML::OutputCommand& command) {
    const std::string text = command.Render();
    std::string answer;
    if (!Call(platform::text::Cp1251ToUtf8(text), answer)) {
        command.SetAnswer(BinderRefusal(kNotLoaded));
        return false;
    }
    Log("\n\nSendCommand", command.RenderForLog() + " = " + platform::text::Utf8ToCp1251(answer));
    try {
        command.SetAnswer(Win32::CConfigNode::LoadFromMemory(answer.data(), answer.size()));
    } catch (const Win32::CException& e) {
        Log("\n\nSendCommand", std::string("unreadable answer: ") + e.GetMessage());
        command.SetAnswer(nullptr);
        return false;
    }
    return AnswerSucceeded(command.GetAnswer());
}

bool TransaqDll::SendText(const std::string& text, std::unique_ptr<Win32::CConfigNode>& answer) {
    std::string reply;
    if (!Call(text, reply)) {
        answer = BinderRefusal(kNotLoaded);
        return false;
    }
    try {
        answer = Win32::CConfigNode::LoadFromMemory(reply.data(), reply.size());
    } catch (const Win32::CException&) {
        answer.reset();
        return false;
    }
    return AnswerSucceeded(answer.get());
}

void TransaqDll::Log(const char* prefix, const std::string& text) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_log) {
            m_log->Write(prefix, text.c_str());
            return;
        }
    }
    Win32::SLogHeader header;
    Win32::CLogFile once("TMTransaqLog", false, TxmlLogFolder().c_str(), TxmlLogSizeLimit(), &header);
    once.Write(prefix, text.c_str());
}

unsigned TransaqDll::Attach(CRouter_TXML* router, Win32::CLogFile* log) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_router = router;
    m_log = log;
    return ++m_generation;
}

bool TransaqDll::Detach(CRouter_TXML* router) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_router != router || !router) return false;
    m_router = nullptr;
    m_log = nullptr;
    ++m_generation;
    return true;
}

CRouter_TXML* TransaqDll::Live(unsigned generation) {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_router && m_generation == generation ? m_router : nullptr;
}

bool TransaqDll::TXMLCallback(char* data) { return Receive(data, false); }
bool TransaqDll::TXMLCallbackMini(char* data) { return Receive(data, true); }

// On the library's thread.
bool TransaqDll::Receive(char* data, bool mini) {
    TransaqDll& self = Instance();
    std::string text = kUtf8Declaration;
    unsigned generation = 0;
    bool attached = false;
    {
        std::lock_guard<std::mutex> guard(self.m_lock);
        if (!self.m_module || !self.m_entries.freeMemory) return true;
        if (data) text += data;
        self.m_entries.freeMemory(data);
        generation = self.m_generation;
        attached = self.m_router != nullptr;
    }
    text = EscapeBareAmpersands(text);
    if (attached || mini) self.Log("\n\nCallback", platform::text::Utf8ToCp1251(text));
    connectors::IRouteServices* services = BinderServices();
    if (!services) return true;
    std::shared_ptr<Win32::CConfigNode> tree;
    try {
        tree = Win32::CConfigNode::LoadFromMemory(text.data(), text.size());
    } catch (const Win32::CException& e) {
        const std::string where = e.GetWhere(), message = e.GetMessage();
        if (mini)
            services->PostToGui([] { TellTxml(TxmlResourceText(kIdsWrongData), 10); });
        else if (attached)
            services->PostToGui([where, message] { ShowBinderFailure(where, message); });
        return false;
    }
    if (!mini) {
        if (!attached) return true;
        services->PostToGui([generation, tree] {
            connectors::IRouteServices* gui = BinderServices();
            CRouter_TXML* router = Instance().Live(generation);
            if (router && gui && gui->GetActiveRouter() == router) router->Parse(*tree);
        });
        return true;
    }
    const std::string root = tree->GetName();
    if (root == "client") {
        const bool remove = std::string(tree->GetAttribute("remove", "")) == "true";
        const std::string id = tree->GetAttribute("id", "");
        const Win32::CConfigNode* market = tree->FindChild("market");
        const std::string marketText = market ? market->GetText() : "";
        services->PostToGui([remove, id, marketText] { TxmlClientReported(remove, id, marketText); });
    } else if (root == "server_status") {
        const std::string connected = tree->GetAttribute("connected", "");
        const std::string reason = tree->GetText();
        if (connected == "true")
            services->PostToGui([] { TxmlAccountsReceived(); });
        else if (connected == "error")
            services->PostToGui([reason] { TxmlAccountsFailed(reason); });
    }
    return true;
}
