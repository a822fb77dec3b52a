#include "terminal/app/settings/SettingsRecords.h"

#include "terminal/foundation/ConfigNode.h"

CStoredElement::CStoredElement(const Win32::CConfigNode& element) : m_element(element.Clone()) {}
CStoredElement::CStoredElement(const CStoredElement& other) : m_element(other.Clone()) {}
CStoredElement& CStoredElement::operator=(const CStoredElement& other) {
    if (this != &other) m_element = other.Clone();
    return *this;
}
CStoredElement::CStoredElement(CStoredElement&&) noexcept = default;
CStoredElement& CStoredElement::operator=(CStoredElement&&) noexcept = default;
CStoredElement::~CStoredElement() = default;

std::unique_ptr<Win32::CConfigNode> CStoredElement::Clone() const { return m_element->Clone(); }
