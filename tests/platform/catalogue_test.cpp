// The catalogue of translated texts: which language the environment asks
// for, the look-up in the generated table, and the reader of the
// translation sources that the table is made from.
#include "platform/catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/catalogue_gen/ts_reader.h"

namespace ranvelt {
namespace {

class LanguageGuard {
 public:
  LanguageGuard() : kept_(UiLanguage()) {}
  ~LanguageGuard() { SetUiLanguage(kept_); }

 private:
  Language kept_;
};

TEST(Catalogue, LanguageFromTheEnvironment) {
  struct Case {
    std::map<std::string, std::string> variables;
    Language expected;
  };
  const Case cases[] = {
#ifndef _WIN32  // there the user's language of Windows decides
      {{}, Language::Japanese},
#endif
      {{{"LANG", "C"}}, Language::Japanese},
      {{{"LANG", "C.UTF-8"}}, Language::Japanese},
      {{{"LANG", "POSIX"}}, Language::Japanese},
      {{{"LANG", "en_US.UTF-8"}}, Language::English},
      {{{"LANG", "th_TH.UTF-8"}}, Language::Thai},
      {{{"LANG", "ja_JP.UTF-8"}}, Language::Japanese},
      {{{"LANG", "fr_FR.UTF-8"}}, Language::Japanese},
      {{{"LANG", "enx"}}, Language::Japanese},  // only "en" itself
      // The first that is set decides, even when it is none of ours.
      {{{"LC_ALL", "fr_FR"}, {"LANG", "en_US"}}, Language::Japanese},
      {{{"LC_MESSAGES", "th_TH"}, {"LANG", "en_US"}}, Language::Thai},
      {{{"LC_ALL", "en_GB.UTF-8"}, {"LC_MESSAGES", "th_TH"}}, Language::English},
      // LANGUAGE first, its first entry that is ours.
      {{{"LANGUAGE", "th"}, {"LC_ALL", "en_US"}}, Language::Thai},
      {{{"LANGUAGE", "fr:en_GB:th"}, {"LANG", "ja_JP"}}, Language::English},
      {{{"LANGUAGE", "fr:de"}, {"LANG", "th_TH"}}, Language::Thai},
      {{{"LANGUAGE", ""}, {"LANG", "en"}}, Language::English},
      {{{"LANG", "th@modifier"}}, Language::Thai},
  };
  for (const Case& c : cases) {
    const auto variable = [&](const char* name) {
      const auto it = c.variables.find(name);
      return it == c.variables.end() ? std::string() : it->second;
    };
    std::string shown;
    for (const auto& [name, value] : c.variables) shown += name + "=" + value + " ";
    EXPECT_EQ(LanguageFromEnvironment(variable), c.expected) << shown;
  }
}

TEST(Catalogue, NamesOfLanguages) {
  for (const Language language : {Language::Japanese, Language::English, Language::Thai})
    EXPECT_EQ(LanguageNamed(LanguageCode(language)), language);
  EXPECT_EQ(LanguageNamed("jp"), std::nullopt);
  EXPECT_EQ(LanguageNamed("EN"), std::nullopt);
}

TEST(Catalogue, LooksUpTheBuiltTranslations) {
  LanguageGuard guard;
  const char* source = "辞書データを仕上げ中 ・・・ ";
  EXPECT_EQ(Tr(Language::Japanese, "RunMessages", source), u"辞書データを仕上げ中 ・・・ ");
  EXPECT_EQ(Tr(Language::English, "RunMessages", source), u"Finishing the dictionary ... ");
  EXPECT_EQ(Tr(Language::Thai, "RunMessages", source), u"กำลังเก็บงานข้อมูลพจนานุกรม ... ");
  SetUiLanguage(Language::English);
  EXPECT_EQ(Tr("RunMessages", source), u"Finishing the dictionary ... ");
  // The context is part of the key; a text without a translation is itself.
  EXPECT_EQ(Tr("Months", source), FromUtf8(source));
  EXPECT_EQ(Tr("RunMessages", "どこにもない文"), u"どこにもない文");
  // So is the disambiguation.
  EXPECT_EQ(Tr("ranvelt-convert", "、", "list separator"), u", ");
  EXPECT_EQ(Tr("ranvelt-convert", "、"), u"、");
}

TEST(Catalogue, NumerusFormsByLanguage) {
  const char* source = "%n 個のレコードを変換しました。";
  EXPECT_EQ(Tr(Language::English, "RunMessages", source, nullptr, 1), u"Converted %n record.");
  for (const std::int64_t n : {0, 2, 12345})
    EXPECT_EQ(Tr(Language::English, "RunMessages", source, nullptr, n), u"Converted %n records.") << n;
  EXPECT_EQ(Tr(Language::Thai, "RunMessages", source, nullptr, 1), u"แปลงแล้ว %n ระเบียน");
  EXPECT_EQ(Tr(Language::Thai, "RunMessages", source, nullptr, 7), u"แปลงแล้ว %n ระเบียน");
  EXPECT_EQ(Tr(Language::Japanese, "RunMessages", source, nullptr, 7), FromUtf8(source));
}

TEST(Catalogue, ArgReplacesEveryMarkerOfItsDigitOnly) {
  EXPECT_EQ(Arg(u"%1 / %2 / %1", 1, u"a"), u"a / %2 / a");
  // A value that holds a marker is not replaced again.
  EXPECT_EQ(Arg(u"%1 and %1", 1, u"%1%1"), u"%1%1 and %1%1");
  EXPECT_EQ(Arg(u"100%", 1, u"x"), u"100%");
}

TEST(TranslationSources, ReadsWhatLupdateWrites) {
  const TsFile file = ParseTs(R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja">
<!-- a comment -->
<context>
    <name>Ctx &amp; more</name>
    <message>
        <location filename="a.cpp" line="3"/>
        <source>行1<byte value="xd"/>
行2 &quot;q&quot; &lt;x&gt; &#x41;&#66;</source>
        <comment>which one</comment>
        <extracomment>for translators</extracomment>
        <translation>line 1<byte value="xd"/>
line 2 &apos;q&apos;</translation>
    </message>
    <message numerus="yes">
        <source>%n 件</source>
        <translation>
            <numerusform>%n item</numerusform>
            <numerusform>%n items</numerusform>
        </translation>
    </message>
    <message>
        <source>未訳</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
)");
  EXPECT_EQ(file.language, "en_US");
  EXPECT_EQ(file.sourceLanguage, "ja");
  ASSERT_EQ(file.messages.size(), 3u);
  const TsMessage& first = file.messages[0];
  EXPECT_EQ(first.context, "Ctx & more");
  EXPECT_EQ(first.source, "行1\r\n行2 \"q\" <x> AB");
  EXPECT_EQ(first.disambiguation, "which one");
  EXPECT_EQ(first.forms, std::vector<std::string>{"line 1\r\nline 2 'q'"});
  EXPECT_TRUE(file.messages[1].numerus);
  EXPECT_EQ(file.messages[1].forms, (std::vector<std::string>{"%n item", "%n items"}));
  EXPECT_EQ(file.messages[2].translationType, "unfinished");
  EXPECT_EQ(TranslationFaults(file).size(), 1u);
  EXPECT_THROW(ParseTs("<TS><context><name>x</name><message><source>a &nbsp;</source></message></context></TS>"),
               std::runtime_error);
}

TEST(TranslationSources, FaultsThatKeepATranslationFromShipping) {
  struct M {
    std::string source;
    std::vector<std::string> forms;
    bool numerus = false;
    std::string disambiguation = {};
    std::string type = {};
  };
  const auto faults = [](const std::string& language, const M& m) {
    TsFile file;
    file.language = language;
    TsMessage message;
    message.context = "c";
    message.source = m.source;
    message.forms = m.forms;
    message.numerus = m.numerus;
    message.disambiguation = m.disambiguation;
    message.translationType = m.type;
    file.messages = {message};
    return TranslationFaults(file).size();
  };
  EXPECT_EQ(faults("en", {"a %1", {"b %1"}, false}), 0u);
  EXPECT_EQ(faults("en", {"a %1", {"b"}, false}), 1u);
  EXPECT_EQ(faults("en", {"a", {"b %2"}, false}), 1u);
  EXPECT_EQ(faults("en", {"a", {""}, false}), 1u);
  EXPECT_EQ(faults("en", {"a\r\nb", {"a\nb"}, false}), 1u);
  EXPECT_EQ(faults("en", {"a", {"b"}, false, "", "vanished"}), 1u);
  // Numerus: as many forms as the language has; %n may be left out.
  EXPECT_EQ(faults("en", {"%n 件", {"one", "%n items"}, true}), 0u);
  EXPECT_EQ(faults("en", {"%n 件", {"%n items"}, true}), 1u);
  EXPECT_EQ(faults("th", {"%n 件", {"%n รายการ"}, true}), 0u);
  // A comment naming placeholders offers them.
  EXPECT_EQ(faults("en", {"%1年%2月", {"%4 %1"}, false, "%1 year, %2 month, %4 name"}), 0u);
  EXPECT_EQ(faults("en", {"%1年%2月", {"%3"}, false, "%1 year, %2 month"}), 1u);
}

}  // namespace
}  // namespace ranvelt
