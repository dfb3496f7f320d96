#include "output/encoders.h"

#include <cstring>

#include "text/cp932.h"
#include "text/normalize.h"

namespace ranvelt {
namespace {

// Longest text one writer call appends in one go: 4 bytes per unit still fit
// an empty buffer. Longer texts are written in pieces of this size.
constexpr std::size_t kMaxUnitsPerCall = OutputWriter::kBufferSize / 4;

struct FontEntry {
  std::uint8_t tis;
  char written;
};

// The character under which the Thai display font draws each TIS-620 byte.
constexpr FontEntry kFontEntries[] = {
    {0x20, ' '}, {0xA1, 'd'}, {0xA2, '-'}, {0xA4, '8'}, {0xA6, 'S'},  {0xA7, ':'}, {0xA8, '0'}, {0xA9, 'C'},
    {0xAA, '^'}, {0xAB, '+'}, {0xAC, 'G'}, {0xAD, 'P'}, {0xAE, 'E'},  {0xAF, 'D'}, {0xB0, '`'}, {0xB1, 'R'},
    {0xB2, '<'}, {0xB3, 'I'}, {0xB4, 'f'}, {0xB5, '9'}, {0xB6, '5'},  {0xB7, 'm'}, {0xB8, 'T'}, {0xB9, 'o'},
    {0xBA, '@'}, {0xBB, 'x'}, {0xBC, 'z'}, {0xBD, '/'}, {0xBE, 'r'},  {0xBF, 'a'}, {0xC0, '4'}, {0xC1, ','},
    {0xC2, 'p'}, {0xC3, 'i'}, {0xC4, 'A'}, {0xC5, '['}, {0xC6, '?'},  {0xC7, ';'}, {0xC8, 'L'}, {0xC9, 'K'},
    {0xCA, 'l'}, {0xCB, 's'}, {0xCC, '>'}, {0xCD, 'v'}, {0xCE, 'V'},  {0xCF, 'O'}, {0xD0, 't'}, {0xD1, 'y'},
    {0xD2, 'k'}, {0xD3, 'e'}, {0xD4, 'b'}, {0xD5, 'u'}, {0xD6, '7'},  {0xD7, 'n'}, {0xD8, '6'}, {0xD9, '&'},
    {0xE0, 'g'}, {0xE1, 'c'}, {0xE2, 'F'}, {0xE3, '.'}, {0xE4, 'w'},  {0xE6, 'q'}, {0xE7, 'H'}, {0xE8, 'j'},
    {0xE9, 'h'}, {0xEA, 'U'}, {0xEB, 'J'}, {0xEC, 'N'}, {0xEE, 'M'},  {0xF0, 'E'}, {0xF1, '"'}, {0xF2, '#'},
    {0xF3, '$'}, {0xF4, '%'}, {0xF5, '('}, {0xF6, ')'}, {0xF7, '~'},  {0xF8, '='}, {0xF9, '|'}, {0xFD, 'E'},
};
static_assert(std::size(kFontEntries) == 80);

// 0 for a byte the font has no character for.
constexpr std::array<char, 256> MakeFontCodes() {
  std::array<char, 256> codes{};
  for (const FontEntry& e : kFontEntries) codes[e.tis] = e.written;
  return codes;
}
constexpr std::array<char, 256> kFontCodes = MakeFontCodes();

// What a byte of a cleaned Thai field asks for: the SQL escape, or Csv
// quotes because it writes a comma or a double quote (cleaning leaves no CR
// or LF), as itself or in ThaiFont.
enum ByteNeeds : std::uint8_t { kSqlEscape = 1, kCsvQuotes = 2, kCsvQuotesInFont = 4 };
constexpr std::array<std::uint8_t, 256> MakeByteNeeds() {
  std::array<std::uint8_t, 256> needs{};
  for (int b = 0; b < 256; ++b) {
    const auto u = static_cast<std::uint8_t>(b);
    const char font = kFontCodes[u];
    needs[u] = static_cast<std::uint8_t>((IsSqlSpecial(u) ? kSqlEscape : 0) |
                                         (b == ',' || b == '"' ? kCsvQuotes : 0) |
                                         (font == ',' || font == '"' ? kCsvQuotesInFont : 0));
  }
  return needs;
}
constexpr std::array<std::uint8_t, 256> kByteNeeds = MakeByteNeeds();

// Escaping for a file that an SQL server with backslash escapes reads as
// code page 932. A backslash put after a lead byte would become that byte's trail byte and
// free the quote it was meant to escape, so the bytes are walked in code
// page 932 units: a two-byte unit is copied whole (even with a 5C trail
// byte), and after a lone lead byte a double quote is doubled instead and an
// apostrophe needs nothing inside the double-quoted value.
int EscapeSqlCp932(const std::uint8_t* in, int n, std::uint8_t* out) {
  int m = 0;
  bool afterLoneLead = false;
  for (int k = 0; k < n; ++k) {
    const std::uint8_t b = in[k];
    if (IsCp932LeadByte(b)) {
      if (k + 1 < n && IsCp932TrailByte(in[k + 1])) {
        out[m++] = b;
        out[m++] = in[++k];
        afterLoneLead = false;
      } else {
        out[m++] = b;
        afterLoneLead = true;
      }
      continue;
    }
    if (IsSqlSpecial(b)) {
      if (!afterLoneLead) {
        out[m++] = 0x5C;
      } else if (b == 0x22) {
        out[m++] = 0x22;
      }
    }
    out[m++] = b;
    afterLoneLead = false;
  }
  return m;
}

int EscapeSqlBytes(const std::uint8_t* in, int n, std::uint8_t* out) {
  int m = 0;
  for (int k = 0; k < n; ++k) {
    if (IsSqlSpecial(in[k])) out[m++] = 0x5C;
    out[m++] = in[k];
  }
  return m;
}

// The bytes between double quotes, each double quote among them doubled.
int QuoteCsvBytes(const std::uint8_t* in, int n, std::uint8_t* out) {
  int m = 0;
  out[m++] = 0x22;
  for (int k = 0; k < n; ++k) {
    if (in[k] == 0x22) out[m++] = 0x22;
    out[m++] = in[k];
  }
  out[m++] = 0x22;
  return m;
}

// One code point up to U+FFFF in UTF-8, as PutUtf8 writes it.
std::uint8_t* StoreUtf8(std::uint8_t* p, std::uint32_t v) {
  if (v <= 0x7F) {
    *p++ = static_cast<std::uint8_t>(v);
  } else if (v <= 0x7FF) {
    *p++ = static_cast<std::uint8_t>(0xC0 + (v >> 6));
    *p++ = static_cast<std::uint8_t>(0x80 + (v & 0x3F));
  } else {
    *p++ = static_cast<std::uint8_t>(0xE0 + (v >> 12));
    *p++ = static_cast<std::uint8_t>(0x80 + ((v >> 6) & 0x3F));
    *p++ = static_cast<std::uint8_t>(0x80 + (v & 0x3F));
  }
  return p;
}

// Whether count code points of at most 3 bytes each can go out without any
// of PutUtf8's own checks flushing: then one check stands for all of them.
bool Utf8FitsWithoutFlush(const OutputWriter& w, std::size_t count) {
  return OutputWriter::kBufferSize - w.fillCount() >= 3 * static_cast<std::int64_t>(count) + 10;
}

// Appends every unit of text in the encoding; the caller has made room for
// 4 bytes per unit (3 at most are used).
void AppendUnicodeUnits(OutputWriter& w, TextView text) {
  if (w.encoding == OutputEncoding::Utf8) {
    if (Utf8FitsWithoutFlush(w, text.size())) {
      std::uint8_t* p = w.AppendCursor();
      for (char16_t c : text) p = StoreUtf8(p, c);
      w.CommitAppend(p);
    } else {
      for (char16_t c : text) PutUtf8(w, static_cast<std::int16_t>(c));
    }
    return;
  }
  std::uint8_t* p = w.AppendCursor();
  switch (w.encoding) {
    case OutputEncoding::Utf8:
      break;
    case OutputEncoding::Utf16:
      for (char16_t c : text) {
        *p++ = static_cast<std::uint8_t>(c & 0xFF);
        *p++ = static_cast<std::uint8_t>(c >> 8);
      }
      break;
    case OutputEncoding::Utf16BigEndian:
      for (char16_t c : text) {
        *p++ = static_cast<std::uint8_t>(c >> 8);
        *p++ = static_cast<std::uint8_t>(c & 0xFF);
      }
      break;
    case OutputEncoding::TisShiftJis:
    case OutputEncoding::ThaiFont: {
      const Cp932Tables& cp932 = Cp932Tables::Get();
      for (char16_t c : text) {
        const std::uint16_t code = cp932.Code(c);
        if (IsTwoByteCode(code)) *p++ = static_cast<std::uint8_t>(code >> 8);
        *p++ = static_cast<std::uint8_t>(code & 0xFF);
      }
      break;
    }
  }
  w.CommitAppend(p);
}

}  // namespace

void PutUtf8(OutputWriter& w, std::int32_t codePoint) {
  w.EnsureRoom(10);
  std::int64_t v = codePoint;
  if (v < 0) v += 65536;
  if (v < 0) return;
  if (v <= 0x7F) {
    w.Append(static_cast<std::uint8_t>(v));
  } else if (v <= 0x7FF) {
    w.Append2(static_cast<std::uint8_t>(0xC0 + (v >> 6)), static_cast<std::uint8_t>(0x80 + (v & 0x3F)));
  } else if (v <= 0xFFFF) {
    w.Append(static_cast<std::uint8_t>(0xE0 + (v >> 12)));
    w.Append2(static_cast<std::uint8_t>(0x80 + ((v >> 6) & 0x3F)), static_cast<std::uint8_t>(0x80 + (v & 0x3F)));
  } else if (v <= 0x1FFFFF) {
    w.Append2(static_cast<std::uint8_t>(0xF0 + (v >> 18)), static_cast<std::uint8_t>(0x80 + ((v >> 12) & 0x3F)));
    w.Append2(static_cast<std::uint8_t>(0x80 + ((v >> 6) & 0x3F)), static_cast<std::uint8_t>(0x80 + (v & 0x3F)));
  }
}

void WriteUnicodeText(OutputWriter& w, TextView text) {
  if (text.empty()) return;
  while (text.size() > kMaxUnitsPerCall) {
    WriteUnicodeText(w, text.substr(0, kMaxUnitsPerCall));
    text.remove_prefix(kMaxUnitsPerCall);
  }
  w.EnsureRoom(4 * static_cast<std::int64_t>(text.size()));
  AppendUnicodeUnits(w, text);
}

void WriteAsciiText(OutputWriter& w, TextView text) {
  if (text.empty()) return;
  while (text.size() > kMaxUnitsPerCall) {
    WriteAsciiText(w, text.substr(0, kMaxUnitsPerCall));
    text.remove_prefix(kMaxUnitsPerCall);
  }
  // Only ASCII is written one unit per character. Anything else (a
  // full-width letter narrowed to half-width katakana, say) is written as a
  // Japanese text would be: one stray code page 932 byte would be no valid
  // UTF-8 and would break the pairing of a Shift-JIS file. The ASCII bytes
  // are stored while looking; they count only if nothing else turned up.
  w.EnsureRoom(3 * static_cast<std::int64_t>(text.size()));
  std::uint8_t* p = w.AppendCursor();
  char16_t seen = 0;
  switch (w.encoding) {
    case OutputEncoding::Utf16:
      for (char16_t c : text) {
        seen |= c;
        *p++ = static_cast<std::uint8_t>(c);
        *p++ = 0x00;
      }
      break;
    case OutputEncoding::Utf16BigEndian:
      for (char16_t c : text) {
        seen |= c;
        *p++ = 0x00;
        *p++ = static_cast<std::uint8_t>(c);
      }
      break;
    default:
      for (char16_t c : text) {
        seen |= c;
        *p++ = static_cast<std::uint8_t>(c);
      }
      break;
  }
  if (seen < 0x80) {
    w.CommitAppend(p);
  } else {
    // Room for 4 bytes a unit: after the check above this flushes exactly
    // when fewer than 4 x length bytes were free.
    WriteUnicodeText(w, text);
  }
}

namespace {

// The field without its fill; a CR becomes a space and other control
// bytes (a NUL inside included) go. Returns the length; needs gathers what
// the bytes ask for.
int CleanThaiField(std::span<const std::uint8_t, kThaiSize> thai, std::uint8_t (&cleaned)[kThaiSize],
                   std::uint8_t& needs) {
  int first = 0;
  while (first < kThaiSize && (thai[first] | 0x20) == 0x20) ++first;  // NUL or blank
  int last = kThaiSize - 1;
  // Most of the field is fill at its end: eight bytes at a time first.
  constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
  while (last - 7 > first) {
    std::uint64_t word;
    std::memcpy(&word, thai.data() + last - 7, 8);
    if ((word | kBlanks) != kBlanks) break;
    last -= 8;
  }
  while (last >= first && (thai[last] | 0x20) == 0x20) --last;

  int n = 0;
  needs = 0;
  for (int k = first; k <= last; ++k) {
    const std::uint8_t b = thai[k];
    needs |= kByteNeeds[b];
    cleaned[n] = b == 0x0D ? 0x20 : b;
    n += b >= 0x20 || b == 0x0D;
  }
  return n;
}

// The Unicode character of a cleaned TIS-620 byte, as the Unicode
// encodings write it.
constexpr std::uint32_t ThaiCodePoint(std::uint8_t b) { return b < 0xA0 ? b : b + 0x0D60u; }

}  // namespace

void AppendThaiUtf8(std::string& out, std::span<const std::uint8_t, kThaiSize> thai) {
  std::uint8_t cleaned[kThaiSize];
  std::uint8_t needs;
  const int n = CleanThaiField(thai, cleaned, needs);
  std::uint8_t bytes[3 * kThaiSize];
  std::uint8_t* p = bytes;
  for (int k = 0; k < n; ++k) p = StoreUtf8(p, ThaiCodePoint(cleaned[k]));
  out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(p - bytes));
}

