// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

/* An autorun entry's program: appends its argument as a line to C:\markers\runs.txt, so a test
 * sees which entries the system started. */
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    HANDLE file;
    DWORD written;
    char line[256];
    int n;
    CreateDirectoryW(L"C:\\markers", NULL);
    file = CreateFileW(L"C:\\markers\\runs.txt", FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    n = WideCharToMultiByte(CP_UTF8, 0, argc > 1 ? argv[1] : L"-", -1, line, sizeof line - 2, NULL,
                            NULL);
    if (n > 0) {
        line[n - 1] = '\n';
        WriteFile(file, line, (DWORD)n, &written, NULL);
    }
    CloseHandle(file);
    return 0;
}
