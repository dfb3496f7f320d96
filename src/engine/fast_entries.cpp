/*
 * Writes an entry's bytes straight into the output writer's buffer, for the records that need none
 * of the text layouts' special handling. The constructor encodes the fixed texts and marks the
 * bytes that rule a record out; Write then reserves room once, lets Entry put the fields one after
 * another, and commits the bytes only when all of them succeeded. A null pointer from any field
 * means the record is not for this path: it travels up as false, nothing is committed, and the
 * caller has to write the entry through the layouts. The scratch writer and the tables of parts of
 * speech change during writing without a lock, so an instance serves one thread at a time.
 */
#include "engine/fast_entries.h"

#include <algorithm>
#include <cstring>

#include "output/encoders.h"
#include "text/cp932.h"
#include "text/normalize.h"

namespace ranvelt {
namespace {

using E = OutputEncoding;

// The table of parts of speech grows by doubling, from a few slots (a
// dictionary has a few dozen distinct fields) up to the most held.
constexpr std::size_t kFirstPieceSlots = 64;
// Per direction. Once this many are held, further pieces are made anew at each use, which bounds
// the memory.
constexpr std::size_t kMostPiecesHeld = 4096;

// One UTF-16 unit (no surrogates come from code page 932) in the encoding,
// as WriteUnicodeText puts it.
template <E Encoding>
inline std::uint8_t* PutUnit(std::uint8_t* p, char16_t c) {
  // U+3042 takes the three-byte branch: E3, 81, 82.
  if constexpr (Encoding == E::Utf8) {
    if (c <= 0x7F) {
      *p++ = static_cast<std::uint8_t>(c);
    } else if (c <= 0x7FF) {
      *p++ = static_cast<std::uint8_t>(0xC0 + (c >> 6));
      *p++ = static_cast<std::uint8_t>(0x80 + (c & 0x3F));
    } else {
      *p++ = static_cast<std::uint8_t>(0xE0 + (c >> 12));
      *p++ = static_cast<std::uint8_t>(0x80 + ((c >> 6) & 0x3F));
      *p++ = static_cast<std::uint8_t>(0x80 + (c & 0x3F));
    }
  } else if constexpr (Encoding == E::Utf16) {
    *p++ = static_cast<std::uint8_t>(c & 0xFF);
    *p++ = static_cast<std::uint8_t>(c >> 8);
  } else if constexpr (Encoding == E::Utf16BigEndian) {
    *p++ = static_cast<std::uint8_t>(c >> 8);
    *p++ = static_cast<std::uint8_t>(c & 0xFF);
  } else {
    // A two-byte code goes out with its high byte first, a single-byte code as its low byte alone.
    const std::uint16_t code = Cp932CodeOf(c);
    if (IsTwoByteCode(code)) *p++ = static_cast<std::uint8_t>(code >> 8);
    *p++ = static_cast<std::uint8_t>(code & 0xFF);
  }
  return p;
}

// An ASCII byte in the encoding, as WriteAsciiText puts it.
template <E Encoding>
inline std::uint8_t* PutAscii(std::uint8_t* p, std::uint8_t b) {
  if constexpr (Encoding == E::Utf16) {
    *p++ = b;
    *p++ = 0x00;
  } else if constexpr (Encoding == E::Utf16BigEndian) {
    *p++ = 0x00;
    *p++ = b;
  } else {
    *p++ = b;
  }
  return p;
}

// A run of ASCII bytes. In UTF-8 and in TIS with Shift-JIS each stands for itself, so the run is
// one copy; UTF-16 needs a zero beside each and takes twice the room.
template <E Encoding>
inline std::uint8_t* PutAscii(std::uint8_t* p, const std::uint8_t* bytes, std::size_t n) {
  if constexpr (Encoding == E::Utf8 || Encoding == E::TisShiftJis) {
    std::memcpy(p, bytes, n);
    return p + n;
  } else {
    for (std::size_t k = 0; k < n; ++k) p = PutAscii<Encoding>(p, bytes[k]);
    return p;
  }
}

// Whether any of the eight bytes of x is below 0x20 or above 0x7E.
constexpr bool OutsidePrintableAscii(std::uint64_t x) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  // A borrow or a carry into the next byte can only start at a byte that is itself outside the
  // range, so the answer for the whole word is exact even though the single bits may not be.
  const std::uint64_t below = (x - 0x20 * kOnes) & ~x;   // high bit where a byte < 0x20 (or >= 0xA0)
  const std::uint64_t above = (x + kOnes) | x;           // high bit where a byte >= 0x7F
  return ((below | above) & kHighs) != 0;
}
// The high bit of each byte of x that is b, and of no other.
constexpr std::uint64_t BytesEqualTo(std::uint64_t x, std::uint8_t b) {
  constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Full;
  // Equal bytes become 0. Adding 0x7F to the low seven bits sets the high bit of every other byte
  // and cannot carry, as 0x7F + 0x7F is 0xFE; so each byte's bit is exact and may be combined with
  // another mask. For a comma, 2C gives 0x7F and is marked, 2D gives 0x80 and is not.
  const std::uint64_t y = x ^ (b * 0x0101010101010101ull);
  return ~(((y & kLows) + kLows) | y) & ~kLows;
}
// Whether any byte of x is b.
constexpr bool HasByte(std::uint64_t x, std::uint8_t b) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  const std::uint64_t y = x ^ (b * kOnes);
  // The borrow out of a matching byte may mark the byte above it as well, so this answers only
  // whether there is a match, not where; BytesEqualTo tells where.
  return ((y - kOnes) & ~y & kHighs) != 0;
}

