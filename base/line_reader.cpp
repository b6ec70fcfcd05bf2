#include "base/line_reader.h"

#include <utility>

namespace zo::files {

LineReader::LineReader(InputFile& file, Encoding encoding, LineEnds ends) {
    char piece[4096];
    for (std::size_t n; (n = file.Read(piece, sizeof piece)) > 0;) bytes_.append(piece, n);
    if (encoding == Encoding::kDetect) {
        text::Windows1252Text converted = text::ToWindows1252(bytes_);
        bytes_ = std::move(converted.bytes);
        fromUtf8_ = converted.fromUtf8;
        unmapped_ = std::move(converted.unmapped);
    }
    anyEnd_ = ends == LineEnds::kAny;
    lineEnd_ = bytes_.find('\r') != std::string::npos ? '\r' : '\n';
    if (anyEnd_) {
        // The lines of the characters counted as Next will count them.
        std::size_t line = 1, at = 0;
        for (text::Unmapped& u : unmapped_) {
            for (; at < u.at && at < bytes_.size(); ++at) {
                const char c = bytes_[at];
                if (c == '\n' || (c == '\r' && (at + 1 >= bytes_.size() || bytes_[at + 1] != '\n'))) ++line;
            }
            u.line = line;
        }
    }
}

bool LineReader::Next(std::string& line) {
    line.clear();
    bool any = false;  // a last line without its end holds at least one byte that is no line feed
    while (at_ < bytes_.size()) {
        const char c = bytes_[at_++];
        if (anyEnd_ && (c == '\r' || c == '\n')) {
            if (c == '\r' && at_ < bytes_.size() && bytes_[at_] == '\n') ++at_;
            lineEnd_ = c;
            ++lineNumber_;
            return true;
        }
        if (c == lineEnd_) {
            ++lineNumber_;
            return true;
        }
        if (c == '\n') continue;
        any = true;
        if (line.size() < kMaxFileLine) line.push_back(c);  // an overlong line is cut here
    }
    if (!any) return false;
    ++lineNumber_;
    return true;
}

}  // namespace zo::files
