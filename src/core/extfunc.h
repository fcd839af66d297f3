// The numeric layer, all of it: checked arithmetic, number texts, and the
// maths functions with their report.
#pragma once

#include "checkedarith.h"
#include "mathfunc.h"
#include "numbertext.h"
