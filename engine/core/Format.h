#pragma once
// "{0} of {1}" formatting, the placeholder style of the game's texts. Arguments print through
// operator<<; floats print in their shortest round-trip form.
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

namespace detail {
template <class T>
std::string ToText(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else {
        std::ostringstream os;
        os << value;
        return os.str();
    }
}
std::string FormatIndexed(std::string_view pattern, const std::vector<std::string>& args);
}  // namespace detail

template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    return detail::FormatIndexed(pattern, {detail::ToText(args)...});
}

}  // namespace eng
