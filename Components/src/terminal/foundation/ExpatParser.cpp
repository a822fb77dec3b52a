#include "terminal/foundation/ExpatParser.h"

#include <expat.h>

#include <climits>

#include "platform/text/Text.h"
#include "terminal/foundation/Exception.h"

namespace Win32 {
namespace {

int ReadAsCp1251(void*, const XML_Char*, XML_Encoding* info) {
    for (int b = 0; b < 256; ++b)
        info->map[b] = static_cast<int>(platform::text::Cp1251ToCodePoint(static_cast<unsigned char>(b)));
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

}  // namespace

CExpatParser::CExpatParser() {
    m_parser = XML_ParserCreate(nullptr);
    if (!m_parser) throw CException("CExpatParser::CExpatParser", "Failed to create XML parser");
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, &CExpatParser::StartHandler, &CExpatParser::EndHandler);
    XML_SetCharacterDataHandler(m_parser, &CExpatParser::CharacterHandler);
    XML_SetUnknownEncodingHandler(m_parser, &ReadAsCp1251, nullptr);
}

CExpatParser::~CExpatParser() { XML_ParserFree(m_parser); }

// Exceptions must not cross expat's C frames: the handler's error is kept, the parse stopped, and
// the error thrown again once expat has returned.
template <typename F>
void CExpatParser::Guarded(F&& call) {
    if (m_handlerError) return;
    try {
        call();
    } catch (...) {
        m_handlerError = std::current_exception();
        XML_StopParser(m_parser, XML_FALSE);
    }
}

void CExpatParser::StartHandler(void* self, const char* name, const char** attributes) {
    auto* parser = static_cast<CExpatParser*>(self);
    parser->Guarded([&] { parser->OnStartElementUtf8(name, attributes); });
}

void CExpatParser::EndHandler(void* self, const char* name) {
    auto* parser = static_cast<CExpatParser*>(self);
    parser->Guarded([&] { parser->OnEndElementUtf8(name); });
}

void CExpatParser::CharacterHandler(void* self, const char* text, int length) {
    auto* parser = static_cast<CExpatParser*>(self);
    parser->Guarded([&] { parser->OnCharacterDataUtf8(text, length); });
}

void CExpatParser::OnStartElementUtf8(const char* name, const char** attributes) {
    m_name = platform::text::Utf8ToUtf16(name);
    m_attributeTexts.clear();
    for (const char** a = attributes; *a; ++a) m_attributeTexts.push_back(platform::text::Utf8ToUtf16(*a));
    m_attributes.clear();
    for (const auto& text : m_attributeTexts) m_attributes.push_back(text.c_str());
    m_attributes.push_back(nullptr);
    OnStartElement(m_name.c_str(), m_attributes.data());
}

void CExpatParser::OnEndElementUtf8(const char* name) {
    m_name = platform::text::Utf8ToUtf16(name);
    OnEndElement(m_name.c_str());
}

void CExpatParser::OnCharacterDataUtf8(const char* text, int length) {
    const std::u16string utf16 = platform::text::Utf8ToUtf16({text, static_cast<size_t>(length)});
    OnCharacterData(utf16.data(), static_cast<int>(utf16.size()));
}

bool CExpatParser::Feed(const char* data, int length, bool final) {
    const bool ok = XML_Parse(m_parser, data, length, final ? XML_TRUE : XML_FALSE) == XML_STATUS_OK;
    if (m_handlerError) {
        auto error = m_handlerError;
        m_handlerError = nullptr;
        std::rethrow_exception(error);
    }
    return ok;
}

bool CExpatParser::Parse(const char* data, size_t length) {
    constexpr size_t kBlock = INT_MAX / 2;
    do {
        const size_t n = length < kBlock ? length : kBlock;
        if (!Feed(data, static_cast<int>(n), false)) return false;
        data += n;
        length -= n;
    } while (length > 0);
    return true;
}

bool CExpatParser::Finish() { return Feed(nullptr, 0, true); }

std::string CExpatParser::GetErrorText() const {
    const XML_LChar* text = XML_ErrorString(XML_GetErrorCode(m_parser));
    return std::string(text ? text : "") + " Line: " + std::to_string(GetCurrentLine());
}

unsigned long CExpatParser::GetCurrentLine() const { return XML_GetCurrentLineNumber(m_parser); }

}  // namespace Win32
