#pragma once
// The base of the back office's reference-table editors: a saved row waits for the server's answer,
// which closes the editor or shows the refusal in it.

#include <string>

#include "terminal/dialogs/ui/QvDlgBase.h"
#include "terminal/tables/values/VarType.h"

class CReferenceEditorBase : public CQvDlgBase {
public:
    bool AwaitsAnswer() const override { return true; }
};

// A field's text; empty for a value without one.
inline std::string ReferenceText(const CVarType& value) {
    const char* text = value.GetString();
    return text ? text : "";
}
