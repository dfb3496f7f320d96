// What the command-line converter needs of the console: whether a stream is
// a terminal, UTF-8 output on consoles that default to another code page,
// and the program's arguments in UTF-8 whatever the system's code page.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace ranvelt::cli {

// Whether the stream is attached to a terminal (a console window), as
// opposed to a file or a pipe.
bool IsTerminal(std::FILE* stream);

// Makes a console show the UTF-8 the program writes. Nothing to do where
// terminals take UTF-8 already.
void PrepareConsoleOutput();

// Writes UTF-8 text to the stream: as UTF-16 to a Windows console, which
// shows Thai and Japanese whatever its code page; as the bytes themselves
// to anything else (a file, a pipe, a POSIX terminal).
void WriteText(std::FILE* stream, const std::string& utf8);

// The arguments after the program name, in UTF-8. On Windows they are taken
// from the wide command line, so that Thai and Japanese file names survive
// a system code page that lacks them.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

#ifdef _WIN32
// One argument of the wide command line in UTF-8. Lone surrogates, which
// Windows allows in names, are kept as three bytes of their own, so that
// PathFromArgument gives back the name exactly.
std::string ArgumentFromWide(const std::wstring& wide);
#endif

// A file name given as an argument. On POSIX the bytes are the name, UTF-8
// or not; on Windows the argument is UTF-8 (CommandLineArguments), and the
// wide name is made from it as given.
std::filesystem::path PathFromArgument(const std::string& argument);

}  // namespace ranvelt::cli
