/*
 * Supplies the default font and converts the look to and from its config element. Save writes the
 * three attributes and the font child that Load requires, so a saved element loads back. Load
 * either takes the whole element or resets the whole struct.
 */
#include "terminal/clients/ClientsLook.h"

#include <cstring>

#include "terminal/templates/LogFontAttributes.h"

namespace clients {

LOGFONT SClientsLook::DefaultFont() {
    LOGFONT font{};
    // A negative height asks GDI for the character height, without the internal leading that a
    // positive cell height includes.
    font.lfHeight = -11;
    font.lfWeight = 400;
    font.lfCharSet = 204;
    font.lfOutPrecision = 3;
    font.lfClipPrecision = 2;
    font.lfQuality = 1;
    font.lfPitchAndFamily = 0x22;
    std::strcpy(font.lfFaceName, "Tahoma");
    return font;
}

std::unique_ptr<Win32::CConfigNode> SClientsLook::Save() const {
    auto node = Win32::CConfigNode::Create("clientsview");
    node->SetAttributeUInt("color", backColor);
    node->SetAttributeUInt("fontColor", textColor);
    // Stored as 1 or 0; Load takes any non-zero number as true.
    node->SetAttributeInt("showClients", showClients ? 1 : 0);
    WriteLogFont(font, node->AddChild("clientsviewfont"));
    return node;
}

bool SClientsLook::Load(const Win32::CConfigNode* node) {
    const Win32::CConfigNode* fontNode = node ? node->FindChild("clientsviewfont") : nullptr;
    // The null test comes first, since the later tests dereference the node.
    if (!node || std::strcmp(node->GetName(), "clientsview") != 0 || !node->HasAttribute("color") ||
        !node->HasAttribute("fontColor") || !node->HasAttribute("showClients") || !fontNode) {
        *this = SClientsLook{};
        return true;
    }
    backColor = node->GetAttributeUInt("color", 0xFFFFFF);
    textColor = node->GetAttributeUInt("fontColor", 0);
    showClients = node->GetAttributeInt("showClients", 1) != 0;
    ReadLogFont(font, fontNode);
    return false;
}

}  // namespace clients
