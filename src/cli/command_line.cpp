#include "cli/command_line.h"

#include <string_view>

#include "cli/console.h"
#include "engine/option_state.h"
#include "platform/catalogue.h"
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
  SqlDialect,
  IfExists,
  Header,
  SkipDeleted,
  FullText,
  Info,
  Lang,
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
    {"sql-dialect", 0, true, Id::SqlDialect},
    {"if-exists", 0, true, Id::IfExists},
    {"header", 0, false, Id::Header},
    {"skip-deleted", 0, false, Id::SkipDeleted},
    {"full-text", 0, false, Id::FullText},
    {"info", 0, false, Id::Info},
    {"lang", 0, true, Id::Lang},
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
constexpr Named<SqlDialect> kDialects[] = {
    {"mysql", SqlDialect::MySql},
    {"postgresql", SqlDialect::PostgreSql},
    {"sqlite", SqlDialect::Sqlite},
};
constexpr Named<IfTableExists> kIfExists[] = {
    {"fail", IfTableExists::Fail},
    {"replace", IfTableExists::Replace},
    {"append", IfTableExists::Append},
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
    if (!out.empty()) out += Tr("ranvelt-convert", "、", "list separator");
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
  error = Arg(Arg(Arg(Tr("ranvelt-convert", "--%1 の値が正しくありません: \"%2\"（%3 のいずれかを指定してください）"), 1,
                      Utf8Text(option.longName)),
                  2, Utf8Text(value)),
              3, Alternatives(table));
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
    if (option == nullptr) return Fail(Arg(Tr("ranvelt-convert", "不明なオプションです: %1"), 1, Utf8Text(shown)));
    if (eq != std::string::npos) {
      if (!option->takesValue) return Fail(Arg(Tr("ranvelt-convert", "オプション %1 は値を取りません"), 1, Utf8Text(shown)));
      return Apply(*option, arg.substr(eq + 1));
    }
    return option->takesValue ? ApplyNextValue(*option, shown) : Apply(*option, {});
  }

  // Flags up to the first option that takes a value; the rest of the word,
  // or else the next argument, is its value.
  bool ShortGroup(const std::string& arg) {
    for (std::size_t at = 1; at < arg.size() && !done_; ++at) {
      const OptionSpec* option = FindShort(arg[at]);
      if (option == nullptr) return Fail(Arg(Tr("ranvelt-convert", "不明なオプションです: %1"), 1, u"-" + Utf8Text(CharacterAt(arg, at))));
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
    if (next_ >= args_.size()) return Fail(Arg(Tr("ranvelt-convert", "オプション %1 には値が必要です"), 1, Utf8Text(shown)));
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
        if (IsBlank(Utf8Text(value))) return Fail(Tr("ranvelt-convert", "--title の値が空です"));
        title_ = Utf8Text(value);
        break;
      case Id::SqlDialect:
        dialectGiven_ = true;
        return ParseValue(kDialects, option, value, dialect_, error_);
      case Id::IfExists:
        ifExistsGiven_ = true;
        return ParseValue(kIfExists, option, value, ifExists_, error_);
      case Id::Header: header_ = true; break;
      case Id::SkipDeleted: skipDeleted_ = true; break;
      case Id::FullText: fullText_ = true; break;
      case Id::Info: line_.action = Action::Info; break;
      case Id::Lang: {
        static constexpr Named<Language> kLanguages[] = {
            {"ja", Language::Japanese}, {"en", Language::English}, {"th", Language::Thai}};
        Language language{};
        if (!ParseValue(kLanguages, option, value, language, error_)) return false;
        line_.language = language;
        break;
      }
      case Id::Quiet: line_.quiet = true; break;
      // Whatever follows, even a fault, no longer counts.
      case Id::Help: line_.action = Action::Help; done_ = true; break;
      case Id::Version: line_.action = Action::Version; done_ = true; break;
    }
    return true;
  }

  ParseResult Operands() {
    if (Text error = FormatConflict(); !error.empty()) return Error(std::move(error));
    // The dialects that take UTF-8 only, or by default, are UTF-8 unless told.
    if (dialect_ != SqlDialect::MySql && !encodingGiven_) choices_.encoding = OutputEncoding::Utf8;
    line_.options = ToOptions(choices_);
    line_.options.bookTitle = title_;
    line_.options.sqlDialect = dialect_;
    line_.options.ifTableExists = ifExists_;
    line_.options.headerRow = header_;
    line_.options.skipDeleted = skipDeleted_;
    line_.options.fullTextIndex = fullText_;
    const std::size_t wanted = line_.action == Action::Info ? 1 : 2;
    if (operands_.empty())
      return Error(wanted == 1 ? Tr("ranvelt-convert", "入力ファイルを指定してください")
                               : Tr("ranvelt-convert", "入力ファイルと出力ファイルを指定してください"));
    if (operands_.size() < wanted) return Error(Tr("ranvelt-convert", "出力ファイルを指定してください"));
    if (operands_.size() > wanted)
      return Error(Arg(Tr("ranvelt-convert", "引数が多すぎます: %1"), 1, Utf8Text(operands_[wanted])));

    if (IsBlank(Utf8Text(operands_[0]))) return Error(Tr("ranvelt-convert", "入力ファイル名が空です"));
    line_.inputPath = PathFromArgument(operands_[0]);
    if (wanted == 2) {
      if (IsBlank(Utf8Text(operands_[1]))) return Error(Tr("ranvelt-convert", "出力ファイル名が空です"));
      line_.outputPath = PathFromArgument(operands_[1]);
      if (choices_.format == OutputFormat::StarDict && NamesStandardStream(line_.outputPath))
        return Error(Tr("ranvelt-convert",
                        "StarDict 辞書形式は複数のファイル（.ifo、.idx、.dict.dz など）になるため、"
                        "標準出力には書き出せません。出力ファイル名（NAME.ifo）を指定してください"));
    }
    return {line_, {}};
  }

  // Options that the chosen format has no use for; empty when there is none.
  Text FormatConflict() const {
    const bool utf8Only = IsUtf8OnlyFormat(choices_.format);
    const bool yomitan = choices_.format == OutputFormat::Yomitan;
    if (yomitan && encodingGiven_ && choices_.encoding != OutputEncoding::Utf8)
      return Tr("ranvelt-convert",
                "Yomitan 辞書形式の文字コードは UTF-8 だけです（-e utf8 を指定するか、-e を省いてください）");
    if (utf8Only && encodingGiven_ && choices_.encoding != OutputEncoding::Utf8)
      return Tr("ranvelt-convert",
                "StarDict 辞書形式と SQLite データベースの文字コードは UTF-8 だけです"
                "（-e utf8 を指定するか、-e を省いてください）");
    if (yomitan && choices_.bom == true)
      return Tr("ranvelt-convert", "Yomitan 辞書形式には BOM を出力できません（--bom を省いてください）");
    if (utf8Only && choices_.bom == true)
      return Tr("ranvelt-convert",
                "StarDict 辞書形式と SQLite データベースには BOM を出力できません（--bom を省いてください）");
    if (!title_.empty() && choices_.format != OutputFormat::StarDict && !yomitan)
      return Tr("ranvelt-convert",
                "--title は StarDict 辞書形式（-f stardict）と Yomitan 辞書形式（-f yomitan）でだけ指定できます");
    return DatabaseConflict();
  }

  // The options of databases and data tools against the format and encoding.
  Text DatabaseConflict() const {
    const bool sql = choices_.format == OutputFormat::Sql;
    if (dialectGiven_ && !sql)
      return Tr("ranvelt-convert", "--sql-dialect は SQLテーブル定義形式（-f sql）でだけ指定できます");
    if (ifExistsGiven_ && !sql)
      return Tr("ranvelt-convert", "--if-exists は SQLテーブル定義形式（-f sql）でだけ指定できます");
    if (header_ && choices_.format != OutputFormat::Csv && choices_.format != OutputFormat::Tsv)
      return Tr("ranvelt-convert",
                "--header はカンマ区切り（-f csv）とタブ区切り（-f tsv）のテキスト形式でだけ指定できます");
    if (fullText_ && choices_.format != OutputFormat::Sqlite)
      return Tr("ranvelt-convert", "--full-text は SQLite データベース（-f sqlite）でだけ指定できます");
    if (!encodingGiven_) return {};
    const OutputEncoding e = choices_.encoding;
    if (dialect_ == SqlDialect::PostgreSql && e != OutputEncoding::Utf8 && e != OutputEncoding::Utf16 &&
        e != OutputEncoding::Utf16BigEndian)
      return Tr("ranvelt-convert",
                "PostgreSQL 用の SQL（--sql-dialect postgresql）の文字コードは utf8、utf16、utf16be だけです。"
                "PostgreSQL には、タイ語と日本語で文字コードの違うこのファイル（tis-sjis）や、"
                "タイ語をフォントの文字で書いたファイル（thaifont）に当たるクライアントの文字コードがありません"
                "（-e utf8 を指定するか、-e を省いてください）");
    if (dialect_ == SqlDialect::Sqlite && e != OutputEncoding::Utf8)
      return Tr("ranvelt-convert",
                "SQLite 用の SQL（--sql-dialect sqlite）の文字コードは UTF-8 だけです"
                "（-e utf8 を指定するか、-e を省いてください）");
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
  SqlDialect dialect_ = SqlDialect::MySql;
  bool dialectGiven_ = false;
  IfTableExists ifExists_ = IfTableExists::Fail;
  bool ifExistsGiven_ = false;
  bool header_ = false;
  bool skipDeleted_ = false;
  bool fullText_ = false;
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

std::optional<Language> LanguageArgument(const std::vector<std::string>& args) {
  // The last one counts, as the parse takes it; an invalid one is the
  // parse's to report.
  std::optional<Language> found;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--") break;
    std::optional<Language> language;
    if (arg.starts_with("--lang=")) {
      language = LanguageNamed(arg.substr(7));
    } else if (arg == "--lang" && i + 1 < args.size()) {
      language = LanguageNamed(args[++i]);
    }
    if (language) found = language;
  }
  return found;
}

