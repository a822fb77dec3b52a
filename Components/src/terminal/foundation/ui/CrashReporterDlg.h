#pragma once
// The crash report dialog that the program entry shows before the program ends, and the preview of
// the report text it offers.

#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/foundation/CrashReporter.h"

class CCrashReporterDlg : public platform::ui::Dialog, public CCrashReporter {
public:
    // An exception of unknown type: no exception info, no crash files.
    CCrashReporterDlg();
    // A described error; a where text with "SEH" in it comes from the crash capture, whose files go
    // with the report.
    CCrashReporterDlg(const std::string& where, const std::string& text);
    ~CCrashReporterDlg() override;

    const std::string& GetExceptionInfo() const { return m_exceptionInfo; }
    bool IsSystemException() const { return m_systemException; }
    // The report's sections without their headings, as the details button shows them.
    std::string BuildDetailsText();

    std::string GetApplicationInfo() override;
    std::string GetConnectionInfo() override;

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    void OnFinalMessage(HWND window) override;

    // Starts the new instance after "Перезапустить"; tests replace it.
    virtual BOOL Restart();

private:
    void ApplyReportCheck();
    void SendReport();
    void ShowDetails();
    bool IsReportChecked() const;

    std::string m_exceptionInfo;
    std::string m_detailsText;
    bool m_systemException = false;
    HFONT m_headingFont = nullptr;
};

class CMessageBodyDlg : public platform::ui::Dialog, public CCrashReporter {
public:
    explicit CMessageBodyDlg(const std::string& text);

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;

private:
    std::string m_text;
};
