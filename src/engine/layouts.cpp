#include "engine/layouts.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <utility>

#include "output/encoders.h"
#include "text/cp932.h"
#include "text/hinshi.h"
#include "text/normalize.h"

namespace ranvelt {
namespace {

constexpr TextView kCrLf = u"\r\n";
constexpr TextView kQuote = u"\"";
constexpr TextView kCommaQuote = u",\"";
constexpr TextView kSqlHeadQuote = u"INSERT INTO `thaidic` VALUES (\"";
constexpr TextView kSqlEnd = u");\r\n";
constexpr TextView kEnglishLabel = u" 〈英語〉";
constexpr TextView kEnglishMarker = u" (Eng.) ";

// A TAB, CR or LF inside a Tsv field would start a new column or line.
constexpr bool BreaksTsv(char16_t c) { return c == u'\t' || c == u'\r' || c == u'\n'; }

bool Contains(TextView text, char16_t c) { return text.find(c) != TextView::npos; }

bool NeedsSqlEscape(TextView text) {
  for (char16_t c : text)
    if (IsSqlSpecial(c) || c == u'\0') return true;
  return false;
}

// EscapeSql, then each NUL as \0: a raw NUL stops an import, and the
// readers take \0 back as NUL.
void EscapeSqlValue(TextView text, Text& out) {
  out.assign(text);
  EscapeSqlIn(out);
  for (std::size_t p = out.find(u'\0'); p != Text::npos; p = out.find(u'\0', p + 2)) {
    out[p] = u'0';
    out.insert(p, 1, u'\\');
  }
}

// A value as a standard SQL string literal, its apostrophes doubled.
// PostgreSQL: a value with a backslash becomes an E'' literal with its
// backslashes doubled, so that it reads the same whatever the server's
// standard_conforming_strings says, and no literal without E holds one; NUL,
// which its text cannot hold, is left out. SQLite: NUL and CR go out as
// char(0) and char(13) joined on with ||, since the sqlite3 shell reads a CR
// LF inside a literal as a LF.
void AppendStandardLiteral(TextView text, SqlDialect dialect, Text& out) {
  const bool postgres = dialect == SqlDialect::PostgreSql;
  if (postgres && Contains(text, u'\\')) out += u'E';
  out += u'\'';
  for (const char16_t c : text) {
    switch (c) {
      case u'\'': out += u"''"; break;
      case u'\\': out += postgres ? u"\\\\" : u"\\"; break;
      case u'\0':
        if (!postgres) out += u"'||char(0)||'";
        break;
      case u'\r':
        if (postgres) {
          out += c;
        } else {
          out += u"'||char(13)||'";
        }
        break;
      default: out += c;
    }
  }
  out += u'\'';
}

bool NeedsStandardEscape(TextView text) {
  for (const char16_t c : text)
    if (c == u'\'' || c == u'\\' || c == u'\0' || c == u'\r') return true;
  return false;
}

// What makes a reader of Csv split a field that is not enclosed: a comma,
// a double quote, CR or LF.
constexpr std::uint64_t kCsvSpecials = (1ull << ',') | (1ull << '"') | (1ull << '\r') | (1ull << '\n');
bool NeedsCsvQuotes(TextView text) {
  bool found = false;
  for (char16_t c : text) found |= c < 64 && ((kCsvSpecials >> c) & 1);
  return found;
}

// The text between double quotes, each double quote in it doubled.
void QuoteCsv(TextView text, Text& out) {
  out.resize(2 * text.size() + 2);
  char16_t* w = out.data();
  *w++ = u'"';
  for (char16_t c : text) {
    if (c == u'"') *w++ = u'"';
    *w++ = c;
  }
  *w++ = u'"';
  out.resize(static_cast<std::size_t>(w - out.data()));
}

bool IsAscii(TextView text) {
  char16_t seen = 0;
  for (char16_t c : text) seen |= c;
  return seen < 0x80;
}

// Decodes a fixed-width field without the NUL and blank bytes that fill it.
void DecodeField(std::span<const std::uint8_t> bytes, Text& out) { DecodeCp932Into(WithoutFill(bytes), out); }

// TrimField, then RemoveLineBreaks: the start of every text field's chain.
void TrimAndJoinLines(Text& text) {
  TrimFieldIn(text);
  if (Contains(text, u'\r')) RemoveLineBreaksIn(text);
}

}  // namespace

std::vector<std::string_view> TableColumnNames(const ConversionOptions& options) {
  std::vector<std::string_view> columns = {"Thai", "Japanese"};
  if (options.direction == DicType::JapaneseToThai) std::swap(columns[0], columns[1]);
  if (options.includeEnglish) columns.push_back("English");
  if (options.includePartOfSpeech) columns.push_back("Hinshi");
  return columns;
}

Text BuildTableDefinition(const ConversionOptions& options) {
  // The MySQL family's names between grave accents, as VARCHAR(255); the
  // others' between double quotes, as TEXT, which holds any length.
  const bool standard = WritesStandardSql(options);
  const Text quote = standard ? u"\"" : u"`";
  const Text type = standard ? u" TEXT" : u" VARCHAR(255)";
  Text text(u"CREATE TABLE ");
  if (options.ifTableExists == IfTableExists::Append) text += u"IF NOT EXISTS ";
  text += quote + u"thaidic" + quote + u" (\r\n";
  for (const std::string_view column : TableColumnNames(options))
    text += u"  " + quote + FromUtf8(column) + quote + type + u",\r\n";
  text.resize(text.size() - 3);  // the last column's comma and line end
  text += u"\r\n);\r\n";
  return text;
}

Text BuildSqlHead(const ConversionOptions& options) {
  Text text;
  switch (options.sqlDialect) {
    case SqlDialect::MySql: text = BuildSqlReadingHeader(options.encoding); break;
    // Every UTF encoding: UTF-16 is turned into UTF-8 before a client reads it.
    case SqlDialect::PostgreSql: text = u"SET client_encoding = 'UTF8';\r\nBEGIN;\r\n"; break;
    case SqlDialect::Sqlite: text = u"BEGIN TRANSACTION;\r\n"; break;
  }
  if (options.ifTableExists == IfTableExists::Replace)
    text += options.sqlDialect == SqlDialect::MySql ? u"DROP TABLE IF EXISTS `thaidic`;\r\n"
                                                    : u"DROP TABLE IF EXISTS \"thaidic\";\r\n";
  return text + BuildTableDefinition(options);
}

Text BuildSqlTail(const ConversionOptions& options) {
  return options.sqlDialect == SqlDialect::MySql ? Text() : Text(u"COMMIT;\r\n");
}

Text BuildHeaderRow(const ConversionOptions& options) {
  if (!options.headerRow || (options.format != OutputFormat::Csv && options.format != OutputFormat::Tsv)) return {};
  Text text;
  for (const std::string_view column : TableColumnNames(options)) {
    if (!text.empty()) text += options.format == OutputFormat::Tsv ? u'\t' : u',';
    text += FromUtf8(column);
  }
  return text + u"\r\n";
}

Text BuildSqlReadingHeader(OutputEncoding encoding) {
  Text text;
  switch (encoding) {
    case OutputEncoding::TisShiftJis:
    case OutputEncoding::ThaiFont:
      text = u"/*!40101 SET NAMES cp932 */;\r\n";
      break;
    case OutputEncoding::Utf8:
      text = u"/*!40101 SET NAMES utf8mb4 */;\r\n";
      break;
    case OutputEncoding::Utf16:
    case OutputEncoding::Utf16BigEndian:
      break;
  }
  text += u"/*!40101 SET SQL_MODE='' */;\r\n";
  return text;
}

std::size_t RecordTexts::HinshiKeyHash::operator()(const HinshiKey& key) const {
  static_assert(sizeof(HinshiKey) == 3 * sizeof(std::uint64_t));
  std::uint64_t words[3];
  std::memcpy(words, key.data(), sizeof words);
  std::uint64_t h = words[0] * 0x9E3779B97F4A7C15ull;
  h = (h ^ (h >> 29) ^ words[1]) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ (h >> 32) ^ words[2]) * 0x94D049BB133111EBull;
  return static_cast<std::size_t>(h ^ (h >> 31));
}

