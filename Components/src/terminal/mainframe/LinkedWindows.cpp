/*
 * Carries an instrument chosen in one window to the other windows of its colour. LinkWindow stores
 * a source's choice for its colour and starts that colour's timer; when it fires, Deliver hands
 * the stored choice to the group's members one by one. A receiver that joins takes the stored
 * choice at once, without the timer. The groups hold plain pointers and delete none of them, so a
 * window has to be unregistered before it is destroyed.
 */
#include "terminal/mainframe/LinkedWindows.h"

#include <algorithm>

namespace {

bool HasTimer(int colour) { return colour >= kLinkColourRed && colour < kLinkColourNone; }

}  // namespace

CLinkedWindowsManager::CLinkedWindowsManager(ILinkDeliveryTimers& timers) : m_timers(timers) {}

// The timer callbacks capture this manager, so one left running would call into a destroyed
// object.
CLinkedWindowsManager::~CLinkedWindowsManager() {
    for (int colour = kLinkColourRed; colour < kLinkColourNone; ++colour) m_timers.Kill(colour);
}

void CLinkedWindowsManager::RegisterWindow(ILinkedWindowInterface* window) {
    if (!window) return;
    window->SetManager(this);
    // A window of kind 2 knows its manager but joins no group, so later moves find nothing to do.
    if (window->GetLinkKind() == kLinkNone) return;
    m_groups[window->GetColour()].push_back(window);
}

void CLinkedWindowsManager::UnregisterWindow(ILinkedWindowInterface* window) {
    // Searched by pointer through the groups, since the window's present colour may differ from
    // the group that still holds it.
    for (auto& [colour, group] : m_groups) {
        const auto it = std::find(group.begin(), group.end(), window);
        if (it == group.end()) continue;
        group.erase(it);
        return;
    }
}

bool CLinkedWindowsManager::MoveToOwnGroup(ILinkedWindowInterface* window) {
    for (auto& [colour, group] : m_groups) {
        const auto it = std::find(group.begin(), group.end(), window);
        if (it == group.end()) continue;
        group.erase(it);
        // This may add a key to the map being walked; map iterators survive that, and the walk
        // ends here anyway. An unchanged colour still puts the window last in its group.
        m_groups[window->GetColour()].push_back(window);
        return true;
    }
    return false;
}

void CLinkedWindowsManager::LinkWindow(ILinkedWindowInterface* window) {
    if (!window) return;
    switch (window->GetLinkKind()) {
        case kLinkSource: {
            if (!m_linkingActive) {
                for (auto& [colour, group] : m_groups)
                    for (ILinkedWindowInterface* member : group) member->ShowLinkButton();
                m_linkingActive = true;
            }
            const int colour = window->GetColour();
            MoveToOwnGroup(window);
            SLinkedSelection selection;
            window->GetSelection(selection);
            SLinkedSelection& last = m_lastSelections[colour];
            // The same instrument again returns before Start, so a pending delivery keeps its
            // time.
            if (last.board == selection.board && last.code == selection.code) return;
            last = selection;
            const auto group = m_groups.find(colour);
            if (group == m_groups.end() || group->second.empty() || !HasTimer(colour)) return;
            // A burst of changes is delivered once, a second after its last change.
            m_timers.Start(colour, kDeliveryDelay, [this, colour] { Deliver(colour); });
            return;
        }
        case kLinkReceiver: {
            if (!MoveToOwnGroup(window)) return;
            const auto last = m_lastSelections.find(window->GetColour());
            if (last != m_lastSelections.end()) window->ApplySelection(last->second);
            return;
        }
        default:
            return;
    }
}

void CLinkedWindowsManager::MoveWindowToGroup(ILinkedWindowInterface* window) {
    if (window) MoveToOwnGroup(window);
}

// A window that follows may change the group (a view that closes, a colour chosen in between): the
// group is read afresh at each step.
void CLinkedWindowsManager::Deliver(int colour) {
    // Killed before the windows are called: an ApplySelection that leads to a new Start would
    // otherwise lose its timer.
    m_timers.Kill(colour);
    for (size_t step = 0;; ++step) {
        const auto group = m_groups.find(colour);
        const auto last = m_lastSelections.find(colour);
        if (group == m_groups.end() || last == m_lastSelections.end() || step >= group->second.size()) return;
        ILinkedWindowInterface* window = *std::next(group->second.begin(), static_cast<long>(step));
        // A copy, because the window's reaction may overwrite the stored entry during the call.
        const SLinkedSelection selection = last->second;
        window->ApplySelection(selection);
    }
}

std::list<ILinkedWindowInterface*> CLinkedWindowsManager::GetGroup(int colour) const {
    const auto group = m_groups.find(colour);
    return group == m_groups.end() ? std::list<ILinkedWindowInterface*>{} : group->second;
}

bool CLinkedWindowsManager::GetLastSelection(int colour, SLinkedSelection& selection) const {
    const auto last = m_lastSelections.find(colour);
    if (last == m_lastSelections.end()) return false;
    selection = last->second;
    return true;
}
