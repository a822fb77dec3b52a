#pragma once
// What the strategy editor's windows share: the strategies and the model they edit for (the first
// server connection's, or a test's), the editor's message boxes, and its help.

#include <string>

#include "platform/kernel/Types.h"

class CIndicatorLibrary;
class CStrategyController;
namespace QvModel {
class CModel;
}

struct SStrategyEditorContext {
    CStrategyController* controller = nullptr;
    const QvModel::CModel* model = nullptr;  // the clients and accounts a strategy trades for
    CIndicatorLibrary* library = nullptr;
};

// The first server connection's strategies and model and the program's indicator library; what is
// missing stays null.
SStrategyEditorContext GetProgramStrategyEditorContext();

// The program's message box (a window layer's one before the program exists), by text ids or texts.
int ShowEditorBox(HWND owner, UINT type, UINT textId, UINT captionId);
int ShowEditorText(HWND owner, UINT type, const std::string& text, const std::string& caption);
// The manual at the strategy editor's topic.
void OpenEditorHelp();
