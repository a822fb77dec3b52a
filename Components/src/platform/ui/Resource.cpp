/*
 * Holds the program's resources in four maps from an id to a dialog, menu, accelerator table or
 * string, all behind one mutex. Registration stores only the address of the caller's data, and a
 * second registration under the same id replaces the first. Lookups hand out those same addresses,
 * or null for an unknown id; the two string loaders build on FindString and turn null into empty
 * text.
 */
#include "platform/ui/Resource.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace platform::ui {
namespace {

struct Tables {
    std::mutex lock;
    std::map<UINT, const DialogTemplate*> dialogs;
    std::map<UINT, const char*> strings;
    std::map<UINT, const MenuTemplate*> menus;
    std::map<UINT, const AcceleratorTemplate*> accelerators;
};

Tables& Get() {
    // Built on the first call, so a registration made from another file's static initialiser
    // already finds the maps ready.
    static Tables tables;
    return tables;
}

}  // namespace

void RegisterDialogTemplate(const DialogTemplate& dialog) {
    std::lock_guard guard(Get().lock);
    Get().dialogs[dialog.id] = &dialog;
}

void RegisterMenuTemplate(const MenuTemplate& menu) {
    std::lock_guard guard(Get().lock);
    Get().menus[menu.id] = &menu;
}

void RegisterAcceleratorTemplate(const AcceleratorTemplate& table) {
    std::lock_guard guard(Get().lock);
    Get().accelerators[table.id] = &table;
}

const AcceleratorTemplate* FindAcceleratorTemplate(UINT id) {
    std::lock_guard guard(Get().lock);
    auto it = Get().accelerators.find(id);
    return it == Get().accelerators.end() ? nullptr : it->second;
}

const MenuTemplate* FindMenuTemplate(UINT id) {
    std::lock_guard guard(Get().lock);
    auto it = Get().menus.find(id);
    return it == Get().menus.end() ? nullptr : it->second;
}

void RegisterStringTable(const StringEntry* entries, size_t count) {
    std::lock_guard guard(Get().lock);
    for (size_t i = 0; i < count; ++i) Get().strings[entries[i].id] = entries[i].text;
}

const DialogTemplate* FindDialogTemplate(UINT id) {
    std::lock_guard guard(Get().lock);
    auto it = Get().dialogs.find(id);
    return it == Get().dialogs.end() ? nullptr : it->second;
}

const char* FindString(UINT id) {
    std::lock_guard guard(Get().lock);
    auto it = Get().strings.find(id);
    return it == Get().strings.end() ? nullptr : it->second;
}

std::string LoadStringText(UINT id) {
    const char* text = FindString(id);
    return text ? text : "";
}

}  // namespace platform::ui

int LoadString(HINSTANCE, UINT id, char* buffer, int size) {
    const char* text = platform::ui::FindString(id);
    if (!buffer || size <= 0) return 0;
    if (!text) {
        buffer[0] = 0;
        return 0;
    }
    // One byte is kept for the closing zero: "hello" with size 4 gives min(5, 3) = 3, so "hel" and
    // a zero are written and 3 is returned.
    const int length = static_cast<int>(std::min<size_t>(std::strlen(text), static_cast<size_t>(size - 1)));
    std::memcpy(buffer, text, static_cast<size_t>(length));
    buffer[length] = 0;
    return length;
}
