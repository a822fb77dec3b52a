#pragma once
// The search of a long broker-reference list as the user types, shared by the order editors that list
// a client's references: a worker thread collects the references holding the typed text (cp1251
// letters in either case) and hands them to the GUI thread, which shows them in the editor's combo
// box and drops it down. The lock guards the list and the text; the worker holds it for the whole
// search, so neither changes under it. The worker never touches a window: the result finds its combo
// box by handle and does nothing once that is gone.

#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/Window.h"
#include "terminal/foundation/Thread.h"

// Lists the references in the combo box, the first selected; a list too long to show is left to the
// search, with a cue to type. False when there are none.
bool ShowBrokerRefs(HWND combo, const std::vector<std::string>& refs);

class CBrokerRefSearch : public Win32::CThread {
public:
    explicit CBrokerRefSearch(std::string name) : m_name(std::move(name)) {}
    ~CBrokerRefSearch() override;

    std::string GetName() const override { return m_name; }

    // Replaces the list; waits for a search under way to end. GUI thread.
    void SetCandidates(std::vector<std::string> candidates);
    // Read on the GUI thread, the only one that replaces it.
    const std::vector<std::string>& GetCandidates() const { return m_candidates; }
    // Searches for the text in the background and shows the hits in the combo box; a search of an
    // older text stops first and posts nothing.
    void Search(HWND combo, const std::string& text);

protected:
    int Run() override;

private:
    std::string m_name;
    std::mutex m_lock;
    std::vector<std::string> m_candidates;
    std::string m_text;
    HWND m_combo = nullptr;
};
