#pragma once

#include <string>
#include <vector>

#include "platform/kernel/Types.h"

// One mail part: the part's name, the file name it carries, its bytes and its media type
// (application/octet-stream when empty).
struct SEmailAttachment {
    std::string name;
    std::string fileName;
    std::string content;
    std::string mediaType;
};

// One message; the texts are CP1251. Headers with other than ASCII text are sent as RFC 2047
// words, each holding whole characters.
struct SEmailMessage {
    std::string subject;
    std::vector<std::string> recipients;
    std::vector<SEmailAttachment> attachments;
    std::string body;
    std::string contentType = "text/html";
};

// Sends mail by SMTP, one message per call, on the caller's thread. The settings are process-wide;
// one lock serialises Configure and Send. The server's certificate and host name are always
// verified, against the system's authorities and, when given, the certificates of one PEM file.
class CEmailSender {
public:
    static void Configure(const std::string& host, WORD port, const std::string& sender,
                          const std::string& login, const std::string& password, bool useTls,
                          const std::string& trustedCertificates = {});
    // Returns once the server has accepted the message; throws CEmailSenderException otherwise.
    static void Send(const SEmailMessage& message);

    // The header value as RFC 2047 encoded words when the text is not plain ASCII.
    static std::string EncodeHeader(const std::string& cp1251);
};
