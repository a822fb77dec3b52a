/*
 * Pins down how the undo stack limits its history, refuses repeated states and destroys the
 * objects it owns. An entry joins an object, a state and a flag that says whether the stack owns
 * the object. The tests push entries about CElement objects, read the remaining states back oldest
 * first, and count destructions through a shared integer. An element's destruction removes its
 * entries from the stack, so the stack must outlive it: the tests declare the stack before the
 * elements they own themselves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "terminal/charts/ChartTestSupport.h"
#include "terminal/charts/Undo.h"

namespace {

using SState = charts_test::SNumberState;

// Counts its destructions, so that a test sees which owned objects the stack destroyed.
struct CElement : CUndoStackObject {
    // The counter may be null for tests that don't watch destruction. Otherwise it has to outlive
    // the element.
    CElement(CUndoStack* stack, int* destroyed) : CUndoStackObject(stack), destroyed(destroyed) {}
    ~CElement() override {
        if (destroyed) ++*destroyed;
    }
    // The overrides are empty because the tests hand every state to the stack themselves.
    void SaveState(SUndoStackStruct&, POINT) override {}
    void LoadState(const SUndoStackStruct&, POINT&) override {}
    void RestoreState(const SUndoStackStruct*) override {}
    void SetSelected(bool) override {}
    int* destroyed;
};

// The static cast holds only because every entry in these tests is pushed with an SState.
std::vector<int> States(const CUndoStack& stack) {
    std::vector<int> values;
    for (const SUndoStackElement& e : stack.GetEntries())
        values.push_back(static_cast<const SState&>(*e.state).value);
    return values;
}

}  // namespace

// The tenth push drops state 0. Each push has its own object and state, so none is refused as
// equal.
TEST(UndoStack, KeepsTheNineNewestOfTenPushes) {
    CUndoStack stack;
    std::vector<std::unique_ptr<CElement>> elements;
    for (int i = 0; i < 10; ++i) {
        elements.push_back(std::make_unique<CElement>(&stack, nullptr));
        stack.Push(SUndoStackElement(elements.back().get(), SState(i), false));
    }
    EXPECT_EQ(States(stack), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(stack.Top().object, elements.back().get());
}

// Only the same object with the same state is refused: a with 2 differs in state, and b with 2
// differs in object.
TEST(UndoStack, RefusesAnEqualStateOfTheNewestObjectButTakesADifferentOne) {
    CUndoStack stack;
    CElement a(&stack, nullptr), b(&stack, nullptr);
    stack.Push(SUndoStackElement(&a, SState(1), false));
    stack.Push(SUndoStackElement(&a, SState(1), false));
    EXPECT_EQ(States(stack), (std::vector<int>{1}));
    stack.Push(SUndoStackElement(&a, SState(2), false));
    stack.Push(SUndoStackElement(&b, SState(2), false));
    EXPECT_EQ(States(stack), (std::vector<int>{1, 2, 2}));
}

// A drawing pressed on (its state kept) and deleted at once: the deletion's entry is refused as equal,
// yet the drawing is the stack's, undone from the entry kept or destroyed with the stack.
TEST(UndoStack, ARefusedEqualEntryThatOwnsTheObjectHandsItToTheEntryKept) {
    // Declared outside the block, since the stack raises it while being destroyed at the closing
    // brace.
    int destroyed = 0;
    {
        CUndoStack stack;
        auto* drawing = new CElement(&stack, &destroyed);
        stack.Push(SUndoStackElement(drawing, SState(1), false));
        // The refused entry passes its ownership to the entry kept. Were the flag lost, the count
        // would stay at 0.
        stack.Push(SUndoStackElement(drawing, SState(1), true));
        ASSERT_EQ(States(stack), (std::vector<int>{1}));
        EXPECT_TRUE(stack.Top().ownsObject);
    }
    EXPECT_EQ(destroyed, 1);
}

// Room is made at nine entries whether or not the new one is taken, so state 0 goes, 8 is refused
// as equal, and eight entries remain.
TEST(UndoStack, ARefusedPushAtNineEntriesStillDropsTheOldest) {
    CUndoStack stack;
    std::vector<std::unique_ptr<CElement>> elements;
    for (int i = 0; i < 9; ++i) {
        elements.push_back(std::make_unique<CElement>(&stack, nullptr));
        stack.Push(SUndoStackElement(elements.back().get(), SState(i), false));
    }
    stack.Push(SUndoStackElement(elements.back().get(), SState(8), false));
    EXPECT_EQ(States(stack), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(UndoStack, PopOnEmptyDoesNothingAndPopLeavesAnOwnedObjectAlone) {
    CUndoStack stack;
    stack.Pop();
    EXPECT_TRUE(stack.IsEmpty());
    int destroyed = 0;
    auto* owned = new CElement(&stack, &destroyed);
    stack.Push(SUndoStackElement(owned, SState(1), true));
    stack.Pop();
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(destroyed, 0);  // the undo gave it back to the chart
    // After the pop no entry refers to the object, so the test has to delete it.
    delete owned;
    EXPECT_EQ(destroyed, 1);
}

// The entries of b lie between those of a, so the removal has to close gaps in the middle.
TEST(UndoStack, DestroyingAnElementRemovesAllItsEntriesAndKeepsTheRestInOrder) {
    CUndoStack stack;
    CElement a(&stack, nullptr);
    auto b = std::make_unique<CElement>(&stack, nullptr);
    stack.Push(SUndoStackElement(&a, SState(1), false));
    stack.Push(SUndoStackElement(b.get(), SState(2), false));
    stack.Push(SUndoStackElement(&a, SState(3), false));
    stack.Push(SUndoStackElement(b.get(), SState(4), false));
    stack.Push(SUndoStackElement(&a, SState(5), false));
    b.reset();
    EXPECT_EQ(States(stack), (std::vector<int>{1, 3, 5}));
}

TEST(UndoStack, DroppingAnOwningOldestEntryDestroysItsObjectAndItsOtherEntries) {
    CUndoStack stack;
    int destroyed = 0;
    auto* deleted = new CElement(&stack, &destroyed);
    std::vector<std::unique_ptr<CElement>> others;
    stack.Push(SUndoStackElement(deleted, SState(0), true));
    for (int i = 1; i < 8; ++i) {
        others.push_back(std::make_unique<CElement>(&stack, nullptr));
        stack.Push(SUndoStackElement(others.back().get(), SState(i), false));
    }
    stack.Push(SUndoStackElement(deleted, SState(8), false));  // a second entry about the owned object
    // This tenth push drops entry 0, which owns its object. Destroying the object also takes out
    // entry 8, so eight entries are left and not nine.
    stack.Push(SUndoStackElement(others.front().get(), SState(9), false));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(States(stack), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9}));
}

TEST(UndoStack, DestroysTheObjectsItOwnsWhenItGoes) {
    int destroyed = 0;
    {
        CUndoStack stack;
        auto* first = new CElement(&stack, &destroyed);
        auto* second = new CElement(&stack, &destroyed);
        stack.Push(SUndoStackElement(first, SState(1), true));
        stack.Push(SUndoStackElement(second, SState(2), true));
        // The first object now has an owning and a plain entry, and must still be destroyed just
        // once.
        stack.Push(SUndoStackElement(first, SState(3), false));
    }
    EXPECT_EQ(destroyed, 2);
}
