#pragma once
// The back office's row editors, registered with the application controller's factory by class.

class CQvAdminController;

void RegisterBackOfficeEditors(CQvAdminController& controller);
