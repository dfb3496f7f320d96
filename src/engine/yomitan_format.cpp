// The Yomitan dictionary as a format. Thai-to-Japanese: a term per record
// with a Thai word, its glossary the Japanese translations one by one and
// the English. Japanese-to-Thai: a term per headword of each record, read
// as its hiragana where it is written in kana, its glossary the Thai word
// and the English. Every term carries its record's number as its sequence
// (the headwords of one record group together) and the part of speech as
// tags. Entries are made from the records in file order whatever the
// direction: Yomitan orders nothing by the archive.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/formats.h"
#include "engine/japanese_index.h"
#include "engine/layouts.h"
#include "engine/messages.h"
#include "output/encoders.h"
#include "output/yomitan.h"
#include "platform/zlib_library.h"
#include "text/hinshi.h"

#ifndef RANVELT_VERSION
#define RANVELT_VERSION "1.0.0"
#endif

namespace ranvelt {
namespace {

// The records of one unit of terms, which is compressed on its own by the
// worker whose chunk holds the unit's first record. So the archive's bytes
// depend on the records alone, never on how a run cut them up; this number
// is part of those bytes, no tuning.
constexpr std::size_t kRecordsPerUnit = 512;

// What a tag's notes say of each abbreviation the part-of-speech parser
// knows, in both languages.
struct PartOfSpeechNote {
  std::u16string_view abbreviation;
  const char* japanese;
  const char* english;
};
constexpr PartOfSpeechNote kNotes[] = {
    {u"n", "名詞", "noun"},
    {u"pro", "代名詞", "pronoun"},
    {u"vt", "他動詞", "transitive verb"},
    {u"vi", "自動詞", "intransitive verb"},
    {u"aux", "助動詞", "auxiliary verb"},
    {u"adj", "形容詞", "adjective"},
    {u"adv", "副詞", "adverb"},
    {u"pre", "前置詞", "preposition"},
    {u"con", "接続詞", "conjunction"},
    {u"interj", "間投詞", "interjection"},
    {u"pref", "接頭辞", "prefix"},
};

// A Japanese name without its brackets: "【名】" to "名".
Text BareName(Text name) {
  name.erase(std::remove_if(name.begin(), name.end(), [](char16_t c) { return c == u'【' || c == u'】'; }),
             name.end());
  return name;
}

// A tag for every part of speech the parser knows, named as the options
// write them, in the parser's order.
std::vector<YomitanTag> PartOfSpeechTags(bool names) {
  std::vector<YomitanTag> tags;
  const TextView all(hinshiAbbreviations);
  for (std::size_t at = all.find_first_not_of(u' '); at != TextView::npos; at = all.find_first_not_of(u' ', at)) {
    const std::size_t end = std::min(all.find(u' ', at), all.size());
    const TextView abbreviation = all.substr(at, end - at);
    at = end;
    YomitanTag tag;
    tag.name = ToUtf8(names ? BareName(HinshiToJapanese(Text(abbreviation) + u".")) : Text(abbreviation));
    tag.category = "partOfSpeech";
    tag.order = static_cast<int>(tags.size());
    for (const PartOfSpeechNote& note : kNotes)
      if (note.abbreviation == abbreviation) tag.notes = std::string(note.japanese) + " (" + note.english + ")";
    tags.push_back(std::move(tag));
  }
  return tags;
}

YomitanInfo Describe(const ConversionOptions& options, const OutputContext& context) {
  YomitanInfo info;
  const bool japaneseThai = options.direction == DicType::JapaneseToThai;
  const Text title = !options.bookTitle.empty() ? options.bookTitle
                     : context.target.empty()   ? Text(u"Ranvelt")
                                                : PathText(context.target.stem());
  info.title = ToUtf8(title);
  // The date first, so that a later database gives a later revision.
  info.revision = LastUpdateDate(context.source, '.') + " (Ranvelt " + RANVELT_VERSION + ")";
  info.author = "Velmar";
  const Text source = u"Velmar氏作成のタイ語辞書データ " + context.sourceName + u"（最終更新日 " +
                      LastUpdateText(context.source) + u"）";
  info.attribution = ToUtf8(source);
  Text description = source + u"から Ranvelt " + FromUtf8(RANVELT_VERSION) + u" で作成した" +
                     (japaneseThai ? u"日-タイ辞書です。" : u"タイ-日辞書です。");
  if (japaneseThai) {
    Text caution(kJapaneseThaiCautionText);
    caution.erase(std::remove(caution.begin(), caution.end(), u'\r'), caution.end());
    description += u"\n" + caution;
  }
  info.description = ToUtf8(description);
  info.sourceLanguage = japaneseThai ? "ja" : "th";
  info.targetLanguage = japaneseThai ? "th" : "ja";
  info.sequenced = true;
  if (options.includePartOfSpeech) info.tags = PartOfSpeechTags(WritesJapaneseNames(options, options.direction));
  const auto& day = context.source.lastUpdate;
  info.date = ZipDate(day[0] + 1900, day[1], day[2]);
  return info;
}

constexpr bool IsKana(char16_t c) { return c >= u'\u3041' && c <= u'\u30FF'; }
constexpr bool IsKatakanaWithHiragana(char16_t c) { return c >= u'\u30A1' && c <= u'\u30F6'; }

void DropNuls(std::string& text) { text.erase(std::remove(text.begin(), text.end(), '\0'), text.end()); }

// The terms of the units that begin in a run of records.
class YomitanTerms {
 public:
  explicit YomitanTerms(const ConversionOptions& options)
      : options_(options), names_(WritesJapaneseNames(options, options.direction)) {}

