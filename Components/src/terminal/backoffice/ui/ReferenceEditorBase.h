#pragma once
// The base of the back office's reference-table editors: a saved row waits for the server's answer,
// which closes the editor or shows the refusal in it.

#include "terminal/dialogs/ui/QvDlgBase.h"

class CReferenceEditorBase : public CQvDlgBase {
public:
    bool AwaitsAnswer() const override { return true; }
};
