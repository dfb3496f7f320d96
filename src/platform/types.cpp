#include "platform/types.h"

namespace ranvelt {

Text FromUtf8(std::string_view utf8) {
  // Never longer than the bytes: each character or substitute takes at
  // least as many bytes as units.
  Text out(utf8.size(), u'\0');
  char16_t* w = out.data();
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  const auto isTrail = [](unsigned b) { return (b & 0xC0) == 0x80; };
  for (std::size_t i = 0; i < n;) {
    const unsigned lead = s[i];
    if (lead < 0x80) {
      *w++ = static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    ++i;
    // A lead that starts no sequence, or a sequence cut short, becomes one
    // U+FFFD for its longest well-formed beginning (the Unicode practice):
    // the first byte that cannot follow starts afresh.
    std::uint32_t c = 0;
    int trails = 0;
    unsigned low = 0x80, high = 0xBF;  // what the second byte may be
    if (lead >= 0xC2 && lead <= 0xDF) {
      c = lead & 0x1F;
      trails = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      c = lead & 0x0F;
      trails = 2;
      if (lead == 0xE0) low = 0xA0;       // overlong
      if (lead == 0xED) high = 0x9F;      // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      c = lead & 0x07;
      trails = 3;
      if (lead == 0xF0) low = 0x90;       // overlong
      if (lead == 0xF4) high = 0x8F;      // beyond U+10FFFF
    }
    bool whole = trails > 0;
    for (int k = 0; k < trails; ++k) {
      const unsigned b = i < n ? s[i] : 0;
      const bool fits = i < n && (k == 0 ? b >= low && b <= high : isTrail(b));
      if (!fits) {
        whole = false;
        break;
      }
      c = c << 6 | (b & 0x3F);
      ++i;
    }
    if (!whole) {
      *w++ = u'\uFFFD';
    } else if (c < 0x10000) {
      *w++ = static_cast<char16_t>(c);
    } else {
      *w++ = static_cast<char16_t>(0xD7C0 + (c >> 10));
      *w++ = static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
  }
  out.resize(static_cast<std::size_t>(w - out.data()));
  return out;
}

std::string ToUtf8(TextView text) {
  std::string out;
  AppendUtf8(out, text);
  return out;
}

void AppendUtf8(std::string& out, TextView text) {
  const std::size_t start = out.size();
  out.resize(start + 3 * text.size());
  char* p = out.data() + start;
  const auto put = [&p](std::uint32_t b) { *p++ = static_cast<char>(b); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint32_t c = text[i];
    if (c < 0x80) {
      put(c);
      continue;
    }
    if (c < 0x800) {
      put(0xC0 | c >> 6);
      put(0x80 | (c & 0x3F));
      continue;
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
      const bool pair = c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
      if (!pair) {
        c = 0xFFFD;
      } else {
        // Four bytes for the two units' six.
        c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00u);
        put(0xF0 | c >> 18);
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
        continue;
      }
    }
    put(0xE0 | c >> 12);
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
}

}  // namespace ranvelt
