#pragma once

// Our own controls that stand in for the third-party sets the main window was designed with.
#include "check_box.h"
#include "effect_label.h"
#include "pick_list.h"
#include "spin_box.h"
#include "text_box.h"
#include "ticker.h"
