#pragma once
// What the provider's handles point to.

#include <memory>
#include <string>
#include <vector>

#include "QvSec/CoreEngine.h"
#include "QvSec/CryptException.h"

struct CoreContext {
    std::unique_ptr<CoreEngine> engine;
    // Replaced by every recorded failure, never cleared by a success.
    CCryptException lastError{"unknown"};
};

struct CoreTransaction {
    CoreContext* context;  // not owned
    std::string peer;      // as given; "" when none was
    std::vector<BYTE> result;
};
