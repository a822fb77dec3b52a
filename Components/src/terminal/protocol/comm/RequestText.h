#pragma once

#include <cstdint>
#include <string>

// The builder of every request sent to the trading server: fields of text and decimal numbers, each
// preceded by one of the four separator bytes. A text holding 0x00 or a separator byte would change
// the structure of the request, so it is refused with a Win32::CException and nothing is appended.
// It is the wire layer's, below the controller: the connection thread builds its pings with it.
class CRequestText {
public:
    static constexpr char FS = 0x1C;
    static constexpr char GS = 0x1D;
    static constexpr char RS = 0x1E;
    static constexpr char US = 0x1F;

    explicit CRequestText(int reserve = 128);

    CRequestText& Add(const char* text);
    CRequestText& Add(const std::string& text);
    CRequestText& AddNumber(std::int32_t value, bool isSigned);
    CRequestText& AddNumber64(std::int64_t value, bool isSigned);

    CRequestText& Fs(const char* text) { return Separator(FS).Add(text); }
    CRequestText& Fs(const std::string& text) { return Separator(FS).Add(text); }
    CRequestText& Gs(const char* text) { return Separator(GS).Add(text); }
    CRequestText& Gs(const std::string& text) { return Separator(GS).Add(text); }
    CRequestText& Rs(const char* text) { return Separator(RS).Add(text); }
    CRequestText& Rs(const std::string& text) { return Separator(RS).Add(text); }
    CRequestText& Us(const char* text) { return Separator(US).Add(text); }
    CRequestText& Us(const std::string& text) { return Separator(US).Add(text); }

    CRequestText& FsNumber(std::int32_t v, bool s) { return Separator(FS).AddNumber(v, s); }
    CRequestText& GsNumber(std::int32_t v, bool s) { return Separator(GS).AddNumber(v, s); }
    CRequestText& RsNumber(std::int32_t v, bool s) { return Separator(RS).AddNumber(v, s); }
    CRequestText& UsNumber(std::int32_t v, bool s) { return Separator(US).AddNumber(v, s); }
    CRequestText& FsNumber64(std::int64_t v, bool s) { return Separator(FS).AddNumber64(v, s); }
    CRequestText& GsNumber64(std::int64_t v, bool s) { return Separator(GS).AddNumber64(v, s); }
    CRequestText& RsNumber64(std::int64_t v, bool s) { return Separator(RS).AddNumber64(v, s); }
    CRequestText& UsNumber64(std::int64_t v, bool s) { return Separator(US).AddNumber64(v, s); }

    const std::string& GetText() const { return m_text; }
    const char* GetBytes() const { return m_text.data(); }
    int GetLength() const { return static_cast<int>(m_text.size()); }

    // True when the text can stand in a field: no 0x00 and no separator byte.
    static bool IsFieldText(const char* bytes, std::size_t length);

private:
    CRequestText& Separator(char separator);
    // The separator written by a refused call is taken back, so a refused field leaves no trace.
    CRequestText& Append(const char* bytes, std::size_t length);

    std::string m_text;
    std::size_t m_fieldStart = 0;
};
