// Where a registered open command is cut for the address: the same rule on every platform.
// And the command line of the Windows fallback launch: the registered command, cut at its
// document marker, then a space and the address, all in one buffer of fixed size (pure text
// work, tested on every platform).
#pragma once

#include <cstddef>

// Characters of the buffer the command line is built in, terminating zero included.
constexpr std::size_t kCommandBufferSize = 520;

// Bytes of one registered value as read, terminating zero included; a longer
// value cannot be read.
constexpr std::size_t kKeyValueSize = 260;

// The document marker of a registered command, quoted and bare.
constexpr char kQuotedMarker[] = "\"%1\"";
constexpr char kBareMarker[] = "%1";

// What LaunchUrl returns when command and address do not fit into the buffer
// ("There was not enough memory to complete the operation.").
constexpr int kCommandTooLong = 8;

// Where the registered command is cut: before the opening quotation mark of
// the first quoted marker; without one, before the first bare marker; without
// either, at its end. A bare marker before a quoted one stays.
std::size_t DocumentMarkerCut(const char* command);

// Cuts the command held in `buffer` at its document marker and appends " "
// and the address. False, with the buffer untouched, when the command line and
// its terminating zero would not fit into the buffer. `keptLength` (may be
// null) receives the length of the command before the appended space.
bool MakeCommandLine(char (&buffer)[kCommandBufferSize], const char* address,
                     std::size_t* keptLength);
