// Stored indices ("CurrentLevel", "Activity") select an entry of a scene's lists. A value left by
// an older build or edited by hand may lie outside them; it is read clamped instead.
#pragma once

#include <string>
#include <string_view>

namespace frame {

// The stored integer `key` clamped into [0, count - 1] (into [0, ...) when count is 0, since
// there is nothing to select then). A value outside is reported in one warning naming the key,
// the value and `owner`; several readers of the same value in one frame share that warning. The
// stored value itself is left as it is.
int ReadStoredIndex(const std::string& key, int count, std::string_view owner);

}  // namespace frame
