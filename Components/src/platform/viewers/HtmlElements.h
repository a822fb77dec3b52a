#pragma once
// The elements of an HTML form as the program reads and writes them: texts in code page 1251, no
// window in sight, so that the rules of a form can be tested without a browser.

#include <string>
#include <vector>

namespace platform::viewers {

// The first element of the page whose id or name is `id`.
struct SHtmlElement {
    std::string id;
    bool found = false;
    std::string tag;   // upper case: "INPUT", "TEXTAREA", "SELECT", ...
    std::string type;  // upper case, for INPUT: "TEXT", "RADIO", ...
    std::string value;
    bool checked = false;
    int selectedIndex = -1;

    bool IsTextInput() const { return tag == "INPUT" && type == "TEXT"; }
    bool IsTextArea() const { return tag == "TEXTAREA"; }
    bool IsRadio() const { return tag == "INPUT" && type == "RADIO"; }
    bool IsSelect() const { return tag == "SELECT"; }
};

// One change of an element, found as SHtmlElement is.
struct SElementWrite {
    enum class EKind { Value, Checked, SelectedIndex };
    std::string id;
    EKind kind = EKind::Value;
    std::string value;
    bool checked = false;
    int selectedIndex = 0;
};

// The element of that id in a read, or null.
inline const SHtmlElement* FindElement(const std::vector<SHtmlElement>& elements, const std::string& id) {
    for (const SHtmlElement& element : elements)
        if (element.id == id && element.found) return &element;
    return nullptr;
}

}  // namespace platform::viewers