bool WritesJapaneseNames(const ConversionOptions& options, DicType direction) {
  if (direction == DicType::ThaiToJapanese) return options.partOfSpeechInJapanese;
  return options.partOfSpeechInJapanese && options.japanesePartOfSpeechEnabled;
}

const Text& RecordTexts::CleanJapanese(const DictionaryRecord& record) {
  DecodeField(record.JapaneseBytes(), japanese_);
  TrimAndJoinLines(japanese_);
  WidenCommasIn(japanese_);
  return japanese_;
}

Text& RecordTexts::CleanEnglish(const DictionaryRecord& record) {
  DecodeField(record.EnglishBytes(), english_);
  TrimAndJoinLines(english_);
  // NarrowWidth leaves ASCII as it is, and never empties a text that is
  // not empty, so english_ serves for both steps.
  if (!IsAscii(english_)) NarrowWidthIn(english_);
  return english_;
}

Text& RecordTexts::SpacedEnglish() {
  SpaceAfterCommasIn(english_);
  return english_;
}

const RecordTexts::PartOfSpeech& RecordTexts::CleanPartOfSpeech(const DictionaryRecord& record, bool names) {
  HinshiKey key;
  const auto bytes = record.HinshiBytes();
  std::copy(bytes.begin(), bytes.end(), key.begin());
  if (auto found = partsOfSpeech_.find(key); found != partsOfSpeech_.end()) return found->second;

  // A cached field gets both forms, once; past the bound of the cache only
  // the form to be written is made.
  constexpr std::size_t kMostCached = 4096;
  const bool cached = partsOfSpeech_.size() < kMostCached;
  PartOfSpeech& forms = cached ? partsOfSpeech_[key] : uncached_;
  Text field;
  DecodeField(bytes, field);
  TrimAndJoinLines(field);
  forms.list = ParseHinshi(std::move(field));
  forms.japanese.clear();
  forms.english.clear();
  if (cached || names) forms.japanese = HinshiToJapanese(forms.list);
  if (cached || !names) forms.english = SpaceAfterCommas(forms.list);
  return forms;
}

