#pragma once
// The chart's short undo history: entries naming an element, a copy of its state from before a drag
// or a delete, and whether the stack owns the element (a deleted one kept until it is undone). Chart
// elements take part through CUndoStackObject, their states through SUndoStackStruct.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/gdi/Gdi.h"

class CUndoStack;

// A recorded state; derived records add their fields.
struct SUndoStackStruct {
    virtual ~SUndoStackStruct() = default;
    virtual std::unique_ptr<SUndoStackStruct> Clone() const = 0;
    virtual bool IsEqual(const SUndoStackStruct& other) const = 0;
    virtual bool IsDifferent(const SUndoStackStruct& other) const { return !IsEqual(other); }
};

class CUndoStackObject {
public:
    explicit CUndoStackObject(CUndoStack* stack) : m_undoStack(stack) {}
    // The copy registers with the same stack.
    CUndoStackObject(const CUndoStackObject& other) : m_undoStack(other.m_undoStack) {}
    CUndoStackObject& operator=(const CUndoStackObject&) { return *this; }
    // Takes every entry about this object off the stack.
    virtual ~CUndoStackObject();

    // Fills the record with the current state and the reference point.
    virtual void SaveState(SUndoStackStruct& state, POINT reference) = 0;
    // Takes the state from the record and hands back its reference point.
    virtual void LoadState(const SUndoStackStruct& state, POINT& reference) = 0;
    // Puts the object back into a recorded state; null: re-applies its pending move at the chart's
    // current mouse point.
    virtual void RestoreState(const SUndoStackStruct* state) = 0;
    virtual void SetSelected(bool selected) = 0;

    CUndoStack* GetUndoStack() const { return m_undoStack; }

private:
    CUndoStack* m_undoStack;
};

struct SUndoStackElement {
    // Keeps a clone of the state; the caller keeps its record.
    SUndoStackElement(CUndoStackObject* object, const SUndoStackStruct& state, bool ownsObject);
    SUndoStackElement(const SUndoStackElement& other);
    SUndoStackElement& operator=(const SUndoStackElement& other);
    SUndoStackElement(SUndoStackElement&&) = default;
    SUndoStackElement& operator=(SUndoStackElement&&) = default;
    // Frees the state copy; the object is not touched, owned or not.
    virtual ~SUndoStackElement() = default;

    CUndoStackObject* object;
    std::unique_ptr<SUndoStackStruct> state;
    bool ownsObject;
};

class CUndoStack {
public:
    CUndoStack() = default;
    CUndoStack(const CUndoStack&) = delete;
    CUndoStack& operator=(const CUndoStack&) = delete;
    // Takes every entry out first, so the owned objects' destructors find nothing to remove, then
    // destroys those objects.
    ~CUndoStack();

    // Drops the oldest entry (and the object it owns) once limit - 1 entries are stored, then refuses
    // an entry about the newest entry's object with an equal state (the newest then owns the object
    // when the refused one did), else appends a copy.
    void Push(const SUndoStackElement& entry);
    bool IsEmpty() const { return m_entries.empty(); }
    // The newest entry; the stack must not be empty.
    SUndoStackElement& Top() { return m_entries.back(); }
    // Destroys the newest entry, leaving its object alone: the undo has just given it back.
    void Pop();
    // Destroys every entry about the object; the others keep their order.
    void RemoveObject(const CUndoStackObject* object);

    const std::vector<SUndoStackElement>& GetEntries() const { return m_entries; }
    unsigned GetLimit() const { return m_limit; }

private:
    std::vector<SUndoStackElement> m_entries;  // oldest first
    unsigned m_limit = 10;
};
