// The text layouts' entries written straight from a record's bytes through
// byte tables, with no text in between, for the records whose fields have
// the common shape: no control bytes, nothing to escape or enclose,
// Japanese with no lone lead byte nor fill left after trimming. Any other
// record, and the options with no such form (ThaiFont, the standard SQL
// dialects), go to EntryLayouts, whose bytes these are held to in the
// tests. The part of speech is EntryLayouts' own, made once a field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "database/dbf.h"
#include "engine/conversion_options.h"
#include "engine/layouts.h"
#include "output/output_writer.h"

namespace ranvelt {

class FastEntries {
 public:
  explicit FastEntries(const ConversionOptions& options);

  // Whether the options have this form at all.
  bool enabled() const { return enabled_; }
  // The record's Thai-to-Japanese entry, or the part of its Japanese-to-Thai
  // entries after the headword, as EntryLayouts writes it; false, with
  // nothing written, where the record needs EntryLayouts.
  bool WriteThaiJapaneseEntry(OutputWriter& w, const DictionaryRecord& record) {
    return Write(w, record, DicType::ThaiToJapanese);
  }
  bool WriteJapaneseThaiTail(OutputWriter& w, const DictionaryRecord& record) {
    return Write(w, record, DicType::JapaneseToThai);
  }
  // A Japanese-to-Thai entry from its headword, as the index holds it, and
  // its record's tail as made before; false, with nothing written, where
  // the headword needs EntryLayouts.
  bool WriteJapaneseThaiEntry(OutputWriter& w, TextView headword, std::span<const std::uint8_t> tail);

  // Bytes an entry may take at most, with a part of speech of up to
  // kMostPieceBytes.
  static constexpr std::int64_t kMostEntryBytes = 4096;
  static constexpr std::size_t kMostPieceBytes = 1024;

 private:
  struct Piece {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  // The parts of speech seen, keyed by their raw field, and their pieces.
  struct PieceSlot {
    std::array<std::uint8_t, kHinshiSize> key{};
    std::size_t hash = 0;
    Piece piece;
    bool used = false;
  };

  bool Write(OutputWriter& w, const DictionaryRecord& record, DicType direction);
  template <OutputEncoding E>
  std::uint8_t* Head(std::uint8_t* p, TextView headword) const;
  template <OutputEncoding E>
  std::uint8_t* Entry(std::uint8_t* p, const DictionaryRecord& record, DicType direction);
  template <OutputEncoding E>
  std::uint8_t* Thai(std::uint8_t* p, const DictionaryRecord& record) const;
  template <OutputEncoding E>
  std::uint8_t* Japanese(std::uint8_t* p, const DictionaryRecord& record) const;
  template <OutputEncoding E>
  std::uint8_t* English(std::uint8_t* p, const DictionaryRecord& record, DicType direction) const;
  // The piece of the record's part of speech; nullptr where it is too long.
  const std::uint8_t* PartOfSpeech(const DictionaryRecord& record, DicType direction, std::size_t& length);
  // A fixed piece in the encoding, stored whole: copied at full width and
  // counted at its length, which the room an entry is given allows for.
  struct Fixed {
    std::array<std::uint8_t, 64> bytes{};
    std::size_t size = 0;
  };
  Fixed Encoded(TextView text, bool unicode);
  static std::uint8_t* Put(std::uint8_t* p, const Fixed& piece) {
    std::memcpy(p, piece.bytes.data(), piece.bytes.size());
    return p + piece.size;
  }

  ConversionOptions options_;
  bool enabled_ = false;
  EntryLayouts plain_;
  OutputWriter scratch_;

  Fixed crLf_, separator_, sqlStatementHead_, sqlHead_, quote_, commaQuote_, sqlEnd_, englishLabel_, englishMarker_;
  // Per byte: whether it keeps a Thai field, or an ASCII byte a Japanese
  // one, from this form (controls, what the layout escapes or encloses).
  std::array<bool, 256> thaiStops_{};
  std::array<bool, 128> japaneseStops_{};
  // Per direction: the hash table of parts of speech, and their bytes.
  std::vector<PieceSlot> pieces_[2];
  std::vector<std::uint8_t> pieceBytes_[2];
  std::size_t piecesHeld_[2] = {0, 0};
};

}  // namespace ranvelt
