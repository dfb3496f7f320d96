// What the Yomitan format makes of the records, read back from the archive
// a run writes: the terms of both directions with each choice of the
// options, what index.json says of the source and the dictionary, and a
// stop or a failure that leaves what lay at the path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/conversion_run.h"
#include "engine/formats.h"
#include "engine_test_support.h"
#include "support/unzip.h"

namespace ranvelt::testing {
namespace {

using Outcome = ConversionRun::Outcome;

ConversionOptions Options(DicType direction) {
  ConversionOptions o;
  o.direction = direction;
  o.format = OutputFormat::Yomitan;
  o.encoding = OutputEncoding::Utf8;
  o.writeBom = false;
  return o;
}

DictionaryDatabase Words() {
  RecordSpec withNuls = Record(u"แมว", u"", u"", u"n.");
  withNuls.japanese = Cp932Bytes(u"猫");
  withNuls.japanese.push_back(0x00);
  const auto neko = Cp932Bytes(u"ねこ");
  withNuls.japanese.insert(withNuls.japanese.end(), neko.begin(), neko.end());
  withNuls.english = {'c', 'a', 't', 0x00, 'k', 'i', 't', 't', 'e', 'n'};
  DictionaryDatabase db = MakeDatabase({
      Record(u"หมา", u"犬，いぬ", u"dog", u"n."),
      Record(u"", u"空", u"sky", u"n."),
      Record(u"คอมพิวเตอร์", u"コンピューター", u"computer", u"n."),
      withNuls,
      Record(u"ซีดี \"R&D\"", u"円盤,<b>CD</b>", u"disc,\\disk", u"vt, vi"),
      Record(u"ไป", u"行く", u"", u""),
      Record(u"หมา", u"犬", u"dog", u"n."),
  });
  db.header.lastUpdate = {124, 5, 1};
  return db;
}

// The members of the archive a run writes at dir/name.
// name: UTF-8, whatever the system's narrow code page.
std::vector<ZipMember> Convert(const ConversionOptions& o, const ScratchDir& dir,
                               std::u8string_view name = u8"o.zip") {
  RecordingObserver ui;
  ConversionRun run(ui);
  const std::filesystem::path file = dir.path() / std::filesystem::path(name);
  EXPECT_EQ(run.RunConversion(Words(), o, u"THAIDIC.dbf", file), Outcome::Completed);
  return Unzip(ReadBytes(file));
}

TEST(YomitanFormat, TermsOfBothDirectionsAndEachChoice) {
  const auto with = [](DicType direction, auto change) {
    ConversionOptions o = Options(direction);
    change(o);
    return o;
  };
  const auto same = [](ConversionOptions&) {};
  const auto abbreviationsWithoutEnglish = [](ConversionOptions& o) {
    o.partOfSpeechInJapanese = false;
    o.includeEnglish = false;
  };
  const auto noPartOfSpeech = [](ConversionOptions& o) { o.includePartOfSpeech = false; };
  const struct {
    const char* name;
    ConversionOptions options;
    std::string terms;
  } cases[] = {
      // A term per record with a Thai word; the Japanese translations one
      // by one, then the English.
      {"thai-japanese", with(DicType::ThaiToJapanese, same),
       R"([["หมา","","名","",0,["犬","いぬ","dog"],1,""],)"
       R"(["คอมพิวเตอร์","","名","",0,["コンピューター","computer"],3,""],)"
       R"(["แมว","","名","",0,["猫ねこ","catkitten"],4,""],)"
       R"(["ซีดี \"R&D\"","","他動 自動","",0,["円盤","<b>CD</b>","disc, \\disk"],5,""],)"
       R"(["ไป","","","",0,["行く"],6,""],)"
       R"(["หมา","","名","",0,["犬","dog"],7,""]])"},
      {"thai-japanese, abbreviations, no English", with(DicType::ThaiToJapanese, abbreviationsWithoutEnglish),
       R"([["หมา","","n","",0,["犬","いぬ"],1,""],)"
       R"(["คอมพิวเตอร์","","n","",0,["コンピューター"],3,""],)"
       R"(["แมว","","n","",0,["猫ねこ"],4,""],)"
       R"(["ซีดี \"R&D\"","","vt vi","",0,["円盤","<b>CD</b>"],5,""],)"
       R"(["ไป","","","",0,["行く"],6,""],)"
       R"(["หมา","","n","",0,["犬"],7,""]])"},
      // A term per headword, read as hiragana where it is all kana; the
      // glossary the Thai word and the English.
      {"japanese-thai", with(DicType::JapaneseToThai, same),
       R"([["犬","","名","",0,["หมา","dog"],1,""],)"
       R"(["いぬ","いぬ","名","",0,["หมา","dog"],1,""],)"
       R"(["空","","名","",0,["sky"],2,""],)"
       R"(["コンピューター","こんぴゅーたー","名","",0,["คอมพิวเตอร์","computer"],3,""],)"
       R"(["猫ねこ","","名","",0,["แมว","catkitten"],4,""],)"
       R"(["円盤","","他動 自動","",0,["ซีดี \"R&D\"","disc, \\disk"],5,""],)"
       R"(["<b>CD</b>","","他動 自動","",0,["ซีดี \"R&D\"","disc, \\disk"],5,""],)"
       R"(["行く","","","",0,["ไป"],6,""],)"
       R"(["犬","","名","",0,["หมา","dog"],7,""]])"},
      {"japanese-thai, no part of speech", with(DicType::JapaneseToThai, noPartOfSpeech),
       R"([["犬","","","",0,["หมา","dog"],1,""],)"
       R"(["いぬ","いぬ","","",0,["หมา","dog"],1,""],)"
       R"(["空","","","",0,["sky"],2,""],)"
       R"(["コンピューター","こんぴゅーたー","","",0,["คอมพิวเตอร์","computer"],3,""],)"
       R"(["猫ねこ","","","",0,["แมว","catkitten"],4,""],)"
       R"(["円盤","","","",0,["ซีดี \"R&D\"","disc, \\disk"],5,""],)"
       R"(["<b>CD</b>","","","",0,["ซีดี \"R&D\"","disc, \\disk"],5,""],)"
       R"(["行く","","","",0,["ไป"],6,""],)"
       R"(["犬","","","",0,["หมา","dog"],7,""]])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::vector<ZipMember> members = Convert(c.options, dir);
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[2].name, "term_bank_1.json");
    EXPECT_EQ(members[2].text, c.terms);
    // The tags the terms name, in the chosen form; none without them.
    const std::string& tags = members[1].text;
    if (!c.options.includePartOfSpeech) {
      EXPECT_EQ(tags, "[]\n");
    } else if (c.options.partOfSpeechInJapanese) {
      EXPECT_NE(tags.find(R"j(["名","partOfSpeech",0,"名詞 (noun)",0])j"), std::string::npos) << tags;
      EXPECT_NE(tags.find(R"j(["自動","partOfSpeech",3,"自動詞 (intransitive verb)",0])j"), std::string::npos) << tags;
    } else {
      EXPECT_NE(tags.find(R"j(["vt","partOfSpeech",2,"他動詞 (transitive verb)",0])j"), std::string::npos) << tags;
      EXPECT_EQ(tags.find("名\""), std::string::npos) << tags;
    }
    for (const ZipMember& m : members) EXPECT_EQ(m.date, (44 << 9) | (5 << 5) | 1) << m.name;
  }
}

