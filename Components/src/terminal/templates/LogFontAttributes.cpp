#include "terminal/templates/LogFontAttributes.h"

#include <cstring>
#include <string>

#include "terminal/foundation/ConfigNode.h"

bool WriteLogFont(const LOGFONT& font, Win32::CConfigNode* element) {
    if (!element) return false;
    element->SetAttributeInt("lfCharSet", font.lfCharSet);
    element->SetAttributeInt("lfClipPrecision", font.lfClipPrecision);
    element->SetAttributeInt("lfEscapement", font.lfEscapement);
    // The face is a fixed buffer: never read past it, whether or not it holds a terminating zero.
    element->SetAttribute("lfFaceName",
                          std::string(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE)).c_str());
    element->SetAttributeInt("lfHeight", font.lfHeight);
    element->SetAttributeInt("lfItalic", font.lfItalic);
    element->SetAttributeInt("lfOrientation", font.lfOrientation);
    element->SetAttributeInt("lfOutPrecision", font.lfOutPrecision);
    element->SetAttributeInt("lfPitchAndFamily", font.lfPitchAndFamily);
    element->SetAttributeInt("lfQuality", font.lfQuality);
    element->SetAttributeInt("lfStrikeOut", font.lfStrikeOut);
    element->SetAttributeInt("lfUnderline", font.lfUnderline);
    element->SetAttributeInt("lfWeight", font.lfWeight);
    element->SetAttributeInt("lfWidth", font.lfWidth);
    return true;
}

bool ReadLogFont(LOGFONT& font, const Win32::CConfigNode* element) {
    if (!element) return false;
    const auto byte = [&](const char* name) { return static_cast<BYTE>(element->GetAttributeInt(name, 0)); };
    font.lfCharSet = byte("lfCharSet");
    font.lfClipPrecision = byte("lfClipPrecision");
    font.lfEscapement = element->GetAttributeInt("lfEscapement", 0);
    const char* face = element->GetAttribute("lfFaceName", "");
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    font.lfHeight = element->GetAttributeInt("lfHeight", 0);
    font.lfItalic = byte("lfItalic");
    font.lfOrientation = element->GetAttributeInt("lfOrientation", 0);
    font.lfOutPrecision = byte("lfOutPrecision");
    font.lfPitchAndFamily = byte("lfPitchAndFamily");
    font.lfQuality = byte("lfQuality");
    font.lfStrikeOut = byte("lfStrikeOut");
    font.lfUnderline = byte("lfUnderline");
    font.lfWeight = element->GetAttributeInt("lfWeight", 0);
    font.lfWidth = element->GetAttributeInt("lfWidth", 0);
    return true;
}