bool NamesStandardStream(const std::filesystem::path& path) { return path == std::filesystem::path("-"); }

bool NamesInputFile(const std::filesystem::path& inputPath, const std::filesystem::path& outputPath) {
  return outputPath == inputPath || NameSameExistingFile(inputPath, outputPath);
}

namespace {

// The options as --help lists them; the manual pages and the shell's
// completion read the same list from --help, in every language.
struct HelpOption {
  const char* head;
  Text description;  // its first line sums the option up
};

std::vector<HelpOption> HelpOptions() {
  return {
      {"-d, --direction thai-japanese|japanese-thai",
       Tr("ranvelt-convert", "作成するデータ: タイ-日辞書（既定）、日-タイ辞書")},
      {"-f, --format pdic|csv|tsv|sql|stardict|sqlite|yomitan",
       Tr("ranvelt-convert", "ファイル形式（既定は pdic）\n"
             "pdic: PDICテキスト辞書形式、csv: カンマ区切りテキスト形式、\n"
             "tsv: タブ区切りテキスト形式、sql: SQLテーブル定義形式、\n"
             "stardict: StarDict 辞書形式、sqlite: SQLite データベース、\n"
             "yomitan: Yomitan 辞書形式（.zip）\n"
             "stardict は NAME.ifo、NAME.idx、NAME.dict.dz（日-タイ辞書では NAME.syn も）\n"
             "を書き出します。出力ファイルには NAME.ifo を指定してください\n"
             "stardict、sqlite と yomitan の文字コードは UTF-8 だけです（BOM なし）")},
      {"-e, --encoding tis-sjis|utf8|utf16|utf16be|thaifont",
       Tr("ranvelt-convert", "文字コード（既定は tis-sjis）\n"
             "tis-sjis: TIS（タイ語）/シフトJIS（日本語）、utf8: UTF-8、\n"
             "utf16: UTF-16、utf16be: UTF-16 big endian、\n"
             "thaifont: お手軽タイ語TrueTypeフォント用")},
      {"    --bom", Tr("ranvelt-convert", "BOM（Byte Order Mark）を出力する（utf16、utf16be の既定）\n"
                         "tis-sjis と thaifont には BOM はありません")},
      {"    --no-bom", Tr("ranvelt-convert", "BOM を出力しない（utf8 の既定）")},
      {"    --no-english", Tr("ranvelt-convert", "英語データを含めない")},
      {"    --pos", Tr("ranvelt-convert", "品詞データを含める（既定）")},
      {"    --no-pos", Tr("ranvelt-convert", "品詞データを含めない")},
      {"    --pos-japanese", Tr("ranvelt-convert", "品詞を日本語で表示する（既定）\n"
                                  "日-タイ辞書を tis-sjis で作るときも日本語で表示する")},
      {"    --pos-english", Tr("ranvelt-convert", "品詞を日本語でなく英語の略語で表示する\n"
                                 "（日-タイ辞書を tis-sjis で作るときは、--pos-japanese がなければ\n"
                                 "英語の略語です）")},
      {"    --title TEXT", Tr("ranvelt-convert", "StarDict 辞書と Yomitan 辞書の名前\n"
                                "（既定は出力ファイル名から .ifo または .zip を除いたもの）")},
      {"    --sql-dialect mysql|postgresql|sqlite",
       Tr("ranvelt-convert", "sql の書き方: MySQL・MariaDB（既定）、PostgreSQL、SQLite\n"
             "postgresql は utf8、utf16、utf16be、sqlite は utf8 だけです（-e を省くと utf8）")},
      {"    --if-exists fail|replace|append",
       Tr("ranvelt-convert", "sql を読み込む先に thaidic テーブルがあるとき: エラーで止める（既定）、\n"
             "削除して作り直す、そのテーブルに行を追加する\n"
             "replace はそのデータベースにある thaidic テーブルをデータごと削除します")},
      {"    --header", Tr("ranvelt-convert", "csv と tsv の 1 行目に列名（Thai、Japanese、English、Hinshi）を書く")},
      {"    --skip-deleted", Tr("ranvelt-convert", "削除マークの付いたレコードを変換しない（どの形式でも）")},
      {"    --full-text", Tr("ranvelt-convert", "sqlite に全文検索索引（FTS5 trigram、3 文字以上）を加える\n"
                               "作成に索引なしの数倍の時間がかかります")},
      {"    --info", Tr("ranvelt-convert", "データベースのファイル情報を表示して終了する")},
      {"    --lang ja|en|th", Tr("ranvelt-convert", "メッセージの言語: 日本語、英語、タイ語\n"
                                  "（既定は環境変数 LANGUAGE、LC_ALL、LC_MESSAGES、LANG の順に決まり、\n"
                                  "th ならタイ語、en なら英語、それ以外は日本語）")},
      {"-q, --quiet", Tr("ranvelt-convert", "変換に成功したときは何も表示しない（エラーは表示する）")},
      {"-h, --help", Tr("ranvelt-convert", "この説明を表示して終了する")},
      {"    --version", Tr("ranvelt-convert", "バージョンを表示して終了する")},
  };
}

// Heads padded to one column; a head too long for it stands on a line of
// its own.
constexpr std::size_t kDescriptionColumn = 24;

Text OptionLines() {
  Text out;
  const Text indent(kDescriptionColumn, u' ');
  for (const HelpOption& option : HelpOptions()) {
    Text line = u"  " + Utf8Text(option.head);
    if (line.size() + 2 > kDescriptionColumn) {
      line += u"\n" + indent;
    } else {
      line += Text(kDescriptionColumn - line.size(), u' ');
    }
    for (const char16_t ch : option.description) {
      line += ch;
      if (ch == u'\n') line += indent;
    }
    out += line + u"\n";
  }
  return out;
}

}  // namespace