TEST(YomitanFormat, IndexTellsTheSourceTheDirectionAndTheTitle) {
  ScratchDir dir;
  const std::string thaiJapanese = Convert(Options(DicType::ThaiToJapanese), dir, u8"タイ日.zip")[0].text;
  EXPECT_EQ(thaiJapanese,
            "{\n"
            "  \"title\": \"タイ日\",\n"
            "  \"revision\": \"2024.05.01 (Ranvelt 1.0.0)\",\n"
            "  \"format\": 3,\n"
            "  \"sequenced\": true,\n"
            "  \"author\": \"Velmar\",\n"
            "  \"attribution\": \"Velmar氏作成のタイ語辞書データ THAIDIC.dbf（最終更新日 2024年5月1日）\",\n"
            "  \"description\": \"Velmar氏作成のタイ語辞書データ THAIDIC.dbf（最終更新日 2024年5月1日）から "
            "Ranvelt 1.0.0 で作成したタイ-日辞書です。\",\n"
            "  \"sourceLanguage\": \"th\",\n"
            "  \"targetLanguage\": \"ja\"\n"
            "}\n");
  ConversionOptions titled = Options(DicType::JapaneseToThai);
  titled.bookTitle = u"日タイ \"辞書\"";
  const std::string japaneseThai = Convert(titled, dir)[0].text;
  for (const char* line : {"  \"title\": \"日タイ \\\"辞書\\\"\",\n",
                           "から Ranvelt 1.0.0 で作成した日-タイ辞書です。\\n日-タイ辞書は、Velmar氏の元データ"
                           "（タイ-日）から機械的に生成するため、\\n必ずしも正確な辞書とはならないことにご注意ください。\",\n",
                           "  \"sourceLanguage\": \"ja\",\n  \"targetLanguage\": \"th\"\n"})
    EXPECT_NE(japaneseThai.find(line), std::string::npos) << line << "\n" << japaneseThai;
}

