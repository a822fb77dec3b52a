#pragma once
// Dialog templates and string tables: the program's resources, kept as data (terminal/res) and
// registered once at start. Texts are CP1251; sizes and positions are in dialog units.

#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/Types.h"

// An accelerator: a key with its modifiers and the command it becomes.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt;  // FVIRTKEY with the modifiers that must be down (and no others)
    WORD key;    // the virtual-key code
    WORD cmd;
};

namespace platform::ui {

struct DialogItem {
    const char* className;  // "Button", "Edit", "Static", "ComboBox", "ListBox", ...
    int id;
    const char* text;
    short x;
    short y;
    short cx;
    short cy;
    DWORD style;  // WS_CHILD and WS_VISIBLE are implied
    DWORD exStyle = 0;
};

struct DialogTemplate {
    UINT id;
    const char* caption;
    short cx;  // client area
    short cy;
    const char* fontFace;
    WORD fontSize;  // points
    DWORD style;    // WS_SYSMENU gives the close box, WS_THICKFRAME makes it resizable
    std::vector<DialogItem> items;
    DWORD exStyle = 0;  // WS_EX_TOOLWINDOW gives the small caption
};

// One item of a menu template: a string item with its command, a separator (no text) or a pop-up
// (with items of its own).
// Written in tables as {text}, {text, id} or {text, id, {items}}; a null text is a separator.
struct MenuTemplateItem {
    MenuTemplateItem(const char* itemText, UINT itemId = 0, std::vector<MenuTemplateItem> subItems = {})
        : text(itemText), id(itemId), items(std::move(subItems)) {}
    const char* text;
    UINT id = 0;
    std::vector<MenuTemplateItem> items;
};

struct MenuTemplate {
    UINT id;
    std::vector<MenuTemplateItem> items;
};

// An accelerator table resource (LoadAccelerators makes a table of its entries).
struct AcceleratorTemplate {
    UINT id;
    const ACCEL* entries;
    int count;
};

struct StringEntry {
    UINT id;
    const char* text;
};

// Tables are kept by reference: they must outlive the program's use of them (static data does).
void RegisterDialogTemplate(const DialogTemplate& dialog);
void RegisterMenuTemplate(const MenuTemplate& menu);
void RegisterAcceleratorTemplate(const AcceleratorTemplate& table);
void RegisterStringTable(const StringEntry* entries, size_t count);
template <size_t N>
void RegisterStringTable(const StringEntry (&entries)[N]) {
    RegisterStringTable(entries, N);
}

const DialogTemplate* FindDialogTemplate(UINT id);
const MenuTemplate* FindMenuTemplate(UINT id);
const AcceleratorTemplate* FindAcceleratorTemplate(UINT id);
// Null when the table has no such string.
const char* FindString(UINT id);
// The string, or an empty text.
std::string LoadStringText(UINT id);

}  // namespace platform::ui

// Copies the string (cut to size - 1 characters) and returns its length; 0 when there is none.
int LoadString(HINSTANCE instance, UINT id, char* buffer, int size);
