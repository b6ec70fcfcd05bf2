#include "base/line_reader.h"

namespace zo::files {

bool LineReader::Next(std::string& line) {
    line.clear();
    for (;;) {
        if (at_ == size_) {
            size_ = file_.Read(piece_, sizeof piece_);
            at_ = 0;
            if (size_ == 0) return false;
        }
        const char c = piece_[at_++];
        if (c == '\n') continue;
        if (c == '\r') return true;
        if (line.size() < kMaxFileLine) line.push_back(c);  // an overlong line is cut here
    }
}

}  // namespace zo::files