// Records marked deleted give no terms when they are left out; the others
// keep their numbers in the file as their sequences.
TEST(YomitanFormat, DeletedRecordsLeftOutKeepTheOthersNumbers) {
  std::vector<RecordSpec> records = {Record(u"หนึ่ง", u"一", u"", u""), Record(u"สอง", u"二", u"", u""),
                                     Record(u"สาม", u"三", u"", u"")};
  records[1].deletionFlag = '*';
  const DictionaryDatabase db = MakeDatabase(records);
  for (const bool skip : {false, true}) {
    ConversionOptions o = Options(DicType::JapaneseToThai);
    o.skipDeleted = skip;
    ScratchDir dir;
    RecordingObserver ui;
    ConversionRun run(ui);
    ASSERT_EQ(run.RunConversion(db, o, u"in.dbf", dir / "o.zip"), Outcome::Completed);
    const std::vector<ZipMember> members = Unzip(ReadBytes(dir / "o.zip"));
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[2].text, skip ? R"([["一","","","",0,["หนึ่ง"],1,""],["三","","","",0,["สาม"],3,""]])"
                                    : R"([["一","","","",0,["หนึ่ง"],1,""],["二","","","",0,["สอง"],2,""],)"
                                      R"(["三","","","",0,["สาม"],3,""]])")
        << skip;
  }
}

// A stop while the terms are made, or a disk that fills, leaves what lay at
// the path and no temporary file.
TEST(YomitanFormat, StopOrFailureKeepsTheOldFile) {
  std::vector<RecordSpec> records;
  for (int i = 0; i < 5000; ++i) records.push_back(Record(u"ช้าง", u"象，ぞう", u"elephant", u"n."));
  const DictionaryDatabase db = MakeDatabase(records);
  for (const bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "stop" : "full disk");
    ScratchDir dir;
    WriteBytes(dir / "o.zip", {'o', 'l', 'd'});
    RecordingObserver ui;
    FailingFileSystem fs(stop ? FailingFileSystem::Fail::Nothing : FailingFileSystem::Fail::Write);
    ConversionRun run(ui, fs, 4);
    ui.onPoint = [&] {
      if (stop && ui.progress.back().percent >= 50) run.cancelRequested = true;
    };
    EXPECT_EQ(run.RunConversion(db, Options(DicType::JapaneseToThai), u"in.dbf", dir / "o.zip"),
              stop ? Outcome::Cancelled : Outcome::Failed);
    EXPECT_EQ(ReadBytes(dir / "o.zip"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"o.zip"});
  }
}

}  // namespace
}  // namespace ranvelt::testing
