/*
 * Fills a combo with broker references, either directly or from a background search. Each search
 * stops the previous one, scans the candidates on its own thread, and posts the hits as a
 * callback, so the worker never touches the combo itself.
 */
#include "terminal/orders/ui/BrokerRefSearch.h"

#include <memory>

#include "platform/ui/controls/ComboBox.h"
#include "terminal/app/CallbackQueue.h"
#include "terminal/orders/OrderSending.h"
#include "terminal/orders/OrderTicket.h"

namespace {

// The hits of one search, shown in the combo on the GUI thread.
class CBrokerRefSearchResult : public CustomCallback {
public:
    CBrokerRefSearchResult(HWND combo, std::vector<std::string> hits)
        : m_combo(combo), m_hits(std::move(hits)) {}

    void Run() override {
        // The callback owns itself from here, so each return deletes it.
        std::unique_ptr<CBrokerRefSearchResult> self(this);
        // The combo may have been destroyed while the result waited in the queue.
        if (!::IsWindow(m_combo)) return;
        const HWND focus = ::GetFocus();
        ::SendMessage(m_combo, WM_SETREDRAW, FALSE, 0);
        // Resetting the content also clears the edit field, so the text present now, including
        // anything typed since the search began, is put back afterwards.
        const std::string text = platform::ui::WindowText(m_combo);
        ::SendMessage(m_combo, CB_RESETCONTENT, 0, 0);
        for (const std::string& hit : m_hits)
            ::SendMessage(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(hit.c_str()));
        ::SendMessage(m_combo, CB_SHOWDROPDOWN, TRUE, 0);
        ::SetWindowText(m_combo, text.c_str());
        // Equal start and end select nothing and leave the caret last, so typing continues: "abc"
        // gives 3, 3.
        const LPARAM end = static_cast<LPARAM>(text.size());
        ::SendMessage(m_combo, CB_SETEDITSEL, 0, MAKELPARAM(end, end));
        if (focus) ::SetFocus(focus);
        ::SendMessage(m_combo, WM_SETREDRAW, TRUE, 0);
    }

private:
    HWND m_combo;
    std::vector<std::string> m_hits;
};

}  // namespace

bool ShowBrokerRefs(HWND combo, const std::vector<std::string>& refs) {
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    // A list above the limit is not loaded, only prompted for; exactly the limit is still listed.
    if (refs.size() > QvOrder::kListedBrokerRefs) {
        ::SendMessage(combo, CB_SETCUEBANNER, 0, reinterpret_cast<LPARAM>("Вводите текст"));
    } else {
        ::SendMessage(combo, CB_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(""));
        for (const std::string& ref : refs)
            ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ref.c_str()));
        ::SendMessage(combo, CB_SETCURSEL, 0, 0);
    }
    // True also when the list was too long to load.
    return !refs.empty();
}

// The thread uses the members, so it must end before they are destroyed.
CBrokerRefSearch::~CBrokerRefSearch() { StopInDestructor(); }

void CBrokerRefSearch::SetCandidates(std::vector<std::string> candidates) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_candidates = std::move(candidates);
}

void CBrokerRefSearch::Search(HWND combo, const std::string& text) {
    // Must come before taking the lock: Run needs that lock, so waiting for it while holding the
    // lock could deadlock.
    Stop(INFINITE);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_text = text;
        m_combo = combo;
    }
    Start();
}

int CBrokerRefSearch::Run() {
    std::vector<std::string> hits;
    HWND combo = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The lock is held for the whole scan, so SetCandidates waits meanwhile. The predicate
        // polls the stop event without blocking, and a false result posts nothing.
        if (!QvOrder::SearchBrokerRefs(m_candidates, m_text, hits, [this] { return GetStopEvent().Wait(0); }))
            return 0;
        combo = m_combo;
    }
    CCustomCallbackQueue::Instance().Post(new CBrokerRefSearchResult(combo, std::move(hits)));
    return 0;
}