void AssignThaiText(Text& out, std::span<const std::uint8_t, kThaiSize> thai) {
  std::uint8_t cleaned[kThaiSize];
  std::uint8_t needs;
  const int n = CleanThaiField(thai, cleaned, needs);
  out.resize(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) out[static_cast<std::size_t>(k)] = static_cast<char16_t>(ThaiCodePoint(cleaned[k]));
}

void WriteThaiField(OutputWriter& w, std::span<const std::uint8_t, kThaiSize> thai) {
  w.EnsureRoom(200);

  std::uint8_t cleaned[kThaiSize];
  std::uint8_t needs;
  int n = CleanThaiField(thai, cleaned, needs);
  const bool special = needs & kSqlEscape;

  // Csv encloses the field when what it writes holds a comma or a double
  // quote: in ThaiFont that is the font's characters, not the Thai bytes.
  const bool font = w.encoding == OutputEncoding::ThaiFont;
  const bool csvQuotes = w.format == OutputFormat::Csv && (needs & (font ? kCsvQuotesInFont : kCsvQuotes));

  // Every byte doubled at most, plus two quotes.
  std::uint8_t escaped[2 * kThaiSize + 2];
  const std::uint8_t* bytes = cleaned;
  const bool sql = w.format == OutputFormat::Sql;
  if (sql && special) {
    n = w.encoding == OutputEncoding::TisShiftJis ? EscapeSqlCp932(cleaned, n, escaped)
                                                  : EscapeSqlBytes(cleaned, n, escaped);
    bytes = escaped;
  } else if (csvQuotes && !font) {
    n = QuoteCsvBytes(cleaned, n, escaped);
    bytes = escaped;
  }

  switch (w.encoding) {
    case OutputEncoding::TisShiftJis: {
      // The A0 belongs to the field: in Csv it goes inside the closing quote.
      const int body = csvQuotes ? n - 1 : n;
      std::uint8_t* p = w.AppendCursor();
      for (int k = 0; k < body; ++k) *p++ = bytes[k];
      *p++ = 0xA0;
      if (csvQuotes) *p++ = 0x22;
      w.CommitAppend(p);
      break;
    }
    case OutputEncoding::Utf8:
      if (Utf8FitsWithoutFlush(w, static_cast<std::size_t>(n))) {
        std::uint8_t* p = w.AppendCursor();
        for (int k = 0; k < n; ++k) p = StoreUtf8(p, ThaiCodePoint(bytes[k]));
        w.CommitAppend(p);
      } else {
        for (int k = 0; k < n; ++k) PutUtf8(w, static_cast<std::int32_t>(ThaiCodePoint(bytes[k])));
      }
      break;
    case OutputEncoding::Utf16: {
      std::uint8_t* p = w.AppendCursor();
      for (int k = 0; k < n; ++k) {
        const std::uint8_t b = bytes[k];
        *p++ = b < 0xA0 ? b : static_cast<std::uint8_t>(b - 0xA0);
        *p++ = b < 0xA0 ? 0x00 : 0x0E;
      }
      w.CommitAppend(p);
      break;
    }
    case OutputEncoding::Utf16BigEndian: {
      std::uint8_t* p = w.AppendCursor();
      for (int k = 0; k < n; ++k) {
        const std::uint8_t b = bytes[k];
        *p++ = b < 0xA0 ? 0x00 : 0x0E;
        *p++ = b < 0xA0 ? b : static_cast<std::uint8_t>(b - 0xA0);
      }
      w.CommitAppend(p);
      break;
    }
    case OutputEncoding::ThaiFont: {
      // Each byte adds one character at most, each escaped or doubled one
      // two; then the two quotes of Csv.
      char16_t joined[2 * kThaiSize + 2];
      std::size_t j = 0;
      if (csvQuotes) joined[j++] = u'"';
      for (int k = 0; k < n; ++k) {
        const char c = kFontCodes[bytes[k]];
        if (c == 0) continue;
        if (sql && IsSqlSpecial(static_cast<std::uint8_t>(c))) joined[j++] = u'\\';
        if (csvQuotes && c == '"') joined[j++] = u'"';
        joined[j++] = static_cast<char16_t>(c);
      }
      if (csvQuotes) joined[j++] = u'"';
      WriteAsciiText(w, TextView(joined, j));
      break;
    }
  }
}

const std::array<std::string, 256>& fontMap() {
  static const std::array<std::string, 256> map = [] {
    std::array<std::string, 256> m;
    for (int b = 0; b < 256; ++b) {
      if (kFontCodes[static_cast<std::size_t>(b)] != 0) m[static_cast<std::size_t>(b)] = std::string(1, kFontCodes[static_cast<std::size_t>(b)]);
    }
    return m;
  }();
  return map;
}

}  // namespace ranvelt
