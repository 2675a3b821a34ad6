// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame/service_info.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "frame/settings_value_text.h"
#include "platform/windows_version_code.h"

namespace tidora::frame {
namespace {

// Every dot splits, empty items included: "1.2..3" gives "1", "2", "", "3", and an empty text
// gives one empty item.
std::vector<std::string> splitAtDots(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find('.', start);
        items.push_back(
            text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) {
            return items;
        }
        start = dot + 1;
    }
}

}  // namespace

FileVersion programVersion() {
    return {TIDORA_VERSION_MAJOR, TIDORA_VERSION_MINOR, TIDORA_VERSION_PATCH, TIDORA_VERSION_TWEAK};
}

// An empty reader and a reader returning nullopt both end in the exception.
FileVersion wa_GetFileVersion(const FileVersionReader& reader, const std::string& file) {
    if (reader) {
        if (const auto version = reader(file)) {
            return *version;
        }
    }
    throw std::runtime_error("wa_GetFileVersion - Can't get file version information for " + file);
}

// n counts the numbers written. n ≤ 1 gives the major number alone, and n above 4 acts as 4. For
// example, {1,2,3,4} with n = 3 and "." gives "1.2.3".
std::string GetFileVersionString(const FileVersion& version, int n, const std::string& separator) {
    std::string text = std::to_string(version.major);
    const int rest[] = {version.minor, version.release, version.build};
    for (int i = 0; i < 3 && n > i + 1; ++i) {
        text += separator + std::to_string(rest[i]);
    }
    return text;
}

// Only positions both strings have are compared, and equal versions give false. For example, "1.2"
// against "1.2.1" is false, and "1.2" against "1.3" is true.
bool IsNewerVersion(const std::string& own, const std::string& other) {
    const auto mine = splitAtDots(own);
    const auto theirs = splitAtDots(other);
    for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i) {
        // A malformed item reads as the value of its leading digits.
        const std::int64_t a = leadingDecimal(QString::fromStdString(mine[i]));
        const std::int64_t b = leadingDecimal(QString::fromStdString(theirs[i]));
        // A position where either leadingDecimal result is negative is skipped, and the comparison
        // goes on at the next position.
        if (a >= 0 && b >= 0) {
            if (b < a) {
                return false;
            }
            if (a < b) {
                return true;
            }
        }
    }
    return false;
}

int GetWindowsVersionCode(const platform::Machine& machine) {
    return platform::windowsVersionCode(machine.windowsVersion());
}

// The names are fixed at compile time for the target platform.
std::string GetPlatformName(int kind) {
#if defined(_WIN32)
    const char* names[] = {"WIN", "WINDOWS"};
#elif defined(__APPLE__)
    const char* names[] = {"MACOS", "MACOS"};
#elif defined(__ANDROID__)
    const char* names[] = {"ANDR", "ANDROID"};
#elif defined(__linux__)
    const char* names[] = {"LINUX", "LINUX"};
#else
    const char* names[] = {"UNK", "UNKNOWN"};
#endif
    return kind == 0 || kind == 1 ? names[kind] : std::string();
}

// Only categories 0 to 2 are known; any other value becomes -1 with "errUser".
UserCategoryInfo GetUserCategory(const platform::Machine& machine) {
    UserCategoryInfo info;
    info.category = static_cast<int>(machine.userCategory());
    switch (info.category) {
        case 0:
            info.abbreviation = "user";
            break;
        case 1:
            info.abbreviation = "puser";
            break;
        case 2:
            info.abbreviation = "admin";
            break;
        default:
            info.category = -1;
            info.abbreviation = "errUser";
            break;
    }
    info.userName = machine.userName();
    if (info.userName.empty()) {
        info.userName = "err_getUser";
    }
    info.description = "USER:" + info.userName + " cat:" + info.abbreviation;
    return info;
}

// The version string uses three numbers, so for {2,5,1,7} the string is "2.5.1", its abbreviation
// without the dots is "251", and the build number appears only through GetAppVersionString.
TFMServiceClass::TFMServiceClass(const platform::Machine& machine, std::string fullName,
                                 std::string appFileName)
    : _FullName(std::move(fullName)), FappName(std::move(appFileName)) {
    const FileVersion version = programVersion();
    FappVersionStr = GetFileVersionString(version, 3, ".");
    FMj1 = version.major;
    FMj2 = version.minor;
    FMi1 = version.release;
    FMi2 = version.build;
    Fis64 = machine.is64Bit();
    FstrX = Fis64 ? "x64" : "x32";
    F_OS = machine.windowsVersion().productName;
    FPlatformStr = GetPlatformName(1);
    FPlatformAbb = GetPlatformName(0);
    for (const char c : FappVersionStr) {
        if (c != '.') {
            FappVersionAbb += c;
        }
    }
    const UserCategoryInfo user = GetUserCategory(machine);
    FUserCatType = user.category;
    FUserCatAbb = user.abbreviation;
    FUserName = user.userName;
    FUserCatName = user.description;
}

// FDeviceModel stays "PC", since nothing here changes it. On a 64-bit Linux build the result
// starts "PC,LINUX64,".
std::string TFMServiceClass::DevInfoDesc() const {
    return FDeviceModel + "," + FPlatformAbb + (Fis64 ? "64" : "") + "," + F_OS;
}

// Zero or less returns the cached three-number string. Any other value rebuilds the string from
// the stored numbers, up to all four.
std::string TFMServiceClass::GetAppVersionString(int aPrecisionNum) const {
    if (aPrecisionNum <= 0) {
        return FappVersionStr;
    }
    return GetFileVersionString({FMj1, FMj2, FMi1, FMi2}, aPrecisionNum, ".");
}

// aMinor receives FMi1, the release number, not FMj2.
void TFMServiceClass::GetVersionNumbers(int& aMajor, int& aMinor) const {
    aMajor = FMj1;
    aMinor = FMi1;
}

// True only when aVerStr is newer than the three-number own version. An empty string gives false.
bool TFMServiceClass::VerifyAppVersion(const std::string& aVerStr) const {
    return !aVerStr.empty() && IsNewerVersion(FappVersionStr, aVerStr);
}

}  // namespace tidora::frame
