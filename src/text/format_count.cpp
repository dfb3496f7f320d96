#include "text/format_count.h"

#include <string>

namespace ranvelt {

Text FormatCount(std::int64_t n) {
  if (n == 0) return {};
  const bool negative = n < 0;
  const unsigned long long magnitude =
      negative ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  const std::string digits = std::to_string(magnitude);
  Text out;
  if (negative) out.push_back(u'-');
  const std::size_t len = digits.size();
  for (std::size_t i = 0; i < len; ++i) {
    if (i > 0 && (len - i) % 3 == 0) out.push_back(u',');
    out.push_back(static_cast<char16_t>(digits[i]));
  }
  return out;
}

}  // namespace ranvelt