// The code page 932 bytes of what each two-byte code and single byte
// decodes to, for Shift-JIS output with no UTF-16 in between: 0 where the
// character would need the text chain (a fill character, one that trimming
// or the layouts treat apart).
struct Cp932Recoding {
  // Each lead slot has all 256 trail values, so a lookup needs no check of the trail byte: one
  // that is no trail byte finds 0.
  std::uint16_t pair[Cp932Tables::kLeadByteCount * 256];
  std::uint16_t single[256];
  // The same as UTF-16 units, and in UTF-8 (the bytes from the lowest, the
  // count in the top byte); 0 where the code is 0.
  char16_t pairUnit[Cp932Tables::kLeadByteCount * 256];
  char16_t singleUnit[256];
  std::uint32_t pairUtf8[Cp932Tables::kLeadByteCount * 256];
  std::uint32_t singleUtf8[256];

  static std::uint32_t Utf8Of(char16_t c) {
    if (c == 0) return 0;
    std::uint8_t bytes[4] = {};
    const auto n = static_cast<std::uint32_t>(PutUnit<E::Utf8>(bytes, c) - bytes);
    // U+3042 (E3 81 82) packs to 0x038281E3.
    return n << 24 | static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[1]) << 8 | bytes[0];
  }

  // ASCII and the ideographic space are left to the text chain.
  static bool Plain(char16_t c) { return c >= 0x80 && c != u'\u3000'; }
  Cp932Recoding() {
    const Cp932Tables& t = Cp932Tables::Get();
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsCp932LeadByte(static_cast<std::uint8_t>(lead))) continue;
      for (int trail = 0; trail < 256; ++trail) {
        const auto l = static_cast<std::uint8_t>(lead), r = static_cast<std::uint8_t>(trail);
        const char16_t c = t.Pair(l, r);
        const bool plain = IsCp932TrailByte(r) && Plain(c);
        // The code is made from the decoded character, not copied from the input, so a character
        // that code page 932 holds under more than one code comes out with the one Cp932CodeOf
        // picks.
        pair[Cp932Tables::LeadSlot(l) * 256 + trail] = plain ? Cp932CodeOf(c) : 0;
        pairUnit[Cp932Tables::LeadSlot(l) * 256 + trail] = plain ? c : 0;
        pairUtf8[Cp932Tables::LeadSlot(l) * 256 + trail] = plain ? Utf8Of(c) : 0;
      }
    }
    for (int b = 0; b < 256; ++b) {
      const char16_t c = t.Single(static_cast<std::uint8_t>(b));
      const bool plain = b >= 0x80 && !IsCp932LeadByte(static_cast<std::uint8_t>(b)) && Plain(c);
      single[b] = plain ? Cp932CodeOf(c) : 0;
      singleUnit[b] = plain ? c : 0;
      singleUtf8[b] = plain ? Utf8Of(c) : 0;
    }
  }
  // Built once, at the first call, and shared by all instances; the language makes threads that
  // arrive meanwhile wait for it.
  static const Cp932Recoding& Get() {
    static const Cp932Recoding tables;
    return tables;
  }
};

