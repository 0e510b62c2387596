// The blocks of a text stream, and the Ctrl-Z that ends it.
#include "console/text_stream.h"

#include <cstddef>

namespace {

constexpr uint8_t ctrl_z = 0x1A;

} // namespace

int TextStream::peek() {
    if (!ended_ && position_ == length_) {
        length_ = source_(buffer_.data(), static_cast<int>(buffer_.size()));
        position_ = 0;
        ended_ = length_ <= 0;
    }
    ended_ = ended_ || buffer_[static_cast<std::size_t>(position_)] == ctrl_z;
    return ended_ ? end : buffer_[static_cast<std::size_t>(position_)];
}

void TextStream::take() {
    if (!ended_) {
        ++position_;
    }
}
