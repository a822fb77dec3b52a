#pragma once
// Files of earlier versions name indicators by the picker's display names; this turns such a name
// into the indicator library's function name. Any other name passes unchanged.

#include <map>
#include <string>

class CIndicatorNameMap {
public:
    CIndicatorNameMap();
    // Exact, case-sensitive match.
    std::string GetFunctionName(const std::string& name) const;

private:
    std::map<std::string, std::string> m_names;
};