bool HasSqlSpecial(const std::uint8_t* bytes, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k)
    if (IsSqlSpecial(bytes[k])) return true;
  return false;
}

// SpaceAfterCommas over bytes: a blank after every comma but a final one,
// the unit after a comma not looked at.
std::size_t SpacedAfterCommas(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  // "a,b" becomes "a, b", and "a,,b" becomes "a, ,b", since the second comma is the unit not
  // looked at. At most one blank is added for every two bytes read, so out needs room for one and
  // a half times n.
  std::size_t w = 0;
  for (std::size_t r = 0; r < n;) {
    const std::uint8_t c = in[r];
    out[w++] = c;
    if (c == ',' && r + 1 < n) {
      const std::uint8_t next = in[r + 1];
      if (next != ' ') {
        out[w++] = ' ';
        out[w++] = next;
        r += 2;
      } else {
        // The blank is there already; it and the unit after it are both copied unexamined, so "a,
        // ,b" stays as it is.
        out[w++] = next;
        if (r + 2 < n) out[w++] = in[r + 2];
        r += 3;
      }
    } else {
      ++r;
    }
  }
  return w;
}

}  // namespace

// Sets up everything that depends only on the options, so that writing an entry has no text to
// encode but the record's own. Where the options are not supported it returns early with the fixed
// pieces unset, and as Write does not test enabled_, it must not be called then.
FastEntries::FastEntries(const ConversionOptions& options) : options_(options), plain_(options) {
  const bool encoding = options.encoding == E::Utf8 || options.encoding == E::TisShiftJis ||
                        options.encoding == E::Utf16 || options.encoding == E::Utf16BigEndian;
  enabled_ = encoding && IsKnownFormat(options.format) && !WritesStandardSql(options);
  if (!enabled_) return;
  scratch_.encoding = options.encoding;
  scratch_.format = options.format;
  crLf_ = Encoded(u"\r\n", false);
  separator_ = Encoded(options.format == OutputFormat::Tsv ? u"\t" : u",", false);
  sqlStatementHead_ = Encoded(kSqlStatementHead, false);
  sqlHead_ = Encoded(u"INSERT INTO `thaidic` VALUES (\"", false);
  quote_ = Encoded(u"\"", false);
  commaQuote_ = Encoded(u",\"", false);
  sqlEnd_ = Encoded(u");\r\n", false);
  englishLabel_ = Encoded(u" 〈英語〉", true);
  englishMarker_ = Encoded(u" (Eng.) ", false);
  const bool csv = options.format == OutputFormat::Csv;
  const bool sql = options.format == OutputFormat::Sql;
  for (int b = 0; b < 256; ++b) {
    const auto u = static_cast<std::uint8_t>(b);
    // Tsv stops only at controls. Csv also stops at what would need enclosing, Sql at what would
    // need a backslash.
    thaiStops_[u] = b < 0x20 || (csv && (b == ',' || b == '"')) || (sql && IsSqlSpecial(u));
    // A comma is no stop in the Japanese field, because Japanese puts a full-width one in its
    // place. Bytes from 0x80 are judged by the recoding tables instead.
    if (b < 0x80) japaneseStops_[u] = b < 0x20 || ((csv || sql) && b == '"') || (sql && (b == '\\' || b == '\''));
  }
  // Builds the shared tables now, not in the middle of the first entry.
  Cp932Recoding::Get();
}

