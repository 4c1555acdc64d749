#pragma once
// The bridge's scripts, embedded into the executable from shell/bridge/scripts/.

#include "bridge/page_scripts.h"

namespace velmora {

ScriptSources embedded_script_sources();

}  // namespace velmora