Text UsageText() {
  return Tr("ranvelt-convert",
            "使い方: ranvelt-convert [オプション] 入力.dbf 出力ファイル\n"
            "        ranvelt-convert --info 入力.dbf\n"
            "詳しくは ranvelt-convert --help を参照してください。\n");
}

Text HelpText() {
  return Tr("ranvelt-convert",
            "使い方: ranvelt-convert [オプション] 入力.dbf 出力ファイル\n"
            "        ranvelt-convert --info 入力.dbf\n"
            "\n"
            "Velmar氏作成のタイ語辞書データファイル（dBASE III 形式）を辞書テキストファイルに変換します。\n"
            "\n"
            "オプション:\n") +
         OptionLines() +
         Tr("ranvelt-convert",
            "\n"
            "値は \"--format=csv\"、\"--format csv\"、\"-f csv\"、\"-fcsv\" のどの形でも指定できます。\n"
            "1 文字のオプションはまとめて指定できます（\"-qf csv\" は \"-q -f csv\" と同じです）。\n"
            "\"--\" より後の引数はすべてファイル名とみなします。\n"
            "入力ファイルに \"-\" を指定すると標準入力から読み込み、出力ファイルに \"-\" を指定すると\n"
            "標準出力に書き出します（\"-\" という名前のファイルは \"./-\" と指定してください）。\n"
            "stardict は標準出力には書き出せません。\n"
            "\n"
            "出力は一時ファイルに書き、変換が完了してから出力ファイルと置き換えます。\n"
            "変換中に Ctrl+C を押すか、SIGTERM または SIGHUP を受けると変換を中止します。\n"
            "出力先にあったファイルは変換前のまま残り、作りかけの一時ファイルだけが削除されます。\n"
            "もう一度押す（受ける）と、一時ファイルを削除して直ちに終了します。\n"
            "出力先がファイルでないとき（デバイスや名前付きパイプ）は一時ファイルを使わずに直接書き込むため、\n"
            "中止までに書き込んだデータは取り消せません。\n"
            "\n"
            "終了ステータス:\n"
            "  0    変換が完了した（--info では、ファイル情報を表示した）\n"
            "  1    入力ファイルがない、データベースファイルが不正、または変換に失敗した\n"
            "  2    コマンドラインの誤り（不明なオプション、引数の不足、不正な値、\n"
            "       変換前と同じ変換後のファイル名）\n"
            "  129  SIGHUP で変換を中止した\n"
            "  130  Ctrl+C（SIGINT）で変換を中止した\n"
            "  143  SIGTERM で変換を中止した\n"
            "\n"
            "例:\n"
            "  データベースのファイル情報を表示する:\n"
            "    ranvelt-convert --info THAIDIC.dbf\n"
            "  日-タイ辞書を StarDict 辞書形式で書き出す（GoldenDict や KOReader で使えます）:\n"
            "    ranvelt-convert -d japanese-thai -f stardict --title 日タイ辞書 THAIDIC.dbf jt.ifo\n"
            "  UTF-8 の TSV を標準出力に書き出し、「猫」を含む行だけを表示する:\n"
            "    ranvelt-convert -qf tsv -e utf8 THAIDIC.dbf - | grep 猫\n");
}

Text VersionText() { return u"ranvelt-convert " + Utf8Text(RANVELT_VERSION) + u"\n"; }

}  // namespace ranvelt::cli