// Uses the ordinary text writers, so a fixed piece has the very bytes the layouts would write. The
// result must fit the array in Fixed: the 31 characters of sqlHead_ take 62 bytes in UTF-16.
FastEntries::Fixed FastEntries::Encoded(TextView text, bool unicode) {
  scratch_.ResetWriter();
  (unicode ? WriteUnicodeText : WriteAsciiText)(scratch_, text);
  Fixed piece;
  piece.size = static_cast<std::size_t>(scratch_.fillCount());
  std::memcpy(piece.bytes.data(), scratch_.buffer().data(), piece.size);
  return piece;
}

bool FastEntries::Write(OutputWriter& w, const DictionaryRecord& record, DicType direction) {
  // Reserved once for the whole entry: the functions below write through a bare pointer and never
  // check for room. Anything that lets an entry grow longer has to be covered by kMostEntryBytes.
  w.EnsureRoom(kMostEntryBytes);
  std::uint8_t* const start = w.AppendCursor();
  std::uint8_t* end = nullptr;
  switch (options_.encoding) {
    case E::Utf8: end = Entry<E::Utf8>(start, record, direction); break;
    case E::TisShiftJis: end = Entry<E::TisShiftJis>(start, record, direction); break;
    case E::Utf16: end = Entry<E::Utf16>(start, record, direction); break;
    case E::Utf16BigEndian: end = Entry<E::Utf16BigEndian>(start, record, direction); break;
    case E::ThaiFont: break;
  }
  // Bytes already put after the cursor do not count until CommitAppend, so a record given up
  // halfway leaves no trace in the output.
  if (end == nullptr) return false;
  w.CommitAppend(end);
  return true;
}

// The tail is the rest of the entry, already encoded, and is copied as it is behind the headword.
// False, with nothing committed, for a headword that needs the layouts or a tail too long.
bool FastEntries::WriteJapaneseThaiEntry(OutputWriter& w, TextView headword, std::span<const std::uint8_t> tail) {
  // Head and tail must fit the buffer together, since they are written in one piece.
  if (tail.size() > static_cast<std::size_t>(OutputWriter::kBufferSize - kMostEntryBytes)) return false;
  w.EnsureRoom(kMostEntryBytes + static_cast<std::int64_t>(tail.size()));
  std::uint8_t* end = nullptr;
  switch (options_.encoding) {
    case E::Utf8: end = Head<E::Utf8>(w.AppendCursor(), headword); break;
    case E::TisShiftJis: end = Head<E::TisShiftJis>(w.AppendCursor(), headword); break;
    case E::Utf16: end = Head<E::Utf16>(w.AppendCursor(), headword); break;
    case E::Utf16BigEndian: end = Head<E::Utf16BigEndian>(w.AppendCursor(), headword); break;
    case E::ThaiFont: break;
  }
  if (end == nullptr) return false;
  std::memcpy(end, tail.data(), tail.size());
  w.CommitAppend(end + tail.size());
  return true;
}

// The headword part of a Japanese-to-Thai entry, which Entry leaves out for that direction. The
// size limit keeps the part within the room reserved for it, as nothing is checked while writing.
template <E Encoding>
std::uint8_t* FastEntries::Head(std::uint8_t* p, TextView headword) const {
  // Controls and line breaks (which Tsv blanks), and what Csv encloses or
  // Sql escapes, take the layouts.
  if (headword.size() > kJapaneseSize) return nullptr;
  const bool csv = options_.format == OutputFormat::Csv;
  const bool sql = options_.format == OutputFormat::Sql;
  for (const char16_t c : headword) {
    if (c < 0x80 && (c < 0x20 || ((csv || sql) && c == u'"') || (csv && c == u',') ||
                     (sql && (c == u'\\' || c == u'\'')))) {
      return nullptr;
    }
  }
  // Sql closes the quote of the headword here, and the tail goes on with a comma and the next
  // quote.
  if (sql) p = Put(Put(p, sqlStatementHead_), quote_);
  for (const char16_t c : headword) p = PutUnit<Encoding>(p, c);
  if (sql) p = Put(p, quote_);
  return p;
}

