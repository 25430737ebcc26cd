#include "desktop_entry.h"

#include "launch_command.h"

namespace {

std::string_view Trim(std::string_view text) {
    const char* blanks = " \t\r";
    const std::size_t first = text.find_first_not_of(blanks);
    // Text of blanks alone has no last character to measure to.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string UnescapeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash that ends the value has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            default:  // not a value escape: left for the quoting rules
                out += '\\';
                out += value[i];
                break;
        }
    }
    return out;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

}  // namespace

bool FindDesktopExec(std::string_view fileText, std::string* exec) {
    bool inEntryGroup = false;
    std::size_t begin = 0;
    while (begin < fileText.size()) {
        std::size_t end = fileText.find('\n', begin);
        if (end == std::string_view::npos) end = fileText.size();
        const std::string_view line = Trim(fileText.substr(begin, end - begin));
        // Without a final newline this lands past the size, which ends the loop.
        begin = end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // Every group header resets the flag, so an Exec line in another group is passed over.
            inEntryGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntryGroup) continue;
        const std::size_t equals = line.find('=');
        // The whole key must match, so TryExec is skipped while "Exec = app" is accepted.
        if (equals == std::string_view::npos || Trim(line.substr(0, equals)) != "Exec") continue;
        *exec = UnescapeValue(Trim(line.substr(equals + 1)));
        return true;
    }
    return false;
}

// Works in place because two characters read yield at most two written. "app %u %i" becomes "app
// %1 " as unlisted codes vanish and blanks stay.
void TranslateFieldCodes(char* command) {
    char* out = command;
    for (const char* in = command; *in != '\0'; ++in) {
        if (*in != '%') {
            *out++ = *in;
            continue;
        }
        const char code = in[1];
        // Leaves before the step below, which would carry the loop past the terminating zero.
        if (code == '\0') break;  // a lone % at the end
        ++in;
        if (code == 'u' || code == 'U' || code == 'f' || code == 'F') {
            *out++ = '%';
            *out++ = '1';
        } else if (code == '%') {
            *out++ = kLiteralPercent;
        }
    }
    *out = '\0';
}

// Quotes may open or close inside an argument: app "a b"c gives "app" and "a bc".
bool SplitExecCommand(std::string_view command, std::vector<std::string>* args) {
    args->clear();
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i] == kLiteralPercent ? '%' : command[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < command.size() &&
                       std::string_view("\"`$\\").find(command[i + 1]) != std::string_view::npos) {
                // Inside quotes a backslash escapes just these four characters; before others it
                // stays.
                current += command[++i];
            } else {
                current += c;
            }
        } else if (IsBlank(c)) {
            if (inArgument) args->push_back(std::move(current));
            // A moved-from string has no specified content, so it is emptied before reuse.
            current.clear();
            inArgument = false;
        } else if (c == '"') {
            quoted = true;
            // Set at the quotation mark itself, so that "" still yields an empty argument.
            inArgument = true;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // An unclosed quotation discards the arguments already collected.
    if (quoted) {
        args->clear();
        return false;
    }
    if (inArgument) args->push_back(std::move(current));
    return true;
}

bool ExecArguments(std::string_view exec, const std::string& address,
                   std::vector<std::string>* argv) {
    std::string command(exec);
    TranslateFieldCodes(command.data());
    command.resize(DocumentMarkerCut(command.c_str()));
    if (!SplitExecCommand(command, argv) || argv->empty()) {
        argv->clear();
        return false;
    }
    argv->push_back(address);
    return true;
}
