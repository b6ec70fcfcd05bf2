// Lines of a definition or macro file: a carriage return ends a line, line feeds are dropped, and a line
// keeps at most its first 4095 bytes. Bytes after the last carriage return are not a line.
#pragma once

#include <cstddef>
#include <string>

#include "base/file_access.h"

namespace zo::files {

inline constexpr std::size_t kMaxFileLine = 4095;

class LineReader {
  public:
    // Reads from file, which must stay open while the reader is used.
    explicit LineReader(InputFile& file) : file_(file) {}
    // The next line, without its end; false at the end of the file.
    bool Next(std::string& line);

  private:
    InputFile& file_;
    char piece_[256];
    std::size_t size_ = 0, at_ = 0;
};

}  // namespace zo::files
