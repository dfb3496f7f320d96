#include "text/normalize.h"

#include <string>
#include <utility>

#include "text/unicode_tables.h"

namespace ranvelt {
namespace {

using Traits = std::char_traits<char16_t>;

constexpr bool IsFill(char16_t c) { return c == u'\0' || c == u' ' || c == u'\u3000'; }

// Grows the text by `extra` units and moves its part from `from` on to the
// back, so that a forward pass can write the grown part from `from` without
// overtaking what it has still to read. Returns where the moved part starts.
std::size_t OpenRoom(Text& text, std::size_t from, std::size_t extra) {
  const std::size_t n = text.size();
  text.resize(n + extra);
  Traits::move(text.data() + from + extra, text.data() + from, n - from);
  return from + extra;
}

const KanaForm& KanaFormOf(char16_t c) { return kKanaForms[c - kKanaFirst]; }

// The full-width signs ￠￡￢￣￤￥￦ stay: code page 932 has codes for them but
// none for their narrow forms, so narrowing would turn them into "?".
constexpr bool IsWideAscii(char16_t c) { return c >= 0xFF01 && c <= 0xFF5E; }

bool NeedsNarrowing(char16_t c) {
  if (c < kKanaFirst) return false;
  if (c <= kKanaLast) return KanaFormOf(c).letter != 0;
  return IsWideAscii(c);
}

// Writes the narrow form of c at out (one or two units); returns the count.
std::size_t PutNarrow(char16_t c, char16_t* out) {
  if (IsWideAscii(c)) {
    out[0] = static_cast<char16_t>(c - 0xFEE0);
    return 1;
  }
  if (c >= kKanaFirst && c <= kKanaLast) {
    const KanaForm& form = KanaFormOf(c);
    if (form.letter != 0) {
      out[0] = form.letter;
      if (form.mark == 0) return 1;
      out[1] = form.mark;
      return 2;
    }
  }
  out[0] = c;
  return 1;
}

}  // namespace

void TrimFieldIn(Text& text) {
  std::size_t end = text.size();
  while (end > 0 && IsFill(text[end - 1])) --end;
  std::size_t begin = 0;
  while (begin < end && IsFill(text[begin])) ++begin;
  if (end < text.size()) text.resize(end);
  if (begin > 0) text.erase(0, begin);
}

void RemoveLineBreaksIn(Text& text) {
  if (text.size() < 3) return;
  const std::size_t first = text.find(u"\r\n");
  if (first == Text::npos) return;
  // Removing CR LF pairs, always the first one left, reaches the same text as
  // cancelling them on a stack: a LF cancels the CR written just before it,
  // also one that an earlier removal brought next to it.
  const std::size_t n = text.size();
  std::size_t w = first;
  for (std::size_t r = first; r < n; ++r) {
    const char16_t c = text[r];
    if (c == u'\n' && w > 0 && text[w - 1] == u'\r') {
      --w;
    } else {
      text[w++] = c;
    }
  }
  text.resize(w);
}

void SpaceAfterCommasIn(Text& text) {
  const std::size_t n = text.size();
  // Nothing before the first comma can change.
  const std::size_t first = text.find(u',');
  if (first == Text::npos) return;
  std::size_t extra = 0;
  for (std::size_t i = first; i < n;) {
    if (text[i] == u',' && i + 1 < n) {
      if (text[i + 1] != u' ') {
        ++extra;
        i += 2;  // the unit after the new space is skipped
      } else {
        i += 3;
      }
    } else {
      ++i;
    }
  }
  if (extra == 0) return;

  std::size_t r = OpenRoom(text, first, extra);
  const std::size_t end = n + extra;
  std::size_t w = first;
  while (r < end) {
    const char16_t c = text[r];
    text[w++] = c;
    if (c == u',' && r + 1 < end) {
      const char16_t next = text[r + 1];
      if (next != u' ') {
        text[w++] = u' ';
        text[w++] = next;
        r += 2;
      } else {
        text[w++] = next;
        if (r + 2 < end) text[w++] = text[r + 2];
        r += 3;
      }
    } else {
      ++r;
    }
  }
}

void WidenCommasIn(Text& text) {
  for (char16_t& c : text) {
    if (c == u',') c = u'\uFF0C';
  }
}

void EscapeSqlIn(Text& text) {
  // One pass per character, each resuming behind what it escaped, comes to
  // one backslash before every backslash, apostrophe and double quote.
  std::size_t extra = 0;
  for (char16_t c : text) extra += IsSqlSpecial(c) ? 1 : 0;
  if (extra == 0) return;

  const std::size_t end = text.size() + extra;
  std::size_t r = OpenRoom(text, 0, extra);
  std::size_t w = 0;
  for (; r < end; ++r) {
    const char16_t c = text[r];
    if (IsSqlSpecial(c)) text[w++] = u'\\';
    text[w++] = c;
  }
}

void NarrowWidthIn(Text& text) {
  const std::size_t n = text.size();
  std::size_t first = 0;
  while (first < n && !NeedsNarrowing(text[first])) ++first;
  if (first == n) return;

  std::size_t extra = 0;
  for (std::size_t i = first; i < n; ++i) {
    const char16_t c = text[i];
    if (c >= 0x30A0 && c <= kKanaLast && KanaFormOf(c).mark != 0) ++extra;
  }

  std::size_t r = extra == 0 ? first : OpenRoom(text, first, extra);
  const std::size_t end = n + extra;
  std::size_t w = first;
  for (; r < end; ++r) w += PutNarrow(text[r], text.data() + w);
}

namespace {
template <void (*inPlace)(Text&)>
Text ByValue(Text text) {
  inPlace(text);
  return text;
}
}  // namespace

Text TrimField(Text text) { return ByValue<TrimFieldIn>(std::move(text)); }
Text RemoveLineBreaks(Text text) { return ByValue<RemoveLineBreaksIn>(std::move(text)); }
Text SpaceAfterCommas(Text text) { return ByValue<SpaceAfterCommasIn>(std::move(text)); }
Text WidenCommas(Text text) { return ByValue<WidenCommasIn>(std::move(text)); }
Text EscapeSql(Text text) { return ByValue<EscapeSqlIn>(std::move(text)); }
Text NarrowWidth(Text text) { return ByValue<NarrowWidthIn>(std::move(text)); }

}  // namespace ranvelt
