/*
 * Keeps a bounded list of saved element states, oldest first, for undoing chart edits. Entries
 * point to live objects, so an object's destructor calls RemoveObject to take its entries off the
 * stack. Push limits the length, merges repeated states and may destroy an owned object.
 */
#include "terminal/charts/Undo.h"

#include <algorithm>

CUndoStackObject::~CUndoStackObject() {
    if (m_undoStack) m_undoStack->RemoveObject(this);
}

SUndoStackElement::SUndoStackElement(CUndoStackObject* object_, const SUndoStackStruct& state_,
                                     bool ownsObject_)
    : object(object_), state(state_.Clone()), ownsObject(ownsObject_) {}

SUndoStackElement::SUndoStackElement(const SUndoStackElement& other)
    : object(other.object),
      state(other.state ? other.state->Clone() : nullptr),
      ownsObject(other.ownsObject) {}

SUndoStackElement& SUndoStackElement::operator=(const SUndoStackElement& other) {
    if (this != &other) {
        object = other.object;
        ownsObject = other.ownsObject;
        // The state is cloned, so no two entries share one record.
        state = other.state ? other.state->Clone() : nullptr;
    }
    return *this;
}

CUndoStack::~CUndoStack() {
    std::vector<SUndoStackElement> entries = std::move(m_entries);
    m_entries.clear();
    for (SUndoStackElement& entry : entries)
        if (entry.ownsObject) delete entry.object;
}

void CUndoStack::Push(const SUndoStackElement& entry) {
    // With the limit of 10, the oldest entry goes once nine are stored.
    if (m_entries.size() >= static_cast<size_t>(m_limit - 1) && !m_entries.empty()) {
        SUndoStackElement oldest = std::move(m_entries.front());
        m_entries.erase(m_entries.begin());
        // The entry has already left the list when its object is deleted. The object's destructor
        // then removes any further entries about it, so the list may be empty afterwards and is
        // tested again.
        if (oldest.ownsObject && oldest.object) delete oldest.object;
    }
    if (!m_entries.empty()) {
        SUndoStackElement& newest = m_entries.back();
        if (newest.object == entry.object && newest.state && entry.state &&
            !newest.state->IsDifferent(*entry.state)) {
            // The same state again; an entry that takes the object over hands it to the one kept, so
            // that a deleted object is neither lost nor left out of the undo.
            if (entry.ownsObject) newest.ownsObject = true;
            return;
        }
    }
    m_entries.push_back(entry);
}

void CUndoStack::Pop() {
    if (!m_entries.empty()) m_entries.pop_back();
}

void CUndoStack::RemoveObject(const CUndoStackObject* object) {
    std::erase_if(m_entries, [object](const SUndoStackElement& e) { return e.object == object; });
}
