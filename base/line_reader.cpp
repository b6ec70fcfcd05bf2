#include "base/line_reader.h"

#include <utility>

namespace zo::files {
namespace {

constexpr std::size_t kPiece = 64 * 1024;
// Bytes kept while looking for the file's first carriage return; past them the file is read twice.
constexpr std::size_t kKeptWhileLooking = 1 << 20;

}  // namespace

LineReader::LineReader(InputFile& file, Encoding encoding, LineEnds ends)
    : file_(&file), anyEnd_(ends == LineEnds::kAny) {
    if (encoding == Encoding::kDetect) {
        while (ReadPiece()) {
        }
        text::Windows1252Text converted = text::ToWindows1252(bytes_);
        bytes_ = std::move(converted.bytes);
        fromUtf8_ = converted.fromUtf8;
        unmapped_ = std::move(converted.unmapped);
        lineEnd_ = bytes_.find('\r') != std::string::npos ? '\r' : '\n';
        if (anyEnd_) {
            // The lines of the characters counted as Next will count them.
            std::size_t line = 1, at = 0;
            for (text::Unmapped& u : unmapped_) {
                for (; at < u.at && at < bytes_.size(); ++at) {
                    const char c = bytes_[at];
                    if (c == '\n' || (c == '\r' && (at + 1 >= bytes_.size() || bytes_[at + 1] != '\n')))
                        ++line;
                }
                u.line = line;
            }
        }
        return;
    }
    if (anyEnd_) return;  // every line end counts: nothing to look for first
    // The line end is the carriage return when the file holds one anywhere: found in what is read first,
    // the rest follows as lines are taken.
    while (bytes_.find('\r') == std::string::npos && bytes_.size() < kKeptWhileLooking && ReadPiece()) {
    }
    if (bytes_.find('\r') != std::string::npos || file_ == nullptr) {
        lineEnd_ = bytes_.find('\r') != std::string::npos ? '\r' : '\n';
        return;
    }
    // A long start without one: the rest is looked through, then the file is read again from its start.
    bool found = false;
    for (std::string piece(kPiece, '\0'); !found;) {
        const std::size_t n = file.Read(piece.data(), piece.size());
        if (n == 0) break;
        found = piece.find('\r') < n;
    }
    lineEnd_ = found ? '\r' : '\n';
    bytes_.clear();
    if (file.Failed() || !file.Rewind()) file_ = nullptr;
}

bool LineReader::ReadPiece() {
    if (file_ == nullptr) return false;
    const std::size_t old = bytes_.size();
    bytes_.resize(old + kPiece);
    const std::size_t n = file_->Read(bytes_.data() + old, kPiece);
    bytes_.resize(old + n);
    if (n == 0) file_ = nullptr;
    return n > 0;
}

bool LineReader::Refill() {
    bytes_.erase(0, at_);
    at_ = 0;
    return ReadPiece();
}

bool LineReader::Next(std::string& line) {
    line.clear();
    bool any = false;  // a last line without its end holds at least one byte that is no line feed
    while (at_ < bytes_.size() || Refill()) {
        const char c = bytes_[at_++];
        if (anyEnd_ && (c == '\r' || c == '\n')) {
            if (c == '\r' && (at_ < bytes_.size() || Refill()) && bytes_[at_] == '\n') ++at_;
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
