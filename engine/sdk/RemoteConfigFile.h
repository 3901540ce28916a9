#pragma once
// The remote-config "server" file: a JSON object of key to value. Its values hold whole
// documents (the device settings nest six deep), so the depth cap leaves room to spare.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace eng {

inline constexpr std::size_t kMaxRemoteConfigBytes = 4u << 20;
inline constexpr int kMaxRemoteConfigDepth = 16;

using RemoteValues = std::map<std::string, std::string, std::less<>>;

// The values of the file's text: strings as they are, anything else as its JSON text, nulls left
// out. Throws JsonLimitError with a one-line reason for a file that is too large, too deep, not
// JSON or not an object.
RemoteValues ParseRemoteConfigFile(std::string_view text);

}  // namespace eng