// A whole entry for Thai to Japanese; for the other direction only the tail that follows the
// headword, so it begins with a line break, a separator or a comma.
template <E Encoding>
std::uint8_t* FastEntries::Entry(std::uint8_t* p, const DictionaryRecord& record, DicType direction) {
  std::size_t posLength = 0;
  // Fetched first, but put where the format wants it. The pointer leads into the held pieces or
  // the scratch buffer and is good only until the next call of PartOfSpeech.
  const std::uint8_t* pos = PartOfSpeech(record, direction, posLength);
  if (pos == nullptr) return nullptr;
  const bool thaiJapanese = direction == DicType::ThaiToJapanese;
  const auto putPos = [&](std::uint8_t* at) {
    std::memcpy(at, pos, posLength);
    return at + posLength;
  };
  switch (options_.format) {
    case OutputFormat::PdicText:
      if (thaiJapanese) {
        if (!(p = Thai<Encoding>(p, record))) return nullptr;
        p = putPos(Put(p, crLf_));
        if (!(p = Japanese<Encoding>(p, record))) return nullptr;
      } else {
        p = putPos(Put(p, crLf_));
        if (!(p = Thai<Encoding>(p, record))) return nullptr;
      }
      if (!(p = English<Encoding>(p, record, direction))) return nullptr;
      return Put(p, crLf_);
    case OutputFormat::Csv:
    // English puts its own separator, so the column is gone altogether when English is left out.
    // None is put before the part of speech either: its piece has to bring its own.
    case OutputFormat::Tsv:
      if (!thaiJapanese) p = Put(p, separator_);
      if (!(p = Thai<Encoding>(p, record))) return nullptr;
      if (thaiJapanese) {
        p = Put(p, separator_);
        if (!(p = Japanese<Encoding>(p, record))) return nullptr;
      }
      if (!(p = English<Encoding>(p, record, direction))) return nullptr;
      return Put(putPos(p), crLf_);
    case OutputFormat::Sql:
      p = Put(p, thaiJapanese ? sqlHead_ : commaQuote_);
      if (!(p = Thai<Encoding>(p, record))) return nullptr;
      p = Put(p, quote_);
      if (thaiJapanese) {
        p = Put(p, commaQuote_);
        if (!(p = Japanese<Encoding>(p, record))) return nullptr;
        p = Put(p, quote_);
      }
      if (!(p = English<Encoding>(p, record, direction))) return nullptr;
      return Put(putPos(p), sqlEnd_);
    default:
      return nullptr;
  }
}

// The Thai field without its fill, or null if a byte in it is a stop.
template <E Encoding>
std::uint8_t* FastEntries::Thai(std::uint8_t* p, const DictionaryRecord& record) const {
  const std::span<const std::uint8_t> thai = WithoutFill(record.Thai());
  // Controls are dropped or made blanks, and some bytes escaped or enclosed.
  bool stop = false;
  for (const std::uint8_t b : thai) stop |= thaiStops_[b];
  if (stop) return nullptr;
  // The bytes go out unchanged here, closed by one 0xA0, even when the field is empty.
  if constexpr (Encoding == E::TisShiftJis) {
    std::memcpy(p, thai.data(), thai.size());
    p += thai.size();
    *p++ = 0xA0;
  } else if constexpr (Encoding == E::Utf8) {
    for (const std::uint8_t b : thai) {
      if (b >= 0xA0) {
        // U+0E00 + (b - 0xA0): E0 B8 80 ... E0 B9 9F.
        const unsigned v = b + 0x0D60u;
        // The values run from U+0E00 to U+0E5F, so the lead byte is the same for all: 0xA1 is
        // U+0E01 and gives E0 B8 81.
        p[0] = 0xE0;
        p[1] = static_cast<std::uint8_t>(0x80 + ((v >> 6) & 0x3F));
        p[2] = static_cast<std::uint8_t>(0x80 + (v & 0x3F));
        p += 3;
      } else {
        p = PutUnit<Encoding>(p, b);
      }
    }
  } else {
    for (const std::uint8_t b : thai) p = PutUnit<Encoding>(p, b < 0xA0 ? char16_t{b} : static_cast<char16_t>(b + 0x0D60));
  }
  return p;
}

