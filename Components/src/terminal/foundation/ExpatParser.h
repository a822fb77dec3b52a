#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

struct XML_ParserStruct;

namespace Win32 {

// One expat parser. The document's declaration chooses the encoding; a name that expat does not
// know itself ("windows-1251" in practice) is read as code page 1251. Names, attributes and text
// reach the handlers as UTF-16, or as expat gives them (UTF-8, whatever the document's encoding) to a
// reader that takes the UTF-8 handlers instead. Every XML reader of the program derives from this
// class, so the program links one expat build only.
class CExpatParser {
public:
    CExpatParser();
    virtual ~CExpatParser();
    CExpatParser(const CExpatParser&) = delete;
    CExpatParser& operator=(const CExpatParser&) = delete;

    // Feeds one block of the document; false on a parse error. An exception thrown by a handler
    // stops the parse and leaves this call.
    bool Parse(const char* data, size_t length);
    // The final call without data: true when the document is complete and well formed.
    bool Finish();
    // Expat's text for its current error followed by " Line: " and its current line number.
    std::string GetErrorText() const;
    unsigned long GetCurrentLine() const;

protected:
    // `attributes`: alternating names and values, ended by a null pointer.
    virtual void OnStartElement(const char16_t* name, const char16_t** attributes) {
        (void)name, (void)attributes;
    }
    virtual void OnEndElement(const char16_t* name) { (void)name; }
    // `length` counts UTF-16 units; the text is not zero-terminated.
    virtual void OnCharacterData(const char16_t* text, int length) { (void)text, (void)length; }
    // The same in UTF-8 (`length` in bytes); by default turned into UTF-16 for the handlers above.
    virtual void OnStartElementUtf8(const char* name, const char** attributes);
    virtual void OnEndElementUtf8(const char* name);
    virtual void OnCharacterDataUtf8(const char* text, int length);

private:
    static void StartHandler(void* self, const char* name, const char** attributes);
    static void EndHandler(void* self, const char* name);
    static void CharacterHandler(void* self, const char* text, int length);
    template <typename F>
    void Guarded(F&& call);
    bool Feed(const char* data, int length, bool final);

    XML_ParserStruct* m_parser = nullptr;
    std::exception_ptr m_handlerError;
    std::u16string m_name;
    std::vector<std::u16string> m_attributeTexts;
    std::vector<const char16_t*> m_attributes;
};

}  // namespace Win32
