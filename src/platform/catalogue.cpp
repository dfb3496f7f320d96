#include "platform/catalogue.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace ranvelt {
namespace {

std::atomic<Language> uiLanguage{Language::Japanese};

// The language of one locale name ("th_TH.UTF-8", "en", "ja_JP"), if ours.
std::optional<Language> LanguageOfLocale(std::string_view locale) {
  const std::string_view code = locale.substr(0, locale.find_first_of("_-.@"));
  if (code == "ja" || code == "en" || code == "th") return LanguageNamed(code);
  return std::nullopt;
}

std::string SystemUiLanguage() {
#ifdef _WIN32
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 0) {
    std::string ascii;
    for (const wchar_t* c = name; *c; ++c) ascii += static_cast<char>(*c < 0x80 ? *c : '?');
    return ascii;
  }
#endif
  return {};
}

int Order(const char* a, const char* b) { return std::strcmp(a, b); }

}  // namespace

Language UiLanguage() { return uiLanguage.load(std::memory_order_relaxed); }
void SetUiLanguage(Language language) { uiLanguage.store(language, std::memory_order_relaxed); }

std::optional<Language> LanguageNamed(std::string_view name) {
  if (name == "ja") return Language::Japanese;
  if (name == "en") return Language::English;
  if (name == "th") return Language::Thai;
  return std::nullopt;
}

const char* LanguageCode(Language language) {
  switch (language) {
    case Language::English: return "en";
    case Language::Thai: return "th";
    case Language::Japanese: break;
  }
  return "ja";
}

Language LanguageFromEnvironment(const std::function<std::string(const char*)>& variable) {
  // A list of preferences, "th:en"; an entry none of ours is passed over.
  const std::string list = variable("LANGUAGE");
  for (std::size_t start = 0; start < list.size();) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    if (const auto language = LanguageOfLocale(std::string_view(list).substr(start, end - start))) return *language;
    start = end + 1;
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::string value = variable(name);
    if (!value.empty()) return LanguageOfLocale(value).value_or(Language::Japanese);
  }
  return LanguageOfLocale(SystemUiLanguage()).value_or(Language::Japanese);
}

Language LanguageFromEnvironment() {
  return LanguageFromEnvironment([](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
  });
}

Text Tr(Language language, const char* context, const char* source, const char* disambiguation, std::int64_t n) {
  if (!disambiguation) disambiguation = "";
  const std::span<const CatalogueEntry> entries = CatalogueEntries(language);
  const auto key = [](const CatalogueEntry& e) { return std::make_tuple(e.context, e.source, e.disambiguation); };
  const auto less = [&](const CatalogueEntry& e, const std::tuple<const char*, const char*, const char*>& k) {
    const auto [c, s, d] = key(e);
    if (const int o = Order(c, std::get<0>(k))) return o < 0;
    if (const int o = Order(s, std::get<1>(k))) return o < 0;
    return Order(d, std::get<2>(k)) < 0;
  };
  const auto wanted = std::make_tuple(context, source, disambiguation);
  const auto it = std::lower_bound(entries.begin(), entries.end(), wanted, less);
  if (it == entries.end() || Order(it->context, context) != 0 || Order(it->source, source) != 0 ||
      Order(it->disambiguation, disambiguation) != 0 || it->formCount == 0)
    return FromUtf8(source);
  // English: one for 1, the other for every other count; Thai has one.
  std::size_t form = 0;
  if (n >= 0 && language == Language::English && n != 1) form = 1;
  return FromUtf8(it->forms[std::min(form, it->formCount - 1)]);
}

Text Tr(const char* context, const char* source, const char* disambiguation, std::int64_t n) {
  return Tr(UiLanguage(), context, source, disambiguation, n);
}

Text Arg(Text pattern, int digit, TextView value) {
  const char16_t marker[] = {u'%', static_cast<char16_t>(u'0' + digit)};
  for (std::size_t at = pattern.find(TextView(marker, 2)); at != Text::npos;
       at = pattern.find(TextView(marker, 2), at + value.size())) {
    pattern.replace(at, 2, value);
  }
  return pattern;
}

}  // namespace ranvelt
