#pragma once

#include <string>

// Why the tests have no X server (Xvfb did not start), empty while they have one.
inline std::string& MissingXServer() {
    static std::string why;
    return why;
}
