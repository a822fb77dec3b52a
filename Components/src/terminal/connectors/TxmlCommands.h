#pragma once
// The commands the terminal gives the Transaq XML connector library: each one XML text, rendered as
// header, body and footer with no blanks or line ends between the elements, in CP1251 (the binder
// sends it as UTF-8). Values are written as XML: "&", "<" and ">" as entities in element content, the
// double quote as well in attribute values. A command owns the answer tree the binder gives it.

#include <cstdint>
#include <memory>
#include <string>

namespace Win32 {
class CConfigNode;
}

namespace TXML {

// A value placed into element content, or into a double-quoted attribute value.
std::string XmlText(const std::string& value);
std::string XmlAttribute(const std::string& value);

class OutputInterface {
public:
    virtual ~OutputInterface() = default;
    virtual void RenderHeader(std::string& out) const = 0;
    virtual void RenderBody(std::string& out) const = 0;
    virtual void RenderFooter(std::string& out) const = 0;
};

class OutputCommand : public OutputInterface {
public:
    explicit OutputCommand(std::string id);
    ~OutputCommand() override;

    // "<command id=\"...\">"
    void RenderHeader(std::string& out) const override;
    void RenderBody(std::string&) const override {}
    // "</command>"
    void RenderFooter(std::string& out) const override;

    // Header, body and footer.
    std::string Render() const;
    // The text the connector log keeps: the command as sent, or with its passwords masked.
    virtual std::string RenderForLog() const { return Render(); }

    const std::string& GetId() const { return m_id; }
    // The library's answer; null until one was given (none when the library is not loaded).
    const Win32::CConfigNode* GetAnswer() const { return m_answer.get(); }
    void SetAnswer(std::unique_ptr<Win32::CConfigNode> answer);

private:
    std::string m_id;
    std::unique_ptr<Win32::CConfigNode> m_answer;
};

// What replaces a password in a logged command.
inline constexpr const char* kLoggedPasswordMask = "********";

class OutputConnect : public OutputCommand {
public:
    OutputConnect(std::string login, std::string password, std::string host, std::string port);
    void RenderBody(std::string& out) const override;
    std::string RenderForLog() const override;

    std::string login, password, host, port;
    std::string logsFolder = ".\\";
    std::string registerFlag = "true";
    // 1, 2, 3 give the connector's levels 0, 1, 2; any other none.
    int logLevel = 3;
    bool autoPositions = true;

private:
    void RenderWith(std::string& out, const std::string& shownPassword) const;
};

class OutputOrderSend : public OutputCommand {
public:
    OutputOrderSend();
    void RenderBody(std::string& out) const override;

    std::string secid, client, price, quantity, brokerref;
    bool byMarket = false;
    bool useCredit = true;
    int direction = 0;  // 1 buy, 2 sell; anything else sends no side
};

class OutputDropOrder : public OutputCommand {
public:
    explicit OutputDropOrder(std::int64_t transactionId);
    void RenderBody(std::string& out) const override;

    std::int64_t transactionId;
};

class OutputNewPswd : public OutputCommand {
public:
    OutputNewPswd(std::string newPassword, std::string oldPassword);
    // The whole command: one empty element.
    void RenderHeader(std::string& out) const override;
    void RenderFooter(std::string&) const override {}
    std::string RenderForLog() const override;

    std::string newPassword, oldPassword;
};

class OutputGetSecurities : public OutputCommand {
public:
    OutputGetSecurities() : OutputCommand("get_securities") {}
    void RenderHeader(std::string& out) const override;
    void RenderFooter(std::string&) const override {}
};

class OutputGetConnectorVersion : public OutputCommand {
public:
    OutputGetConnectorVersion() : OutputCommand("get_connector_version") {}
};

// Sent as it stands, without conversion or logging.
inline constexpr const char* kDisconnectCommand = "<command id=\"disconnect\"/>";

}  // namespace TXML
