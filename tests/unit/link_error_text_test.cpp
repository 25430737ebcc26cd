// The words a failed launch is reported in.
#include <gtest/gtest.h>

#include <string>

#include "launch_url.h"

namespace {

// One launch result code and the wording expected for it.
struct ErrorCase {
    int code;
    const char* text;  // what follows "Can't open link:" and the blank line
};

// Codes without an entry, such as 1 and 33, must give the fallback sentence with the number in
// signed decimal. The smallest int is written as a subtraction because 2147483648 does not fit an
// int literal.
const ErrorCase kErrorCases[] = {
    {0, "The operating system is out\nof memory or resources."},
    {1, "Unknown Error (1) occurred."},
    {2, "The specified file was not found."},
    {3, "The specified path was not found."},
    {5, "The operating system denied\naccess to the specified file."},
    {8, "There was not enough memory to complete the operation."},
    {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
    {26, "A sharing violation occurred. "},
    {27, "The filename association is\nincomplete or invalid."},
    {28, "The DDE transaction could not\nbe completed because the request timed out."},
    {29, "The DDE transaction failed."},
    {30,
     "The DDE transaction could not\nbe completed because other DDE transactions\nwere being "
     "processed."},
    {31, "There is no application associated\nwith the given filename extension."},
    {32, "The specified dynamic-link library was not found."},
    {33, "Unknown Error (33) occurred."},
    {-5, "Unknown Error (-5) occurred."},
    {-2147483647 - 1, "Unknown Error (-2147483648) occurred."},
};

// Whole strings are compared, so line breaks and the space that ends the text for 26 count too.
// The trace names the code, as a failed comparison alone shows only texts.
TEST(LinkErrorText, GivesTheTableTextAfterThePrefix) {
    for (const ErrorCase& c : kErrorCases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(LinkErrorText(c.code), std::string("Can't open link:\n\n") + c.text);
    }
}

}  // namespace
