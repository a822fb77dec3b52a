#pragma once
// The areas' services, given from the application controller: each area gets the ones it uses.

class CQvAdminController;

namespace program {

// Gives every area its services from `controller`; null takes them back, before the controller goes.
void SetAreaServices(CQvAdminController* controller);

}  // namespace program
