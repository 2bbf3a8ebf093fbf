#pragma once

// Our own controls that stand in for the third-party sets the main window was designed with.
#include "elcheckbox.h"
#include "elcombobox.h"
#include "eledit.h"
#include "elspinedit.h"
#include "lmdgraphiclabel.h"
#include "lmdscrolltext.h"