  std::int64_t Make(const RunItems& items, std::size_t first, std::size_t last, YomitanWriter::Entries& units) {
    units.clear();
    std::int64_t terms = 0;
    // Each unit to its end, even past the run.
    for (std::size_t start = (first + kRecordsPerUnit - 1) / kRecordsPerUnit * kRecordsPerUnit; start < last;
         start += kRecordsPerUnit) {
      const std::size_t end = std::min(items.count, start + kRecordsPerUnit);
      items.WaitForItems(end);
      for (std::size_t k = start; k < end; ++k) {
        const DictionaryRecord record = items.Record(k);
        // The record's number in the file, also where deleted ones are left out.
        const auto sequence = static_cast<std::int64_t>(items.RecordNumber(k)) + 1;
        if (options_.direction == DicType::JapaneseToThai) AddJapaneseThai(record, sequence);
        else AddThaiJapanese(record, sequence);
      }
      units.emplace_back();
      maker_.Seal(units.back());
      terms += units.back().terms;
    }
    return terms;
  }

 private:
  void AddThaiJapanese(const DictionaryRecord& record, std::int64_t sequence) {
    expression_.clear();
    AppendThaiUtf8(expression_, record.Thai());
    // A record without a Thai word has nothing to be looked up under.
    if (expression_.empty()) return;
    std::size_t glosses = 0;
    for (const Text& translation : splitter_.Split(record)) AddGloss(glosses, translation);
    AddEnglish(glosses, record);
    AddTerm(record, {}, glosses, sequence);
  }

  // Every headword of the record, all with the record's one glossary.
  void AddJapaneseThai(const DictionaryRecord& record, std::int64_t sequence) {
    const std::span<const Text> headwords = splitter_.Split(record);
    bool made = false;
    std::size_t glosses = 0;
    for (const Text& headword : headwords) {
      expression_.clear();
      AppendUtf8(expression_, headword);
      DropNuls(expression_);
      if (expression_.empty()) continue;
      if (!made) {
        Gloss(glosses).clear();
        AppendThaiUtf8(glossary_[glosses], record.Thai());
        if (!glossary_[glosses].empty()) ++glosses;
        AddEnglish(glosses, record);
        made = true;
      }
      // Yomitan finds a word by its reading too: kana as hiragana, so that
      // a katakana word is also found written in hiragana. The database
      // holds no reading of a word with kanji.
      reading_.clear();
      if (std::all_of(headword.begin(), headword.end(), IsKana)) {
        hiragana_ = headword;
        for (char16_t& c : hiragana_)
          if (IsKatakanaWithHiragana(c)) c = static_cast<char16_t>(c - 0x60);
        AppendUtf8(reading_, hiragana_);
      }
      AddTerm(record, reading_, glosses, sequence);
    }
  }

  std::string& Gloss(std::size_t k) {
    if (k == glossary_.size()) glossary_.emplace_back();
    return glossary_[k];
  }

  void AddGloss(std::size_t& glosses, TextView text) {
    std::string& gloss = Gloss(glosses);
    gloss.clear();
    AppendUtf8(gloss, text);
    DropNuls(gloss);
    if (!gloss.empty()) ++glosses;
  }

  void AddEnglish(std::size_t& glosses, const DictionaryRecord& record) {
    if (!options_.includeEnglish || texts_.CleanEnglish(record).empty()) return;
    AddGloss(glosses, texts_.SpacedEnglish());
  }

  void AddTerm(const DictionaryRecord& record, std::string_view reading, std::size_t glosses,
               std::int64_t sequence) {
    tags_.clear();
    if (options_.includePartOfSpeech) {
      const RecordTexts::PartOfSpeech& pos = texts_.CleanPartOfSpeech(record, names_);
      // "【名】【他動】" to "名 他動", "n., vt." to "n vt".
      const Text& written = names_ ? pos.japanese : pos.list;
      work_.clear();
      for (const char16_t c : written) {
        if (c == u'【' || c == u' ') continue;
        if (c == u'】' || c == u',') work_.push_back(u' ');
        else if (c != u'.') work_.push_back(c);
      }
      while (!work_.empty() && work_.back() == u' ') work_.pop_back();
      AppendUtf8(tags_, work_);
    }
    YomitanTerm term;
    term.expression = expression_;
    term.reading = reading;
    term.definitionTags = tags_;
    term.glossary = std::span<const std::string>(glossary_.data(), glosses);
    term.sequence = sequence;
    maker_.Add(term);
  }

  ConversionOptions options_;
  bool names_;
  RecordTexts texts_;
  HeadwordSplitter splitter_;
  YomitanUnitMaker maker_;
  std::string expression_, reading_, tags_;
  // The glossary's entries, kept from record to record with their room.
  std::vector<std::string> glossary_;
  Text hiragana_, work_;
};

}  // namespace

std::unique_ptr<Format> MakeYomitanFormat(const ConversionOptions& options) {
  using YomitanFormat = FormatOf<YomitanWriter, YomitanTerms>;
  YomitanFormat::Description description;
  description.walk = EntryWalk::Records;
  // The compressed units, all kept until the archive is written.
  description.keepsEntries = true;
  return std::make_unique<YomitanFormat>(
      std::move(description),
      [options](const OutputContext& context) {
        // The terms are compressed as they are made: without zlib the run
        // fails now, before any.
        ZlibLibrary();
        return std::make_unique<YomitanWriter>(Describe(options, context));
      },
      [options] { return YomitanTerms(options); });
}

}  // namespace ranvelt
