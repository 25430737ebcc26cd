/*
 * Builds the fallback command line in place, overwriting the registered command from its document
 * marker onwards.
 */
#include "launch_command.h"

#include <cstring>

std::size_t DocumentMarkerCut(const char* command) {
    // Tried first because the bare marker also matches inside the quoted one: app "%1" must be cut
    // at 4, not at 5 behind the quotation mark.
    if (const char* quoted = std::strstr(command, kQuotedMarker)) {
        return static_cast<std::size_t>(quoted - command);
    }
    if (const char* bare = std::strstr(command, kBareMarker)) {
        return static_cast<std::size_t>(bare - command);
    }
    return std::strlen(command);
}

bool MakeCommandLine(char (&buffer)[kCommandBufferSize], const char* address,
                     std::size_t* keptLength) {
    // The searches below run to a terminating zero, so one must exist within the buffer.
    if (std::memchr(buffer, '\0', kCommandBufferSize) == nullptr) return false;
    const std::size_t cut = DocumentMarkerCut(buffer);
    const std::size_t addressLength = std::strlen(address);
    // The kept command, the space, the address and the terminating zero.
    if (addressLength >= kCommandBufferSize || cut + 1 + addressLength + 1 > kCommandBufferSize) {
        return false;
    }
    buffer[cut] = ' ';
    // The extra byte copies the address's terminating zero.
    std::memcpy(buffer + cut + 1, address, addressLength + 1);
    if (keptLength != nullptr) *keptLength = cut;
    return true;
}
