#include "ui/dialog_rules.h"

#include <algorithm>

namespace ranvelt {

namespace {

constexpr std::size_t kShortestName = 5;

// A bare drive ("C:") needs its separator to mean the drive's root; a folder
// that already ends in one keeps it as it is.
Text WithRootSeparator(Text folder, char16_t separator) {
  if (folder.size() < 3 && (folder.empty() || folder.back() != separator)) folder.push_back(separator);
  return folder;
}

Text InitialFolderOf(const Text& fileName, const Text& currentDirectory, char16_t separator) {
  const std::optional<Text> folder = FolderPart(fileName, separator);
  if (!folder) return currentDirectory;
  return WithRootSeparator(*folder, separator);
}

// What of a proposed name gives way to the format's extension.
std::size_t TailToReplace(const Text& name) {
  constexpr TextView kLongExtension = u".sqlite";
  if (name.size() > kLongExtension.size()) {
    const TextView tail = TextView(name).substr(name.size() - kLongExtension.size());
    const bool same = std::equal(tail.begin(), tail.end(), kLongExtension.begin(), [](char16_t a, char16_t b) {
      return (a >= u'A' && a <= u'Z' ? a + 32 : a) == b;
    });
    if (same) return kLongExtension.size();
  }
  return 4;
}

}  // namespace


Text BaseFileName(const Text& OriginalFileName, char16_t separator) {
  const std::size_t p = OriginalFileName.rfind(separator);
  return p == Text::npos ? OriginalFileName : OriginalFileName.substr(p + 1);
}

std::optional<Text> FolderPart(const Text& path, char16_t separator) {
  const std::size_t p = path.rfind(separator);
  if (p == Text::npos) return std::nullopt;
  return path.substr(0, p);
}

Text FormatExtension(const Text& formatItemText) {
  const std::size_t p = formatItemText.find(u" (");
  if (p == Text::npos) return {};
  // Past the blank, the parenthesis and the asterisk.
  const std::size_t start = p + 3;
  if (start >= formatItemText.size()) return {};
  const std::size_t close = formatItemText.find(u')', start);
  const std::size_t length = close != Text::npos && close - start > 4 ? close - start : 4;
  return formatItemText.substr(start, length);
}

DialogStart InputDialogStart(const Text& inputPath, const Text& currentDirectory, char16_t separator) {
  if (inputPath.size() >= kShortestName) {
    return {inputPath, InitialFolderOf(inputPath, currentDirectory, separator)};
  }
  return {kDefaultDatabaseName, WithRootSeparator(currentDirectory, separator)};
}

DialogStart OutputDialogStart(const Text& outputPath, const Text& inputPath, bool inputNamesExistingFile,
                              const Text& formatItemText, const Text& currentDirectory, char16_t separator) {
  const Text extension = FormatExtension(formatItemText);
  const Text* base = nullptr;
  if (outputPath.size() >= kShortestName) {
    base = &outputPath;
  } else if (inputPath.size() >= kShortestName && inputNamesExistingFile) {
    base = &inputPath;
  }
  if (!base) {
    return {Text(kDefaultOutputStem) + extension, WithRootSeparator(currentDirectory, separator)};
  }
  // The last four characters go whatever they are: "dictionary" → "dictio";
  // all of a longer extension of the list's.
  const Text fileName = base->substr(0, base->size() - TailToReplace(*base)) + extension;
  return {fileName, InitialFolderOf(fileName, currentDirectory, separator)};
}

}  // namespace ranvelt
