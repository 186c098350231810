// Reading the summary's lines on a worker, in chunks handed to the caller in file order.
#include "app/SUMMREAD.h"

#include <string>
#include <system_error>

#include "app/SUMMFILE.h"

namespace {

// A few chunks in flight keep both sides busy; each holds about this much text, and at most
// this many lines (a file of empty subjects adds lines but no text).
constexpr std::size_t kChunks = 4;
constexpr std::size_t kChunkText = 60 * 1024;
constexpr std::size_t kChunkLines = 4096;
// The first chunk is small: most summaries are, and they need neither a worker nor the room.
constexpr std::size_t kFirstChunkText = 1024;

}  // namespace

QrSummaryLineReader::QrSummaryLineReader(os::TextFile& file) : file_(file) {}

// Only a summary longer than one chunk is worth a worker; without one, Next reads each chunk.
void QrSummaryLineReader::StartWorker() {
  while (chunks_.size() + 1 < kChunks) {
    chunks_.push_back(std::make_unique<Chunk>());
    free_.push_back(chunks_.back().get());
  }
  try {
    worker_ = std::thread([this] { Work(); });
  } catch (const std::system_error&) {
    // No thread to be had: Next goes on reading each chunk itself.
  }
}

QrSummaryLineReader::~QrSummaryLineReader() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

// Fills `chunk` with the next lines, about `room` characters of them; false once the file has
// no more. The text's room is taken first, so the lines' views into it stay valid.
bool QrSummaryLineReader::Fill(Chunk& chunk, std::size_t room) {
  chunk.lines.clear();
  chunk.text.clear();
  chunk.text.reserve(room + kSummaryLinePiece);
  // A full chunk takes room for its lines at once rather than growing to it a step at a time;
  // the small first one grows only as far as it needs.
  if (room == kChunkText) chunk.lines.reserve(kChunkLines);
  std::string_view piece;
  while (chunk.text.size() < room && chunk.lines.size() < kChunkLines) {
    if (!file_.ReadPiece(piece, kSummaryLinePiece)) return false;
    if (!piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
    QrSummaryLine line;
    std::string_view name, subject;
    if (QrIsGroupHeader(piece, name)) {
      line.kind = QrSummaryLine::kHeader;
      line.text = chunk.text.data() + chunk.text.size();
      line.size = static_cast<std::uint32_t>(name.size());
      chunk.text.append(name);
    } else if (QrParseArticleLine(piece, line.number, subject)) {
      line.kind = QrSummaryLine::kArticle;
      // Prepared where it was read, and only what threading needs is kept: reading the copy
      // back at once would wait for the copy's memory, which the caller's thread had last.
      const QrPreparedSubject prepared = QrPrepareSubject(subject);
      line.text = chunk.text.data() + chunk.text.size();
      line.size = static_cast<std::uint32_t>(prepared.normalized.size());
      line.hash = prepared.hash;
      line.wasReply = prepared.wasReply;
      chunk.text.append(prepared.normalized);
    } else {
      continue;
    }
    chunk.lines.push_back(line);
  }
  return true;
}

QrSummaryLineReader::Chunk* QrSummaryLineReader::TakeFree() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return stopping_ || !free_.empty(); });
  if (stopping_) return nullptr;
  Chunk* chunk = free_.back();
  free_.pop_back();
  return chunk;
}

void QrSummaryLineReader::Work() {
  try {
    bool more = true;
    while (more) {
      Chunk* chunk = TakeFree();
      if (chunk == nullptr) return;
      more = Fill(*chunk, kChunkText);
      std::lock_guard<std::mutex> lock(mutex_);
      full_.push_back(chunk);
      changed_.notify_all();
    }
  } catch (...) {
    std::lock_guard<std::mutex> lock(mutex_);
    failure_ = std::current_exception();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  at_end_ = true;
  changed_.notify_all();
}

bool QrSummaryLineReader::Next(const std::vector<QrSummaryLine>*& lines) {
  // Until a worker runs, the caller reads each chunk itself, the first one small.
  if (!worker_.joinable()) {
    if (at_end_) return false;
    at_end_ = !Fill(first_chunk_, started_ ? kChunkText : kFirstChunkText);
    lines = &first_chunk_.lines;
    if (!started_ && !at_end_) {
      StartWorker();
      if (worker_.joinable()) given_ = &first_chunk_;
    }
    started_ = true;
    return true;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  if (given_ != nullptr) {
    free_.push_back(given_);
    given_ = nullptr;
    changed_.notify_all();
  }
  changed_.wait(lock, [this] { return !full_.empty() || at_end_; });
  if (full_.empty()) {
    if (failure_) std::rethrow_exception(failure_);
    return false;
  }
  given_ = full_.front();
  full_.erase(full_.begin());
  lines = &given_->lines;
  return true;
}
