#include "terminal/app/settings/TemplateInfo.h"

#include <utility>

namespace {

constexpr char kByDefault[] = "По умолчанию";

}  // namespace

CTemplateInfo::CTemplateInfo(const std::string& displayName, std::string name)
    : m_displayName(&displayName), m_name(std::move(name)) {}

std::string CTemplateInfo::GetDefaultTemplateName(int tableType) const {
    if (tableType != 0) {
        const auto it = m_tableTemplates.find(tableType);
        if (it != m_tableTemplates.end()) return it->second;
    }
    if (m_name.empty() || m_name == kByDefault) return *m_displayName;
    return m_name;
}

void CTemplateInfo::SetTableTemplate(const std::string& name, int tableType) {
    if (tableType == 0)
        m_name = name;
    else
        m_tableTemplates[tableType] = name;
}
