// The whole run time in one include, for system code.
#pragma once
#include "platform/rtl/classes.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/extenso.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/variant.h"
