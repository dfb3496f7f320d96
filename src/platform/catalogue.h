// The program's texts in the user's language. Japanese is the language the
// texts are written in; English and Thai come from the translation sources
// (translations/*.ts, the window's too), built into a table at build time,
// so that the core and the converter read them without the window toolkit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "platform/types.h"

namespace ranvelt {

enum class Language { Japanese, English, Thai };

// The language the texts are looked up in, for the whole program: Japanese
// until it is set.
Language UiLanguage();
void SetUiLanguage(Language language);

// "ja", "en", "th", as --lang takes them; nullopt for any other name.
std::optional<Language> LanguageNamed(std::string_view name);
// The short name: "ja", "en" or "th".
const char* LanguageCode(Language language);

// The user's language as the environment states it: the first of LANGUAGE's
// entries that names one of ours, else the first set of LC_ALL, LC_MESSAGES
// and LANG: Thai for "th…", English for "en…", Japanese for anything else
// (C and POSIX too, as for an unset environment). `variable` reads one
// variable (empty when unset); where the system keeps the UI language
// elsewhere, it is asked when no variable is set.
Language LanguageFromEnvironment(const std::function<std::string(const char*)>& variable);
Language LanguageFromEnvironment();

// The translation of `source` (UTF-8, as written in the program) in
// `context`, in the UI language; the source itself in Japanese and where
// no translation exists. With n >= 0 the numerus form for n; "%n" is left
// for the caller to fill. The arguments are those of Qt's translate(), so
// that lupdate finds the texts.
Text Tr(const char* context, const char* source, const char* disambiguation = nullptr, std::int64_t n = -1);
Text Tr(Language language, const char* context, const char* source, const char* disambiguation = nullptr,
        std::int64_t n = -1);

// `pattern` with every "%<digit>" of that digit replaced by `value`.
Text Arg(Text pattern, int digit, TextView value);

// One text of a translation source, as the generated table holds it.
inline constexpr std::size_t kMaxForms = 2;
struct CatalogueEntry {
  const char* context;
  const char* source;
  const char* disambiguation;  // "" for none
  const char* forms[kMaxForms];
  std::size_t formCount;
};
// Sorted by context, source and disambiguation, as strcmp orders them.
std::span<const CatalogueEntry> CatalogueEntries(Language language);

}  // namespace ranvelt

// Marks a text that is looked up later (Tr with a text that is not a
// literal), so that lupdate lists it in the translation sources.
#define RANVELT_TRANSLATE_NOOP(context, text) text
