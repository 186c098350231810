// Reading the summary's lines on a worker, in chunks handed to the caller in file order.
#include "app/SUMMREAD.h"

#include <new>
#include <string>

#include "app/SUMMFMT.h"
#include "framework/ASSERT.h"

namespace {

// Each chunk holds about this much text, and at most this many lines (a file of empty subjects
// adds lines but no text).
constexpr std::size_t kChunkText = 60 * 1024;
constexpr std::size_t kChunkLines = 4096;
// The first chunk is small: most summaries are, and they need neither a worker nor the room.
constexpr std::size_t kFirstChunkText = 1024;
// What a block's lines take room for at first, by its size; a block holds any number of them.
constexpr std::size_t kTypicalLineBytes = 48;
constexpr std::size_t kAnyNumberOfLines = static_cast<std::size_t>(-1);

}  // namespace

QrSummaryLineReader::QrSummaryLineReader(os::TextFile& file, std::size_t chunks,
                                         std::size_t workers)
    : file_(file), chunk_count_(chunks < 2 ? 2 : chunks), most_workers_(workers < 1 ? 1 : workers) {
  chunks_.push_back(std::make_unique<Chunk>());  // the first, and the only one of a small file
}

QrSummaryLineReader::~QrSummaryLineReader() { workers_.Stop(); }

// Fills `chunk` with the next lines of `source`, about `room` characters and at most
// `most_lines` of them; false once it has no more. The text's room is taken first, so the
// lines' views into it stay valid.
bool QrSummaryLineReader::Fill(os::TextFile& source, Chunk& chunk, std::size_t room,
                               std::size_t most_lines) {
  chunk.lines.clear();
  chunk.text.clear();
  chunk.badLines = 0;
  chunk.firstBadLine.clear();
  chunk.text.reserve(room + kSummaryLinePiece);
  std::string_view piece;
  while (chunk.text.size() < room && chunk.lines.size() < most_lines) {
    if (!source.ReadPiece(piece, kSummaryLinePiece)) return false;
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
      if (QrIsArticleNumberTooLarge(piece) && chunk.badLines++ == 0)
        chunk.firstBadLine.assign(piece);
      continue;
    }
    chunk.lines.push_back(line);
  }
  return true;
}

bool QrSummaryLineReader::Next(const std::vector<QrSummaryLine>*& lines) {
  if (given_ != nullptr) GiveBack(given_);
  given_ = Take();
  if (given_ == nullptr) return false;
  lines = &given_->lines;
  return true;
}

const QrSummaryLineReader::Chunk* QrSummaryLineReader::Take() {
  const Chunk* chunk = workers_.Count() == 0 ? ReadHere() : TakeFilled();
  return chunk == nullptr ? nullptr : Taken(chunk);
}

// Chunks are taken in file order, so the first bad line of the first chunk that has one is the
// summary's first.
const QrSummaryLineReader::Chunk* QrSummaryLineReader::Taken(const Chunk* chunk) {
  if (chunk->badLines > 0 && bad_lines_ == 0) first_bad_line_ = chunk->firstBadLine;
  bad_lines_ += chunk->badLines;
  return chunk;
}

// Until a worker runs, the caller reads each chunk itself, the first one small. Only a summary
// longer than that is worth workers and the other chunks.
const QrSummaryLineReader::Chunk* QrSummaryLineReader::ReadHere() {
  if (at_end_) return nullptr;
  Chunk* chunk = chunks_.front().get();
  if (started_) {
    QR_PRECONDITION(!free_.empty());
    if (free_.empty()) return nullptr;
    chunk = free_.back();
    free_.pop_back();
  }
  chunk->lines.reserve(started_ ? kChunkLines : 0);
  at_end_ = !Fill(file_, *chunk, started_ ? kChunkText : kFirstChunkText, kChunkLines);
  const bool first = !started_;
  started_ = true;
  if (first && !at_end_) StartWorkers();
  return chunk;
}

// The other chunks go to the workers at once; with no worker to be had, the caller goes on
// reading them itself.
void QrSummaryLineReader::StartWorkers() {
  chunks_.reserve(chunk_count_);
  free_.reserve(chunk_count_);
  filling_.reserve(chunk_count_);
  while (chunks_.size() < chunk_count_) chunks_.push_back(std::make_unique<Chunk>());
  workers_.Start(most_workers_);
  for (std::size_t i = 1; i < chunks_.size(); ++i) {
    if (workers_.Count() == 0)
      free_.push_back(chunks_[i].get());
    else
      HandToWorker(chunks_[i].get());
  }
}

// One worker alone fills the chunks in turn, reading the file's pieces straight from its
// buffer; workers that share the file take its blocks in turn, whichever is free.
void QrSummaryLineReader::HandToWorker(Chunk* chunk) {
  os::Workers::Ticket ticket = 0;
  const bool handed = most_workers_ == 1
                          ? workers_.Submit([this, chunk] { FillInTurn(*chunk); }, 0, &ticket)
                          : workers_.Submit([this, chunk] { FillFromBlock(*chunk); },
                                            os::Workers::kAnyWorker, &ticket);
  // Without it the reading would seem to end here.
  if (!handed) throw std::bad_alloc();
  filling_.push_back(Filling{chunk, ticket});  // its room was taken when the workers started
}

void QrSummaryLineReader::GiveBack(const Chunk* chunk) {
  Chunk* given = const_cast<Chunk*>(chunk);
  if (workers_.Count() == 0 || at_end_)
    free_.push_back(given);
  else
    HandToWorker(given);
}

// The chunk of the next turn, once filled. One worker fills the chunks in the order handed;
// workers that share the file take turns at it as they come, so the next turn may be any
// chunk's. When none has it, every worker found the end of the file.
const QrSummaryLineReader::Chunk* QrSummaryLineReader::TakeFilled() {
  if (at_end_) return nullptr;
  for (auto filling = filling_.begin(); filling != filling_.end(); ++filling) {
    workers_.Wait(filling->ticket);
    Chunk* chunk = filling->chunk;
    if (chunk->turn != next_turn_taken_) continue;
    filling_.erase(filling);
    ++next_turn_taken_;
    at_end_ = chunk->last;
    return chunk;
  }
  at_end_ = true;
  return nullptr;
}

void QrSummaryLineReader::FillInTurn(Chunk& chunk) {
  // A full chunk takes room for its lines at once rather than growing to it step by step.
  chunk.lines.reserve(kChunkLines);
  chunk.last = !Fill(file_, chunk, kChunkText, kChunkLines);
  chunk.turn = next_turn_read_++;
}

// A block is whole lines, or whole pieces of a long one, so its pieces are the ones the file
// would have given there.
void QrSummaryLineReader::FillFromBlock(Chunk& chunk) {
  if (!ReadBlock(chunk)) {
    chunk.lines.clear();
    chunk.turn = kNoTurn;
    return;
  }
  chunk.block_reader.OpenMemoryForReading(chunk.block);
  chunk.lines.reserve(chunk.block.size() / kTypicalLineBytes);
  Fill(chunk.block_reader, chunk, chunk.block.size(), kAnyNumberOfLines);
}

// The next block of the file and its turn; false once the file has no more, or on a read
// error, which the file keeps.
bool QrSummaryLineReader::ReadBlock(Chunk& chunk) {
  std::lock_guard<os::Mutex> lock(file_mutex_);
  if (file_ended_) return false;
  if (!file_.ReadLines(chunk.block, kChunkText, kSummaryLinePiece)) file_ended_ = true;
  if (chunk.block.empty()) {
    file_ended_ = true;
    return false;
  }
  chunk.turn = next_turn_read_++;
  return true;
}
