// Files whose every failure carries the system's error code, and the buffered text file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/error.h"

namespace os {

// For tests: a routine asked before each read, write and sync of a file or a directory, on any
// thread; a code other than 0 makes that call fail with it. Null, the default, asks nothing.
enum class FileOperation { kRead, kWrite, kSync, kSyncDirectory };
using FileFaultRoutine = ErrorCode (*)(FileOperation operation);
FileFaultRoutine SetFileFaultRoutine(FileFaultRoutine routine);
// The code the routine gives for `operation`, or 0 when there is none.
ErrorCode InjectedFileFault(FileOperation operation);

// A file opened through the system, unbuffered. Each failed call leaves the system's code in
// error(); nothing is thrown.
class File {
 public:
  enum class Mode {
    kRead,    // an existing file, for reading
    kCreate,  // created anew for writing; an existing file is emptied
    kWrite,   // an existing file, for writing, positioned at its start
  };

  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  bool Open(const std::string& path, Mode mode);
  bool Read(void* buffer, std::size_t size, std::size_t& bytes_read);
  bool Write(const void* data, std::size_t size);
  bool Seek(std::int64_t offset);
  bool SeekToEnd();
  bool GetSize(std::uint64_t& size);
  // Waits until what was written is on the disk itself, not only in the system's cache.
  bool Sync();
  bool Close();

  bool is_open() const { return handle_ != kClosed; }
  ErrorCode error() const { return error_; }

 private:
  bool Fail();
  bool FailWith(ErrorCode code) {
    error_ = code;
    return false;
  }

  static constexpr std::intptr_t kClosed = -1;
  std::intptr_t handle_ = kClosed;
  ErrorCode error_ = 0;
};

// A buffered text file. Line breaks are written as CR LF on every platform, so the files the
// program writes are the same everywhere; reading takes CR LF and LF alike as a line break.
class TextFile {
 public:
  enum class LineEnds { kCrLf, kLf };

  explicit TextFile(LineEnds line_ends = LineEnds::kCrLf) : line_ends_(line_ends) {}
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  bool Open(const std::string& path, File::Mode mode);
  // Reads `bytes` as the file's contents, in the same pieces a file of them gives; they must
  // outlive the reading. Reading from memory never fails.
  void OpenMemoryForReading(std::string_view bytes);
  // Appends what is written to `sink` instead of a file; it must outlive the writing.
  void OpenMemoryForWriting(std::string& sink);
  bool SeekToEnd();
  // Rewinds a file opened for reading to its start.
  bool SeekToStart();
  // The size in bytes of a file opened for reading, however much of it was read.
  bool GetSize(std::uint64_t& size);
  bool WriteString(std::string_view text);
  // Reads at most `max_chars` characters, stopping after a line break, which ends `piece` as
  // "\n". Returns false at the end of the file with nothing read, or on a read error (then
  // error() is not 0).
  bool ReadString(std::string& piece, std::size_t max_chars);
  // The same piece as ReadString, without copying it when it lies whole in the buffer: `piece`
  // stays valid until the next read.
  bool ReadPiece(std::string_view& piece, std::size_t max_chars);
  // The next bytes as they are in the file, whole lines of them: at least `at_least` unless
  // the file ends first, and then on to the end of a line, unless that line runs on for more
  // than a buffer: then the block ends after one of the line's pieces of `piece_length`
  // characters, so that no line takes more memory than that. Replaces what `block` held; empty
  // at the end of the file. Reading them again in memory gives the pieces that ReadPiece with
  // `piece_length` would have given here. False on a read error (then error() is not 0), with
  // what was read.
  bool ReadLines(std::string& block, std::size_t at_least, std::size_t piece_length);
  // Hands what is buffered to the system.
  bool Flush();
  // Hands what is buffered to the system and waits until it is on the disk.
  bool Sync();
  // Writes what is buffered and closes; the file is closed even when this fails.
  bool Close();

  bool is_open() const { return file_.is_open() || in_memory_; }
  ErrorCode error() const { return error_; }

 private:
  void Reset();
  bool FillBuffer();
  bool FillBufferFromMemory();
  bool TakeBufferedPiece(std::string_view& piece, std::size_t max_chars);
  bool AssemblePiece(std::string& piece, std::size_t max_chars);
  void CutBetweenPieces(std::string& block, std::size_t piece_length);
  void Buffer(const char* text, std::size_t size);

  // Large enough that the system is called once for many lines.
  static constexpr std::size_t kBufferSize = 64 * 1024;
  File file_;
  LineEnds line_ends_;
  std::string write_buffer_;
  std::vector<char> read_buffer_;
  std::string assembled_;     // a piece that ran past the end of the buffer
  std::size_t read_end_ = 0;  // how much of read_buffer_ holds what was read
  std::size_t read_pos_ = 0;
  bool at_end_ = false;
  ErrorCode error_ = 0;
  // A file in memory: what is read from (whole, and what is still to come) or written to.
  bool in_memory_ = false;
  std::string_view memory_bytes_;
  std::string_view memory_unread_;
  std::string* memory_sink_ = nullptr;
};

}  // namespace os
