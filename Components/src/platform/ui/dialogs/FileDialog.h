#pragma once
// The shell's folder browser and the system's open-file dialog, over Qt's own file dialog (never the
// desktop's, so that it works offscreen and looks the same everywhere). Without a title of its own a
// dialog is captioned as the system's are ("Открыть", "Сохранить как", "Обзор папок"); given no folder,
// it opens in the one chosen last in this run, else in the user's documents.

#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/Types.h"

// A folder chosen under the title into `folder`; false when the browser was cancelled. It opens at
// its default place: the current value is not preselected.
bool BrowseForFolder(HWND owner, const char* title, std::string& folder);

// (description, pattern) pairs, as an open-file dialog's filter lists them.
using FileFilter = std::vector<std::pair<const char*, const char*>>;

// A file that exists, starting with `file` (at most 259 characters), into `file`; false when the
// dialog was cancelled.
bool ChooseOpenFile(HWND owner, const FileFilter& filter, std::string& file, const char* title = nullptr);

// A file to write, starting with `file` (a name or a path), into `file`; the dialog asks before an
// existing file is replaced, and a name typed without an extension gets `extension`. False when the
// dialog was cancelled.
bool ChooseSaveFile(HWND owner, const FileFilter& filter, std::string& file, const char* extension = nullptr,
                    const char* title = nullptr);
