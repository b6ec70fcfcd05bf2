// Lines of a definition or macro file. In a macro file that holds a carriage return, a carriage return
// ends a line and line feeds are dropped wherever they stand; one that holds none (as editors on Linux
// write them) has its lines ended by line feeds. In a definition file a carriage return, a line feed and
// the pair of both each end a line, in any mix (a line appended with an editor of another system stays a
// line of its own). Either way the bytes after the last line end are a last line like the others (editors
// often write no final line end). A line keeps at most its first 4095 bytes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/file_access.h"
#include "base/text_encoding.h"

namespace zo::files {

inline constexpr std::size_t kMaxFileLine = 4095;

class LineReader {
  public:
    enum class Encoding {
        kWindows1252,  // the bytes as they are (macro files: the recorder writes Windows-1252)
        kDetect,       // UTF-8 where the file is UTF-8 (see text_encoding.h), converted to Windows-1252
    };
    enum class LineEnds {
        kCarriageReturn,  // carriage returns where the file has any, else line feeds (macro files)
        kAny,             // CR, LF and CR LF alike (definition files)
    };
    // kDetect reads the whole file at once (UTF-8 is told from all of it); the file may be closed
    // afterwards. kWindows1252 reads the file as its lines are taken, a piece at a time, so that a long
    // file never stands whole in memory; the file must stay open while lines are taken. A read error
    // ends the file either way.
    explicit LineReader(InputFile& file, Encoding encoding = Encoding::kWindows1252,
                        LineEnds ends = LineEnds::kCarriageReturn);
    // The next line, without its end; false at the end of the file.
    bool Next(std::string& line);

    // The line Next gave last, counted from 1.
    std::size_t LineNumber() const { return lineNumber_; }
    bool LineFeedEnded() const { return lineEnd_ == '\n'; }
    bool FromUtf8() const { return fromUtf8_; }
    // Characters of a UTF-8 file that Windows-1252 lacks, with their lines as this reader counts them;
    // each stands in its line as a "?".
    const std::vector<text::Unmapped>& Unmapped() const { return unmapped_; }

  private:
    // Appends the next piece of the file to bytes_; false at its end.
    bool ReadPiece();
    // While the bytes are read as lines are taken: drops what was taken and reads the next piece.
    bool Refill();

    InputFile* file_ = nullptr;  // while there is more of the file to read
    std::string bytes_;
    std::size_t at_ = 0;
    std::size_t lineNumber_ = 0;
    char lineEnd_ = '\r';  // kCarriageReturn: the one byte that ends a line
    bool anyEnd_ = false;
    bool fromUtf8_ = false;
    std::vector<text::Unmapped> unmapped_;
};

}  // namespace zo::files
