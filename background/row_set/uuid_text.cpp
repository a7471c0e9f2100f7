#include "background/row_set/uuid_text.h"

namespace row_set {

std::string uuid_text(const boost::uuids::uuid& id) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < id.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(DIGITS[id.data[i] >> 4]);
    text.push_back(DIGITS[id.data[i] & 0x0f]);
  }
  return text;
}

}  // namespace row_set
