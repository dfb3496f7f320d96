#include "cli/command_line.h"

#include <string_view>

#include "engine/option_state.h"
#include "platform/console.h"
#include "platform/file.h"

#ifndef RANVELT_VERSION
#define RANVELT_VERSION "1.0.0"
#endif

namespace ranvelt::cli {
namespace {

enum class Id { Direction, Format, Encoding, Bom, NoBom, NoEnglish, NoPos, PosEnglish, Info, Quiet, Help, Version };

struct OptionSpec {
  std::string_view longName;
  char shortName;  // 0: none
  bool takesValue;
  Id id;
};

constexpr OptionSpec kOptions[] = {
    {"direction", 'd', true, Id::Direction},
    {"format", 'f', true, Id::Format},
    {"encoding", 'e', true, Id::Encoding},
    {"bom", 0, false, Id::Bom},
    {"no-bom", 0, false, Id::NoBom},
    {"no-english", 0, false, Id::NoEnglish},
    {"no-pos", 0, false, Id::NoPos},
    {"pos-english", 0, false, Id::PosEnglish},
    {"info", 0, false, Id::Info},
    {"quiet", 'q', false, Id::Quiet},
    {"help", 0, false, Id::Help},
    {"version", 0, false, Id::Version},
};

template <typename E>
struct Named {
  std::string_view name;
  E value;
};

constexpr Named<DicType> kDirections[] = {
    {"thai-japanese", DicType::ThaiToJapanese},
    {"japanese-thai", DicType::JapaneseToThai},
};
constexpr Named<OutputFormat> kFormats[] = {
    {"pdic", OutputFormat::PdicText},
    {"csv", OutputFormat::Csv},
    {"tsv", OutputFormat::Tsv},
    {"sql", OutputFormat::Sql},
};
constexpr Named<OutputEncoding> kEncodings[] = {
    {"tis-sjis", OutputEncoding::TisShiftJis}, {"utf8", OutputEncoding::Utf8},
    {"utf16", OutputEncoding::Utf16},          {"utf16be", OutputEncoding::Utf16BigEndian},
    {"thaifont", OutputEncoding::ThaiFont},
};

Text Utf8Text(std::string_view s) { return FromUtf8(s); }

template <typename E, std::size_t N>
std::optional<E> Lookup(const Named<E> (&table)[N], std::string_view name) {
  for (const auto& entry : table)
    if (entry.name == name) return entry.value;
  return std::nullopt;
}

template <typename E, std::size_t N>
Text Alternatives(const Named<E> (&table)[N]) {
  Text out;
  for (const auto& entry : table) {
    if (!out.empty()) out += u"、";
    out += Utf8Text(entry.name);
  }
  return out;
}

const OptionSpec* FindLong(std::string_view name) {
  for (const auto& o : kOptions)
    if (o.longName == name) return &o;
  return nullptr;
}

const OptionSpec* FindShort(char c) {
  for (const auto& o : kOptions)
    if (o.shortName != 0 && o.shortName == c) return &o;
  return nullptr;
}

// Blank as the window judges a path: nothing but U+0020 blanks.
bool IsBlank(const std::string& name) { return name.find_first_not_of(' ') == std::string::npos; }

ParseResult Error(Text message) { return {std::nullopt, std::move(message)}; }

template <typename E, std::size_t N>
bool ParseValue(const Named<E> (&table)[N], const OptionSpec& option, std::string_view value, E& out, Text& error) {
  if (const auto v = Lookup(table, value)) {
    out = *v;
    return true;
  }
  error = u"--" + Utf8Text(option.longName) + u" の値が正しくありません: \"" + Utf8Text(value) + u"\"（" +
          Alternatives(table) + u" のいずれかを指定してください）";
  return false;
}

}  // namespace

ConversionOptions ToOptions(const Choices& choices) {
  OptionState state;
  state.ChooseDirection(choices.direction);
  state.ChooseFormat(choices.format);
  state.SetEnglish(choices.english);
  if (choices.partOfSpeechInJapanese) state.SetJapanesePartOfSpeech(*choices.partOfSpeechInJapanese);
  state.SetPartOfSpeech(choices.partOfSpeech);
  state.ChooseEncoding(choices.encoding);
  if (choices.bom) state.SetBom(*choices.bom);
  // What the window's user does to reach Japanese names there.
  if (choices.partOfSpeech && choices.partOfSpeechInJapanese == true && !state.japanesePartOfSpeech().enabled) {
    state.SetPartOfSpeech(false);
    state.SetPartOfSpeech(true);
  }
  return state.Options();
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  Choices choices;
  std::vector<std::string> operands;
  bool optionsEnded = false;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);  // "-" alone is a file name too
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }

    const OptionSpec* option = nullptr;
    std::optional<std::string> attached;
    std::string shownName;  // as the user wrote it, for messages
    if (arg[1] == '-') {
      const std::size_t eq = arg.find('=');
      const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
      if (eq != std::string::npos) attached = arg.substr(eq + 1);
      shownName = "--" + name;
      option = FindLong(name);
    } else {
      shownName = arg.substr(0, 2);
      option = FindShort(arg[1]);
      if (arg.size() > 2) {
        // "-dVALUE" for the options with a value; "-qx" is nothing we know.
        if (option != nullptr && !option->takesValue) {
          option = nullptr;
          shownName = arg;
        } else {
          attached = arg.substr(2);
        }
      }
    }
    if (option == nullptr) return Error(u"不明なオプションです: " + Utf8Text(shownName));

    std::string value;
    if (option->takesValue) {
      if (attached) {
        value = *attached;
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        return Error(u"オプション " + Utf8Text(shownName) + u" には値が必要です");
      }
    } else if (attached) {
      return Error(u"オプション " + Utf8Text(shownName) + u" は値を取りません");
    }

    Text error;
    switch (option->id) {
      case Id::Direction:
        if (!ParseValue(kDirections, *option, value, choices.direction, error)) return Error(error);
        break;
      case Id::Format:
        if (!ParseValue(kFormats, *option, value, choices.format, error)) return Error(error);
        break;
      case Id::Encoding:
        if (!ParseValue(kEncodings, *option, value, choices.encoding, error)) return Error(error);
        break;
      case Id::Bom: choices.bom = true; break;
      case Id::NoBom: choices.bom = false; break;
      case Id::NoEnglish: choices.english = false; break;
      case Id::NoPos: choices.partOfSpeech = false; break;
      case Id::PosEnglish: choices.partOfSpeechInJapanese = false; break;
      case Id::Info: line.action = Action::Info; break;
      case Id::Quiet: line.quiet = true; break;
      case Id::Help: line.action = Action::Help; return {line, {}};
      case Id::Version: line.action = Action::Version; return {line, {}};
    }
  }

  line.options = ToOptions(choices);
  const std::size_t wanted = line.action == Action::Info ? 1 : 2;
  if (operands.empty())
    return Error(wanted == 1 ? u"入力ファイルを指定してください" : u"入力ファイルと出力ファイルを指定してください");
  if (operands.size() < wanted) return Error(u"出力ファイルを指定してください");
  if (operands.size() > wanted) return Error(u"引数が多すぎます: " + Utf8Text(operands[wanted]));

  if (IsBlank(operands[0])) return Error(u"入力ファイル名が空です");
  line.inputPath = PathFromArgument(operands[0]);
  if (wanted == 2) {
    if (IsBlank(operands[1])) return Error(u"出力ファイル名が空です");
    line.outputPath = PathFromArgument(operands[1]);
  }
  return {line, {}};
}

