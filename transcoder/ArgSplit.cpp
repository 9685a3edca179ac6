/*
 * Splits text at unquoted spaces into arguments. Each double quote toggles quoting and is dropped,
 * so `a "b c"` yields the two arguments a and b c.
 */
#include "transcoder/ArgSplit.h"

namespace argsplit {

std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> args;
    std::string current;
    bool inQuotes = false;
    bool pending = false;  // an argument has started (a quoted empty group counts)
    for (char c : text) {
        if (c == '"') {
            inQuotes = !inQuotes;
            pending = true;
        } else if (c == ' ' && !inQuotes) {
            // Repeated spaces add nothing, because pending is cleared after the first one. Only a
            // quoted empty group such as `""` yields an empty argument.
            if (pending)
                args.push_back(current);
            current.clear();
            pending = false;
        } else {
            current += c;
            pending = true;
        }
    }
    if (pending)
        args.push_back(current);
    return args;
}

} // namespace argsplit
