// Reading the command line of a desktop entry (an application's .desktop file), and turning it
// into the argument vector that opens an address.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The Exec value of the file's [Desktop Entry] group, with the value escapes
// \s \n \t \r and \\ resolved. False when the group has no Exec key.
bool FindDesktopExec(std::string_view fileText, std::string* exec);

// Stands for a literal % between TranslateFieldCodes and SplitExecCommand, so
// that an escaped "%%1" never reads as the document marker. A control
// character, which no Exec value holds.
constexpr char kLiteralPercent = '\x01';

// Rewrites the field codes of an Exec command in place: %u %U %f %F become the
// document marker "%1", "%%" becomes kLiteralPercent, and every other field
// code is dropped. The text never grows.
void TranslateFieldCodes(char* command);

// Splits an Exec command into its arguments by the desktop-entry quoting
// rules: blanks separate arguments outside double quotes; inside them a
// backslash takes the next ", `, $ or \ literally. kLiteralPercent becomes %
// again. False for an unterminated quotation.
bool SplitExecCommand(std::string_view command, std::vector<std::string>* args);

// The argument vector that opens `address` with the Exec command `exec`: its field codes
// translated, the command cut at its document marker as on every platform (DocumentMarkerCut,
// launch_command.h: switches after the marker are dropped), split by the quoting rules, and
// the address as an argument of its own, last. False when the kept command holds no program
// or an unterminated quotation.
bool ExecArguments(std::string_view exec, const std::string& address,
                   std::vector<std::string>* argv);
