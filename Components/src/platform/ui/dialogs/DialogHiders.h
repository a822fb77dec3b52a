#pragma once
// CDialogHiders<T>: a dialog's controls in horizontal sections stacked from top to bottom. A hidden
// section hides its controls, the sections below move up by its height and the dialog becomes
// shorter by as much; showing it again reverses that. The dialog class T (a window implementation)
// takes this as a second base and declares its sections in DefineGroups, with AddSection and then
// AddControl for each member; Init measures the dialog once its window exists. Header-only, so that
// whatever has dialogs can use it: the terminal and the updater library alike.

#include <map>
#include <utility>
#include <vector>

#include "platform/ui/Window.h"

template <class T>
class CDialogHiders {
public:
    // Declares the sections (DefineGroups) and measures them: called once, before anything is hidden.
    void Init() {
        m_sections.clear();
        static_cast<T*>(this)->DefineGroups();
        const HWND dialog = Dialog();
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        GetWindowPlacement(dialog, &placement);
        std::vector<int> anchorTops;    // client coordinates
        std::vector<int> anchorScreen;  // screen coordinates
        for (Section& section : m_sections) {
            RECT anchor{};
            GetWindowRect(GetDlgItem(dialog, section.anchor), &anchor);
            for (auto& [id, control] : section.controls) {
                control.hwnd = GetDlgItem(dialog, id);
                GetWindowRect(control.hwnd, &control.rect);
                control.offset = control.rect.top - anchor.top;
                control.height = control.rect.bottom - control.rect.top;
                MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&control.rect), 2);
            }
            POINT top{anchor.left, anchor.top};
            ScreenToClient(dialog, &top);
            anchorTops.push_back(top.y);
            anchorScreen.push_back(anchor.top);
        }
        for (size_t i = 0; i < m_sections.size(); ++i)
            m_sections[i].height = i + 1 < m_sections.size()
                                       ? anchorTops[i + 1] - anchorTops[i]
                                       : placement.rcNormalPosition.bottom - anchorScreen[i];
        m_top = anchorTops.empty() ? 0 : anchorTops.front();
        POINT first{0, m_top};
        ClientToScreen(dialog, &first);
        m_topMargin = first.y - placement.rcNormalPosition.top;
    }

    // Puts the hidden flags into effect: the window's height, the controls' places and visibility.
    void Relayout(bool hideWindow) {
        const HWND dialog = Dialog();
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        GetWindowPlacement(dialog, &placement);
        int sum = 0;
        for (size_t position = 0; position < m_sections.size(); ++position)
            if (!SectionAt(position).hidden) sum += SectionAt(position).height;
        placement.rcNormalPosition.bottom =
            placement.rcNormalPosition.top + GetSystemMetrics(SM_CYFRAME) + m_topMargin + sum;
        if (hideWindow) placement.showCmd = SW_HIDE;
        SetWindowPlacement(dialog, &placement);
        int shift = 0;
        for (size_t position = 0; position < m_sections.size(); ++position) {
            Section& section = SectionAt(position);
            for (auto& [id, control] : section.controls) ShowWindow(control.hwnd, SW_HIDE);
            if (section.hidden) continue;
            for (auto& [id, control] : section.controls) {
                const int width = control.rect.right - control.rect.left;
                control.rect.top = m_top + control.offset + shift;
                control.rect.bottom = control.rect.top + control.height;
                MoveWindow(control.hwnd, control.rect.left, control.rect.top, width, control.height, FALSE);
            }
            shift += section.height;
        }
        for (size_t position = 0; position < m_sections.size(); ++position) {
            const Section& section = SectionAt(position);
            if (section.hidden) continue;
            for (const auto& [id, control] : section.controls)
                if (control.shown) ShowWindow(control.hwnd, SW_SHOW);
        }
    }

    // The section at a position (through the order); nothing happens when it has the flag already.
    void SetSectionHidden(size_t position, bool hidden) {
        if (position >= m_sections.size() || SectionAt(position).hidden == hidden) return;
        SectionAt(position).hidden = hidden;
        Relayout(false);
    }
    // The same, laying the dialog out again only when asked.
    void SetGroupHidden(size_t position, bool hidden, bool layOut) {
        if (position >= m_sections.size() || SectionAt(position).hidden == hidden) return;
        SectionAt(position).hidden = hidden;
        if (layOut) Relayout(false);
    }
    bool IsSectionHidden(size_t position) const {
        return position < m_sections.size() && SectionAt(position).hidden;
    }

    // Marks a control shown or not; it shows or hides at once unless its section is hidden. False
    // when no section holds it.
    bool SetControlVisible(HWND control, bool shown) {
        for (size_t position = 0; position < m_sections.size(); ++position) {
            Section& section = SectionAt(position);
            for (auto& [id, c] : section.controls) {
                if (c.hwnd != control) continue;
                if (c.shown != shown) {
                    c.shown = shown;
                    if (!section.hidden) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
                }
                return true;
            }
        }
        return false;
    }

    // Section order[i] shows at position i (where the entry exists and is not -1).
    void SetSectionOrder(std::vector<int> order) { m_order = std::move(order); }

protected:
    // The section's top is the top of its anchor, which is one of its controls; the second id is
    // kept as declared.
    void AddSection(int anchorId, int secondId) {
        m_sections.push_back({anchorId, secondId, {}, 0, false});
        m_sections.back().controls[anchorId];
    }
    // A control of the section declared last; one declared not shown stays hidden in a shown section.
    void AddControl(int id, bool shown) {
        if (m_sections.empty()) return;
        m_sections.back().controls[id].shown = shown;
    }

private:
    struct Control {
        RECT rect{};  // client coordinates
        HWND hwnd = nullptr;
        int offset = 0;  // from the top of the section's anchor
        int height = 0;
        bool shown = true;
    };
    struct Section {
        int anchor;
        int second;
        std::map<int, Control> controls;
        int height;
        bool hidden;
    };

    HWND Dialog() const { return static_cast<const T*>(this)->m_hWnd; }
    Section& SectionAt(size_t position) {
        const size_t index = position < m_order.size() && m_order[position] != -1
                                 ? static_cast<size_t>(m_order[position])
                                 : position;
        return m_sections[index < m_sections.size() ? index : position];
    }
    const Section& SectionAt(size_t position) const {
        return const_cast<CDialogHiders*>(this)->SectionAt(position);
    }

    std::vector<Section> m_sections;
    int m_top = 0;
    int m_topMargin = 0;
    std::vector<int> m_order;
};
