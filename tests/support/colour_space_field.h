#pragma once
// libvterm 0.1 reads a direct colour only in the form 38:2:R:G:B; the ITU form that most direct-
// colour descriptions give, 38:2::R:G:B (an empty colour-space field), it reads one field off,
// taking the empty one for red. What the emulator is fed has that empty field taken out, inside
// control sequences only, so the colours a program sends are the ones the test reads.

#include <string>
#include <string_view>

namespace testing_support {

class ColourSpaceField {
 public:
  // The bytes as the emulator can read them; a sequence may be split across calls.
  std::string strip(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
      if (!inSequence_) {
        if (escape_ && b == '[') {
          inSequence_ = true;
          parameters_.clear();
        }
        escape_ = b == '\x1b';
        out += b;
        continue;
      }
      if (b >= 0x40 && b <= 0x7e) {
        inSequence_ = false;
        out += b;
        continue;
      }
      if (b == ':' && (endsWith("38:2:") || endsWith("48:2:"))) continue;
      parameters_ += b;
      out += b;
    }
    return out;
  }

 private:
  bool endsWith(std::string_view tail) const {
    return parameters_.size() >= tail.size() &&
           std::string_view(parameters_).substr(parameters_.size() - tail.size()) == tail;
  }

  bool escape_ = false;
  bool inSequence_ = false;
  std::string parameters_;
};

}  // namespace testing_support
