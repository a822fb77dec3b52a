#include "terminal/connectors/TxmlCommands.h"

#include "terminal/foundation/ConfigNode.h"

namespace TXML {

namespace {

std::string Escape(const std::string& value, bool attribute) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += attribute ? "&quot;" : "\"";
                break;
            default:
                out += c;
        }
    }
    return out;
}

void Element(std::string& out, const char* name, const std::string& value) {
    out += '<';
    out += name;
    out += '>';
    out += XmlText(value);
    out += "</";
    out += name;
    out += '>';
}

}  // namespace

std::string XmlText(const std::string& value) { return Escape(value, false); }
std::string XmlAttribute(const std::string& value) { return Escape(value, true); }

OutputCommand::OutputCommand(std::string id) : m_id(std::move(id)) {}
OutputCommand::~OutputCommand() = default;

void OutputCommand::RenderHeader(std::string& out) const {
    out += "<command id=\"" + XmlAttribute(m_id) + "\">";
}

void OutputCommand::RenderFooter(std::string& out) const { out += "</command>"; }

std::string OutputCommand::Render() const {
    std::string out;
    RenderHeader(out);
    RenderBody(out);
    RenderFooter(out);
    return out;
}

void OutputCommand::SetAnswer(std::unique_ptr<Win32::CConfigNode> answer) { m_answer = std::move(answer); }

OutputConnect::OutputConnect(std::string login, std::string password, std::string host, std::string port)
    : OutputCommand("connect"),
      login(std::move(login)),
      password(std::move(password)),
      host(std::move(host)),
      port(std::move(port)) {}

void OutputConnect::RenderBody(std::string& out) const { RenderWith(out, password); }

std::string OutputConnect::RenderForLog() const {
    std::string out;
    RenderHeader(out);
    RenderWith(out, kLoggedPasswordMask);
    RenderFooter(out);
    return out;
}

void OutputConnect::RenderWith(std::string& out, const std::string& shownPassword) const {
    Element(out, "login", login);
    Element(out, "password", shownPassword);
    Element(out, "host", host);
    Element(out, "port", port);
    Element(out, "logsdir", logsFolder);
    Element(out, "micex_registers", registerFlag);
    out += "<notes_file>.\\transaq.notes</notes_file>";
    if (logLevel >= 1 && logLevel <= 3) out += "<loglevel>" + std::to_string(logLevel - 1) + "</loglevel>";
    out += autoPositions ? "<autopos>true</autopos>" : "<autopos>false</autopos>";
    out += "<session_timeout>300</session_timeout>";
    out += "<request_timeout>30</request_timeout>";
}

OutputOrderSend::OutputOrderSend() : OutputCommand("neworder") {}

void OutputOrderSend::RenderBody(std::string& out) const {
    Element(out, "secid", secid);
    Element(out, "client", client);
    if (byMarket)
        out += "<bymarket/>";
    else
        Element(out, "price", price);
    if (useCredit) out += "<usecredit/>";
    Element(out, "quantity", quantity);
    Element(out, "brokerref", brokerref);
    if (direction == 1) out += "<buysell>B</buysell>";
    if (direction == 2) out += "<buysell>S</buysell>";
}

OutputDropOrder::OutputDropOrder(std::int64_t id) : OutputCommand("cancelorder"), transactionId(id) {}

void OutputDropOrder::RenderBody(std::string& out) const {
    out += "<transactionid>" + std::to_string(transactionId) + "</transactionid>";
}

OutputNewPswd::OutputNewPswd(std::string newPass, std::string oldPass)
    : OutputCommand("change_pass"), newPassword(std::move(newPass)), oldPassword(std::move(oldPass)) {}

void OutputNewPswd::RenderHeader(std::string& out) const {
    out += "<command id=\"change_pass\" oldpass=\"" + XmlAttribute(oldPassword) + "\" newpass=\"" +
           XmlAttribute(newPassword) + "\" />";
}

std::string OutputNewPswd::RenderForLog() const {
    return std::string("<command id=\"change_pass\" oldpass=\"") + kLoggedPasswordMask + "\" newpass=\"" +
           kLoggedPasswordMask + "\" />";
}

void OutputGetSecurities::RenderHeader(std::string& out) const { out += "<command id=\"get_securities\" />"; }

}  // namespace TXML
