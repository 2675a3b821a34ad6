// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

/* Installs the test application the way a real installer does: its files under Program Files and
 * an uninstall entry that names its icon, version, size and uninstaller. */
#include <windows.h>

#define APP_DIR L"C:\\Program Files\\Tidora Test App"
#define UNINSTALL_KEY L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TidoraTestApp"

// Gets the running program's path, cuts it back to its last backslash and appends name, then
// copies that file into APP_DIR, overwriting any copy already there; returns 0 on success, 1 on
// failure. For example, C:\t\test_setup.exe becomes C:\t\test_app.exe.
static int copyBeside(const wchar_t* name) {
    wchar_t from[MAX_PATH];
    wchar_t to[MAX_PATH];
    DWORD n = GetModuleFileNameW(NULL, from, MAX_PATH);
    // With no backslash in the path, n reaches 0 and name alone is used.
    while (n > 0 && from[n - 1] != L'\\') {
        --n;
    }
    from[n] = 0;
    lstrcatW(from, name);
    lstrcpyW(to, APP_DIR L"\\");
    lstrcatW(to, name);
    return CopyFileW(from, to, FALSE) ? 0 : 1;
}

// The size is in bytes and counts the terminating null, so "1.2.3" stores 12 bytes.
static LONG setText(HKEY key, const wchar_t* name, const wchar_t* text) {
    return RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)text,
                          (DWORD)((lstrlenW(text) + 1) * sizeof(wchar_t)));
}

int wmain(void) {
    HKEY key;
    DWORD size = 1234;
    // A failure here, such as the directory already existing, is ignored; the copies below fail if
    // it is really absent.
    CreateDirectoryW(APP_DIR, NULL);
    // The second copy runs only if the first succeeded.
    if (copyBeside(L"test_app.exe") || copyBeside(L"test_uninst.exe")) {
        return 2;
    }
    // This also opens the key if an earlier run left it in place.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, 0, NULL, 0, KEY_WRITE, NULL, &key,
                        NULL) != ERROR_SUCCESS) {
        return 3;
    }
    // The results of these writes are not checked, so the program still returns 0 if one fails.
    setText(key, L"DisplayName", L"Tidora Test App");
    setText(key, L"DisplayVersion", L"1.2.3");
    setText(key, L"Publisher", L"Tidora Testers");
    setText(key, L"DisplayIcon", L"\"" APP_DIR L"\\test_app.exe\",0");
    setText(key, L"UninstallString", L"\"" APP_DIR L"\\test_uninst.exe\"");
    setText(key, L"QuietUninstallString", L"\"" APP_DIR L"\\test_uninst.exe\" /quiet");
    RegSetValueExW(key, L"EstimatedSize", 0, REG_DWORD, (const BYTE*)&size, sizeof size);
    RegCloseKey(key);
    return 0;
}
