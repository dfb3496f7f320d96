// The rules of the window's path texts and what the two file dialogs start
// with. Plain text functions: the path separator is a parameter, so the
// same rules serve "\" on Windows, "/" elsewhere, and tests of either.
#pragma once

#include <optional>

#include "platform/types.h"

namespace ranvelt {

inline constexpr char16_t kDefaultDatabaseName[] = u"THAIDIC.dbf";
// Base of the output name when neither box holds a usable name.
inline constexpr char16_t kDefaultOutputStem[] = u"THAIDIC";

// The part after the last separator; the whole text without one, empty when
// the text ends in one. Only `separator` separates.
Text BaseFileName(const Text& OriginalFileName, char16_t separator);

// The path without its last separator and what follows; nullopt when the
// path holds no separator at all (the caller decides what that means).
std::optional<Text> FolderPart(const Text& path, char16_t separator);

// The extension in a format's list item: the four characters after " (*",
// ".csv" for "カンマ区切りテキスト形式 (*.csv)", or all up to ")" when
// they are more (".sqlite"). Empty without " (".
Text FormatExtension(const Text& formatItemText);

struct DialogStart {
  Text fileName;
  Text folder;
};

// Input dialog: the current input path and its folder once it has five
// characters or more, else THAIDIC.dbf in the current directory. A folder
// shorter than three characters gets the separator ("C:" becomes "C:\");
// a name without any separator starts in the current directory.
DialogStart InputDialogStart(const Text& inputPath, const Text& currentDirectory, char16_t separator);

// Output dialog: the output path (five characters or more), else the input
// path (five or more, naming an existing file), with its last four
// characters (all seven of ".sqlite") replaced by the format's extension. Without either, THAIDIC
// with the extension in the current directory.
DialogStart OutputDialogStart(const Text& outputPath, const Text& inputPath, bool inputNamesExistingFile,
                              const Text& formatItemText, const Text& currentDirectory, char16_t separator);

}  // namespace ranvelt
