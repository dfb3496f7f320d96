// The choices of one run, as the option state of either face leaves them.
#pragma once

#include "output/formats.h"
#include "platform/types.h"

namespace ranvelt {

enum class DicType : int { ThaiToJapanese = 0, JapaneseToThai = 1 };

// The SQL that an Sql file is written in: the MySQL family's (backslash
// escapes, double-quoted values; the window's), PostgreSQL's or SQLite's
// (standard literals, one transaction, UTF-8 only).
enum class SqlDialect : int { MySql = 0, PostgreSql = 1, Sqlite = 2 };

// What an Sql file does to a table of its name in the database it is loaded
// into: stop at it, drop it first, or add its rows to it.
enum class IfTableExists : int { Fail = 0, Replace = 1, Append = 2 };

struct ConversionOptions {
  DicType direction = DicType::ThaiToJapanese;
  OutputFormat format = OutputFormat::PdicText;
  OutputEncoding encoding = OutputEncoding::TisShiftJis;
  bool writeBom = true;
  bool includeEnglish = true;
  bool includePartOfSpeech = true;
  bool partOfSpeechInJapanese = true;
  // Whether the choice of Japanese names can be made (OptionState). The
  // Japanese-to-Thai layouts need it together with partOfSpeechInJapanese;
  // Thai-to-Japanese reads the value only.
  bool japanesePartOfSpeechEnabled = true;
  // The name of a StarDict book; empty: the output file's base name.
  Text bookTitle;
  SqlDialect sqlDialect = SqlDialect::MySql;
  IfTableExists ifTableExists = IfTableExists::Fail;
  // Csv and Tsv: a first line naming the columns as the SQL layout does.
  bool headerRow = false;
  // Records marked deleted are left out, in every format and direction.
  bool skipDeleted = false;
  // Sqlite: a full-text index of trigrams over the text columns. It takes
  // several times as long as the rest of the file.
  bool fullTextIndex = false;

  friend bool operator==(const ConversionOptions&, const ConversionOptions&) = default;
};

}  // namespace ranvelt
