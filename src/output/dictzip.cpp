#include "output/dictzip.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>

#include "output/little_endian.h"
#include "output/raw_deflate.h"
#include "platform/work_tuning.h"
#include "platform/zlib_library.h"

namespace ranvelt {
namespace {

// The RA field: 2-byte version, chunk length and count, then a 2-byte size
// per chunk, all inside a 2-byte extra length with its 4-byte subfield head.
constexpr std::uint64_t kMaxChunks = (0xFFFF - 4 - 6) / 2;

}  // namespace

std::uint64_t DictzipImage::MaxInputSize(std::uint32_t chunkLength) { return kMaxChunks * chunkLength; }

bool DictzipImage::Compress(WorkPool& pool, std::span<const std::uint8_t> input, const DictzipSettings& settings,
                            const CompressionProgress& progress) {
  return Compress(
      pool, input.size(),
      [input](std::uint64_t offset, std::span<std::uint8_t> out) {
        std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
      },
      settings, progress);
}

bool DictzipImage::Compress(WorkPool& pool, std::uint64_t size, const Source& source, const DictzipSettings& settings,
                            const CompressionProgress& progress) {
  if (settings.chunkLength == 0 || settings.chunkLength > kMaxDictzipChunkLength)
    throw std::invalid_argument("a dictzip chunk holds 1 to 58,315 bytes");
  if (settings.level < Z_DEFAULT_COMPRESSION || settings.level > Z_BEST_COMPRESSION)
    throw std::invalid_argument("no such compression level");
  if (size > MaxInputSize(settings.chunkLength)) throw std::length_error("too much data for one dictzip file");
  // Loaded here, so that its failure reaches the caller before any work.
  const ZlibFunctions& zlib = ZlibLibrary();

  const std::uint64_t chunkLength = settings.chunkLength;
  const std::uint64_t chunkCount = (size + chunkLength - 1) / chunkLength;
  const std::uint64_t chunksPerPiece =
      std::clamp<std::uint64_t>(chunkCount / (tuning::kDictzipPiecesPerWorker * pool.workers()), 1,
                                tuning::kMostDictzipChunksPerPiece);
  const std::uint64_t pieceCount = (chunkCount + chunksPerPiece - 1) / chunksPerPiece;
  const std::uint64_t pieceInput = chunksPerPiece * chunkLength;

  std::vector<std::uint16_t> chunkSizes(chunkCount);
  std::vector<std::vector<std::uint8_t>> pieces(pieceCount);
  std::vector<std::uint32_t> pieceCrcs(pieceCount);
  std::atomic<std::uint64_t> doneBytes{0};

  // What each worker keeps from one piece to the next.
  struct Work {
    RawDeflater deflater;
    // One chunk's input at a time: a piece's worth on every worker would
    // come on top of the compressed file.
    std::vector<std::uint8_t> input;
    // Each piece is compressed here and kept at its size: grown in place,
    // it would hold up to twice its room, zeroed, until cut back.
    std::vector<std::uint8_t> compressed;
  };
  std::mutex spareLock;
  std::vector<std::unique_ptr<Work>> spare;

  const bool going = pool.ForEach(
      pieceCount,
      [&](std::size_t p) {
        std::unique_ptr<Work> work;
        {
          const std::lock_guard lock(spareLock);
          if (!spare.empty()) {
            work = std::move(spare.back());
            spare.pop_back();
          }
        }
        if (!work) work.reset(new Work{RawDeflater(zlib, settings.level), {}, {}});
        const std::uint64_t begin = p * pieceInput;
        const std::uint64_t length = std::min(pieceInput, size - begin);
        work->compressed.clear();
        uLong crc = 0;
        for (std::uint64_t at = 0; at < length; at += chunkLength) {
          work->input.resize(std::min(chunkLength, length - at));
          source(begin + at, std::span(work->input));
          crc = zlib.crc32_z(crc, work->input.data(), work->input.size());
          const std::size_t n = work->deflater.Append(work->input.data(), work->input.size(), work->compressed);
          if (n > 0xFFFF) throw std::length_error("a compressed dictzip chunk outgrew its 16-bit size");
          chunkSizes[(begin + at) / chunkLength] = static_cast<std::uint16_t>(n);
        }
        pieceCrcs[p] = static_cast<std::uint32_t>(crc);
        pieces[p].assign(work->compressed.begin(), work->compressed.end());
        doneBytes += length;
        const std::lock_guard lock(spareLock);
        spare.push_back(std::move(work));
      },
      [&](std::size_t) { return !progress || progress(doneBytes.load(), size); });
  if (!going) return false;

  std::uint32_t crc = 0;
  for (std::uint64_t p = 0; p < pieceCount; ++p) {
    const std::uint64_t length = std::min(pieceInput, size - p * pieceInput);
    crc = static_cast<std::uint32_t>(zlib.crc32_combine(crc, pieceCrcs[p], static_cast<z_off_t>(length)));
  }
  inputSize_ = size;
  chunkLength_ = settings.chunkLength;
  level_ = settings.level;
  crc_ = crc;
  chunkSizes_ = std::move(chunkSizes);
  pieces_ = std::move(pieces);
  return true;
}

std::vector<std::uint8_t> DictzipImage::Header() const {
  constexpr std::uint8_t kExtraFlag = 0x04;
  const std::uint64_t fieldLength = 6 + 2 * chunkSizes_.size();
  std::vector<std::uint8_t> h = {0x1F, 0x8B, 0x08, kExtraFlag, 0, 0, 0, 0};  // no time: same input, same bytes
  h.push_back(level_ == Z_BEST_COMPRESSION ? 2 : level_ == Z_BEST_SPEED ? 4 : 0);
  h.push_back(0xFF);  // operating system unknown
  PutLe16(h, 4 + fieldLength);
  h.push_back('R');
  h.push_back('A');
  PutLe16(h, fieldLength);
  PutLe16(h, 1);  // version
  PutLe16(h, chunkLength_);
  PutLe16(h, chunkSizes_.size());
  for (const std::uint16_t s : chunkSizes_) PutLe16(h, s);
  return h;
}

std::vector<std::uint8_t> DictzipImage::Trailer() const {
  // The stream ends after the last chunk without giving that chunk a final
  // block, so that every chunk inflates alone the same way.
  std::vector<std::uint8_t> t(std::begin(kFinalDeflateBlock), std::end(kFinalDeflateBlock));
  PutLe32(t, crc_);
  PutLe32(t, inputSize_ & 0xFFFFFFFFu);
  return t;
}

std::uint64_t DictzipImage::fileSize() const {
  std::uint64_t n = Header().size() + Trailer().size();
  for (const auto& p : pieces_) n += p.size();
  return n;
}

std::uint64_t DictzipImage::WriteTo(OutputFile& file) const {
  std::uint64_t at = 0;
  const auto put = [&](std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    file.WriteAt(at, bytes);
    at += bytes.size();
  };
  put(Header());
  for (const auto& p : pieces_) put(p);
  put(Trailer());
  return at;
}

}  // namespace ranvelt
