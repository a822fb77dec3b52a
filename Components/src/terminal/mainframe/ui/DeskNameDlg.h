#pragma once
// The name of a new or renamed desk (dialog 109): any text is taken, an empty one too. The template's
// caption names a new desk; a rename gives its own.

#include <string>

#include "platform/ui/dialogs/Dialog.h"

namespace mainframe {

class CWorkSpaceDlg : public platform::ui::Dialog {
public:
    explicit CWorkSpaceDlg(std::string name, std::string caption = {});

    const std::string& GetName() const { return m_name; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    std::string m_name;
    std::string m_caption;
};

}  // namespace mainframe