bool NamesStandardStream(const std::filesystem::path& path) { return path == std::filesystem::path("-"); }

bool NamesInputFile(const std::filesystem::path& inputPath, const std::filesystem::path& outputPath) {
  return outputPath == inputPath || NameSameExistingFile(inputPath, outputPath);
}

Text UsageText() {
  return u"使い方: ranvelt-convert [オプション] 入力.dbf 出力ファイル\n"
         u"        ranvelt-convert --info 入力.dbf\n"
         u"詳しくは ranvelt-convert --help を参照してください。\n";
}

Text HelpText() {
  return u"使い方: ranvelt-convert [オプション] 入力.dbf 出力ファイル\n"
         u"        ranvelt-convert --info 入力.dbf\n"
         u"\n"
         u"Velmar氏作成のタイ語辞書データファイル（dBASE III 形式）を辞書テキストファイルに変換します。\n"
         u"\n"
         u"オプション:\n"
         u"  -d, --direction thai-japanese|japanese-thai\n"
         u"                        作成するデータ: タイ-日辞書（既定）、日-タイ辞書\n"
         u"  -f, --format pdic|csv|tsv|sql\n"
         u"                        ファイル形式: PDICテキスト辞書形式（既定）、カンマ区切りテキスト形式、\n"
         u"                        タブ区切りテキスト形式、SQLテーブル定義形式\n"
         u"  -e, --encoding tis-sjis|utf8|utf16|utf16be|thaifont\n"
         u"                        文字コード: TIS（タイ語）/シフトJIS（日本語）（既定）、UTF-8、\n"
         u"                        UTF-16、UTF-16 big endian、お手軽タイ語TrueTypeフォント用\n"
         u"      --bom             BOM（Byte Order Mark）を出力する（utf16、utf16be の既定）\n"
         u"      --no-bom          BOM を出力しない（utf8 の既定）\n"
         u"                        tis-sjis と thaifont には BOM はありません\n"
         u"      --no-english      英語データを含めない\n"
         u"      --no-pos          品詞データを含めない\n"
         u"      --pos-english     品詞を日本語でなく英語の略語で表示する\n"
         u"                        （日-タイ辞書を tis-sjis で作るときは常に英語の略語です）\n"
         u"      --info            データベースのファイル情報を表示して終了する\n"
         u"  -q, --quiet           進行状況と注意書きを表示しない\n"
         u"      --help            この説明を表示して終了する\n"
         u"      --version         バージョンを表示して終了する\n"
         u"\n"
         u"値は \"--format=csv\"、\"--format csv\"、\"-f csv\" のどの形でも指定できます。\n"
         u"\"--\" より後の引数はすべてファイル名とみなします。\n"
         u"入力ファイルに \"-\" を指定すると標準入力から読み込み、出力ファイルに \"-\" を指定すると\n"
         u"標準出力に書き出します（\"-\" という名前のファイルは \"./-\" と指定してください）。\n"
         u"\n"
         u"出力は一時ファイルに書き、変換が完了してから出力ファイルと置き換えます。\n"
         u"変換中に Ctrl+C を押すか、SIGTERM または SIGHUP を受けると変換を中止します。\n"
         u"出力先にあったファイルは変換前のまま残り、作りかけの一時ファイルだけが削除されます。\n"
         u"もう一度押す（受ける）と、一時ファイルを削除して直ちに終了します。\n"
         u"出力先がファイルでないとき（デバイスや名前付きパイプ）は一時ファイルを使わずに直接書き込むため、\n"
         u"中止までに書き込んだデータは取り消せません。\n"
         u"\n"
         u"終了ステータス:\n"
         u"  0    変換が完了した（--info では、ファイル情報を表示した）\n"
         u"  1    入力ファイルがない、データベースファイルが不正、または変換に失敗した\n"
         u"  2    コマンドラインの誤り（不明なオプション、引数の不足、不正な値、\n"
         u"       変換前と同じ変換後のファイル名）\n"
         u"  129  SIGHUP で変換を中止した\n"
         u"  130  Ctrl+C（SIGINT）で変換を中止した\n"
         u"  143  SIGTERM で変換を中止した\n";
}

Text VersionText() { return u"ranvelt-convert " + Utf8Text(RANVELT_VERSION) + u"\n"; }

}  // namespace ranvelt::cli