EntryLayouts::EntryLayouts(const ConversionOptions& options)
    : options_(options),
      separator_(options.format == OutputFormat::Tsv ? u'\t' : u','),
      japaneseNamesThaiJapanese_(WritesJapaneseNames(options, DicType::ThaiToJapanese)),
      japaneseNamesJapaneseThai_(WritesJapaneseNames(options, DicType::JapaneseToThai)),
      standardSql_(WritesStandardSql(options)) {}

// The Japanese, headword and part-of-speech columns of Csv and Tsv; Csv
// encloses them as it does the English one, Tsv turns each TAB, CR and LF
// into a blank. text must not be work_.
void EntryLayouts::WriteColumn(OutputWriter& w, TextView text, bool unicode) {
  auto write = unicode ? WriteUnicodeText : WriteAsciiText;
  if (options_.format == OutputFormat::Csv && NeedsCsvQuotes(text)) {
    QuoteCsv(text, work_);
    write(w, work_);
  } else if (options_.format == OutputFormat::Tsv && std::any_of(text.begin(), text.end(), BreaksTsv)) {
    work_.assign(text);
    std::replace_if(work_.begin(), work_.end(), BreaksTsv, u' ');
    write(w, work_);
  } else {
    write(w, text);
  }
}

// The Thai column of Csv and Tsv: for Tsv with the same blanks for TAB, CR
// and LF bytes.
void EntryLayouts::WriteThaiColumn(OutputWriter& w, const DictionaryRecord& record) {
  const auto thai = record.Thai();
  const auto breaks = [](std::uint8_t b) { return BreaksTsv(b); };
  if (options_.format != OutputFormat::Tsv || std::none_of(thai.begin(), thai.end(), breaks)) {
    WriteThaiField(w, thai);
    return;
  }
  std::array<std::uint8_t, kThaiSize> cleaned;
  std::replace_copy_if(thai.begin(), thai.end(), cleaned.begin(), breaks, std::uint8_t{' '});
  WriteThaiField(w, cleaned);
}

// The English column of Csv and Tsv. Only Csv encloses it; SpaceAfterCommas
// runs over the enclosed text, so a final comma inside the quotes gets its
// blank too.
void EntryLayouts::WriteEnglishColumn(OutputWriter& w) {
  Text& english = texts_.CleanedEnglish();
  if (options_.format == OutputFormat::Csv && NeedsCsvQuotes(english)) {
    QuoteCsv(english, work_);
    SpaceAfterCommasIn(work_);
    WriteAsciiText(w, work_);
    return;
  }
  if (options_.format == OutputFormat::Tsv) {
    WriteColumn(w, texts_.SpacedEnglish(), false);
    return;
  }
  WriteAsciiText(w, texts_.SpacedEnglish());
}

// opening (a double quote, or "," and one) + the escaped text + double
// quote, all through one writer. text must not be work_.
void EntryLayouts::WriteSqlValue(OutputWriter& w, TextView opening, TextView text, bool unicode) {
  auto write = unicode ? WriteUnicodeText : WriteAsciiText;
  write(w, opening);
  if (NeedsSqlEscape(text)) {
    EscapeSqlValue(text, work_);
    write(w, work_);
  } else {
    write(w, text);
  }
  write(w, kQuote);
}