// Recodes the Japanese field by table, without building a string in between. A 0 from a table
// gives the whole record up.
template <E Encoding>
std::uint8_t* FastEntries::Japanese(std::uint8_t* p, const DictionaryRecord& record) const {
  const std::span<const std::uint8_t> bytes = WithoutFill(record.JapaneseBytes());
  const Cp932Recoding& recoding = Cp932Recoding::Get();
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n;) {
    const std::uint8_t b = bytes[i];
    if (b < 0x80) {
      // Controls and line breaks, and what Csv encloses or Sql escapes.
      if (japaneseStops_[b]) return nullptr;
      // An ASCII comma becomes the full-width one in each format: EF BC 8C in UTF-8, 81 43 in
      // Shift-JIS. That is why Csv need not enclose the field for it.
      p = b == ',' ? PutUnit<Encoding>(p, u'\uFF0C') : PutAscii<Encoding>(p, b);
      ++i;
      continue;
    }
    // A lone lead byte, or a character the chain treats apart, gives 0.
    std::size_t at;
    bool pair = IsCp932LeadByte(b);
    if (pair) {
      // A lead byte at the very end has no trail byte to read.
      if (i + 1 == n) return nullptr;
      at = static_cast<std::size_t>(Cp932Tables::LeadSlot(b)) * 256 + bytes[i + 1];
    } else {
      at = b;
    }
    if constexpr (Encoding == E::TisShiftJis) {
      const std::uint16_t code = pair ? recoding.pair[at] : recoding.single[at];
      if (code == 0) return nullptr;
      if (IsTwoByteCode(code)) *p++ = static_cast<std::uint8_t>(code >> 8);
      *p++ = static_cast<std::uint8_t>(code & 0xFF);
    } else if constexpr (Encoding == E::Utf8) {
      const std::uint32_t utf8 = pair ? recoding.pairUtf8[at] : recoding.singleUtf8[at];
      if (utf8 == 0) return nullptr;
      // Three bytes are stored whatever the length, then p moves on by the count in the top byte;
      // after a two-byte character the next write covers the extra one.
      p[0] = static_cast<std::uint8_t>(utf8);
      p[1] = static_cast<std::uint8_t>(utf8 >> 8);
      p[2] = static_cast<std::uint8_t>(utf8 >> 16);
      p += utf8 >> 24;
    } else {
      const char16_t c = pair ? recoding.pairUnit[at] : recoding.singleUnit[at];
      if (c == 0) return nullptr;
      p = PutUnit<Encoding>(p, c);
    }
    i += pair ? 2 : 1;
  }
  return p;
}

