/*
 * Drives the Brevant terminal through COM: one terminal object and up to two slots, one for stocks
 * and one for derivatives, each with its own event sink. CreateRouter builds the router and
 * connects both slots. After that, table rows come in through the callbacks, get their board
 * resolved and go to the common CRouter processing, while orders go out through prepared actions
 * that end in Deliver. The synchronised flags are compared with the sinks to tell when the route
 * is ready or over. The rest checks the COM server and loads and saves the connector's settings.
 */
#include "terminal/connectors/BrevantConnector.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <thread>

#include "terminal/connectors/ConnectorServices.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/StartupDefaults.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/app/settings/StoredPasswords.h"
#include "terminal/connectors/BrevantEvents.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/connectors/RouterOrders.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/foundation/System.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerController.h"

using ConnectorsSettings::ConnectorSettings_Brevant;
using platform::com::Check;
using platform::com::ComPtr;

namespace {

constexpr char kBrevantMessageCaption[] = "Сообщение коннектора Brevant";
// The main window's message, ten seconds after the derivatives slot connected.
constexpr UINT kBrevantConnectCheckMessage = 0x0400 + 100;
constexpr LONG kBrevantSlotParameter = 10;

connectors::IRouteServices* BrevantServices() { return connectors::GetRouteServices(); }

// Without route services the text is dropped, so this may be called at any stage of startup or
// shutdown.
void TellBrevant(const std::string& text) {
    if (connectors::IRouteServices* services = BrevantServices())
        services->ShowError(kBrevantMessageCaption, text, kEventConnectorMessage, true, true);
}

// A success: a warning under its own caption, and a line of the connector log.
void TellBrevantDone(const std::string& caption, const std::string& text) {
    if (connectors::IRouteServices* services = BrevantServices())
        services->ShowError(caption, text, kEventWarning, true, true);
    if (Win32::CLogFile* log = connectors::ActiveConnectorLog())
        log->Write("\n\nShowConnectorMessage:", (caption + " " + text).c_str());
}

// The first router gets 1 and each later one the next number. A callback or posted task that
// carries an older number therefore no longer matches the active router.
unsigned NextBrevantGeneration() {
    static unsigned generation = 0;
    return ++generation;
}

// A text handed to the terminal, or one it gives back.
class CKorvexText {
public:
    // Starts as a null BSTR, ready to receive a text through Out.
    CKorvexText() = default;
    explicit CKorvexText(const std::string& text) : m_text(platform::AllocBstrFromCp1251(text)) {}
    ~CKorvexText() { SysFreeString(m_text); }
    // Two holders of one BSTR would free it twice.
    CKorvexText(const CKorvexText&) = delete;
    CKorvexText& operator=(const CKorvexText&) = delete;
    // Only lends the string: the holder must outlive the call that takes it.
    operator BSTR() const { return m_text; }  // NOLINT: handed as the call's argument
    // The callee overwrites the pointer without freeing it, so the string held before is freed
    // first. This lets one holder serve several calls.
    BSTR* Out() {
        SysFreeString(m_text);
        m_text = nullptr;
        return &m_text;
    }
    std::string Text() const { return platform::Cp1251FromBstr(m_text); }

private:
    BSTR m_text = nullptr;
};

// "%f" whatever the locale.
std::string BrevantFixed(double value) {
    char text[64];
    // Six digits after a point, never a comma: 101.5 becomes "101.500000".
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6).ptr;
    return std::string(text, end);
}