// The part of speech before the translation of a PdicText entry: the
// Japanese names as they are, the abbreviations in "(" ") ".
void EntryLayouts::WritePdicPartOfSpeech(OutputWriter& w, const PartOfSpeech& pos, bool names) {
  if (pos.list.empty()) return;
  if (names) {
    WriteUnicodeText(w, pos.japanese);
    return;
  }
  WriteAsciiText(w, u"(");
  WriteAsciiText(w, pos.english);
  WriteAsciiText(w, u") ");
}

// The English after the translation of a PdicText entry, behind the label
// of the direction; nothing for an empty one.
void EntryLayouts::WritePdicEnglish(OutputWriter& w, TextView label, bool unicodeLabel) {
  if (texts_.CleanedEnglish().empty()) return;
  (unicodeLabel ? WriteUnicodeText : WriteAsciiText)(w, label);
  WriteAsciiText(w, texts_.SpacedEnglish());
}

void EntryLayouts::WritePartOfSpeech(OutputWriter& w, const PartOfSpeech& pos, bool names) {
  WriteColumn(w, names ? pos.japanese : pos.english, names);
}

// The English and part-of-speech columns of Csv and Tsv and the line end,
// the same in both directions.
void EntryLayouts::WriteCsvTail(OutputWriter& w, bool english, const PartOfSpeech* pos, bool names) {
  const TextView separator(&separator_, 1);
  if (english) {
    WriteAsciiText(w, separator);
    WriteEnglishColumn(w);
  }
  if (pos) {
    WriteAsciiText(w, separator);
    WritePartOfSpeech(w, *pos, names);
  }
  WriteAsciiText(w, kCrLf);
}

// The English and part-of-speech values of a statement and its end.
void EntryLayouts::WriteSqlTail(OutputWriter& w, bool english, const PartOfSpeech* pos, bool names) {
  if (english) WriteSqlValue(w, kCommaQuote, texts_.SpacedEnglish(), false);
  if (pos) WriteSqlValue(w, kCommaQuote, names ? pos->japanese : pos->english, names);
  WriteAsciiText(w, kSqlEnd);
}

void EntryLayouts::WriteStandardValue(OutputWriter& w, TextView opening, TextView text) {
  work_.assign(opening);
  if (NeedsStandardEscape(text)) {
    AppendStandardLiteral(text, options_.sqlDialect, work_);
  } else {
    work_ += u'\'';
    work_ += text;
    work_ += u'\'';
  }
  WriteUnicodeText(w, work_);
}

void EntryLayouts::WriteStandardTail(OutputWriter& w, bool english, const PartOfSpeech* pos, bool names) {
  if (english) WriteStandardValue(w, u",", texts_.SpacedEnglish());
  if (pos) WriteStandardValue(w, u",", names ? pos->japanese : pos->english);
  WriteAsciiText(w, u")");
}

void EntryLayouts::WriteRowStart(OutputWriter& w, std::size_t k) {
  if (standardSql_ && k % kSqlRowsPerStatement == 0) WriteAsciiText(w, u"INSERT INTO \"thaidic\" VALUES\r\n");
}

void EntryLayouts::WriteRowEnd(OutputWriter& w, std::size_t k, std::size_t count) {
  if (!standardSql_) return;
  const bool last = (k + 1) % kSqlRowsPerStatement == 0 || k + 1 == count;
  WriteAsciiText(w, last ? u";\r\n" : u",\r\n");
}

void EntryLayouts::WritePartOfSpeechPiece(OutputWriter& w, const DictionaryRecord& record, DicType direction) {
  if (!options_.includePartOfSpeech) return;
  const bool names = direction == DicType::ThaiToJapanese ? japaneseNamesThaiJapanese_ : japaneseNamesJapaneseThai_;
  const PartOfSpeech& pos = texts_.CleanPartOfSpeech(record, names);
  switch (options_.format) {
    case OutputFormat::PdicText:
      WritePdicPartOfSpeech(w, pos, names);
      break;
    case OutputFormat::Csv:
    case OutputFormat::Tsv:
      WriteAsciiText(w, TextView(&separator_, 1));
      WritePartOfSpeech(w, pos, names);
      break;
    case OutputFormat::Sql:
      if (standardSql_) {
        WriteStandardValue(w, u",", names ? pos.japanese : pos.english);
      } else {
        WriteSqlValue(w, kCommaQuote, names ? pos.japanese : pos.english, names);
      }
      break;
    default:
      break;  // a format of its own, not a text layout
  }
}