template <E Encoding>
std::uint8_t* FastEntries::English(std::uint8_t* p, const DictionaryRecord& record, DicType direction) const {
  // Not even the separator or the label is put.
  if (!options_.includeEnglish) return p;
  // The field in a buffer of its own, blanks after it, so that words of
  // eight bytes may be read past its end.
  std::uint8_t field[kEnglishSize + 16];
  std::memcpy(field, record.EnglishBytes().data(), kEnglishSize);
  std::memset(field + kEnglishSize, ' ', 16);
  const std::span<const std::uint8_t> english = WithoutFill(std::span<const std::uint8_t>(field, kEnglishSize));
  // Controls and line breaks, full-width forms and other code page 932
  // characters take the text chain: eight bytes at a time, those past the
  // trimmed end read as blanks.
  const std::size_t n = english.size();
  bool outside = false;
  bool comma = false, quote = false;
  for (std::size_t k = 0; k < n; k += 8) {
    std::uint64_t word;
    std::memcpy(&word, english.data() + k, 8);
    // With 3 bytes left, kept is 0xFFFFFF and the upper five become blanks, so fill after the
    // trimmed end cannot count as outside. The mask takes the first byte in memory for the lowest,
    // as on little-endian CPUs.
    if (n - k < 8) {
      const std::uint64_t kept = (std::uint64_t{1} << (8 * (n - k))) - 1;
      word = (word & kept) | (0x2020202020202020ull & ~kept);
    }
    outside |= OutsidePrintableAscii(word);
    comma |= HasByte(word, ',');
    quote |= HasByte(word, '"');
  }
  if (outside) return nullptr;
  // SpaceAfterCommas adds nothing where every comma but a final one has
  // its blank already; inside Csv's quotes a final one gets one too.
  bool spacedAlready = true;
  bool endsInComma = false;
  if (comma) {
    // Eight at a time, each byte beside the one after it (the blanks after
    // the field make the last word whole); a final comma needs no blank.
    for (std::size_t k = 0; k + 1 < n && spacedAlready; k += 8) {
      std::uint64_t word, next;
      std::memcpy(&word, english.data() + k, 8);
      std::memcpy(&next, english.data() + k + 1, 8);
      std::uint64_t unspaced = BytesEqualTo(word, ',') & ~BytesEqualTo(next, ' ');
      // Keeps only the bytes that have another after them in the field. In "a,b," three are kept:
      // the comma before b counts as unspaced, the final one does not.
      if (n - 1 - k < 8) unspaced &= (std::uint64_t{1} << (8 * (n - 1 - k))) - 1;
      spacedAlready = unspaced == 0;
    }
    endsInComma = english[n - 1] == ',';
  }
  // Large enough for the longest case, Csv text with every quote doubled and blanks added after
  // that.
  std::uint8_t spaced[4 * kEnglishSize];
  const auto putSpaced = [&](std::uint8_t* at) {
    if (spacedAlready) return PutAscii<Encoding>(at, english.data(), n);
    return PutAscii<Encoding>(at, spaced, SpacedAfterCommas(english.data(), n, spaced));
  };
  switch (options_.format) {
    case OutputFormat::PdicText: {
      if (n == 0) return p;
      p = Put(p, direction == DicType::ThaiToJapanese ? englishLabel_ : englishMarker_);
      return putSpaced(p);
    }
    case OutputFormat::Csv: {
      p = Put(p, separator_);
      if (!comma && !quote) return PutAscii<Encoding>(p, english.data(), n);
      // Text with commas but no quotes, spaced already, needs only the enclosing quotes. A final
      // comma is excluded because the closing quote follows it and brings a blank in between.
      if (!quote && spacedAlready && !endsInComma) {
        p = PutAscii<Encoding>(p, '"');
        p = PutAscii<Encoding>(p, english.data(), n);
        return PutAscii<Encoding>(p, '"');
      }
      // Enclosed, its quotes doubled, then the blanks after its commas.
      std::uint8_t quoted[2 * kEnglishSize + 2];
      std::size_t q = 0;
      quoted[q++] = '"';
      for (const std::uint8_t b : english) {
        if (b == '"') quoted[q++] = '"';
        quoted[q++] = b;
      }
      quoted[q++] = '"';
      // The enclosing must come before the spacing: a field "a," ends as a, comma, blank within
      // its quotes, where the other formats would add no blank.
      return PutAscii<Encoding>(p, spaced, SpacedAfterCommas(quoted, q, spaced));
    }
    // Nothing to enclose or escape: a tab or line break has already sent the record to the
    // layouts.
    case OutputFormat::Tsv:
      p = Put(p, separator_);
      return putSpaced(p);
    case OutputFormat::Sql: {
      p = Put(p, commaQuote_);
      const std::uint8_t* text = english.data();
      std::size_t m = n;
      // Spaced before any backslash goes in, so the rule for commas sees the text itself, and
      // before the closing quote, so a final comma gets no blank.
      if (!spacedAlready) {
        m = SpacedAfterCommas(english.data(), n, spaced);
        text = spaced;
      }
      if (!quote && !HasSqlSpecial(text, m)) {
        p = PutAscii<Encoding>(p, text, m);
      } else {
        for (std::size_t k = 0; k < m; ++k) {
          if (IsSqlSpecial(text[k])) p = PutAscii<Encoding>(p, '\\');
          p = PutAscii<Encoding>(p, text[k]);
        }
      }
      return Put(p, quote_);
    }
    default:
      return nullptr;
  }
}

