#pragma once
// The records of the account and market model that the server controller hands out.

#include "terminal/app/model/AccountRecords.h"
#include "terminal/app/model/Records.h"