// The cast to unsigned char matters: Cyrillic letters of code page 1251 are negative as plain
// char, and isspace is undefined for such values.
std::string KorvexTrimmedRight(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

std::string BrevantUpper(std::string text) {
    // The same cast as for isspace. Which letters above 127 change depends on the C locale in
    // force.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The build of the oldest terminal the router takes.
int BrevantMinimumBuild() {
    int a = 0, b = 0, c = 0, d = 0;
    std::sscanf(BrevantTerminalMinVersion, "%d.%d.%d.%d", &a, &b, &c, &d);
    return d;
}

// "x64" anywhere but at the very start.
bool NamesX64(const std::string& version) { return version.find("x64", 1) != std::string::npos; }

// Empty when there are no services or no current server controller. It goes into the log header.
std::string BrevantServerLogin() {
    connectors::IRouteServices* services = BrevantServices();
    CServerController* current = services ? services->GetCurrentServerController() : nullptr;
    return current ? current->GetConnectionUser() : std::string();
}

// The router is looked up when the order goes, so an action never reaches a router that has gone.
std::unique_ptr<QvOrder::SOrderAction> MakeBrevantAction(CServerController& server,
                                                         const SOrderDescription& d, bool cancel) {
    return MakeOutsideRouteAction(
        server, d, cancel, kBrevantMessageCaption,
        [](const SOrderDescription& order, bool isCancel, const std::string& price, std::string& failure) {
            // Only an absent router fills the failure text. When Deliver returns false the text
            // stays empty, since Deliver has already shown the reason itself.
            failure.clear();
            CRouter_Brevant* router = ActiveBrevantRouter();
            if (!router) {
                failure = "нет соединения с терминалом Brevant.";
                return false;
            }
            return router->Deliver(order, isCancel, price);
        });
}

}  // namespace

ConnectorSettings_Brevant& BrevantSettings() {
    // Stands in when no Brevant settings are registered, so callers always get a usable reference.
    // It is one shared object, built on the first call.
    static CBrevantConnectorSettings none;
    auto* found = dynamic_cast<ConnectorSettings_Brevant*>(ConnectorsSettings::FindSettings("Brevant"));
    return found ? *found : none;
}

CRouter_Brevant* ActiveBrevantRouter() {
    connectors::IRouteServices* services = BrevantServices();
    // The cast also gives null when the active router belongs to another connector.
    return services ? dynamic_cast<CRouter_Brevant*>(services->GetActiveRouter()) : nullptr;
}

CRouter_Brevant* ActiveBrevantRouter(unsigned generation) {
    CRouter_Brevant* router = ActiveBrevantRouter();
    // A router made after a reconnect has another generation, so events of its predecessor find
    // nothing here.
    return router && router->GetGeneration() == generation ? router : nullptr;
}

// ---- the router ----

CRouter_Brevant::CRouter_Brevant() : m_generation(NextBrevantGeneration()) {
    const ConnectorSettings_Brevant& settings = BrevantSettings();
    // A market takes part only with both host and login filled. Port and password are not asked
    // for here.
    const bool stock = !settings.host.empty() && !settings.login.empty();
    const bool derivatives = !settings.host_f.empty() && !settings.login_f.empty();
    // Thrown before the log is opened or a COM object is made, so there is nothing to undo.
    if (!stock && !derivatives) throw ConnectorsManager::NoLoginInfo{};
    Win32::SLogHeader header;
    header.login = BrevantServerLogin();
    m_log = std::make_unique<Win32::CLogFile>("TMBrevantLog", false, connectors::ConnectorLogFolder().c_str(),
                                              connectors::ConnectorLogSizeLimit(), &header);
    // A raw pointer to the log this router owns. It has to be withdrawn before m_log is destroyed,
    // both in the catch below and in the destructor.
    connectors::ActiveConnectorLog() = m_log.get();
    try {
        Log("connector:", "constructor()");
        ComPtr<IUnknown> terminal;
        Check(terminal.CreateInstance(Korvex::kTerminalClass, CLSCTX_ALL));
        // OleRun brings the object into the running state before its working interface is asked
        // for.
        Check(OleRun(terminal.Get()));
        const HRESULT found = m_terminal.QueryFrom(terminal.Get());
        // A server without the expected interface is not a COM error here. m_terminal stays null,
        // and the check below reports it as a wrong version. Other failures throw.
        if (FAILED(found) && found != E_NOINTERFACE) Check(found);
        // Slots are made only for markets that are set up; the other pointer stays null, and
        // ConnectSlot answers false for it.
        if (stock) m_stockSlot = MakeSlot();
        if (derivatives) m_derivativesSlot = MakeSlot();
        // The null test comes first, though CheckTerminalVersion repeats it. A version it refuses
        // has already been explained to the user.
        if (!m_terminal || !CheckTerminalVersion()) throw ConnectorsManager::WrongBrevantVersion{};
    } catch (...) {
        // No destructor runs for a router that was never made: its log leaves now.
        if (connectors::ActiveConnectorLog() == m_log.get()) connectors::ActiveConnectorLog() = nullptr;
        throw;
    }
}

// Gives a slot that is running and has its parameter set but is not yet opened. Returns null when
// the object lacks the ISlotFace interface; other COM failures throw.
ComPtr<ISlotFace> CRouter_Brevant::MakeSlot() {
    ComPtr<IUnknown> object;
    Check(object.CreateInstance(Korvex::kSlotClass, CLSCTX_ALL));
    Check(OleRun(object.Get()));
    ComPtr<ISlotFace> slot;
    const HRESULT found = slot.QueryFrom(object.Get());
    if (FAILED(found) && found != E_NOINTERFACE) Check(found);
    // Set here, before ConnectSlot can open the slot.
    if (slot) Check(slot->SetSlotParameter(kBrevantSlotParameter));
    return slot;
}

CRouter_Brevant::~CRouter_Brevant() {
    Log("connector:", "destructor()");
    m_connected = false;
    try {
        // The slots are let go while their sinks still exist, and the terminal goes last.
        m_stockSlot.Reset();
        m_derivativesSlot.Reset();
        m_derivativesSink.reset();
        m_stockSink.reset();
        m_terminal.Reset();
    } catch (const _com_error& e) {
        // Errors are told and swallowed, because an exception leaving a destructor would end the
        // program.
        ExplainComError(e);
    } catch (...) {
        TellBrevant("Ошибка Brevant. Исключение. Неизвестное исключение.");
    }
    // The shared pointer is cleared before the log it points to is destroyed on the next line.
    if (connectors::ActiveConnectorLog() == m_log.get()) connectors::ActiveConnectorLog() = nullptr;
    m_log.reset();
}

void CRouter_Brevant::Log(const char* prefix, const std::string& text) {
    // Does nothing once the log is gone, so late calls need no check of their own.
    if (m_log) m_log->Write(prefix, text.c_str());
}

// True for the first call on this router and false afterwards, so the message appears once per
// router. The flag is set even when there are no services to show it.
bool CRouter_Brevant::FirstMissingDealsTable() {
    if (m_missingDealsTold) return false;
    m_missingDealsTold = true;
    if (connectors::IRouteServices* services = BrevantServices())
        services->ShowError(
            "Brevant", "Таблица S_DEALS не получена: сделки Brevant не сверяются с переданными в стратегии.",
            kEventError, true, false);
    return true;
}

void CRouter_Brevant::ExplainComError(const _com_error& error) {
    TellBrevant(std::string("Ошибка Brevant. Исключение. ") + error.ErrorMessage());
}

bool CRouter_Brevant::CheckTerminalVersion() {
    if (!m_terminal) return false;
    // Reads the version through COM and logs each attempt. A failed call throws out of
    // CheckTerminalVersion.
    const auto read = [this] {
        CKorvexText text;
        Check(m_terminal->GetVersionText(text.Out()));
        const std::string version = text.Text();
        Log("Terminal version: ", version);
        return version;
    };
    std::string version = read();
    // An empty answer gets one more try after half a second, during which the calling thread
    // sleeps. A second empty answer is refused.
    if (version.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        version = read();
    }
    if (version.empty()) {
        TellBrevant("Не удалось определить версию COM-сервера. Попробуйте перезагрузить машину.");
        return false;
    }
    if (NamesX64(version)) {
        TellBrevant("Для работы необходима x86 версия COM-сервера. У вас установлена x64.");
        return false;
    }
    Log("SlotFace", connectors::FormatConnectorText("Version: %s", version.c_str()));
    int major = 0, minor = 0, release = 0, build = 0;
    if (std::sscanf(version.c_str(), "KorvexAPI Client %d.%d.%d.%d", &major, &minor, &release, &build) == 4 &&
        build < BrevantMinimumBuild()) {
        TellBrevant(connectors::FormatConnectorText(
            "Для работы с текущей версией Tessamar необходим Бревант-Трейд версии %s или выше.",
            BrevantTerminalMinVersion));
        return false;
    }
    return true;
}

bool CRouter_Brevant::ConnectStockSlot() { return ConnectSlot(false); }
bool CRouter_Brevant::ConnectDerivativesSlot() { return ConnectSlot(true); }

bool CRouter_Brevant::ConnectSlot(bool derivatives) {
    ComPtr<ISlotFace>& slot = derivatives ? m_derivativesSlot : m_stockSlot;
    // Null when the market is not set up or its object lacked the interface.
    if (!slot) return false;
    const ConnectorSettings_Brevant& s = BrevantSettings();
    const std::int32_t number = derivatives ? s.main_slot_f : s.main_slot;
    std::unique_ptr<CSlotEvents>& sink = derivatives ? m_derivativesSink : m_stockSink;
    // The sink is made and advised before Open and Connect, so that events the slot fires during
    // those calls are already received. An earlier sink of this market is destroyed here.
    sink = std::make_unique<CSlotEvents>(this, slot.Get(), number, derivatives ? 1 : 0);
    const HRESULT advised = sink->DispEventAdvise(slot.Get());
    Log("ISlotFaceEvents:",
        connectors::FormatConnectorText("DispEventAdvice() = %d", static_cast<int>(advised)));
    // Only S_OK will do: without events the router would never learn that the slot is synchronised
    // or lost.
    if (advised != S_OK) return false;
    LONG opened = 0;
    Check(slot->Open(number, &opened));
    Log("SlotFace", connectors::FormatConnectorText("Open(%d) = %d", number, static_cast<int>(opened)));
    const std::string& host = derivatives ? s.host_f : s.host;
    const std::string& login = derivatives ? s.login_f : s.login;
    // A negative result means the slot was not opened. This ends the attempt with false and a log
    // line, without a message to the user.
    if (opened < 0 || (!derivatives && (host.empty() || login.empty()))) return false;
    const CKorvexText client(std::string(derivatives ? "SOLTEB2 " : "SOLTEB ") +
                             Win32::GetFileVersionString(nullptr));
    // Given before Connect, with a prefix that differs by market.
    Check(slot->SetClientName(client));
    // Named holders keep the strings alive until Connect returns. The log line below carries the
    // slot number, the result and the terminal's message, not the login or password.
    const CKorvexText hostText(host), loginText(login), password(derivatives ? s.password_f : s.password);
    CKorvexText message;
    LONG connected = 0;
    Check(slot->Connect(hostText, loginText, password, message.Out(), &connected));
    Log("SlotFace:",
        connectors::FormatConnectorText("Connect(%d) = %d; ", number, static_cast<int>(connected)) +
            message.Text());
    // Connected here does not yet mean ready: m_connected is set later, in OnSlotSynchronized.
    if (connected == Korvex::kConnected) {
        if (derivatives)
            if (app::IMainWindowServices* window = ConnectorServices().window)
                window->PostToMainWindowLater(kBrevantConnectCheckMessage);
        return true;
    }
    TellBrevant(
        std::string(derivatives ? "Коннектор Brevant(срочный рынок)" : "Коннектор Brevant(фондовый рынок)") +
        " Подключение не удалось. " + message.Text());
    // This result concerns the whole terminal, not one market, so it is stopped and the exception
    // abandons router creation. As stocks are connected first, derivatives are then not tried at
    // all.
    if (connected == Korvex::kTerminalNotInitialised) {
        if (m_terminal) Check(m_terminal->StopTerminal());
        throw ConnectorsManager::BrevantInitError{};
    }
    // Any other refusal costs only this market; CreateRouter goes on with the other one.
    return false;
}

void CRouter_Brevant::StopTerminal() {
    // Throws _com_error on failure, which the caller has to catch.
    if (m_terminal) Check(m_terminal->StopTerminal());
}

// One connected market is enough for 2; 0 means neither sink reports a connection. Synchronisation
// plays no part.
int CRouter_Brevant::get_status() {
    if (m_stockSink && m_stockSink->IsConnected()) return 2;
    if (m_derivativesSink && m_derivativesSink->IsConnected()) return 2;
    return 0;
}

// Returns the terminal's version text, not a user's login. It needs the stock slot, so a router
// with derivatives alone gives an empty string, as do a lost terminal and a failed call.
std::string CRouter_Brevant::get_login() {
    if (!m_stockSlot || !m_terminal || m_terminalLost) return {};
    try {
        CKorvexText text;
        Check(m_terminal->GetVersionText(text.Out()));
        return text.Text();
    } catch (const _com_error&) {
        return {};
    }
}

void CRouter_Brevant::ping() {
    // Once the terminal is marked lost, later pings stop here, so the loss is told and handled
    // only once.
    if (!m_terminal || m_terminalLost) return;
    const ConnectorSettings_Brevant& s = BrevantSettings();
    if (!m_stockSlot && !m_derivativesSlot) return;
    // One slot is enough to see whether the terminal answers; stocks are preferred.
    const LONG slot = m_stockSlot ? s.main_slot : s.main_slot_f;
    bool answered = false;
    try {
        VARIANT answer;
        VariantInit(&answer);
        // Only the success of the call counts. The answer itself is not looked at, but
        // VariantClear must free whatever it carries.
        answered = SUCCEEDED(m_terminal->PingSlot(slot, &answer));
        VariantClear(&answer);
    } catch (...) {
    }
    if (answered) return;
    // The broker's terminal has gone: this route goes with it, the server connections stay.
    m_terminalLost = true;
    Log("connector:", "ping failed");
    const std::string text = "Терминал \"Бревант-Трейд\" не отвечает. Коннектор Brevant отключен.";
    TellBrevant(text);
    connectors::IRouteServices* services = BrevantServices();
    if (!services) return;
    services->GetStrategies().OnConnectionLost(0, text);
    // The release is posted, not made here, so that the router is not released from inside its own
    // method. The task captures the generation and not this, because the router may be gone or
    // replaced by the time it runs.
    services->PostToGui([generation = m_generation] {
        connectors::IRouteServices* gui = BrevantServices();
        // Releases only if the active router is still the one whose ping failed.
        if (gui && ActiveBrevantRouter(generation)) gui->ReleaseRouter();
    });
}

void CRouter_Brevant::drop_connection() {
    Log("connector:", "drop_connection()");
    const ConnectorSettings_Brevant& s = BrevantSettings();
    if (ConnectorsManager::ConnectorInfo* info = ConnectorsManager::GetActiveConnectorInfo()) {
        std::string login = info->GetLogin();
        // Both market marks come off, since both slots are being closed.
        for (const char* mark : {" ФР", " СР"})
            for (auto at = login.find(mark); at != std::string::npos; at = login.find(mark))
                login.erase(at, std::char_traits<char>::length(mark));
        info->SetLogin(login);
    }
    try {
        // Borrowed pointers, valid while the router holds its sinks and slots. Derivatives are
        // taken down first.
        const struct {
            CSlotEvents* sink;
            ISlotFace* slot;
            std::int32_t number;
        } markets[] = {{m_derivativesSink.get(), m_derivativesSlot.Get(), s.main_slot_f},
                       {m_stockSink.get(), m_stockSlot.Get(), s.main_slot}};
        for (const auto& m : markets) {
            // No sink means ConnectSlot never got as far as opening this market.
            if (!m.sink) continue;
            // A terminal that has gone is asked nothing more.
            if (m.slot && !m_terminalLost) {
                // Disconnect goes before Close. A slot that was opened but never connected skips
                // this step and is still closed below.
                if (m.sink->IsConnected()) {
                    CKorvexText message;
                    LONG result = 0;
                    Check(m.slot->Disconnect(message.Out(), &result));
                    Log("SlotFace:", connectors::FormatConnectorText("Disconnect(%d) - %s", m.number,
                                                                     message.Text().c_str()));
                }
                if (m.sink->IsOpened()) {
                    LONG result = 0;
                    // Close takes the id kept by the sink, while the log shows the configured slot
                    // number.
                    Check(m.slot->Close(m.sink->GetOpenId(), &result));
                    Log("SlotFace:", connectors::FormatConnectorText("Close(%d) = %d", m.number,
                                                                     static_cast<int>(result)));
                }
            }
            // Done after Disconnect and Close, so that events fired by them still reach the sink.
            // It is done for a lost terminal too.
            m.sink->DispEventUnadvise();
        }
    } catch (const _com_error& e) {
        ExplainComError(e);
        // An error ends the loop at once. m_connected is cleared only when both markets went
        // through without one.
        return;
    } catch (...) {
        TellBrevant("Ошибка Brevant. Исключение. Неизвестное исключение.");
        return;
    }
    m_connected = false;
}

void CRouter_Brevant::process_disconnected() {
    // The flags are taken afresh from the sinks. If stocks are lost while derivatives stay
    // connected, the second flag is true and the method returns, keeping the route.
    m_stockSynchronised = m_stockSink && m_stockSink->IsConnected();
    m_derivativesSynchronised = m_derivativesSink && m_derivativesSink->IsConnected();
    if (m_stockSynchronised || m_derivativesSynchronised) return;
    connectors::IRouteServices* services = BrevantServices();
    // Saved before the base class takes the route down.
    if (CSettings* settings = services ? services->GetSettings() : nullptr) settings->Save();
    // The lost route releases the router and the servers' connections with it.
    CRouter::process_disconnected();
    Log("event:", "CRouter_Brevant::process_disconnected()");
}

void CRouter_Brevant::OnSlotSynchronized(std::int32_t slotNumber) {
    const ConnectorSettings_Brevant& s = BrevantSettings();
    // Two separate tests, so equal slot numbers in the settings mark both markets.
    if (slotNumber == s.main_slot) m_stockSynchronised = true;
    if (slotNumber == s.main_slot_f) m_derivativesSynchronised = true;
    const bool stock = m_stockSink && m_stockSink->IsConnected();
    const bool derivatives = m_derivativesSink && m_derivativesSink->IsConnected();
    // Waits until every connected market is synchronised. With both connected and stocks first,
    // derivatives are connected but not yet synchronised, so this returns; the second event then
    // passes. A market that is not connected has false on both sides and does not hold up the
    // other.
    if (stock != m_stockSynchronised || derivatives != m_derivativesSynchronised) return;
    m_connected = true;
    // The strategies are synchronised only now, once rows of all the connected markets can be
    // relied on.
    if (connectors::IRouteServices* services = BrevantServices())
        services->GetStrategies().SynchronizeOnConnect();
    Log("connector:", "Connector is ready");
}

void CRouter_Brevant::ShowConnectorText(const std::string& text) { TellBrevant(text); }

void CRouter_Brevant::OnSlotDisconnected(const std::string& text) {
    TellBrevant("Disconnected: " + text);
    // Cleared by the loss of either slot, even if the other one stays. The next completed
    // synchronisation sets it again.
    m_connected = false;
}

// Fills in the board and short name of a row from the terminal, changing the block in place. False
// means the row cannot be placed, and the callers then drop it.
bool CRouter_Brevant::ResolveRowBoard(SOrderInstrument& block) {
    connectors::IRouteServices* services = BrevantServices();
    QvModel::CModel* model = services ? services->GetModel(0) : nullptr;
    // Codes are compared exactly below, so trailing blanks would make a known board look unknown.
    block.secCode = KorvexTrimmedRight(block.secCode);
    block.known |= SOrderInstrument::kSecCodeKnown;
    block.board = KorvexTrimmedRight(block.board);
    if (!model) return false;
    QvModel::CMarketMap markets;
    model->GetAvailableMarkets(markets);
    const bool available = std::any_of(markets.begin(), markets.end(), [&](const auto& entry) {
        // Entries with id -1 do not count as available markets.
        return entry.second.id != -1 && entry.second.code == block.board;
    });
    if (available) {
        const SSecurityInfo instrument = model->GetInstrumentBySecCode(block.board, block.secCode);
        // The board is accepted even when the model does not know the instrument; only the short
        // name is then left unset.
        block.boardKnown = 1;
        // An instrument the model lacks is looked for again by the writer.
        if (instrument.rowId != -1) {
            block.shortName = instrument.shortName;
            block.known |= SOrderInstrument::kShortNameKnown;
        }
        return true;
    }
    // The row's own board is not one of the model's markets. The code is looked up in these two
    // tables, and the first match replaces the board with the market found there.
    for (const char* table : {"QUOTES_PSFU", "QUOTES_PSOP"}) {
        std::string market;
        SSecurityInfo instrument;
        // Two ways of searching: the table is skipped only when both fail.
        if (!model->IsInstrumentOfTable(table, block.secCode, market, instrument) &&
            !model->FindInstrumentOfTableByCode(table, block.secCode, market, instrument))
            continue;
        block.board = market;
        block.boardKnown = 1;
        // The code serves as the name when the model has none, so the known flag below never
        // covers an empty name unless the code is empty too.
        block.shortName = instrument.shortName.empty() ? block.secCode : instrument.shortName;
        block.known |= SOrderInstrument::kShortNameKnown;
        return true;
    }
    Log("SlotTable",
        connectors::FormatConnectorText("Add trade failed. Wrong secboard %s.", block.board.c_str()));
    return false;
}

void CRouter_Brevant::OnTradeRow(SExtDeal& deal, const std::string& rowText) {
    Log("SlotTable:", "TRADES; AddRow( " + rowText + " );");
    // An unresolved trade stays in the log only.
    if (ResolveRowBoard(deal)) CRouter::process_deal(deal);
}

void CRouter_Brevant::OnOrderRowAdded(SExtOrder& order, const std::string& rowText) {
    Log("SlotTable:", "ORDERS; AddRow( " + rowText + " );");
    if (ResolveRowBoard(order)) CRouter::process_order(order);
}

// Added and updated rows take the same path into process_order; only the log text differs.
void CRouter_Brevant::OnOrderRowUpdated(SExtOrder& order, const std::string& rowText) {
    Log("SlotTable:", "ORDERS; UpdateRow( " + rowText + " )");
    if (ResolveRowBoard(order)) CRouter::process_order(order);
}

void CRouter_Brevant::OnTradingAccountRow(const SBrevantAccount& account, const std::string& rowText) {
    Log("SlotTable:", "TRDACC; AddRow( " + rowText + " )");
    const ConnectorSettings_Brevant& s = BrevantSettings();
    // A later row for the same slot replaces the earlier one, and rows of other slots are ignored.
    // DeliverOrder takes its account from here, so an order sent before the row arrives carries an
    // empty account.
    if (account.slotNumber == s.main_slot)
        m_stockAccount = account;
    else if (account.slotNumber == s.main_slot_f)
        m_derivativesAccount = account;
}

void CRouter_Brevant::position_update(SExtPosition& position, bool derivatives, const std::string& rowText) {
    Log("SlotTable:", "HOLDING; UpdateRow( " + rowText + " )");
    connectors::IRouteServices* services = BrevantServices();
    QvModel::CModel* model = services ? services->GetModel(0) : nullptr;
    if (!model) return;
    // Holding rows are looked up on one fixed board per market, so no board is resolved as it is
    // for trades and orders.
    const std::string board = derivatives ? "PSFU" : "TQBR";
    // The name is tried as a security code first, then through the model's other lookup.
    SSecurityInfo instrument = model->GetInstrumentBySecCode(board, position.name);
    if (instrument.rowId == -1) instrument = model->GetInstrument(board, position.name);
    // An instrument the model lacks has no lot to count the pieces by: the row would be wrong.
    if (instrument.rowId == -1) {
        Log("SlotTable", connectors::FormatConnectorText("Add position failed. Unknown instrument %s.",
                                                         position.name.c_str()));
        return;
    }
    position.instrumentType = 2;
    position.shortName = instrument.shortName;
    position.board = board;
    // Stock holdings arrive in lots and are passed on in pieces: 3 lots of 10 become "30".
    // Derivatives keep their count, so 3 stays "3".
    const long long factor = derivatives ? 1 : instrument.lotSize;
    // A text that does not start with a number counts as 0.
    position.currentPosition = std::to_string(std::atoll(position.currentPosition.c_str()) * factor);
    process_position(position);
}

// ---- orders ----

bool CRouter_Brevant::MarketSlot(const SOrderDescription& d, bool cancel, ISlotFace*& slot) {
    const bool derivatives = QvModel::CModel::IsDerivativesMarket(d.board);
    // The caller gets a borrowed pointer, to be used only when the method returns true.
    slot = derivatives ? m_derivativesSlot.Get() : m_stockSlot.Get();
    const CSlotEvents* sink = derivatives ? m_derivativesSink.get() : m_stockSink.get();
    // Needs a slot, a sink that reports a connection and a terminal that has not been lost.
    // Otherwise the user is told which market is not connected, in words that differ for an order
    // and a cancel.
    if (slot && sink && sink->IsConnected() && !m_terminalLost) return true;
    TellBrevant(std::string(cancel ? "Невозможно снять заявку. " : "Невозможно выставить заявку. ") +
                (derivatives ? "Отсутствует подключение к срочному рынку(FORTS)."
                             : "Отсутствует подключение к фондовому рынку(ММВБ).") +
                " Проверьте настройки подключения к Бреванту.");
    return false;
}

bool CRouter_Brevant::order_prepare(COrder* order) {
    connectors::IRouteServices* services = BrevantServices();
    CServerController* server = services ? services->GetServerController(0) : nullptr;
    if (!order || !services || !server) return false;
    // Preparing an order twice keeps the first action.
    if (order->GetReadyAction()) return true;
    // A reference: what is resolved below stays in the order itself.
    SOrderDescription& d = order->GetDescription();
    if (!d.boardKnown || d.board.empty() || !(d.known & SOrderInstrument::kShortNameKnown) ||
        !(d.known & SOrderInstrument::kSecCodeKnown))
        connectors::ResolveOrderInstrument(*services, d);
    // An order without its market's slot is refused before the user is asked.
    ISlotFace* slot = nullptr;
    if (!MarketSlot(d, false, slot)) return false;
    auto action = MakeBrevantAction(*server, d, false);
    // If this answers false, the action is discarded and the order stays unprepared.
    if (!QvOrder::ReadyOrders(*action)) return false;
    // The order owns the action from here on.
    order->SetReadyAction(std::move(action));
    return true;
}

bool CRouter_Brevant::order_send(COrder* order) { return SendPreparedOrder(*this, order, "CRouter_Brevant"); }

// A cancel has no separate prepare step: the helper is handed the function that builds the action.
bool CRouter_Brevant::order_cancel(COrder* order) { return SendOutsideCancel(order, MakeBrevantAction); }

// The border for exceptions on the way to the terminal: whatever the COM calls throw is shown to
// the user and becomes false.
bool CRouter_Brevant::Deliver(const SOrderDescription& d, bool cancel, const std::string& price) {
    try {
        return cancel ? DeliverCancel(d) : DeliverOrder(d, price);
    } catch (const _com_error& e) {
        ExplainComError(e);
    } catch (...) {
        TellBrevant("Ошибка Brevant. Исключение. Неизвестное исключение.");
    }
    return false;
}

bool CRouter_Brevant::DeliverOrder(const SOrderDescription& order, const std::string& price) {
    // A copy, because resolving the instrument writes into the description.
    SOrderDescription d = order;
    connectors::IRouteServices* services = BrevantServices();
    if (services && !(d.known & SOrderInstrument::kShortNameKnown))
        connectors::ResolveOrderInstrument(*services, d);
    ISlotFace* slot = nullptr;
    // Checked again although order_prepare did so, since the connection may have gone in between.
    if (!MarketSlot(d, false, slot)) return false;
    const ConnectorSettings_Brevant& s = BrevantSettings();
    const bool derivatives = QvModel::CModel::IsDerivativesMarket(d.board);
    const bool atMarket = d.orderType == 1;
    // The gate wrote the price on the instrument's step in the C format.
    double value = 0;
    if (d.orderType == 2) {
        value = d.price;
        // The text wins over d.price: "101.25" gives 101.25 in any locale. If it cannot be parsed,
        // from_chars leaves the value alone and d.price is sent. Order types other than 2 send 0.
        if (!price.empty()) std::from_chars(price.data(), price.data() + price.size(), value);
    }
    int strategy = 0;
    // "Str12" gives strategy 12; a source of any other form gives 0.
    if (std::sscanf(d.source.c_str(), "Str%d", &strategy) != 1) strategy = 0;
    const std::string account = derivatives ? m_derivativesAccount.account : m_stockAccount.account;
    // For derivatives the class is the part of the code before the first dash: "AB-9.30" gives
    // "AB". Without a dash the whole code is used, because find then returns npos.
    const std::string classCode = derivatives ? d.secCode.substr(0, d.secCode.find('-')) : d.board;
    const std::string shortName = derivatives ? std::string() : d.shortName;
    // The client field differs by market: the account followed by a slash for derivatives, the
    // login in capitals for stocks.
    const std::string client = derivatives ? m_derivativesAccount.account + "/" : BrevantUpper(s.login);
    const std::string strategyText = std::to_string(strategy);
    const LONG quantity = static_cast<LONG>(static_cast<std::uint32_t>(d.quantity));
    // Any direction other than 1 is sent as a sale.
    const char* direction = d.direction == 1 ? "B" : "S";
    // Named holders again, so that the strings live through AddOrder.
    const CKorvexText accountText(account), directionText(direction), typeText(atMarket ? "M" : "L"),
        first("S"), second(" "), third("P"), classText(classCode), code(d.secCode), name(shortName),
        clientText(client), strategyNumber(strategyText);
    CKorvexText message;
    LONG result = 0;
    // Two kinds of failure: a failed COM call throws to Deliver, while a refusal by the terminal
    // comes back as a nonzero result with its reason in the message.
    Check(slot->AddOrder(accountText, directionText, typeText, first, second, third, classText, code, name,
                         value, quantity, clientText, strategyNumber, message.Out(), &result));
    Log("SlotFace:",
        connectors::FormatConnectorText("AddOrder(%d, ", derivatives ? s.main_slot_f : s.main_slot) +
            account + ", " + direction + ", " + (atMarket ? "M, " : "L, ") + "S, ,P, " + classCode + ", " +
            d.secCode + ", " + shortName + ", " + BrevantFixed(value) + ", " +
            connectors::FormatConnectorText("%d, ", static_cast<int>(quantity)) + client + ", " +
            strategyText + ", " + message.Text() +
            connectors::FormatConnectorText(") = %d", static_cast<int>(result)));
    if (result != 0) {
        TellBrevant(message.Text());
        // Besides the message to the user, the refusal is recorded with the order's description.
        connectors::LogRefusedStrategyOrder("CRouter_Brevant.", d, message.Text());
        return false;
    }
    TellBrevantDone("Заявка выставлена.", message.Text());
    return true;
}

bool CRouter_Brevant::DeliverCancel(const SOrderDescription& d) {
    ISlotFace* slot = nullptr;
    if (!MarketSlot(d, true, slot)) return false;
    const ConnectorSettings_Brevant& s = BrevantSettings();
    const bool derivatives = QvModel::CModel::IsDerivativesMarket(d.board);
    CKorvexText message;
    LONG result = 0;
    // The order number alone names the order; the board serves only to pick the slot.
    Check(slot->DeleteOrder(d.orderNumber, message.Out(), &result));
    Log("SlotFace:",
        connectors::FormatConnectorText("DeleteOrder(%d, %lld,", derivatives ? s.main_slot_f : s.main_slot,
                                        static_cast<long long>(d.orderNumber)) +
            message.Text() + connectors::FormatConnectorText(") = %d", static_cast<int>(result)));
    // A cancel the terminal refused did not happen: it is told as the terminal says, not as done.
    if (result != 0) {
        TellBrevant(message.Text());
        return false;
    }
    TellBrevantDone("Заявка снята.", message.Text());
    return true;
}

// ---- the main window's check ----

void OnBrevantConnectCheck() {
    if (!ConnectorsSettings::ConnectorsEnabled()) return;
    CRouter_Brevant* router = ActiveBrevantRouter();
    const CSlotEvents* sink = router ? router->GetDerivativesSink() : nullptr;
    // No sink covers three cases: no router, a router of another connector, and derivatives that
    // were never tried. In none of them is the terminal stopped.
    if (!sink || sink->IsConnected()) return;
    try {
        router->StopTerminal();
    } catch (const _com_error& e) {
        TellBrevant(std::string("Ошибка Brevant. Исключение. ") + e.ErrorMessage());
    }
}

// ---- the trading page's check ----

bool CheckBrevantComServer() {
    ConnectorsManager::ConnectorInfo* active = ConnectorsManager::GetActiveConnectorInfo();
    // A working router proves that the server is usable, so no second terminal object is made.
    if (active && active->GetId() == "Brevant" && active->GetRouter()) return true;
    std::string version;
    try {
        ComPtr<IKorvexTerminal> terminal;
        // The working interface is asked for directly, so a server that is not installed or does
        // not offer it ends in the catch as false.
        Check(terminal.CreateInstance(Korvex::kTerminalClass, CLSCTX_ALL));
        CKorvexText text;
        Check(terminal->GetVersionText(text.Out()));
        version = text.Text();
    } catch (const _com_error&) {
        return false;
    }
    // Only the x64 mark is refused here. An empty version or an old build passes and is judged
    // when the router is made.
    if (NamesX64(version)) {
        if (connectors::IRouteServices* services = BrevantServices())
            services->ShowError("Внимание, пользователь!",
                                "Для работы необходима x86 версия COM-сервера. У вас установлена x64.",
                                kEventError, true, true);
        return false;
    }
    return true;
}

// ---- the connector ----

std::unique_ptr<CRouter> Brevant_connector_info::CreateRouter() {
    auto router = std::make_unique<CRouter_Brevant>();
    const bool stock = router->ConnectStockSlot();
    // Both results are taken before the test, so a connected stock slot does not keep derivatives
    // from being tried. One success is enough.
    const bool derivatives = router->ConnectDerivativesSlot();
    // The half-made router is destroyed as the exception leaves, which releases its slots and
    // closes its log.
    if (!stock && !derivatives) throw ConnectorsManager::BrevantInitError{};
    return router;
}

// ---- settings ----

namespace {

// The values whose change Save reports, for one market. Slot numbers, strategy ids and the other
// options are not among them.
struct SBrevantStoredMarket {
    std::string host, port, login, password;
    bool operator==(const SBrevantStoredMarket&) const = default;
};

// The suffix picks the market: "" reads "host", "_f" reads "host_f". A port that is not stored
// reads as "", not as the "7800" Load falls back to, so such a block counts as changed against the
// default port.
SBrevantStoredMarket ReadBrevantMarket(const Win32::CConfigNode& node, const char* suffix) {
    const auto text = [&](const char* name) {
        return node.GetAttribute((std::string(name) + suffix).c_str(), "");
    };
    return {text("host"), text("port"), text("login"),
            ConnectorsSettings::LoadPassword(node, (std::string("password") + suffix).c_str())};
}

}  // namespace

// Loading from a newly created node gives every field its default, so the defaults are written
// only in Load.
CBrevantConnectorSettings::CBrevantConnectorSettings() { Load(*Win32::CConfigNode::Create("Brevant")); }

void CBrevantConnectorSettings::Load(const Win32::CConfigNode& node) {
    host = node.GetAttribute("host", "");
    port = node.GetAttribute("port", "7800");
    login = node.GetAttribute("login", "");
    strategyid = node.GetAttribute("strategyid", "0");
    // The default slots are 0 here and 1 for derivatives. They should differ, because events and
    // account rows are assigned to a market by slot number alone.
    main_slot = node.GetAttributeInt("main_slot", 0);
    send_all_deals = node.GetAttributeInt("send_all_deals", 0);
    load_deals_on_connect = node.GetAttributeInt("load_deals_on_connect", 0);
    password = ConnectorsSettings::LoadPassword(node, "password");
    host_f = node.GetAttribute("host_f", "");
    port_f = node.GetAttribute("port_f", "7800");
    login_f = node.GetAttribute("login_f", "");
    strategyid_f = node.GetAttribute("strategyid_f", "0");
    main_slot_f = node.GetAttributeInt("main_slot_f", 1);
    send_all_deals_f = node.GetAttributeInt("send_all_deals_f", 0);
    load_deals_on_connect_f = node.GetAttributeInt("load_deals_on_connect_f", 0);
    price_slide_f = node.GetAttributeDouble("price_slide_f", 1);
    password_f = ConnectorsSettings::LoadPassword(node, "password_f");
}

// Writes every field into the node in any case. The result tells only whether host, port, login or
// password of either market differs from what is stored.
bool CBrevantConnectorSettings::Save(Win32::CConfigNode& node) {
    // Stays false when the stored settings cannot be read, and the writing below still goes on.
    bool changed = false;
    try {
        const Win32::CConfigNode* stored = nullptr;
        // The result is kept in root while stored is being read through the pointer this call
        // fills in.
        const auto root = ConnectorsSettings::LoadStoredSettings("Brevant", stored);
        changed =
            !(ReadBrevantMarket(*stored, "") == SBrevantStoredMarket{host, port, login, password}) ||
            !(ReadBrevantMarket(*stored, "_f") == SBrevantStoredMarket{host_f, port_f, login_f, password_f});
    } catch (...) {
        // A settings file without the block: nothing to compare with.
    }
    node.SetAttribute("host", host.c_str());
    node.SetAttribute("port", port.c_str());
    node.SetAttribute("login", login.c_str());
    node.SetAttribute("strategyid", strategyid.c_str());
    node.SetAttributeInt("main_slot", main_slot);
    node.SetAttributeInt("send_all_deals", send_all_deals);
    node.SetAttributeInt("load_deals_on_connect", load_deals_on_connect);
    // Passwords go through their own helper, the counterpart of LoadPassword, and not through
    // SetAttribute like the other texts.
    ConnectorsSettings::SavePassword(node, "password", password, "Brevant");
    node.SetAttribute("host_f", host_f.c_str());
    node.SetAttribute("port_f", port_f.c_str());
    node.SetAttribute("login_f", login_f.c_str());
    node.SetAttribute("strategyid_f", strategyid_f.c_str());
    node.SetAttributeInt("main_slot_f", main_slot_f);
    node.SetAttributeInt("send_all_deals_f", send_all_deals_f);
    node.SetAttributeInt("load_deals_on_connect_f", load_deals_on_connect_f);
    node.SetAttributeDouble("price_slide_f", price_slide_f);
    ConnectorsSettings::SavePassword(node, "password_f", password_f, "Brevant");
    return changed;
}
