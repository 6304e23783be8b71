// Key translation.
#include "platform/key_mapping.h"

namespace quorvex {

std::optional<std::uint8_t> ToVirtualKey(std::int32_t, std::uint16_t) { return std::nullopt; }

} // namespace quorvex
