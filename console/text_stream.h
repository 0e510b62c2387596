// Text read in blocks of 512 bytes, as DOS reads a text file: a Ctrl-Z ends
// it as its end does, and once ended it stays so. Standard input and the
// settings file are read so.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

class TextStream {
  public:
    // Fills `buffer` with the next bytes, at most `capacity`: how many were
    // read, 0 or less at the end.
    using Source = std::function<int(uint8_t* buffer, int capacity)>;
    static constexpr int end = -1;

    explicit TextStream(Source source) : source_(std::move(source)) {}

    // The next byte, or `end`; `take` consumes it.
    int peek();
    void take();
    // Whether the stream has been found to end.
    bool ended() const { return ended_; }

  private:
    Source source_;
    std::array<uint8_t, 512> buffer_{};
    int length_ = 0;
    int position_ = 0;
    bool ended_ = false;
};
