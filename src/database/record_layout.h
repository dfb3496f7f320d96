// The 167-byte record of the dictionary file: where the reader finds each
// field and how wide the encoders take the Thai one. Here, below both, so
// that neither needs the other.
#pragma once

namespace ranvelt {

inline constexpr int kRecordSize = 167;
inline constexpr int kThaiOffset = 1, kThaiSize = 45;
inline constexpr int kJapaneseOffset = 46, kJapaneseSize = 53;
inline constexpr int kEnglishOffset = 99, kEnglishSize = 44;
inline constexpr int kHinshiOffset = 143, kHinshiSize = 24;

}  // namespace ranvelt
