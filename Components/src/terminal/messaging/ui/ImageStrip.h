#pragma once
// The messaging windows' pictures: a bitmap resource of 16-pixel images in a row, its background
// (the bottom-left pixel's colour) transparent.

#include "platform/gdi/Icons.h"
#include "platform/kernel/Types.h"

// Null when the resource is missing; the caller destroys the list.
HIMAGELIST LoadImageStrip(UINT bitmap);
