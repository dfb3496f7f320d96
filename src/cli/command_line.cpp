#include "cli/command_line.h"

#include <string_view>

#include "cli/console.h"
#include "engine/option_state.h"
#include "platform/file.h"

#ifndef RANVELT_VERSION
#define RANVELT_VERSION "1.0.0"
#endif

namespace ranvelt::cli {
namespace {

enum class Id {
  Direction,
  Format,
  Encoding,
  Bom,
  NoBom,
  NoEnglish,
  Pos,
  NoPos,
  PosJapanese,
  PosEnglish,
  Title,
  Info,
  Quiet,
  Help,
  Version
};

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
    {"pos", 0, false, Id::Pos},
    {"no-pos", 0, false, Id::NoPos},
    {"pos-japanese", 0, false, Id::PosJapanese},
    {"pos-english", 0, false, Id::PosEnglish},
    {"title", 0, true, Id::Title},
    {"info", 0, false, Id::Info},
    {"quiet", 'q', false, Id::Quiet},
    {"help", 'h', false, Id::Help},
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
    {"stardict", OutputFormat::StarDict},
    {"sqlite", OutputFormat::Sqlite},
    {"yomitan", OutputFormat::Yomitan},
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

// The whole UTF-8 character that starts at `at`, so that a message about an
// unknown letter does not cut one in two.
std::string CharacterAt(const std::string& word, std::size_t at) {
  const auto lead = static_cast<unsigned char>(word[at]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return word.substr(at, length);
}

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

// One pass over the arguments in their order, in the getopt manner:
// "--name=value", "--name value", "-f value", "-fvalue", bundled flags
// ("-qf csv"), "--" ending the options, "-" alone an operand.
class Parser {
 public:
  explicit Parser(const std::vector<std::string>& args) : args_(args) {}

  ParseResult Run() {
    for (next_ = 0; next_ < args_.size();) {
      const std::string& arg = args_[next_++];
      if (optionsEnded_ || arg.size() < 2 || arg[0] != '-') {
        operands_.push_back(arg);
      } else if (arg == "--") {
        optionsEnded_ = true;
      } else if (!(arg[1] == '-' ? Long(arg) : ShortGroup(arg))) {
        return Error(std::move(error_));
      }
      if (done_) return {line_, {}};
    }
    return Operands();
  }

 private:
  bool Long(const std::string& arg) {
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    const OptionSpec* option = FindLong(name);
    const std::string shown = "--" + name;
    if (option == nullptr) return Fail(u"不明なオプションです: " + Utf8Text(shown));
    if (eq != std::string::npos) {
      if (!option->takesValue) return Fail(u"オプション " + Utf8Text(shown) + u" は値を取りません");
      return Apply(*option, arg.substr(eq + 1));
    }
    return option->takesValue ? ApplyNextValue(*option, shown) : Apply(*option, {});
  }

  // Flags up to the first option that takes a value; the rest of the word,
  // or else the next argument, is its value.
  bool ShortGroup(const std::string& arg) {
    for (std::size_t at = 1; at < arg.size() && !done_; ++at) {
      const OptionSpec* option = FindShort(arg[at]);
      if (option == nullptr) return Fail(u"不明なオプションです: -" + Utf8Text(CharacterAt(arg, at)));
      if (!option->takesValue) {
        Apply(*option, {});
      } else if (at + 1 < arg.size()) {
        return Apply(*option, arg.substr(at + 1));
      } else {
        return ApplyNextValue(*option, std::string("-") + arg[at]);
      }
    }
    return true;
  }

  // The value is taken even when it looks like an option or an operand.
  bool ApplyNextValue(const OptionSpec& option, const std::string& shown) {
    if (next_ >= args_.size()) return Fail(u"オプション " + Utf8Text(shown) + u" には値が必要です");
    return Apply(option, args_[next_++]);
  }

  bool Apply(const OptionSpec& option, std::string_view value) {
    switch (option.id) {
      case Id::Direction: return ParseValue(kDirections, option, value, choices_.direction, error_);
      case Id::Format: return ParseValue(kFormats, option, value, choices_.format, error_);
      case Id::Encoding:
        encodingGiven_ = true;
        return ParseValue(kEncodings, option, value, choices_.encoding, error_);
      case Id::Bom: choices_.bom = true; break;
      case Id::NoBom: choices_.bom = false; break;
      case Id::NoEnglish: choices_.english = false; break;
      case Id::Pos: choices_.partOfSpeech = true; break;
      case Id::NoPos: choices_.partOfSpeech = false; break;
      case Id::PosJapanese: choices_.partOfSpeechInJapanese = true; break;
      case Id::PosEnglish: choices_.partOfSpeechInJapanese = false; break;
      case Id::Title:
        if (IsBlank(Utf8Text(value))) return Fail(u"--title の値が空です");
        title_ = Utf8Text(value);
        break;
      case Id::Info: line_.action = Action::Info; break;
      case Id::Quiet: line_.quiet = true; break;
      // Whatever follows, even a fault, no longer counts.
      case Id::Help: line_.action = Action::Help; done_ = true; break;
      case Id::Version: line_.action = Action::Version; done_ = true; break;
    }
    return true;
  }

  ParseResult Operands() {
    if (Text error = FormatConflict(); !error.empty()) return Error(std::move(error));
    line_.options = ToOptions(choices_);
    line_.options.bookTitle = title_;
    const std::size_t wanted = line_.action == Action::Info ? 1 : 2;
    if (operands_.empty())
      return Error(wanted == 1 ? u"入力ファイルを指定してください" : u"入力ファイルと出力ファイルを指定してください");
    if (operands_.size() < wanted) return Error(u"出力ファイルを指定してください");
    if (operands_.size() > wanted) return Error(u"引数が多すぎます: " + Utf8Text(operands_[wanted]));

    if (IsBlank(Utf8Text(operands_[0]))) return Error(u"入力ファイル名が空です");
    line_.inputPath = PathFromArgument(operands_[0]);
    if (wanted == 2) {
      if (IsBlank(Utf8Text(operands_[1]))) return Error(u"出力ファイル名が空です");
      line_.outputPath = PathFromArgument(operands_[1]);
      if (choices_.format == OutputFormat::StarDict && NamesStandardStream(line_.outputPath))
        return Error(u"StarDict 辞書形式は複数のファイル（.ifo、.idx、.dict.dz など）になるため、"
                     u"標準出力には書き出せません。出力ファイル名（NAME.ifo）を指定してください");
    }
    return {line_, {}};
  }

  // Options that the chosen format has no use for; empty when there is none.
  Text FormatConflict() const {
    const bool utf8Only = IsUtf8OnlyFormat(choices_.format);
    const bool yomitan = choices_.format == OutputFormat::Yomitan;
    if (utf8Only && encodingGiven_ && choices_.encoding != OutputEncoding::Utf8 && yomitan)
      return u"Yomitan 辞書形式の文字コードは UTF-8 だけです（-e utf8 を指定するか、-e を省いてください）";
    if (utf8Only && encodingGiven_ && choices_.encoding != OutputEncoding::Utf8)
      return u"StarDict 辞書形式と SQLite データベースの文字コードは UTF-8 だけです"
             u"（-e utf8 を指定するか、-e を省いてください）";
    if (utf8Only && choices_.bom == true && yomitan)
      return u"Yomitan 辞書形式には BOM を出力できません（--bom を省いてください）";
    if (utf8Only && choices_.bom == true)
      return u"StarDict 辞書形式と SQLite データベースには BOM を出力できません（--bom を省いてください）";
    if (!title_.empty() && choices_.format != OutputFormat::StarDict && !yomitan)
      return u"--title は StarDict 辞書形式（-f stardict）と Yomitan 辞書形式（-f yomitan）でだけ指定できます";
    return {};
  }

  bool Fail(Text message) {
    error_ = std::move(message);
    return false;
  }

  const std::vector<std::string>& args_;
  std::size_t next_ = 0;
  bool optionsEnded_ = false;
  bool done_ = false;
  CommandLine line_;
  Choices choices_;
  bool encodingGiven_ = false;
  Text title_;
  std::vector<std::string> operands_;
  Text error_;
};

}  // namespace

ConversionOptions ToOptions(const Choices& choices) {
  OptionState state;
  state.ChooseDirection(choices.direction);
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
  // Last: a UTF-8-only format takes the encoding's choice away.
  state.ChooseFormat(choices.format);
  return state.Options();
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) { return Parser(args).Run(); }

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
         u"  -f, --format pdic|csv|tsv|sql|stardict|sqlite|yomitan\n"
         u"                        ファイル形式: PDICテキスト辞書形式（既定）、カンマ区切りテキスト形式、\n"
         u"                        タブ区切りテキスト形式、SQLテーブル定義形式、StarDict 辞書形式、\n"
         u"                        SQLite データベース、Yomitan 辞書形式（.zip）\n"
         u"                        stardict は NAME.ifo、NAME.idx、NAME.dict.dz（日-タイ辞書では NAME.syn も）\n"
         u"                        を書き出します。出力ファイルには NAME.ifo を指定してください\n"
         u"                        stardict と sqlite の文字コードは UTF-8 だけです（BOM なし）\n"
         u"                        yomitan の文字コードも UTF-8 だけです（BOM なし）\n"
         u"  -e, --encoding tis-sjis|utf8|utf16|utf16be|thaifont\n"
         u"                        文字コード: TIS（タイ語）/シフトJIS（日本語）（既定）、UTF-8、\n"
         u"                        UTF-16、UTF-16 big endian、お手軽タイ語TrueTypeフォント用\n"
         u"      --bom             BOM（Byte Order Mark）を出力する（utf16、utf16be の既定）\n"
         u"      --no-bom          BOM を出力しない（utf8 の既定）\n"
         u"                        tis-sjis と thaifont には BOM はありません\n"
         u"      --no-english      英語データを含めない\n"
         u"      --pos             品詞データを含める（既定）\n"
         u"      --no-pos          品詞データを含めない\n"
         u"      --pos-japanese    品詞を日本語で表示する（既定）\n"
         u"                        日-タイ辞書を tis-sjis で作るときも日本語で表示する\n"
         u"      --pos-english     品詞を日本語でなく英語の略語で表示する\n"
         u"                        （日-タイ辞書を tis-sjis で作るときは、--pos-japanese がなければ\n"
         u"                        英語の略語です）\n"
         u"      --title TEXT      StarDict 辞書の名前（既定は出力ファイル名から .ifo を除いたもの）\n"
         u"                        yomitan では辞書の名前（既定は出力ファイル名から .zip を除いたもの）\n"
         u"      --info            データベースのファイル情報を表示して終了する\n"
         u"  -q, --quiet           変換に成功したときは何も表示しない（エラーは表示する）\n"
         u"  -h, --help            この説明を表示して終了する\n"
         u"      --version         バージョンを表示して終了する\n"
         u"\n"
         u"値は \"--format=csv\"、\"--format csv\"、\"-f csv\"、\"-fcsv\" のどの形でも指定できます。\n"
         u"1 文字のオプションはまとめて指定できます（\"-qf csv\" は \"-q -f csv\" と同じです）。\n"
         u"\"--\" より後の引数はすべてファイル名とみなします。\n"
         u"入力ファイルに \"-\" を指定すると標準入力から読み込み、出力ファイルに \"-\" を指定すると\n"
         u"標準出力に書き出します（\"-\" という名前のファイルは \"./-\" と指定してください）。\n"
         u"stardict は標準出力には書き出せません。\n"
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
         u"  143  SIGTERM で変換を中止した\n"
         u"\n"
         u"例:\n"
         u"  データベースのファイル情報を表示する:\n"
         u"    ranvelt-convert --info THAIDIC.dbf\n"
         u"  日-タイ辞書を StarDict 辞書形式で書き出す（GoldenDict や KOReader で使えます）:\n"
         u"    ranvelt-convert -d japanese-thai -f stardict --title 日タイ辞書 THAIDIC.dbf jt.ifo\n"
         u"  タイ-日辞書を Yomitan 辞書形式で書き出す（Yomitan の設定の「辞書」から取り込めます）:\n"
         u"    ranvelt-convert -f yomitan --title タイ日辞書 THAIDIC.dbf tj.zip\n"
         u"  UTF-8 の TSV を標準出力に書き出し、「猫」を含む行だけを表示する:\n"
         u"    ranvelt-convert -qf tsv -e utf8 THAIDIC.dbf - | grep 猫\n";
}

Text VersionText() { return u"ranvelt-convert " + Utf8Text(RANVELT_VERSION) + u"\n"; }

}  // namespace ranvelt::cli
