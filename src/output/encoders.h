// The writers that append text and Thai headwords to the OutputWriter in
// its encoding.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "output/output_writer.h"
#include "database/record_layout.h"
#include "platform/types.h"

namespace ranvelt {

// Text of single-byte characters (separators, English, abbreviations).
void WriteAsciiText(OutputWriter& w, TextView text);
// Text that may hold any character (Japanese).
void WriteUnicodeText(OutputWriter& w, TextView text);
// One code point in UTF-8, whatever the encoding; a negative value is a
// UTF-16 unit read as signed 16-bit.
void PutUtf8(OutputWriter& w, std::int32_t codePoint);

// The record's 45 Thai bytes: trimmed, cleaned, escaped for Sql, encoded;
// in Csv enclosed in double quotes, its own doubled, when what it writes
// holds a comma or a double quote.
void WriteThaiField(OutputWriter& w, std::span<const std::uint8_t, kThaiSize> thai);
// The same word as WriteThaiField writes it in UTF-8 for Tsv: cleaned,
// neither escaped nor enclosed.
void AppendThaiUtf8(std::string& out, std::span<const std::uint8_t, kThaiSize> thai);
// The same word as text (the characters the Unicode encodings write).
void AssignThaiText(Text& out, std::span<const std::uint8_t, kThaiSize> thai);

// The display-font code of each TIS-620 byte (empty for most).
const std::array<std::string, 256>& fontMap();

}  // namespace ranvelt