// The encoded part of speech, looked up by the raw bytes of its field, with a table for each
// direction because the piece may differ. Only a field not yet held goes through the plain
// layouts. Null means the piece is too long for this path.
const std::uint8_t* FastEntries::PartOfSpeech(const DictionaryRecord& record, DicType direction,
                                              std::size_t& length) {
  static constexpr std::uint8_t kNothing = 0;
  length = 0;
  // Not null, since null would give the record up; the length of 0 makes Entry copy nothing.
  if (!options_.includePartOfSpeech) return &kNothing;
  const auto raw = record.HinshiBytes();
  std::array<std::uint64_t, 3> words;
  static_assert(sizeof words == kHinshiSize);
  std::memcpy(words.data(), raw.data(), kHinshiSize);
  // The hash only picks where the search begins; the key is compared in full, so two fields with
  // one hash merely take a further step.
  std::uint64_t h = words[0] * 0x9E3779B97F4A7C15ull;
  h = (h ^ (h >> 29) ^ words[1]) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ (h >> 32) ^ words[2]) * 0x94D049BB133111EBull;
  const auto hash = static_cast<std::size_t>(h ^ (h >> 31));
  const int d = direction == DicType::ThaiToJapanese ? 0 : 1;
  std::vector<PieceSlot>& slots = pieces_[d];
  const auto find = [&](const std::uint8_t* key, std::size_t keyHash) {
    // The mask works because the slot count is a power of two: 64, then doubled. The search ends
    // because at least half of the slots stay free.
    const std::size_t mask = slots.size() - 1;
    std::size_t at = keyHash & mask;
    while (slots[at].used && std::memcmp(slots[at].key.data(), key, kHinshiSize) != 0) at = (at + 1) & mask;
    return at;
  };
  // An empty table has no slot to search, and its mask would be out of range.
  if (!slots.empty()) {
    const PieceSlot& found = slots[find(raw.data(), hash)];
    if (found.used) {
      length = found.piece.length;
      return pieceBytes_[d].data() + found.piece.offset;
    }
  }
  scratch_.ResetWriter();
  plain_.WritePartOfSpeechPiece(scratch_, record, direction);
  length = static_cast<std::size_t>(scratch_.fillCount());
  // Entry copies the piece without a check of room, so a longer one is refused here.
  if (length > kMostPieceBytes) return nullptr;
  // The table is full: the piece is handed out from the scratch buffer and not kept.
  if (piecesHeld_[d] == kMostPiecesHeld) return scratch_.buffer().data();
  // Grows before more than half would be used: the 33rd piece takes 64 slots to 128.
  if (2 * (piecesHeld_[d] + 1) > slots.size()) {
    std::vector<PieceSlot> old(std::max(kFirstPieceSlots, 2 * slots.size()));
    // After the swap slots is the larger, empty table, and find, which holds it by reference,
    // places the old entries there by their kept hashes.
    old.swap(slots);
    for (const PieceSlot& slot : old) {
      if (!slot.used) continue;
      slots[find(slot.key.data(), slot.hash)] = slot;
    }
  }
  ++piecesHeld_[d];
  // Searched again, because growing has changed the places.
  PieceSlot& slot = slots[find(raw.data(), hash)];
  slot.used = true;
  slot.hash = hash;
  std::copy(raw.begin(), raw.end(), slot.key.begin());
  // An offset and not a pointer, since the insertion below may move the bytes of all pieces held.
  slot.piece = {static_cast<std::uint32_t>(pieceBytes_[d].size()), static_cast<std::uint32_t>(length)};
  pieceBytes_[d].insert(pieceBytes_[d].end(), scratch_.buffer().data(), scratch_.buffer().data() + length);
  return pieceBytes_[d].data() + slot.piece.offset;
}

}  // namespace ranvelt
