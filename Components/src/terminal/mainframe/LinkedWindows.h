#pragma once
// Window linking: windows given one colour follow the instrument chosen in a source of that colour
// (a quotes or all-trades table), one second after the last change. The manager keeps the windows by
// colour and each colour's last choice; the windows are the child frames, which keep their colour on
// their caption's link button. All of it runs on the GUI thread.

#include <functional>
#include <list>
#include <map>
#include <string>

#include "terminal/controls/ChildFrameView.h"

// Colours: 0 red, 1 green, 2 blue, 3 none (every window's first colour); 4 is the answer of a window
// that cannot be linked.
constexpr int kLinkColourRed = 0;
constexpr int kLinkColourNone = 3;
constexpr int kLinkColourNoGroup = 4;

class ILinkedManager;

// What a linkable window offers the manager.
class ILinkedWindowInterface {
public:
    virtual ~ILinkedWindowInterface() = default;
    virtual void SetManager(ILinkedManager* manager) = 0;
    // 0 source, 1 receiver, 2 not linked.
    virtual int GetLinkKind() const = 0;
    virtual void ApplySelection(const SLinkedSelection& selection) = 0;
    virtual int GetColour() const = 0;
    virtual void ShowLinkButton() = 0;
    // Also takes the colour back to none.
    virtual void HideLinkButton() = 0;
    virtual bool IsLinkButtonShown() const = 0;
    virtual void GetSelection(SLinkedSelection& selection) = 0;
};

class ILinkedManager {
public:
    virtual ~ILinkedManager() = default;
    // A colour of 0 to 2 was chosen or restored, or a source's selection changed.
    virtual void LinkWindow(ILinkedWindowInterface* window) = 0;
    // The colour became none.
    virtual void MoveWindowToGroup(ILinkedWindowInterface* window) = 0;
};

// The one-shot delivery timers, one per colour 0 to 2: thread timers of the GUI thread in the
// program, a clock of their own in tests.
class ILinkDeliveryTimers {
public:
    virtual ~ILinkDeliveryTimers() = default;
    // A running timer of the colour is killed and started anew.
    virtual void Start(int colour, unsigned milliseconds, std::function<void()> fire) = 0;
    virtual void Kill(int colour) = 0;
};

class CLinkedWindowsManager : public ILinkedManager {
public:
    static constexpr unsigned kDeliveryDelay = 1000;

    // The timers stay the caller's and outlive the manager.
    explicit CLinkedWindowsManager(ILinkDeliveryTimers& timers);
    ~CLinkedWindowsManager() override;
    CLinkedWindowsManager(const CLinkedWindowsManager&) = delete;
    CLinkedWindowsManager& operator=(const CLinkedWindowsManager&) = delete;

    void LinkWindow(ILinkedWindowInterface* window) override;
    void MoveWindowToGroup(ILinkedWindowInterface* window) override;
    // A frame of link kind 0 or 1 once its window is made; it joins the group of its colour.
    void RegisterWindow(ILinkedWindowInterface* window);
    // When the frame is finally destroyed.
    void UnregisterWindow(ILinkedWindowInterface* window);
    // From the first linked source on, every window shows its link button.
    bool IsLinkingActive() const { return m_linkingActive; }

    // The windows of a colour in the order they joined (for the frames' and the tests' eyes).
    std::list<ILinkedWindowInterface*> GetGroup(int colour) const;
    // The colour's last selection; false when no source of it has been linked.
    bool GetLastSelection(int colour, SLinkedSelection& selection) const;

private:
    // Takes the window out of the first group holding it and appends it to the group of its colour;
    // false when no group held it.
    bool MoveToOwnGroup(ILinkedWindowInterface* window);
    void Deliver(int colour);

    ILinkDeliveryTimers& m_timers;
    bool m_linkingActive = false;
    std::map<int, std::list<ILinkedWindowInterface*>> m_groups;
    std::map<int, SLinkedSelection> m_lastSelections;
};
