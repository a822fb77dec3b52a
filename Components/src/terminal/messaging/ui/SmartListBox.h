#pragma once
// The owner-drawn list in which the talking system shows messages as cards: a message body is cut
// into segments that each fit one list item (a list box row is at most 255 pixels tall), and every
// item draws its message's header in colour over the start of its text. The list box it takes over
// is an LBS_OWNERDRAWVARIABLE one; its parent hands on WM_MEASUREITEM and WM_DRAWITEM.
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/ui/Window.h"
#include "terminal/messaging/TSMessage.h"

// One item: a segment of a message body. The message belongs to the conversation store, and the
// list is filled again when a shown message goes.
class CTSMessageView {
public:
    CTSMessageView(const STSMessage* message, std::string text)
        : m_message(message), m_text(std::move(text)) {}
    virtual ~CTSMessageView() = default;

    const STSMessage* GetMessage() const { return m_message; }
    const std::string& GetText() const { return m_text; }

private:
    const STSMessage* m_message;
    std::string m_text;
};

class CSmartListBox : public platform::ui::WindowImpl {
public:
    static constexpr int kChunkCharacters = 1000;
    static constexpr int kChunkLines = 10;
    static constexpr int kCardHeight = 250;
    static constexpr int kMaxItemHeight = 255;

    CSmartListBox() = default;
    ~CSmartListBox() override;

    BOOL SubclassWindow(HWND list);
    void InitMetrics();
    void Clear();
    void AddMessage(const STSMessage& message);
    int SelectItem(int index);
    void SetHighlight(int index);
    int GetHighlight() const { return m_highlighted; }
    int GetSelectedMessageId() const;
    std::string GetSelectedText() const;
    std::string GetSelectedHeader() const;
    STSMessage GetSelectedMessage() const;
    const std::vector<CTSMessageView>& GetViews() const { return m_views; }

    // Handlers for the parent's WM_MEASUREITEM and WM_DRAWITEM of this list.
    void OnMeasureItem(MEASUREITEMSTRUCT& measure);
    void OnDrawItem(const DRAWITEMSTRUCT& draw);
    // The parent's message handed on: TRUE for its WM_MEASUREITEM or WM_DRAWITEM of this list.
    BOOL ForwardOwnerDraw(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Chunks of at most 1000 characters, each ending at the latest after its 10th line feed.
    static std::vector<std::string> SplitText(const std::string& text);
    int TextHeight(const std::string& text, int width) const;
    int ItemHeight(size_t index, int width) const;

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    const CTSMessageView* Selected() const;
    int WrappedHeight(const std::string& text, int width) const;
    // From one layout of `text`: its longest front whose text height is under a card's, the heights
    // with the frame margins, and the front's wrapped height with the header in front.
    SFittingFront FittingFront(const std::string& text, const std::string& header, int width) const;
    // wrapped: the segment's height with its header in front where the cut already knows it.
    void AppendItem(const STSMessage& message, std::string segment, std::optional<int> wrapped);
    int RowHeight(int wrapped) const;
    void OnSize(int width);

    std::vector<CTSMessageView> m_views;
    int m_highlighted = 0;
    HFONT m_normalFont = nullptr;
    HFONT m_boldFont = nullptr;
    int m_frameX = 0;
    int m_frameY = 0;
    RECT m_client{};
    int m_clientHeight = 0;
    std::optional<int> m_appendedWrapped;
};
