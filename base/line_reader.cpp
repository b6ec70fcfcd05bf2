#include "base/line_reader.h"

#include <utility>

namespace zo::files {

LineReader::LineReader(InputFile& file, Encoding encoding) {
    char piece[4096];
    for (std::size_t n; (n = file.Read(piece, sizeof piece)) > 0;) bytes_.append(piece, n);
    if (encoding == Encoding::kDetect) {
        text::Windows1252Text converted = text::ToWindows1252(bytes_);
        bytes_ = std::move(converted.bytes);
        fromUtf8_ = converted.fromUtf8;
        unmapped_ = std::move(converted.unmapped);
    }
    lineEnd_ = bytes_.find('\r') != std::string::npos ? '\r' : '\n';
}

bool LineReader::Next(std::string& line) {
    line.clear();
    bool any = false;  // a last line without its end holds at least one byte that is no line feed
    while (at_ < bytes_.size()) {
        const char c = bytes_[at_++];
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
