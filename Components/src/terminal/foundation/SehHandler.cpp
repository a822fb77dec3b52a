#include "terminal/foundation/SehHandler.h"

CSehHandler::CSehHandler() = default;
CSehHandler::~CSehHandler() = default;
