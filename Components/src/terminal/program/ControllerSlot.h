#pragma once
// The application controller as the program's parts reach it: the program sets it as it makes the
// controller and clears it before it deletes it, so that it is null while the controller is being made
// or deleted, as before a run and after it.

class CQvAdminController;

namespace program {

class CControllerSlot {
public:
    CQvAdminController* Get() const { return m_controller; }
    void Set(CQvAdminController* controller) { m_controller = controller; }

private:
    CQvAdminController* m_controller = nullptr;
};

}  // namespace program