void EntryLayouts::WriteThaiJapaneseEntry(OutputWriter& w, const DictionaryRecord& record) {
  if (!IsKnownFormat(options_.format)) return;
  const bool english = options_.includeEnglish;
  const bool names = japaneseNamesThaiJapanese_;
  const Text& japanese = texts_.CleanJapanese(record);
  if (english) texts_.CleanEnglish(record);
  const PartOfSpeech* pos = options_.includePartOfSpeech ? &texts_.CleanPartOfSpeech(record, names) : nullptr;

  switch (options_.format) {
    case OutputFormat::PdicText:
      WriteThaiField(w, record.Thai());
      WriteAsciiText(w, kCrLf);
      if (pos) WritePdicPartOfSpeech(w, *pos, names);
      WriteUnicodeText(w, japanese);
      if (english) WritePdicEnglish(w, kEnglishLabel, true);
      WriteAsciiText(w, kCrLf);
      break;

    case OutputFormat::Csv:
    case OutputFormat::Tsv: {
      const TextView separator(&separator_, 1);
      WriteThaiColumn(w, record);
      WriteAsciiText(w, separator);
      WriteColumn(w, japanese, true);
      WriteCsvTail(w, english, pos, names);
      break;
    }

    case OutputFormat::Sql:
      if (standardSql_) {
        AssignThaiText(thai_, record.Thai());
        WriteStandardValue(w, u"(", thai_);
        WriteStandardValue(w, u",", japanese);
        WriteStandardTail(w, english, pos, names);
        break;
      }
      WriteAsciiText(w, kSqlHeadQuote);
      WriteThaiField(w, record.Thai());
      WriteAsciiText(w, kQuote);
      WriteSqlValue(w, kCommaQuote, japanese, true);
      WriteSqlTail(w, english, pos, names);
      break;

    default:
      break;  // a format of its own, not a text layout
  }
}

void EntryLayouts::WriteJapaneseThaiEntry(OutputWriter& w, TextView headword, const DictionaryRecord& record) {
  WriteJapaneseThaiHead(w, headword);
  WriteJapaneseThaiTail(w, record);
}

void EntryLayouts::WriteJapaneseThaiHead(OutputWriter& w, TextView headword) {
  switch (options_.format) {
    case OutputFormat::PdicText:
      WriteUnicodeText(w, headword);
      break;
    case OutputFormat::Csv:
    case OutputFormat::Tsv:
      WriteColumn(w, headword, true);
      break;
    case OutputFormat::Sql:
      if (standardSql_) {
        WriteStandardValue(w, u"(", headword);
        break;
      }
      WriteAsciiText(w, kSqlStatementHead);
      WriteSqlValue(w, kQuote, headword, true);
      break;
    default:
      break;  // a format of its own, not a text layout
  }
}

void EntryLayouts::WriteJapaneseThaiTail(OutputWriter& w, const DictionaryRecord& record) {
  if (!IsKnownFormat(options_.format)) return;
  const bool english = options_.includeEnglish;
  const bool names = japaneseNamesJapaneseThai_;
  if (english) texts_.CleanEnglish(record);
  const PartOfSpeech* pos = options_.includePartOfSpeech ? &texts_.CleanPartOfSpeech(record, names) : nullptr;

  switch (options_.format) {
    case OutputFormat::PdicText:
      WriteAsciiText(w, kCrLf);
      if (pos) WritePdicPartOfSpeech(w, *pos, names);
      WriteThaiField(w, record.Thai());
      if (english) WritePdicEnglish(w, kEnglishMarker, false);
      WriteAsciiText(w, kCrLf);
      break;

    case OutputFormat::Csv:
    case OutputFormat::Tsv:
      WriteAsciiText(w, TextView(&separator_, 1));
      WriteThaiColumn(w, record);
      WriteCsvTail(w, english, pos, names);
      break;

    case OutputFormat::Sql:
      if (standardSql_) {
        AssignThaiText(thai_, record.Thai());
        WriteStandardValue(w, u",", thai_);
        WriteStandardTail(w, english, pos, names);
        break;
      }
      WriteAsciiText(w, kCommaQuote);
      WriteThaiField(w, record.Thai());
      WriteAsciiText(w, kQuote);
      WriteSqlTail(w, english, pos, names);
      break;

    default:
      break;  // a format of its own, not a text layout
  }
}

}  // namespace ranvelt
