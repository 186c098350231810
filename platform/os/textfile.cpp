// The buffered text file, over File or over bytes in memory.
#include "platform/os/file.h"

#include <algorithm>
#include <cstring>

namespace os {

TextFile::~TextFile() {
  if (is_open()) Close();
}

void TextFile::Reset() {
  write_buffer_.clear();
  read_end_ = 0;
  read_pos_ = 0;
  at_end_ = false;
  error_ = 0;
  in_memory_ = false;
  memory_bytes_ = {};
  memory_unread_ = {};
  memory_sink_ = nullptr;
}

void TextFile::OpenMemoryForReading(std::string_view bytes) {
  Reset();
  in_memory_ = true;
  memory_bytes_ = bytes;
  memory_unread_ = bytes;
}

void TextFile::OpenMemoryForWriting(std::string& sink) {
  Reset();
  in_memory_ = true;
  memory_sink_ = &sink;
}

bool TextFile::Open(const std::string& path, File::Mode mode) {
  Reset();
  if (!file_.Open(path, mode)) {
    error_ = file_.error();
    return false;
  }
  return true;
}

bool TextFile::SeekToEnd() {
  if (!Flush()) return false;
  if (in_memory_) {
    memory_unread_ = {};
    return true;
  }
  if (!file_.SeekToEnd()) {
    error_ = file_.error();
    return false;
  }
  return true;
}

bool TextFile::GetSize(std::uint64_t& size) {
  if (in_memory_) {
    size = memory_bytes_.size();
    return true;
  }
  if (!file_.GetSize(size)) {
    error_ = file_.error();
    return false;
  }
  return true;
}

bool TextFile::SeekToStart() {
  read_end_ = 0;
  read_pos_ = 0;
  at_end_ = false;
  if (!Flush()) return false;
  if (in_memory_) {
    memory_unread_ = memory_bytes_;
    return true;
  }
  if (!file_.Seek(0)) {
    error_ = file_.error();
    return false;
  }
  return true;
}

bool TextFile::WriteString(std::string_view text) {
  if (line_ends_ == LineEnds::kLf) {
    Buffer(text.data(), text.size());
  } else {
    // Runs between line feeds are copied at once; each line feed gets its CR.
    const char* start = text.data();
    const char* const end = start + text.size();
    while (const void* found = std::memchr(start, '\n', static_cast<std::size_t>(end - start))) {
      const char* line_feed = static_cast<const char*>(found);
      Buffer(start, static_cast<std::size_t>(line_feed - start));
      Buffer("\r\n", 2);
      start = line_feed + 1;
    }
    Buffer(start, static_cast<std::size_t>(end - start));
  }
  if (write_buffer_.size() >= kBufferSize) return Flush();
  return true;
}

void TextFile::Buffer(const char* text, std::size_t size) {
  if (write_buffer_.capacity() < kBufferSize) write_buffer_.reserve(kBufferSize + kBufferSize / 4);
  write_buffer_.append(text, size);
}

bool TextFile::Flush() {
  if (write_buffer_.empty()) return true;
  if (memory_sink_ != nullptr) {
    memory_sink_->append(write_buffer_.data(), write_buffer_.size());
    write_buffer_.clear();
    return true;
  }
  const bool written = file_.Write(write_buffer_.data(), write_buffer_.size());
  write_buffer_.clear();
  if (!written) {
    error_ = file_.error();
    return false;
  }
  return true;
}

bool TextFile::FillBuffer() {
  read_pos_ = 0;
  read_end_ = 0;
  if (in_memory_) return FillBufferFromMemory();
  // Sized once: growing it again for every fill would clear it every time.
  if (read_buffer_.size() != kBufferSize) read_buffer_.resize(kBufferSize);
  std::size_t got = 0;
  if (!file_.Read(read_buffer_.data(), read_buffer_.size(), got)) {
    error_ = file_.error();
    return false;
  }
  read_end_ = got;
  if (got == 0) at_end_ = true;
  return got > 0;
}

// Copied a buffer's worth at a time, as a file is read, so that the pieces come out the same
// (and the CR LF folding writes into the buffer, never into the caller's bytes). The buffer
// grows only as far as the bytes need: small inputs are the common case in memory.
bool TextFile::FillBufferFromMemory() {
  const std::size_t got = std::min(memory_unread_.size(), kBufferSize);
  if (read_buffer_.size() < got) read_buffer_.resize(got);
  if (got == 0) {
    at_end_ = true;
    return false;
  }
  std::memcpy(read_buffer_.data(), memory_unread_.data(), got);
  memory_unread_.remove_prefix(got);
  read_end_ = got;
  return true;
}

bool TextFile::ReadString(std::string& piece, std::size_t max_chars) {
  std::string_view buffered;
  if (TakeBufferedPiece(buffered, max_chars)) {
    piece.assign(buffered);
    return true;
  }
  return AssemblePiece(piece, max_chars);
}

bool TextFile::ReadPiece(std::string_view& piece, std::size_t max_chars) {
  if (TakeBufferedPiece(piece, max_chars)) return true;
  const bool got = AssemblePiece(assembled_, max_chars);
  piece = assembled_;
  return got;
}

// The common case, a whole line already in the buffer and shorter than `max_chars`, taken in
// place. A CR just before the line feed is not part of the piece; its byte is overwritten
// with the line feed so that the piece stays one run. Anything else is left to AssemblePiece.
bool TextFile::TakeBufferedPiece(std::string_view& piece, std::size_t max_chars) {
  if (max_chars == 0 || read_pos_ >= read_end_) return false;
  char* start = read_buffer_.data() + read_pos_;
  // A piece of max_chars - 1 characters, a CR and the line feed is the longest that fits.
  const std::size_t available = read_end_ - read_pos_;
  const std::size_t scan = available <= max_chars ? available : max_chars + 1;
  char* line_feed = static_cast<char*>(std::memchr(start, '\n', scan));
  if (line_feed == nullptr) return false;
  const bool crlf = line_feed > start && line_feed[-1] == '\r';
  const std::size_t length = static_cast<std::size_t>(line_feed - start) - (crlf ? 1 : 0);
  if (length >= max_chars) return false;
  if (crlf) line_feed[-1] = '\n';
  piece = std::string_view(start, length + 1);
  read_pos_ += static_cast<std::size_t>(line_feed - start) + 1;
  return true;
}

bool TextFile::AssemblePiece(std::string& piece, std::size_t max_chars) {
  piece.clear();
  while (piece.size() < max_chars) {
    if (read_pos_ >= read_end_ && (at_end_ || !FillBuffer())) break;
    // Take the run of plain characters at once; a CR or LF ends it.
    const std::size_t room = std::min(max_chars - piece.size(), read_end_ - read_pos_);
    const char* start = read_buffer_.data() + read_pos_;
    const void* line_feed = std::memchr(start, '\n', room);
    std::size_t run = line_feed ? static_cast<const char*>(line_feed) - start : room;
    const void* carriage_return = std::memchr(start, '\r', run);
    if (carriage_return) run = static_cast<const char*>(carriage_return) - start;
    piece.append(start, run);
    read_pos_ += run;
    if (run == room) continue;
    const char c = read_buffer_[read_pos_++];
    if (c == '\r') {
      // A CR that starts a CR LF pair is part of the line break; a lone CR is text.
      if (read_pos_ >= read_end_ && !at_end_) FillBuffer();
      if (read_pos_ < read_end_ && read_buffer_[read_pos_] == '\n') continue;
    }
    piece.push_back(c);
    if (c == '\n') break;
  }
  return !piece.empty();
}

bool TextFile::ReadLines(std::string& block, std::size_t at_least, std::size_t piece_length) {
  block.clear();
  const std::size_t most = at_least + kBufferSize;
  for (;;) {
    if (read_pos_ >= read_end_ && (at_end_ || !FillBuffer())) return error_ == 0;
    const char* start = read_buffer_.data() + read_pos_;
    const std::size_t available = read_end_ - read_pos_;
    std::size_t take = available;
    bool line_ended = false;
    if (block.size() + available >= at_least) {
      // The line feed that ends the line in which the block reaches `at_least`.
      const std::size_t from = at_least > block.size() + 1 ? at_least - block.size() - 1 : 0;
      if (const void* line_feed = std::memchr(start + from, '\n', available - from)) {
        take = static_cast<std::size_t>(static_cast<const char*>(line_feed) - start) + 1;
        line_ended = true;
      }
    }
    block.append(start, take);
    read_pos_ += take;
    if (line_ended || (block.size() >= at_least && block.back() == '\n')) return true;
    if (block.size() >= most && take > piece_length) {
      CutBetweenPieces(block, piece_length);
      return true;
    }
  }
}

// Ends a block whose last line runs on past its room after one of that line's pieces, and gives
// the rest back to the buffer, from which it was taken last. The line has no line feed in the
// block, so each of its pieces is `piece_length` characters, a CR among them included.
void TextFile::CutBetweenPieces(std::string& block, std::size_t piece_length) {
  const std::size_t last_line_feed = block.rfind('\n');
  const std::size_t line_start = last_line_feed == std::string::npos ? 0 : last_line_feed + 1;
  const std::size_t pieces = (block.size() - 1 - line_start) / piece_length;
  const std::size_t cut = line_start + pieces * piece_length;
  read_pos_ -= block.size() - cut;
  block.resize(cut);
}

bool TextFile::Sync() {
  if (!Flush()) return false;
  if (file_.Sync()) return true;
  error_ = file_.error();
  return false;
}

bool TextFile::Close() {
  if (in_memory_) {
    Flush();
    Reset();
    return true;
  }
  const bool flushed = Flush();
  const bool closed = file_.Close();
  if (!closed && flushed) error_ = file_.error();
  return flushed && closed;
}

}  // namespace os
