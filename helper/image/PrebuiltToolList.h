#pragma once
// The tools/list result as the helper sends it, serialized at build time by
// make_tool_list from the catalog itself: serializing it at start-up was
// about a millisecond of the helper's first answers.

#include <string>

namespace tarnwick {

const std::string& prebuiltToolListText();

}  // namespace tarnwick
