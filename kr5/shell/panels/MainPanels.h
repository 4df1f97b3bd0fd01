#pragma once

#include "kr5/shell/panels/Panel.h"

#include <vector>

// The main window's panels: a new panel is one line here (plus its own
// files).
const std::vector<Panel>& MainPanels();
