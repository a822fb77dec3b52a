#include "terminal/backoffice/ui/AboutDlg.h"

#include "terminal/res/Resource.h"
#include "terminal/res/backoffice/Resource.h"

CAboutDlg::CAboutDlg() : CFormDialog(IDD_ABOUTBOX) { res::RegisterAll(); }
